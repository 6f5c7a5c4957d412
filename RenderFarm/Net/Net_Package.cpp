/*
 * Starts Winsock for the first user and stops it for the last, with the packages beneath brought
 * up before it and taken down after it in reverse order.
 */
#include "Net_Package.h"

#include <winsock2.h>

#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"
#include "Net_ExceptionX.h"
#include "NullPackage.h"
#include "NullPackageGuard.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;

void StartSockets()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw Net_InitX();
}

void StopSockets()
{
    WSACleanup();
}

} // namespace

void Net_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_Package::Init();
    Env_InitGuard env(Env_Package::CleanUp);
    NullPackageGuard null;
    // Last of the steps that can fail: when it throws, the guards above still hold and undo the
    // packages and the count.
    StartSockets();
    // The module has no start-up work of its own.
    null.Release();
    env.Release();
    counted.Release();
}

void Net_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    StopSockets();
    NullPackage::CleanUp();
    Env_Package::CleanUp();
}

int32_t Net_Package::GetUserCount()
{
    return gCounter.GetCount();
}
