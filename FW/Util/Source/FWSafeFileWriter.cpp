#include "FWSafeFileWriter.h"

#include "FWFileStream.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"
#include "Win32_FWUtils.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int32_t kMaxNameLength = 31;

// The last component of a path; a path without a separator is all leaf.
void LeafOf(const FWFilePath& path, FWString& leaf)
{
    path.GetLeafName(leaf);
    if (leaf.Length() == 0) {
        for (int32_t i = 0; i < path.Length(); ++i) {
            if (*path.CharAt(i) == path.GetSeparator())
                return;
        }
        leaf.Set(path);
    }
}

bool Rename(const FWFilePath& from, const FWFilePath& to)
{
    return std::rename(from.CStr(), to.CStr()) == 0;
}

} // namespace

FWSafeFileWriter::FWSafeFileWriter(int32_t byteOrder, const FWFilePath& target,
                                   int32_t backups)
    : fTarget(target), fStream(nullptr), fBackups(backups)
{
    MakeTempName(fTarget, fTemporary);
    fStream = new FWFileStream(FWStream::kWriteOnly, byteOrder, fTemporary);
}

FWSafeFileWriter::~FWSafeFileWriter()
{
    if (!fStream)
        return;
    delete fStream;
    fStream = nullptr;
    // The written file: the temporary one, or a new target written in place.
    fTemporary.Delete();
}

void FWSafeFileWriter::MakeTempName(const FWFilePath& target, FWFilePath& temporary)
{
    static int32_t counter = static_cast<int32_t>(std::clock());
    if (!target.Exists()) {
        temporary = target;
        return;
    }
    for (;;) {
        char leaf[16];
        std::snprintf(leaf, sizeof leaf, "%d", static_cast<int>(counter));
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
        temporary = target;
        temporary.ReplaceLeaf(leaf);
        if (!temporary.Exists())
            return;
    }
}

void FWSafeFileWriter::MakeBackupName(const FWFilePath& target, int32_t n, FWFilePath& backup)
{
    backup = target;
    if (n <= 0)
        return;
    FWStr<15> suffix(".bak");
    if (n > 1) {
        char number[16];
        std::snprintf(number, sizeof number, " %d", static_cast<int>(n));
        suffix.Append(number);
    }
    FWDynamicString leaf;
    LeafOf(target, leaf);
    const int32_t room = kMaxNameLength - suffix.Length();
    if (leaf.Length() > room)
        leaf.SetLength(room);
    leaf.Append(suffix);
    backup.ReplaceLeaf(leaf.CStr());
}

void FWSafeFileWriter::Abandon(bool diskFull)
{
    fTemporary.Delete();
    if (diskFull)
        throw FWDiskFullException();
    throw FWWriteFailedException();
}

void FWSafeFileWriter::Commit()
{
    if (!fStream)
        return;
    FWFileStream* stream = fStream;
    // From here on the writer owns no stream, so its destructor leaves every file alone,
    // whether this commit succeeds or not.
    fStream = nullptr;
    try {
        stream->Flush();
    } catch (const FWStreamException&) {
        stream->Close();
        delete stream;
        fTemporary.Delete();
        throw;
    }
    const bool closed = stream->Close();
    const bool diskFull = !closed && FWLastErrorIsDiskFull();
    delete stream;
    if (!closed)
        Abandon(diskFull);
    if (fTemporary == fTarget)
        return;
    Install();
}

// Every step is checked, and the target is only ever renamed, never removed, until the
// new file has taken its place: a failure at any point leaves the user's file intact.
void FWSafeFileWriter::Install()
{
    // Make room for the rotation: the oldest backup kept and any beyond the count go.
    FWFilePath backup;
    for (int32_t n = fBackups > 1 ? fBackups : 1;; ++n) {
        MakeBackupName(n, backup);
        if (!backup.Exists())
            break;
        if (!backup.Delete())
            Abandon(FWLastErrorIsDiskFull());
    }

    FWFilePath older;
    for (int32_t n = fBackups; n >= 2; --n) {
        MakeBackupName(n - 1, older);
        if (!older.Exists())
            continue;
        MakeBackupName(n, backup);
        if (!Rename(older, backup))
            Abandon(FWLastErrorIsDiskFull());
    }

    // The old target steps aside: to backup 1, or, when no backup is kept, to a
    // temporary name that goes once the new file is in place.
    FWFilePath aside;
    if (fBackups >= 1)
        MakeBackupName(1, aside);
    else
        MakeTempName(fTarget, aside);
    const bool moved = fTarget.Exists();
    if (moved && !Rename(fTarget, aside))
        Abandon(FWLastErrorIsDiskFull());

    if (!Rename(fTemporary, fTarget)) {
        const bool diskFull = FWLastErrorIsDiskFull();
        if (moved)
            Rename(aside, fTarget);
        Abandon(diskFull);
    }
    if (moved && fBackups < 1)
        aside.Delete();
}
