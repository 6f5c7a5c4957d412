/*
 * Drives the output buffer functions against small real files and compares the bytes with values
 * worked out by hand. Begin opens a file and starts the output, the test then writes, patches,
 * pads or seeks, and Finish closes the file and reads it back, so such a test judges what reached
 * the disk and not what the buffer holds. The selected buffer, the abort state and the sink's
 * messages are shared through the session, which is how the tests of refused calls see their
 * reports.
 */
#include "TranslationSession.h"

#include "HexBytes.h"
#include "TestFiles.h"

#include "OutputBuffer.h"
#include "PString.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class OutputBufferTest : public TranslationSession {
protected:
    // Opens the file on the current output buffer and begins the output, as an exporter
    // finds it.
    void Begin(const std::string& name)
    {
        fileName = name;
        OpenOutputFile(FWFilePath(name.c_str()));
        BeginOutput();
    }
    // Closes before reading, because bytes may still sit in the buffer until then. A test calls it
    // once, as its last step on the file.
    std::string Finish()
    {
        CloseOutput();
        return ReadWholeFile(fileName);
    }
    std::string fileName;
};

TEST_F(OutputBufferTest, TypedWritersWriteTheirByteOrder)
{
    Begin("typed.bin");
    WriteUInt8(0xAB);
    WriteInt16BE(-2);
    WriteUInt16BE(0x1234);
    WriteInt32BE(-2);
    WriteLongBE(0x11223344);
    // The sign of the size picks the byte order and its magnitude the number of bytes: 3 gives AB
    // CD EF, -3 gives EF CD AB, and size 1 keeps only the low byte, 0x34 of 0x1234.
    WriteSizedUInt(0x00ABCDEF, 3);
    WriteSizedUInt(0x00ABCDEF, -3);
    WriteSizedUInt(0x1234, 1);
    WriteFloatBE(1.0f);
    WritePStr(PS("hi"));
    WriteUInt16LE(0x1234);
    WriteUInt32LE(0x80000001u);
    WriteUInt64LE(0x0102030405060708ull);
    WriteFloatLE(1.0f);
    // The sizes add up to 1+2+2+4+4+3+3+1+4+2+2+4+8+4 = 44; the two characters of the string go
    // out without a length byte.
    EXPECT_EQ(OutputPosition(), 44);
    EXPECT_EQ(Finish(), FromHex("AB FFFE 1234 FFFFFFFE 11223344 ABCDEF EFCDAB 34 3F800000 6869"
                                "3412 01000080 0807060504030201 0000803F"));
    EXPECT_FALSE(IsAborted());
}

TEST_F(OutputBufferTest, NonFiniteFloatsAreWrittenAsZero)
{
    Begin("floats.bin");
    WriteFloatBE(std::numeric_limits<float>::infinity());
    WriteFloatBE(-std::numeric_limits<float>::infinity());
    WriteFloatBE(std::numeric_limits<float>::quiet_NaN());
    // A finite value next to the replaced ones shows that only infinities and NaN become zero;
    // -0.5 is BF000000.
    WriteFloatBE(-0.5f);
    WriteFloatLE(std::numeric_limits<float>::quiet_NaN());
    WriteFloatLE(-0.5f);
    EXPECT_EQ(Finish(), FromHex("00000000 00000000 00000000 BF000000 00000000 000000BF"));
}

TEST_F(OutputBufferTest, AFormWithOneChunkHasSize22)
{
    Begin("form.bin");
    const int32_t sizeField = BeginForm(0, 0x33444641);  // '3DFA'
    const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    WriteChunk(data, 10, 0x54455354);  // 'TEST'
    EXPECT_EQ(sizeField, 4);
    // The size counts what follows its own four bytes. The position is 4+4+4 for the form header,
    // 8 for the chunk header and 10 of data, 30 in all, so 30 - 4 - 4 = 22, or 0x16.
    PatchLongBE(OutputPosition() - sizeField - 4, sizeField);
    EXPECT_EQ(Finish(), FromHex("464F524D 00000016 33444641 54455354 0000000A") + "0123456789");
}

