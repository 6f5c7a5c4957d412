#ifndef FS_PACKAGEGUARD_H
#define FS_PACKAGEGUARD_H

#include "FS_Package.h"
#include "PackageGuard.h"

// The file-system package for a scope; the job folders' start-up releases it at once so
// that the package stays up until their clean-up.
class FS_PackageGuard
    : public PackageGuard<&Quarrix::FS_Package::Init, &Quarrix::FS_Package::CleanUp> {
};

#endif
