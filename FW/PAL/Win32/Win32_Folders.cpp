// The framework's view of the standard folders that the portability library keeps.

#include "Win32_FWUtils.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FWString.h"

void FWGetPreferencesFolderPath(FWString& path)
{
    // Before the file-system package is up (or after it is gone) there is no folder to
    // name; the platform services answer rather than end the program.
    if (!Quarrix::FS_LocatorRegistry::Exists()) {
        path.SetLength(0);
        return;
    }
    Quarrix::FS_Locator folder;
    Quarrix::FS_LocatorRegistry::GetLocator(Quarrix::kFS_PreferencesDirectoryID, folder);
    Quarrix::FS_LocatorToPath(folder, path, true);
}
