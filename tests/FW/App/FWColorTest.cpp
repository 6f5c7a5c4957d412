/*
 * Checks the colour value types down to their bytes, from component order, wrapping and conversion
 * from floats to blending, the constants, streaming and contrast. Two helpers turn a colour into a
 * word and a stream into a string, so expected values can be written as plain hex. The round trips
 * compare the raw bytes first, then rewind and read back, so a writer and a reader that shared the
 * same mistake would still fail. Larger groups of cases are tables run through one loop, with the
 * failing values in the message. The tests share no state and can run in any order.
 */
#include "FWColor.h"
#include "FWFloatColor.h"
#include "FWIOStream.h"
#include "FWMemoryStream.h"
#include "FWStreamExceptions.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

// Copies the object's bytes out and joins them by position, byte 0 lowest, so the result does not
// depend on the machine's byte order. The bytes 44 33 22 11 give 0x11223344.
uint32_t AsLittleEndianWord(const FWColor& color)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &color, sizeof bytes);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Passes the length explicitly, because colour data contains zero bytes that would otherwise end
// the string early. It covers the whole stream, wherever the position is.
std::string Bytes(FWMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetStreamSize()));
}

} // namespace

TEST(FWColor, IsStoredBlueGreenRedAlphaSoAWordReadsAARRGGBB)
{
    // Four different values, so that a swap of any two components shows.
    const FWColor color(0x11, 0x22, 0x33, 0x44);
    unsigned char bytes[4];
    std::memcpy(bytes, &color, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x44);   // blue
    EXPECT_EQ(bytes[1], 0x33);   // green
    EXPECT_EQ(bytes[2], 0x22);   // red
    EXPECT_EQ(bytes[3], 0x11);   // alpha
    EXPECT_EQ(AsLittleEndianWord(color), 0x11223344u);
    EXPECT_EQ(color.GetPacked(), 0x11223344u);
}

TEST(FWColor, DefaultIsTransparentBlackAndComponentsWrapModulo256)
{
    EXPECT_EQ(AsLittleEndianWord(FWColor()), 0u);
    FWColor color;
    // Worked modulo 256: 256 gives 0, 257 gives 1, -1 gives 255 and 519 gives 7. The constructor
    // follows the same rule, with 300 - 256 = 44.
    color.Set(256, 257, -1, 512 + 7);
    EXPECT_EQ(color, FWColor(0, 1, 255, 7));
    EXPECT_EQ(FWColor(300, 0, 0, 0).alpha, 44);
}

TEST(FWColor, EqualityLooksAtAllFourBytes)
{
    EXPECT_EQ(FWColor(1, 2, 3, 4), FWColor(1, 2, 3, 4));
    // From here on one component differs per line, alpha included, so a comparison that skipped a
    // byte would be caught.
    EXPECT_NE(FWColor(1, 2, 3, 4), FWColor(0, 2, 3, 4));
    EXPECT_NE(FWColor(1, 2, 3, 4), FWColor(1, 0, 3, 4));
    EXPECT_NE(FWColor(1, 2, 3, 4), FWColor(1, 2, 0, 4));
    EXPECT_NE(FWColor(1, 2, 3, 4), FWColor(1, 2, 3, 0));
}

TEST(FWColor, PackPutsAlphaOnTopAndTakesEachComponentModulo256)
{
    const uint32_t packed = FWColor::Pack(255, 1, 2, 3);
    EXPECT_EQ(packed, 0xFF010203u);
    EXPECT_EQ(FWColor::AlphaOf(packed), 255);
    EXPECT_EQ(FWColor::RedOf(packed), 1);
    EXPECT_EQ(FWColor::GreenOf(packed), 2);
    EXPECT_EQ(FWColor::BlueOf(packed), 3);
    // The reduction has to come before the shift: a red of 257 moved up 16 bits would be
    // 0x01010000 and spill into alpha.
    EXPECT_EQ(FWColor::Pack(256, 257, 2, 3), FWColor::Pack(0, 1, 2, 3));
    EXPECT_EQ(FWColor::Pack(-1, 0, 0, 0), 0xFF000000u);
}

