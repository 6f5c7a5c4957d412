/*
 * Starts the lower packages in one order and stops them in the reverse; a start that throws
 * part-way is undone by guards in that same reverse order.
 */
#include "RTP_Package.h"

#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"
#include "Net_Package.h"
#include "Net_PackageGuard.h"
#include "NullPackage.h"
#include "NullPackageGuard.h"
#include "Thds_Package.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;

} // namespace

void RTP_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // Declared first, so it runs last on a throw: the count is withdrawn only after the packages
    // already up are down.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_Package::Init();
    Env_InitGuard env(Env_Package::CleanUp);
    NullPackageGuard null;
    Net_PackageGuard net;
    Thds_Package::Init();
    // The module has no start-up work of its own.
    net.Release();
    null.Release();
    env.Release();
    counted.Release();
}

void RTP_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    Thds_Package::CleanUp();
    Net_Package::CleanUp();
    NullPackage::CleanUp();
    Env_Package::CleanUp();
}

int32_t RTP_Package::GetUserCount()
{
    return gCounter.GetCount();
}
