// The memory stream: growth in steps, positions, reads past the end, and sizes and counts
// that must not overflow.

#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

// Capacity is the size rounded up to a multiple of the growth size, with one step as the minimum
// even for an empty stream. Here 1 + 2000 = 2001 bytes need two steps of 1024.
TEST(FWMemoryStreamTest, GrowsInStepsOfTheGrowthSize)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    EXPECT_EQ(s.GetStreamSize(), 0);
    EXPECT_EQ(s.GetCapacity(), 1024);
    EXPECT_EQ(s.GetGrowth(), 1024);

    s.WriteUChar(1);
    EXPECT_EQ(s.GetStreamSize(), 1);
    EXPECT_EQ(s.GetCapacity(), 1024);

    std::vector<unsigned char> more(2000, 0x5A);
    s.Write(more.data(), 2000);
    EXPECT_EQ(s.GetStreamSize(), 2001);
    EXPECT_EQ(s.GetCapacity(), 2048);
    EXPECT_EQ(s.GetPosition(), 2001);
    EXPECT_EQ(s.GetData()[0], 1);
    EXPECT_EQ(s.GetData()[2000], 0x5A);

    // The position just past the last byte is valid, since that is where appending starts. One
    // further is refused, and a refused call leaves the position alone.
    EXPECT_NO_THROW(s.SetPosition(2001));
    EXPECT_THROW(s.SetPosition(2002), FWSetPositionFailedException);
    EXPECT_THROW(s.SetPosition(-1), FWSetPositionFailedException);
    EXPECT_EQ(s.GetPosition(), 2001);
}

TEST(FWMemoryStreamTest, ConstructedFromBytes)
{
    struct Case { int32_t count; int32_t capacity; };
    // The rows sit on both sides of a step: exactly 1024 bytes get no spare step, 1025 get a
    // second one, and 5000 need five.
    const Case cases[] = {{0, 1024}, {1, 1024}, {1024, 1024}, {1025, 2048}, {5000, 5120}};
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(static_cast<size_t>(c.count));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i);
        FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes.data(), c.count);
        EXPECT_EQ(s.GetStreamSize(), c.count);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.count;
        EXPECT_EQ(s.GetPosition(), 0);
        EXPECT_EQ(std::memcmp(s.GetData(), bytes.data(), bytes.size()), 0);
    }
}

TEST(FWMemoryStreamTest, WithoutBytesTheContentIsZeros)
{
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, nullptr, 5);
    EXPECT_EQ(s.GetStreamSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.ReadUChar(), 0);

    // A negative count is taken as an empty stream instead of being converted to a huge unsigned
    // size.
    FWMemoryStream negative(FWStream::kReadOnly, FWStream::kBigEndian, nullptr, -8);
    EXPECT_EQ(negative.GetStreamSize(), 0);
}

TEST(FWMemoryStreamTest, AReadPastTheEndFailsAndLeavesThePosition)
{
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    s.SetPosition(2);
    // The filler value shows whether a failing read copied the three bytes that were still
    // available. The count is checked as a whole before any byte is moved.
    unsigned char buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_THROW(s.Read(buffer, 4), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(buffer[0], 0xEE);   // nothing read

    s.Read(buffer, 3);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(buffer[2], 5);
    EXPECT_EQ(s.GetPosition(), 5);
    EXPECT_THROW(s.Read(buffer, 1), FWReadFailedException);
    // Reading nothing succeeds even at the very end, so callers need no special case for empty
    // blocks.
    EXPECT_NO_THROW(s.Read(buffer, 0));
    EXPECT_STREQ(FWReadFailedException().GetMessage(), "an error occurred reading from a stream");
}

TEST(FWMemoryStreamTest, HugeCountsFailInsteadOfWrappingAround)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, nullptr, 20);
    s.SetPosition(10);
    unsigned char buffer[16] = {};
    const int32_t huge = std::numeric_limits<int32_t>::max();

    // The buffer holds 16 bytes, so these calls depend on the count being refused before any copy
    // starts.
    EXPECT_THROW(s.Read(buffer, huge), FWReadFailedException);
    EXPECT_THROW(s.Read(buffer, -1), FWReadFailedException);
    EXPECT_THROW(s.Read(buffer, std::numeric_limits<int32_t>::min()), FWReadFailedException);
    EXPECT_EQ(s.GetPosition(), 10);

    // 10 + (2^31 - 1) is beyond any stream position: refused before any allocation or copy.
    EXPECT_THROW(s.Write(buffer, huge), FWWriteFailedException);
    // This is the smallest count that overflows from position 10: 10 + 2147483638 is 2^31, one
    // more than an int32_t can hold.
    EXPECT_THROW(s.Write(buffer, huge - 9), FWWriteFailedException);
    EXPECT_THROW(s.Write(buffer, -5), FWWriteFailedException);
    EXPECT_EQ(s.GetPosition(), 10);
    EXPECT_EQ(s.GetStreamSize(), 20);
    EXPECT_EQ(s.GetCapacity(), 1024);

    // SetSize reports failure by its result, not by an exception. 0x80000000 is the first size
    // that does not fit the signed stream size.
    EXPECT_FALSE(s.SetSize(std::numeric_limits<uint32_t>::max()));
    EXPECT_FALSE(s.SetSize(0x80000000u));
    EXPECT_EQ(s.GetStreamSize(), 20);
    EXPECT_EQ(s.GetPosition(), 10);
}