TEST(FWColor, FromFloatTruncatesEachComponentTimes255)
{
    const struct {
        float value;
        uint8_t byte;
    } cases[] = {
        {1.0f, 255}, {0.999f, 254}, {0.5f, 127}, {0.0f, 0}, {0.0039f, 0}, {0.004f, 1},
        // Out of range wraps rather than saturates, below zero too (-127 is 129).
        {2.0f, 254}, {-0.5f, 129}, {-1.0f, 1},
        // Beyond any integer: 1e10 * 255 is 2550000000000, which is 0 modulo 256.
        {1e10f, 0}, {-1e10f, 0},
        // Not numbers at all.
        {std::numeric_limits<float>::infinity(), 0}, {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Some cases worked through: 0.999 * 255 = 254.745 gives 254, 0.0039 * 255 = 0.9945 gives 0,
    // and 0.004 * 255 = 1.02 gives 1. Past the range, 2.0 gives 510 - 256 = 254, and -1.0 gives
    // -255 + 256 = 1.
    for (const auto& c : cases) {
        // The same value goes into all four components, so alpha is held to the same rule as the
        // colours.
        const FWColor color = FWColor::FromFloat(FWFloatColor(c.value, c.value, c.value, c.value));
        EXPECT_EQ(color, FWColor(c.byte, c.byte, c.byte, c.byte)) << c.value;
    }
    // Mixed values show that the components are not exchanged on the way.
    EXPECT_EQ(FWColor::FromFloat(FWFloatColor(1.0f, 0.5f, 0.0f, 1.0f)), FWColor(255, 127, 0, 255));
}

TEST(FWColor, BlendMovesTheColoursTowardTheTargetAndKeepsAlpha)
{
    const struct {
        FWColor from, target;
        int32_t amount, scale;
        FWColor expected;
    } cases[] = {
        {FWColor(7, 100, 0, 255), gFWWhite, 50, 100, FWColor(7, 177, 127, 255)},
        {FWColor(7, 100, 0, 255), gFWBlack, 50, 100, FWColor(7, 50, 0, 128)},
        // Truncation is toward zero on the way down too: 255 - 76.5 gives 179.
        {FWColor(255, 255, 255, 255), gFWBlack, 30, 100, FWColor(255, 179, 179, 179)},
        {FWColor(1, 10, 20, 30), gFWWhite, 0, 100, FWColor(1, 10, 20, 30)},
        {FWColor(1, 10, 20, 30), gFWWhite, 100, 100, FWColor(1, 255, 255, 255)},
        // A scale of zero names no fraction; nothing changes (and nothing divides by it).
        {FWColor(1, 10, 20, 30), gFWWhite, 5, 0, FWColor(1, 10, 20, 30)},
    };
    // The step is truncated, not the result. From 100 toward 255 by 50/100 the step is 77.5, cut
    // to 77, which gives 177. From 255 toward 0 it is -127.5, cut to -127, which gives 128 and not
    // 127. Alpha stays 7 although the target's is 255.
    for (const auto& c : cases) {
        // Blend changes the colour in place, so it works on a copy of the constant table's entry.
        FWColor color = c.from;
        color.Blend(c.target, c.amount, c.scale);
        EXPECT_EQ(color, c.expected) << c.amount << "/" << c.scale;
    }
}

TEST(FWColor, TheByteConstants)
{
    const struct {
        const FWColor& color;
        uint32_t packed;
    } cases[] = {
        {gFWBlack, 0xFF000000u},   {gFWGray32, 0xFF202020u},  {gFWGray64, 0xFF404040u},
        {gFWGray96, 0xFF606060u},  {gFWGray128, 0xFF808080u}, {gFWGray160, 0xFFA0A0A0u},
        {gFWGray192, 0xFFC0C0C0u}, {gFWGray224, 0xFFE0E0E0u}, {gFWWhite, 0xFFFFFFFFu},
        {gFWRed, 0xFFFF0000u},     {gFWGreen, 0xFF00FF00u},   {gFWBlue, 0xFF0000FFu},
        {gFWCyan, 0xFF00FFFFu},    {gFWMagenta, 0xFFFF00FFu}, {gFWYellow, 0xFFFFFF00u},
    };
    // Goes through the stored bytes instead of GetPacked, so a constant is checked as it lies in
    // memory.
    for (const auto& c : cases)
        EXPECT_EQ(AsLittleEndianWord(c.color), c.packed) << std::hex << c.packed;
}

TEST(FWFloatColor, TheFloatConstants)
{
    const struct {
        const FWFloatColor& color;
        float a, r, g, b;
    } cases[] = {
        {gFWFloatBlack, 0, 0, 0, 0},
        {gFWFloatGray87, 1, 0.87f, 0.87f, 0.87f},
        {gFWFloatGray75, 1, 0.75f, 0.75f, 0.75f},
        {gFWFloatGray62, 1, 0.62f, 0.62f, 0.62f},
        {gFWFloatGray50, 1, 0.5f, 0.5f, 0.5f},
        {gFWFloatGray37, 1, 0.37f, 0.37f, 0.37f},
        {gFWFloatGray25, 1, 0.25f, 0.25f, 0.25f},
        {gFWFloatGray12, 1, 0.12f, 0.12f, 0.12f},
        {gFWFloatWhite, 1, 1, 1, 1},
        {gFWFloatRed, 1, 1, 0, 0},
        {gFWFloatGreen, 1, 0, 1, 0},
        {gFWFloatBlue, 1, 0, 0, 1},
        {gFWFloatCyan, 1, 0, 1, 1},
        {gFWFloatMagenta, 1, 1, 0, 1},
        {gFWFloatYellow, 1, 1, 1, 0},
        {gFWFloatAmber, 1, 0.996f, 0.839f, 0},
        {gFWFloatPink, 1, 0.941f, 0.761f, 0.899f},
        {gFWFloatLeafGreen, 1, 0.745f, 0.847f, 0.416f},
        {gFWFloatLightGray, 1, 0.867f, 0.867f, 0.867f},
    };
    // Black is the exception among these constants: its alpha is 0, whereas the byte constant
    // gFWBlack is opaque.
    for (const auto& c : cases) {
        EXPECT_EQ(c.color, FWFloatColor(c.a, c.r, c.g, c.b)) << c.r << " " << c.g << " " << c.b;
        EXPECT_FLOAT_EQ(c.color.alpha, c.a);
    }
}

TEST(FWColor, StreamsAsAlphaRedGreenBlueInEitherByteOrder)
{
    // A colour is streamed as four single bytes, so the stream's byte order must make no
    // difference. The sequence starts with alpha and is thus the reverse of the one in memory.
    for (int32_t order : {FWStream::kBigEndian, FWStream::kLittleEndian}) {
        FWMemoryStream stream(FWStream::kReadWrite, order);
        FWWriteColor(stream, FWColor(0x11, 0x22, 0x33, 0x44));
        FWWriteColor(stream, gFWMagenta);
        EXPECT_EQ(Bytes(stream), FromHex("11 22 33 44  FF FF 00 FF")) << order;
        stream.SetPosition(0);
        // The second read has to start where the first one stopped, four bytes in.
        FWColor first, second;
        FWReadColor(stream, first);
        FWReadColor(stream, second);
        EXPECT_EQ(first, FWColor(0x11, 0x22, 0x33, 0x44));
        EXPECT_EQ(second, gFWMagenta);
    }
}

TEST(FWColor, AShortStreamFailsWithTheStreamsExceptionAndLeavesTheColour)
{
    // One byte short of a colour: three components could be read before the failure, yet none of
    // them may reach the caller's object.
    const std::string three = FromHex("11 22 33");
    FWMemoryStream stream(FWStream::kReadOnly, FWStream::kBigEndian, three.data(), 3);
    FWColor color = gFWCyan;
    EXPECT_THROW(FWReadColor(stream, color), FWStreamException);
    EXPECT_EQ(color, gFWCyan);
}

TEST(FWFloatColor, StreamsAsAlphaRedGreenBlueFloatsInTheStreamsOrder)
{
    const FWFloatColor color(1.0f, 0.5f, 0.25f, 2.0f);
    {
        FWMemoryStream stream(FWStream::kReadWrite, FWStream::kBigEndian);
        FWWriteFloatColor(stream, color);
        EXPECT_EQ(Bytes(stream), FromHex("3F800000 3F000000 3E800000 40000000"));
        stream.SetPosition(0);
        FWFloatColor read;
        FWReadFloatColor(stream, read);
        EXPECT_EQ(read, color);
    }
    {
        // The byte order turns the four bytes within a float, so 3F800000 becomes 0000803F. The
        // order of the components stays alpha, red, green, blue.
        FWMemoryStream stream(FWStream::kReadWrite, FWStream::kLittleEndian);
        FWWriteFloatColor(stream, color);
        EXPECT_EQ(Bytes(stream), FromHex("0000803F 0000003F 0000803E 00000040"));
    }
}

TEST(FWFloatColor, StreamsThroughTheRecordStreamInItsFormatsOrder)
{
    const FWFloatColor color(1.0f, 0.5f, 0.25f, 2.0f);
    const struct {
        int32_t format;
        const char* hex;
    } cases[] = {
        {0, "3F800000 3F000000 3E800000 40000000"},
        {4, "0000803F 0000003F 0000803E 00000040"},
    };
    // The format number selects the byte order here: 0 writes the floats big-endian and 4
    // little-endian.
    for (const auto& c : cases) {
        FWIOStream stream(nullptr, 0, c.format);
        FWWriteFloatColor(stream, color);
        // Has to stop the test on a wrong size, because the next check reads 16 bytes straight
        // from the stream's memory.
        ASSERT_EQ(stream.GetSize(), 16);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetMemoryData()), 16),
                  FromHex(c.hex)) << c.format;
        stream.SetPosition(0);
        FWFloatColor read;
        FWReadFloatColor(stream, read);
        EXPECT_EQ(read, color);
    }
}

