/*
 * Brings up the environment, the platform part and the log stack for the first user, and takes
 * them down in reverse for the last.
 */
#include "Dbg_Package.h"

#include "Dbg_Imp.h"
#include "Dbg_ImpPAC.h"
#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"

namespace Quarrix {

namespace {

Dbg_InitCounter gCounter;

} // namespace

void Dbg_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // Declared first and so destroyed last: the count drops back only after the finished steps are
    // undone.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_Package::Init();
    Env_InitGuard env(Env_Package::CleanUp);
    Dbg_ImpPAC::Init();
    Env_InitGuard platform(Dbg_ImpPAC::CleanUp);
    Dbg_Imp::Init();
    platform.Release();
    env.Release();
    counted.Release();
}

void Dbg_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    Dbg_Imp::CleanUp();
    Dbg_ImpPAC::CleanUp();
    Env_Package::CleanUp();
}

const Dbg_InitCounter& Dbg_Package::GetCounter()
{
    return gCounter;
}

} // namespace Quarrix
