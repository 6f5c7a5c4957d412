#ifndef FWFILESTREAM_H
#define FWFILESTREAM_H

#include "FWFilePath.h"
#include "FWStream.h"

#include <cstdio>

// A stream on a file through the C library, with a 256 KB buffer of its own. A closed
// stream reopens its file on the next operation, keeping what was written before. A read
// past the end of the file fails with FWReadFailedException and leaves the position where
// it was, as on a memory stream.
class FWFileStream : public FWStream {
public:
    FWFileStream(int32_t mode, int32_t byteOrder, const FWFilePath& path);
    ~FWFileStream() override;

    void Read(void* buffer, int32_t count) override;
    void Write(const void* buffer, int32_t count) override;
    int32_t GetPosition() override;
    void SetPosition(int32_t position) override;
    int32_t GetStreamSize() override;

    // Hands the buffered bytes to the system; a failure throws FWDiskFullException or
    // FWWriteFailedException.
    void Flush();
    // Closes the file; false when the system reported a failure while closing, which for a
    // written file means its last bytes may be lost. The file is closed either way.
    bool Close();
    bool IsOpen() const { return fFile != nullptr; }
    const FWFilePath& GetPath() const { return fPath; }

    static constexpr int32_t kBufferSize = 0x40000;

protected:
    void Reopen();

private:
    FWFileStream(const FWFileStream&) = delete;
    FWFileStream& operator=(const FWFileStream&) = delete;

    enum LastAccess { kNoAccess, kReading, kWriting };
    void EnsureOpen();
    void PrepareFor(LastAccess access);

    std::FILE* fFile;
    FWFilePath fPath;
    char* fBuffer;
    // The C library needs a seek between a write and a following read on the same file,
    // and the other way round.
    LastAccess fLastAccess;
};

// Throws FWDiskFullException when the system's last error says the disk is full, else
// FWWriteFailedException.
[[noreturn]] void FWThrowWriteFailure();

#endif
