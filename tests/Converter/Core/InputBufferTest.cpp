/*
 * Tests the buffered big- and little-endian input reader: typed values, blocks, text lines,
 * strings, chunks, seeking and the pool of buffers. A test writes its bytes to a file through Open
 * and then calls free functions that work on the currently selected buffer. Several cases size
 * their data from kInputBufferBytes so that a value or line is cut by a refill. Reading past the
 * end sets the shared abort flag; from then on the readers give zeros, so a test that goes on with
 * new data clears the flag first.
 */
#include "TranslationSession.h"

#include "HexBytes.h"
#include "TestFiles.h"

#include "InputBuffer.h"
#include "PString.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns a string with a leading length byte into a std::string; the length is taken from p[0], so
// zeros inside the text are kept.
std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string BigEndian32(uint32_t v)
{
    std::string s(4, '\0');
    // Fills from the last byte to the first, taking the low eight bits each time: 0x01020304 puts
    // 04 at index 3 and 01 at index 0.
    for (int i = 3; i >= 0; --i) {
        s[size_t(i)] = char(v & 0xFF);
        v >>= 8;
    }
    return s;
}

class InputBufferTest : public TranslationSession {
protected:
    // Has to return void because of ASSERT_TRUE. A failure there leaves this helper but not the
    // test that called it.
    void Open(const std::string& name, const std::string& content)
    {
        WriteWholeFile(name, content);
        ASSERT_TRUE(OpenInputFile(FWFilePath(name.c_str())));
    }
};

struct StraddleCase {
    int lead;  // bytes before the first value
};

class Straddle : public InputBufferTest, public ::testing::WithParamInterface<StraddleCase> {};

// The values run across the end of the first buffer load at every alignment; each one must
// read as its index, the ones cut by the refill included.
TEST_P(Straddle, ValuesAcrossTheRefillBoundaryReadAsInsideTheBuffer)
{
    const int lead = GetParam().lead;
    // Two values more than one buffer load holds, so the reads go on past the refill whatever the
    // lead is.
    const uint32_t count = kInputBufferBytes / 4 + 2;
    std::string content(size_t(lead), 'L');
    for (uint32_t i = 0; i < count; ++i)
        content += BigEndian32(0x01000000u + i);
    Open("straddle.bin", content);
    for (int i = 0; i < lead; ++i)
        ASSERT_EQ(ReadUInt8(), 'L');
    // Counts the mismatches and checks once, so a shifted read gives one failure instead of
    // thousands.
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (ReadUInt32BE() != 0x01000000u + i)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_FALSE(IsAborted());
    EXPECT_TRUE(AtEndOfInput());
}

INSTANTIATE_TEST_SUITE_P(EveryAlignment, Straddle,
                         ::testing::Values(StraddleCase{0}, StraddleCase{1}, StraddleCase{2},
                                           StraddleCase{3}));

