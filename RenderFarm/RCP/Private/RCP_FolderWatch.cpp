#include "RCP_FolderWatch.h"

#include "Win32_Windows.h"

#include "FWDynamicString.h"

using namespace Quarrix;

RCP_FolderWatch::RCP_FolderWatch() : fHandle(nullptr)
{
}

RCP_FolderWatch::~RCP_FolderWatch()
{
    Disarm();
}

void RCP_FolderWatch::Arm(const FS_Locator& folder)
{
    Disarm();
    FWDynamicString path;
    FS_LocatorToPath(folder, path, true);
    const HANDLE handle = FindFirstChangeNotificationA(path.CStr(), FALSE,
                                                       FILE_NOTIFY_CHANGE_FILE_NAME);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    fHandle = handle;
    fFolder = folder;
}

void RCP_FolderWatch::Disarm()
{
    if (fHandle) {
        FindCloseChangeNotification(static_cast<HANDLE>(fHandle));
        fHandle = nullptr;
    }
}

bool RCP_FolderWatch::IsUnchanged(const FS_Locator& folder) const
{
    // Any change signals the handle, and nothing here resets it: once changed, the folder
    // stays changed until the watch is armed again.
    return fHandle && fFolder == folder &&
           WaitForSingleObject(static_cast<HANDLE>(fHandle), 0) == WAIT_TIMEOUT;
}
