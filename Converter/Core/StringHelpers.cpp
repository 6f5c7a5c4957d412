#include "StringHelpers.h"

#include "PString.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsSeparator(unsigned char c)
{
    return c <= 32 || c == ',';
}

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Past the blanks and the sign that begin a number, as the C library takes them; answers
// the position of the first digit (or of whatever stands there).
int32_t SkipSpaceAndSign(const char* text, int32_t length, bool* negative)
{
    int32_t i = 0;
    while (i < length && IsCSpace(text[i]))
        ++i;
    *negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        *negative = text[i++] == '-';
    return i;
}

// The number at the start of the text when it is a plain decimal that a double holds
// exactly after one correctly rounded multiplication or division: at most 19 digits whose
// value is below 2^53 and a power of ten of at most 22 (where every power of ten is itself
// exact). Then that one operation gives the correctly rounded value, the same as the C
// library's conversion; anything else (more digits, larger exponents, infinities, hexadecimal
// forms) is left to the library.
bool FastDecimal(const char* text, int32_t length, double* value)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative;
    int32_t i = SkipSpaceAndSign(text, length, &negative);
    uint64_t mantissa = 0;
    int32_t digits = 0;
    int32_t scale = 0;
    bool anyDigit = false;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        anyDigit = true;
        if (mantissa == 0 && text[i] == '0')
            continue;
        if (++digits > 19)
            return false;
        mantissa = mantissa * 10 + uint64_t(text[i] - '0');
    }
    if (i < length && text[i] == '.') {
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            --scale;
            if (mantissa == 0 && text[i] == '0')
                continue;
            if (++digits > 19)
                return false;
            mantissa = mantissa * 10 + uint64_t(text[i] - '0');
        }
    }
    if (!anyDigit)
        return false;
    if (i < length && (text[i] == 'e' || text[i] == 'E')) {
        int32_t j = i + 1;
        bool negativeExponent = false;
        if (j < length && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        if (j < length && text[j] >= '0' && text[j] <= '9') {
            int32_t exponent = 0;
            for (; j < length && text[j] >= '0' && text[j] <= '9'; ++j) {
                if (exponent < 10000)
                    exponent = exponent * 10 + (text[j] - '0');
            }
            scale += negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    if (i < length && (text[i] == 'x' || text[i] == 'X'))
        return false;
    if (mantissa >= (uint64_t(1) << 53) || scale > 22 || scale < -22)
        return mantissa == 0 ? (*value = negative ? -0.0 : 0.0, true) : false;
    double result = double(mantissa);
    result = scale >= 0 ? result * kPowers[scale] : result / kPowers[-scale];
    *value = negative ? -result : result;
    return true;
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
    *value = TextToInt(reinterpret_cast<const char*>(text + 1), text[0]);
    return *value;
}

double PStrToDouble(const unsigned char* text)
{
    return TextToDouble(reinterpret_cast<const char*>(text + 1), text[0]);
}

int32_t TextToInt(const char* text, int32_t length)
{
    // As sscanf's "%d" reads it: blanks, a sign, digits up to the first other character; no
    // digit gives 0. A value beyond the 32-bit range, whose conversion the C library leaves
    // undefined, is held at the range's end, so that a count read from a file stays huge and
    // the room tests refuse it.
    bool negative;
    int32_t i = SkipSpaceAndSign(text, length, &negative);
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + uint64_t(text[i] - '0');
        if (magnitude > limit)
            magnitude = limit + 1;
    }
    if (magnitude > limit)
        magnitude = limit;
    return negative ? int32_t(0 - int64_t(magnitude)) : int32_t(magnitude);
}

double TextToDouble(const char* text, int32_t length)
{
    double fast;
    if (FastDecimal(text, length, &fast))
        return fast;
    char buffer[256];
    if (length > 255)
        length = 255;
    std::memcpy(buffer, text, size_t(length));
    buffer[length] = 0;
    // The C library of this platform takes its long double as a double; reading a double
    // with the same conversion keeps one width on both sides.
    double parsed = 0.0;
    if (std::sscanf(buffer, "%lf", &parsed) != 1)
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
