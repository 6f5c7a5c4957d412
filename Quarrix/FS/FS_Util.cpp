/*
 * Carries out file and folder operations through the platform layer, whose result codes become
 * exceptions on the way out. Three operations do more than forward: replacing a file keeps the old
 * one aside until the new one is in place, creating folders takes back the levels it made when one
 * fails, and a unique temporary name is sought by trying names from a process-wide counter.
 */
#include "FS_Util.h"

#include "FS_DateTime.h"
#include "FS_ErrorCodeUtil.h"
#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_UtilPAC.h"
#include "FWDynamicString.h"
#include "FWStr.h"

#include <cstdio>
#include <ctime>

namespace Quarrix {

namespace {

// A separate flag, because 0 is a possible value of the counter itself.
bool gTempCounterStarted = false;
int32_t gTempCounter = 0;

} // namespace

bool FS_FileExists(const FS_Locator& file)
{
    return FS_UtilPAC::FileExists(file);
}

bool FS_Exists(const FS_Locator& file)
{
    return FS_UtilPAC::FileExists(file);
}

bool FS_IsFolder(const FS_Locator& folder)
{
    return FS_UtilPAC::FolderExists(folder);
}

void FS_MoveFile(const FS_Locator& from, const FS_Locator& to)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::MoveFile(from, to));
}

void FS_MoveFolder(const FS_Locator& from, const FS_Locator& to)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::MoveFolder(from, to));
}

namespace {

// Swallows failures for the aside copy of FS_ReplaceFile. Before the replace, a leftover that
// cannot be deleted still shows up, as the move onto it fails; afterwards the replace has
// succeeded and a failed tidy-up must not be reported as its failure.
void DeleteQuietly(const FS_Locator& file)
{
    try {
        if (FS_FileExists(file))
            FS_DeleteFile(file);
    } catch (...) {
        // Left behind; the next replace of the same file deletes it.
    }
}

} // namespace

void FS_ReplaceFile(const FS_Locator& replacement, const FS_Locator& target)
{
    if (!FS_FileExists(target)) {
        FS_MoveFile(replacement, target);
        return;
    }
    FS_Locator aside(target);
    FWDynamicString leaf;
    // Starts from the leaf as written on disk: "shot" of a type registered with "img" is set aside
    // as "shot.img.old".
    FS_LeafWithTypeExtension(target, leaf);
    leaf.Append(".old");
    aside.RemoveLastComponent();
    aside.AppendComponent(leaf);
    // With the type kept, the file form would add the extension once more and name
    // "shot.img.old.img".
    aside.SetFileType(0);
    DeleteQuietly(aside);
    // Stands outside the try because there is nothing to put back when this move fails.
    FS_MoveFile(target, aside);
    try {
        FS_MoveFile(replacement, target);
    } catch (...) {
        try {
            FS_MoveFile(aside, target);
        } catch (...) {
            // The old copy stays under its aside name.
        }
        // Rethrows the failure of the replacement's move, even when putting the old file back
        // failed as well.
        throw;
    }
    DeleteQuietly(aside);
}

void FS_DeleteFile(const FS_Locator& file)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::DeleteFile(file));
}

void FS_RemoveFolder(const FS_Locator& folder)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::RemoveFolder(folder));
}

void FS_CreateFile(const FS_Locator& file)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::CreateFile(file));
}

void FS_CopyFile(const FS_Locator& from, const FS_Locator& to)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::CopyFile(from, to));
}

uint32_t FS_GetFileSize(const FS_Locator& file)
{
    uint32_t size = 0;
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::GetFileSize(file, size));
    return size;
}

FS_DateTime FS_GetModificationDate(const FS_Locator& file)
{
    int32_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    FS_ErrorCodeUtil::Throw(
        FS_UtilPAC::GetModificationDate(file, year, month, day, hour, minute, second));
    return FS_DateTime(year, month, day, hour, minute, second);
}

void FS_SetModificationDate(const FS_Locator& file, const FS_DateTime& date)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::SetModificationDate(
        file, date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
        date.GetSecond()));
}

void FS_CreateFolders(const FS_Locator& folder)
{
    const uint32_t count = folder.GetComponentCount();
    if (count == 0)
        return;
    FS_Locator working;
    working.AppendComponent(folder.GetComponent(0));
    uint32_t depth = 1;
    // Walks down while the levels exist. For "C:\a\b\c" with only "C:\a" present, it stops at
    // "C:\a\b" with depth 3 of 4.
    while (depth < count && FS_IsFolder(working)) {
        working.AppendComponent(folder.GetComponent(depth));
        ++depth;
    }
    // The walk also ends at full depth without having tested the last level, so depth alone does
    // not show that the folder exists.
    if (depth == count && FS_IsFolder(working))
        return;
    // working names the first missing level; from here every level is made by this call.
    const uint32_t firstMade = depth;
    try {
        for (;;) {
            FS_ErrorCodeUtil::Throw(FS_UtilPAC::CreateFolder(working));
            if (depth == count)
                break;
            working.AppendComponent(folder.GetComponent(depth));
            ++depth;
        }
    } catch (...) {
        // Only the levels from the first missing one down to the failed one are this
        // call's; the failed one is removed too should it exist after all.
        for (uint32_t level = depth; level >= firstMade; --level) {
            // If "C:\a\b\c" fails in that example, levels 4 and 3 are visited and "C:\a" at level
            // 2 stays. The code of RemoveFolder is dropped so that the original failure is the one
            // rethrown.
            if (FS_IsFolder(working))
                FS_UtilPAC::RemoveFolder(working);
            working.RemoveLastComponent();
        }
        throw;
    }
}

void FS_ForEachFile(const FS_Locator& folder, FS_FileAction& action)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::ForEachFile(folder, action));
}

void FS_ForEachFolder(const FS_Locator& folder, FS_DirectoryAction& action)
{
    FS_ErrorCodeUtil::Throw(FS_UtilPAC::ForEachFolder(folder, action));
}

void FS_MakeTempName(FWString& name)
{
    if (!gTempCounterStarted) {
        gTempCounter = static_cast<int32_t>(std::clock());
        gTempCounterStarted = true;
    }
    // The prefix takes 5 characters, a 32-bit number at most 11 with its sign, and the terminator
    // 1: 17 bytes at most.
    char text[32];
    std::snprintf(text, sizeof text, "__tmp%d", static_cast<int>(gTempCounter));
    ++gTempCounter;
    name.Set(text);
}

void FS_MakeUniqueTempLocator(const FS_Locator& folder, FS_Locator& result)
{
    // Without this test a missing folder would look like a free name, since no file exists in it.
    if (!FS_IsFolder(folder))
        throw FS_DirectoryNotFoundX();
    FWStr<31> name;
    FS_MakeTempName(name);
    FS_Locator candidate(folder);
    candidate.AppendComponent(name);
    // The counter moves on with each name tried, so a later call goes on to other names even when
    // this file has not been created yet.
    while (FS_FileExists(candidate)) {
        FS_MakeTempName(name);
        candidate.RemoveLastComponent();
        candidate.AppendComponent(name);
    }
    // Assigned last, so result may be the folder's own locator and stays as it was when something
    // above throws.
    result = candidate;
}

} // namespace Quarrix
