/*
 * Brings up and takes down what the file-system code stands on, counted so that several users
 * share one set. Init starts the environment and debug packages, then the two registries, then the
 * platform layer, and finally checks that the standard locations are there. A guard follows each
 * step, so that an exception part way undoes the finished ones in reverse order, the order CleanUp
 * uses too.
 */
#include "FS_Package.h"

#include "Dbg_AssertionFailure.h"
#include "Dbg_InitCounter.h"
#include "Dbg_Package.h"
#include "Env_InitGuard.h"
#include "Env_Package.h"
#include "FS_ErrorCodeUtil.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_UtilPAC.h"

namespace Quarrix {

namespace {

Dbg_InitCounter gCounter;

struct StandardLocation {
    int32_t id;
    int line;
    const char* text;
};

const StandardLocation kStandardLocations[] = {
    {kFS_ApplicationFileID, 43,
     "FS_UtilPAC::Init did not install the application file into the locator registry."},
    {kFS_ApplicationDirectoryID, 47,
     "FS_UtilPAC::Init did not install the application directory into the locator registry."},
    {kFS_PreferencesDirectoryID, 52,
     "FS_UtilPAC::Init did not install the preferences directory into the locator registry."},
    {kFS_TemporaryItemsDirectoryID, 56,
     "FS_UtilPAC::Init did not install the temporary items directory into the locator "
     "registry."},
    {kFS_LocalPreferencesDirectoryID, 61,
     "FS_UtilPAC::Init did not install the localpreferences directory into the locator "
     "registry."},
};

} // namespace

void FS_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    // The count is already taken at this point. Were it not given back on failure, the next Init
    // would return early with nothing set up.
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_Package::Init();
    Env_InitGuard env(Env_Package::CleanUp);
    Dbg_Package::Init();
    Env_InitGuard dbg(Dbg_Package::CleanUp);
    FS_LocatorRegistry::Init();
    Env_InitGuard locators(FS_LocatorRegistry::CleanUp);
    FS_FileTypeRegistry::Init();
    Env_InitGuard fileTypes(FS_FileTypeRegistry::CleanUp);
    // Comes after the locator registry because it registers the standard locations there. It
    // reports failure by a code, which Throw turns into the exception that sets off the guards.
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::Init());
    Env_InitGuard platform([] { FS_UtilPAC::CleanUp(); });

    for (const StandardLocation& location : kStandardLocations) {
        FS_Locator locator;
        FS_LocatorRegistry::GetLocator(location.id, locator);
        if (locator.GetComponentCount() == 0)
            Dbg_AssertionFailure("FS_Package", location.line, location.text);
    }

    // The guards are released only after the last check; from here on the undoing is left to
    // CleanUp.
    platform.Release();
    fileTypes.Release();
    locators.Release();
    dbg.Release();
    env.Release();
    counted.Release();
}

void FS_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    FS_UtilPAC::CleanUp();
    FS_FileTypeRegistry::CleanUp();
    FS_LocatorRegistry::CleanUp();
    Dbg_Package::CleanUp();
    Env_Package::CleanUp();
}

const Dbg_InitCounter& FS_Package::GetCounter()
{
    return gCounter;
}

} // namespace Quarrix
