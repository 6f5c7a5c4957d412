#ifndef FWCHECKSUMSTREAM_H
#define FWCHECKSUMSTREAM_H

#include "FWStream.h"

// Passes everything through to another stream (not owned) and sums the bytes that pass,
// each as a value 0-255, modulo 2^32.
class FWChecksumStream : public FWStream {
public:
    explicit FWChecksumStream(FWStream& inner);

    void Read(void* buffer, int32_t count) override;
    void Write(const void* buffer, int32_t count) override;
    int32_t GetPosition() override;
    void SetPosition(int32_t position) override;
    int32_t GetStreamSize() override;

    void ResetChecksum() { fSum = 0; }
    uint32_t GetChecksum() const { return fSum; }

private:
    FWChecksumStream(const FWChecksumStream&) = delete;
    FWChecksumStream& operator=(const FWChecksumStream&) = delete;
    void Add(const void* buffer, int32_t count);

    FWStream& fInner;
    uint32_t fSum;
};

#endif
