#ifndef OUTPUTBUFFER_H
#define OUTPUTBUFFER_H

#include "FWFilePath.h"

#include <cstdint>

class FWFileStream;

// One entry of the output pool: a file written through a 0x40000-byte buffer.
struct OutputBuffer {
    unsigned char* data;
    FWFilePath path;       // the file actually written, which DeleteOutput removes
    FWFileStream* stream;  // null while closed
    bool ownsStream;       // false for a stream that a safe writer owns
    int32_t length;        // bytes waiting in data
    int32_t position;      // file offset after the last byte written
    bool open;             // between BeginOutput and CloseOutput
    bool crLineEnds;       // WriteLine appends CR
    bool lfLineEnds;       // WriteLine appends LF (after the CR when both are on)
};

constexpr int32_t kOutputBufferBytes = 0x40000;
constexpr int32_t kMaxOutputBuffers = 32;

// Every writer works on the current output buffer and does nothing once the translation is
// aborted. Numbers are written big-endian unless a size argument says otherwise.

void InitOutputBuffers();
int32_t ResizeOutputPool(int32_t count);
void SetOuputBuffer(int32_t index);
int32_t OutputBufferCount();
int32_t CurrentOutputBufferIndex();
OutputBuffer* CurrentOutputBuffer();

// Makes stream (opened for writing) and path the current buffer's; an owned stream is
// released by CloseOutput. ExportByType attaches the stream of its safe writer; a plain
// file stream on the path can be had through OpenOutputFile, which raises the framework's
// open failure when the file cannot be created.
void AttachOutputStream(FWFileStream* stream, const FWFilePath& path, bool owned);
void OpenOutputFile(const FWFilePath& path);

void BeginOutput();
void CloseOutput();
void DeleteOutput();
void FlushOutput();
void SeekOutput(int32_t offset);
int32_t OutputPosition();
int32_t OutputSize();

void WriteBytes(const void* data, int32_t count);
void WriteRaw(const void* data, int32_t count);
void WriteReversed(const void* data, int32_t count);
void WriteUInt8(uint8_t value);
void WriteInt16BE(int16_t value);
void WriteUInt16BE(uint16_t value);
void WriteInt32BE(int32_t value);
void WriteLongBE(int32_t value);
void WriteUInt16LE(uint16_t value);
void WriteUInt32LE(uint32_t value);
void WriteUInt64LE(uint64_t value);
// The low |size| bytes (1 to 4), big-endian for a positive size, little-endian for a negative.
void WriteSizedUInt(uint32_t value, int32_t size);
// A value with all exponent bits set (infinity, NaN) is written as 0.
void WriteFloatBE(float value);
void WriteFloatLE(float value);
// The characters of a length-prefixed string, without the length byte.
void WritePStr(const unsigned char* text);
// The characters (none for null), then the line end of the buffer's settings.
void WriteLine(const unsigned char* text);
// The line end alone, for writers that put their lines together themselves.
void WriteLineEnd();
// The bytes of that line end (0 to 2), for writers that patch lines written before.
int32_t LineEndBytes();
// n >= 0: n zero bytes; n < 0: back |n| bytes (not before the start).
void WritePadding(int32_t n);

// Rewrite bytes before the write position, which stays where it is. A block that would end
// past the position is reported ("Attempted to insert a block past end of file").
void OverwriteBlock(const void* data, int32_t count, int32_t offset);
void OverwriteReversed(const void* data, int32_t count, int32_t offset);
void PatchInt16BE(int16_t value, int32_t offset);
void PatchLongBE(int32_t value, int32_t offset);
void PatchUInt32LE(uint32_t value, int32_t offset);
void PatchPStr(const unsigned char* text, int32_t offset);

// 'FORM', size and form type; answers the offset of the size field for PatchLongBE (the
// size counts the bytes after the size field).
int32_t BeginForm(int32_t size, uint32_t formType);
void WriteChunk(const void* data, int32_t size, uint32_t id);
void PatchChunk(const void* data, int32_t size, uint32_t id, int32_t offset);

#endif
