/*
 * Implements the string operations once for both fixed and growing storage. Text changes go
 * through SetLength, which the subclass supplies and which may grant less than was asked or move
 * the text, so the code reads fLength and fText again afterwards and copies only what fits. The
 * number, duration and size setters format into a local buffer and hand it to SetBytes. A source
 * lying in the string's own text is copied aside before that text changes.
 */
#include "FWString.h"

#include "Win32_FWUtils.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The formatting setters build their text in a buffer of this size, so their texts are cut
// at 255 characters.
constexpr int kFormatBufferSize = 256;
constexpr int32_t kMaxFormatWidth = kFormatBufferSize - 1;

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// A null text counts as empty, so Set empties the string for it and Append adds nothing.
int32_t CStrLength(const char* text)
{
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
}

// Length of what snprintf produced, cut to what the buffer holds.
int32_t FormattedLength(int written)
{
    if (written < 0)
        return 0;
    // snprintf returns the length the full text would have had, not what it stored: a result of
    // 300 becomes 255 here, the last index, where the terminator sits.
    return written < kFormatBufferSize ? written : kFormatBufferSize - 1;
}

// A source inside the string's own text must be saved before SetLength, which may move
// (dynamic string) or cut (fixed string) it.
bool Overlaps(const FWString& s, const void* bytes)
{
    if (!s.CStr() || !bytes)
        return false;
    const char* p = static_cast<const char*>(bytes);
    // The two pointers may belong to unrelated buffers, where the built-in <= gives no dependable
    // answer; std::less_equal guarantees a consistent order.
    std::less_equal<const char*> le;
    return le(s.CStr(), p) && le(p, s.CStr() + s.Length());
}

} // namespace

void FWString::Reserve(int32_t)
{
}


void FWString::SetBytes(int32_t n, const void* bytes)
{
    if (n < 0 || !bytes)
        n = 0;
    if (n > 0 && Overlaps(*this, bytes)) {
        std::string saved(static_cast<const char*>(bytes), static_cast<size_t>(n));
        SetLength(n);
        // Copies fLength bytes rather than n, because a fixed string may have cut the request.
        std::memcpy(fText, saved.data(), static_cast<size_t>(fLength));
        return;
    }
    SetLength(n);
    if (fLength > 0)
        std::memmove(fText, bytes, static_cast<size_t>(fLength));
}

void FWString::Set(const FWString& other)
{
    if (&other != this)
        SetBytes(other.fLength, other.fText);
}

void FWString::Set(const char* text)
{
    SetBytes(CStrLength(text), text);
}

void FWString::SetIfNotNull(const char* text)
{
    if (text)
        Set(text);
}

void FWString::CopyTo(FWString& destination) const
{
    destination.Set(*this);
}

void FWString::AppendBytes(int32_t n, const void* bytes)
{
    if (n <= 0 || !bytes)
        return;
    int32_t old = fLength;
    // Keeps old + n from overflowing a signed 32-bit integer.
    if (n > INT32_MAX - old)
        n = INT32_MAX - old;
    if (Overlaps(*this, bytes)) {
        std::string saved(static_cast<const char*>(bytes), static_cast<size_t>(n));
        SetLength(old + n);
        if (fLength > old)
            std::memcpy(fText + old, saved.data(), static_cast<size_t>(fLength - old));
        return;
    }
    SetLength(old + n);
    // The difference is what was really gained: appending "def" to "abc" with a capacity of 5
    // leaves fLength at 5, so only "de" is copied.
    if (fLength > old)
        std::memmove(fText + old, bytes, static_cast<size_t>(fLength - old));
}

void FWString::Append(const FWString& other)
{
    AppendBytes(other.fLength, other.fText);
}

void FWString::Append(const char* text)
{
    AppendBytes(CStrLength(text), text);
}

void FWString::Append(char c)
{
    AppendBytes(1, &c);
}

void FWString::AppendIfNotNull(const char* text)
{
    if (text)
        Append(text);
}

void FWString::SetLong(int32_t value)
{
    char buffer[16];
    int n = std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    SetBytes(n < 0 ? 0 : n, buffer);
}

