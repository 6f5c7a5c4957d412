#ifndef QUARRIX_STRM_TEMPFILESTREAM_H
#define QUARRIX_STRM_TEMPFILESTREAM_H

#include "FS_Locator.h"

#include <memory>

namespace Quarrix {

class Strm_FileStream;
class Strm_Stream;

// Writes a file so that its old contents are replaced only when the new contents are
// complete. When the target exists the new contents go to a fresh "__tmp" file beside it
// until Commit; otherwise they are written in place. Without a commit the new contents are
// discarded and an existing target keeps its old bytes.
class Strm_TempFileStream {
public:
    // mode and buffered as for Strm_FileStream; opening failures propagate.
    Strm_TempFileStream(const FS_Locator& target, int32_t mode, bool buffered);
    // Without a commit, removes the file written (the temporary one, or the target that
    // did not exist before). Never throws.
    virtual ~Strm_TempFileStream();

    // The stream to write to, until the commit.
    Strm_Stream& GetStream();

    // Writes out and closes the new file, then puts it in the target's place and removes
    // the old target and the backups beside it ("<leaf>.bak", "<leaf>.bak 2", ... up to the
    // first one missing). The old target is moved aside, not deleted, until the new file
    // holds its name: on any failure the exception of the failed operation propagates,
    // the target keeps its old bytes (a read-only target is not replaced) and the stream
    // stays uncommitted. A second call does nothing.
    void Commit();
    bool IsCommitted() const { return fCommitted; }

    const FS_Locator& GetTarget() const { return fTarget; }
    // The file actually written: the target itself, or the "__tmp" file beside it.
    const FS_Locator& GetTemporary() const { return fTemporary; }

    // The n-th backup of the target: the target itself for n <= 0, else the leaf (at most
    // 31 characters in all) followed by ".bak" for 1 and ".bak <n>" beyond; the type is
    // the target's.
    FS_Locator BackupName(int n) const;

    Strm_TempFileStream(const Strm_TempFileStream&) = delete;
    Strm_TempFileStream& operator=(const Strm_TempFileStream&) = delete;

protected:
    // Renames a file (FS_MoveFile); every rename of the commit goes through here.
    virtual void Move(const FS_Locator& from, const FS_Locator& to);

private:
    void RemoveBackups();
    void RestoreQuietly(const FS_Locator& from, const FS_Locator& to);

    FS_Locator fTarget;
    FS_Locator fTemporary;
    std::unique_ptr<Strm_FileStream> fStream;
    bool fCommitted;
};

} // namespace Quarrix

#endif
