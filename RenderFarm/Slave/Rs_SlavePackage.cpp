/*
 * Brings up the packages the slave stands on in a fixed order and takes them down in reverse, with
 * one counter deciding which calls do the work.
 */
#include "Rs_SlavePackage.h"

#include "Comm_Package.h"
#include "Comm_PackageGuard.h"
#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Package.h"
#include "FS_PackageGuard.h"
#include "FWStr.h"
#include "RCP_Package.h"
#include "RCP_PackageGuard.h"
#include "Rm_FileTypes.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;

void RegisterFileTypes()
{
    Rm_RegisterFileTypes();
    // The slave also keeps the control files it is sent.
    FS_RegisterFileType(0x48564443, FWStr<3>("ccn"), 0x48564152);  // 'HVDC', 'HVAR'
}

} // namespace

void Rs_SlavePackage::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // The guards undo their step if a later one throws before Release: a failure in
    // RegisterFileTypes unwinds protocol, events and files, then withdraws the count, so that a
    // later Init starts afresh.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    FS_PackageGuard files;
    Comm_PackageGuard events;
    RCP_PackageGuard protocol;
    RegisterFileTypes();
    protocol.Release();
    events.Release();
    files.Release();
    counted.Release();
}

void Rs_SlavePackage::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    RCP_Package::CleanUp();
    Comm_Package::CleanUp();
    FS_Package::CleanUp();
}

int32_t Rs_SlavePackage::GetUserCount()
{
    return gCounter.GetCount();
}
