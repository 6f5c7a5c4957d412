#ifndef FWFILESTREAM_H
#define FWFILESTREAM_H

#include "FWFilePath.h"
#include "FWStream.h"

#include <cstdio>

// A stream on a file through the C library, with a 256 KB buffer of its own. A closed
// stream reopens its file on the next operation.
class FWFileStream : public FWStream {
public:
    FWFileStream(int32_t mode, int32_t byteOrder, const FWFilePath& path);
    ~FWFileStream() override;

    void Read(void* buffer, int32_t count) override;
    void Write(const void* buffer, int32_t count) override;
    int32_t GetPosition() override;
    void SetPosition(int32_t position) override;
    int32_t GetStreamSize() override;

    void Close();
    const FWFilePath& GetPath() const { return fPath; }

    static constexpr int32_t kBufferSize = 0x40000;

protected:
    void Reopen();

private:
    FWFileStream(const FWFileStream&) = delete;
    FWFileStream& operator=(const FWFileStream&) = delete;

    std::FILE* fFile;
    FWFilePath fPath;
    char* fBuffer;
};

#endif
