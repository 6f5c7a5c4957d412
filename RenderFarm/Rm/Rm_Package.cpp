/*
 * Starts and stops the packages the render master stands on, counting users so that nested Init
 * calls cost nothing. Init holds each started package in a guard until all are up; CleanUp then
 * undoes them by hand in the opposite order, so a package added to one must be added to the other.
 */
#include "Rm_Package.h"

#include "Comm_PackageGuard.h"
#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "FS_PackageGuard.h"
#include "Net_Package.h"
#include "NullPackageGuard.h"
#include "RCP_PackageGuard.h"
#include "Rm_FileTypes.h"
#include "Rm_PackageGuards.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;
Dbg_InitCounter gTextsCounter;
void (*gNetworkInit)() = nullptr;

// The guard template needs a function fixed at compile time; this one picks the real or the test
// start when it runs.
void NetworkInit()
{
    (gNetworkInit ? gNetworkInit : &Net_Package::Init)();
}

using NetworkGuard = PackageGuard<&NetworkInit, &Net_Package::CleanUp>;

} // namespace

void Rm_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // Declared before the package guards and so destroyed after them: a failed Init gives its
    // count back last, and a later Init tries afresh.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_PackageGuard environment;
    NullPackageGuard null;
    Strm_PackageGuard streams;
    FS_PackageGuard files;
    NetworkGuard network;
    Comm_PackageGuard events;
    RCP_PackageGuard protocol;
    Rm_RCPTextsGuard texts;
    // Runs while every guard still holds, so a failure here also takes all the packages down.
    Rm_RegisterFileTypes();
    environment.Release();
    null.Release();
    streams.Release();
    files.Release();
    network.Release();
    events.Release();
    protocol.Release();
    texts.Release();
    counted.Release();
}

void Rm_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    Rm_RCPTexts::CleanUp();
    RCP_Package::CleanUp();
    Comm_Package::CleanUp();
    Net_Package::CleanUp();
    FS_Package::CleanUp();
    Strm_Package::CleanUp();
    NullPackage::CleanUp();
    Env_Package::CleanUp();
}

int32_t Rm_Package::GetUserCount()
{
    return gCounter.GetCount();
}

void Rm_Package::SetNetworkInitForTest(void (*init)())
{
    gNetworkInit = init;
}

void Rm_RCPTexts::Init()
{
    gTextsCounter.ShouldInit();
}

void Rm_RCPTexts::CleanUp()
{
    gTextsCounter.ShouldCleanUp();
}

int32_t Rm_RCPTexts::GetUserCount()
{
    return gTextsCounter.GetCount();
}
