/*
 * Brings up the two packages the streams depend on and takes them down in reverse order, guided by
 * a shared counter.
 */
#include "Strm_Package.h"

#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"
#include "FS_Package.h"

namespace Quarrix {

namespace {

Dbg_InitCounter gCounter;

} // namespace

void Strm_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // Takes the count back if a later step throws, so the next Init tries again.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_Package::Init();
    Env_InitGuard env(Env_Package::CleanUp);
    FS_Package::Init();
    env.Release();
    counted.Release();
}

void Strm_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    FS_Package::CleanUp();
    Env_Package::CleanUp();
}

const Dbg_InitCounter& Strm_Package::GetCounter()
{
    return gCounter;
}

} // namespace Quarrix
