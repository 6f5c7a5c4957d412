#include "Env_Package.h"

#include "Env_InitGuard.h"
#include "Env_PackagePAC.h"

namespace Quarrix {

namespace {

int32_t gUserCount = 0;

// Program end: users that never cleaned up are reported. Runs while static objects are
// destroyed, so it touches nothing but plain data and the report hook.
struct ExitCheck {
    ~ExitCheck()
    {
        if (gUserCount > 0)
            Env_PackagePAC::Report("Error: failed to call Env_Package::CleanUp() enough times.");
    }
};

ExitCheck gExitCheck;

} // namespace

void Env_Package::Init()
{
    if (++gUserCount != 1)
        return;
    // A start that fails is no user: a later Init tries again, and no CleanUp is owed.
    Env_InitGuard counted([] { --gUserCount; });
    Env_PackagePAC::InitFirst();
    Env_InitGuard first(Env_PackagePAC::CleanUpFirst);
    Env_PackagePAC::InitSecond();
    first.Release();
    counted.Release();
}

void Env_Package::CleanUp()
{
    if (gUserCount <= 0) {
        Env_PackagePAC::Report("Error: called Env_Package::CleanUp() too many times.");
        return;
    }
    if (--gUserCount != 0)
        return;
    Env_PackagePAC::CleanUpSecond();
    Env_PackagePAC::CleanUpFirst();
}

int32_t Env_Package::GetUserCount()
{
    return gUserCount;
}

} // namespace Quarrix
