/*
 * Keeps the data in one contiguous block, either its own or the caller's, and moves it to a new
 * block when more room is needed. The ownership flag decides whether the old block is freed. Size
 * marks the end of the valid bytes, and capacity the end of the block.
 */
#include "Strm_MemoryStream.h"

#include "FS_Exception.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Quarrix {

namespace {

constexpr uint32_t kGrowthStep = 32;

uint8_t* Allocate(uint32_t size)
{
    // malloc(0) may answer null, which must not read as exhaustion.
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(block);
}

} // namespace

Strm_MemoryStream::Strm_MemoryStream()
    : fOwns(true), fData(Allocate(kGrowthStep)), fSize(0), fCapacity(kGrowthStep), fPosition(0)
{
}

Strm_MemoryStream::Strm_MemoryStream(void* buffer, uint32_t size)
    : fOwns(false), fData(static_cast<uint8_t*>(buffer)), fSize(size), fCapacity(size),
      fPosition(0)
{
}

Strm_MemoryStream::~Strm_MemoryStream()
{
    if (fOwns)
        std::free(fData);
}

// Allocates before it touches any member, so a failed allocation leaves the stream as it was. A
// caller's block is copied but not freed, and from then on the stream owns its storage.
void Strm_MemoryStream::MoveToBlock(uint32_t capacity, uint32_t bytesToKeep)
{
    uint8_t* block = Allocate(capacity);
    if (bytesToKeep > 0)
        std::memcpy(block, fData, bytesToKeep);
    if (fOwns)
        std::free(fData);
    fData = block;
    fCapacity = capacity;
    fOwns = true;
}

void Strm_MemoryStream::Read(void* buffer, uint32_t count)
{
    // Added in 64 bits: position 10 plus count 0xFFFFFFFF would wrap to 9 in 32 bits and pass the
    // test.
    if (static_cast<uint64_t>(fPosition) + count > fSize)
        throw FS_EndOfDataX();
    if (count > 0)
        std::memcpy(buffer, fData + fPosition, count);
    fPosition += count;
}

void Strm_MemoryStream::Write(const void* buffer, uint32_t count)
{
    const uint64_t end = static_cast<uint64_t>(fPosition) + count;
    if (end > fSize) {
        // Rounds up to the growth step: an end of 32 stays 32, an end of 33 gives 64.
        const uint64_t capacity = (end + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
        if (capacity > UINT32_MAX)
            throw std::bad_alloc();
        // The block can also shrink: after Reserve(100) on an empty stream, a write of 10 bytes
        // moves it to 32. The kept bytes still fit, as the capacity is at least the new end.
        if (capacity != fCapacity) {
            // Only the valid bytes are worth keeping; the rest of either block is undefined.
            MoveToBlock(static_cast<uint32_t>(capacity), fSize);
        }
        fSize = static_cast<uint32_t>(end);
    }
    if (count > 0)
        std::memcpy(fData + fPosition, buffer, count);
    fPosition = static_cast<uint32_t>(end);
}

void Strm_MemoryStream::SetPosition(uint32_t position)
{
    if (position > fSize)
        throw FS_EndOfDataX();
    fPosition = position;
}

uint32_t Strm_MemoryStream::GetPosition()
{
    return fPosition;
}

uint32_t Strm_MemoryStream::GetSize()
{
    return fSize;
}

void Strm_MemoryStream::Reserve(uint32_t count)
{
    if (count > fCapacity)
        MoveToBlock(count, fSize);
}

void* Strm_MemoryStream::CopyBuffer() const
{
    // Asks for one byte when empty, so that null means only that memory ran out.
    void* copy = std::malloc(fSize > 0 ? fSize : 1);
    if (copy && fSize > 0)
        std::memcpy(copy, fData, fSize);
    return copy;
}

} // namespace Quarrix
