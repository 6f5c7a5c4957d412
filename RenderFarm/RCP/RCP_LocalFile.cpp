/*
 * Supports writing received files to the master's disk. One function makes up a name beside the
 * target for a file that is not yet whole; the other turns the file-system failure being handled
 * into one that names the folder and the reason. The name maker creates nothing on disk, so
 * opening, renaming and removing the file are left to the caller.
 */
#include "RCP_LocalFile.h"

#include "RCP_ExceptionX.h"

#include "FS_Exception.h"
#include "FWDynamicString.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

using namespace Quarrix;

namespace {

std::string FolderText(const FS_Locator& file)
{
    FS_Locator folder(file);
    // An empty locator has no last component to remove and is used as it stands.
    if (folder.GetComponentCount() > 0)
        folder.RemoveLastComponent();
    FWDynamicString path;
    FS_LocatorToPath(folder, path, true);
    return path.CStr();
}

} // namespace

FS_Locator RCP_PartialFileFor(const FS_Locator& target)
{
    // The clock tells this process's names from those a process before it left behind; the
    // count tells apart the names of one process.
    static std::atomic<uint32_t> made{0};
    // Atomic, so threads asking at the same moment get different counts; the first is 1.
    const uint32_t count = made.fetch_add(1) + 1;
    const auto clock = static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu);
    // The text takes 18 characters: a dot, 8 digits of clock, 4 of count and ".part". Clock 0x1A2B
    // and count 1 turn "frame" into "frame.00001A2B0001.part". The count's digits repeat after
    // 65536 names, when the clock has to make the difference.
    char unique[40];
    std::snprintf(unique, sizeof unique, ".%08X%04X.part", unsigned(clock),
                  unsigned(count & 0xFFFFu));
    FS_Locator partial(target);
    FWDynamicString leaf;
    if (target.GetComponentCount() > 0)
        leaf = target.GetLastComponent();
    leaf.Append(unique);
    if (partial.GetComponentCount() > 0)
        partial.RemoveLastComponent();
    partial.AppendComponent(leaf);
    partial.SetFileType(0);
    return partial;
}

void RCP_ThrowAsLocalFile(const FS_Locator& file)
{
    const char* reason = nullptr;
    std::string other;
    try {
        // Rethrows the failure being handled so that the clauses below can sort it by type. Called
        // outside a catch block, this would end the program. A failure that no clause matches
        // leaves the function from here, unchanged.
        throw;
    } catch (const FS_DiskFullX&) {
        reason = "the disk is full";
    } catch (const FS_InvalidPrivilegeX&) {
        reason = "it is read-only or may not be written";
    } catch (const FS_InvalidAccessX&) {
        reason = "it is read-only or may not be written";
    } catch (const FS_WriteErrorX&) {
        reason = "a file in it could not be written";
    } catch (const FS_DirectoryNotFoundX&) {
        reason = "it is missing or is no folder";
    } catch (const FS_NotADirectoryX&) {
        reason = "it is missing or is no folder";
    } catch (const FS_FileNotFoundX&) {
        reason = "it is missing or is no folder";
    } catch (const FS_Exception& failure) {
        // This general clause must stay last, so that it gets only the failures without a sentence
        // of their own. The reason stays null here, which makes the final throw use this text.
        other = std::string("a file operation in it failed (") + failure.GetName() + ")";
    }
    throw RCP_LocalFileX(FolderText(file), reason ? std::string(reason) : other);
}
