#ifndef QUARRIX_STRM_MEMORYSTREAM_H
#define QUARRIX_STRM_MEMORYSTREAM_H

#include "Strm_Stream.h"

namespace Quarrix {

// A stream over a growable byte block: the render farm builds its packets and records in
// one. The block grows to the next multiple of 32 bytes as writes extend the data. Over a
// caller's bytes the stream reads and overwrites them in place but never writes past their
// size: a write that extends the data moves it to a block of its own.
// Invariant: position <= size <= capacity.
class Strm_MemoryStream : public Strm_Stream {
public:
    // An owned block of 32 bytes, empty.
    Strm_MemoryStream();
    // Over the caller's bytes, not owned: size and capacity are the given size.
    Strm_MemoryStream(void* buffer, uint32_t size);
    ~Strm_MemoryStream() override;

    // Past the size: FS_EndOfDataX, and nothing changes.
    void Read(void* buffer, uint32_t count) override;
    // Growth that the allocator cannot serve throws std::bad_alloc.
    void Write(const void* buffer, uint32_t count) override;
    // Up to the size; past it FS_EndOfDataX.
    void SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    uint32_t GetSize() override;
    // Grows the block to count bytes when it is smaller; the next write that extends the
    // data brings it back to its multiple of 32.
    void Reserve(uint32_t count) override;

    // Valid until the next growth.
    uint8_t* GetBuffer() { return fData; }
    uint32_t GetCapacity() const { return fCapacity; }
    // A copy of the data in a block of the caller's, released with std::free; null when
    // memory is exhausted.
    void* CopyBuffer() const;

private:
    void MoveToBlock(uint32_t capacity, uint32_t bytesToKeep);

    bool fOwns;
    uint8_t* fData;
    uint32_t fSize;
    uint32_t fCapacity;
    uint32_t fPosition;
};

} // namespace Quarrix

#endif
