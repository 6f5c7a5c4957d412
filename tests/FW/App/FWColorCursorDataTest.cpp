// Colour cursors decoded from 'crsr' resources, against what the fixture encoder wrote.

#include "FWColorCursorData.h"
#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"
#include "ImageFixtureSupport.h"

using namespace ImageFixtures;

namespace {

// Pairs a cursor's resource ID with the base name of its expected data, to which the test adds
// ".gold".
struct CursorCase {
    int16_t id;
    const char* golden;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter, so a failing
// case shows the fixture's name instead of raw bytes.
void PrintTo(const CursorCase& c, std::ostream* out)
{
    *out << c.golden;
}

class FWColorCursorDataTest : public ImageResourcesTest,
                              public ::testing::WithParamInterface<CursorCase> {};

// The expected file is big-endian: the hot spot (v, h) in two 16-bit values, then source depth,
// depth and row size in 32 bits each, 64 mask bytes at 16, sixteen pixel rows at 80, and a colour
// count with four bytes per colour. With 8-byte rows the pixels take 128 bytes, so the count is at
// 208 and the colours start at 212.
TEST_P(FWColorCursorDataTest, MatchesTheEncodedCursor)
{
    const std::string g = ReadWholeFile(EncodedPath(std::string(GetParam().golden) + ".gold"));
    // The fixed fields and the mask must be there before they are read. The rest depends on the
    // row size, so it is checked separately once that is known.
    ASSERT_GE(g.size(), 16u + 64u);
    const int16_t v = int16_t(Big16(g, 0));
    const int16_t h = int16_t(Big16(g, 2));
    const int32_t sourceDepth = int32_t(Big32(g, 4));
    const int32_t depth = int32_t(Big32(g, 8));
    const int32_t rowBytes = int32_t(Big32(g, 12));
    const std::string mask = g.substr(16, 64);
    const std::string pixels = g.substr(80, size_t(rowBytes) * 16);
    const size_t colorsAt = 80 + size_t(rowBytes) * 16;
    ASSERT_GE(g.size(), colorsAt + 4);
    const uint32_t colorCount = Big32(g, colorsAt);
    const std::string colors = g.substr(colorsAt + 4);
    ASSERT_EQ(colors.size(), 4 * colorCount);

    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(GetParam().id));
    EXPECT_EQ(cursor.GetType(), int16_t(0x8001));
    EXPECT_EQ(cursor.GetHotSpot().v, v);
    EXPECT_EQ(cursor.GetHotSpot().h, h);
    // The source depth is the resource's and the depth is that of the decoded pixels. They can
    // differ: cursor 129 has 2 and 4.
    EXPECT_EQ(cursor.GetSourceDepth(), sourceDepth);
    EXPECT_EQ(cursor.GetDepth(), depth);
    EXPECT_EQ(cursor.GetRowBytes(), rowBytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cursor.GetMask()), 64), mask);
    EXPECT_EQ(std::string(cursor.GetPixels().begin(), cursor.GetPixels().end()), pixels);
    ASSERT_EQ(cursor.GetColors().size(), colorCount);
    for (size_t i = 0; i < colorCount; ++i) {
        const FWColorCursorData::Entry& e = cursor.GetColors()[i];
        // The bytes are put together by name in the file's order, so the check does not depend on
        // how Entry is laid out in memory.
        EXPECT_EQ(std::string({char(e.blue), char(e.green), char(e.red), char(e.reserved)}),
                  colors.substr(4 * i, 4))
            << "colour " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FWColorCursorDataTest,
                         ::testing::Values(CursorCase{128, "crsr_8bit"}, CursorCase{129, "crsr_2bit"},
                                           CursorCase{130, "crsr_1bit"}, CursorCase{131, "crsr_4bit"},
                                           CursorCase{132, "crsr_32bit"}));

using FWColorCursorDataLoadTest = ImageResourcesTest;

TEST_F(FWColorCursorDataLoadTest, HotSpotIsReadVerticalFirst)
{
    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(128));
    EXPECT_EQ(cursor.GetHotSpot(), FWPoint(9, 3));  // h 9, v 3
    // Loads into the same object, so the second cursor has to replace the first one's hot spot.
    // The point is h 0, v 15.
    ASSERT_TRUE(cursor.Load(129));
    EXPECT_EQ(cursor.GetHotSpot(), FWPoint(0, 15));
}

TEST_F(FWColorCursorDataLoadTest, TwoBitPixelsAreWidenedIntoNibbles)
{
    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(129));
    EXPECT_EQ(cursor.GetSourceDepth(), 2);
    EXPECT_EQ(cursor.GetDepth(), 4);
    // Sixteen pixels of four bits take 8 bytes a row.
    EXPECT_EQ(cursor.GetRowBytes(), 8);
    // Row 0 holds the values x % 4: 0, 1, 2, 3, 0, ... two to a byte.
    const std::vector<uint8_t>& p = cursor.GetPixels();
    EXPECT_EQ(p[0], 0x01);
    EXPECT_EQ(p[1], 0x23);
    // Byte 7 holds pixels 14 and 15, whose values modulo 4 are 2 and 3; the left pixel is in the
    // high nibble.
    EXPECT_EQ(p[7], 0x23);
    // Row 1 starts at 3: 3, 0, 1, 2.
    EXPECT_EQ(p[8], 0x30);
    EXPECT_EQ(p[9], 0x12);
    // The 4-entry table; entry index 4 of the resource lay outside it.
    EXPECT_EQ(cursor.GetColors().size(), 4u);
}

TEST_F(FWColorCursorDataLoadTest, MaskRowsAreWidenedToFourBytes)
{
    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(130));
    // A mask row has 16 bits, which fill the first two bytes of its four; the other two must be
    // zero.
    for (int32_t y = 0; y < 16; ++y) {
        EXPECT_EQ(cursor.GetMask()[4 * y + 2], 0) << y;
        EXPECT_EQ(cursor.GetMask()[4 * y + 3], 0) << y;
    }
    EXPECT_EQ(cursor.GetRowBytes(), 4);
}

TEST_F(FWColorCursorDataLoadTest, DirectPixelsHaveNoTable)
{
    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(132));
    EXPECT_EQ(cursor.GetDepth(), 32);
    EXPECT_TRUE(cursor.GetColors().empty());
    // Sixteen pixels of four bytes make 64 bytes a row, for 16 rows.
    EXPECT_EQ(cursor.GetPixels().size(), 64u * 16u);
}

TEST_F(FWColorCursorDataLoadTest, MissingCursorChangesNothing)
{
    FWColorCursorData cursor;
    ASSERT_TRUE(cursor.Load(128));
    // A failed load must leave the cursor loaded before it, so the source depth is still the 8 of
    // cursor 128.
    EXPECT_FALSE(cursor.Load(999));
    EXPECT_EQ(cursor.GetSourceDepth(), 8);
}

TEST_F(FWColorCursorDataLoadTest, TruncatedDataThrowsTheStreamsException)
{
    const std::string bytes = ResourceBytes(FWResMakeType("crsr"), 128);
    ASSERT_FALSE(bytes.empty());
    // Bounded: a cut every 7 bytes.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        FWMemoryStream data(FWStream::kReadOnly, FWStream::kBigEndian, bytes.data(), int32_t(cut));
        FWColorCursorData cursor;
        EXPECT_THROW(cursor.Decode(data), FWStreamException) << cut;
        EXPECT_EQ(cursor.GetDepth(), 0) << "a failed decode leaves the record as it was";
    }
}

} // namespace
