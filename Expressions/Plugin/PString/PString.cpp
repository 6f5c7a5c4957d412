/*
 * Handles length-prefixed text: conversion to and from C strings, texts for numbers, sizes,
 * durations and dates, and search and editing. Functions that need room for a result take it from
 * PStrNext, which goes round the shared buffers of gScratch. Texts built up in pieces grow through
 * AppendBytes, where they are clipped to 255 characters. Whole numbers get their digits from
 * UnsignedText and reals from FormatReal, and the longer texts are assembled from such parts.
 * Helpers take buffers from the same ring, so one call can use up several of them.
 */
#include "PString.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The extra byte is the length byte of a length-prefixed string or the closing zero of a C string.
unsigned char gScratch[kPStrScratchCount][kPStrMaxLength + 1];
unsigned gScratchIndex = 0;

// Returns dst, or a scratch buffer when dst is null.
unsigned char* Target(unsigned char* dst)
{
    return dst ? dst : PStrNext();
}

// Appends raw characters, clipped to the room left.
void AppendBytes(unsigned char* dst, const void* bytes, uint32_t count)
{
    const uint32_t length = dst[0];
    const uint32_t room = kPStrMaxLength - length;
    // A string of 250 characters takes only the first 5 of 10 more. The subtraction above cannot
    // wrap, since a length byte is at most 255.
    if (count > room)
        count = room;
    // The bytes may come from dst itself, as when a string is appended to itself, so the ranges
    // may touch or overlap.
    std::memmove(dst + 1 + length, bytes, count);
    dst[0] = static_cast<unsigned char>(length + count);
}

void AppendText(unsigned char* dst, const char* text)
{
    AppendBytes(dst, text, static_cast<uint32_t>(std::strlen(text)));
}

// Length of s, but never reading further than a length-prefixed string can hold.
uint32_t ClippedLength(const char* s)
{
    uint32_t n = 0;
    // The bound is tested before the character is read: for a text of 300 characters the result is
    // 255 and s[255] is not looked at.
    while (n < static_cast<uint32_t>(kPStrMaxLength) && s[n] != 0)
        ++n;
    return n;
}

// Decimal digits by division from the top power of ten, so that no sign is involved.
unsigned char* UnsignedText(unsigned char* dst, const char* sign, uint32_t value)
{
    dst[0] = 0;
    AppendText(dst, sign);
    bool started = false;
    // Starts at the largest power of ten that fits in 32 bits. For 205 seven steps write nothing,
    // then come 2, 0 and 5; the test for power 1 lets a value of 0 show as "0".
    for (uint32_t power = 1000000000u; power != 0; power /= 10) {
        const uint32_t digit = value / power;
        value %= power;
        if (digit != 0 || started || power == 1) {
            const char c = static_cast<char>('0' + digit);
            AppendBytes(dst, &c, 1);
            started = true;
        }
    }
    return dst;
}

// The magnitude is taken in unsigned arithmetic: negating the most negative value overflows.
uint32_t Magnitude(int32_t n)
{
    // -2147483648 gives 2147483648, which int32_t could not hold.
    return n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
}

unsigned char* SignedText(int32_t n)
{
    return UnsignedText(PStrNext(), n < 0 ? "-" : "", Magnitude(n));
}

void AppendNumber(unsigned char* dst, int32_t n)
{
    // The digits pass through a scratch buffer, so each call moves the ring on by one.
    const unsigned char* text = PStrLongStr(n);
    AppendBytes(dst, text + 1, text[0]);
}

// Two digits, leading zero kept.
void AppendTwoDigits(unsigned char* dst, int value)
{
    // value must not be negative, or the remainders would lead below '0'. 7 gives 07, and of 123
    // only 23 would show.
    const char digits[2] = {static_cast<char>('0' + value / 10 % 10),
                            static_cast<char>('0' + value % 10)};
    AppendBytes(dst, digits, 2);
}

// Formats into a scratch buffer; the text is clipped to 255 characters whatever the value.
unsigned char* FormatReal(const char* format, int precision, double value)
{
    // The C libraries disagree on whether a NaN shows its sign; it never does here.
    if (std::isnan(value))
        value = std::fabs(value);
    char text[kPStrMaxLength + 1];
    // snprintf returns the length the full text would have had, which can exceed the buffer, so
    // written only tells failure from success and the length is taken from text itself.
    const int written = std::snprintf(text, sizeof text, format, precision, value);
    unsigned char* result = PStrNext();
    result[0] = 0;
    if (written > 0)
        AppendText(result, text);
    return result;
}

