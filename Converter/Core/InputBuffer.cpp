#include "InputBuffer.h"

#include "ByteCopy.h"
#include "ExtendedReal.h"
#include "MacFileHeader.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationReporting.h"
#include "TranslationStreams.h"

#include "FWFileStream.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Remainders of a read at least this long bypass the buffer.
constexpr int32_t kDirectReadBytes = 0x10000;

InputBuffer* gPool[kMaxInputBuffers] = {};
int32_t gCount = 0;
int32_t gCurrentIndex = 0;
InputBuffer* gCurrent = nullptr;

// A line that does not fit in the buffer is gathered here, so that it still comes whole.
std::vector<char> gLongLine;

InputBuffer* CreateBuffer()
{
    void* block = AllocPtr(static_cast<int32_t>(sizeof(InputBuffer)) + kInputBufferBytes);
    if (!block)
        return nullptr;
    InputBuffer* buffer = new (block) InputBuffer();
    buffer->data = static_cast<unsigned char*>(block) + sizeof(InputBuffer);
    buffer->stream = nullptr;
    buffer->readIndex = 0;
    buffer->fill = 0;
    buffer->position = 0;
    buffer->size = 0;
    buffer->origin = 0;
    buffer->dataLength = -1;
    return buffer;
}

void ReleaseBuffer(InputBuffer* buffer)
{
    CloseStream(&buffer->stream);
    buffer->~InputBuffer();
    void* block = buffer;
    FreePtr(&block);
}

// The one failure of every reader that runs out of file: zeros, one report, abort.
void ReadPastEnd(void* destination, int32_t count)
{
    if (destination && count > 0)
        std::memset(destination, 0, static_cast<size_t>(count));
    if (IsAborted())
        return;
    ReportError(PS("Attempted to read past the end of the file at position"),
                gCurrent ? gCurrent->position : 0);
}

// Takes w bytes from the buffer when they are all there and nothing aborted.
inline const unsigned char* TakeFast(int32_t w)
{
    InputBuffer* b = gCurrent;
    if (!b || IsAborted() || b->readIndex + w > b->fill)
        return nullptr;
    const unsigned char* p = b->data + b->readIndex;
    b->readIndex += w;
    b->position += w;
    return p;
}

inline uint32_t BigEndian(const unsigned char* p, int32_t w)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < w; ++i)
        value = (value << 8) | p[i];
    return value;
}

