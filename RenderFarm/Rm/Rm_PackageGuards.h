#ifndef RM_PACKAGEGUARDS_H
#define RM_PACKAGEGUARDS_H

// The guards through which the master's start-up and its package hold the packages below.

#include "Env_Package.h"
#include "Jf_FileUtil.h"
#include "PackageGuard.h"
#include "Rm_Package.h"
#include "Strm_Package.h"

class Env_PackageGuard
    : public PackageGuard<&Quarrix::Env_Package::Init, &Quarrix::Env_Package::CleanUp> {
};

class Strm_PackageGuard
    : public PackageGuard<&Quarrix::Strm_Package::Init, &Quarrix::Strm_Package::CleanUp> {
};

class Rm_PackageGuard : public PackageGuard<&Rm_Package::Init, &Rm_Package::CleanUp> {
};

class Jf_PackageGuard : public PackageGuard<&Jf_Init, &Jf_CleanUp> {
};

class Rm_RCPTextsGuard : public PackageGuard<&Rm_RCPTexts::Init, &Rm_RCPTexts::CleanUp> {
};

#endif
