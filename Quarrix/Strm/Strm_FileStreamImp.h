#ifndef QUARRIX_STRM_FILESTREAMIMP_H
#define QUARRIX_STRM_FILESTREAMIMP_H

#include "FS_Locator.h"
#include "Strm_FilePAC.h"

#include <cstdint>

namespace Quarrix {

// What a file stream does with its file: the unbuffered and the buffered implementation
// derive from it. It owns the open-file record (a copy of the locator, the system file,
// the mode, the size at opening) and the position, which the stream keeps itself.
class Strm_FileStreamImp {
public:
    virtual ~Strm_FileStreamImp();

    virtual void Read(void* buffer, uint32_t count) = 0;
    virtual void Write(const void* buffer, uint32_t count) = 0;
    virtual void SetPosition(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual uint32_t GetSize() = 0;
    // Writes out the buffered bytes; a failure throws and keeps what was not written.
    virtual void Flush() = 0;
    virtual uint32_t GetBufferSize() = 0;
    virtual void SetBufferSize(uint32_t count) = 0;

    const FS_Locator& GetLocator() const { return fLocator; }
    int32_t GetMode() const { return fMode; }

    Strm_FileStreamImp(const Strm_FileStreamImp&) = delete;
    Strm_FileStreamImp& operator=(const Strm_FileStreamImp&) = delete;

protected:
    // Opens the file: FS_FileNotFoundX for a missing file in mode 0 (before any attempt to
    // open), FS_FileNotOpenX when the system refuses or the mode is not 0, 1 or 2.
    Strm_FileStreamImp(const FS_Locator& locator, int32_t mode);

    // The system transfers at the file pointer, each moving the position by the bytes that
    // actually went through before it throws.
    void DirectRead(void* buffer, uint32_t count);
    void DirectWrite(const void* buffer, uint32_t count);
    void DirectSetPosition(uint32_t position);
    uint32_t DirectGetSize();

    // Writes from the file pointer without moving the position (the buffered form counts
    // its bytes when they enter the buffer); written is what went through.
    void WriteAtFilePointer(const void* buffer, uint32_t count, uint32_t& written);

    uint32_t fPosition;

private:
    FS_Locator fLocator;
    Strm_FilePAC fFile;
    int32_t fMode;
    uint32_t fSizeAtOpening;
};

} // namespace Quarrix

#endif
