#ifndef QUARRIX_FS_UTILPAC_H
#define QUARRIX_FS_UTILPAC_H

// The platform layer of the file-system operations: each call does the system's work and
// answers a file-system code (FS_ErrorCodeUtil: 0 success); none throws. Paths are the
// locators' file form for files and folder form for folders.

#include <cstdint>

namespace Quarrix {

class FS_Locator;
class FS_FileAction;
class FS_DirectoryAction;

class FS_UtilPAC {
public:
    // Registers the standard locations -1 (this program's file), -2 (its folder), -3 and
    // -5 (its "Preferences" folder) and -4 (its "Temp" folder), making the two folders
    // when missing; a folder that cannot be made is not reported.
    static int Init();
    static int CleanUp();

    static bool FileExists(const FS_Locator& file);
    static bool FolderExists(const FS_Locator& folder);
    static int MoveFile(const FS_Locator& from, const FS_Locator& to);
    static int MoveFolder(const FS_Locator& from, const FS_Locator& to);
    static int DeleteFile(const FS_Locator& file);
    static int RemoveFolder(const FS_Locator& folder);
    static int CreateFile(const FS_Locator& file);
    static int CreateFolder(const FS_Locator& folder);
    static int CopyFile(const FS_Locator& from, const FS_Locator& to);
    static int GetFileSize(const FS_Locator& file, uint32_t& size);
    // Month and day counted from 0.
    static int GetModificationDate(const FS_Locator& file, int32_t& year, uint8_t& month,
                                   uint8_t& day, uint8_t& hour, uint8_t& minute,
                                   uint8_t& second);
    static int SetModificationDate(const FS_Locator& file, int32_t year, uint8_t month,
                                   uint8_t day, uint8_t hour, uint8_t minute, uint8_t second);
    static int ForEachFile(const FS_Locator& folder, FS_FileAction& action);
    static int ForEachFolder(const FS_Locator& folder, FS_DirectoryAction& action);

    // The code of a Win32 error number (the thread's last error after a failed call).
    static int ErrorFromSystemError(uint32_t systemError);

    FS_UtilPAC() = delete;
};

} // namespace Quarrix

#endif
