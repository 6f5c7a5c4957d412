#ifndef FWMEMORYSTREAM_H
#define FWMEMORYSTREAM_H

#include "FWStream.h"

// A stream on a growable heap buffer. A read past the end fails and reads nothing; a
// write past the end grows the stream. The buffer is allocated in steps of the growth
// size (1024 bytes unless SetGrowth changes it); a stream holds at most 2^31 - 1 bytes,
// the range of a stream position.
class FWMemoryStream : public FWStream {
public:
    FWMemoryStream(int32_t mode, int32_t byteOrder);
    FWMemoryStream(int32_t mode, int32_t byteOrder, const void* bytes, int32_t count);
    ~FWMemoryStream() override;

    void Read(void* buffer, int32_t count) override;
    void Write(const void* buffer, int32_t count) override;
    int32_t GetPosition() override;
    void SetPosition(int32_t position) override;
    int32_t GetStreamSize() override;

    // False, with nothing changed, when the buffer cannot be had. A position beyond the
    // new size moves back to the end.
    bool SetSize(uint32_t size);
    void SetGrowth(int32_t step);
    int32_t GetGrowth() const { return fGrowth; }
    int32_t GetCapacity() const { return fCapacity; }
    // Valid until the next write or resize.
    const unsigned char* GetData() const { return fData; }
    unsigned char* GetData() { return fData; }

private:
    FWMemoryStream(const FWMemoryStream&) = delete;
    FWMemoryStream& operator=(const FWMemoryStream&) = delete;
    uint64_t RoundUp(uint64_t n) const;

    unsigned char* fData;
    uint32_t fSize;
    int32_t fCapacity;
    int32_t fGrowth;
    uint32_t fPosition;
};

#endif