TEST(FWMemoryStreamTest, WritesOverwriteInsideAndGrowAtTheEnd)
{
    const unsigned char bytes[4] = {1, 2, 3, 4};
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, bytes, sizeof bytes);
    s.SetPosition(1);
    // The first short replaces bytes 1 and 2 and leaves the size at 4. The second starts at byte
    // 3, so its high byte overwrites the last one and its low byte extends the stream to 5.
    s.WriteShort(0x0A0B);
    EXPECT_EQ(s.GetStreamSize(), 4);
    s.WriteShort(0x0C0D);
    EXPECT_EQ(s.GetStreamSize(), 5);
    const unsigned char expected[5] = {1, 0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_EQ(std::memcmp(s.GetData(), expected, 5), 0);
}

TEST(FWMemoryStreamTest, SetSizeKeepsTheContentThatFitsAndZeroesTheRest)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian);
    for (int i = 0; i < 3000; ++i)
        s.WriteUChar(static_cast<unsigned char>(i));
    EXPECT_EQ(s.GetCapacity(), 3072);

    // Shrinking gives memory back, from three steps to one, and pulls the position from 3000 down
    // to the new end.
    ASSERT_TRUE(s.SetSize(10));
    EXPECT_EQ(s.GetStreamSize(), 10);
    EXPECT_EQ(s.GetCapacity(), 1024);
    EXPECT_EQ(s.GetPosition(), 10);   // was beyond the new end
    EXPECT_EQ(s.GetData()[9], 9);

    // The capacity stays at one step, so the growth is inside the existing buffer. Bytes 10 to 19
    // once held other values and have to be cleared before they become readable again.
    ASSERT_TRUE(s.SetSize(20));
    EXPECT_EQ(s.GetCapacity(), 1024);
    s.SetPosition(9);
    EXPECT_EQ(s.ReadUChar(), 9);
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(s.ReadUChar(), 0) << "byte " << i << ", exposed by the growth";

    ASSERT_TRUE(s.SetSize(0));
    EXPECT_EQ(s.GetCapacity(), 1024);
    EXPECT_EQ(s.GetPosition(), 0);
}

TEST(FWMemoryStreamTest, SetGrowthReroundsTheBuffer)
{
    FWMemoryStream s(FWStream::kReadWrite, FWStream::kBigEndian, nullptr, 250);
    // The new growth size applies at once: 250 bytes need three steps of 100, so the buffer
    // shrinks from 1024 to 300. Zero and negative sizes are ignored and keep the 100.
    s.SetGrowth(100);
    EXPECT_EQ(s.GetGrowth(), 100);
    EXPECT_EQ(s.GetCapacity(), 300);
    s.SetGrowth(0);
    s.SetGrowth(-7);
    EXPECT_EQ(s.GetGrowth(), 100);
    std::vector<unsigned char> more(60, 1);
    s.SetPosition(250);
    s.Write(more.data(), 60);
    EXPECT_EQ(s.GetCapacity(), 400);
    EXPECT_EQ(s.GetStreamSize(), 310);
}

TEST(FWMemoryStreamTest, AReadOnlyStreamNeitherGrowsNorChanges)
{
    const unsigned char bytes[2] = {7, 8};
    FWMemoryStream s(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    // At the end of the stream a write would have to grow it, so this covers both changing and
    // growing. The missing access right has its own exception type, distinct from a failed write.
    s.SetPosition(2);
    EXPECT_THROW(s.WriteLong(5), FWWriteAccessException);
    EXPECT_EQ(s.GetStreamSize(), 2);
    EXPECT_EQ(s.GetPosition(), 2);
}
