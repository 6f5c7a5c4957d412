#ifndef QUARRIX_STRM_FILESTREAM_H
#define QUARRIX_STRM_FILESTREAM_H

#include "Strm_Stream.h"

#include <memory>

namespace Quarrix {

class FS_Locator;
class Strm_FileStreamImp;

// A stream on the file of a locator, opened in mode 0 (read; the file must exist), 1
// (write; created or truncated) or 2 (update; opened or created, contents kept), through
// the unbuffered or the buffered implementation. Opening throws FS_FileNotFoundX (mode 0,
// no file) or FS_FileNotOpenX (the system refused, or another mode). After a failed
// transfer the stream stays open and its position counts what went through.
class Strm_FileStream : public Strm_Stream {
public:
    Strm_FileStream(const FS_Locator& locator, int32_t mode, bool buffered);
    // Closes the file. Bytes still buffered are written first; a failure to write them is
    // lost, so a caller that must know calls Flush before.
    ~Strm_FileStream() override;

    void Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;
    void SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    uint32_t GetSize() override;
    // Changes nothing: a file grows as it is written.
    void Reserve(uint32_t count) override;

    // Writes out the buffered bytes (nothing for an unbuffered stream); a failure throws
    // FS_DiskFullX or FS_WriteErrorX.
    void Flush();

private:
    std::unique_ptr<Strm_FileStreamImp> fImp;
};

} // namespace Quarrix

#endif