TEST_F(InputBufferTest, ADoubleAcrossTheBoundaryReadsWhole)
{
    // Leaves three bytes of the first load for the double; its other five bytes arrive with the
    // refill.
    std::string content(size_t(kInputBufferBytes - 3), '\0');
    content += FromHex("3FF8000000000000");  // 1.5
    Open("double.bin", content);
    ASSERT_EQ(ReadBytes(&content[0], kInputBufferBytes - 3), kInputBufferBytes - 3);
    EXPECT_EQ(ReadDoubleBE(), 1.5);
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, ReadingFourBytesOfAThreeByteFileAbortsWithZero)
{
    Open("three.bin", "\x01\x02\x03");
    // Too few bytes make the whole value zero; the three that exist are not returned as a partial
    // number.
    EXPECT_EQ(ReadInt32BE(), 0);
    EXPECT_TRUE(IsAborted());
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_EQ(sink.messages.size(), 1u);
    // Everything after the abort is zero without a further message.
    EXPECT_EQ(ReadUInt8(), 0);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(InputBufferTest, SeekBeyondTheSizeLandsAtTheSize)
{
    Open("seek.bin", "0123456789");
    // SeekInput returns the position it really reached, held between 0 and the file size, and a
    // target outside that range is no error.
    EXPECT_EQ(SeekInput(100), 10);
    EXPECT_EQ(InputPosition(), 10);
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_EQ(SeekInput(-5), 0);
    EXPECT_EQ(ReadUInt8(), '0');
    // Inside the buffered window and before it, forwards and back.
    EXPECT_EQ(SeekInput(7), 7);
    EXPECT_EQ(ReadUInt8(), '7');
    EXPECT_EQ(SeekInput(2), 2);
    EXPECT_EQ(ReadUInt16BE(), ('2' << 8) | '3');
    // The 16-bit read ended at 4, so this reaches 7. After one more byte the position is 8, and
    // skipping -8 arrives at 0.
    SkipInput(3);
    EXPECT_EQ(ReadUInt8(), '7');
    SkipInput(-8);
    EXPECT_EQ(InputPosition(), 0);
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, SeekAfterDirectStreamUseReadsTheRightBytes)
{
    Open("sync.bin", "abcdefgh");
    EXPECT_EQ(ReadUInt8(), 'a');
    // The reader had taken one byte. Synchronising the stream must not change the logical
    // position, so the next byte is 'b' whatever had been buffered ahead.
    SyncInputStream();
    EXPECT_EQ(ReadUInt8(), 'b');
    ResetInput();
    EXPECT_EQ(InputPosition(), 0);
    EXPECT_EQ(ReadUInt8(), 'a');
}

TEST_F(InputBufferTest, LineEndsOfAllThreeKindsGiveTheSameLines)
{
    // Two different end characters in a row form one line end, while two equal ones are two ends
    // with an empty line between them. All four files therefore hold the same four lines.
    const char* files[] = {"one\r\ntwo\r\n\r\nthree", "one\ntwo\n\nthree", "one\n\rtwo\n\r\n\rthree",
                           "one\rtwo\r\rthree"};
    for (const char* content : files) {
        Open("lines.txt", content);
        std::vector<std::string> lines;
        // The limit of 10 ends the loop should the end of the input not be reached.
        for (int i = 0; i < 10 && !AtEndOfInput(); ++i)
            lines.push_back(Text(ReadTextLine()));
        const std::vector<std::string> expected = {"one", "two", "", "three"};
        EXPECT_EQ(lines, expected) << content;
        CloseInput();
    }
}

TEST_F(InputBufferTest, ALongLineComesBackInPiecesOf255)
{
    std::string line;
    // The alphabet repeats after 26 characters, which does not divide 255, so a piece that was
    // dropped or read twice would change the joined text.
    for (int i = 0; i < 600; ++i)
        line += char('a' + i % 26);
    Open("long.txt", line + "\r\nnext\r\n");
    // One length byte and up to 255 characters, the most that a length byte can state.
    unsigned char piece[256];
    std::vector<size_t> sizes;
    std::string joined;
    for (int i = 0; i < 3; ++i) {
        ReadTextLine(piece);
        sizes.push_back(piece[0]);
        joined += Text(piece);
    }
    // 600 characters split into 255 + 255 + 90. The line end is taken with the third piece, so the
    // next call returns "next" and not an empty line.
    EXPECT_EQ(sizes, (std::vector<size_t>{255, 255, 90}));
    EXPECT_EQ(joined, line);
    EXPECT_EQ(Text(ReadTextLine()), "next");
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_FALSE(IsAborted());
}

// Lines taken where they lie come whole at any length: longer than the buffer, with their
// end (and its partner) on either side of a refill.
TEST_F(InputBufferTest, LinesInPlaceComeWholeAtAnyLength)
{
    auto line = [](size_t n, char first) {
        std::string s(n, 'x');
        // Puts a changing letter at every 4099th place among the x's, so that parts of a long line
        // joined in the wrong order or at the wrong offset do not compare equal.
        for (size_t i = 0; i < n; i += 4099)
            s[i] = char(first + i % 7);
        return s;
    };
    const size_t buffer = size_t(kInputBufferBytes);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // A null end separates the lines with "\n" and leaves the last one without an end.
        const char* end;
    };
    const Case cases[] = {
        {"one line of three buffers", {line(3 * buffer + 17, 'a'), "f 1 2 3"}, "\n"},
        {"a line that fills the buffer exactly", {line(buffer, 'b'), "next"}, "\r\n"},
        {"the end's partner behind the buffer", {line(buffer - 1, 'c'), "next"}, "\r\n"},
        {"a long line after short ones", {"one", "two", line(buffer + 5, 'd'), "", "last"}, "\n\r"},
        {"a long last line without its end", {"one", line(2 * buffer + 3, 'e')}, nullptr},
        {"a long line of CR ends", {line(buffer + 1, 'f'), line(buffer * 2, 'g'), "x"}, "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const bool last = i + 1 == c.lines.size();
            content += c.lines[i] + (!c.end ? (last ? "" : "\n") : c.end);
        }
        Open("long.txt", content);
        std::vector<std::string> read;
        const char* text;
        int32_t length;
        // Copies the text before the next call, because the pointer refers to the reader's memory
        // and not to storage of the caller.
        for (int i = 0; i < 10 && ReadLineInPlace(&text, &length); ++i)
            read.emplace_back(text, size_t(length));
        ASSERT_EQ(read.size(), c.lines.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_TRUE(read[i] == c.lines[i]) << "line " << i << " of " << read[i].size();
        EXPECT_TRUE(AtEndOfInput());
        EXPECT_FALSE(IsAborted());
        CloseInput();
    }
}

// The line end is found eight characters a step: lines of every length from every offset,
// of characters that differ from a line end in one bit or lie beside it, end where the first
// '\n' or '\r' stands, whatever the word it falls in holds.
TEST_F(InputBufferTest, LinesInPlaceEndAtTheirFirstLineEnd)
{
    // Neither '\n' nor '\r' itself is in the list, so the end appended to a line is the first one
    // in it. The last entry works out to 0x07, the bits in which the two differ.
    const char near[] = {'\x00', '\x09', '\x0B', '\x0C', '\x0E', '\x8A', '\x8D', '\x2A', '\x2D',
                         '\x4A', '\x4D', '\xFF', 'a',    '\x0A' ^ '\x0D'};
    const char* ends[] = {"\n", "\r", "\r\n", "\n\r"};
    std::vector<std::string> lines;
    std::string content;
    uint32_t step = 1;
    // Lengths start at 1 so that a character stands between two line ends; with an empty line, a
    // "\n" and the following "\r" would be read as a single end.
    for (int32_t length = 1; length <= 40; ++length)
        for (int end = 0; end < 4; ++end) {
            std::string line;
            for (int32_t i = 0; i < length; ++i) {
                // A fixed start value gives the same text on each run. The index comes from the
                // upper bits, since the low bits of such a generator repeat after short periods.
                step = step * 1103515245u + 12345u;
                line += near[(step >> 16) % sizeof near];
            }
            lines.push_back(line);
            content += line + ends[end];
        }
    Open("ends.txt", content);
    std::vector<std::string> read;
    const char* text;
    int32_t length;
    // Allows one line more than expected, so a surplus line shows up in the size check below.
    for (size_t i = 0; i <= lines.size() && ReadLineInPlace(&text, &length); ++i)
        read.emplace_back(text, size_t(length));
    ASSERT_EQ(read.size(), lines.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(read[i] == lines[i]) << "line " << i;
    EXPECT_TRUE(AtEndOfInput());
    CloseInput();
}

TEST_F(InputBufferTest, TypedReadersAssembleTheirByteOrder)
{
    // The values have their top bit set or differ from byte to byte, so a wrong byte order or a
    // wrong sign extension changes the result. The little-endian 0180, for example, must give
    // 0x8001.
    Open("typed.bin", FromHex("FF  8001 0180  8001 0180  80000001 80000001 01000080"
                              "3F800000 0000803F  3FF0000000000000 000000000000F03F"
                              "3FFF 8000000000000000  C000 C000000000000000"
                              "010203 030201 0102 0201 01020304"
                              "01000080 0807060504030201 FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(ReadUInt8(), 0xFF);
    EXPECT_EQ(ReadInt16BE(), int16_t(0x8001));
    EXPECT_EQ(ReadInt16LE(), int16_t(0x8001));
    EXPECT_EQ(ReadUInt16BE(), 0x8001);
    EXPECT_EQ(ReadUInt16LE(), 0x8001);
    EXPECT_EQ(ReadInt32BE(), int32_t(0x80000001u));
    EXPECT_EQ(ReadUInt32BE(), 0x80000001u);
    EXPECT_EQ(ReadInt32LE(), int32_t(0x80000001u));
    EXPECT_EQ(ReadFloatBE(), 1.0f);
    EXPECT_EQ(ReadFloatLE(), 1.0f);
    EXPECT_EQ(ReadDoubleBE(), 1.0);
    EXPECT_EQ(ReadDoubleLE(), 1.0);
    EXPECT_EQ(ReadExtendedBE(), 1.0);
    // C000 is the sign bit plus exponent 0x4000, a factor of two, and the mantissa C000... is 1.5,
    // which makes -3.0. This form has ten bytes, without padding between exponent and mantissa.
    EXPECT_EQ(ReadExtendedBE(), -3.0);
    EXPECT_EQ(ReadSizedUInt(3), 0x010203u);
    // A negative size selects little-endian order: the bytes 03 02 01 give the same number as 01
    // 02 03 read with size 3.
    EXPECT_EQ(ReadSizedUInt(-3), 0x010203u);
    EXPECT_EQ(ReadSizedUInt(2), 0x0102u);
    EXPECT_EQ(ReadSizedUInt(-2), 0x0102u);
    EXPECT_EQ(ReadSizedUInt(4), 0x01020304u);
    EXPECT_EQ(ReadUInt32LE(), 0x80000001u);
    EXPECT_EQ(ReadUInt64LE(), 0x0102030405060708ull);
    EXPECT_EQ(ReadUInt64LE(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_FALSE(IsAborted());
    EXPECT_TRUE(AtEndOfInput());
}

TEST_F(InputBufferTest, NonFiniteNumbersReadAsZero)
{
    // Infinities of both signs and NaNs, in each width. They become zero without an abort, so
    // damaged numbers do not stop the reading.
    Open("nonfinite.bin", FromHex("7F800000 FF800000 7FC00000 0000807F"
                                  "7FF0000000000000 7FF8000000000001"
                                  "7FFF 8000000000000000 7FFE FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(ReadFloatBE(), 0.0f);
    EXPECT_EQ(ReadFloatBE(), 0.0f);
    EXPECT_EQ(ReadFloatBE(), 0.0f);
    EXPECT_EQ(ReadFloatLE(), 0.0f);
    EXPECT_EQ(ReadDoubleBE(), 0.0);
    EXPECT_EQ(ReadDoubleBE(), 0.0);
    EXPECT_EQ(ReadExtendedBE(), 0.0);
    EXPECT_EQ(ReadExtendedBE(), 0.0);  // finite, but beyond the range of a double
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, BadSizedReadIsReported)
{
    Open("sized.bin", "abcdefgh");
    // Five bytes do not fit a 32-bit result, so the request is refused with zero and an abort
    // although the file has enough data.
    EXPECT_EQ(ReadSizedUInt(5), 0u);
    EXPECT_TRUE(IsAborted());
}

TEST_F(InputBufferTest, BlockReadsKeepTheirPlaceOnEveryPath)
{
    std::string content;
    // Steps of 7 run through all 256 byte values before repeating, so a block shifted by fewer
    // than 256 bytes does not match.
    for (int i = 0; i < 0x50000; ++i)
        content += char(i * 7);
    Open("large.bin", content);
    // From the buffer, from the buffer and a refill, from the refilled buffer; then again
    // from the start with a read long enough to go straight to the file.
    const int32_t sizes[] = {1, 0x30000, 0x10005, 0xFFFA};
    int32_t at = 0;
    for (int32_t size : sizes) {
        std::vector<char> out(size_t(size), 'x');
        ASSERT_EQ(ReadBytes(out.data(), size), size);
        EXPECT_EQ(std::memcmp(out.data(), content.data() + at, out.size()), 0) << size;
        at += size;
        EXPECT_EQ(InputPosition(), at);
    }
    EXPECT_TRUE(AtEndOfInput());
    SeekInput(3);
    std::vector<char> direct(0x40000);
    ASSERT_EQ(ReadBytes(direct.data(), int32_t(direct.size())), int32_t(direct.size()));
    EXPECT_EQ(std::memcmp(direct.data(), content.data() + 3, direct.size()), 0);
    // The long read covered 0x40000 bytes from position 3, so a buffered read has to continue at
    // 0x40003 and not at a place the buffer still remembers.
    EXPECT_EQ(ReadUInt8(), uint8_t(content[0x40003]));
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, ABlockPastTheEndGivesZerosAndAborts)
{
    Open("short.bin", "abcdef");
    char out[8];
    std::memset(out, 'x', sizeof out);
    // The result is 0 and not the 6 bytes available, and the whole destination is zeroed, so no
    // part of a truncated block can be taken for data.
    EXPECT_EQ(ReadBytes(out, 8), 0);
    EXPECT_EQ(std::string(out, 8), std::string(8, '\0'));
    EXPECT_TRUE(IsAborted());
    CloseInput();
    // Without this the second read would return zeros because of the old abort and would prove
    // nothing.
    ClearAborted();
    std::vector<char> big(0x20000, 'x');
    Open("short.bin", "abcdef");
    EXPECT_EQ(ReadBytes(big.data(), int32_t(big.size())), 0);
    EXPECT_EQ(big[0], '\0');
    EXPECT_EQ(big.back(), '\0');
    EXPECT_TRUE(IsAborted());
}

TEST_F(InputBufferTest, AfterAnAbortReadersGiveZerosWithoutMoving)
{
    Open("abort.bin", "\x01\x02\x03\x04\x05\x06\x07\x08");
    EXPECT_EQ(ReadUInt8(), 1);
    SetAborted();
    EXPECT_EQ(ReadUInt8(), 0);
    EXPECT_EQ(ReadLongBE(), 0);
    EXPECT_EQ(PeekUInt8(), 0);
    // After an abort a seek does not move; it returns the position where the input stands.
    EXPECT_EQ(SeekInput(5), 1);
    EXPECT_EQ(InputPosition(), 1);
    // True although seven bytes remain, so a loop that runs until the end of the input also stops
    // after an abort.
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(ResetInput());
}

TEST_F(InputBufferTest, PeekAtTheEndIsZeroWithoutFailing)
{
    Open("peek.bin", "Q");
    EXPECT_EQ(PeekUInt8(), 'Q');
    EXPECT_EQ(ReadUInt8(), 'Q');
    EXPECT_EQ(PeekUInt8(), 0);
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, CStringsEndAtTheirZeroOr255Characters)
{
    std::string full(255, 'n');
    // The lengths are given explicitly because a std::string built from a literal alone would stop
    // at the first zero.
    Open("cstrings.bin", std::string("abc\0", 4) + std::string("\0", 1) + full +
                             std::string("\0", 1) + full + "zz" + std::string("\0", 1));
    EXPECT_EQ(Text(ReadCString()), "abc");
    EXPECT_EQ(Text(ReadCString()), "");
    EXPECT_EQ(Text(ReadCString()), full);  // its terminator is taken too
    // This string has no zero after its 255 characters. Reading stops at the limit and leaves "zz"
    // as the beginning of the next string.
    EXPECT_EQ(Text(ReadCString()), full);
    EXPECT_EQ(Text(ReadCString()), "zz");
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, ACStringWithoutItsZeroReadsPastTheEnd)
{
    Open("unterminated.bin", "abc");
    // The characters found are still returned; the abort flag is what tells the caller that the
    // terminator was missing.
    EXPECT_EQ(Text(ReadCString()), "abc");
    EXPECT_TRUE(IsAborted());
}

TEST_F(InputBufferTest, ChunkHelpersWalkAnIFFLayout)
{
    Open("chunks.bin", FromHex("434F5244 00000003 AABBCC  46414354 00000010"));
    uint32_t id = 0;
    int32_t size = 0;
    ReadChunkHeader(&id, &size);
    EXPECT_EQ(id, 0x434F5244u);
    EXPECT_EQ(size, 3);
    SkipInput(size);
    // ReadChunkLong deducts four from the count the caller keeps. With nothing remaining it
    // returns false and does not move: 8 bytes of header, 3 skipped and 4 read leave the position
    // at 15.
    int32_t remaining = 4;
    uint32_t value = 0;
    EXPECT_TRUE(ReadChunkLong(&remaining, &value));
    EXPECT_EQ(value, 0x46414354u);
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(ReadChunkLong(&remaining, &value));
    EXPECT_EQ(InputPosition(), 15);
}

TEST_F(InputBufferTest, SizedBlocksAreSkippedAndANegativeSizeIsRefused)
{
    Open("blocks.bin", FromHex("00000002 AAAA 7F  FFFFFFFC 00000000"));
    // The result includes the four bytes of the length word itself: 4 + 2 = 6.
    EXPECT_EQ(SkipSizedBlock(), 6);
    EXPECT_EQ(ReadUInt8(), 0x7F);
    // A negative length would walk back over the same bytes for ever.
    EXPECT_EQ(SkipSizedBlock(), 4);
    EXPECT_TRUE(IsAborted());
}

TEST_F(InputBufferTest, ASizedBlockPastTheEndStopsAtTheEnd)
{
    Open("block.bin", FromHex("7FFFFFFF 0102"));
    // 0x7FFFFFFF plus the four bytes of the length word would overflow an int32_t, so the result
    // is held at INT32_MAX. The skip itself stops at the end of the file and does not count as a
    // failure.
    EXPECT_EQ(SkipSizedBlock(), INT32_MAX);
    EXPECT_TRUE(AtEndOfInput());
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, AMissingFileRaisesTheOpenFailure)
{
    // A file that cannot be opened is reported by an exception and leaves the abort flag alone.
    EXPECT_THROW(OpenInputFile(FWFilePath("no such file.bin")), FWOpenFailedException);
    EXPECT_FALSE(IsAborted());
}

TEST_F(InputBufferTest, BuffersOfThePoolKeepTheirOwnFiles)
{
    // The pool size is held within its limits: a request for 40 gives the maximum, and a negative
    // one, further down, gives an empty pool.
    EXPECT_EQ(ResizeInputPool(40), kMaxInputBuffers);
    EXPECT_EQ(ResizeInputPool(2), 2);
    Open("first.bin", "11");
    SetInputBuffer(1);
    EXPECT_EQ(CurrentInputBufferIndex(), 1);
    Open("second.bin", "22");
    EXPECT_EQ(ReadUInt8(), '2');
    // Going back to the first buffer must find its own file and position, unaffected by the read
    // from the second.
    SetInputBuffer(0);
    EXPECT_EQ(ReadUInt8(), '1');
    EXPECT_EQ(InputPosition(), 1);
    SetInputBuffer(1);
    EXPECT_EQ(InputPosition(), 1);
    // CloseInput works on the selected buffer, so each of the two has to be selected and closed
    // before the pool is emptied.
    CloseInput();
    SetInputBuffer(0);
    CloseInput();
    EXPECT_EQ(ResizeInputPool(-3), 0);
    EXPECT_EQ(CurrentInputBuffer(), nullptr);
    EXPECT_EQ(ReadUInt8(), 0);  // no buffer: nothing to read, nothing breaks
}

TEST_F(InputBufferTest, ABadIndexIsReportedAndTheSelectionStays)
{
    // An index outside the pool gives a message with the number in it, and buffer 0, selected
    // before the call, stays in use.
    SetInputBuffer(5);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Bad input buffer index in SetInputBuffer: 5");
    EXPECT_EQ(CurrentInputBufferIndex(), 0);
    EXPECT_NE(CurrentInputBuffer(), nullptr);
}

} // namespace
