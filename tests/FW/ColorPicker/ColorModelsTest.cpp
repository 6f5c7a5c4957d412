/*
 * Checks conversions between RGB and other colour models, first with floats, where channels run
 * from 0 to 1 and hue is in degrees, then with bytes, where hue too is squeezed into 0 to 255. The
 * tables pair a function pointer with three inputs and three expected outputs, and a loop calls it
 * on outputs preset to other values. CMYK has a fourth channel and so a test of its own, and the
 * grey level and the comparison tolerance are checked at their limits.
 */
#include "ColorModels.h"

#include <gtest/gtest.h>

namespace {

// Three channels in the order of the function's arguments; for HLS the middle one is lightness and
// the last saturation.
struct Floats {
    float a, b, c;
};

struct Bytes {
    int a, b, c;
};

} // namespace

TEST(ColorModels, FloatingConversionsToAndFromRGB)
{
    struct Case {
        const char* what;
        void (*convert)(float, float, float, float&, float&, float&);
        Floats in, out;
    };
    // Rose shows the hue below zero being brought round: red is largest, so the hue is 60 x (0 -
    // 0.5) = -30, which becomes 330.
    const Case cases[] = {
        {"HSV of red", RGBToHSV, {1, 0, 0}, {0, 1, 1}},
        {"HSV of blue", RGBToHSV, {0, 0, 1}, {240, 1, 1}},
        {"HSV of rose", RGBToHSV, {1, 0, 0.5f}, {330, 1, 1}},
        {"HSV of grey", RGBToHSV, {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {"HSV of black", RGBToHSV, {0, 0, 0}, {0, 0, 0}},
        {"hue 360 is hue 0", HSVToRGB, {360, 1, 1}, {1, 0, 0}},
        {"hue 720.5 is hue 0.5", HSVToRGB, {720.5f, 1, 1}, {1, 0.5f / 60, 0}},
        {"no saturation is grey", HSVToRGB, {123, 0, 0.25f}, {0.25f, 0.25f, 0.25f}},
        {"HLS of a pale red", RGBToHLS, {1, 0.5f, 0.5f}, {0, 0.75f, 1}},
        {"and back", HLSToRGB, {0, 0.75f, 1}, {1, 0.5f, 0.5f}},
        {"HWB of a dull green", RGBToHWB, {0.25f, 0.75f, 0.25f}, {120, 0.25f, 0.25f}},
        {"and back", HWBToRGB, {120, 0.25f, 0.25f}, {0.25f, 0.75f, 0.25f}},
        {"CMY", RGBToCMY, {1, 0.25f, 0}, {0, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        float x = -1, y = -1, z = -1;
        c.convert(c.in.a, c.in.b, c.in.c, x, y, z);
        EXPECT_NEAR(x, c.out.a, 1e-4) << c.what;
        EXPECT_NEAR(y, c.out.b, 1e-4) << c.what;
        EXPECT_NEAR(z, c.out.c, 1e-4) << c.what;
    }
}

TEST(ColorModels, CMYKOfBlackAndWhite)
{
    // Black is the special case of CMYK: with k at 1 nothing is left to share among the other
    // three, and they must come out as 0.
    float c = -1, m = -1, y = -1, k = -1;
    RGBToCMYK(0, 0, 0, c, m, y, k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(k, 1);
    float r = -1, g = -1, b = -1;
    CMYKToRGB(0, 0, 0, 1, r, g, b);
    EXPECT_EQ(r + g + b, 0);
    uint8_t bc = 9, bm = 9, by = 9, bk = 9;
    RGBToCMYKByte(255, 255, 255, bc, bm, by, bk);
    // The sum is taken as int from unsigned bytes, so it is 0 only when all four are 0.
    EXPECT_EQ(bc + bm + by + bk, 0);
}

TEST(ColorModels, ANegativeHueLeavesTheOutputsUnwritten)
{
    // Three different presets show that no output was touched. Hues of 360 and above wrap, but a
    // negative one is not brought round, so a caller has to do that before the call.
    float r = -1, g = -2, b = -3;
    HSVToRGB(-30, 1, 1, r, g, b);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(g, -2);
    EXPECT_EQ(b, -3);
}

TEST(ColorModels, ByteConversions)
{
    struct Case {
        const char* what;
        void (*convert)(uint8_t, uint8_t, uint8_t, uint8_t&, uint8_t&, uint8_t&);
        Bytes in, out;
    };
    // The integer steps truncate. For 200, 198, 198 the lightness is 199 and the saturation 2 x
    // 255 / (510 - 398) = 4.55, kept as 4.
    const Case cases[] = {
        {"HSV of red", RGBToHSVByte, {255, 0, 0}, {0, 255, 255}},
        {"HSV of green", RGBToHSVByte, {0, 255, 0}, {85, 255, 255}},
        {"HSV of blue", RGBToHSVByte, {0, 0, 255}, {170, 255, 255}},
        // -16 in the red sector keeps its low eight bits.
        {"HSV of rose wraps", RGBToHSVByte, {255, 0, 100}, {240, 255, 255}},
        {"HSV of a near grey", RGBToHSVByte, {10, 8, 8}, {0, 51, 10}},
        {"hue 255 is hue 0", HSVToRGBByte, {255, 255, 255}, {255, 0, 0}},
        {"no saturation is grey", HSVToRGBByte, {40, 0, 77}, {77, 77, 77}},
        // Lightness 128 counts as above one half.
        {"HLS to RGB", HLSToRGBByte, {0, 128, 255}, {255, 1, 1}},
        {"HLS of a near grey", RGBToHLSByte, {200, 198, 198}, {0, 199, 4}},
        {"HWB round trip", RGBToHWBByte, {64, 192, 64}, {85, 64, 63}},
        {"HWB to RGB", HWBToRGBByte, {85, 64, 63}, {64, 192, 64}},
        {"CMY", RGBToCMYByte, {255, 55, 0}, {0, 200, 255}},
    };
    for (const Case& c : cases) {
        uint8_t x = 1, y = 2, z = 3;
        c.convert(uint8_t(c.in.a), uint8_t(c.in.b), uint8_t(c.in.c), x, y, z);
        EXPECT_EQ(x, c.out.a) << c.what;
        EXPECT_EQ(y, c.out.b) << c.what;
        EXPECT_EQ(z, c.out.c) << c.what;
    }
}

TEST(ColorModels, GrayLevelWeightsSumTo256)
{
    // Red, green and blue alone give 76, 149 and 28, together 253, yet white gives 255: the
    // fraction is cut off once after the weighted sum, not for each channel.
    EXPECT_EQ(GrayLevel(255, 255, 255), 255);
    EXPECT_EQ(GrayLevel(255, 0, 0), 76);
    EXPECT_EQ(GrayLevel(0, 255, 0), 149);
    EXPECT_EQ(GrayLevel(0, 0, 255), 28);
    EXPECT_EQ(GrayLevel(0, 0, 0), 0);
}

TEST(ColorModels, ToleranceIsOneTenMillionth)
{
    EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 5e-8));
    EXPECT_TRUE(NearlyEqual(1.0 + 5e-8, 1.0));
    EXPECT_FALSE(NearlyEqual(1.0, 1.0 + 2e-7));
    // The limit itself is outside: a value of exactly 1e-7 no longer counts as zero. The sign does
    // not matter, as the next line shows.
    EXPECT_FALSE(IsNearlyZero(1e-7));
    EXPECT_TRUE(IsNearlyZero(-5e-8));
}