void FWString::SetLongPadded(int32_t value, int32_t width)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    if (n < 0)
        n = 0;
    // A wider field than the buffer holds is narrowed rather than cut, so the number
    // itself is never lost.
    int32_t pad = ClampInt(width, 0, kMaxFormatWidth) - n;
    char buffer[kFormatBufferSize];
    int32_t length = 0;
    // A pad of zero or less writes nothing, so a narrow width never cuts the number. Value 42 in
    // width 5 gives three zeros and "00042"; -7 in width 4 gives "00-7".
    for (; length < pad; ++length)
        buffer[length] = '0';
    std::memcpy(buffer + length, digits, static_cast<size_t>(n));
    length += n;
    SetBytes(length, buffer);
}

void FWString::SetFloat(double value, int16_t width, int16_t precision, bool keepZeros)
{
    // The field is narrowed like SetLongPadded's; a text that is still too long (a huge
    // value, a large precision) is cut at 255 characters before the zeros are trimmed.
    int fieldWidth = ClampInt(width, -kMaxFormatWidth, kMaxFormatWidth);
    char buffer[kFormatBufferSize];
    int32_t length = FormattedLength(
        std::snprintf(buffer, sizeof buffer, "%*.*f", fieldWidth, static_cast<int>(precision), value));

    if (!keepZeros) {
        const char* point = static_cast<const char*>(std::memchr(buffer, '.', static_cast<size_t>(length)));
        if (point) {
            int32_t pointAt = static_cast<int32_t>(point - buffer);
            while (length - 1 > pointAt && buffer[length - 1] == '0')
                --length;
            // The trimming loop stops at the point, so "2.000" has become "2." and gets one zero
            // back, while "2.500" ended at "2.5" and skips this.
            if (length - 1 == pointAt && length < kFormatBufferSize - 1)
                buffer[length++] = '0';
        }
    }
    // Must follow the trimming, so that "-0.000" has already shrunk to "-0.0" and loses its sign
    // too.
    if (length == 4 && std::memcmp(buffer, "-0.0", 4) == 0) {
        std::memmove(buffer, buffer + 1, 3);
        length = 3;
    }
    SetBytes(length, buffer);
}

void FWString::SetDuration(int32_t ticks)
{
    int32_t s = ticks / 60;
    int32_t m = s / 60;
    int32_t hours = m / 60;
    int32_t seconds = s % 60;
    int32_t minutes = m % 60;

    char buffer[64];
    int32_t length = 0;
    // Adds the separator only when something has been written before, so parts that are left out
    // leave no stray comma. 219600 ticks are 3660 seconds, giving 1 hour, 1 minute and 0 seconds,
    // hence "1 hr, 1 min".
    auto part = [&](const char* format, int32_t number) {
        if (length > 0)
            length += std::snprintf(buffer + length, sizeof buffer - static_cast<size_t>(length), ", ");
        length += std::snprintf(buffer + length, sizeof buffer - static_cast<size_t>(length), format,
                                static_cast<int>(number));
    };
    if (hours > 0)
        part("%d hr", hours);
    if (minutes > 0)
        part("%d min", minutes);
    // Zero seconds are shown only when no larger unit exists, so 0 ticks reads "0 sec" rather than
    // an empty text.
    if (seconds > 0 || (hours == 0 && minutes == 0))
        part("%d sec", seconds);
    SetBytes(length, buffer);
}

void FWString::SetByteSize(int32_t bytes)
{
    char buffer[64];
    int n;
    if (bytes < 1024) {
        if (bytes == 1)
            n = std::snprintf(buffer, sizeof buffer, "1 byte");
        else
            n = std::snprintf(buffer, sizeof buffer, "%d bytes", static_cast<int>(bytes));
    } else if (bytes < 1048576) {
        // Dividing by a double keeps the fraction: 1536 bytes gives "1.5 KB".
        n = std::snprintf(buffer, sizeof buffer, "%0.1f KB", bytes / 1024.0);
    } else {
        n = std::snprintf(buffer, sizeof buffer, "%0.1f MB", bytes / 1048576.0);
    }
    SetBytes(n < 0 ? 0 : n, buffer);
}

