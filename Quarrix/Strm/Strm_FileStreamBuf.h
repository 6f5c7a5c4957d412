#ifndef QUARRIX_STRM_FILESTREAMBUF_H
#define QUARRIX_STRM_FILESTREAMBUF_H

#include "Strm_FileStreamImp.h"

#include <vector>

namespace Quarrix {

// Gathers small writes into one large block (2,000,000 bytes unless changed) and writes
// blocks that do not fit directly, so that a long sequential write costs few system calls.
// Reading, positioning and size queries write the block out first, so the file always
// agrees with the stream's position.
class Strm_FileStreamBuf : public Strm_FileStreamImp {
public:
    static constexpr uint32_t kDefaultBufferSize = 2000000;

    Strm_FileStreamBuf(const FS_Locator& locator, int32_t mode);
    // Writes out what is still buffered. A failure here cannot be reported (it would end
    // the program), so it is swallowed: callers that must know call Flush first.
    ~Strm_FileStreamBuf() override;

    void Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;
    void SetPosition(uint32_t position) override;
    // Buffered bytes included.
    uint32_t GetPosition() override;
    uint32_t GetSize() override;
    // A failure throws FS_DiskFullX or FS_WriteErrorX and keeps the bytes that did not
    // reach the file, so a later Flush tries them again.
    void Flush() override;
    uint32_t GetBufferSize() override;
    // Flushes, then resizes the buffer (new bytes zero).
    void SetBufferSize(uint32_t count) override;

    // Bytes waiting in the buffer.
    uint32_t GetBufferedCount() const { return fFill; }

private:
    std::vector<uint8_t> fBuffer;
    uint32_t fFill;
};

} // namespace Quarrix

#endif
