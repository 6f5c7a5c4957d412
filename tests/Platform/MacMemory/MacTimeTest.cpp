/*
 * Checks the conversion between a count of seconds from the start of 1904 and calendar fields, in
 * both directions against fixed dates. The clock functions are then compared with the C library's
 * local time, using the same calendar-to-seconds conversion.
 */
#include "MacTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct DateCase {
    uint32_t seconds;
    MacCalendar calendar;
};

// Weekdays: 1 Sunday .. 7 Saturday.
const DateCase kDates[] = {
    {0u, {1904, 1, 1, 0, 0, 0, 6}},                // a Friday
    {86399u, {1904, 1, 1, 23, 59, 59, 6}},
    {59u * 86400u, {1904, 2, 29, 0, 0, 0, 2}},     // 1904 is a leap year
    {3029529600u, {2000, 1, 1, 0, 0, 0, 7}},
    {3034713599u, {2000, 2, 29, 23, 59, 59, 3}},   // 2000 is one too
    {0xFFFFFFFFu, {2040, 2, 6, 6, 28, 15, 2}},     // the last second the count holds
};

TEST(MacTimeTest, SecondsSince1904BecomeTheCalendarAndBack)
{
    // For the last row, 4294967295 seconds are 49710 whole days and 23295 seconds, which is
    // 6:28:15.
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.seconds);
        MacCalendar got{};
        MacTime_SecondsToCalendar(c.seconds, &got);
        EXPECT_EQ(got.year, c.calendar.year);
        EXPECT_EQ(got.month, c.calendar.month);
        EXPECT_EQ(got.day, c.calendar.day);
        EXPECT_EQ(got.hour, c.calendar.hour);
        EXPECT_EQ(got.minute, c.calendar.minute);
        EXPECT_EQ(got.second, c.calendar.second);
        EXPECT_EQ(got.dayOfWeek, c.calendar.dayOfWeek);
        EXPECT_EQ(MacTime_CalendarToSeconds(c.calendar), c.seconds);
    }
}

TEST(MacTimeTest, NowIsTheLocalClockCountedFrom1904)
{
    // Read before the tested clock, so that the expected count cannot be the later one.
    const std::time_t before = std::time(nullptr);
    const uint32_t now = MacTime_Now();
    // Copied at once, since localtime returns shared storage that a later call may overwrite.
    const std::tm local = *std::localtime(&before);
    MacCalendar expected{};
    // The C library counts years from 1900 and months from 0.
    expected.year = int16_t(local.tm_year + 1900);
    expected.month = int16_t(local.tm_mon + 1);
    expected.day = int16_t(local.tm_mday);
    expected.hour = int16_t(local.tm_hour);
    expected.minute = int16_t(local.tm_min);
    expected.second = int16_t(local.tm_sec);
    const uint32_t then = MacTime_CalendarToSeconds(expected);
    EXPECT_GE(now, then);
    // The difference is unsigned, so a clock that lagged would wrap to a huge value and fail here
    // too.
    EXPECT_LE(now - then, 5u);

    MacCalendar calendar{};
    MacTime_NowCalendar(&calendar);
    EXPECT_EQ(calendar.year, expected.year);
    EXPECT_GE(calendar.dayOfWeek, 1);
    EXPECT_LE(calendar.dayOfWeek, 7);
}

}  // namespace
