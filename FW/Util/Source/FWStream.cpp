/*
 * Turns typed values into bytes for a stream and back, swapping them when the stream's byte order
 * differs from the machine's. The typed methods go through the stream's own Read and Write, so
 * they work for any kind of stream. The free functions build on these to skip, align, copy and
 * fill in values that are known only later. Those that must return to an earlier position use
 * FWStreamPositionSaver, which goes back only once armed.
 */
#include "FWStream.h"

#include "FWStreamExceptions.h"

#include <cstring>
#include <limits>

namespace {

// The value is a copy, so swapping it in place leaves the caller's variable alone. The number of
// bytes written is the size of T, which makes the exact-width types part of the stored format.
template <typename T>
void WriteSwapped(FWStream& stream, T value)
{
    if (FWNeedsSwap(stream.GetByteOrder()))
        FWSwapBytes(&value, sizeof value);
    stream.Write(&value, sizeof value);
}

template <typename T>
T ReadSwapped(FWStream& stream)
{
    // The bytes are swapped after the read, as they arrive in the stream's order.
    T value{};
    stream.Read(&value, sizeof value);
    if (FWNeedsSwap(stream.GetByteOrder()))
        FWSwapBytes(&value, sizeof value);
    return value;
}

unsigned char ReadByte(FWStream& stream)
{
    unsigned char byte = 0;
    stream.Read(&byte, 1);
    return byte;
}

void WriteByte(FWStream& stream, unsigned char byte)
{
    stream.Write(&byte, 1);
}

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double expected");

} // namespace

void FWStream::CheckReadAccess() const
{
    if (fMode == kWriteOnly)
        throw FWReadAccessException();
}

void FWStream::CheckWriteAccess() const
{
    if (fMode == kReadOnly)
        throw FWWriteAccessException();
}

void FWStream::WriteBoolean(bool value) { WriteByte(*this, value ? 1 : 0); }
void FWStream::WriteChar(char value) { WriteByte(*this, static_cast<unsigned char>(value)); }
void FWStream::WriteUChar(unsigned char value) { WriteByte(*this, value); }
void FWStream::WriteSChar(signed char value) { WriteByte(*this, static_cast<unsigned char>(value)); }
void FWStream::WriteShort(int16_t value) { WriteSwapped(*this, value); }
void FWStream::WriteUShort(uint16_t value) { WriteSwapped(*this, value); }
void FWStream::WriteLong(int32_t value) { WriteSwapped(*this, value); }
void FWStream::WriteULong(uint32_t value) { WriteSwapped(*this, value); }
void FWStream::WriteFloat(float value) { WriteSwapped(*this, value); }
void FWStream::WriteDouble(double value) { WriteSwapped(*this, value); }

// The stored form of a long double is the 8-byte IEEE double, whatever the compiler's
// long double is.
void FWStream::WriteLongDouble(long double value) { WriteSwapped(*this, static_cast<double>(value)); }

// Any non-zero byte reads as true, although WriteBoolean stores just 0 or 1.
bool FWStream::ReadBoolean() { return ReadByte(*this) != 0; }
char FWStream::ReadChar() { return static_cast<char>(static_cast<signed char>(ReadByte(*this))); }
unsigned char FWStream::ReadUChar() { return ReadByte(*this); }
signed char FWStream::ReadSChar() { return static_cast<signed char>(ReadByte(*this)); }
int16_t FWStream::ReadShort() { return ReadSwapped<int16_t>(*this); }
uint16_t FWStream::ReadUShort() { return ReadSwapped<uint16_t>(*this); }
int32_t FWStream::ReadLong() { return ReadSwapped<int32_t>(*this); }
uint32_t FWStream::ReadULong() { return ReadSwapped<uint32_t>(*this); }
float FWStream::ReadFloat() { return ReadSwapped<float>(*this); }
double FWStream::ReadDouble() { return ReadSwapped<double>(*this); }
long double FWStream::ReadLongDouble() { return ReadSwapped<double>(*this); }

int32_t FWNativeByteOrder()
{
    // Worked out once: the 16-bit value 1 has 1 as its first byte in memory on a little-endian
    // machine and 0 on a big-endian one.
    static const int32_t order = [] {
        const uint16_t probe = 1;
        unsigned char first = 0;
        std::memcpy(&first, &probe, 1);
        return first == 0 ? int32_t(FWStream::kBigEndian) : int32_t(FWStream::kLittleEndian);
    }();
    return order;
}

bool FWNeedsSwap(int32_t byteOrder)
{
    // Native order means the bytes stay as the machine holds them, so it is tested before
    // comparing with the real order.
    return byteOrder != FWStream::kNative && byteOrder != FWNativeByteOrder();
}

