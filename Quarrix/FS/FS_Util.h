#ifndef QUARRIX_FS_UTIL_H
#define QUARRIX_FS_UTIL_H

// The file and folder operations. Each passes the platform layer's code (FS_UtilPAC) to
// FS_ErrorCodeUtil::Throw, so a caller sees success or an FS_ exception. Files are named by
// the locator's file form, folders by its folder form.

#include <cstdint>

class FWString;

namespace Quarrix {

class FS_Locator;
class FS_DateTime;
class FS_FileAction;
class FS_DirectoryAction;

// True for an existing file, false for a folder or nothing; never throws.
bool FS_FileExists(const FS_Locator& file);
// The converter's name for FS_FileExists.
bool FS_Exists(const FS_Locator& file);
// True for an existing folder, false for a file or nothing; never throws.
bool FS_IsFolder(const FS_Locator& folder);

// Fails when the destination exists.
void FS_MoveFile(const FS_Locator& from, const FS_Locator& to);
void FS_MoveFolder(const FS_Locator& from, const FS_Locator& to);
void FS_DeleteFile(const FS_Locator& file);
// The folder must be empty.
void FS_RemoveFolder(const FS_Locator& folder);
// An empty new file; fails when the file exists.
void FS_CreateFile(const FS_Locator& file);
// The complete replacement takes the target's name. An existing target is moved aside
// first (to its name with ".old", untyped), not deleted, and put back when the replacement
// cannot take its place: a failed replace loses neither file. The aside copy is deleted
// once the replacement is in place.
void FS_ReplaceFile(const FS_Locator& replacement, const FS_Locator& target);
// Replaces an existing destination.
void FS_CopyFile(const FS_Locator& from, const FS_Locator& to);
// The low 32 bits of the size.
uint32_t FS_GetFileSize(const FS_Locator& file);
FS_DateTime FS_GetModificationDate(const FS_Locator& file);
void FS_SetModificationDate(const FS_Locator& file, const FS_DateTime& date);

// Creates every missing folder of the locator's path. When a level cannot be made, the
// levels this call made are removed again and the exception of that level propagates;
// folders that existed before are never touched.
void FS_CreateFolders(const FS_Locator& folder);

// Calls the action for each plain file (or each sub-folder, "." and ".." left out) of the
// folder, in the order the file system gives; no descent. A folder that cannot be listed
// gives an empty walk; an exception of the action ends the walk and propagates.
void FS_ForEachFile(const FS_Locator& folder, FS_FileAction& action);
void FS_ForEachFolder(const FS_Locator& folder, FS_DirectoryAction& action);

// "__tmp<n>", n counting up from the C clock() of the first call; not locked.
void FS_MakeTempName(FWString& name);
// A file of the folder that does not exist yet; FS_DirectoryNotFoundX when the folder is
// missing.
void FS_MakeUniqueTempLocator(const FS_Locator& folder, FS_Locator& result);

} // namespace Quarrix

#endif
