#ifndef FWSAFEFILEWRITER_H
#define FWSAFEFILEWRITER_H

#include "FWFilePath.h"

#include <cstdint>

class FWFileStream;

// Saves a document without putting the existing file at risk: the data goes to a
// temporary file beside the target, and only Commit puts it in the target's place, keeping
// up to the given number of backups ("notes.txt.bak", "notes.txt.bak 2", ...). A new file
// is written in place. A writer destroyed without a successful Commit removes what it
// wrote and leaves the target and its backups alone.
class FWSafeFileWriter {
public:
    FWSafeFileWriter(int32_t byteOrder, const FWFilePath& target, int32_t backups);
    ~FWSafeFileWriter();

    // The stream to write the document to; null once Commit has run.
    FWFileStream* GetStream() const { return fStream; }

    // Puts the written file in the target's place and rotates the backups. On failure it
    // throws FWDiskFullException or FWWriteFailedException, removes the written file and
    // leaves the target and every backup as they were.
    void Commit();

    const FWFilePath& GetTarget() const { return fTarget; }
    const FWFilePath& GetTemporary() const { return fTemporary; }

    // Backup n of the target (the target itself for n <= 0); the name is cut so that it
    // never exceeds 31 characters.
    void MakeBackupName(int32_t n, FWFilePath& backup) const
    {
        MakeBackupName(fTarget, n, backup);
    }
    static void MakeBackupName(const FWFilePath& target, int32_t n, FWFilePath& backup);
    // The target itself when it does not exist yet, else an unused numbered name in the
    // target's folder.
    static void MakeTempName(const FWFilePath& target, FWFilePath& temporary);

private:
    FWSafeFileWriter(const FWSafeFileWriter&) = delete;
    FWSafeFileWriter& operator=(const FWSafeFileWriter&) = delete;
    void Install();
    [[noreturn]] void Abandon(bool diskFull);

    FWFilePath fTarget;
    FWFilePath fTemporary;
    FWFileStream* fStream;
    int32_t fBackups;
};

#endif