inline uint32_t LittleEndian(const unsigned char* p, int32_t w)
{
    uint32_t value = 0;
    for (int32_t i = w - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

uint32_t ReadUnsigned(int32_t w, bool bigEndian)
{
    const unsigned char* p = TakeFast(w);
    unsigned char bytes[4];
    if (!p) {
        if (!ReadRaw(bytes, w))
            return 0;
        p = bytes;
    }
    return bigEndian ? BigEndian(p, w) : LittleEndian(p, w);
}

uint64_t ReadUnsigned64(bool bigEndian)
{
    const unsigned char* p = TakeFast(8);
    unsigned char bytes[8];
    if (!p) {
        if (!ReadRaw(bytes, 8))
            return 0;
        p = bytes;
    }
    uint64_t value = 0;
    for (int32_t i = 0; i < 8; ++i)
        value = (value << 8) | p[bigEndian ? i : 7 - i];
    return value;
}

float FloatFromBits(uint32_t bits)
{
    if ((bits & 0x7F800000u) == 0x7F800000u)
        return 0.0f;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double DoubleFromBits(uint64_t bits)
{
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
        return 0.0;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

void InitInputBuffers()
{
    ResizeInputPool(0);
    gCurrentIndex = 0;
    ResizeInputPool(1);
    gCurrent = gCount > 0 ? gPool[0] : nullptr;
}

int32_t ResizeInputPool(int32_t count)
{
    if (count < 0)
        count = 0;
    if (count > kMaxInputBuffers)
        count = kMaxInputBuffers;
    while (gCount > count) {
        InputBuffer* surplus = gPool[--gCount];
        gPool[gCount] = nullptr;
        if (gCurrent == surplus)
            gCurrent = nullptr;
        ReleaseBuffer(surplus);
    }
    while (gCount < count && !IsAborted()) {
        InputBuffer* buffer = CreateBuffer();
        if (!buffer)
            break;
        gPool[gCount++] = buffer;
    }
    return gCount;
}

void SetInputBuffer(int32_t index)
{
    if (index < 0 || index >= gCount) {
        ReportError(PS("Bad input buffer index in SetInputBuffer"), index);
        return;
    }
    gCurrentIndex = index;
    gCurrent = gPool[index];
}

int32_t InputBufferCount()
{
    return gCount;
}

int32_t CurrentInputBufferIndex()
{
    return gCurrentIndex;
}

InputBuffer* CurrentInputBuffer()
{
    return gCurrent;
}

bool OpenInputFile(const FWFilePath& path)
{
    if (!gCurrent) {
        ReportError(PS("Bad input buffer index in SetInputBuffer"), gCurrentIndex);
        return false;
    }
    CloseInput();
    gCurrent->path = path;
    gCurrent->stream = OpenInputStream(path);
    const MacFileHeader header = ReadMacFileHeader(*gCurrent->stream);
    gCurrent->origin = header.wrapped ? header.dataOffset : 0;
    gCurrent->dataLength = header.wrapped ? header.dataLength : -1;
    return ResetInput();
}

bool ResetInput()
{
    InputBuffer* b = gCurrent;
    if (!b)
        return false;
    if (IsAborted()) {
        CloseInput();
        return false;
    }
    const int32_t fileSize = StreamSize(b->stream);
    const int32_t held = fileSize > b->origin ? fileSize - b->origin : 0;
    b->size = b->dataLength >= 0 && b->dataLength < held ? b->dataLength : held;
    StreamSeek(b->stream, b->origin);
    b->readIndex = 0;
    b->fill = 0;
    b->position = 0;
    return !IsAborted();
}

void CloseInput()
{
    InputBuffer* b = gCurrent;
    if (!b)
        return;
    CloseStream(&b->stream);
    b->readIndex = 0;
    b->fill = 0;
    b->position = 0;
    b->origin = 0;
    b->dataLength = -1;
    std::vector<char>().swap(gLongLine);
}

bool AtEndOfInput()
{
    return IsAborted() || !gCurrent || gCurrent->position >= gCurrent->size;
}

int32_t InputPosition()
{
    return gCurrent ? gCurrent->position : 0;
}

int32_t InputSize()
{
    return gCurrent ? gCurrent->size : 0;
}

int32_t SeekInput(int32_t offset)
{
    InputBuffer* b = gCurrent;
    if (!b)
        return 0;
    if (IsAborted())
        return b->position;
    if (offset > b->size)
        offset = b->size;
    if (offset < 0)
        offset = 0;
    const int32_t windowStart = b->position - b->readIndex;
    const int32_t windowEnd = windowStart + b->fill;
    if (offset >= windowStart && offset < windowEnd) {
        b->readIndex = offset - windowStart;
    } else {
        StreamSeek(b->stream, b->origin + offset);
        b->readIndex = 0;
        b->fill = 0;
    }
    b->position = offset;
    return offset;
}

int64_t InputLeftBefore(int64_t end)
{
    return end - InputPosition();
}

void PlaceInputAt(int64_t offset)
{
    if (IsAborted())
        return;
    const int64_t here = InputPosition();
    if (offset > here)
        SkipInput(offset - here > INT32_MAX ? INT32_MAX : int32_t(offset - here));
    else if (offset < here)
        SeekInput(offset < 0 ? 0 : int32_t(offset));
}

void SkipInput(int32_t count)
{
    if (!gCurrent)
        return;
    // Computed wide: a count read from a damaged file must not wrap the target around.
    const int64_t target = int64_t(gCurrent->position) + count;
    SeekInput(target > INT32_MAX ? INT32_MAX : target < 0 ? 0 : static_cast<int32_t>(target));
}

void SyncInputStream()
{
    InputBuffer* b = gCurrent;
    if (!b || IsAborted())
        return;
    StreamSeek(b->stream, b->origin + b->position);
    b->readIndex = 0;
    b->fill = 0;
}

void FillInputBuffer()
{
    InputBuffer* b = gCurrent;
    if (!b || IsAborted())
        return;
    const int32_t unread = b->fill - b->readIndex;
    if (unread > 0 && b->readIndex > 0)
        std::memmove(b->data, b->data + b->readIndex, static_cast<size_t>(unread));
    b->readIndex = 0;
    b->fill = unread;
    int32_t count = kInputBufferBytes - unread;
    const int32_t left = b->size - b->position - unread;
    if (count > left)
        count = left;
    if (count <= 0)
        return;
    if (StreamRead(b->stream, b->data + unread, count))
        b->fill += count;
}

int32_t ReadBytes(void* destination, int32_t count)
{
    InputBuffer* b = gCurrent;
    if (count <= 0)
        return 0;
    if (!b || IsAborted()) {
        std::memset(destination, 0, static_cast<size_t>(count));
        return 0;
    }
    unsigned char* out = static_cast<unsigned char*>(destination);
    int32_t buffered = b->fill - b->readIndex;
    if (buffered > count)
        buffered = count;
    CopyBytes(out, b->data + b->readIndex, static_cast<size_t>(buffered));
    b->readIndex += buffered;
    b->position += buffered;
    const int32_t remaining = count - buffered;
    if (remaining == 0)
        return count;
    if (remaining < kDirectReadBytes) {
        FillInputBuffer();
        if (IsAborted() || b->fill - b->readIndex < remaining) {
            ReadPastEnd(destination, count);
            return 0;
        }
        CopyBytes(out + buffered, b->data + b->readIndex, static_cast<size_t>(remaining));
        b->readIndex += remaining;
        b->position += remaining;
        return count;
    }
    // The buffer is used up here, so the stream stands at the read position.
    if (int64_t(b->position) + remaining > b->size ||
        !StreamRead(b->stream, out + buffered, remaining)) {
        ReadPastEnd(destination, count);
        return 0;
    }
    b->readIndex = 0;
    b->fill = 0;
    b->position += remaining;
    return count;
}

bool ReadRaw(void* destination, int32_t count)
{
    InputBuffer* b = gCurrent;
    if (count <= 0)
        return true;
    if (!b || IsAborted()) {
        std::memset(destination, 0, static_cast<size_t>(count));
        return false;
    }
    if (count > kInputBufferBytes)
        return ReadBytes(destination, count) == count;
    if (b->readIndex + count > b->fill)
        FillInputBuffer();
    if (IsAborted() || b->fill - b->readIndex < count) {
        ReadPastEnd(destination, count);
        return false;
    }
    CopyBytes(destination, b->data + b->readIndex, static_cast<size_t>(count));
    b->readIndex += count;
    b->position += count;
    return true;
}

bool ReadBytesReversed(void* destination, int32_t count)
{
    if (!ReadRaw(destination, count))
        return false;
    unsigned char* bytes = static_cast<unsigned char*>(destination);
    for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
        const unsigned char t = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = t;
    }
    return true;
}

const unsigned char* PeekInPlace(int32_t count)
{
    InputBuffer* b = gCurrent;
    if (!b || IsAborted() || count < 0 || b->readIndex + count > b->fill)
        return nullptr;
    return b->data + b->readIndex;
}

const unsigned char* ReadInPlace(int32_t count)
{
    return count < 0 ? nullptr : TakeFast(count);
}

namespace {

// The length of the line at the front of the buffered bytes: the offset of its CR or LF, or
// `available` when none is buffered.
int32_t LineEndIn(const unsigned char* start, int32_t available)
{
    // Eight characters a step until a word holds a line end: a byte that is '\n' or '\r'
    // gives a zero byte once the word is exclusive-ored with that character, and the test
    // marks the first zero byte exactly (a borrow from it may mark bytes after it, never one
    // before). In memory order that is the lowest mark of a little-endian word; elsewhere the
    // characters are looked at one at a time from the word on.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    int32_t end = 0;
    while (available - end >= 8) {
        uint64_t word;
        std::memcpy(&word, start + end, sizeof word);
        const uint64_t newline = word ^ (kOnes * '\n');
        const uint64_t ret = word ^ (kOnes * '\r');
        const uint64_t marks = (((newline - kOnes) & ~newline) | ((ret - kOnes) & ~ret)) & kHighs;
        if (marks) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return end + int32_t(__builtin_ctzll(marks) >> 3);
#else
            break;
#endif
        }
        end += 8;
    }
    while (end < available && start[end] != '\n' && start[end] != '\r')
        ++end;
    return end;
}

// Consumes the line end at the read index, with its partner when that follows.
void ConsumeLineEnd(InputBuffer* b)
{
    const unsigned char partner = b->data[b->readIndex] == '\r' ? '\n' : '\r';
    ++b->readIndex;
    ++b->position;
    if (b->readIndex < b->fill && b->data[b->readIndex] == partner) {
        ++b->readIndex;
        ++b->position;
    }
}

void Consume(InputBuffer* b, int32_t count)
{
    b->readIndex += count;
    b->position += count;
}

// The slow way of a line longer than the buffer: its pieces gathered one buffer load at a
// time until its end or the end of the file.
bool ReadLongLine(InputBuffer* b, const char** text, int32_t* length)
{
    gLongLine.clear();
    for (;;) {
        const unsigned char* start = b->data + b->readIndex;
        const int32_t available = b->fill - b->readIndex;
        const bool moreInFile = int64_t(b->position) + available < b->size;
        const int32_t end = LineEndIn(start, available);
        // The line end's partner must be buffered too, or the file must have no more.
        const bool complete = end + 1 < available || (end < available && !moreInFile) ||
                              (end == available && !moreInFile);
        const int32_t take = complete ? end : (end < available ? end : available);
        try {
            gLongLine.insert(gLongLine.end(), start, start + take);
        } catch (const std::bad_alloc&) {
            const int32_t gathered = int32_t(gLongLine.size());
            std::vector<char>().swap(gLongLine);
            ReportError(PS("Out of memory reading a line of characters"), gathered);
            return false;
        }
        Consume(b, take);
        if (complete) {
            if (end < available)
                ConsumeLineEnd(b);
            break;
        }
        FillInputBuffer();
        if (IsAborted())
            return false;
        if (b->fill - b->readIndex <= 0) {
            // The stream gave nothing more: what was gathered is the last line.
            break;
        }
    }
    *text = gLongLine.data();
    *length = int32_t(gLongLine.size());
    return true;
}

}  // namespace

bool ReadLineInPlace(const char** text, int32_t* length)
{
    InputBuffer* b = gCurrent;
    if (!b || IsAborted() || b->position >= b->size)
        return false;
    for (bool refilled = false;; refilled = true) {
        const unsigned char* start = b->data + b->readIndex;
        const int32_t available = b->fill - b->readIndex;
        const bool moreInFile = int64_t(b->position) + available < b->size;
        const int32_t end = LineEndIn(start, available);
        // The line's end, and its partner, must lie in the buffer, unless the file has
        // nothing more.
        const bool complete = end + 1 < available || (end < available && !moreInFile) ||
                              (end == available && !moreInFile);
        if (!complete) {
            if (!refilled && (b->readIndex > 0 || b->fill < kInputBufferBytes)) {
                FillInputBuffer();
                if (IsAborted())
                    return false;
                continue;
            }
            return ReadLongLine(b, text, length);
        }
        if (available == 0)
            return false;
        *text = reinterpret_cast<const char*>(start);
        *length = end;
        Consume(b, end);
        if (end < available)
            ConsumeLineEnd(b);
        return true;
    }
}

uint8_t ReadUInt8()
{
    if (const unsigned char* p = TakeFast(1))
        return *p;
    unsigned char byte;
    return ReadRaw(&byte, 1) ? byte : 0;
}

uint8_t PeekUInt8()
{
    InputBuffer* b = gCurrent;
    if (!b || IsAborted())
        return 0;
    if (b->readIndex >= b->fill) {
        if (b->position >= b->size)
            return 0;
        FillInputBuffer();
        if (b->readIndex >= b->fill)
            return 0;
    }
    return b->data[b->readIndex];
}

int16_t ReadInt16BE()
{
    return static_cast<int16_t>(ReadUnsigned(2, true));
}

int16_t ReadInt16LE()
{
    return static_cast<int16_t>(ReadUnsigned(2, false));
}

uint16_t ReadUInt16BE()
{
    return static_cast<uint16_t>(ReadUnsigned(2, true));
}

uint16_t ReadUInt16LE()
{
    return static_cast<uint16_t>(ReadUnsigned(2, false));
}

int32_t ReadInt32BE()
{
    return static_cast<int32_t>(ReadUnsigned(4, true));
}

uint32_t ReadUInt32BE()
{
    return ReadUnsigned(4, true);
}

int32_t ReadLongBE()
{
    return static_cast<int32_t>(ReadUnsigned(4, true));
}

int32_t ReadInt32LE()
{
    return static_cast<int32_t>(ReadUnsigned(4, false));
}

uint32_t ReadUInt32LE()
{
    return ReadUnsigned(4, false);
}

uint64_t ReadUInt64LE()
{
    return ReadUnsigned64(false);
}

uint32_t ReadSizedUInt(int32_t size)
{
    if (size >= 1 && size <= 4)
        return ReadUnsigned(size, true);
    if (size <= -1 && size >= -4)
        return ReadUnsigned(-size, false);
    ReportError(PS("Bad value size in ReadSizedUInt"), size);
    return 0;
}

float ReadFloatBE()
{
    return FloatFromBits(ReadUnsigned(4, true));
}

float FloatFromBigEndian(const unsigned char* bytes)
{
    return FloatFromBits(BigEndian(bytes, 4));
}

float ReadFloatLE()
{
    return FloatFromBits(ReadUnsigned(4, false));
}

double ReadDoubleBE()
{
    return DoubleFromBits(ReadUnsigned64(true));
}

double ReadDoubleLE()
{
    return DoubleFromBits(ReadUnsigned64(false));
}

double ReadExtendedBE()
{
    // The file holds the number most significant byte first; the conversion takes it in
    // the opposite order.
    uint8_t extended[kExtended80Size];
    if (!ReadBytesReversed(extended, kExtended80Size))
        return 0.0;
    const double value = ExtendedToDouble(extended);
    return std::isfinite(value) ? value : 0.0;
}

unsigned char* ReadCString(unsigned char* line)
{
    if (!line)
        line = PStrNext();
    line[0] = 0;
    // A string that runs into the end of the file reads past it, which reports and aborts.
    while (line[0] < 255) {
        const uint8_t c = ReadUInt8();
        if (c == 0)
            return line;
        line[++line[0]] = c;
    }
    // A full string still owns its terminator when one follows.
    if (!AtEndOfInput() && PeekUInt8() == 0)
        ReadUInt8();
    return line;
}

unsigned char* ReadTextLine(unsigned char* line)
{
    if (!line)
        line = PStrNext();
    line[0] = 0;
    while (line[0] < 255 && !AtEndOfInput()) {
        const uint8_t c = ReadUInt8();
        if (c == '\r' || c == '\n') {
            const uint8_t partner = c == '\r' ? '\n' : '\r';
            if (!AtEndOfInput() && PeekUInt8() == partner)
                ReadUInt8();
            break;
        }
        line[++line[0]] = c;
    }
    return line;
}

int32_t SkipSizedBlock()
{
    const int32_t n = ReadLongBE();
    // A negative length would step backwards, and a reader walking blocks would meet the
    // same block again and again: it can only come from a damaged file.
    if (n < 0) {
        ReportError(PS("Bad block size"), n);
        return 4;
    }
    SkipInput(n);
    return n > INT32_MAX - 4 ? INT32_MAX : n + 4;
}

void ReadChunkHeader(uint32_t* id, int32_t* size)
{
    *id = ReadUInt32BE();
    *size = ReadLongBE();
}

bool ReadChunkLong(int32_t* remaining, uint32_t* value)
{
    if (*remaining <= 0)
        return false;
    *value = ReadUInt32BE();
    *remaining -= 4;
    return true;
}
