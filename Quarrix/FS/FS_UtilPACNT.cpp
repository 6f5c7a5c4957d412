// The Windows half of the file-system operations and the registration of the standard
// locations. Every call answers a file-system code; none throws (except what a walk's
// action throws).

#include "Win32_Windows.h"
// The system's ANSI/wide name macros would rename this layer's own members.
#undef MoveFile
#undef DeleteFile
#undef CreateFile
#undef CopyFile

#include "FS_UtilPAC.h"

#include "Dbg_AssertionFailure.h"
#include "FS_DirectoryAction.h"
#include "FS_FileAction.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FWDynamicString.h"

#include <cstring>

namespace Quarrix {

namespace {

// The file form, as the system's file calls take it. The string is returned by value, so a caller
// that uses CStr() on the temporary must finish within the same full expression.
FWDynamicString FilePath(const FS_Locator& locator)
{
    FWDynamicString path;
    FS_LocatorToPath(locator, path, false);
    return path;
}

FWDynamicString FolderPath(const FS_Locator& locator)
{
    FWDynamicString path;
    FS_LocatorToPath(locator, path, true);
    return path;
}

// Must run straight after the failed call: any later system call, CloseHandle included, may
// replace the thread's last error.
int LastErrorCode()
{
    return FS_UtilPAC::ErrorFromSystemError(GetLastError());
}

// Opens an existing file with shared reading; INVALID_HANDLE_VALUE on failure.
HANDLE OpenExisting(const FS_Locator& file, DWORD access)
{
    const FWDynamicString path = FilePath(file);
    // Sharing only reads makes the open fail with code 3 while another handle holds the file open
    // for writing.
    return CreateFileA(path.CStr(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// CreateFolder's code is dropped, so Init goes on when the folder cannot be made, for example
// because a file already has its name.
void CreateFolderIfMissing(const FS_Locator& folder)
{
    if (!FS_UtilPAC::FolderExists(folder))
        FS_UtilPAC::CreateFolder(folder);
}

// A template because the file and folder actions are separate types that share only the shape of
// Perform. A folder that cannot be searched is walked like an empty one: the action is not called.
template <class Action>
void Walk(const FS_Locator& folder, Action& action, bool folders)
{
    const FWDynamicString folderPath = FolderPath(folder);
    FWDynamicString pattern(folderPath);
    // Plain appending works only because the folder form ends in its separator: "C:\App\" becomes
    // "C:\App\*", and below "C:\App\a.txt".
    pattern.Append("*");
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.CStr(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // The search is closed however the walk ends, an action's exception included.
    struct Closer {
        HANDLE handle;
        ~Closer() { FindClose(handle); }
    } closer{search};
    do {
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // In a do-while loop, continue jumps to the condition, so a skipped entry still moves the
        // search on to the next one.
        if (isFolder != folders)
            continue;
        // The system lists the folder itself and its parent as entries. Passing them on would send
        // a recursive action round in circles or upwards. Both are folders, so a walk over files
        // has already dropped them.
        if (folders && (std::strcmp(entry.cFileName, ".") == 0 ||
                        std::strcmp(entry.cFileName, "..") == 0))
            continue;
        FWDynamicString path(folderPath);
        path.Append(entry.cFileName);
        FS_Locator item;
        FS_PathToLocator(item, path.CStr());
        action.Perform(item);
    } while (FindNextFileA(search, &entry));
}

} // namespace

// Numbers without a case of their own, such as access denied or already exists, become the general
// failure 1. So does 0, which is why this is asked only after a call has failed.
int FS_UtilPAC::ErrorFromSystemError(uint32_t systemError)
{
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND: return 5;
    case ERROR_PATH_NOT_FOUND: return 13;
    case ERROR_WRITE_PROTECT:
    case ERROR_WRITE_FAULT: return 10;
    case ERROR_READ_FAULT: return 9;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return 3;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return 12;
    case ERROR_FILE_EXISTS: return 8;
    case ERROR_DIR_NOT_EMPTY: return 16;
    default: return 1;
    }
}

int FS_UtilPAC::Init()
{
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0)
        Dbg_AssertionFailure("FS_UtilPACNT", 122, nullptr);
    // A path cut at the buffer's end is still terminated on newer systems, but not on all.
    buffer[length < sizeof buffer ? length : sizeof buffer - 1] = 0;

    // One locator is edited step by step, so the order matters: from "C:\App\Viewer.exe" it
    // becomes "C:\App", then "C:\App\Preferences", back to "C:\App", and last "C:\App\Temp".
    FS_Locator locator;
    FS_PathToLocator(locator, buffer);
    FS_LocatorRegistry::RegisterLocator(kFS_ApplicationFileID, locator);

    locator.RemoveLastComponent();
    FS_LocatorRegistry::RegisterLocator(kFS_ApplicationDirectoryID, locator);

    locator.AppendComponent("Preferences");
    FS_LocatorRegistry::RegisterLocator(kFS_PreferencesDirectoryID, locator);
    FS_LocatorRegistry::RegisterLocator(kFS_LocalPreferencesDirectoryID, locator);
    CreateFolderIfMissing(locator);

    locator.RemoveLastComponent();
    locator.AppendComponent("Temp");
    FS_LocatorRegistry::RegisterLocator(kFS_TemporaryItemsDirectoryID, locator);
    CreateFolderIfMissing(locator);
    return 0;
}

int FS_UtilPAC::CleanUp()
{
    return 0;
}

bool FS_UtilPAC::FileExists(const FS_Locator& file)
{
    const DWORD attributes = GetFileAttributesA(FilePath(file).CStr());
    // The failure value has every bit set, the folder bit too, so it must be ruled out first; in
    // FolderExists a missing path would otherwise pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FS_UtilPAC::FolderExists(const FS_Locator& folder)
{
    const DWORD attributes = GetFileAttributesA(FolderPath(folder).CStr());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int FS_UtilPAC::MoveFile(const FS_Locator& from, const FS_Locator& to)
{
    // The path temporaries live until the end of the full expression, so they are destroyed only
    // after LastErrorCode has read the error.
    return MoveFileA(FilePath(from).CStr(), FilePath(to).CStr()) ? 0 : LastErrorCode();
}

int FS_UtilPAC::MoveFolder(const FS_Locator& from, const FS_Locator& to)
{
    return MoveFileA(FolderPath(from).CStr(), FolderPath(to).CStr()) ? 0 : LastErrorCode();
}

int FS_UtilPAC::DeleteFile(const FS_Locator& file)
{
    return DeleteFileA(FilePath(file).CStr()) ? 0 : LastErrorCode();
}

int FS_UtilPAC::RemoveFolder(const FS_Locator& folder)
{
    // The system removes only empty folders; one with contents stays and gives 16.
    return RemoveDirectoryA(FolderPath(folder).CStr()) ? 0 : LastErrorCode();
}

int FS_UtilPAC::CreateFile(const FS_Locator& file)
{
    // CREATE_NEW refuses a file that is already there (code 8) and so never empties one. Read
    // access is enough, as nothing is written.
    HANDLE handle = CreateFileA(FilePath(file).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    CloseHandle(handle);
    return 0;
}

int FS_UtilPAC::CreateFolder(const FS_Locator& folder)
{
    // Makes only the last folder of the path: a missing parent gives 13.
    return CreateDirectoryA(FolderPath(folder).CStr(), nullptr) ? 0 : LastErrorCode();
}

int FS_UtilPAC::CopyFile(const FS_Locator& from, const FS_Locator& to)
{
    // FALSE lets the copy replace an existing target.
    return CopyFileA(FilePath(from).CStr(), FilePath(to).CStr(), FALSE) ? 0 : LastErrorCode();
}

int FS_UtilPAC::GetFileSize(const FS_Locator& file, uint32_t& size)
{
    HANDLE handle = OpenExisting(file, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    DWORD high = 0;
    // The :: picks the system's function; without it the name would find this member.
    const DWORD low = ::GetFileSize(handle, &high);
    // A low half of 0xFFFFFFFF can also belong to a real size, so only the last error tells
    // failure apart. It is read before CloseHandle can change it.
    const int code = (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) ? LastErrorCode() : 0;
    CloseHandle(handle);
    if (code == 0)
        size = low;
    return code;
}

int FS_UtilPAC::GetModificationDate(const FS_Locator& file, int32_t& year, uint8_t& month,
                                    uint8_t& day, uint8_t& hour, uint8_t& minute,
                                    uint8_t& second)
{
    HANDLE handle = OpenExisting(file, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    FILETIME written;
    SYSTEMTIME fields;
    int code = 0;
    // The time is UTC, with no conversion to local time. On failure the caller's variables stay as
    // they were.
    if (!GetFileTime(handle, nullptr, nullptr, &written) || !FileTimeToSystemTime(&written, &fields))
        code = LastErrorCode();
    CloseHandle(handle);
    if (code != 0)
        return code;
    year = fields.wYear;
    // The system counts months and days from 1: 31 December comes out as month 11, day 30.
    month = static_cast<uint8_t>(fields.wMonth - 1);
    day = static_cast<uint8_t>(fields.wDay - 1);
    hour = static_cast<uint8_t>(fields.wHour);
    minute = static_cast<uint8_t>(fields.wMinute);
    second = static_cast<uint8_t>(fields.wSecond);
    return 0;
}

int FS_UtilPAC::SetModificationDate(const FS_Locator& file, int32_t year, uint8_t month,
                                    uint8_t day, uint8_t hour, uint8_t minute, uint8_t second)
{
    SYSTEMTIME fields = {};
    fields.wYear = static_cast<WORD>(year);
    // Undoes the shift of GetModificationDate: month 11, day 30 is 31 December again. The sum is
    // made in int, so 255 becomes 256 and is refused below instead of wrapping to 0.
    fields.wMonth = static_cast<WORD>(month + 1);
    fields.wDay = static_cast<WORD>(day + 1);
    fields.wHour = hour;
    fields.wMinute = minute;
    fields.wSecond = second;
    fields.wMilliseconds = 0;
    FILETIME written;
    // A date the calendar does not have is no file time; the file is not touched.
    if (!SystemTimeToFileTime(&fields, &written))
        return ErrorFromSystemError(ERROR_INVALID_PARAMETER);
    HANDLE handle = OpenExisting(file, GENERIC_READ | GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    // The null pointers leave the creation and last-access times unchanged.
    const int code = SetFileTime(handle, nullptr, nullptr, &written) ? 0 : LastErrorCode();
    CloseHandle(handle);
    return code;
}

int FS_UtilPAC::ForEachFile(const FS_Locator& folder, FS_FileAction& action)
{
    Walk(folder, action, false);
    return 0;
}

int FS_UtilPAC::ForEachFolder(const FS_Locator& folder, FS_DirectoryAction& action)
{
    Walk(folder, action, true);
    return 0;
}

} // namespace Quarrix
