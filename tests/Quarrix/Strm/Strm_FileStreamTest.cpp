#include "Strm_FileStream.h"
#include "Strm_FileStreamBuf.h"
#include "Strm_FileStreamNoBuf.h"

#include "FS_Exception.h"
#include "StrmTestFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarrix;

namespace {

std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(Strm_FileStreamTest, OpenModes)
{
    StrmTestFolder folder("OpenModes");
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
        const std::string missing = buffered ? "missing-b.dat" : "missing-u.dat";

        // Mode 0 asks for the file before trying to open it.
        EXPECT_THROW(Strm_FileStream(folder.Locator(missing), 0, buffered), FS_FileNotFoundX);
        EXPECT_FALSE(folder.Exists(missing));

        {
            Strm_FileStream created(folder.Locator(missing), 2, buffered);
            EXPECT_EQ(0u, created.GetSize());
            EXPECT_EQ(0u, created.GetPosition());
        }
        EXPECT_TRUE(folder.Exists(missing));

        // Mode 1 truncates, mode 2 keeps the contents.
        WriteWholeFile(folder.Path("kept.dat"), "0123456789");
        {
            Strm_FileStream update(folder.Locator("kept.dat"), 2, buffered);
            EXPECT_EQ(10u, update.GetSize());
            update.SetPosition(4);
            update.Write("ab", 2);
        }
        EXPECT_EQ("0123ab6789", ReadWholeFile(folder.Path("kept.dat")));
        { Strm_FileStream write(folder.Locator("kept.dat"), 1, buffered); }
        EXPECT_EQ("", ReadWholeFile(folder.Path("kept.dat")));

        // A mode the stream does not know opens nothing.
        EXPECT_THROW(Strm_FileStream(folder.Locator("other.dat"), 3, buffered), FS_FileNotOpenX);
        EXPECT_FALSE(folder.Exists("other.dat"));
    }
    // A folder is not a file to read; one the system cannot create is not opened.
    EXPECT_THROW(Strm_FileStream(folder.Locator(""), 0, false), FS_FileNotFoundX);
    EXPECT_THROW(Strm_FileStream(folder.Locator("no-such-folder\\x.dat"), 1, false),
                 FS_FileNotOpenX);
}

TEST(Strm_FileStreamTest, ReadPastTheEndStopsAtTheEnd)
{
    StrmTestFolder folder("ReadPastEnd");
    WriteWholeFile(folder.Path("twenty.dat"), "abcdefghijklmnopqrst");
    for (int32_t mode : {0, 2}) {
        for (bool buffered : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (buffered ? " buffered" : ""));
            Strm_FileStream stream(folder.Locator("twenty.dat"), mode, buffered);
            EXPECT_EQ(20u, stream.GetSize());
            stream.SetPosition(15);
            char buffer[10] = {};
            EXPECT_THROW(stream.Read(buffer, 10), FS_EndOfDataX);
            EXPECT_EQ(20u, stream.GetPosition());
            EXPECT_EQ("pqrst", std::string(buffer, 5));

            // The stream stays usable after the failure.
            stream.SetPosition(2);
            stream.Read(buffer, 3);
            EXPECT_EQ("cde", std::string(buffer, 3));
            EXPECT_EQ(5u, stream.GetPosition());
            stream.Read(buffer, 0);
            EXPECT_EQ(5u, stream.GetPosition());
        }
    }
}

TEST(Strm_FileStreamTest, PositionsBeyondTheFile)
{
    StrmTestFolder folder("Positions");
    WriteWholeFile(folder.Path("four.dat"), "wxyz");
    Strm_FileStream stream(folder.Locator("four.dat"), 2, false);
    // The system places a file pointer past the end; a read there finds no data.
    stream.SetPosition(100);
    EXPECT_EQ(100u, stream.GetPosition());
    char c;
    EXPECT_THROW(stream.Read(&c, 1), FS_EndOfDataX);
    // A position the system cannot take (beyond 2^31 - 1) is past the end of any file.
    EXPECT_THROW(stream.SetPosition(0x80000000u), FS_EndOfDataX);
}

TEST(Strm_FileStreamTest, WrongDirectionIsAnError)
{
    StrmTestFolder folder("WrongDirection");
    WriteWholeFile(folder.Path("data.dat"), "data");
    {
        Strm_FileStream reading(folder.Locator("data.dat"), 0, false);
        EXPECT_THROW(reading.Write("x", 1), FS_WriteErrorX);
        EXPECT_EQ(0u, reading.GetPosition());
    }
    {
        Strm_FileStream writing(folder.Locator("data.dat"), 1, false);
        char c;
        EXPECT_THROW(writing.Read(&c, 1), FS_ReadErrorX);
    }
}

