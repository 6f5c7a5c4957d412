/*
 * Forwards stream calls to an inner stream and adds each byte read or written to a running sum.
 * Seeking leaves the sum alone, so bytes passed over twice count twice.
 */
#include "FWChecksumStream.h"

FWChecksumStream::FWChecksumStream(FWStream& inner)
    : FWStream(inner.GetMode(), inner.GetByteOrder()), fInner(inner), fSum(0)
{
}

void FWChecksumStream::Add(const void* buffer, int32_t count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    for (int32_t i = 0; i < count; ++i)
        fSum += bytes[i];
}

// The access checks are the inner stream's: it has the same mode.
void FWChecksumStream::Read(void* buffer, int32_t count)
{
    fInner.Read(buffer, count);
    // The sum has to follow the inner read, which is what fills the buffer.
    Add(buffer, count);
}

void FWChecksumStream::Write(const void* buffer, int32_t count)
{
    fInner.Write(buffer, count);
    Add(buffer, count);
}

int32_t FWChecksumStream::GetPosition()
{
    return fInner.GetPosition();
}

void FWChecksumStream::SetPosition(int32_t position)
{
    fInner.SetPosition(position);
}

int32_t FWChecksumStream::GetStreamSize()
{
    return fInner.GetStreamSize();
}
