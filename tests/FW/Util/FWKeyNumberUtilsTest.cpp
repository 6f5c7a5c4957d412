/*
 * Checks small helpers against fixed tables: key code classes, rounding to 1, 2, 5 or 10 times a
 * power of ten, axis limits built on that rounding, and a string hash. The rows are compared with
 * non-fatal checks, so one bad row does not hide the next. The font flag is the one piece of state
 * that outlives a call here, so its test puts the old value back.
 */
#include "FWKeyNumberUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FWKeyNumberUtilsTest, ArrowAndNavigationKeys)
{
    // The counter is an int: a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        const bool arrow = c >= 28 && c <= 31;
        const bool navigation = arrow || c == 1 || c == 4 || c == 11 || c == 12;
        EXPECT_EQ(arrow, FWIsArrowKey(static_cast<uint8_t>(c))) << c;
        EXPECT_EQ(navigation, FWIsNavigationKey(static_cast<uint8_t>(c))) << c;
    }
}

TEST(FWKeyNumberUtilsTest, NiceNumber)
{
    // The leading digits decide. With rounding, 1.4 gives 1, 2.5 gives 2, 6.9 gives 5 and 7.0
    // gives 10. Without it the next step that is not smaller is taken, so 2.1 gives 5 while an
    // exact 2.0 stays.
    const struct {
        double x;
        bool rounding;
        double expected;
    } cases[] = {
        {0.23, true, 0.2}, {0.23, false, 0.5}, {42, true, 50}, {42, false, 50},
        {1500, true, 2000}, {1.0, false, 1.0}, {1.4, true, 1.0}, {2.0, false, 2.0},
        {2.1, false, 5.0}, {6.9, true, 5.0}, {7.0, true, 10.0}, {5.1, false, 10.0},
        {95, false, 100}, {25, true, 20},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, FWNiceNumber(c.x, c.rounding)) << c.x << (c.rounding ? " rounded" : "");

    EXPECT_EQ(0.0, FWNiceNumber(0.0, true));
    EXPECT_EQ(0.0, FWNiceNumber(-3.0, false));
    EXPECT_EQ(0.0, FWNiceNumber(std::numeric_limits<double>::infinity(), true));
    EXPECT_EQ(0.0, FWNiceNumber(std::numeric_limits<double>::quiet_NaN(), true));
}

TEST(FWKeyNumberUtilsTest, NiceAxis)
{
    double low = -1, high = -1, step = -1;
    int32_t digits = -1;
    // The range 95 widens to 100, 100 / (5 - 1) = 25 rounds to a step of 20, and the high end is
    // 100 plus half a step.
    FWNiceAxis(0, 95, 5, &low, &high, &step, &digits);
    EXPECT_DOUBLE_EQ(0, low);
    EXPECT_DOUBLE_EQ(110, high);
    EXPECT_DOUBLE_EQ(20, step);
    EXPECT_EQ(0, digits);

    FWNiceAxis(0.13, 0.95, 5, &low, &high, &step, &digits);
    EXPECT_DOUBLE_EQ(0.2, step);
    EXPECT_DOUBLE_EQ(0.0, low);
    EXPECT_DOUBLE_EQ(1.1, high);
    EXPECT_EQ(1, digits);

    FWNiceAxis(-7, 3, 3, &low, &high, nullptr, &digits);  // the step is kept inside
    EXPECT_DOUBLE_EQ(-10, low);
    EXPECT_DOUBLE_EQ(7.5, high);

    FWNiceAxis(0, 95, 5);  // no outputs at all
}

TEST(FWKeyNumberUtilsTest, NiceAxisWithoutANiceStep)
{
    const struct {
        double min, max;
        int32_t ticks;
    } cases[] = {{5, 5, 5}, {9, 1, 5}, {0, std::numeric_limits<double>::infinity(), 5},
                 {std::numeric_limits<double>::quiet_NaN(), 1, 5}};
    for (const auto& c : cases) {
        double low = -1, high = -1, step = -1;
        int32_t digits = -1;
        FWNiceAxis(c.min, c.max, c.ticks, &low, &high, &step, &digits);
        EXPECT_EQ(0.0, step) << c.min << ".." << c.max;
        EXPECT_EQ(0, digits) << c.min << ".." << c.max;
        // NaN is unequal even to itself, so that row can't compare its low end.
        if (!std::isnan(c.min)) {
            EXPECT_EQ(c.min, low);
        }
        EXPECT_EQ(c.max, high);
    }

    // Fewer than two ticks count as two: one step over the whole range.
    double step = 0;
    FWNiceAxis(0, 95, 1, nullptr, nullptr, &step, nullptr);
    EXPECT_DOUBLE_EQ(100, step);
}

TEST(FWKeyNumberUtilsTest, HashString)
{
    // Each byte is added to 16 times the hash so far: 97, then 97 * 16 + 98 = 1650, then 1650 * 16
    // + 99 = 26499. The second argument is a modulus, and 0 means none.
    const struct {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"abc", 26499u},
        {"", 0u},
        {"abcdefghij", 180004458u},          // long enough to fold the high bits back
        {"The quick brown fox", 62553624u},
        {"\xff", 268435215u},                // bytes count as signed values
        {"\xe9t\xe9", 268382169u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hash, FWHashString(c.text, 0)) << c.text;
    EXPECT_EQ(0u, FWHashString(nullptr, 7));
    EXPECT_EQ(26499u % 100u, FWHashString("abc", 100));
    EXPECT_EQ(180004458u % 4093u, FWHashString("abcdefghij", 4093));
}

TEST(FWKeyNumberUtilsTest, LargeFontFlag)
{
    const int16_t saved = UseLargeFont();
    SetUseLargeFont(1);
    EXPECT_EQ(1, UseLargeFont());
    SetUseLargeFont(0);
    EXPECT_EQ(0, UseLargeFont());
    SetUseLargeFont(saved);
}

} // namespace
