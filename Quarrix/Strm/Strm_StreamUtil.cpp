/*
 * Moves fixed-width numbers and raw blocks through a stream's Read and Write at its current
 * position. Each multi-byte put lays its value out in a local array and hands it over in one
 * Write, and the matching get reverses this. Copy and skip add to positions in 64 bits, because a
 * 32-bit sum could wrap to a small, valid-looking one.
 */
#include "Strm_StreamUtil.h"

#include "FS_Exception.h"
#include "Strm_ByteOrder.h"
#include "Strm_Stream.h"

namespace Quarrix {

namespace {

constexpr uint32_t kCopyBlock = 4096;

} // namespace

void Strm_PutByte(Strm_Stream& stream, uint8_t value)
{
    stream.Write(&value, 1);
}

void Strm_PutShort(Strm_Stream& stream, int16_t value)
{
    uint8_t bytes[2];
    Strm_StoreBig16(bytes, static_cast<uint16_t>(value));
    stream.Write(bytes, sizeof bytes);
}

void Strm_PutLong(Strm_Stream& stream, int32_t value)
{
    uint8_t bytes[4];
    Strm_StoreBig32(bytes, static_cast<uint32_t>(value));
    stream.Write(bytes, sizeof bytes);
}

void Strm_PutFloat(Strm_Stream& stream, float value)
{
    uint8_t bytes[4];
    Strm_StoreBig32(bytes, Strm_FloatBits(value));
    stream.Write(bytes, sizeof bytes);
}

uint8_t Strm_GetByte(Strm_Stream& stream)
{
    uint8_t value;
    stream.Read(&value, 1);
    return value;
}

int16_t Strm_GetShort(Strm_Stream& stream)
{
    uint8_t bytes[2];
    stream.Read(bytes, sizeof bytes);
    return static_cast<int16_t>(Strm_LoadBig16(bytes));
}

int32_t Strm_GetLong(Strm_Stream& stream)
{
    uint8_t bytes[4];
    stream.Read(bytes, sizeof bytes);
    return static_cast<int32_t>(Strm_LoadBig32(bytes));
}

float Strm_GetFloat(Strm_Stream& stream)
{
    uint8_t bytes[4];
    stream.Read(bytes, sizeof bytes);
    return Strm_FloatFromBits(Strm_LoadBig32(bytes));
}

void Strm_Copy(Strm_Stream& from, Strm_Stream& to, uint32_t count)
{
    // From position 4294967290, a count of 10 ends at 4294967300, past UINT32_MAX: Reserve is
    // skipped, but the copy still starts.
    const uint64_t end = static_cast<uint64_t>(to.GetPosition()) + count;
    if (end <= UINT32_MAX)
        to.Reserve(static_cast<uint32_t>(end));
    if (count == 0)
        return;
    uint8_t block[kCopyBlock];
    // Whole blocks while more than one block remains, so the last step moves 1..4096.
    while (count > kCopyBlock) {
        from.Read(block, kCopyBlock);
        to.Write(block, kCopyBlock);
        count -= kCopyBlock;
    }
    // A count of 10000 leaves 1808 here after two whole blocks; exactly 4096 skips the loop and
    // moves here in one step.
    from.Read(block, count);
    to.Write(block, count);
}

void Strm_Skip(Strm_Stream& stream, uint32_t count)
{
    if (count == 0)
        return;
    // Nothing is read: position 10 and count 5 only set position 15.
    const uint64_t position = static_cast<uint64_t>(stream.GetPosition()) + count;
    if (position > UINT32_MAX)
        throw FS_EndOfDataX();
    stream.SetPosition(static_cast<uint32_t>(position));
}

} // namespace Quarrix
