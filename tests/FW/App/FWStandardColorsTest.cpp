#include "FWStandardColors.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Exit code of the check below: 0 when the table read as transparent black before it was
// filled and as the first standard colour afterwards.
int CheckTheTableFillsOnInit()
{
    for (int32_t i = 0; i < kFWStandardColorCount; ++i)
        if (FWGetStandardColor(i) != FWColor())
            return 1;
    FWInitStandardColors();
    return FWGetStandardColor(0) == FWColor(255, 204, 204, 204) ? 0 : 2;
}

} // namespace

// The table is process-wide and other tests fill it, so the untouched table is looked at
// in a process of its own.
TEST(FWStandardColorsDeathTest, ReadAsTransparentBlackUntilFilled)
{
    EXPECT_EXIT(std::exit(CheckTheTableFillsOnInit()), testing::ExitedWithCode(0), "");
}

TEST(FWStandardColors, TheTwentyEightColours)
{
    const uint8_t grey[kFWStandardColorCount] = {
        204, 255, 119, 134, 165, 173, 188, 219, 223, 154, 144, 0 /* yellow */, 0, 255,
        238, 221, 204, 187, 170, 153, 136, 119, 102, 85,  68,  51,  34,  17};
    FWInitStandardColors();
    for (int32_t i = 0; i < kFWStandardColorCount; ++i) {
        const FWColor expected =
            i == 11 ? FWColor(255, 255, 255, 102) : FWColor(255, grey[i], grey[i], grey[i]);
        EXPECT_EQ(FWGetStandardColor(i), expected) << i;
    }
    // 13..27 are the ramp 255 - 17k.
    for (int32_t k = 0; k <= 14; ++k)
        EXPECT_EQ(FWGetStandardColor(13 + k).red, 255 - 17 * k) << k;
}

TEST(FWStandardColors, AnIndexOutsideTheTableGivesTransparentBlack)
{
    FWInitStandardColors();
    const int32_t outside[] = {-1, kFWStandardColorCount, 1000, INT32_MIN};
    for (int32_t index : outside)
        EXPECT_EQ(FWGetStandardColor(index), FWColor()) << index;
}
