/*
 * Collects output in memory and passes it to file streams in large blocks, through a pool of
 * buffers of which one is current. A buffer's position is the file offset of the next byte,
 * counting bytes not flushed yet, so the stream normally stands at position less length. The
 * patching calls use that difference to tell whether earlier bytes are still in memory or already
 * in the file. A stream is attached first, then output is begun, written and closed. Without a
 * current buffer, or after an abort, the writing calls do nothing.
 */
#include "OutputBuffer.h"

#include "PString.h"
#include "Translation.h"
#include "TranslationReporting.h"
#include "TranslationStreams.h"

#include "FWFileStream.h"
#include "FWStreamExceptions.h"

#include <cstring>
#include <new>

namespace {

// Entries 0 .. gCount - 1 hold buffers; the rest are null.
OutputBuffer* gPool[kMaxOutputBuffers] = {};
int32_t gCount = 0;
// Whether a buffer is selected is told by gCurrent, not by this index: shrinking the pool can
// clear gCurrent and leaves the index alone.
int32_t gCurrentIndex = 0;
OutputBuffer* gCurrent = nullptr;

constexpr uint32_t kFormId = 0x464F524D;  // 'FORM'

// The record and its data share one block, with the data right after the record, so a single
// FreePtr releases both. Placement new constructs the members in the raw block before they are
// used.
OutputBuffer* CreateBuffer()
{
    void* block = AllocPtr(static_cast<int32_t>(sizeof(OutputBuffer)) + kOutputBufferBytes);
    if (!block)
        return nullptr;
    OutputBuffer* buffer = new (block) OutputBuffer();
    buffer->data = static_cast<unsigned char*>(block) + sizeof(OutputBuffer);
    buffer->stream = nullptr;
    buffer->ownsStream = false;
    buffer->length = 0;
    buffer->position = 0;
    buffer->open = false;
    buffer->crLineEnds = true;
    buffer->lfLineEnds = false;
    return buffer;
}

// Closes the buffer's file; an owned stream is released, a borrowed one only closed (its
// owner still needs the object). False when closing lost written data.
bool ReleaseStream(OutputBuffer* b)
{
    if (!b->stream)
        return true;
    if (b->ownsStream)
        return CloseStream(&b->stream);
    bool closed = true;
    // An exception from the flush only turns the result to false, so the stream is still closed
    // and forgotten below.
    try {
        b->stream->Flush();
    } catch (const FWException&) {
        closed = false;
    }
    if (!b->stream->Close())
        closed = false;
    b->stream = nullptr;
    return closed;
}

// The record was built with placement new, so its destructor is called by hand before the block is
// freed. Bytes still waiting in the buffer are not written here; CloseOutput does that.
void ReleaseBuffer(OutputBuffer* buffer)
{
    ReleaseStream(buffer);
    buffer->~OutputBuffer();
    void* block = buffer;
    FreePtr(&block);
}

// Appends w bytes, flushing first when they would not fit.
inline void Put(const void* bytes, int32_t w)
{
    OutputBuffer* b = gCurrent;
    if (!b || IsAborted())
        return;
    // A piece may fill the buffer exactly. Since at most an empty buffer is available after the
    // flush, w must not exceed kOutputBufferBytes.
    if (b->length + w > kOutputBufferBytes) {
        FlushOutput();
        if (IsAborted())
            return;
    }
    std::memcpy(b->data + b->length, bytes, static_cast<size_t>(w));
    b->length += w;
    b->position += w;
}

// Fills from the last byte backwards, taking the low byte each time: 0x1234 with w = 2 gives 12
// 34. w is at most 4, and bytes of the value beyond w are dropped.
inline void PutBigEndian(uint32_t value, int32_t w)
{
    unsigned char bytes[4];
    for (int32_t i = w - 1; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    Put(bytes, w);
}

// The low byte goes first: 0x1234 with w = 2 gives 34 12.
inline void PutLittleEndian(uint32_t value, int32_t w)
{
    unsigned char bytes[4];
    for (int32_t i = 0; i < w; ++i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    Put(bytes, w);
}

// A value with all exponent bits set (infinity, NaN) goes out as 0.
uint32_t FiniteFloatBits(float value)
{
    uint32_t bits;
    // Copying the bytes is the defined way to read a float's bits; a cast pointer would break the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0x7F800000u ? 0 : bits;
}

void PatchBigEndian(uint32_t value, int32_t w, int32_t offset)
{
    unsigned char bytes[4];
    for (int32_t i = w - 1; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    OverwriteBlock(bytes, w, offset);
}

} // namespace

// Empties the pool first, so a repeated call starts with a fresh buffer. If none can be made,
// gCurrent stays null.
void InitOutputBuffers()
{
    ResizeOutputPool(0);
    gCurrentIndex = 0;
    ResizeOutputPool(1);
    gCurrent = gCount > 0 ? gPool[0] : nullptr;
}

// Returns the size reached, which is below the request when memory runs out or an abort is set.
// Shrinking releases from the end, so lower indices keep their buffers.
int32_t ResizeOutputPool(int32_t count)
{
    if (count < 0)
        count = 0;
    if (count > kMaxOutputBuffers)
        count = kMaxOutputBuffers;
    while (gCount > count) {
        OutputBuffer* surplus = gPool[--gCount];
        gPool[gCount] = nullptr;
        // Cleared before the buffer is freed, so no later call writes through a stale pointer.
        if (gCurrent == surplus)
            gCurrent = nullptr;
        ReleaseBuffer(surplus);
    }
    while (gCount < count && !IsAborted()) {
        OutputBuffer* buffer = CreateBuffer();
        if (!buffer)
            break;
        gPool[gCount++] = buffer;
    }
    return gCount;
}

// A bad index is reported and leaves the earlier selection in place.
void SetOuputBuffer(int32_t index)
{
    if (index < 0 || index >= gCount) {
        ReportError(PS("Bad output buffer index in SetOuputBuffer"), index);
        return;
    }
    gCurrentIndex = index;
    gCurrent = gPool[index];
}

int32_t OutputBufferCount()
{
    return gCount;
}

int32_t CurrentOutputBufferIndex()
{
    return gCurrentIndex;
}

OutputBuffer* CurrentOutputBuffer()
{
    return gCurrent;
}

// An owned stream is taken over even when there is no current buffer: it is then closed at once,
// while a borrowed one stays with the caller. Otherwise the buffer's earlier stream is closed
// first, and bytes not yet flushed to it are dropped.
void AttachOutputStream(FWFileStream* stream, const FWFilePath& path, bool owned)
{
    OutputBuffer* b = gCurrent;
    if (!b) {
        ReportError(PS("Bad output buffer index in SetOuputBuffer"), gCurrentIndex);
        if (owned)
            CloseStream(&stream);
        return;
    }
    ReleaseStream(b);
    b->stream = stream;
    b->ownsStream = owned;
    b->path = path;
    b->length = 0;
    b->position = 0;
    b->open = false;
}

void OpenOutputFile(const FWFilePath& path)
{
    AttachOutputStream(new FWFileStream(FWStream::kWriteOnly, FWStream::kBigEndian, path), path,
                       true);
}

// Starts at offset 0 with an empty buffer. Line ends go back to a carriage return alone, so a
// different choice has to be made after this call.
void BeginOutput()
{
    OutputBuffer* b = gCurrent;
    if (!b)
        return;
    if (IsAborted()) {
        CloseOutput();
        return;
    }
    b->open = true;
    b->length = 0;
    b->position = 0;
    b->crLineEnds = true;
    b->lfLineEnds = false;
    StreamSeek(b->stream, 0);
}

void CloseOutput()
{
    OutputBuffer* b = gCurrent;
    if (!b)
        return;
    // The flush has to come before ReleaseStream, which takes the stream away.
    if (b->open)
        FlushOutput();
    // A lost write may show only when the file is closed, so the result is reported here, unless
    // an abort is already set.
    if (!ReleaseStream(b) && !IsAborted()) {
        PStr255 text;
        CToPString("Could not write the file because ", text);
        PStrAppend(text, PS(FWWriteFailedException().GetMessage()));
        PStrAppend(text, PS("."));
        ReportMessage(text);
    }
    b->open = false;
    b->length = 0;
    b->position = 0;
    b->crLineEnds = true;
    b->lfLineEnds = false;
}

void DeleteOutput()
{
    OutputBuffer* b = gCurrent;
    if (!b)
        return;
    CloseOutput();
    // CloseOutput clears the stream but keeps the path, which is what allows the file to be
    // deleted after closing.
    if (b->path.Length() > 0)
        DeletePath(b->path);
}

void FlushOutput()
{
    OutputBuffer* b = gCurrent;
    if (!b || IsAborted() || b->length == 0)
        return;
    if (!b->stream) {
        ReportError(PS("No output file is open for writing"), b->position);
        return;
    }
    // The position stays as it is, because these bytes were counted when they entered the buffer.
    StreamWrite(b->stream, b->data, b->length);
    b->length = 0;
}

void SeekOutput(int32_t offset)
{
    OutputBuffer* b = gCurrent;
    if (!b || IsAborted())
        return;
    // Waiting bytes belong at the old place, so they are written before the stream moves.
    FlushOutput();
    if (offset < 0)
        offset = 0;
    // A failed seek leaves the position unchanged.
    if (StreamSeek(b->stream, offset))
        b->position = offset;
}

int32_t OutputPosition()
{
    return gCurrent ? gCurrent->position : 0;
}

int32_t OutputSize()
{
    OutputBuffer* b = gCurrent;
    if (!b)
        return 0;
    // Bytes still in memory are not part of the stream's size until they are flushed.
    FlushOutput();
    return StreamSize(b->stream);
}

void WriteBytes(const void* data, int32_t count)
{
    OutputBuffer* b = gCurrent;
    if (!b || IsAborted() || count <= 0)
        return;
    // A block that fits is only copied. Otherwise the buffer is flushed, and the block then either
    // starts the empty buffer or, at kOutputBufferBytes or more, goes straight to the stream.
    if (count + b->length < kOutputBufferBytes) {
        std::memcpy(b->data + b->length, data, static_cast<size_t>(count));
        b->length += count;
        b->position += count;
        return;
    }
    FlushOutput();
    if (IsAborted())
        return;
    if (count < kOutputBufferBytes) {
        std::memcpy(b->data, data, static_cast<size_t>(count));
        b->length = count;
    } else if (!StreamWrite(b->stream, data, count)) {
        return;
    }
    b->position += count;
}

void WriteRaw(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    // Put can take no more than an empty buffer holds, so larger blocks go through WriteBytes.
    if (count >= kOutputBufferBytes) {
        WriteBytes(data, count);
        return;
    }
    Put(data, count);
}

void WriteReversed(const void* data, int32_t count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // In pieces through a small buffer: the values reversed are small, but a long block
    // must not overrun the stack.
    unsigned char piece[256];
    // 600 bytes go out in pieces of 256, 256 and 88, the first beginning with bytes[599].
    for (int32_t done = 0; done < count && !IsAborted();) {
        int32_t n = count - done;
        if (n > static_cast<int32_t>(sizeof piece))
            n = static_cast<int32_t>(sizeof piece);
        for (int32_t i = 0; i < n; ++i)
            piece[i] = bytes[count - 1 - done - i];
        Put(piece, n);
        done += n;
    }
}

void WriteUInt8(uint8_t value)
{
    Put(&value, 1);
}

void WriteInt16BE(int16_t value)
{
    PutBigEndian(static_cast<uint16_t>(value), 2);
}

void WriteUInt16BE(uint16_t value)
{
    PutBigEndian(value, 2);
}

void WriteInt32BE(int32_t value)
{
    PutBigEndian(static_cast<uint32_t>(value), 4);
}

void WriteLongBE(int32_t value)
{
    PutBigEndian(static_cast<uint32_t>(value), 4);
}

void WriteUInt16LE(uint16_t value)
{
    PutLittleEndian(value, 2);
}

void WriteUInt32LE(uint32_t value)
{
    PutLittleEndian(value, 4);
}

void WriteUInt64LE(uint64_t value)
{
    // The low half goes first, so all eight bytes run from least to most significant.
    PutLittleEndian(static_cast<uint32_t>(value), 4);
    PutLittleEndian(static_cast<uint32_t>(value >> 32), 4);
}

// The sign of size picks the byte order and its magnitude the width: 0x1234 with size 3 gives 00
// 12 34, with size -2 it gives 34 12. Zero or a magnitude above 4 is reported and writes nothing.
void WriteSizedUInt(uint32_t value, int32_t size)
{
    if (size >= 1 && size <= 4)
        PutBigEndian(value, size);
    else if (size <= -1 && size >= -4)
        PutLittleEndian(value, -size);
    else
        ReportError(PS("Bad value size in WriteSizedUInt"), size);
}

void WriteFloatBE(float value)
{
    PutBigEndian(FiniteFloatBits(value), 4);
}

void WriteFloatLE(float value)
{
    PutLittleEndian(FiniteFloatBits(value), 4);
}

// The first byte is the length and is not written itself; only the characters after it are. Null
// writes nothing.
void WritePStr(const unsigned char* text)
{
    if (text)
        WriteRaw(text + 1, text[0]);
}

void WriteLine(const unsigned char* text)
{
    WritePStr(text);
    WriteLineEnd();
}

// Gives the 0 to 2 bytes that WriteLineEnd would write with the current flags.
int32_t LineEndBytes()
{
    const OutputBuffer* b = gCurrent;
    return b ? int32_t(b->crLineEnds) + int32_t(b->lfLineEnds) : 0;
}

void WriteLineEnd()
{
    OutputBuffer* b = gCurrent;
    if (!b)
        return;
    if (b->crLineEnds)
        WriteUInt8('\r');
    if (b->lfLineEnds)
        WriteUInt8('\n');
}

// Appends n zero bytes, or for a negative n steps back so that later writes replace what was
// there.
void WritePadding(int32_t n)
{
    OutputBuffer* b = gCurrent;
    if (!b || IsAborted())
        return;
    if (n < 0) {
        // Widened before negating, since INT32_MIN has no positive counterpart in 32 bits.
        const int64_t back = -int64_t(n);
        // At position 100 with 10 bytes waiting, n = -4 just shortens the buffer, while n = -30
        // reaches into the file and seeks to 70. A step beyond the start stops at 0.
        if (back <= b->length) {
            b->length -= static_cast<int32_t>(back);
            b->position -= static_cast<int32_t>(back);
        } else {
            const int64_t target = b->position - back;
            SeekOutput(target < 0 ? 0 : static_cast<int32_t>(target));
        }
        return;
    }
    if (n < kOutputBufferBytes) {
        if (b->length + n > kOutputBufferBytes) {
            FlushOutput();
            if (IsAborted())
                return;
        }
        std::memset(b->data + b->length, 0, static_cast<size_t>(n));
        b->length += n;
        b->position += n;
        return;
    }
    FlushOutput();
    // The buffer may be zeroed only after its waiting bytes are flushed. It then serves as the
    // source for each full block.
    std::memset(b->data, 0, kOutputBufferBytes);
    int32_t remaining = n;
    // Stops with 1 .. kOutputBufferBytes zeros left, which stay in the buffer: padding of twice
    // its size writes one block and keeps the second.
    while (remaining > kOutputBufferBytes && !IsAborted()) {
        if (!StreamWrite(b->stream, b->data, kOutputBufferBytes))
            return;
        b->position += kOutputBufferBytes;
        remaining -= kOutputBufferBytes;
    }
    if (IsAborted())
        return;
    b->length = remaining;
    b->position += remaining;
}

// Replaces bytes already written without moving the position. At position 100 with 20 bytes
// waiting, the buffer starts at 80: offset 85 is changed in memory, 10 bytes at 60 go to the file,
// and 10 bytes at 75 cross the border and need a flush first.
void OverwriteBlock(const void* data, int32_t count, int32_t offset)
{
    OutputBuffer* b = gCurrent;
    if (!b || IsAborted() || count <= 0)
        return;
    // Worked out in 64 bits, so a large offset plus count cannot overflow and slip past the test.
    const int64_t end = int64_t(offset) + count;
    if (end > b->position) {
        ReportError(PS("Attempted to insert a block past end of file"),
                    end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end));
        return;
    }
    if (offset < 0) {
        ReportError(PS("Attempted to insert a block before start of file"), offset);
        return;
    }
    const int32_t bufferStart = b->position - b->length;
    if (offset >= bufferStart) {
        std::memcpy(b->data + (offset - bufferStart), data, static_cast<size_t>(count));
    } else if (end <= bufferStart) {
        // The stream returns to bufferStart because the waiting bytes belong there at the next
        // flush.
        if (StreamSeek(b->stream, offset) && StreamWrite(b->stream, data, count))
            StreamSeek(b->stream, bufferStart);
    } else {
        // After the flush nothing is waiting, so the stream goes back to the position itself.
        FlushOutput();
        if (StreamSeek(b->stream, offset) && StreamWrite(b->stream, data, count))
            StreamSeek(b->stream, b->position);
    }
}

void OverwriteReversed(const void* data, int32_t count, int32_t offset)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned char piece[256];
    // The pieces move forward in the file while the source is read backwards: 600 bytes at offset
    // 40 go to 40, 296 and 552.
    for (int32_t done = 0; done < count && !IsAborted();) {
        int32_t n = count - done;
        if (n > static_cast<int32_t>(sizeof piece))
            n = static_cast<int32_t>(sizeof piece);
        for (int32_t i = 0; i < n; ++i)
            piece[i] = bytes[count - 1 - done - i];
        OverwriteBlock(piece, n, offset + done);
        done += n;
    }
}

void PatchInt16BE(int16_t value, int32_t offset)
{
    PatchBigEndian(static_cast<uint16_t>(value), 2, offset);
}

void PatchLongBE(int32_t value, int32_t offset)
{
    PatchBigEndian(static_cast<uint32_t>(value), 4, offset);
}

void PatchUInt32LE(uint32_t value, int32_t offset)
{
    unsigned char bytes[4];
    for (int32_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    OverwriteBlock(bytes, 4, offset);
}

// Replaces the characters only; a length byte in the file and the rest of a longer field stay as
// they were.
void PatchPStr(const unsigned char* text, int32_t offset)
{
    OverwriteBlock(text + 1, text[0], offset);
}

// Returns the offset of the size field, 4 when the form starts the file, so that PatchLongBE can
// set the size once it is known.
int32_t BeginForm(int32_t size, uint32_t formType)
{
    WriteLongBE(static_cast<int32_t>(kFormId));
    const int32_t sizeOffset = OutputPosition();
    WriteLongBE(size);
    WriteLongBE(static_cast<int32_t>(formType));
    return sizeOffset;
}

void WriteChunk(const void* data, int32_t size, uint32_t id)
{
    WriteLongBE(static_cast<int32_t>(id));
    WriteLongBE(size);
    WriteBytes(data, size);
}

// Follows the layout of WriteChunk: id at offset, size 4 bytes on, data 8 bytes on. OverwriteBlock
// refuses to go past the current position, so that many bytes must already have been written
// there.
void PatchChunk(const void* data, int32_t size, uint32_t id, int32_t offset)
{
    PatchBigEndian(id, 4, offset);
    PatchBigEndian(static_cast<uint32_t>(size), 4, offset + 4);
    OverwriteBlock(data, size, offset + 8);
}
