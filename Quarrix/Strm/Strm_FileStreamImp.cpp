/*
 * Opens the file and does the transfers that both stream implementations build on. Each transfer
 * adds what the system really moved to the position before any exception leaves, so the position
 * still matches the file pointer after a failure.
 */
#include "Strm_FileStreamImp.h"

#include "FS_Exception.h"
#include "FS_ErrorCodeUtil.h"
#include "FS_Util.h"

namespace Quarrix {

Strm_FileStreamImp::Strm_FileStreamImp(const FS_Locator& locator, int32_t mode)
    : fPosition(0), fLocator(locator), fMode(mode), fSizeAtOpening(0)
{
    if (mode < 0 || mode > 2)
        throw FS_FileNotOpenX();
    // Asked beforehand because Open answers only false, which cannot tell a missing file from a
    // refused one.
    if (mode == 0 && !FS_FileExists(locator))
        throw FS_FileNotFoundX();
    if (!fFile.Open(locator, mode))
        throw FS_FileNotOpenX();
    // Other openers may only read the file meanwhile, so one size serves for the whole life of the
    // stream.
    if (mode == 0)
        fSizeAtOpening = fFile.Size();
}

Strm_FileStreamImp::~Strm_FileStreamImp() = default;

void Strm_FileStreamImp::DirectRead(void* buffer, uint32_t count)
{
    if (count == 0)
        return;
    uint32_t done = 0;
    int code = fFile.Read(buffer, count, done);
    fPosition += done;
    FS_ErrorCodeUtil::Throw(code);
    // With 4 bytes left and 10 asked for, the position moves by 4 and then this throws.
    if (done < count)
        throw FS_EndOfDataX();
}

void Strm_FileStreamImp::WriteAtFilePointer(const void* buffer, uint32_t count, uint32_t& written)
{
    written = 0;
    if (count == 0)
        return;
    int code = fFile.Write(buffer, count, written);
    FS_ErrorCodeUtil::Throw(code);
    // A successful call that wrote less than asked has not done the write either.
    if (written < count)
        throw FS_WriteErrorX();
}

void Strm_FileStreamImp::DirectWrite(const void* buffer, uint32_t count)
{
    uint32_t written = 0;
    try {
        WriteAtFilePointer(buffer, count, written);
    } catch (...) {
        fPosition += written;
        throw;
    }
    fPosition += written;
}

void Strm_FileStreamImp::DirectSetPosition(uint32_t position)
{
    if (fFile.Seek(position)) {
        fPosition = position;
        return;
    }
    // Reached only when the system refuses the move: position 3,000,000,000 in a 100-byte file
    // ends here as end of data.
    if (DirectGetSize() < position)
        throw FS_EndOfDataX();
    throw FS_Exception("An error occurred while setting a file position");
}

uint32_t Strm_FileStreamImp::DirectGetSize()
{
    return fMode == 0 ? fSizeAtOpening : fFile.Size();
}

} // namespace Quarrix
