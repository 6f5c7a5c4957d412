/*
 * Brings up the environment, null and transport packages for the first user and takes them down in
 * reverse for the last; one file-wide counter decides which calls do that work.
 */
#include "RCP_Package.h"

#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"
#include "NullPackage.h"
#include "NullPackageGuard.h"
#include "PackageGuard.h"
#include "RTP_PackageGuard.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;

using EnvPackageGuard = PackageGuard<&Env_Package::Init, &Env_Package::CleanUp>;

} // namespace

void RCP_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    EnvPackageGuard environment;
    NullPackageGuard null;
    RTP_PackageGuard transport;
    // Nothing is released until all three packages are up: an exception before this point unwinds
    // the guards in reverse order.
    transport.Release();
    null.Release();
    environment.Release();
    counted.Release();
}

void RCP_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    RTP_Package::CleanUp();
    NullPackage::CleanUp();
    Env_Package::CleanUp();
}

int32_t RCP_Package::GetUserCount()
{
    return gCounter.GetCount();
}
