// The file stream, on real files in the working directory.

#include "FWFileStream.h"
#include "FWStreamExceptions.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include "Win32_Windows.h"

namespace {

// Gives each test a file of its own in the working directory, named after the running test. SetUp
// and TearDown both delete it, so a test starts without the file and has to create whatever
// content it needs.
class FWFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // For the test PositionFailures this gives "FWFileStreamTest_PositionFailures.bin". gtest
        // knows the current test only while one runs, so the name can't be built in a static
        // initializer.
        fName = std::string("FWFileStreamTest_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
        // A run that was broken off may have left the file behind, and the missing-file test
        // depends on its absence. When there is nothing to remove the call just fails, and the
        // result is ignored.
        std::remove(fName.c_str());
    }
    // The streams local to the test body are destroyed by now, which matters because Windows
    // normally refuses to delete a file that is still open.
    void TearDown() override { std::remove(fName.c_str()); }

    const char* Name() const { return fName.c_str(); }
    FWFilePath Path() const { return FWFilePath(fName.c_str()); }

    std::string fName;
};

} // namespace

TEST_F(FWFileStreamTest, OpeningAMissingFileForReadingFails)
{
    EXPECT_THROW(FWFileStream(FWStream::kReadOnly, FWStream::kBigEndian, Path()),
                 FWOpenFailedException);
    EXPECT_STREQ(FWOpenFailedException().GetMessage(), "an error occurred opening a stream");
}

TEST_F(FWFileStreamTest, AnUnknownModeOpensNothing)
{
    WriteWholeFile(Name(), "data");
    EXPECT_THROW(FWFileStream(7, FWStream::kBigEndian, Path()), FWOpenFailedException);
    EXPECT_THROW(FWFileStream(-1, FWStream::kBigEndian, Path()), FWOpenFailedException);
    // The old content must survive: an unknown mode has to be refused before the file is opened in
    // a way that empties it.
    EXPECT_EQ(ReadWholeFile(Name()), "data");
}

TEST_F(FWFileStreamTest, WritingCreatesOrEmptiesTheFile)
{
    WriteWholeFile(Name(), "old content");
    {
        FWFileStream s(FWStream::kWriteOnly, FWStream::kBigEndian, Path());
        EXPECT_EQ(s.GetStreamSize(), 0);
        EXPECT_TRUE(s.IsOpen());
        EXPECT_TRUE(s.GetPath() == Path());
    }
    EXPECT_EQ(ReadWholeFile(Name()), "");

    // The first block left the file empty, so it is filled again. Otherwise the read/write mode
    // would pass without emptying anything.
    WriteWholeFile(Name(), "old content");
    {
        FWFileStream s(FWStream::kReadWrite, FWStream::kBigEndian, Path());
        EXPECT_EQ(s.GetStreamSize(), 0);
    }
    EXPECT_EQ(ReadWholeFile(Name()), "");
}

TEST_F(FWFileStreamTest, TypedValuesReachTheDiskInTheStreamsOrder)
{
    {
        FWFileStream s(FWStream::kWriteOnly, FWStream::kBigEndian, Path());
        s.WriteLong(0x01020304);
        s.WriteShort(-2);
        s.WriteDouble(1.0);
    }
    // The length 14 is given because the text holds zero bytes. It is 4 bytes for the long, FF FE
    // for -2, and 3F F0 plus six zeros for 1.0.
    EXPECT_EQ(ReadWholeFile(Name()), std::string("\x01\x02\x03\x04\xFF\xFE\x3F\xF0\0\0\0\0\0\0", 14));

    FWFileStream r(FWStream::kReadOnly, FWStream::kBigEndian, Path());
    EXPECT_EQ(r.GetStreamSize(), 14);
    EXPECT_EQ(r.ReadLong(), 0x01020304);
    EXPECT_EQ(r.ReadShort(), -2);
    EXPECT_EQ(r.ReadDouble(), 1.0);
    EXPECT_EQ(r.GetPosition(), 14);

    // A second reader is opened on the same file while r is still open. The bytes 01 02 03 04,
    // taken lowest first, give 0x04030201.
    FWFileStream little(FWStream::kReadOnly, FWStream::kLittleEndian, Path());
    EXPECT_EQ(little.ReadLong(), 0x04030201);
}

