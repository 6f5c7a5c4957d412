#ifndef QUARRIX_STRM_STREAM_H
#define QUARRIX_STRM_STREAM_H

#include <cstdint>

namespace Quarrix {

// The library's byte stream: the render farm's job descriptors, control and preference
// files and network packets travel through it. Positions and sizes are 32-bit; a file
// position is at most 2^31 - 1. Failures throw the FS_ family (FS_EndOfDataX for reading
// or positioning past the end). One thread uses a stream at a time.
class Strm_Stream {
public:
    virtual ~Strm_Stream();

    // Exactly count bytes from the current position.
    virtual void Read(void* buffer, uint32_t count) = 0;
    virtual void Write(const void* buffer, uint32_t count) = 0;
    // Absolute, from the start.
    virtual void SetPosition(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual uint32_t GetSize() = 0;
    // A hint that the stream is about to hold count bytes.
    virtual void Reserve(uint32_t count) = 0;

protected:
    Strm_Stream() = default;
    Strm_Stream(const Strm_Stream&) = delete;
    Strm_Stream& operator=(const Strm_Stream&) = delete;
};

} // namespace Quarrix

#endif
