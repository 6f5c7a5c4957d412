#ifndef QUARRIX_STRM_FILESTREAMNOBUF_H
#define QUARRIX_STRM_FILESTREAMNOBUF_H

#include "Strm_FileStreamImp.h"

namespace Quarrix {

// Every transfer is one system call. The render master opens all of its files this way.
class Strm_FileStreamNoBuf : public Strm_FileStreamImp {
public:
    Strm_FileStreamNoBuf(const FS_Locator& locator, int32_t mode);

    // A short read throws FS_EndOfDataX, a failed one FS_ReadErrorX.
    void Read(void* buffer, uint32_t count) override;
    // A failed write throws FS_DiskFullX or FS_WriteErrorX.
    void Write(const void* buffer, uint32_t count) override;
    // Past the end of a file that cannot be positioned there: FS_EndOfDataX.
    void SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    // In mode 0 the size at opening, otherwise the file's current size.
    uint32_t GetSize() override;
    void Flush() override;
    uint32_t GetBufferSize() override;
    void SetBufferSize(uint32_t count) override;
};

} // namespace Quarrix

#endif
