/*
 * Checks the binary stream by comparing the exact bytes it writes and by reading them back. Most
 * tests write to a growing memory stream, take its bytes with Contents and hand them to a Reader
 * in the same format; the format number decides byte order and the alignment of record fields.
 * Later tests cover texts ended by a zero byte, size fields patched after the fact, progress
 * reports and the file form. The progress tests share one global list, which each clears first.
 * The file tests share one file name, so they must not run at the same time.
 */
#include "FWIOStream.h"

#include "FWDynamicString.h"
#include "FWExtended.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes, so the result stays valid after the stream is gone. A stream that has no
// memory block, as in the file form, gives an empty vector.
Bytes Contents(FWIOStream& stream)
{
    const unsigned char* data = stream.GetMemoryData();
    return data ? Bytes(data, data + stream.GetSize()) : Bytes();
}

// A reading stream on the given bytes, in format 0 unless told.
struct Reader {
    // The stream makes its own copy of the bytes, so a temporary such as Contents(out) may be
    // passed.
    explicit Reader(const Bytes& bytes, int32_t format = 0)
        : stream(bytes.data(), int32_t(bytes.size()), format) {}
    FWIOStream stream;
};

// With terminated false the text ends where the stream ends, which the text readers must cope with
// as well.
Bytes TextBytes(const char* text, bool terminated)
{
    Bytes bytes(text, text + std::strlen(text));
    if (terminated) bytes.push_back(0);
    return bytes;
}

// In memory the long is aligned to 4, so the record takes 8 bytes while its packed stream form
// takes 5.
struct CharLong {
    char c;
    int32_t l;
};

struct CharDouble {
    char c;
    double d;
};

// The stream's extended field is kept as a plain double in memory, so the record and stream sizes
// differ.
struct CharExtended {
    char c;
    double x;
};

// The fields take 8 + 4 + 4 = 16 bytes without gaps. The memcmp in the repeat-count test depends
// on that, since padding bytes would have no defined value.
struct Tab {
    int16_t a[4];
    int16_t b[2];
    int32_t l;
};

}  // namespace

// --- records ----------------------------------------------------------------------------