int32_t FWString::ToLong() const
{
    if (!fText)
        return 0;
    // strtol saturates where atol's result would be undefined; the value is then kept
    // within 32 bits.
    long value = std::strtol(fText, nullptr, 10);
    // These bounds matter where long is wider than 32 bits; elsewhere strtol has already
    // saturated.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double FWString::ToFloat() const
{
    if (!fText || fLength == 0)
        return 0.0;
    if (fLength == 1 && (fText[0] == '.' || fText[0] == '-'))
        return 0.0;
    return std::atof(fText);
}

void FWString::Delete(int32_t from, int32_t to)
{
    from = ClampInt(from, 0, fLength);
    to = ClampInt(to, from, fLength);
    if (from == to)
        return;
    // The tail moves down before SetLength shortens the text, since it lies partly or wholly
    // beyond the new end. Deleting [1, 3) from "abcdef" moves "def" to 1 and sets the length to 4,
    // giving "adef".
    std::memmove(fText + from, fText + to, static_cast<size_t>(fLength - to));
    SetLength(fLength - (to - from));
}

void FWString::Insert(const FWString* text, int32_t from, int32_t to)
{
    if (!text)
        return;
    from = ClampInt(from, 0, fLength);
    to = ClampInt(to, from, fLength);

    // Inserting a string into itself: its text moves while we work, so work on a copy.
    std::string saved;
    const char* insert = text->fText;
    int32_t insertLength = text->fLength;
    if (text == this) {
        saved.assign(fText, static_cast<size_t>(fLength));
        insert = saved.data();
    }

    int32_t oldLength = fLength;
    int32_t tail = oldLength - to;
    // The sum is taken in 64 bits because two long texts together can exceed the 32-bit range.
    int64_t wanted = static_cast<int64_t>(from) + insertLength + tail;
    int32_t newLength = wanted > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wanted);

    if (newLength > oldLength) {
        // Grow first (a fixed string stops at its capacity), then move the tail out of the
        // way; what does not fit is dropped, the old tail before the inserted text.
        SetLength(newLength);
        int32_t available = fLength;
        int32_t tailAt = from + insertLength;
        if (tailAt < available) {
            // The tail must move before the insertion is written over its old place. With a
            // capacity of 6, inserting "XYZ" at 1 in "abcd" wants 7 characters: the tail "bcd"
            // goes to 4 with room for two, and the result is "aXYZbc".
            int32_t count = std::min(tail, available - tailAt);
            std::memmove(fText + tailAt, fText + to, static_cast<size_t>(count));
        }
        int32_t count = std::min(insertLength, available - from);
        if (count > 0)
            std::memcpy(fText + from, insert, static_cast<size_t>(count));
    } else {
        // When the result is no longer than before, everything fits in place and the length is cut
        // last, while the whole tail is still there. Replacing [1, 4) of "abcdef" by "X" moves
        // "ef" to 2 and ends as "aXef".
        std::memmove(fText + from + insertLength, fText + to, static_cast<size_t>(tail));
        if (insertLength > 0)
            std::memcpy(fText + from, insert, static_cast<size_t>(insertLength));
        SetLength(newLength);
    }
}

void FWString::SubString(int32_t from, int32_t to, FWString& destination) const
{
    from = std::max<int32_t>(from, 0);
    to = std::min<int32_t>(to, fLength - 1);
    if (to < from) {
        destination.SetLength(0);
        return;
    }
    // Both ends are included, hence the + 1: 1 to 3 of "abcdef" is "bcd". The destination may be
    // this string, because SetBytes saves an overlapping source.
    destination.SetBytes(to - from + 1, fText + from);
}

bool FWString::ReplaceParam(const FWString& value, int digit)
{
    if (digit < 0 || digit > 9 || fLength < 2)
        return false;
    const char marker = static_cast<char>('0' + digit);
    for (int32_t i = 0; i + 1 < fLength; ++i) {
        if (fText[i] != '^' || fText[i + 1] != marker)
            continue;
        // In a double-byte code page the caret may be the second byte of a character.
        if (FWCharBoundary(fText, fLength, i) == kFWCharSingle &&
            FWCharBoundary(fText, fLength, i + 1) == kFWCharSingle) {
            // Replaces both marker characters and returns at once, so a marker inside the inserted
            // value is not expanded by this call.
            Insert(&value, i, i + 2);
            return true;
        }
    }
    return false;
}

bool FWString::operator==(const FWString& other) const
{
    return FWCompareText(fText, fLength, other.fText, other.fLength);
}

bool FWString::operator==(const char* other) const
{
    return FWCompareText(fText, fLength, other, CStrLength(other));
}

bool FWString::operator<(const FWString& other) const
{
    return FWCompareStringLess(fText, fLength, other.fText, other.fLength);
}

bool FWString::operator<(const char* other) const
{
    return FWCompareStringLess(fText, fLength, other, CStrLength(other));
}
