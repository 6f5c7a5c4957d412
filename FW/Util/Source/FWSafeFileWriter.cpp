#include "FWSafeFileWriter.h"

#include "FWDebugOutput.h"
#include "FWFileStream.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"
#include "Win32_FWUtils.h"

#include <cstdio>
#include <ctime>
#include <io.h>
#include <sys/stat.h>
#include <vector>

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

// A numbered name in the folder of path that nothing uses yet.
void UnusedNameBeside(const FWFilePath& path, FWFilePath& unused)
{
    static int32_t counter = static_cast<int32_t>(std::clock());
    for (;;) {
        char leaf[16];
        std::snprintf(leaf, sizeof leaf, "%d", static_cast<int>(counter));
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
        unused = path;
        unused.ReplaceLeaf(leaf);
        if (!unused.Exists())
            return;
    }
}

// The renames of one commit, in order, so that a failure can take every one of them back.
class MoveLog {
public:
    bool Move(const FWFilePath& from, const FWFilePath& to)
    {
        if (!Rename(from, to))
            return false;
        fMoves.push_back({from, to});
        return true;
    }

    void Undo()
    {
        for (auto move = fMoves.rbegin(); move != fMoves.rend(); ++move) {
            if (!Rename(move->to, move->from))
                FWDebugPrintf("FWSafeFileWriter: \"%s\" could not be put back from \"%s\"\n",
                              move->from.CStr(), move->to.CStr());
        }
        fMoves.clear();
    }

private:
    struct Step {
        FWFilePath from;
        FWFilePath to;
    };
    std::vector<Step> fMoves;
};

// Removes a file that a commit has put out of the way. A read-only attribute came with the
// old target or an old backup: the user asked for that file to be replaced, so it does not
// keep the old contents on disk under a stray name.
void Discard(const FWFilePath& file)
{
    if (file.Delete())
        return;
    _chmod(file.CStr(), _S_IREAD | _S_IWRITE);
    if (!file.Delete())
        FWDebugPrintf("FWSafeFileWriter: the replaced file \"%s\" could not be removed\n",
                      file.CStr());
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
    if (!target.Exists()) {
        temporary = target;
        return;
    }
    UnusedNameBeside(target, temporary);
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

// Nothing is removed until every file has reached its place: the old target steps aside,
// the new file takes its place, and only then do the backups rotate. A failure at any step
// takes back the steps before it, so a commit that fails leaves every file as it was.
void FWSafeFileWriter::Install()
{
    if (!fTarget.Exists()) {
        // Gone since the writer was made: there is nothing to keep.
        if (!Rename(fTemporary, fTarget))
            Abandon(FWLastErrorIsDiskFull());
        return;
    }

    // What the rotation drops: the oldest backup kept and any beyond the count (with no
    // backups kept, all of them). Each goes aside first and is removed at the very end, so
    // it must be a file that can be removed; a folder in its place stops the commit here.
    std::vector<FWFilePath> dropped;
    FWFilePath backup;
    for (int32_t n = fBackups > 1 ? fBackups : 1;; ++n) {
        MakeBackupName(n, backup);
        if (!backup.Exists())
            break;
        if (!backup.IsFile())
            Abandon(false);
        dropped.push_back(backup);
    }

    MoveLog moves;
    // Throws, as Abandon does.
    const auto fail = [this, &moves]() {
        const bool diskFull = FWLastErrorIsDiskFull();
        moves.Undo();
        Abandon(diskFull);
    };

    FWFilePath aside;
    UnusedNameBeside(fTarget, aside);
    if (!moves.Move(fTarget, aside) || !moves.Move(fTemporary, fTarget))
        fail();

    std::vector<FWFilePath> discarded;
    for (const FWFilePath& old : dropped) {
        FWFilePath out;
        UnusedNameBeside(fTarget, out);
        if (!moves.Move(old, out))
            fail();
        discarded.push_back(out);
    }
    if (fBackups < 1) {
        discarded.push_back(aside);
    } else {
        FWFilePath older;
        for (int32_t n = fBackups; n >= 2; --n) {
            MakeBackupName(n - 1, older);
            if (!older.Exists())
                continue;
            MakeBackupName(n, backup);
            if (!moves.Move(older, backup))
                fail();
        }
        MakeBackupName(1, backup);
        if (!moves.Move(aside, backup))
            fail();
    }

    for (const FWFilePath& file : discarded)
        Discard(file);
}