// Local calendar fields of a time, through the thread-safe call each C library offers. Times
// before 1970 are refused on every platform so that both builds agree.
bool LocalFields(int64_t t, std::tm* fields)
{
    if (t < 0)
        return false;
    const std::time_t value = static_cast<std::time_t>(t);
    // Where time_t is narrower than 64 bits the cast can change the value; such a time is refused
    // rather than shown as another date.
    if (static_cast<int64_t>(value) != t)
        return false;
#if defined(_WIN32)
    return localtime_s(fields, &value) == 0;
#else
    return localtime_r(&value, fields) != nullptr;
#endif
}

bool SameDay(const std::tm& a, const std::tm& b)
{
    return a.tm_mday == b.tm_mday && a.tm_mon == b.tm_mon && a.tm_year == b.tm_year;
}

// Whether reference + offset exists and falls on the same local day as fields.
bool SameDayAsShifted(const std::tm& fields, int64_t reference, int64_t offset)
{
    // Half the range leaves ample room for the offsets used, one day either way, so the sum below
    // cannot overflow.
    const int64_t kLimit = INT64_MAX / 2;
    if (reference > kLimit || reference < -kLimit)
        return false;
    std::tm shifted;
    return LocalFields(reference + offset, &shifted) && SameDay(fields, shifted);
}

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

uint32_t CStrLength(const char* s)
{
    return static_cast<uint32_t>(std::strlen(s));
}

int32_t CStrIn(char ch, const char* s)
{
    if (ch == 0)
        return -1;
    for (int32_t i = 0; s[i] != 0; ++i) {
        if (s[i] == ch)
            return i;
    }
    return -1;
}

void CStrCpy(char* dst, const char* src)
{
    std::memmove(dst, src, std::strlen(src) + 1);
}

// The buffer still holds what its last user left, so a caller must set the length byte before
// appending to it.
unsigned char* PStrNext()
{
    // Checked in a local so that the index can never select a buffer out of range.
    unsigned index = gScratchIndex;
    if (index >= static_cast<unsigned>(kPStrScratchCount))
        index = 0;
    // This may store 20, one past the last buffer; the next call turns it into 0.
    gScratchIndex = index + 1;
    return gScratch[index];
}

unsigned char* PStrC2P(char* s)
{
    const uint32_t n = ClippedLength(s);
    // The characters move up before the length is written, which would otherwise overwrite the
    // first of them. The closing zero's place is reused, so no extra room is needed: "abc" and its
    // zero become 3, a, b, c.
    std::memmove(s + 1, s, n);
    unsigned char* p = reinterpret_cast<unsigned char*>(s);
    p[0] = static_cast<unsigned char>(n);
    return p;
}

char* PStrP2C(unsigned char* p)
{
    // Read first, because the move overwrites byte 0. The zero then lands where the last character
    // was: 3, a, b, c becomes a, b, c, 0.
    const uint32_t n = p[0];
    std::memmove(p, p + 1, n);
    p[n] = 0;
    return reinterpret_cast<char*>(p);
}

unsigned char* CToPString(const char* s, unsigned char* dst)
{
    unsigned char* result = Target(dst);
    const uint32_t n = ClippedLength(s);
    std::memmove(result + 1, s, n);
    // Written after the move, so that s may be dst itself without losing its first character.
    result[0] = static_cast<unsigned char>(n);
    return result;
}

char* PToCString(const unsigned char* p, char* dst)
{
    char* result = dst ? dst : reinterpret_cast<char*>(PStrNext());
    // Kept aside because with dst equal to p the move overwrites the length byte. A zero among the
    // characters is copied too and ends the C string early.
    const uint32_t n = p[0];
    std::memmove(result, p + 1, n);
    result[n] = 0;
    return result;
}

char* PToCString(const unsigned char* p)
{
    return PToCString(p, nullptr);
}

unsigned char* PS(const char* s)
{
    return CToPString(s, nullptr);
}

char* CS(const unsigned char* p)
{
    return PToCString(p, nullptr);
}

// 0x41424344 gives a length of 4 and the text ABCD.
unsigned char* PStrType(uint32_t code)
{
    unsigned char* result = PStrNext();
    result[0] = 4;
    result[1] = static_cast<unsigned char>(code >> 24);
    result[2] = static_cast<unsigned char>(code >> 16);
    result[3] = static_cast<unsigned char>(code >> 8);
    result[4] = static_cast<unsigned char>(code);
    return result;
}

unsigned char* PStrIntToStr(int32_t n)
{
    return SignedText(n);
}

unsigned char* PStrLongStr(int32_t n)
{
    return SignedText(n);
}

