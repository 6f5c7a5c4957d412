/*
 * Turns measurement values into text in two steps. Builders in the unnamed namespace compose a
 * std::string, each resting on a simpler one: yards and miles hand their remainder to the feet
 * writer, which hands its own to the inch writer, which uses the plain number writer. The public
 * functions then pass the finished string to Deliver, which cuts it to the caller's buffer. No
 * state is kept between calls.
 */
#include "FWUnitFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kDecimalPlaces = 4;
constexpr int32_t kScale = 10000;  // 10 to the power of the decimal places

// A whole number: "%.0f" agrees with "%d" where that fits and goes on where it does not.
std::string WholeText(double n)
{
    char buffer[kFWUnitTextSize];
    std::snprintf(buffer, sizeof buffer, "%.0f", n);
    return buffer;
}

std::string NumberText(double value)
{
    // NaN, and infinity further down, must leave before the conversion to int32_t, which is
    // undefined for them: the fraction of infinity is NaN.
    if (std::isnan(value))
        return "nan";
    std::string text;
    if (value < 0) {
        text += '-';
        value = -value;
    }
    if (std::isinf(value))
        return text + "inf";
    // Keeps one digit more than is written, to decide the rounding: for 1234.56789 f is 56789, the
    // 9 rounds up and 5679 remains.
    int32_t f = static_cast<int32_t>((value - std::floor(value)) * kScale * 10);
    if (f % 10 >= 5) {
        f = f / 10 + 1;
        // A carry out of the decimals goes to the integer part: 1.99996 gives 99996, then 10000,
        // so f becomes 0 and value 2.99996, whose floor is 2.
        if (f >= kScale) {
            f = 0;
            value += 1;
        }
    } else {
        f /= 10;
    }
    text += WholeText(std::floor(value) + 0.0);  // + 0.0: no "-0" for a negative zero
    if (f != 0) {
        char digits[16];
        // The zero padding keeps the decimals in place: 0.05 gives f 500, written 0500 and trimmed
        // to 05. Without it the result would read 0.5.
        std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(kDecimalPlaces), static_cast<int>(f));
        size_t n = std::strlen(digits);
        while (n > 0 && digits[n - 1] == '0')
            --n;
        text += '.';
        text.append(digits, n);
    }
    return text;
}

std::string InchesText(double inches, bool forced)
{
    const std::string t = NumberText(inches);
    // Tests the rounded text, not the value, so 0.00001 inches counts as nothing too.
    if (t == "0" && !forced)
        return std::string();
    return t + '"';
}

std::string FeetInchesText(double feet, bool showZero)
{
    const double n = std::floor(feet);
    const std::string inches = InchesText((feet - n) * 12, false);
    if (n == 0) {
        if (inches.empty() && showZero)
            return "0'";
        return inches;
    }
    std::string text = WholeText(n) + '\'';
    if (!inches.empty())
        text += ' ' + inches;
    return text;
}

// Yards and miles: the whole number with its mark, then the rest in feet and inches.
std::string CompoundText(double value, double feetPerUnit, const char* mark, bool showZero)
{
    const double n = std::floor(value);
    // showZero is false for the rest, so 2 yards ends after its mark. 1.5 yards leaves 0.5 * 3 =
    // 1.5 feet, written as 1' 6".
    const std::string rest = FeetInchesText((value - n) * feetPerUnit, false);
    if (n == 0) {
        if (rest.empty() && showZero)
            return "0'";
        return rest;
    }
    std::string text = WholeText(n) + mark;
    if (!rest.empty())
        text += '-' + rest;
    return text;
}

// Returns the length after cutting, so a result of size - 1 can be an exact fit or a cut text.
// Without a usable buffer it writes nothing and returns 0.
int32_t Deliver(const std::string& text, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    size_t n = text.size();
    if (n > static_cast<size_t>(size - 1))
        n = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
}

} // namespace

int32_t FWFormatNumber(double value, char* buffer, int32_t size)
{
    return Deliver(NumberText(value), buffer, size);
}

int32_t FWFormatInches(double inches, bool forced, char* buffer, int32_t size)
{
    return Deliver(InchesText(inches, forced), buffer, size);
}

int32_t FWFormatFeetInches(double feet, bool showZero, char* buffer, int32_t size)
{
    return Deliver(FeetInchesText(feet, showZero), buffer, size);
}

int32_t FWFormatYards(double yards, bool showZero, char* buffer, int32_t size)
{
    return Deliver(CompoundText(yards, 3, "yd.", showZero), buffer, size);
}

int32_t FWFormatMiles(double miles, bool showZero, char* buffer, int32_t size)
{
    return Deliver(CompoundText(miles, 5280, "mi.", showZero), buffer, size);
}
