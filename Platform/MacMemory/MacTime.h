#ifndef MACTIME_H
#define MACTIME_H

#include <cstdint>

// Local date and time counted as the model formats keep it: seconds since midnight,
// 1 January 1904, local time, unsigned 32-bit (the count wraps in February 2040).

struct MacCalendar {
    int16_t year;       // 1904 ..
    int16_t month;      // 1-12
    int16_t day;        // 1-31
    int16_t hour;       // 0-23
    int16_t minute;     // 0-59
    int16_t second;     // 0-59
    int16_t dayOfWeek;  // 1 Sunday .. 7 Saturday
};

uint32_t MacTime_Now();
void MacTime_NowCalendar(MacCalendar* calendar);
void MacTime_SecondsToCalendar(uint32_t seconds, MacCalendar* calendar);
uint32_t MacTime_CalendarToSeconds(const MacCalendar& calendar);  // dayOfWeek is ignored

#endif