unsigned char* PStrULongStr(uint32_t n)
{
    return UnsignedText(PStrNext(), "", n);
}

unsigned char* CharToPStr(unsigned char ch)
{
    unsigned char* result = PStrNext();
    result[0] = 1;
    result[1] = ch;
    return result;
}

unsigned char* PStrRealStr(double value, int32_t precision)
{
    // A text never holds more than 255 characters, so more digits than that cannot show;
    // the cap keeps the C library from working on absurd precisions.
    const int32_t kMaxPrecision = kPStrMaxLength;
    // 1.5 shows as 1.50 with a precision of -2 and as 1.5 with 2.
    if (precision < 0) {
        // Compared with the cap before the sign is turned, so the most negative precision is never
        // negated, which would overflow.
        const int32_t digits = precision < -kMaxPrecision ? kMaxPrecision : -precision;
        return FormatReal("%#1.*lf", digits, value);
    }
    const int32_t digits = precision > kMaxPrecision ? kMaxPrecision : precision;
    unsigned char* result = FormatReal("%1.*lf", digits, value);
    const void* point = std::memchr(result + 1, '.', result[0]);
    // Without a point nothing is stripped, so 100 at precision 0 keeps its zeros.
    if (point) {
        const uint32_t pointPos =
            static_cast<uint32_t>(static_cast<const unsigned char*>(point) - result);
        // The bound at the point protects the whole part: 10.00 has its point at 3, loses both
        // zeros and the point, and stops at 10.
        while (result[0] >= pointPos && (result[result[0]] == '0' || result[result[0]] == '.'))
            --result[0];
    }
    // A small negative value can round to nothing: -0.001 with two digits is -0.00, stripped to -0
    // and shown as 0.
    if (result[0] == 2 && result[1] == '-' && result[2] == '0') {
        result[0] = 1;
        result[1] = '0';
    }
    return result;
}

unsigned char* PStrGroupedLongStr(int32_t n)
{
    // Grouping works on the magnitude, so that a minus sign is not counted as a digit.
    const unsigned char* digits = PStrULongStr(Magnitude(n));
    const uint32_t count = digits[0];
    unsigned char* result = PStrNext();
    result[0] = 0;
    if (n < 0)
        AppendText(result, "-");
    for (uint32_t i = 0; i < count; ++i) {
        // A comma goes where the number of digits still to come is a multiple of three: 1234567
        // has 7 digits, so commas stand before i = 1 and i = 4.
        if (i != 0 && (count - i) % 3 == 0)
            AppendText(result, ",");
        AppendBytes(result, digits + 1 + i, 1);
    }
    return result;
}

unsigned char* PStrKBytes(uint32_t byteCount)
{
    // The shift divides by 1024 and rounds down, so 1535 gives 1K. At most 4194303 is left, which
    // fits the signed parameter.
    unsigned char* result = PStrGroupedLongStr(static_cast<int32_t>(byteCount >> 10));
    AppendText(result, "K");
    return result;
}

unsigned char* PStrKBytesSigned(int32_t byteCount)
{
    // A division rather than a shift, so that negative counts round toward zero: -1535 gives -1K
    // and -1000 gives 0K.
    unsigned char* result = PStrGroupedLongStr(byteCount / 1024);
    AppendText(result, "K");
    return result;
}

unsigned char* PStrDuration(int32_t seconds)
{
    const char* prefix = seconds < 0 ? "-" : "";
    const uint32_t total = Magnitude(seconds);
    const int32_t minutes = static_cast<int32_t>(total / 60 % 60);
    const int32_t allHours = static_cast<int32_t>(total / 3600);
    const int32_t days = allHours / 24;
    const int32_t hours = allHours % 24;
    const int32_t secs = static_cast<int32_t>(total % 60);

    // Taken before the number texts, which use up to four more scratch buffers while this one is
    // being filled.
    unsigned char* result = PStrNext();
    result[0] = 0;
    AppendText(result, prefix);
    // The largest unit that isn't zero picks the layout, and the smaller ones show even at zero:
    // 90061 gives 1D 1H 1M 1S, 3600 gives 1Hr 0Min 0Sec.
    if (days > 0) {
        AppendNumber(result, days);
        AppendText(result, "D ");
        AppendNumber(result, hours);
        AppendText(result, "H ");
        AppendNumber(result, minutes);
        AppendText(result, "M ");
        AppendNumber(result, secs);
        AppendText(result, "S");
    } else if (hours > 0) {
        AppendNumber(result, hours);
        AppendText(result, "Hr ");
        AppendNumber(result, minutes);
        AppendText(result, "Min ");
        AppendNumber(result, secs);
        AppendText(result, "Sec");
    } else if (minutes > 0) {
        AppendNumber(result, minutes);
        AppendText(result, " Min.  ");
        AppendNumber(result, secs);
        AppendText(result, " Sec.");
    } else if (total == 1) {
        AppendText(result, "1 Second");
    } else {
        AppendNumber(result, secs);
        AppendText(result, " Seconds");
    }
    return result;
}