void FWSwapBytes(void* buffer, int32_t count)
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    // Swaps from both ends inwards; a middle byte stays put, and counts of 0 or 1 change nothing.
    for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
        const unsigned char t = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = t;
    }
}

void FWStreamSkip(FWStream& stream, int32_t count)
{
    if (count == 0)
        return;
    // A skip length taken from damaged data must not wrap the position around.
    const int64_t target = static_cast<int64_t>(stream.GetPosition()) + count;
    // At position 10, a count of -20 would give -10 and throws before the stream is moved.
    if (target < 0 || target > std::numeric_limits<int32_t>::max())
        throw FWSetPositionFailedException();
    stream.SetPosition(static_cast<int32_t>(target));
}

int32_t FWStreamBeginPlaceholder(FWStream& stream)
{
    // The position is taken before the zero is written, because the caller later hands it to
    // FWStreamPatchLong. The patch must have the same width as the placeholder, or it would
    // overwrite what follows or leave part of it unset.
    const int32_t position = stream.GetPosition();
    stream.WriteLong(0);
    return position;
}

int32_t FWStreamBeginShortPlaceholder(FWStream& stream)
{
    const int32_t position = stream.GetPosition();
    stream.WriteShort(0);
    return position;
}

int32_t FWStreamBeginCharPlaceholder(FWStream& stream)
{
    const int32_t position = stream.GetPosition();
    stream.WriteChar(0);
    return position;
}

void FWStreamPatchLong(FWStream& stream, int32_t position, int32_t value)
{
    // The saver must exist before the position changes, since it remembers where the stream stands
    // now. It is armed last, so if moving or writing throws, the stream is not moved back.
    FWStreamPositionSaver saver(stream);
    stream.SetPosition(position);
    stream.WriteLong(value);
    saver.Arm();
}

void FWStreamPatchShort(FWStream& stream, int32_t position, int16_t value)
{
    FWStreamPositionSaver saver(stream);
    stream.SetPosition(position);
    stream.WriteShort(value);
    saver.Arm();
}

void FWStreamPatchChar(FWStream& stream, int32_t position, char value)
{
    FWStreamPositionSaver saver(stream);
    stream.SetPosition(position);
    stream.WriteChar(value);
    saver.Arm();
}

void FWStreamAlign(FWStream& stream, int32_t n)
{
    if (n <= 1)
        return;
    const int32_t position = stream.GetPosition();
    // At position 13 with n = 8 the remainder is 5 and the target 16. A stream of 20 bytes is just
    // moved there; one of 14 bytes is extended with two zeros.
    const int32_t remainder = position % n;
    if (remainder == 0)
        return;
    const int64_t target = static_cast<int64_t>(position) + n - remainder;
    if (target > std::numeric_limits<int32_t>::max())
        throw FWSetPositionFailedException();
    const int32_t size = stream.GetStreamSize();
    if (size >= target) {
        stream.SetPosition(static_cast<int32_t>(target));
        return;
    }
    // Padding starts at the end of the stream, so that existing bytes are not overwritten with
    // zeros.
    stream.SetPosition(size);
    static const unsigned char zeros[16] = {};
    for (int64_t left = target - size; left > 0; left -= sizeof zeros)
        stream.Write(zeros, static_cast<int32_t>(left < 16 ? left : 16));
}

int32_t FWStreamCopy(FWStream& source, FWStream& destination)
{
    // Only the source returns to its old position; the destination stays just behind the copied
    // bytes. Anything it already held beyond that point is not removed here.
    FWStreamPositionSaver saver(source);
    source.SetPosition(0);
    destination.SetPosition(0);
    const int32_t size = source.GetStreamSize();
    unsigned char buffer[4096];
    int32_t left = size;
    // Full blocks are copied while more than one block is left, and the rest follows after the
    // loop: 10000 bytes go as 4096, 4096 and 1808. An empty source reaches the last read and write
    // with a length of 0.
    while (left > static_cast<int32_t>(sizeof buffer)) {
        source.Read(buffer, sizeof buffer);
        destination.Write(buffer, sizeof buffer);
        left -= sizeof buffer;
    }
    source.Read(buffer, left);
    destination.Write(buffer, left);
    saver.Arm();
    return size;
}

FWStreamPositionSaver::FWStreamPositionSaver(FWStream& stream)
    : fStream(stream), fPosition(stream.GetPosition()), fArmed(false)
{
}

FWStreamPositionSaver::~FWStreamPositionSaver()
{
    // Not armed means the work did not finish, and the position is left where it stopped.
    if (!fArmed)
        return;
    // A destructor must not throw. The remembered position was valid, so going back to it
    // does not fail on the framework's streams.
    try {
        fStream.SetPosition(fPosition);
    } catch (...) {
    }
}
