#ifndef RENDERFARM_COMM_PACKAGEGUARD_H
#define RENDERFARM_COMM_PACKAGEGUARD_H

#include "Comm_Package.h"
#include "PackageGuard.h"

// Holds the thread-event package up for a scope unless released.
class Comm_PackageGuard : public PackageGuard<&Comm_Package::Init, &Comm_Package::CleanUp> {
};

#endif
