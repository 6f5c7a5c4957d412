#ifndef FWIOSTREAM_H
#define FWIOSTREAM_H

#include "FWFilePath.h"

#include <cstddef>
#include <cstdint>

class FWStream;
class FWString;

// A typed record stream: owns a file or memory stream whose byte order comes from a binary
// format (FWBinaryFormat.h), and moves scalars, zero-terminated texts and whole C-style
// records between memory and the stream in that format's layout.
//
// Record format strings are type letters, each optionally preceded by a decimal repeat
// count ("4s2sl"); any other character moves nothing.
//   b, c  1-byte signed character   in memory: 1 byte
//   s     16-bit signed integer                2 bytes (int16_t)
//   l     32-bit signed integer                4 bytes (int32_t)
//   f     IEEE single                          4 bytes (float)
//   d     IEEE double                          8 bytes (double)
//   X     padded 80-bit extended, 12 bytes,    8 bytes (double)
//         always big-endian
//   C     three X items; M sixteen X items
// Every field is placed at its type's alignment: in memory that of the running program,
// in the stream that of the stream's format.
class FWIOStream {
public:
    // Called with the position and size of the stream while it works (at most every
    // 500 ms), and with (100, 100) when the stream is destroyed.
    typedef void (*ProgressProc)(int32_t position, int32_t size);

    // mode: 0 read, 1 write (the file is created or emptied), 2 or 3 read and write
    // (created or emptied); anything else reads.
    FWIOStream(const FWFilePath& path, int32_t mode, int32_t format);
    // A read-and-write stream on a copy of count bytes (none when bytes is null).
    FWIOStream(const void* bytes, int32_t count, int32_t format);
    FWIOStream(std::nullptr_t, int32_t count, int32_t format)
        : FWIOStream(static_cast<const void*>(nullptr), count, format) {}
    // A text would otherwise silently pick the memory form: name a file with FWFilePath,
    // bytes with a const void*.
    FWIOStream(const char*, int32_t, int32_t) = delete;
    virtual ~FWIOStream();

    int32_t GetFormat() const { return fFormat; }
    void SetProgressProc(ProgressProc proc) { fProgress = proc; }
    ProgressProc GetProgressProc() const { return fProgress; }

    int32_t GetPosition();
    void SetPosition(int32_t position);
    int32_t GetSize();
    void SeekToEnd();
    bool AtEnd();
    void Skip(int32_t count);

    char ReadChar();
    int16_t ReadShort();
    int32_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    double ReadExtended();
    void Read(void* buffer, int32_t count);

    void WriteChar(char value);
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteExtended(double value);
    void Write(const void* buffer, int32_t count);

    // Reads up to and including a zero byte, or to the end of the stream. Answers true when
    // the end of the stream, not a zero byte, ended the text.
    bool ReadCString(FWString& text);
    // Reads a text as ReadCString does and stores what fits in room bytes, always zero
    // terminated; the rest is dropped. Answers the number of bytes read from the stream.
    int32_t ReadChars(char* buffer, int32_t room);
    void SkipCString();
    // Writes at most count characters of text, stopping at its first zero byte, then a
    // zero byte.
    void WriteChars(const char* text, int32_t count);
    void WriteString(const FWString& text);

    // A 32-bit size field filled in later: Begin writes 0 and answers its position, End
    // patches the number of bytes written after the field.
    int32_t BeginSizedBlock();
    void EndSizedBlock(int32_t position);
    // Both write at position and return to where the stream was.
    void PatchLong(int32_t position, int32_t value);
    void PatchPosition(int32_t position);

    // Reads one record of recordSize bytes; fields past the record's end are read from
    // the stream and dropped, so the memory after the record is never touched. Answers the
    // number of stream bytes consumed.
    int32_t ReadFormatted(void* record, const char* format, int32_t recordSize);
    // Answers the number of record bytes used.
    int32_t WriteFormatted(const void* record, const char* format);

    // The owned stream's bytes when it is a memory stream, else null. Valid until the next
    // write.
    const unsigned char* GetMemoryData() const;

    void CheckProgress();

private:
    FWIOStream(const FWIOStream&) = delete;
    FWIOStream& operator=(const FWIOStream&) = delete;

    FWStream* fStream;
    int32_t fFormat;
    ProgressProc fProgress;
    int32_t fNextReport;
};

#endif
