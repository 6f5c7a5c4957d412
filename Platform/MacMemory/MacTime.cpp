/*
 * Converts between calendar fields and an unsigned 32-bit count of seconds since the start of
 * 1904, passing through a day number in both directions. DaysFromCivil and CivilFromDays undo each
 * other, and kEpochDays shifts their day numbers so that 1 January 1904 is day 0. The current time
 * is read as local calendar fields first and counted from those, so the count follows the local
 * clock, not UTC.
 */
#include "MacTime.h"

#include <ctime>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1 March of year 0 in the proleptic Gregorian calendar, for y-m-d.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count as the end of the previous year, which puts a leap day last: 1
    // January 1904 becomes year 1903, day 306, and the result is 695361.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down and keep yoe
    // within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void CivilFromDays(int64_t z, int64_t* year, int64_t* month, int64_t* day)
{
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing; the last one keeps day 146096, the era's
    // final 29 February, in year 399 instead of 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = yoe + era * 400 + (*month <= 2);
}

const int64_t kEpochDays = DaysFromCivil(1904, 1, 1);

}  // namespace

uint32_t MacTime_CalendarToSeconds(const MacCalendar& c)
{
    const int64_t days = DaysFromCivil(c.year, c.month, c.day) - kEpochDays;
    const int64_t seconds =
        days * kSecondsPerDay + int64_t(c.hour) * 3600 + int64_t(c.minute) * 60 + c.second;
    // The cast wraps modulo 2^32: one second before the epoch gives 4294967295.
    return uint32_t(seconds);
}

void MacTime_SecondsToCalendar(uint32_t seconds, MacCalendar* c)
{
    // The largest count, 4294967295, splits into 49710 days and 23295 seconds: 6 February 2040,
    // 06:28:15.
    const int64_t days = int64_t(seconds / kSecondsPerDay);
    const int64_t rest = int64_t(seconds % kSecondsPerDay);
    int64_t year, month, day;
    CivilFromDays(kEpochDays + days, &year, &month, &day);
    c->year = int16_t(year);
    c->month = int16_t(month);
    c->day = int16_t(day);
    c->hour = int16_t(rest / 3600);
    c->minute = int16_t(rest / 60 % 60);
    c->second = int16_t(rest % 60);
    // 1 January 1904 was a Friday (6).
    c->dayOfWeek = int16_t((days + 5) % 7 + 1);
}

void MacTime_NowCalendar(MacCalendar* c)
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) {
        // Without a local time the fields show the epoch, so MacTime_Now answers 0.
        MacTime_SecondsToCalendar(0, c);
        return;
    }
    c->year = int16_t(local->tm_year + 1900);
    c->month = int16_t(local->tm_mon + 1);
    c->day = int16_t(local->tm_mday);
    c->hour = int16_t(local->tm_hour);
    c->minute = int16_t(local->tm_min);
    // A leap second is shown as the last second of its minute.
    c->second = int16_t(local->tm_sec > 59 ? 59 : local->tm_sec);
    c->dayOfWeek = int16_t(local->tm_wday + 1);
}

uint32_t MacTime_Now()
{
    MacCalendar c;
    MacTime_NowCalendar(&c);
    return MacTime_CalendarToSeconds(c);
}
