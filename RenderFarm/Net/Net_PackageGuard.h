#ifndef RENDERFARM_NET_PACKAGEGUARD_H
#define RENDERFARM_NET_PACKAGEGUARD_H

#include "Net_Package.h"
#include "PackageGuard.h"

// Holds the TCP package up for a scope unless released.
class Net_PackageGuard : public PackageGuard<&Net_Package::Init, &Net_Package::CleanUp> {
};

#endif