TEST_F(OutputBufferTest, OverwriteUpToThePositionSucceedsOneBeyondIsReported)
{
    Begin("overwrite.bin");
    WriteLongBE(0);
    WriteLongBE(0);
    // Two bytes at 6 end at 8, exactly the position, which is still allowed; two at 7 would end at
    // 9, the number the message carries.
    OverwriteBlock("ab", 2, 6);
    EXPECT_FALSE(IsAborted());
    OverwriteBlock("cd", 2, 7);
    EXPECT_TRUE(IsAborted());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Attempted to insert a block past end of file: 9");
    // Output is dropped while the abort stands, so it is cleared before Finish to let the eight
    // buffered bytes reach the file.
    ClearAborted();
    EXPECT_EQ(Finish(), std::string("\0\0\0\0\0\0ab", 8));
}

// Patches land wherever the bytes are: still in the buffer, wholly written, or across the
// start of the buffered part; the write position stays at the end in every case.
TEST_F(OutputBufferTest, PatchesReachBufferedWrittenAndStraddlingBytes)
{
    Begin("patches.bin");
    // Larger than the buffer by 100 bytes, so that the buffered part starts at kOutputBufferBytes
    // + 100 and the two-byte patch at + 99 has one byte on either side of that border.
    std::string expected(size_t(kOutputBufferBytes + 100), '.');
    WriteBytes(expected.data(), int32_t(expected.size()));  // flushed in one piece
    WriteBytes(expected.data(), 50);                        // buffered
    expected.append(50, '.');
    const int32_t end = OutputPosition();
    PatchLongBE(0x41424344, 8);                            // long written
    PatchLongBE(0x45464748, end - 10);                     // in the buffer
    PatchInt16BE(0x494A, kOutputBufferBytes + 99);         // the last written and first buffered
    PatchUInt32LE(0x4E4D4C4B, 30);                         // little-endian, written
    PatchUInt32LE(0x5251504F, end - 20);                   // little-endian, in the buffer
    PatchPStr(PS("pq"), 0);
    // Four bytes of tag, four of size and two of data fill 20 to 29 and stop just short of the
    // patch at 30.
    PatchChunk("xy", 2, 0x43484E4B, 20);                   // 'CHNK'
    EXPECT_EQ(OutputPosition(), end);
    // Lands at the end only if the patches to the written part put the file's own position back.
    WriteUInt8('!');
    expected.replace(8, 4, "ABCD");
    expected.replace(size_t(end - 10), 4, "EFGH");
    expected.replace(size_t(kOutputBufferBytes + 99), 2, "IJ");
    expected.replace(30, 4, "KLMN");
    expected.replace(size_t(end - 20), 4, "OPQR");
    expected.replace(0, 2, "pq");
    expected.replace(20, 10, FromHex("43484E4B 00000002") + "xy");
    expected += '!';
    EXPECT_EQ(Finish(), expected);
    EXPECT_FALSE(IsAborted());
}

TEST_F(OutputBufferTest, ReversedWritesAndPatches)
{
    Begin("reversed.bin");
    WriteReversed("abc", 3);
    WriteLongBE(0);
    // Four bytes from offset 3 cover exactly the zeros just written, with the last source byte
    // first: zyxw after cba.
    OverwriteReversed("wxyz", 4, 3);
    EXPECT_EQ(Finish(), "cbazyxw");
}

TEST_F(OutputBufferTest, PaddingForwardsAndBack)
{
    Begin("padding.bin");
    WriteBytes("abcdef", 6);
    WritePadding(3);
    // The position goes 6, 9, 7, so X takes offset 7 and one zero stays at offset 6.
    WritePadding(-2);  // inside the buffer
    WriteUInt8('X');
    EXPECT_EQ(OutputPosition(), 8);
    FlushOutput();
    // From 8 back to 3, where Y replaces the d. The bytes after it stay, since moving back does
    // not shorten the file.
    WritePadding(-5);  // behind the buffer: a seek back
    WriteUInt8('Y');
    WritePadding(-100);  // not before the start
    WriteUInt8('Z');
    EXPECT_EQ(Finish(), std::string("ZbcYef\0X", 8));
}

