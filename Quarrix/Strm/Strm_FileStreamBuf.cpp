/*
 * Collects writes in memory and sends them to the file when the next block does not fit or another
 * operation needs the file up to date. Between calls the position equals the system file pointer
 * plus the bytes waiting, which is why buffered writes count at once and Flush leaves the position
 * alone.
 */
#include "Strm_FileStreamBuf.h"

#include <cstring>

namespace Quarrix {

Strm_FileStreamBuf::Strm_FileStreamBuf(const FS_Locator& locator, int32_t mode)
    : Strm_FileStreamImp(locator, mode), fBuffer(kDefaultBufferSize, 0), fFill(0)
{
}

Strm_FileStreamBuf::~Strm_FileStreamBuf()
{
    try {
        Flush();
    } catch (...) {
        // Throwing out of a destructor would end the program.
    }
}

void Strm_FileStreamBuf::Flush()
{
    if (fFill == 0)
        return;
    uint32_t written = 0;
    try {
        WriteAtFilePointer(fBuffer.data(), fFill, written);
    } catch (...) {
        // Keeps only the unwritten tail: with 100 bytes waiting and 40 written, 60 move to the
        // front, so a retry repeats nothing.
        if (written > 0 && written <= fFill) {
            std::memmove(fBuffer.data(), fBuffer.data() + written, fFill - written);
            fFill -= written;
        }
        throw;
    }
    fFill = 0;
}

void Strm_FileStreamBuf::Write(const void* buffer, uint32_t count)
{
    const uint32_t capacity = static_cast<uint32_t>(fBuffer.size());
    // The fill never exceeds the capacity, so the subtraction cannot wrap.
    if (capacity - fFill < count) {
        // Also when the block is larger than the whole buffer: it goes to the file as it
        // stands, after what was waiting.
        Flush();
        DirectWrite(buffer, count);
        return;
    }
    if (count > 0)
        std::memcpy(fBuffer.data() + fFill, buffer, count);
    fFill += count;
    fPosition += count;
}

void Strm_FileStreamBuf::Read(void* buffer, uint32_t count)
{
    Flush();
    DirectRead(buffer, count);
}

void Strm_FileStreamBuf::SetPosition(uint32_t position)
{
    // Must precede the move, or the waiting bytes would land at the new position.
    Flush();
    DirectSetPosition(position);
}

uint32_t Strm_FileStreamBuf::GetPosition()
{
    return fPosition;
}

uint32_t Strm_FileStreamBuf::GetSize()
{
    Flush();
    return DirectGetSize();
}

uint32_t Strm_FileStreamBuf::GetBufferSize()
{
    return static_cast<uint32_t>(fBuffer.size());
}

void Strm_FileStreamBuf::SetBufferSize(uint32_t count)
{
    Flush();
    fBuffer.assign(count, 0);
}

} // namespace Quarrix
