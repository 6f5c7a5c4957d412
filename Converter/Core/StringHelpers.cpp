#include "StringHelpers.h"

#include "PString.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The text as a zero-terminated copy in buffer (256 bytes).
const char* CText(const unsigned char* text, char* buffer)
{
    std::memcpy(buffer, text + 1, text[0]);
    buffer[text[0]] = 0;
    return buffer;
}

bool IsSeparator(unsigned char c)
{
    return c <= 32 || c == ',';
}

}  // namespace

unsigned char* NumToPStr(int32_t value)
{
    return PStrLongStr(value);
}

int32_t PStrToInt(const unsigned char* text)
{
    int32_t value = 0;
    return PStrToIntOut(text, &value);
}

int32_t PStrToIntOut(const unsigned char* text, int32_t* value)
{
    char buffer[256];
    int parsed = 0;
    if (std::sscanf(CText(text, buffer), "%d", &parsed) != 1)
        parsed = 0;
    *value = int32_t(parsed);
    return *value;
}

double PStrToDouble(const unsigned char* text)
{
    char buffer[256];
    // The C library of this platform takes its long double as a double; reading a double
    // with the same conversion keeps one width on both sides.
    double parsed = 0.0;
    if (std::sscanf(CText(text, buffer), "%lf", &parsed) != 1)
        parsed = 0.0;
    return parsed;
}

double PStrToReal(const unsigned char* text)
{
    return FiniteOrZero(PStrToDouble(text));
}

double FiniteOrZero(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return 0.0;
    return value;
}

unsigned char* FormatReal(int32_t precision, double value, unsigned char* buffer)
{
    char text[512];
    int n = precision >= 0 ? std::snprintf(text, sizeof text, "%1.*f", int(precision), value)
                           : std::snprintf(text, sizeof text, "%#1.*f", int(-precision), value);
    if (n < 0)
        n = 0;
    if (n > 255)
        n = 255;
    buffer[0] = (unsigned char)n;
    std::memcpy(buffer + 1, text, size_t(n));
    return buffer;
}

const unsigned char* PadLeft(const unsigned char* text, int32_t width)
{
    if (width > 255)
        width = 255;
    if (width <= text[0])
        return text;
    unsigned char* result = PStrNext();
    const int32_t blanks = width - text[0];
    std::memset(result + 1, ' ', size_t(blanks));
    std::memcpy(result + 1 + blanks, text + 1, text[0]);
    result[0] = (unsigned char)width;
    return result;
}

const unsigned char* NumToPaddedPStr(int32_t value, int32_t width)
{
    return PadLeft(NumToPStr(value), width);
}

const unsigned char* RealToPaddedPStr(double value, int32_t width, int32_t precision)
{
    return PadLeft(FormatReal(precision, FiniteOrZero(value), PStrNext()), width);
}

bool IsDigits(const unsigned char* text)
{
    if (text[0] == 0)
        return false;
    for (int i = 1; i <= text[0]; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool IsNumberText(const unsigned char* text)
{
    if (text[0] == 0)
        return false;
    for (int i = 1; i <= text[0]; ++i) {
        const unsigned char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '\t' || c == ' ' || c == '+' || c == ',' ||
              c == '-' || c == '.' || c == 'E' || c == 'e'))
            return false;
    }
    return true;
}

void TrimLeading(unsigned char* text)
{
    int skip = 0;
    while (skip < text[0] && IsSeparator(text[1 + skip]))
        ++skip;
    if (skip > 0) {
        std::memmove(text + 1, text + 1 + skip, size_t(text[0] - skip));
        text[0] = (unsigned char)(text[0] - skip);
    }
}

void TrimTrailing(unsigned char* text)
{
    while (text[0] > 0 && IsSeparator(text[text[0]]))
        --text[0];
}

void PStrTrimSeparators(unsigned char* text)
{
    TrimTrailing(text);
    TrimLeading(text);
}

unsigned char* TrimmedCopy(const unsigned char* text)
{
    unsigned char* copy = PStrCpy(PStrNext(), text);
    PStrTrimSeparators(copy);
    return copy;
}

uint16_t LowWord(uint32_t value)
{
    return uint16_t(value & 0xFFFF);
}

int32_t AbsShort(int16_t value)
{
    return value < 0 ? -int32_t(value) : int32_t(value);
}

int32_t AbsInt(int32_t value)
{
    // The most negative value has no positive counterpart; it stays as it is, as two's
    // complement negation leaves it, without the overflow.
    return value < 0 ? int32_t(0u - uint32_t(value)) : value;
}

int32_t RoundToInt(double value)
{
    const double rounded = value < 0 ? std::trunc(value - 0.5) : std::trunc(value + 0.5);
    // Values outside the 32-bit range are clamped rather than left to undefined conversion.
    if (!(rounded >= -2147483648.0))
        return rounded != rounded ? 0 : INT32_MIN;
    if (rounded > 2147483647.0)
        return INT32_MAX;
    return int32_t(rounded);
}
