#ifndef INPUTBUFFER_H
#define INPUTBUFFER_H

#include "FWFilePath.h"

#include <cstdint>

class FWFileStream;

// One entry of the input pool: a file read through a 0x40000-byte buffer. The readers see
// the file's data: the whole of a plain file, the data fork of a file in MacBinary II or
// AppleSingle form (MacFileHeader.h); offsets and sizes count from the data's start. The
// stream stands at origin + position + (fill - readIndex) whenever the buffer holds data.
struct InputBuffer {
    unsigned char* data;
    FWFilePath path;
    FWFileStream* stream;  // null while closed
    int32_t readIndex;     // next unread byte of data
    int32_t fill;          // valid bytes in data
    int32_t position;      // offset in the file's data of the byte at readIndex
    int32_t size;          // the data's size, taken when the file was opened
    int32_t origin;        // file offset of the data's start (past a Mac header; 0 when plain)
    int32_t dataLength;    // the data's length a Mac header gives; -1 for a plain file
};

constexpr int32_t kInputBufferBytes = 0x40000;
constexpr int32_t kMaxInputBuffers = 32;

// Every reader works on the current input buffer and tests the abort flag first: after an
// abort it returns zeros without touching the file. A read past the end of the file also
// returns zeros, and reports, which aborts. Multi-byte values are assembled byte by byte
// in the order the reader's name says (big-endian unless LE).

// Pool: InitInputBuffers empties the pool and selects one new buffer.
void InitInputBuffers();
// Releases or creates buffers up to count (clamped to 0..32); answers the new count.
int32_t ResizeInputPool(int32_t count);
void SetInputBuffer(int32_t index);
int32_t InputBufferCount();
int32_t CurrentInputBufferIndex();
InputBuffer* CurrentInputBuffer();

// Opening raises the framework's open failure when the file cannot be opened.
bool OpenInputFile(const FWFilePath& path);
bool ResetInput();
void CloseInput();
bool AtEndOfInput();
int32_t InputPosition();
int32_t InputSize();
// Clamped to the file's size; answers the offset used.
int32_t SeekInput(int32_t offset);
void SkipInput(int32_t count);
// For readers of nested chunks whose ends are file offsets computed from file values.
// The bytes from the read position to end (negative when end lies behind it).
int64_t InputLeftBefore(int64_t end);
// Moves the read position to offset: forward by skipping, back by seeking.
void PlaceInputAt(int64_t offset);
// Puts the stream at the read position and empties the buffer, before direct stream use.
void SyncInputStream();
void FillInputBuffer();

// Answers the bytes delivered (count, or 0 when the read failed and zeros were stored).
int32_t ReadBytes(void* destination, int32_t count);
bool ReadRaw(void* destination, int32_t count);
bool ReadBytesReversed(void* destination, int32_t count);

// The next count bytes where they lie in the buffer, for readers that take many small
// records: null when the buffer does not hold them all or the import was aborted (the
// caller then reads them the ordinary way). PeekInPlace leaves them unread; ReadInPlace
// consumes them. The bytes stay valid until the next read.
const unsigned char* PeekInPlace(int32_t count);
const unsigned char* ReadInPlace(int32_t count);

// The next physical line where it lies in the buffer, without its end (CR, LF, CR LF or
// LF CR), for text readers that scan whole lines: false at the end of the file or after an
// abort. A line of any length comes whole: one longer than the buffer is gathered beside it.
// The characters stay valid until the next read.
bool ReadLineInPlace(const char** text, int32_t* length);

uint8_t ReadUInt8();
// The next byte without consuming it; 0 at the end, without a report.
uint8_t PeekUInt8();
int16_t ReadInt16BE();
int16_t ReadInt16LE();
uint16_t ReadUInt16BE();
uint16_t ReadUInt16LE();
int32_t ReadInt32BE();
uint32_t ReadUInt32BE();
int32_t ReadLongBE();
int32_t ReadInt32LE();
uint32_t ReadUInt32LE();
uint64_t ReadUInt64LE();
// |size| bytes (1 to 4), big-endian for a positive size, little-endian for a negative one.
uint32_t ReadSizedUInt(int32_t size);
// Infinities and NaNs read as 0.
float ReadFloatBE();
// The same conversion of four bytes in place (PeekInPlace).
float FloatFromBigEndian(const unsigned char* bytes);
float ReadFloatLE();
double ReadDoubleBE();
double ReadDoubleLE();
double ReadExtendedBE();

// Both store a length-prefixed string in line (a scratch buffer when null) and answer it.
// ReadCString: the bytes up to a zero byte, which is consumed, at most 255 characters.
unsigned char* ReadCString(unsigned char* line = nullptr);
// One text line without its end (CR, LF, CR LF or LF CR); longer lines come in pieces of 255.
unsigned char* ReadTextLine(unsigned char* line = nullptr);

// Reads a 32-bit length n and skips n bytes; answers n + 4.
int32_t SkipSizedBlock();
void ReadChunkHeader(uint32_t* id, int32_t* size);
// False when *remaining is 0 or less; else reads a 32-bit value and lowers *remaining by 4.
bool ReadChunkLong(int32_t* remaining, uint32_t* value);

#endif