TEST_F(FWFileStreamTest, AReadPastTheEndFailsAndLeavesThePosition)
{
    WriteWholeFile(Name(), "ABCDE");
    FWFileStream s(FWStream::kReadOnly, FWStream::kBigEndian, Path());
    s.SetPosition(2);
    char buffer[8] = {};
    // Only 3 bytes remain after position 2, so a request for 8 fails as a whole and the position
    // goes back to 2 rather than staying at the end.
    EXPECT_THROW(s.Read(buffer, 8), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 2);

    // The stream goes on working from there.
    s.Read(buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "CDE");
    EXPECT_EQ(s.GetPosition(), 5);
    EXPECT_THROW(s.Read(buffer, 1), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 5);
    // Reading zero bytes succeeds even at the end of the file, where reading one byte throws.
    EXPECT_NO_THROW(s.Read(buffer, 0));
    s.SetPosition(0);
    EXPECT_EQ(s.ReadChar(), 'A');
}

TEST_F(FWFileStreamTest, TruncatedTypedValuesFail)
{
    WriteWholeFile(Name(), std::string("\x01\x02\x03", 3));
    FWFileStream s(FWStream::kReadOnly, FWStream::kBigEndian, Path());
    // A long needs 4 bytes and the file has 3. Since the position stays at 0, the short can still
    // take the first two; the double then finds one byte of its eight.
    EXPECT_THROW(s.ReadLong(), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(s.ReadShort(), 0x0102);
    EXPECT_THROW(s.ReadDouble(), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 2);
    unsigned char buffer[4];
    // A negative count is reported as a failed read.
    EXPECT_THROW(s.Read(buffer, -1), FWReadFailedException);
}

TEST_F(FWFileStreamTest, ReadsAndWritesAlternateOnOneFile)
{
    FWFileStream s(FWStream::kReadWrite, FWStream::kBigEndian, Path());
    s.Write("abcdefgh", 8);
    s.SetPosition(0);
    char buffer[4];
    s.Read(buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // A write right after a read, and a read right after a write, without a seek between.
    s.Write("XY", 2);
    // The write replaced "ef" at positions 4 and 5, so the file holds "abcdXYgh" and this read
    // starts at 6. Had the stream kept using bytes buffered before the write, it would go wrong
    // here.
    s.Read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "gh");
    EXPECT_EQ(s.GetPosition(), 8);
    s.SetPosition(0);
    s.Write("1", 1);
    s.Read(buffer, 1);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(s.GetStreamSize(), 8);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(ReadWholeFile(Name()), "1bcdXYgh");
}

TEST_F(FWFileStreamTest, AClosedStreamReopensAndKeepsItsContent)
{
    FWFileStream s(FWStream::kWriteOnly, FWStream::kBigEndian, Path());
    s.Write("abc", 3);
    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_TRUE(s.Close());   // closing twice is harmless
    EXPECT_EQ(ReadWholeFile(Name()), "abc");

    // The next operation reopens the file at its start, without emptying it.
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_TRUE(s.IsOpen());
    s.Write("XY", 2);
    // "XY" covers the first two of the three bytes, so the size stays 3 and the "c" remains.
    EXPECT_EQ(s.GetStreamSize(), 3);
    s.Close();
    EXPECT_EQ(ReadWholeFile(Name()), "XYc");

    FWFileStream r(FWStream::kReadOnly, FWStream::kBigEndian, Path());
    r.SetPosition(2);
    r.Close();
    // Close forgets the position: the read after reopening starts at 0 and finds 'X', not the 'c'
    // at position 2.
    EXPECT_EQ(r.ReadChar(), 'X');
}

TEST_F(FWFileStreamTest, ReopeningAVanishedFileFails)
{
    FWFileStream s(FWStream::kReadWrite, FWStream::kBigEndian, Path());
    s.Close();
    std::remove(Name());
    // Read/write mode created the file when the stream was constructed, but a reopening doesn't
    // create it again. The failure is not remembered as success either: the next operation tries
    // and throws once more.
    EXPECT_THROW(s.GetPosition(), FWOpenFailedException);
    EXPECT_THROW(s.WriteLong(1), FWOpenFailedException);
}

TEST_F(FWFileStreamTest, GetStreamSizeKeepsThePositionAndCountsBufferedBytes)
{
    FWFileStream s(FWStream::kReadWrite, FWStream::kBigEndian, Path());
    s.Write("0123456789", 10);
    s.SetPosition(4);
    // Finding the size must not disturb the position, as the next two checks show: it is still 4,
    // and the byte read there is '4'.
    EXPECT_EQ(s.GetStreamSize(), 10);
    EXPECT_EQ(s.GetPosition(), 4);
    EXPECT_EQ(s.ReadChar(), '4');
}

TEST_F(FWFileStreamTest, FlushHandsBufferedBytesToTheFile)
{
    FWFileStream s(FWStream::kWriteOnly, FWStream::kBigEndian, Path());
    s.Write("abc", 3);
    EXPECT_EQ(ReadWholeFile(Name()), "");   // still in the stream's own buffer
    s.Flush();
    EXPECT_EQ(ReadWholeFile(Name()), "abc");
    s.Write("d", 1);
    // The position counts the "d" just written, although it has not been flushed: 3 + 1 = 4.
    EXPECT_EQ(s.GetPosition(), 4);

    // The stream s still has the test's own file open, so the reading half uses a second file.
    // TearDown doesn't know that name, so the file is closed and removed by hand below.
    WriteWholeFile("FWFileStreamTest_flush_read.bin", "xyz");
    FWFileStream r(FWStream::kReadOnly, FWStream::kBigEndian,
                   FWFilePath("FWFileStreamTest_flush_read.bin"));
    EXPECT_EQ(r.ReadChar(), 'x');
    r.Flush();   // nothing to hand over; the read-ahead stays valid
    EXPECT_EQ(r.ReadChar(), 'y');
    r.Close();
    std::remove("FWFileStreamTest_flush_read.bin");
}

TEST_F(FWFileStreamTest, DataLargerThanTheBufferRoundTrips)
{
    const int32_t size = 3 * FWFileStream::kBufferSize + 12345;
    std::vector<unsigned char> data(static_cast<size_t>(size));
    // i * 31 alone repeats every 256 bytes. Mixing in i >> 9 changes the pattern from one 512-byte
    // block to the next, so blocks that are lost or swapped are more likely to show up.
    for (int32_t i = 0; i < size; ++i)
        data[static_cast<size_t>(i)] = static_cast<unsigned char>((i * 31) ^ (i >> 9));
    {
        FWFileStream s(FWStream::kWriteOnly, FWStream::kBigEndian, Path());
        // The short first write makes the large one start at offset 1000 instead of at the
        // beginning of the file.
        s.Write(data.data(), 1000);
        s.Write(data.data() + 1000, size - 1000);
        EXPECT_EQ(s.GetStreamSize(), size);
    }
    FWFileStream r(FWStream::kReadOnly, FWStream::kBigEndian, Path());
    std::vector<unsigned char> back(static_cast<size_t>(size));
    r.Read(back.data(), size);
    EXPECT_TRUE(back == data);
}

TEST_F(FWFileStreamTest, PositionFailures)
{
    WriteWholeFile(Name(), "abc");
    FWFileStream s(FWStream::kReadOnly, FWStream::kBigEndian, Path());
    // A negative position is refused and the old one is kept.
    EXPECT_THROW(s.SetPosition(-1), FWSetPositionFailedException);
    EXPECT_EQ(s.GetPosition(), 0);
    // Beyond the end is a valid place to be, but nothing can be read there.
    s.SetPosition(10);
    EXPECT_THROW(s.ReadChar(), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 10);
}

TEST_F(FWFileStreamTest, AccessModesAreChecked)
{
    WriteWholeFile(Name(), "abcd");
    {
        FWFileStream r(FWStream::kReadOnly, FWStream::kBigEndian, Path());
        EXPECT_THROW(r.WriteLong(0), FWWriteAccessException);
        r.Close();
    }
    EXPECT_EQ(ReadWholeFile(Name()), "abcd");
    // Opening for writing empties the file, so this stream comes after the check that the refused
    // write left "abcd" alone.
    FWFileStream w(FWStream::kWriteOnly, FWStream::kBigEndian, Path());
    EXPECT_THROW(w.ReadChar(), FWReadAccessException);
}

TEST(FWThrowWriteFailureTest, ADiskFullErrorBecomesFWDiskFullException)
{
    struct Case { DWORD error; bool diskFull; };
    const Case cases[] = {
        {ERROR_DISK_FULL, true},
        {ERROR_HANDLE_DISK_FULL, true},
        {ERROR_ACCESS_DENIED, false},
        {ERROR_WRITE_FAULT, false},
        {0, false},
    };
    for (const Case& c : cases) {
        // FWThrowWriteFailure takes its choice of exception from the thread's last error, so the
        // code is set directly before the call. Another system call in between could replace it.
        SetLastError(c.error);
        try {
            FWThrowWriteFailure();
            ADD_FAILURE() << "nothing thrown";
        } catch (const FWDiskFullException& e) {
            EXPECT_TRUE(c.diskFull) << c.error;
            EXPECT_STREQ(e.GetMessage(), "The disk is full");
        } catch (const FWWriteFailedException& e) {
            EXPECT_FALSE(c.diskFull) << c.error;
            EXPECT_STREQ(e.GetMessage(), "an error occurred writing to a stream");
        }
    }
}
