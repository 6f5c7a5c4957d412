#ifndef RENDERFARM_RTP_PACKAGEGUARD_H
#define RENDERFARM_RTP_PACKAGEGUARD_H

#include "PackageGuard.h"
#include "RTP_Package.h"

// Holds the transport package up for a scope unless released.
class RTP_PackageGuard : public PackageGuard<&RTP_Package::Init, &RTP_Package::CleanUp> {
};

#endif
