/*
 * Checks the helpers that put numbers into streams and get them back, copy between streams, skip
 * ahead and remember a position. Numbers go through a memory stream whose raw bytes are compared
 * before the values are read back, so a byte order that is wrong in both directions can't cancel
 * itself out. Copying is watched through a recording stream that notes transfer sizes. Short
 * streams must fail with the underlying stream's own exception.
 */
#include "Strm_EndianStream.h"
#include "Strm_MemoryStream.h"
#include "Strm_PositionSaver.h"
#include "Strm_StreamUtil.h"

#include "FS_Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarrix;

namespace {

// Takes the content from the start up to the size, wherever the position is, and leaves the
// position alone.
std::vector<uint8_t> Bytes(Strm_MemoryStream& stream)
{
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// A memory stream that records the size of every transfer and every reservation.
class RecordingStream : public Strm_MemoryStream {
public:
    std::vector<uint32_t> reads, writes, reserves;

    void Read(void* buffer, uint32_t count) override
    {
        // The count is noted before the transfer, so one that throws is listed as well.
        reads.push_back(count);
        Strm_MemoryStream::Read(buffer, count);
    }
    void Write(const void* buffer, uint32_t count) override
    {
        writes.push_back(count);
        Strm_MemoryStream::Write(buffer, count);
    }
    void Reserve(uint32_t count) override
    {
        reserves.push_back(count);
        Strm_MemoryStream::Reserve(count);
    }
};

} // namespace

TEST(Strm_StreamUtilTest, BigEndianAlways)
{
    Strm_MemoryStream stream;
    Strm_PutShort(stream, 0x1234);
    Strm_PutLong(stream, 0x01020304);
    Strm_PutByte(stream, 0xAB);
    Strm_PutFloat(stream, 1.0f);  // 0x3F800000
    // Negative values go out in two's complement: -2 becomes FF FE.
    Strm_PutShort(stream, -2);
    Strm_PutLong(stream, -1);
    const std::vector<uint8_t> expected = {0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0xAB,
                                           0x3F, 0x80, 0x00, 0x00, 0xFF, 0xFE,
                                           0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expected, Bytes(stream));

    // The puts left the position at 17, the end, so reading back needs a rewind.
    stream.SetPosition(0);
    EXPECT_EQ(0x1234, Strm_GetShort(stream));
    EXPECT_EQ(0x01020304, Strm_GetLong(stream));
    EXPECT_EQ(0xAB, Strm_GetByte(stream));
    EXPECT_EQ(1.0f, Strm_GetFloat(stream));
    EXPECT_EQ(-2, Strm_GetShort(stream));
    EXPECT_EQ(-1, Strm_GetLong(stream));
}

TEST(Strm_StreamUtilTest, EndianStreamOrders)
{
    const struct {
        // Zero selects big-endian and any other value tested little-endian; -7 shows that the flag
        // is not compared with 1.
        int32_t flag;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0x7F, 0xC0, 0x49, 0x0F, 0xDB}},
        {1, {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x7F, 0xDB, 0x0F, 0x49, 0xC0}},
        {-7, {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x7F, 0xDB, 0x0F, 0x49, 0xC0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        Strm_MemoryStream stream;
        Strm_EndianStream endian(stream, c.flag);
        endian.PutShort(0x1234);
        endian.PutLong(static_cast<int32_t>(0xA1B2C3D4));
        endian.PutByte(0x7F);
        // The float is reordered as one 32-bit pattern: C0 49 0F DB becomes DB 0F 49 C0 when the
        // flag is not zero.
        endian.PutFloat(-3.14159274f);  // 0xC0490FDB
        EXPECT_EQ(c.bytes, Bytes(stream));

        stream.SetPosition(0);
        EXPECT_EQ(0x1234, endian.GetShort());
        EXPECT_EQ(static_cast<int32_t>(0xA1B2C3D4), endian.GetLong());
        EXPECT_EQ(0x7F, endian.GetByte());
        EXPECT_EQ(-3.14159274f, endian.GetFloat());
    }
}

TEST(Strm_StreamUtilTest, ShortStreamThrowsTheStreamsError)
{
    uint8_t three[3] = {1, 2, 3};
    Strm_MemoryStream stream(three, 3);
    // Four bytes are wanted and three are there. The failed get must consume nothing, since the
    // gets below count on starting at the first byte.
    EXPECT_THROW(Strm_GetLong(stream), FS_EndOfDataX);
    EXPECT_EQ(0u, stream.GetPosition());
    Strm_EndianStream endian(stream, 1);
    EXPECT_THROW(endian.GetFloat(), FS_EndOfDataX);
    // Bytes 1 and 2 read low byte first give 0x0201. One byte is left, so the next short fails,
    // yet that byte can still be had by itself.
    EXPECT_EQ(0x0201, endian.GetShort());
    EXPECT_THROW(endian.GetShort(), FS_EndOfDataX);
    EXPECT_EQ(3, Strm_GetByte(stream));
    EXPECT_THROW(Strm_GetByte(stream), FS_EndOfDataX);
}

TEST(Strm_StreamUtilTest, CopyMovesWholeBlocksThenTheRest)
{
    const struct {
        uint32_t count;
        // The expected transfer sizes, in order: 10000 is two blocks of 4096 and a rest of 1808,
        // and an exact multiple has no empty transfer at its end.
        std::vector<uint32_t> transfers;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {4096, {4096}},
        {4097, {4096, 1}},
        {8192, {4096, 4096}},
        {10000, {4096, 4096, 1808}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        RecordingStream from;
        // Five bytes precede the part to be copied, so a copy that began at the start of the
        // source instead of its position would be noticed.
        std::vector<uint8_t> source(c.count + 5);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint8_t>(i * 7);
        // The qualified call bypasses the recording override, so that filling the streams does not
        // appear among the transfers of the copy.
        from.Strm_MemoryStream::Write(source.data(), static_cast<uint32_t>(source.size()));
        from.SetPosition(5);

        RecordingStream to;
        to.Strm_MemoryStream::Write("xyz", 3);
        Strm_Copy(from, to, c.count);

        EXPECT_EQ(c.transfers, from.reads);
        EXPECT_EQ(c.transfers, to.writes);
        // One reservation covers the 3 bytes already there plus the count. It is made even for a
        // count of 0, as Reserve(3).
        EXPECT_EQ(std::vector<uint32_t>{3 + c.count}, to.reserves);
        ASSERT_EQ(3 + c.count, to.GetSize());
        EXPECT_TRUE(std::equal(source.begin() + 5, source.end(), to.GetBuffer() + 3));
    }
}

TEST(Strm_StreamUtilTest, CopyFromAShortStreamThrows)
{
    uint8_t ten[10] = {};
    Strm_MemoryStream from(ten, 10);
    Strm_MemoryStream to;
    EXPECT_THROW(Strm_Copy(from, to, 11), FS_EndOfDataX);
}

TEST(Strm_StreamUtilTest, SkipAndPositionSaver)
{
    Strm_MemoryStream stream;
    stream.Write("0123456789", 10);
    stream.SetPosition(2);
    Strm_Skip(stream, 0);
    EXPECT_EQ(2u, stream.GetPosition());
    Strm_Skip(stream, 5);
    EXPECT_EQ(7u, stream.GetPosition());
    EXPECT_THROW(Strm_Skip(stream, 4), FS_EndOfDataX);
    // In 32 bits, 7 + 0xFFFFFFFF wraps to 6, which lies inside the data, so a check on the wrapped
    // sum would let this through.
    EXPECT_THROW(Strm_Skip(stream, 0xFFFFFFFFu), FS_EndOfDataX);
    EXPECT_EQ(7u, stream.GetPosition());

    {
        Strm_PositionSaver saver(stream);
        stream.SetPosition(1);
        EXPECT_EQ(7u, saver.GetSavedPosition());
        // Nothing is restored unless asked.
    }
    EXPECT_EQ(1u, stream.GetPosition());

    // With a second argument the saver first notes the current position, 1, and then jumps to 9.
    // Restore goes back to 1 although the get has moved the stream on to 10.
    Strm_PositionSaver jump(stream, 9);
    EXPECT_EQ(9u, stream.GetPosition());
    EXPECT_EQ('9', Strm_GetByte(stream));
    jump.Restore();
    EXPECT_EQ(1u, stream.GetPosition());
}