TEST(FWFloatColor, AShortStreamFailsAndLeavesTheColour)
{
    // Three whole floats with the blue one missing, so the failure comes at a component boundary
    // and the colour must still be untouched.
    const std::string twelve = FromHex("3F800000 3F000000 3E800000");
    FWMemoryStream stream(FWStream::kReadOnly, FWStream::kBigEndian, twelve.data(), 12);
    FWFloatColor color = gFWFloatPink;
    EXPECT_THROW(FWReadFloatColor(stream, color), FWStreamException);
    EXPECT_EQ(color, gFWFloatPink);
}

TEST(FWColor, ContrastRatioRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite)
{
    // White has luminance 1 and black 0, and (1 + 0.05) / (0 + 0.05) is 21. The lighter colour
    // goes on top whichever way round the arguments are.
    EXPECT_DOUBLE_EQ(FWContrastRatio(gFWBlack, gFWWhite), 21.0);
    EXPECT_DOUBLE_EQ(FWContrastRatio(gFWWhite, gFWBlack), 21.0) << "the order does not matter";
    EXPECT_DOUBLE_EQ(FWContrastRatio(FWColor(255, 30, 90, 90), FWColor(255, 30, 90, 90)), 1.0);
    EXPECT_DOUBLE_EQ(FWContrastRatio(FWColor(0, 10, 20, 30), FWColor(255, 10, 20, 30)), 1.0) << "alpha is not looked at";
    // Mid grey (119) on white is just below 4.5 : 1; the grey (51) on the slave's teal reads
    // about 1.6 : 1, black on Drovemark's about 3.5 : 1.
    EXPECT_NEAR(FWContrastRatio(FWColor(255, 119, 119, 119), gFWWhite), 4.48, 0.01);
    EXPECT_NEAR(FWContrastRatio(FWColor(255, 51, 51, 51), FWColor(255, 30, 90, 90)), 1.6, 0.05);
    EXPECT_NEAR(FWContrastRatio(gFWBlack, FWColor(255, 30, 110, 110)), 3.5, 0.05);
}