TEST(FWIOStreamRecord, CharLongIsPaddedByTheStreamsFormat)
{
    struct Case {
        int32_t format;
        Bytes expected;
    };
    // The char -2 is 0xFE, followed by the padding before the long: none in format 0, one byte in
    // 1 and 3, three bytes in 2, 4 and 5. Of these, format 4 is the one that stores the low byte
    // first.
    const Case cases[] = {
        { 4, { 0xFE, 0, 0, 0, 0x04, 0x03, 0x02, 0x01 } },
        { 0, { 0xFE, 0x01, 0x02, 0x03, 0x04 } },
        { 1, { 0xFE, 0, 0x01, 0x02, 0x03, 0x04 } },
        { 3, { 0xFE, 0, 0x01, 0x02, 0x03, 0x04 } },
        { 2, { 0xFE, 0, 0, 0, 0x01, 0x02, 0x03, 0x04 } },
        { 5, { 0xFE, 0, 0, 0, 0x01, 0x02, 0x03, 0x04 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CharLong in = { -2, 0x01020304 };
        FWIOStream out(nullptr, 0, c.format);
        // Writing returns the size of the record in memory, 8 here for each format. Reading,
        // further down, returns the bytes taken from the stream, which are 5, 6 or 8.
        EXPECT_EQ(int32_t(sizeof(CharLong)), out.WriteFormatted(&in, "cl"));
        const Bytes written = Contents(out);
        EXPECT_EQ(c.expected, written);

        Reader reader(written, c.format);
        CharLong back = { 0, 0 };
        EXPECT_EQ(int32_t(written.size()),
                  reader.stream.ReadFormatted(&back, "cl", sizeof back));
        EXPECT_EQ(in.c, back.c);
        EXPECT_EQ(in.l, back.l);
        EXPECT_TRUE(reader.stream.AtEnd());
    }
}

TEST(FWIOStreamRecord, DoublesAlignByFormat)
{
    struct Case {
        int32_t format;
        int32_t streamBytes;
    };
    // Format 0 packs, 1 aligns to 2, 2 aligns doubles to 4, 4 and 5 to 8.
    const Case cases[] = { { 0, 9 }, { 1, 10 }, { 2, 12 }, { 4, 16 }, { 5, 16 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CharDouble in = { 7, -1.5e10 };
        FWIOStream out(nullptr, 0, c.format);
        EXPECT_EQ(int32_t(sizeof(CharDouble)), out.WriteFormatted(&in, "cd"));
        // The char is followed by padding up to the double's alignment. Format 2 gives 1 + 3 + 8 =
        // 12, format 4 gives 1 + 7 + 8 = 16.
        EXPECT_EQ(c.streamBytes, out.GetSize());

        Reader reader(Contents(out), c.format);
        CharDouble back = { 0, 0 };
        EXPECT_EQ(c.streamBytes, reader.stream.ReadFormatted(&back, "cd", sizeof back));
        EXPECT_EQ(in.c, back.c);
        EXPECT_EQ(in.d, back.d);
    }
}

TEST(FWIOStreamRecord, ExtendedFieldsTakeTwelveBytesAndADoubleInMemory)
{
    CharExtended in = { 1, 1.0 };
    FWIOStream packed(nullptr, 0, 0);
    EXPECT_EQ(int32_t(sizeof(CharExtended)), packed.WriteFormatted(&in, "cX"));
    // After the char come the exponent 3F FF, two zero padding bytes and the 8-byte mantissa,
    // whose top bit is the explicit leading 1.
    const Bytes expected = { 1, 0x3F, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(expected, Contents(packed));

    // Extended numbers stay big-endian in a little-endian format.
    FWIOStream aligned(nullptr, 0, 4);
    aligned.WriteFormatted(&in, "cX");
    const Bytes bytes = Contents(aligned);
    // 1 byte, 7 of padding up to offset 8, then 12 for the number. The test stops here on another
    // size, because the lines below index into the vector.
    ASSERT_EQ(20u, bytes.size());
    EXPECT_EQ(0x3F, bytes[8]);
    EXPECT_EQ(0x80, bytes[12]);

    Reader reader(bytes, 4);
    CharExtended back = { 0, 0 };
    EXPECT_EQ(20, reader.stream.ReadFormatted(&back, "cX", sizeof back));
    EXPECT_EQ(1.0, back.x);
}

TEST(FWIOStreamRecord, CAndMAreRunsOfExtendedFields)
{
    double in[19];
    // Quarters are exact in binary, so the values, -9.25 to 8.75, can be compared for equality
    // after the round trip.
    for (int i = 0; i < 19; ++i) in[i] = i - 9.25;
    FWIOStream out(nullptr, 0, 0);
    EXPECT_EQ(int32_t(sizeof in), out.WriteFormatted(in, "CM"));
    EXPECT_EQ(19 * 12, out.GetSize());

    Reader reader(Contents(out));
    double back[19] = {};
    // C stands for 3 extended fields and M for 16. Reading with the counts spelled out shows that
    // both forms describe the same 19 fields.
    EXPECT_EQ(19 * 12, reader.stream.ReadFormatted(back, "3X16X", sizeof back));
    for (int i = 0; i < 19; ++i) EXPECT_EQ(in[i], back[i]) << i;
}

TEST(FWIOStreamRecord, RepeatCountsMoveTheLetterThatManyTimes)
{
    const Tab in = { { 1, -2, 3, -4 }, { 0x1234, 0x7FFF }, -100000 };
    FWIOStream out(nullptr, 0, 0);
    EXPECT_EQ(int32_t(sizeof(Tab)), out.WriteFormatted(&in, "4s2sl"));
    // Negative numbers are in two's complement with the high byte first: -2 is FF FE and -100000
    // is FF FE 79 60.
    const Bytes expected = { 0, 1, 0xFF, 0xFE, 0, 3, 0xFF, 0xFC, 0x12, 0x34, 0x7F, 0xFF,
                             0xFF, 0xFE, 0x79, 0x60 };
    EXPECT_EQ(expected, Contents(out));

    Reader reader(expected);
    Tab back = {};
    EXPECT_EQ(16, reader.stream.ReadFormatted(&back, "4s2sl", sizeof back));
    EXPECT_EQ(0, std::memcmp(&in, &back, sizeof in));
}

TEST(FWIOStreamRecord, OtherCharactersAndZeroRepeatsMoveNothing)
{
    const CharLong in = { 5, 6 };
    struct Case {
        const char* format;
        int32_t recordBytes;
        int32_t streamBytes;
    };
    // The record size counts the 3 bytes of padding in memory, 1 + 3 + 4 = 8, while the packed
    // stream holds 1 + 4 = 5.
    const Case cases[] = {
        { "c l", 8, 5 },     // the blank moves nothing
        { "c0sl", 8, 5 },    // "0s" moves nothing, so l still follows c
        { "cl12", 8, 5 },    // a trailing count names no letter
        { "", 0, 0 },
        { "?!", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        FWIOStream out(nullptr, 0, 0);
        EXPECT_EQ(c.recordBytes, out.WriteFormatted(&in, c.format));
        EXPECT_EQ(c.streamBytes, out.GetSize());
    }
}

TEST(FWIOStreamRecord, NullRecordOrFormatDoesNothing)
{
    CharLong record = { 1, 2 };
    FWIOStream out(nullptr, 0, 0);
    EXPECT_EQ(0, out.WriteFormatted(nullptr, "cl"));
    EXPECT_EQ(0, out.WriteFormatted(&record, nullptr));
    EXPECT_EQ(0, out.GetSize());

    Reader reader({ 1, 2, 3, 4, 5 });
    EXPECT_EQ(0, reader.stream.ReadFormatted(nullptr, "cl", sizeof record));
    EXPECT_EQ(0, reader.stream.ReadFormatted(&record, nullptr, sizeof record));
    // The refused calls must not consume input either, or a caller would lose its place in the
    // stream.
    EXPECT_EQ(0, reader.stream.GetPosition());
    EXPECT_EQ(1, record.c);
}

TEST(FWIOStreamRecord, ShortRecordReadsEveryFieldButStoresOnlyWhatFits)
{
    struct Case {
        int32_t recordSize;
        int32_t storedBytes;
    };
    // "sl" is 2 bytes, 2 of padding, 4 bytes in memory; a field that straddles the
    // record's end is dropped as a whole.
    const Case cases[] = { { 0, 0 }, { 1, 0 }, { 2, 2 }, { 6, 2 }, { 8, 8 }, { -5, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordSize);
        unsigned char memory[16];
        // None of the input bytes is 0xAA, so a byte that was stored by mistake is sure to show.
        std::memset(memory, 0xAA, sizeof memory);
        Reader reader({ 0x11, 0x22, 0x33, 0x44, 0x55, 0x66 }, 0);
        // The whole record is consumed whatever its room, 2 + 4 bytes, so that the stream stands
        // at the start of what follows.
        EXPECT_EQ(6, reader.stream.ReadFormatted(memory, "sl", c.recordSize));
        EXPECT_TRUE(reader.stream.AtEnd());
        for (int i = c.storedBytes; i < 16; ++i) EXPECT_EQ(0xAA, memory[i]) << i;
        if (c.storedBytes >= 2) {
            int16_t s;
            // The bytes are copied out because the char array need not be aligned for a short.
            std::memcpy(&s, memory, 2);
            EXPECT_EQ(0x1122, s);
        }
        if (c.storedBytes == 8) {
            int32_t l;
            std::memcpy(&l, memory + 4, 4);
            EXPECT_EQ(0x33445566, l);
        }
    }
}

TEST(FWIOStreamRecord, TruncatedRecordThrowsTheStreamsException)
{
    CharLong record = { 9, 9 };
    Reader reader({ 1, 0, 0 }, 0);
    EXPECT_THROW(reader.stream.ReadFormatted(&record, "cl", sizeof record), FWReadFailedException);
    // Fields are stored as they are read and are not taken back: c arrived before the long ran out
    // of bytes.
    EXPECT_EQ(1, record.c);

    // Alignment padding that runs past the end of a memory stream fails too.
    Reader padded({ 1, 0 }, 4);
    EXPECT_THROW(padded.stream.ReadFormatted(&record, "cl", sizeof record), FWStreamException);
}

TEST(FWIOStreamRecord, AlignmentIsCountedFromTheStreamsPosition)
{
    FWIOStream out(nullptr, 0, 4);
    out.WriteChar(9);
    const int32_t value = 0x0A0B0C0D;
    // The three padding bytes before the long come from the stream standing at position 1. They
    // are not part of the record, so the result is 4 and not 7.
    EXPECT_EQ(4, out.WriteFormatted(&value, "l"));
    const Bytes expected = { 9, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A };
    EXPECT_EQ(expected, Contents(out));
}

// --- scalars and positions --------------------------------------------------------------

TEST(FWIOStreamScalar, ByteOrderComesFromTheFormat)
{
    struct Case {
        int32_t format;
        Bytes expected;
    };
    // Formats 4 and 5 pad records alike but differ in byte order: the short 0x0506 is stored as 06
    // 05 in format 4 and as 05 06 in format 5.
    const Case cases[] = {
        { 0, { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 } },
        { 4, { 0x04, 0x03, 0x02, 0x01, 0x06, 0x05 } },
        { 5, { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        FWIOStream out(nullptr, 0, c.format);
        out.WriteLong(0x01020304);
        out.WriteShort(0x0506);
        EXPECT_EQ(c.expected, Contents(out));
        Reader reader(c.expected, c.format);
        EXPECT_EQ(0x01020304, reader.stream.ReadLong());
        EXPECT_EQ(0x0506, reader.stream.ReadShort());
    }
}

TEST(FWIOStreamScalar, EveryScalarRoundTrips)
{
    FWIOStream out(nullptr, 0, 4);
    out.WriteChar(-1);
    out.WriteShort(-32768);
    // Written as a subtraction because 2147483648 doesn't fit in an int, so its negation would not
    // be an int literal.
    out.WriteLong(-2147483647 - 1);
    out.WriteFloat(0.25f);
    out.WriteDouble(-1e-200);
    out.WriteExtended(3.5);
    const unsigned char raw[3] = { 0xAB, 0xCD, 0xEF };
    out.Write(raw, 3);
    // The sum has no padding in it, although format 4 aligns the fields of a record: single values
    // are packed one after another.
    EXPECT_EQ(1 + 2 + 4 + 4 + 8 + 12 + 3, out.GetSize());

    Reader reader(Contents(out), 4);
    EXPECT_EQ(-1, reader.stream.ReadChar());
    EXPECT_EQ(-32768, reader.stream.ReadShort());
    EXPECT_EQ(-2147483647 - 1, reader.stream.ReadLong());
    EXPECT_EQ(0.25f, reader.stream.ReadFloat());
    EXPECT_EQ(-1e-200, reader.stream.ReadDouble());
    EXPECT_EQ(3.5, reader.stream.ReadExtended());
    unsigned char back[3] = {};
    reader.stream.Read(back, 3);
    EXPECT_EQ(0, std::memcmp(raw, back, 3));
    EXPECT_TRUE(reader.stream.AtEnd());
    EXPECT_THROW(reader.stream.ReadChar(), FWReadFailedException);
}

TEST(FWIOStreamScalar, PositionOperations)
{
    Reader reader({ 1, 2, 3, 4, 5 });
    FWIOStream& s = reader.stream;
    EXPECT_EQ(5, s.GetSize());
    EXPECT_FALSE(s.AtEnd());
    // Skip counts from the current position, SetPosition from the start. From 0 this leads to
    // index 3, where the value 4 is.
    s.Skip(3);
    EXPECT_EQ(3, s.GetPosition());
    EXPECT_EQ(4, s.ReadChar());
    s.SetPosition(1);
    EXPECT_EQ(2, s.ReadChar());
    s.SeekToEnd();
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(5, s.GetPosition());
    // The end itself, 5, is a valid position but one beyond it is not. A read-only FWFileStream,
    // in contrast, accepts positions past its end.
    EXPECT_THROW(s.SetPosition(6), FWSetPositionFailedException);
}

TEST(FWIOStreamScalar, MemoryStreamWorksOnACopy)
{
    unsigned char bytes[2] = { 1, 2 };
    FWIOStream s(bytes, 2, 0);
    // Neither side sees the other's changes: this one doesn't reach the stream, and the 7 written
    // below doesn't reach the array.
    bytes[0] = 9;
    EXPECT_EQ(1, s.ReadChar());
    s.SetPosition(0);
    s.WriteChar(7);
    EXPECT_EQ(9, bytes[0]);
    EXPECT_EQ(7, s.GetMemoryData()[0]);
}

// --- extended numbers -------------------------------------------------------------------

TEST(FWIOStreamExtended, KnownEncodings)
{
    struct Case {
        double value;
        Bytes expected;
    };
    // The exponent is biased by 16383. 44100 lies between 2^15 and 2^16, which gives 16383 + 15 =
    // 0x400E, and its mantissa starts with the number itself, 0xAC44. Adding 2^-52 to 1.0 sets the
    // bit 52 places below the top one, the 0x08. Minus zero loses its sign, and infinity has a
    // zero mantissa.
    const Case cases[] = {
        { 1.0, { 0x3F, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0 } },
        { -2.0, { 0xC0, 0x00, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0 } },
        { 0.0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { -0.0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 44100.0, { 0x40, 0x0E, 0, 0, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 } },
        { 1.0 + std::ldexp(1.0, -52), { 0x3F, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0x08, 0 } },
        { HUGE_VAL, { 0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { -HUGE_VAL, { 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Format 4 is used on purpose: the expected bytes are big-endian although its other
        // numbers are not.
        FWIOStream little(nullptr, 0, 4);
        little.WriteExtended(c.value);
        EXPECT_EQ(c.expected, Contents(little));
    }
}

TEST(FWIOStreamExtended, DoublesRoundTripExactly)
{
    // The list includes denormal doubles, such as -2^-1070. The wider exponent of the extended
    // form holds them as ordinary numbers, so no bits may be lost on the way.
    const double values[] = {
        0.0, 0.5, 1.0, -1.0, 1e-300, 1e300, -1e300, -3.25, 0.1, -123456789.0625,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), -std::ldexp(1.0, -1070),
        HUGE_VAL, -HUGE_VAL,
    };
    for (double value : values) {
        SCOPED_TRACE(value);
        for (int32_t format : { 0, 4 }) {
            FWIOStream out(nullptr, 0, format);
            out.WriteExtended(value);
            ASSERT_EQ(12, out.GetSize());
            Reader reader(Contents(out), format);
            EXPECT_EQ(value, reader.stream.ReadExtended());
        }
    }
}

TEST(FWIOStreamExtended, NotANumberBecomesAnInfinityOfItsSign)
{
    unsigned char extended[kFWExtendedSize];
    FWDoubleToExtended(std::numeric_limits<double>::quiet_NaN(), extended);
    // The sign of a quiet NaN is not fixed, so it is left out of the comparison, here by fabs and
    // below by masking the top bit.
    EXPECT_EQ(HUGE_VAL, std::fabs(FWExtendedToDouble(extended)));
    EXPECT_EQ(0x7F, extended[0] & 0x7F);
    EXPECT_EQ(0xFF, extended[1]);
}

TEST(FWIOStreamExtended, ValuesBeyondTheDoubleRange)
{
    struct Case {
        Bytes extended;
        double expected;
    };
    // These are the ten bytes without the stream's padding. 0x7FFE means 2^16383, far above the
    // largest double; 0xC800 is a minus sign and 2^2049; 0x0001 is 2^-16382, too small for a
    // double, so it becomes 0. In the last case 0x40 is half of the leading bit, hence 0.5.
    const Case cases[] = {
        // Exponent 0x7FFF with a mantissa (a NaN elsewhere) is read as infinity.
        { { 0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0 }, HUGE_VAL },
        { { 0x7F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0 }, HUGE_VAL },
        { { 0xC8, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0 }, -HUGE_VAL },
        { { 0x00, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0 }, 0.0 },
        // The padding bytes of the stream form are ignored; the sign of 0 is dropped.
        { { 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0 }, 0.0 },
        // A mantissa without its integer bit still scales by the formula.
        { { 0x3F, 0xFF, 0x40, 0, 0, 0, 0, 0, 0, 0 }, 0.5 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, FWExtendedToDouble(c.extended.data()));
    }
    // The stream form has two more bytes after the exponent, here 12 34, which must not affect the
    // value.
    Reader reader({ 0x3F, 0xFF, 0x12, 0x34, 0x80, 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(1.0, reader.stream.ReadExtended());
}

// --- texts ------------------------------------------------------------------------------

TEST(FWIOStreamText, WriteStringAndReadCString)
{
    FWIOStream out(nullptr, 0, 0);
    FWStr<31> abc("abc");
    out.WriteString(abc);
    EXPECT_EQ(TextBytes("abc", true), Contents(out));

    Bytes bytes = TextBytes("abc", true);
    bytes.push_back('z');
    Reader reader(bytes);
    // The old text has to be replaced, not extended.
    FWDynamicString text("old");
    EXPECT_FALSE(reader.stream.ReadCString(text));
    EXPECT_TRUE(text == "abc");
    // The zero byte is consumed with the text, so the next read would get the 'z'.
    EXPECT_EQ(4, reader.stream.GetPosition());
}

TEST(FWIOStreamText, ReadCStringStopsQuietlyAtTheEnd)
{
    struct Case {
        Bytes bytes;
        const char* text;
        bool endedByStream;
        int32_t position;
    };
    // The result tells how the text ended: true at the end of the stream, false at a zero byte. An
    // empty stream thus differs from an empty text, though both clear the string, and neither
    // throws.
    const Case cases[] = {
        { TextBytes("ab", false), "ab", true, 2 },
        { {}, "", true, 0 },
        { { 0 }, "", false, 1 },
        { TextBytes("x", true), "x", false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reader reader(c.bytes);
        FWDynamicString text("old");
        EXPECT_EQ(c.endedByStream, reader.stream.ReadCString(text));
        EXPECT_TRUE(text == c.text);
        EXPECT_EQ(c.position, reader.stream.GetPosition());
    }
}

TEST(FWIOStreamText, ReadCStringIntoAFixedStringCutsTheText)
{
    Reader reader(TextBytes("abcdefgh", true));
    FWStr<3> text;
    EXPECT_FALSE(reader.stream.ReadCString(text));
    EXPECT_TRUE(text == "abc");
    // The text is cut to the 3 characters that fit, but the remaining ones are read as well, so
    // the stream stands after the zero byte and not in the middle of the text.
    EXPECT_TRUE(reader.stream.AtEnd());
}

TEST(FWIOStreamText, ReadCharsStoresWhatFitsAndCountsWhatItRead)
{
    struct Case {
        Bytes bytes;
        int32_t room;
        const char* stored;
        int32_t count;
    };
    // The room includes the zero byte that ends the stored text, so 3 leaves space for "ab". The
    // count includes the zero byte read from the stream: 5 for "abcd" with one, 4 without.
    const Case cases[] = {
        { TextBytes("abcd", true), 3, "ab", 5 },
        { TextBytes("abcd", true), 5, "abcd", 5 },
        { TextBytes("abcd", true), 10, "abcd", 5 },
        { TextBytes("abcd", true), 1, "", 5 },
        { TextBytes("ab", false), 10, "ab", 2 },
        { TextBytes("abcd", false), 3, "ab", 4 },
        { {}, 4, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " room " << c.room);
        char buffer[12];
        std::memset(buffer, '#', sizeof buffer);
        Reader reader(c.bytes);
        EXPECT_EQ(c.count, reader.stream.ReadChars(buffer, c.room));
        EXPECT_STREQ(c.stored, buffer);
        EXPECT_EQ(c.count, reader.stream.GetPosition());
        // Nothing may be written from the given room on, even when the text is longer.
        for (int32_t i = c.room; i < 12; ++i) EXPECT_EQ('#', buffer[i]) << i;
    }
}

TEST(FWIOStreamText, ReadCharsWithoutRoomOnlySkips)
{
    char buffer[2] = { '#', '#' };
    Reader reader(TextBytes("abc", true));
    // With no room not even an ending zero byte may be stored, yet the text is consumed: three
    // letters and its zero byte.
    EXPECT_EQ(4, reader.stream.ReadChars(buffer, 0));
    EXPECT_EQ('#', buffer[0]);
    Reader again(TextBytes("abc", true));
    EXPECT_EQ(4, again.stream.ReadChars(nullptr, 5));
}

TEST(FWIOStreamText, SkipCString)
{
    Bytes bytes = TextBytes("abc", true);
    bytes.push_back('d');
    Reader reader(bytes);
    reader.stream.SkipCString();
    EXPECT_EQ(4, reader.stream.GetPosition());
    // The 'd' has no zero byte after it, so this skip ends at the end of the stream. The one after
    // it starts there and does nothing.
    reader.stream.SkipCString();
    EXPECT_TRUE(reader.stream.AtEnd());
    reader.stream.SkipCString();
    EXPECT_TRUE(reader.stream.AtEnd());
}

TEST(FWIOStreamText, WriteCharsStopsAtCountOrZeroByte)
{
    struct Case {
        const char* text;
        int32_t count;
        Bytes expected;
    };
    // The count limits the characters taken from the text; the ending zero byte is added on top,
    // so 3 characters take 4 bytes. A null text is written like an empty one.
    const Case cases[] = {
        { "abcdef", 3, TextBytes("abc", true) },
        { "ab", 10, TextBytes("ab", true) },
        { "abc", 0, { 0 } },
        { nullptr, 5, { 0 } },
    };
    for (const Case& c : cases) {
        FWIOStream out(nullptr, 0, 0);
        out.WriteChars(c.text, c.count);
        EXPECT_EQ(c.expected, Contents(out));
    }
    FWIOStream out(nullptr, 0, 0);
    out.WriteString(FWDynamicString());
    EXPECT_EQ(Bytes{ 0 }, Contents(out));
}

// --- size fields ------------------------------------------------------------------------

TEST(FWIOStreamSizedBlock, EndRightAfterBeginPatchesZero)
{
    FWIOStream out(nullptr, 0, 0);
    out.WriteChar(1);
    // Begin reserves a 4-byte field and returns where the field is, here 1, after the char. End
    // needs this value to find the field again.
    const int32_t position = out.BeginSizedBlock();
    EXPECT_EQ(1, position);
    out.EndSizedBlock(position);
    EXPECT_EQ(5, out.GetPosition());
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 0 }), Contents(out));
}

TEST(FWIOStreamSizedBlock, EndPatchesTheBytesAfterTheField)
{
    FWIOStream out(nullptr, 0, 4);
    const int32_t position = out.BeginSizedBlock();
    out.WriteLong(7);
    out.WriteChar(8);
    out.EndSizedBlock(position);
    EXPECT_EQ(9, out.GetPosition());
    // The size counts what follows the field but not the field itself: 4 + 1 = 5. It is stored in
    // the stream's byte order, low byte first in format 4.
    EXPECT_EQ((Bytes{ 5, 0, 0, 0, 7, 0, 0, 0, 8 }), Contents(out));
}

TEST(FWIOStreamSizedBlock, PatchesReturnToWhereTheStreamWas)
{
    FWIOStream out(nullptr, 0, 0);
    const int32_t first = out.BeginSizedBlock();
    const int32_t second = out.BeginSizedBlock();
    out.WriteChar(3);
    // Stores the current position, 9, in the field at 0 and returns to 9. Without the return,
    // later writes would land on the bytes after the field.
    out.PatchPosition(first);
    EXPECT_EQ(9, out.GetPosition());
    out.PatchLong(second, -1);
    EXPECT_EQ(9, out.GetPosition());
    EXPECT_EQ((Bytes{ 0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 3 }), Contents(out));
}

// --- progress ---------------------------------------------------------------------------

namespace {

// The callback is a plain function without a user argument, so it can leave its reports only in a
// global.
std::vector<std::pair<int32_t, int32_t>> gReports;

void RecordProgress(int32_t position, int32_t size)
{
    gReports.emplace_back(position, size);
}

}  // namespace

TEST(FWIOStreamProgress, ReportsOnDestructionEvenWhenIdle)
{
    gReports.clear();
    {
        FWIOStream s(nullptr, 0, 0);
        s.SetProgressProc(RecordProgress);
        // The inner scope is needed because the last report is made when the stream is destroyed.
        EXPECT_EQ(&RecordProgress, s.GetProgressProc());
    }
    ASSERT_EQ(1u, gReports.size());
    // The final report is 100 of 100, a plain "done" that doesn't depend on the stream's size:
    // this one is empty.
    EXPECT_EQ(std::make_pair(100, 100), gReports[0]);
}

TEST(FWIOStreamProgress, FirstOperationReportsThenReportsAreSpaced)
{
    gReports.clear();
    {
        const Bytes bytes(64, 1);
        Reader reader(bytes);
        reader.stream.SetProgressProc(RecordProgress);
        reader.stream.ReadChar();
        ASSERT_EQ(1u, gReports.size());
        // The position is the one after the read, 1 of 64.
        EXPECT_EQ(std::make_pair(1, 64), gReports[0]);
        // Far less than the 500 ms between reports passes during these reads.
        for (int i = 0; i < 10; ++i) reader.stream.ReadShort();
        EXPECT_EQ(1u, gReports.size());
    }
    ASSERT_EQ(2u, gReports.size());
    // Only 1 + 10 * 2 = 21 of the 64 bytes were read, yet the end is reported as complete.
    EXPECT_EQ(std::make_pair(100, 100), gReports[1]);
}

TEST(FWIOStreamProgress, NoCallbackNoReports)
{
    gReports.clear();
    {
        Reader reader({ 1, 2 });
        reader.stream.ReadShort();
    }
    // Checked after the stream is gone, so this also covers the final report.
    EXPECT_TRUE(gReports.empty());
}

// --- file form --------------------------------------------------------------------------

namespace {

const char* const kFileText = "FWIOStreamTest.bin";
const FWFilePath kFileName(kFileText);

// A failed ASSERT leaves only this function, not the test that called it, which then goes on
// without the file.
void WriteFile(const Bytes& bytes)
{
    std::FILE* f = std::fopen(kFileText, "wb");
    ASSERT_NE(nullptr, f);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(FWIOStreamFile, WritesAndReadsAFile)
{
    std::remove(kFileText);
    {
        FWIOStream out(kFileName, 1, 0);
        // The file form has no memory block to show.
        EXPECT_EQ(nullptr, out.GetMemoryData());
        const CharLong record = { 'q', 0x01020304 };
        out.WriteFormatted(&record, "cl");
        out.WriteString(FWStr<31>("hi"));
    }
    {
        FWIOStream in(kFileName, 0, 0);
        // The packed record takes 1 + 4 bytes and "hi" with its zero byte takes 3.
        EXPECT_EQ(8, in.GetSize());
        CharLong record = { 0, 0 };
        EXPECT_EQ(5, in.ReadFormatted(&record, "cl", sizeof record));
        EXPECT_EQ('q', record.c);
        EXPECT_EQ(0x01020304, record.l);
        FWDynamicString text;
        EXPECT_FALSE(in.ReadCString(text));
        EXPECT_TRUE(text == "hi");
        EXPECT_TRUE(in.AtEnd());
    }
    std::remove(kFileText);
}

TEST(FWIOStreamFile, TextReadersStopQuietlyAtTheEndOfAFile)
{
    WriteFile(TextBytes("abc", false));
    {
        FWIOStream in(kFileName, 0, 0);
        FWDynamicString text;
        EXPECT_TRUE(in.ReadCString(text));
        EXPECT_TRUE(text == "abc");
        // Having run into the end of the file doesn't spoil the stream: after going back it can be
        // read again.
        in.SetPosition(0);
        char buffer[8];
        EXPECT_EQ(3, in.ReadChars(buffer, sizeof buffer));
        EXPECT_STREQ("abc", buffer);
        in.SetPosition(1);
        in.SkipCString();
        EXPECT_EQ(3, in.GetPosition());
    }
    std::remove(kFileText);
}

TEST(FWIOStreamFile, ModeDecidesTheAccess)
{
    std::remove(kFileText);
    // Reading doesn't create a file, so the missing one is an error.
    EXPECT_THROW(FWIOStream(kFileName, 0, 0), FWOpenFailedException);

    WriteFile({ 1, 2 });
    {
        // Modes 2 and 3 read and write (and start an empty file).
        FWIOStream s(kFileName, 3, 4);
        s.WriteShort(0x0102);
        s.SetPosition(0);
        EXPECT_EQ(0x0102, s.ReadShort());
        EXPECT_EQ(2, s.GetSize());
    }
    {
        // Any other mode reads.
        FWIOStream s(kFileName, 7, 4);
        EXPECT_THROW(s.WriteChar(1), FWWriteAccessException);
        // Mode 3 left 02 01 in the file, the short 0x0102 with its low byte first. The refused
        // write did not move the position, so the first byte is read.
        EXPECT_EQ(2, s.ReadChar());
    }
    {
        FWIOStream s(kFileName, 1, 4);
        EXPECT_THROW(s.ReadChar(), FWReadAccessException);
    }
    std::remove(kFileText);
}

// A file name given as plain text must not be taken for a block of bytes.
TEST(FWIOStreamFile, TextIsNeitherAPathNorBytesByItself)
{
    // A const char* converts to const void* by itself, so this holds only if the class rules it
    // out. The extra parentheses keep the commas of the template arguments from splitting the
    // macro's argument.
    EXPECT_FALSE((std::is_constructible<FWIOStream, const char*, int32_t, int32_t>::value));
    EXPECT_TRUE((std::is_constructible<FWIOStream, FWFilePath, int32_t, int32_t>::value));
    EXPECT_TRUE((std::is_constructible<FWIOStream, const void*, int32_t, int32_t>::value));
    // A plain nullptr must stay allowed, since the tests above start their empty memory streams
    // with it.
    EXPECT_TRUE((std::is_constructible<FWIOStream, std::nullptr_t, int32_t, int32_t>::value));
}
