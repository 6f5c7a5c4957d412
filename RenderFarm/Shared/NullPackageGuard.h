/*
 * Ties the null package's start and clean-up to a scope.
 */
#ifndef NULLPACKAGEGUARD_H
#define NULLPACKAGEGUARD_H

#include "NullPackage.h"
#include "PackageGuard.h"

class NullPackageGuard : public PackageGuard<&NullPackage::Init, &NullPackage::CleanUp> {
};

#endif
