#include "Strm_TempFileStream.h"

#include "Dbg_AssertionFailure.h"
#include "FS_Util.h"
#include "FWStr.h"
#include "Strm_FileStream.h"

#include <cstdio>
#include <cstring>

namespace Quarrix {

namespace {

constexpr int32_t kMaxLeafLength = 31;

// The folder of a locator: itself without its leaf, type kept.
FS_Locator FolderOf(const FS_Locator& file)
{
    FS_Locator folder(file);
    folder.RemoveLastComponent();
    return folder;
}

} // namespace

Strm_TempFileStream::Strm_TempFileStream(const FS_Locator& target, int32_t mode, bool buffered)
    : fTarget(target), fTemporary(target), fCommitted(false)
{
    if (FS_FileExists(fTarget))
        FS_MakeUniqueTempLocator(FolderOf(fTarget), fTemporary);
    fStream = std::make_unique<Strm_FileStream>(fTemporary, mode, buffered);
}

Strm_TempFileStream::~Strm_TempFileStream()
{
    fStream.reset();
    if (fCommitted)
        return;
    try {
        if (FS_FileExists(fTemporary))
            FS_DeleteFile(fTemporary);
    } catch (...) {
        // A destructor must not throw; the stale file is harmless.
    }
}

Strm_Stream& Strm_TempFileStream::GetStream()
{
    if (!fStream)
        Dbg_AssertionFailure(__FILE__, __LINE__, "The temporary file stream was already committed.");
    return *fStream;
}

FS_Locator Strm_TempFileStream::BackupName(int n) const
{
    if (n <= 0 || fTarget.GetComponentCount() == 0)
        return fTarget;

    char suffix[32];
    if (n == 1)
        std::snprintf(suffix, sizeof suffix, ".bak");
    else
        std::snprintf(suffix, sizeof suffix, ".bak %d", n);

    FWStr<31> leaf;
    leaf.Set(fTarget.GetLastComponent());
    const int32_t suffixLength = static_cast<int32_t>(std::strlen(suffix));
    if (leaf.Length() + suffixLength > kMaxLeafLength)
        leaf.SetLength(kMaxLeafLength - suffixLength);
    leaf.Append(suffix);

    FS_Locator backup(fTarget);
    backup.RemoveLastComponent();
    backup.AppendComponent(leaf);
    return backup;
}

void Strm_TempFileStream::RemoveBackups()
{
    for (int n = 1;; ++n) {
        FS_Locator backup = BackupName(n);
        if (!FS_FileExists(backup))
            return;
        FS_DeleteFile(backup);
    }
}

void Strm_TempFileStream::Move(const FS_Locator& from, const FS_Locator& to)
{
    FS_MoveFile(from, to);
}

void Strm_TempFileStream::Commit()
{
    if (fCommitted)
        return;

    // A write that fails here must stop the commit: the destructor of the stream would
    // swallow it, and the target would be replaced by a short file.
    fStream->Flush();
    fStream.reset();

    if (fTemporary == fTarget) {
        fCommitted = true;
        return;
    }

    if (!FS_FileExists(fTarget)) {
        Move(fTemporary, fTarget);
        fCommitted = true;
        return;
    }

    // The old target steps aside under a fresh name instead of being deleted first, so
    // that every failure up to the last step can give it its name back: the user's file
    // is never lost to a failed commit.
    FS_Locator aside;
    FS_MakeUniqueTempLocator(FolderOf(fTarget), aside);
    Move(fTarget, aside);
    try {
        RemoveBackups();
        Move(fTemporary, fTarget);
    } catch (...) {
        RestoreQuietly(aside, fTarget);
        throw;
    }
    try {
        // The old contents must really go (a read-only target refuses), or the commit
        // has not replaced them.
        FS_DeleteFile(aside);
    } catch (...) {
        RestoreQuietly(fTarget, fTemporary);
        RestoreQuietly(aside, fTarget);
        throw;
    }
    fCommitted = true;
}

void Strm_TempFileStream::RestoreQuietly(const FS_Locator& from, const FS_Locator& to)
{
    try {
        Move(from, to);
    } catch (...) {
        // The file stays under its present name; nothing is deleted.
    }
}

} // namespace Quarrix
