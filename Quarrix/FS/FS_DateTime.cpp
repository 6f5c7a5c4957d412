/*
 * Fills a file date from six calendar fields and tests two dates for equality.
 */
#include "FS_DateTime.h"

namespace Quarrix {

// Fields are stored as given, without a range check: month 12 stays 12.
FS_DateTime::FS_DateTime(int32_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                         uint8_t second)
    : fYear(year), fMonth(month), fDay(day), fHour(hour), fMinute(minute), fSecond(second)
{
}

bool FS_DateTime::operator==(const FS_DateTime& other) const
{
    return fYear == other.fYear && fMonth == other.fMonth && fDay == other.fDay &&
           fHour == other.fHour && fMinute == other.fMinute && fSecond == other.fSecond;
}

} // namespace Quarrix
