#ifndef RENDERFARM_RCP_PACKAGEGUARD_H
#define RENDERFARM_RCP_PACKAGEGUARD_H

#include "PackageGuard.h"
#include "RCP_Package.h"

// Holds the render control package up for a scope unless released.
class RCP_PackageGuard : public PackageGuard<&RCP_Package::Init, &RCP_Package::CleanUp> {
};

#endif
