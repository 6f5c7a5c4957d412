#ifndef QUARRIX_STRM_FILEPAC_H
#define QUARRIX_STRM_FILEPAC_H

#include <cstdint>

namespace Quarrix {

class FS_Locator;

// The platform's half of a file stream: one open system file. It only talks to the
// system and answers file-system codes (0 success, else the FS_ErrorCodeUtil code); the
// stream implementations keep the position and decide what to throw. The file is closed
// when the object goes.
class Strm_FilePAC {
public:
    Strm_FilePAC();
    ~Strm_FilePAC();

    // Opens the file form of the locator in mode 0 (read, others may read, must exist),
    // 1 (write, not shared, created or truncated) or 2 (read and write, not shared, opened
    // or created, contents kept). False when the system refuses.
    bool Open(const FS_Locator& locator, int32_t mode);
    bool IsOpen() const;

    // One system read of count bytes at the file pointer; done is what arrived. 0, or 9
    // (read error) for a failed call. A short read of a successful call answers 0.
    int Read(void* buffer, uint32_t count, uint32_t& done);
    // One system write of count bytes at the file pointer; done is what was written. 0,
    // 12 (disk full) or 10 (write error).
    int Write(const void* buffer, uint32_t count, uint32_t& done);
    // Moves the file pointer to position from the start. False when the system refuses.
    bool Seek(uint32_t position);
    // The file's current size (low 32 bits).
    uint32_t Size();

    Strm_FilePAC(const Strm_FilePAC&) = delete;
    Strm_FilePAC& operator=(const Strm_FilePAC&) = delete;

private:
    void* fHandle;
};

} // namespace Quarrix

#endif
