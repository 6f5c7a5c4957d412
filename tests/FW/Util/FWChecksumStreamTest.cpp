// The checksum stream: a pass-through that sums the bytes going through it.

#include "FWChecksumStream.h"
#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FWChecksumStreamTest, SumsWrittenBytesAsUnsignedValues)
{
    FWMemoryStream inner(FWStream::kReadWrite, FWStream::kBigEndian);
    FWChecksumStream sum(inner);
    EXPECT_EQ(sum.GetChecksum(), 0u);
    const unsigned char bytes[2] = {0xFF, 0x01};
    // 255 + 1 = 256. Summing the bytes as signed chars would give -1 + 1 = 0.
    sum.Write(bytes, 2);
    EXPECT_EQ(sum.GetChecksum(), 256u);
    EXPECT_EQ(inner.GetStreamSize(), 2);
    EXPECT_EQ(inner.GetData()[0], 0xFF);

    sum.ResetChecksum();
    EXPECT_EQ(sum.GetChecksum(), 0u);
    sum.WriteChar(static_cast<char>(-128));   // 0x80, counted as 128
    EXPECT_EQ(sum.GetChecksum(), 128u);
}

TEST(FWChecksumStreamTest, SumsReadBytesAndPassesPositionsThrough)
{
    const unsigned char bytes[6] = {0x01, 0x02, 0x03, 0x04, 0xF0, 0x0F};
    FWMemoryStream inner(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    FWChecksumStream sum(inner);
    EXPECT_EQ(sum.GetStreamSize(), 6);
    // Four bytes are consumed and summed one by one, 1 + 2 + 3 + 4 = 10; the assembled value plays
    // no part in the sum.
    EXPECT_EQ(sum.ReadLong(), 0x01020304);
    EXPECT_EQ(sum.GetChecksum(), 10u);
    EXPECT_EQ(sum.GetPosition(), 4);
    EXPECT_EQ(inner.GetPosition(), 4);

    // Moving the position adds nothing: the skipped 0xF0 is missing from the sum, which becomes 10
    // + 15 = 25.
    sum.SetPosition(5);
    EXPECT_EQ(inner.GetPosition(), 5);
    EXPECT_EQ(sum.ReadUChar(), 0x0F);
    EXPECT_EQ(sum.GetChecksum(), 25u);
}

TEST(FWChecksumStreamTest, TakesTheInnerStreamsModeAndByteOrder)
{
    FWMemoryStream inner(FWStream::kWriteOnly, FWStream::kLittleEndian);
    FWChecksumStream sum(inner);
    EXPECT_EQ(sum.GetMode(), FWStream::kWriteOnly);
    EXPECT_EQ(sum.GetByteOrder(), FWStream::kLittleEndian);
    sum.WriteShort(0x0102);
    // Little-endian order puts the low byte 0x02 first. The sum is 3 in either order, so only the
    // inner stream's bytes show which one was used.
    EXPECT_EQ(inner.GetData()[0], 0x02);
    EXPECT_EQ(inner.GetData()[1], 0x01);
    EXPECT_EQ(sum.GetChecksum(), 3u);
}

TEST(FWChecksumStreamTest, FailuresOfTheInnerStreamAddNothing)
{
    const unsigned char bytes[3] = {5, 5, 5};
    FWMemoryStream inner(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    FWChecksumStream sum(inner);
    // Four bytes are wanted and three are there. The read fails as a whole: nothing is summed and
    // the position stays at 0, so the later ReadUChar gets the first byte.
    EXPECT_THROW(sum.ReadLong(), FWReadFailedException);   // truncated data
    EXPECT_EQ(sum.GetChecksum(), 0u);
    EXPECT_EQ(inner.GetPosition(), 0);
    // The inner stream is read-only, so its refusal comes through and the byte is not counted.
    EXPECT_THROW(sum.WriteUChar(1), FWWriteAccessException);
    EXPECT_EQ(sum.GetChecksum(), 0u);
    EXPECT_EQ(sum.ReadUChar(), 5);
    EXPECT_EQ(sum.GetChecksum(), 5u);
}

TEST(FWChecksumStreamTest, TheSumWrapsModulo2To32)
{
    // 16843010 bytes of 0xFF sum to 2^32 + 254.
    const int32_t count = 16843010;
    std::vector<unsigned char> bytes(static_cast<size_t>(count), 0xFF);
    FWMemoryStream inner(FWStream::kWriteOnly, FWStream::kBigEndian);
    FWChecksumStream sum(inner);
    // The first 16843009 bytes bring the sum to exactly 2^32 - 1, and the last 255 carries it over
    // to 254.
    sum.Write(bytes.data(), count);
    EXPECT_EQ(sum.GetChecksum(), 254u);
}

TEST(FWChecksumStreamTest, DestroyingItLeavesTheInnerStreamAlone)
{
    FWMemoryStream inner(FWStream::kReadWrite, FWStream::kBigEndian);
    {
        // The checksum stream only borrows the inner one, which has to outlive it. The write after
        // the scope still works and brings the size to 4 + 4 = 8.
        FWChecksumStream sum(inner);
        sum.WriteLong(1);
    }
    inner.WriteLong(2);
    EXPECT_EQ(inner.GetStreamSize(), 8);
}