TEST(Strm_FileStreamTest, ReadersShareOnlyWithReaders)
{
    StrmTestFolder folder("Sharing");
    WriteWholeFile(folder.Path("shared.dat"), "12345");
    Strm_FileStream first(folder.Locator("shared.dat"), 0, false);
    Strm_FileStream second(folder.Locator("shared.dat"), 0, true);
    EXPECT_EQ(5u, second.GetSize());
    EXPECT_THROW(Strm_FileStream(folder.Locator("shared.dat"), 2, false), FS_FileNotOpenX);
}

TEST(Strm_FileStreamTest, BufferedLargeWritesAndRead)
{
    StrmTestFolder folder("BufferedLarge");
    const std::vector<uint8_t> blocks[] = {Pattern(1000000, 1), Pattern(1000000, 2),
                                           Pattern(1000000, 3)};
    {
        Strm_FileStreamBuf stream(folder.Locator("big.dat"), 1);
        EXPECT_EQ(2000000u, stream.GetBufferSize());

        stream.Write(blocks[0].data(), 1000000);
        EXPECT_EQ(1000000u, stream.GetBufferedCount());
        // The second fills the buffer exactly and is still buffered.
        stream.Write(blocks[1].data(), 1000000);
        EXPECT_EQ(2000000u, stream.GetBufferedCount());
        // The third does not fit: the buffer goes out first, the block directly after it.
        stream.Write(blocks[2].data(), 1000000);
        EXPECT_EQ(0u, stream.GetBufferedCount());
        EXPECT_EQ(3000000u, stream.GetPosition());
        EXPECT_EQ(3000000u, stream.GetSize());
    }
    const std::string expected = AsString(blocks[0]) + AsString(blocks[1]) + AsString(blocks[2]);
    EXPECT_TRUE(ReadWholeFile(folder.Path("big.dat")) == expected);

    Strm_FileStream reading(folder.Locator("big.dat"), 0, true);
    std::vector<uint8_t> back(3000000);
    reading.Read(back.data(), 3000000);
    EXPECT_TRUE(AsString(back) == expected);
    EXPECT_EQ(3000000u, reading.GetPosition());
}

TEST(Strm_FileStreamTest, BufferedBlockLargerThanTheBuffer)
{
    StrmTestFolder folder("BufferedOversized");
    Strm_FileStreamBuf stream(folder.Locator("over.dat"), 2);
    stream.SetBufferSize(16);
    EXPECT_EQ(16u, stream.GetBufferSize());
    stream.Write("head", 4);
    EXPECT_EQ(4u, stream.GetBufferedCount());
    const std::vector<uint8_t> block = Pattern(40, 9);
    stream.Write(block.data(), 40);
    EXPECT_EQ(0u, stream.GetBufferedCount());
    EXPECT_EQ(44u, stream.GetPosition());

    // Reading and positioning agree with what was written, buffered bytes included.
    stream.Write("tail", 4);
    EXPECT_EQ(4u, stream.GetBufferedCount());
    stream.SetPosition(0);
    char head[4];
    stream.Read(head, 4);
    EXPECT_EQ("head", std::string(head, 4));
    stream.SetPosition(44);
    char tail[4];
    stream.Read(tail, 4);
    EXPECT_EQ("tail", std::string(tail, 4));
}

TEST(Strm_FileStreamTest, BufferedBytesReachTheFileAtDestruction)
{
    StrmTestFolder folder("BufferedDestruction");
    {
        Strm_FileStream stream(folder.Locator("small.dat"), 1, true);
        stream.Write("buffered bytes", 14);
        stream.Reserve(1000);  // a hint a file stream does not need
        EXPECT_EQ(14u, stream.GetPosition());
    }
    EXPECT_EQ("buffered bytes", ReadWholeFile(folder.Path("small.dat")));
}

TEST(Strm_FileStreamTest, FailedFlushIsReportedExplicitlyAndSwallowedAtDestruction)
{
    StrmTestFolder folder("FailedFlush");
    WriteWholeFile(folder.Path("readonly.dat"), "original");
    {
        // A stream opened for reading cannot write: the buffered bytes wait until the flush.
        Strm_FileStream stream(folder.Locator("readonly.dat"), 0, true);
        stream.Write("new", 3);
        EXPECT_EQ(3u, stream.GetPosition());
        EXPECT_THROW(stream.Flush(), FS_WriteErrorX);
        // The bytes are kept for another try; the destructor's try fails again, quietly.
        EXPECT_THROW(stream.Flush(), FS_WriteErrorX);
    }
    EXPECT_EQ("original", ReadWholeFile(folder.Path("readonly.dat")));

    // An unbuffered stream has nothing to flush.
    Strm_FileStream plain(folder.Locator("readonly.dat"), 0, false);
    EXPECT_NO_THROW(plain.Flush());
}
