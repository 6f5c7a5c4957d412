#ifndef QUARRIX_FS_DATETIME_H
#define QUARRIX_FS_DATETIME_H

#include <cstdint>

namespace Quarrix {

// A file date in calendar fields, as the file system keeps it (no time-zone conversion).
// Month and day are counted from 0: 1 January is month 0, day 0.
class FS_DateTime {
public:
    FS_DateTime() = default;
    FS_DateTime(int32_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                uint8_t second);

    int32_t GetYear() const { return fYear; }
    uint8_t GetMonth() const { return fMonth; }
    uint8_t GetDay() const { return fDay; }
    uint8_t GetHour() const { return fHour; }
    uint8_t GetMinute() const { return fMinute; }
    uint8_t GetSecond() const { return fSecond; }

    void SetYear(int32_t year) { fYear = year; }
    void SetMonth(uint8_t month) { fMonth = month; }
    void SetDay(uint8_t day) { fDay = day; }
    void SetHour(uint8_t hour) { fHour = hour; }
    void SetMinute(uint8_t minute) { fMinute = minute; }
    void SetSecond(uint8_t second) { fSecond = second; }

    bool operator==(const FS_DateTime& other) const;
    bool operator!=(const FS_DateTime& other) const { return !(*this == other); }

private:
    int32_t fYear = 0;
    uint8_t fMonth = 0;
    uint8_t fDay = 0;
    uint8_t fHour = 0;
    uint8_t fMinute = 0;
    uint8_t fSecond = 0;
};

} // namespace Quarrix

#endif
