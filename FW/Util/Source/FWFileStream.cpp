/*
 * Carries a stream's reads and writes through one C library file handle and a buffer that the
 * object owns. Reads, writes, seeks and size queries first reopen a closed file, which starts
 * again at position 0. Reads and writes also pass through PrepareFor, which seeks when the
 * direction changes; SetPosition and GetStreamSize reset that state because they seek themselves.
 * Close answers false on a failure instead of throwing, so the destructor can call it.
 */
#include "FWFileStream.h"

#include "FWStreamExceptions.h"
#include "Win32_FWUtils.h"

#include <cerrno>

namespace {

constexpr int kNoSpaceLeft = 28;   // the C library's ENOSPC

// The modes wb and wb+ empty an existing file. A mode not listed gives null, and the constructor
// then fails as for a file that cannot be opened.
const char* OpenModeText(int32_t mode)
{
    switch (mode) {
    case FWStream::kReadOnly: return "rb";
    case FWStream::kWriteOnly: return "wb";
    case FWStream::kReadWrite: return "wb+";
    default: return nullptr;
    }
}

// A reopened file keeps its content, so a written file is opened for update.
const char* ReopenModeText(int32_t mode)
{
    return mode == FWStream::kReadOnly ? "rb" : "rb+";
}

} // namespace

// Call it straight after the failed write: it judges by the system's last error, which later calls
// may change.
void FWThrowWriteFailure()
{
    if (FWLastErrorIsDiskFull())
        throw FWDiskFullException();
    throw FWWriteFailedException();
}

FWFileStream::FWFileStream(int32_t mode, int32_t byteOrder, const FWFilePath& path)
    : FWStream(mode, byteOrder),
      fFile(nullptr),
      fPath(path),
      fBuffer(new char[kBufferSize]),
      fLastAccess(kNoAccess)
{
    // Cleared so that an old ENOSPC cannot pass for a full disk when fopen is not even called.
    errno = 0;
    const char* how = OpenModeText(mode);
    if (how)
        fFile = std::fopen(fPath.CStr(), how);
    if (!fFile) {
        // Taken before delete[], which may change errno. The buffer is freed by hand because the
        // destructor does not run when a constructor throws.
        const bool full = errno == kNoSpaceLeft;
        delete[] fBuffer;
        if (full)
            throw FWDiskFullException();
        throw FWOpenFailedException();
    }
    std::setvbuf(fFile, fBuffer, _IOFBF, kBufferSize);
}

FWFileStream::~FWFileStream()
{
    // Closing may still write out of fBuffer, so it must come before the buffer is freed.
    Close();
    delete[] fBuffer;
}

void FWFileStream::Reopen()
{
    if (fFile)
        return;
    fFile = std::fopen(fPath.CStr(), ReopenModeText(GetMode()));
    if (!fFile)
        throw FWOpenFailedException();
    std::setvbuf(fFile, fBuffer, _IOFBF, kBufferSize);
    fLastAccess = kNoAccess;
}

void FWFileStream::EnsureOpen()
{
    if (!fFile)
        Reopen();
}

void FWFileStream::PrepareFor(LastAccess access)
{
    // Moving by 0 keeps the position and is enough to allow the change of direction.
    if (fLastAccess != kNoAccess && fLastAccess != access)
        std::fseek(fFile, 0, SEEK_CUR);
    fLastAccess = access;
}

bool FWFileStream::Close()
{
    if (!fFile)
        return true;
    const bool closed = std::fclose(fFile) == 0;
    fFile = nullptr;
    fLastAccess = kNoAccess;
    return closed;
}

void FWFileStream::Flush()
{
    // Flushing a file opened only for reading would discard its read-ahead.
    if (!fFile || GetMode() == kReadOnly)
        return;
    if (std::fflush(fFile) != 0)
        FWThrowWriteFailure();
}

void FWFileStream::Read(void* buffer, int32_t count)
{
    CheckReadAccess();
    EnsureOpen();
    if (count < 0)
        throw FWReadFailedException();
    if (count == 0)
        return;
    PrepareFor(kReading);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), fFile);
    if (got == static_cast<size_t>(count))
        return;
    // A short read means damaged or truncated data: fail, and leave the position where
    // the read began, so that the caller sees the same stream state as on a memory stream.
    std::clearerr(fFile);
    // The position now includes the bytes that did arrive: a read of 8 at 100 that gets 3 stands
    // at 103 and goes back to 100.
    const long now = std::ftell(fFile);
    if (now >= 0)
        std::fseek(fFile, now - static_cast<long>(got), SEEK_SET);
    fLastAccess = kNoAccess;
    throw FWReadFailedException();
}

void FWFileStream::Write(const void* buffer, int32_t count)
{
    CheckWriteAccess();
    EnsureOpen();
    if (count < 0)
        throw FWWriteFailedException();
    if (count == 0)
        return;
    PrepareFor(kWriting);
    if (std::fwrite(buffer, 1, static_cast<size_t>(count), fFile) != static_cast<size_t>(count))
        FWThrowWriteFailure();
}

int32_t FWFileStream::GetPosition()
{
    EnsureOpen();
    const long position = std::ftell(fFile);
    if (position < 0)
        throw FWGetPositionFailedException();
    return static_cast<int32_t>(position);
}

void FWFileStream::SetPosition(int32_t position)
{
    EnsureOpen();
    errno = 0;
    // Seeking may first write out buffered bytes, so a full disk can show up here.
    if (std::fseek(fFile, position, SEEK_SET) != 0) {
        if (errno == kNoSpaceLeft)
            throw FWDiskFullException();
        throw FWSetPositionFailedException();
    }
    fLastAccess = kNoAccess;
}

int32_t FWFileStream::GetStreamSize()
{
    EnsureOpen();
    const long position = std::ftell(fFile);
    const bool atEnd = std::fseek(fFile, 0, SEEK_END) == 0;
    const long end = atEnd ? std::ftell(fFile) : -1;
    // Goes back to the caller's position even when finding the end failed.
    if (position >= 0)
        std::fseek(fFile, position, SEEK_SET);
    fLastAccess = kNoAccess;
    if (position < 0 || !atEnd || end < 0)
        throw FWGetSizeFailedException();
    return static_cast<int32_t>(end);
}
