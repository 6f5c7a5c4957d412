/*
 * Compares the 256-colour and 16-colour palettes with expected colours entry by entry. The large
 * one is checked in parts that meet without a gap: 215 cube colours, four ramps of ten and black
 * at 255. The last test builds the palettes again and expects the earlier pointer to stay good.
 */
#include "DiskImagePalettes.h"

#include <gtest/gtest.h>

namespace {

TEST(DiskImagePalettes, ColourCubeFromWhiteWithoutBlack)
{
    const FWColor* p = DiskImagePalette256();
    const int steps[6] = {255, 204, 153, 102, 51, 0};
    int n = 0;
    for (int r : steps)
        for (int g : steps)
            for (int b : steps) {
                // Black would be the 216th colour of the cube. Leaving it out makes the ramps
                // start at entry 215.
                if (r == 0 && g == 0 && b == 0)
                    continue;
                EXPECT_EQ(p[n], FWColor(255, r, g, b)) << "entry " << n;
                ++n;
            }
    EXPECT_EQ(n, 215);
    EXPECT_EQ(p[0], FWColor(255, 255, 255, 255));
    EXPECT_EQ(p[1], FWColor(255, 255, 255, 204));
    // Steps 5, 5 and 4 give 5 * 36 + 5 * 6 + 4 = 214, the last entry before the omitted black.
    EXPECT_EQ(p[214], FWColor(255, 0, 0, 51));
}

TEST(DiskImagePalettes, RampsThenBlack)
{
    const FWColor* p = DiskImagePalette256();
    // Multiples of 17 without those of 51, which the cube already holds.
    const int ramp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p[215 + i], FWColor(255, ramp[i], 0, 0)) << i;
        EXPECT_EQ(p[225 + i], FWColor(255, 0, ramp[i], 0)) << i;
        EXPECT_EQ(p[235 + i], FWColor(255, 0, 0, ramp[i])) << i;
        EXPECT_EQ(p[245 + i], FWColor(255, ramp[i], ramp[i], ramp[i])) << i;
    }
    EXPECT_EQ(p[255], FWColor(255, 0, 0, 0));
}

TEST(DiskImagePalettes, SixteenColours)
{
    const FWColor* p = DiskImagePalette16();
    const FWColor expected[16] = {
        FWColor(255, 255, 255, 255), FWColor(255, 252, 243, 5), FWColor(255, 255, 100, 2),
        FWColor(255, 221, 8, 6),     FWColor(255, 242, 8, 132), FWColor(255, 70, 0, 165),
        FWColor(255, 0, 0, 212),     FWColor(255, 2, 171, 234), FWColor(255, 31, 183, 20),
        FWColor(255, 0, 100, 17),    FWColor(255, 86, 44, 5),   FWColor(255, 144, 113, 58),
        FWColor(255, 192, 192, 192), FWColor(255, 128, 128, 128), FWColor(255, 64, 64, 64),
        FWColor(255, 0, 0, 0)};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
}

TEST(DiskImagePalettes, BuiltOnceAndKept)
{
    const FWColor* before = DiskImagePalette256();
    BuildDiskImagePalettes();
    // Callers may hold the pointer across another build call, so the address must not change.
    EXPECT_EQ(DiskImagePalette256(), before);
    EXPECT_EQ(before[0], FWColor(255, 255, 255, 255));
}

} // namespace
