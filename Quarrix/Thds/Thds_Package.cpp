/*
 * Counts nested starts and stops of the thread layer, which rests on the environment package.
 */
#include "Thds_Package.h"

#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"

namespace Quarrix {

namespace {

Dbg_InitCounter gCounter;

} // namespace

void Thds_EmptyHook()
{
}

void Thds_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // Guards die in reverse order, so a throw after Env_Package::Init cleans up the environment
    // before the count is withdrawn.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_Package::Init();
    Env_InitGuard env(Env_Package::CleanUp);
    Thds_EmptyHook();
    env.Release();
    counted.Release();
}

void Thds_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    Thds_EmptyHook();
    Env_Package::CleanUp();
}

const Dbg_InitCounter& Thds_Package::GetCounter()
{
    return gCounter;
}

} // namespace Quarrix
