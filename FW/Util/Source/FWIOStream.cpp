/*
 * Reads and writes typed values, zero-terminated texts and whole records on a file or memory
 * stream. The constructor chooses the stream and takes its byte order from the format number;
 * later calls go through fStream, which the object owns. ReadFormatted and WriteFormatted walk a
 * format string with ForEachField and keep two offsets, one following the native alignments of the
 * record in memory, the other the alignments of the stream's format. Completed value, text and
 * record calls end in CheckProgress, which limits how often fProgress is called; the destructor
 * sends it a last 100 of 100.
 */
#include "FWIOStream.h"

#include "FWBinaryFormat.h"
#include "FWExtended.h"
#include "FWFileStream.h"
#include "FWMemoryStream.h"
#include "FWString.h"

#include <cstring>
#include <ctime>

namespace {

constexpr int32_t kPaddedExtendedSize = 12;
constexpr int32_t kProgressInterval = 500;

// Modes 1, 2 and 3 empty an existing file, since FWFileStream opens write-only and read-write
// files with wb and wb+. Any other number means reading only.
int32_t StreamMode(int32_t mode)
{
    switch (mode) {
    case 1: return FWStream::kWriteOnly;
    case 2:
    case 3: return FWStream::kReadWrite;
    default: return FWStream::kReadOnly;
    }
}

int32_t StreamByteOrder(int32_t format)
{
    return FWGetBinaryFormat(format).byteOrder != 0 ? FWStream::kLittleEndian : FWStream::kBigEndian;
}

int32_t ClockMilliseconds()
{
    const std::clock_t now = std::clock();
    if (now == std::clock_t(-1)) return 0;
    // Widened to 64 bits before the multiplication: 3,000,000 clocks times 1000 would already pass
    // the 32-bit range.
    return static_cast<int32_t>(int64_t(now) * 1000 / CLOCKS_PER_SEC);
}

// One field kind of a record format string.
struct Item {
    char letter;          // the letter that moves one field: b, c, s, l, f, d or X
    int32_t type;         // FWBinaryFormat::Type, for the alignment
    int32_t memorySize;
    int32_t streamSize;
    int32_t fields;       // fields moved by one letter (C and M move several X)
};

// C and M come back as the letter X with a field count of 3 or 16, so ReadField and WriteField
// need no case for them. False means the letter is unknown, and item is then left unset.
bool LookUpItem(char letter, Item& item)
{
    switch (letter) {
    case 'b':
    case 'c': item = { letter, FWBinaryFormat::kChar, 1, 1, 1 }; return true;
    case 's': item = { 's', FWBinaryFormat::kShort, 2, 2, 1 }; return true;
    case 'l': item = { 'l', FWBinaryFormat::kLong, 4, 4, 1 }; return true;
    case 'f': item = { 'f', FWBinaryFormat::kFloat, 4, 4, 1 }; return true;
    case 'd': item = { 'd', FWBinaryFormat::kDouble, 8, 8, 1 }; return true;
    case 'X': item = { 'X', FWBinaryFormat::kDouble, 8, kPaddedExtendedSize, 1 }; return true;
    case 'C': item = { 'X', FWBinaryFormat::kDouble, 8, kPaddedExtendedSize, 3 }; return true;
    case 'M': item = { 'X', FWBinaryFormat::kDouble, 8, kPaddedExtendedSize, 16 }; return true;
    default: return false;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Calls visit once per field of format, in order.
template <typename Visit>
void ForEachField(const char* format, Visit visit)
{
    const int64_t kMaxRepeat = 0x7FFFFFFF;
    const char* p = format;
    while (*p) {
        // A digit run repeats the letter after it: "3s2l" visits three shorts and two longs, "2C"
        // visits six X fields and "0l" none. A letter without digits counts once.
        int64_t repeat = 1;
        if (IsDigit(*p)) {
            repeat = 0;
            while (IsDigit(*p)) {
                repeat = repeat * 10 + (*p - '0');
                // Capped after each digit, so the 64-bit product cannot overflow however long the
                // digit run is.
                if (repeat > kMaxRepeat) repeat = kMaxRepeat;
                ++p;
            }
            // A number at the end of the string has no letter to repeat.
            if (!*p) break;
        }
        Item item;
        // An unknown letter is passed over together with its repeat count: in "4 s" the 4 belongs
        // to the space, and one short is visited.
        if (LookUpItem(*p++, item)) {
            const int64_t fields = repeat * item.fields;
            for (int64_t i = 0; i < fields; ++i) visit(item);
        }
    }
}

// Rounds offset up to a multiple of alignment: 5 with alignment 4 leaves a rest of 1 and gives 5 +
// 4 - 1 = 8, while 8 stays 8.
int64_t AlignUp(int64_t offset, int32_t alignment)
{
    if (alignment <= 1) return offset;
    const int64_t rest = offset % alignment;
    return rest == 0 ? offset : offset + alignment - rest;
}

}  // namespace

FWIOStream::FWIOStream(const FWFilePath& path, int32_t mode, int32_t format)
    : fStream(nullptr), fFormat(format), fProgress(nullptr), fNextReport(0)
{
    // When the file cannot be opened, the exception from FWFileStream leaves the constructor, and
    // there is no stream to delete.
    fStream = new FWFileStream(StreamMode(mode), StreamByteOrder(format), path);
}

FWIOStream::FWIOStream(const void* bytes, int32_t count, int32_t format)
    : fStream(nullptr), fFormat(format), fProgress(nullptr), fNextReport(0)
{
    // Null bytes give an empty stream, whatever count says.
    fStream = new FWMemoryStream(FWStream::kReadWrite, StreamByteOrder(format), bytes,
                                 bytes ? count : 0);
}

FWIOStream::~FWIOStream()
{
    if (fProgress) fProgress(100, 100);
    delete fStream;
}

int32_t FWIOStream::GetPosition() { return fStream->GetPosition(); }
void FWIOStream::SetPosition(int32_t position) { fStream->SetPosition(position); }
int32_t FWIOStream::GetSize() { return fStream->GetStreamSize(); }
void FWIOStream::SeekToEnd() { fStream->SetPosition(fStream->GetStreamSize()); }
bool FWIOStream::AtEnd() { return fStream->GetPosition() == fStream->GetStreamSize(); }
void FWIOStream::Skip(int32_t count) { FWStreamSkip(*fStream, count); }

char FWIOStream::ReadChar()
{
    const char value = static_cast<char>(fStream->ReadSChar());
    CheckProgress();
    return value;
}

int16_t FWIOStream::ReadShort()
{
    const int16_t value = fStream->ReadShort();
    CheckProgress();
    return value;
}

int32_t FWIOStream::ReadLong()
{
    const int32_t value = fStream->ReadLong();
    CheckProgress();
    return value;
}

float FWIOStream::ReadFloat()
{
    const float value = fStream->ReadFloat();
    CheckProgress();
    return value;
}

double FWIOStream::ReadDouble()
{
    const double value = fStream->ReadDouble();
    CheckProgress();
    return value;
}

namespace {

// The padded form carries two unused bytes between the exponent and the mantissa.
double ReadPaddedExtended(FWStream& stream)
{
    // Moved as plain bytes, so the stream's byte order plays no part and the number is big-endian
    // in each format. Bytes 0 and 1 hold sign and exponent, 2 and 3 are dropped, and 4 to 11 hold
    // the mantissa.
    unsigned char padded[kPaddedExtendedSize];
    stream.Read(padded, kPaddedExtendedSize);
    unsigned char extended[kFWExtendedSize];
    std::memcpy(extended, padded, 2);
    std::memcpy(extended + 2, padded + 4, 8);
    return FWExtendedToDouble(extended);
}

void WritePaddedExtended(FWStream& stream, double value)
{
    unsigned char extended[kFWExtendedSize];
    FWDoubleToExtended(value, extended);
    // Zeroed first, so that the two padding bytes reach the stream as zeros and not as leftover
    // memory.
    unsigned char padded[kPaddedExtendedSize] = {};
    std::memcpy(padded, extended, 2);
    std::memcpy(padded + 4, extended + 2, 8);
    stream.Write(padded, kPaddedExtendedSize);
}

}  // namespace

double FWIOStream::ReadExtended()
{
    const double value = ReadPaddedExtended(*fStream);
    CheckProgress();
    return value;
}

void FWIOStream::Read(void* buffer, int32_t count)
{
    fStream->Read(buffer, count);
    CheckProgress();
}

void FWIOStream::WriteChar(char value)
{
    fStream->WriteSChar(static_cast<signed char>(value));
    CheckProgress();
}

void FWIOStream::WriteShort(int16_t value)
{
    fStream->WriteShort(value);
    CheckProgress();
}

void FWIOStream::WriteLong(int32_t value)
{
    fStream->WriteLong(value);
    CheckProgress();
}

void FWIOStream::WriteFloat(float value)
{
    fStream->WriteFloat(value);
    CheckProgress();
}

void FWIOStream::WriteDouble(double value)
{
    fStream->WriteDouble(value);
    CheckProgress();
}

void FWIOStream::WriteExtended(double value)
{
    WritePaddedExtended(*fStream, value);
    CheckProgress();
}

void FWIOStream::Write(const void* buffer, int32_t count)
{
    fStream->Write(buffer, count);
    CheckProgress();
}

// The text readers stop quietly at the end of the stream, which ends a text as a zero
// byte does; an ordinary read there would fail. The size is taken once, since reading
// does not change it and asking a file for it costs two seeks.
bool FWIOStream::ReadCString(FWString& text)
{
    text.SetLength(0);
    int32_t position = fStream->GetPosition();
    const int32_t size = fStream->GetStreamSize();
    // Stays true unless a zero byte is met, so the caller can tell a text cut off by the end of
    // the stream from a terminated one. At the very end of the stream the text is empty and the
    // answer true.
    bool endedByStream = true;
    while (position < size) {
        const char c = fStream->ReadChar();
        ++position;
        if (c == 0) {
            endedByStream = false;
            break;
        }
        text.Append(c);
    }
    CheckProgress();
    return endedByStream;
}

// Consumes the whole text even when the buffer is too small, so the stream then stands behind the
// zero byte. The answer counts the bytes consumed, the zero included: "hello" with room 4 stores
// "hel" and answers 6.
int32_t FWIOStream::ReadChars(char* buffer, int32_t room)
{
    // Without a buffer the text is only skipped and counted.
    if (!buffer) room = 0;
    int32_t position = fStream->GetPosition();
    const int32_t size = fStream->GetStreamSize();
    int32_t count = 0;
    int32_t stored = 0;
    while (position < size) {
        const char c = fStream->ReadChar();
        ++position;
        ++count;
        if (c == 0) break;
        if (stored < room - 1) buffer[stored++] = c;
    }
    if (room > 0) buffer[stored] = 0;
    CheckProgress();
    return count;
}

void FWIOStream::SkipCString()
{
    int32_t position = fStream->GetPosition();
    const int32_t size = fStream->GetStreamSize();
    while (position < size) {
        ++position;
        if (fStream->ReadChar() == 0) break;
    }
    CheckProgress();
}

// Stops early at a zero byte within count, since the text readers would end the text there. The
// terminator is written in every case, so a null or empty text becomes a single zero byte.
void FWIOStream::WriteChars(const char* text, int32_t count)
{
    int32_t length = 0;
    if (text) {
        while (length < count && text[length] != 0) ++length;
    }
    if (length > 0) fStream->Write(text, length);
    fStream->WriteChar(0);
}

void FWIOStream::WriteString(const FWString& text)
{
    WriteChars(text.CStr(), text.Length());
}

int32_t FWIOStream::BeginSizedBlock()
{
    return FWStreamBeginPlaceholder(*fStream);
}

// Here position is where the block's four-byte length begins, and the length does not count
// itself: with the length at 100 and the stream now at 120, it stores 120 - 100 - 4 = 16.
void FWIOStream::EndSizedBlock(int32_t position)
{
    PatchLong(position, fStream->GetPosition() - position - 4);
}

void FWIOStream::PatchLong(int32_t position, int32_t value)
{
    FWStreamPatchLong(*fStream, position, value);
}

void FWIOStream::PatchPosition(int32_t position)
{
    // The current position is fetched before PatchLong goes back to write it.
    PatchLong(position, fStream->GetPosition());
}

namespace {

// Reads one field into value, which holds its memory form.
void ReadField(FWStream& stream, char letter, unsigned char* value)
{
    switch (letter) {
    case 'b':
    case 'c': { const signed char v = stream.ReadSChar(); std::memcpy(value, &v, sizeof v); break; }
    case 's': { const int16_t v = stream.ReadShort(); std::memcpy(value, &v, sizeof v); break; }
    case 'l': { const int32_t v = stream.ReadLong(); std::memcpy(value, &v, sizeof v); break; }
    case 'f': { const float v = stream.ReadFloat(); std::memcpy(value, &v, sizeof v); break; }
    case 'd': { const double v = stream.ReadDouble(); std::memcpy(value, &v, sizeof v); break; }
    // Twelve bytes of the stream become an eight-byte double, the largest memory form besides d;
    // value must have room for it.
    case 'X': { const double v = ReadPaddedExtended(stream); std::memcpy(value, &v, sizeof v); break; }
    }
}

// The record may sit at any address, so fields are copied rather than dereferenced.
void WriteField(FWStream& stream, char letter, const unsigned char* value)
{
    switch (letter) {
    case 'b':
    case 'c': { signed char v; std::memcpy(&v, value, sizeof v); stream.WriteSChar(v); break; }
    case 's': { int16_t v; std::memcpy(&v, value, sizeof v); stream.WriteShort(v); break; }
    case 'l': { int32_t v; std::memcpy(&v, value, sizeof v); stream.WriteLong(v); break; }
    case 'f': { float v; std::memcpy(&v, value, sizeof v); stream.WriteFloat(v); break; }
    case 'd': { double v; std::memcpy(&v, value, sizeof v); stream.WriteDouble(v); break; }
    case 'X': { double v; std::memcpy(&v, value, sizeof v); WritePaddedExtended(stream, v); break; }
    }
}

}  // namespace

// Answers the number of stream bytes passed, padding included, whereas WriteFormatted answers the
// extent in memory. Fields beyond recordSize are still read, so the stream ends behind the whole
// record; with a size of 0 or less nothing is stored.
int32_t FWIOStream::ReadFormatted(void* record, const char* format, int32_t recordSize)
{
    if (!record || !format) return 0;
    const FWBinaryFormat& memoryLayout = FWGetNativeBinaryFormat();
    const FWBinaryFormat& streamLayout = FWGetBinaryFormat(fFormat);
    unsigned char* const base = static_cast<unsigned char*>(record);
    const int64_t limit = recordSize > 0 ? recordSize : 0;
    int64_t offset = 0;
    const int32_t start = fStream->GetPosition();
    int32_t position = start;

    ForEachField(format, [&](const Item& item) {
        offset = AlignUp(offset, memoryLayout.alignments[item.type]);
        // Padding follows the absolute stream position, not the distance from the record's start:
        // at position 6, a field aligned to 4 skips 2 bytes.
        const int32_t padding = int32_t(AlignUp(position, streamLayout.alignments[item.type]) - position);
        if (padding > 0) {
            FWStreamSkip(*fStream, padding);
            position += padding;
        }
        // A field that does not fit entirely lands in scratch space, so a short record
        // never has a byte written past its end.
        unsigned char scratch[8];
        ReadField(*fStream, item.letter, scratch);
        position += item.streamSize;
        // The offset moves on even for a field that is dropped. With a limit of 6, "2l" stores the
        // first long at 0, but the second would end at 8 and is left out.
        if (offset + item.memorySize <= limit) std::memcpy(base + offset, scratch, item.memorySize);
        offset += item.memorySize;
    });
    CheckProgress();
    return position - start;
}

// No record size is passed, so record must cover each field that format names, laid out with
// native alignment. The answer is where the last field ends in memory, without any padding a
// structure may have after it.
int32_t FWIOStream::WriteFormatted(const void* record, const char* format)
{
    if (!record || !format) return 0;
    static const unsigned char kZeros[8] = {};
    const FWBinaryFormat& memoryLayout = FWGetNativeBinaryFormat();
    const FWBinaryFormat& streamLayout = FWGetBinaryFormat(fFormat);
    const unsigned char* const base = static_cast<const unsigned char*>(record);
    int64_t offset = 0;
    int32_t position = fStream->GetPosition();

    ForEachField(format, [&](const Item& item) {
        offset = AlignUp(offset, memoryLayout.alignments[item.type]);
        const int32_t padding = int32_t(AlignUp(position, streamLayout.alignments[item.type]) - position);
        if (padding > 0) {
            // Padding is smaller than the alignment, so eight zeros suffice for alignments up to
            // 8.
            fStream->Write(kZeros, padding);
            position += padding;
        }
        WriteField(*fStream, item.letter, base + offset);
        position += item.streamSize;
        offset += item.memorySize;
    });
    CheckProgress();
    return static_cast<int32_t>(offset);
}

// Answers null when the stream is on a file, so callers need another way to reach the bytes there.
const unsigned char* FWIOStream::GetMemoryData() const
{
    const FWMemoryStream* memory = dynamic_cast<const FWMemoryStream*>(fStream);
    return memory ? memory->GetData() : nullptr;
}

void FWIOStream::CheckProgress()
{
    if (!fProgress) return;
    const int32_t now = ClockMilliseconds();
    // The time is tested before the stream is asked, because the size of a file costs two seeks.
    // While fNextReport is still 0, the first check reports at once.
    if (now < fNextReport) return;
    fNextReport = now + kProgressInterval;
    fProgress(fStream->GetPosition(), fStream->GetStreamSize());
}