unsigned char* PStrDateTime(int64_t time, int64_t reference)
{
    // Resolved before time is looked at: in the other order a time of 0 would take over the marker
    // 1 as if it were a real time.
    if (reference == 1)
        reference = Now();
    if (time == 0)
        time = reference != 0 ? reference : Now();

    unsigned char* result = PStrNext();
    result[0] = 0;
    std::tm fields;
    if (!LocalFields(time, &fields))
        return result;

    const int hour = fields.tm_hour;
    // Midnight and noon both show 12, and 13 shows 1.
    const int shownHour = hour % 12 == 0 ? 12 : hour % 12;
    AppendNumber(result, shownHour);
    AppendText(result, ":");
    AppendTwoDigits(result, fields.tm_min);
    AppendText(result, ":");
    AppendTwoDigits(result, fields.tm_sec);
    AppendText(result, hour < 12 ? "A" : "P");
    AppendText(result, "M");

    const int64_t kDay = 86400;
    std::tm referenceFields;
    // Calendar days are compared, not distances: with a reference of 23:00, 01:00 on the next day
    // is already Tomorrow. A reference left at 0 is compared as time 0, not as now, so a current
    // time then gets a date.
    if (LocalFields(reference, &referenceFields) && SameDay(fields, referenceFields)) {
        AppendText(result, " Today");
    } else if (SameDayAsShifted(fields, reference, kDay)) {
        AppendText(result, " Tomorrow");
    } else if (SameDayAsShifted(fields, reference, -kDay)) {
        AppendText(result, " Yesterday");
    } else {
        AppendText(result, " ");
        // tm_mon counts from 0.
        AppendNumber(result, fields.tm_mon + 1);
        AppendText(result, "/");
        AppendNumber(result, fields.tm_mday);
        AppendText(result, "/");
        // tm_year counts from 1900; the full year's last two digits, never negative.
        const int year = fields.tm_year + 1900;
        AppendTwoDigits(result, (year % 100 + 100) % 100);
    }
    return result;
}

const char* BoolDigit(bool value)
{
    return value ? "1" : "0";
}

int32_t PStrCompare(const unsigned char* a, const unsigned char* b)
{
    // The lengths decide only when one string is the beginning of the other: "abc" against "abcde"
    // gives -2. Callers should therefore test the sign and not expect just -1, 0 or 1.
    const uint32_t shorter = a[0] < b[0] ? a[0] : b[0];
    for (uint32_t i = 1; i <= shorter; ++i) {
        if (a[i] < b[i])
            return -1;
        if (a[i] > b[i])
            return 1;
    }
    return static_cast<int32_t>(a[0]) - static_cast<int32_t>(b[0]);
}

uint32_t PStrIn(unsigned char ch, const unsigned char* p)
{
    // The counter is wider than the length byte on purpose: a one-byte counter would wrap at 255
    // and the loop would not end for a full string.
    for (uint32_t i = 1; i <= p[0]; ++i) {
        if (p[i] == ch)
            return i;
    }
    return 0;
}

uint32_t PStrPos(const unsigned char* pattern, const unsigned char* p)
{
    const uint32_t patternLength = pattern[0];
    const uint32_t length = p[0];
    if (length == 0 || patternLength > length)
        return 0;
    // Only starts at which the whole pattern lies inside p are tried.
    for (uint32_t start = 1; start + patternLength <= length + 1; ++start) {
        // With 5 characters and a pattern of 2 the starts run from 1 to 4. A pattern of length 0
        // compares equal at the first start.
        if (std::memcmp(p + start, pattern + 1, patternLength) == 0)
            return start;
    }
    return 0;
}

unsigned char* PStrCpy(unsigned char* dst, const unsigned char* src)
{
    unsigned char* result = Target(dst);
    // The length is read before anything is written, so any overlap is harmless.
    const unsigned char n = src[0];
    std::memmove(result + 1, src + 1, n);
    result[0] = n;
    return result;
}

unsigned char* PStrAppend(unsigned char* dst, const unsigned char* src)
{
    if (!dst)
        return PStrCpy(nullptr, src);
    // src may be dst: the count is passed by value before the length byte changes, so the string
    // is doubled as far as it fits.
    AppendBytes(dst, src + 1, src[0]);
    return dst;
}