TEST(FWColor, AReadableColourIsThePreferredOneOrBlackOrWhite)
{
    const struct {
        FWColor background;
        FWColor preferred;
        FWColor chosen;
    } cases[] = {
        {gFWWhite, gFWBlack, gFWBlack},
        {FWColor(255, 221, 221, 221), gFWBlack, gFWBlack},
        {FWColor(255, 30, 110, 110), gFWBlack, gFWWhite},          // Drovemark's background
        {FWColor(255, 30, 90, 90), FWColor(255, 51, 51, 51), gFWWhite},  // the slave's
        {FWColor(255, 30, 90, 90), FWColor(255, 250, 250, 200), FWColor(255, 250, 250, 200)},
        {FWColor(255, 200, 200, 60), gFWWhite, gFWBlack},
    };
    // The preferred colour is kept when its contrast suffices, and otherwise black or white is
    // taken. On (30, 110, 110) black reaches about 3.5, which is too little; white reaches 21 /
    // 3.5, about 6, and is chosen.
    for (const auto& c : cases) {
        const FWColor chosen = FWReadableOn(c.background, c.preferred);
        EXPECT_EQ(chosen, c.chosen) << int(c.background.red) << "," << int(c.background.green) << ","
                                    << int(c.background.blue);
        // This can hold for any background: its contrast with black times its contrast with white
        // is 21, so the better of the two is at least the square root of 21, about 4.58.
        EXPECT_GE(FWContrastRatio(chosen, c.background), kFWReadableContrast);
    }
}