TEST_F(OutputBufferTest, LongPaddingIsWrittenInWholeBlocks)
{
    Begin("longpadding.bin");
    WriteUInt8('<');
    // More than two buffers long, so the padding cannot be held in one piece; the search below
    // finds no other byte than zero before the closing mark.
    WritePadding(2 * kOutputBufferBytes + 5);
    WriteUInt8('>');
    const std::string content = Finish();
    ASSERT_EQ(content.size(), size_t(2 * kOutputBufferBytes + 7));
    EXPECT_EQ(content.front(), '<');
    EXPECT_EQ(content.back(), '>');
    EXPECT_EQ(content.find_first_not_of('\0', 1), content.size() - 1);
}

TEST_F(OutputBufferTest, LinesEndAsTheBufferSays)
{
    Begin("lines.txt");
    WriteLine(PS("cr"));
    CurrentOutputBuffer()->lfLineEnds = true;
    WriteLine(PS("crlf"));
    CurrentOutputBuffer()->crLineEnds = false;
    // A null line writes just the line end, by now a lone LF.
    WriteLine(nullptr);
    EXPECT_EQ(Finish(), "cr\rcrlf\r\n\n");
    // CloseOutput and BeginOutput both go back to CR only.
    EXPECT_TRUE(CurrentOutputBuffer()->crLineEnds);
    EXPECT_FALSE(CurrentOutputBuffer()->lfLineEnds);
}

TEST_F(OutputBufferTest, SeekOutputRewritesInPlaceAndOutputSizeCountsTheFile)
{
    Begin("seek.bin");
    WriteBytes("0123456789", 10);
    EXPECT_EQ(OutputSize(), 10);
    SeekOutput(2);
    WriteBytes("ab", 2);
    EXPECT_EQ(OutputPosition(), 4);
    // Returns to the end before appending; otherwise the mark would replace the 4 at offset 4.
    SeekOutput(10);
    WriteUInt8('!');
    EXPECT_EQ(Finish(), "01ab456789!");
}

TEST_F(OutputBufferTest, AfterAnAbortNothingIsWritten)
{
    Begin("aborted.bin");
    WriteLongBE(1);
    FlushOutput();
    SetAborted();
    WriteLongBE(2);
    WriteBytes("many bytes", 10);
    WritePadding(4);
    // Would turn the stored 1 into a 7 if patches ignored the abort, and the seek below would move
    // the position from 4 to 0.
    PatchLongBE(7, 0);
    SeekOutput(0);
    EXPECT_EQ(OutputPosition(), 4);
    EXPECT_EQ(Finish(), FromHex("00000001"));
}

TEST_F(OutputBufferTest, DeleteOutputRemovesTheWrittenFile)
{
    Begin("deleted.bin");
    WriteLongBE(1);
    DeleteOutput();
    EXPECT_FALSE(FWFilePath("deleted.bin").Exists());
    EXPECT_FALSE(CurrentOutputBuffer()->open);
}

TEST_F(OutputBufferTest, AFileThatCannotBeCreatedRaisesTheOpenFailure)
{
    EXPECT_THROW(OpenOutputFile(FWFilePath("no such folder\\out.bin")), FWOpenFailedException);
}

TEST_F(OutputBufferTest, ABadIndexIsReportedAndTheSelectionStays)
{
    EXPECT_EQ(ResizeOutputPool(3), 3);
    // Indices start at 0, so 2 is the last valid one in a pool of three and 3 the first refused.
    SetOuputBuffer(2);
    SetOuputBuffer(3);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Bad output buffer index in SetOuputBuffer: 3");
    EXPECT_EQ(CurrentOutputBufferIndex(), 2);
    EXPECT_EQ(ResizeOutputPool(1), 1);
    EXPECT_EQ(CurrentOutputBuffer(), nullptr);  // the selected buffer went with the surplus
    WriteLongBE(5);                             // and nothing breaks
}

} // namespace