unsigned char* PStrAppendChar(unsigned char* dst, unsigned char ch)
{
    unsigned char* result = dst;
    if (!result) {
        result = PStrNext();
        result[0] = 0;
    }
    AppendBytes(result, &ch, 1);
    return result;
}

unsigned char* PStrConcat(const unsigned char* first, ...)
{
    unsigned char* result = PStrCpy(nullptr, first);
    va_list args;
    va_start(args, first);
    // The closing null must have pointer type, since a plain 0 is passed as an int. Without it the
    // loop would read past the arguments. Text that no longer fits is dropped without notice.
    for (const unsigned char* next = va_arg(args, const unsigned char*); next;
         next = va_arg(args, const unsigned char*))
        PStrAppend(result, next);
    va_end(args);
    return result;
}

unsigned char* PStrSub(const unsigned char* p, int32_t start, int32_t count)
{
    unsigned char* result = PStrNext();
    result[0] = 0;
    // Raising start leaves count as it is, so a start of -2 with a count of 3 still gives the
    // first three characters.
    if (start < 1)
        start = 1;
    const int32_t length = p[0];
    if (start > length || count <= 0)
        return result;
    // At least 1, since start is within the text here. For "abcde", start 4 and count 9, it is 2
    // and the result is "de".
    const int32_t available = length - start + 1;
    AppendBytes(result, p + start, static_cast<uint32_t>(count < available ? count : available));
    return result;
}

void PStrDelete(unsigned char* p, int32_t start, int32_t count)
{
    if (start < 1)
        start = 1;
    const int32_t length = p[0];
    if (start > length || count <= 0)
        return;
    // Limiting count to what is left keeps start + count from overflowing or pointing past the
    // text.
    const int32_t available = length - start + 1;
    if (count > available)
        count = available;
    // Closes the gap from behind: removing 2 characters at position 2 of "abcde" moves "de" down
    // and leaves "ade".
    std::memmove(p + start, p + start + count, static_cast<size_t>(available - count));
    p[0] = static_cast<unsigned char>(length - count);
}

unsigned char* PStrDeleteCopy(const unsigned char* p, int32_t start, int32_t count)
{
    unsigned char* result = PStrCpy(nullptr, p);
    PStrDelete(result, start, count);
    return result;
}

void PStrInsert(const unsigned char* src, unsigned char* dst, int32_t position)
{
    // src may be dst itself or lie inside it, so it is taken aside first.
    PStr255 insert;
    PStrCpy(insert, src);
    const int32_t insertLength = insert[0];
    int32_t length = dst[0];
    // Inserting 10 characters into 250 cuts dst to 245 before anything moves, so the sum never
    // passes 255.
    if (insertLength + length > kPStrMaxLength)
        length = kPStrMaxLength - insertLength;
    if (position < 1)
        position = 1;
    // Checked after the cut, so a position inside the lost tail becomes the new end.
    if (position > length + 1)
        position = length + 1;
    // Opens the gap before it is filled: for "XY" at position 2 of "abc", "bc" moves to position 4
    // and the result is "aXYbc". When appending, the count is 0.
    std::memmove(dst + position + insertLength, dst + position,
                 static_cast<size_t>(length - position + 1));
    std::memcpy(dst + position, insert + 1, static_cast<size_t>(insertLength));
    dst[0] = static_cast<unsigned char>(length + insertLength);
}

unsigned char* PStrInsertCopy(const unsigned char* src, const unsigned char* p, int32_t position)
{
    unsigned char* result = PStrCpy(nullptr, p);
    PStrInsert(src, result, position);
    return result;
}

void PStrStrip(unsigned char* p)
{
    uint32_t kept = 0;
    for (uint32_t i = 1; i <= p[0]; ++i) {
        // kept never gets ahead of i, so no unread character is overwritten. The length byte
        // bounds the loop and is replaced only after it.
        if (p[i] != ' ')
            p[++kept] = p[i];
    }
    p[0] = static_cast<unsigned char>(kept);
}

void PStrUpperCase(unsigned char* p)
{
    for (uint32_t i = 1; i <= p[0]; ++i) {
        // Plain byte comparisons do not depend on the C locale, and bytes above 127 stay as they
        // are.
        if (p[i] >= 'a' && p[i] <= 'z')
            p[i] = static_cast<unsigned char>(p[i] - 'a' + 'A');
    }
}

unsigned char* PStrUpperCopy(const unsigned char* p)
{
    unsigned char* result = PStrCpy(nullptr, p);
    PStrUpperCase(result);
    return result;
}
