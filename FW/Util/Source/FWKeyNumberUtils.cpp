/*
 * Helpers for key codes, axis labelling, string hashing and one process-wide flag. The key tests
 * compare character codes, except the held-key test, which first maps the character to a key. The
 * axis routine calls the nice-number routine twice, for the range and then for the step, and takes
 * its zero result as the sign that no step exists.
 */
#include "FWKeyNumberUtils.h"

#include "Win32_FWUtils.h"

#include <cmath>

namespace {

int16_t gUseLargeFont = 0;

} // namespace

bool FWIsArrowKey(uint8_t c)
{
    // The arrow codes run from 28 to 31 without a gap; renumbering them would break this range
    // test.
    return c >= kFWLeftArrowKey && c <= kFWDownArrowKey;
}

bool FWIsNavigationKey(uint8_t c)
{
    return FWIsArrowKey(c) || c == kFWHomeKey || c == kFWEndKey || c == kFWPageUpKey ||
           c == kFWPageDownKey;
}

bool FWIsCharKeyDown(char c)
{
    return FWIsKeyDown(FWCharToKey(c));
}

double FWNiceNumber(double x, bool rounding)
{
    // The negated comparison also catches NaN, which compares false with everything.
    if (!(x > 0.0) || !std::isfinite(x))
        return 0.0;
    double e = std::floor(std::log10(x));
    double power = std::pow(10.0, e);
    // For 230, e is 2 and f is 2.3, giving 200 when rounding and 500 otherwise.
    double f = x / power;
    double nf;
    if (rounding)
        nf = f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0;
    else
        nf = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
    return nf * power;
}

void FWNiceAxis(double min, double max, int32_t tickCount, double* graphMin, double* graphMax,
                double* step, int32_t* fractionDigits)
{
    if (tickCount < 2)
        tickCount = 2;
    double range = FWNiceNumber(max - min, false);
    // For 0 to 97 with 5 ticks the range becomes 100, the raw step 25 and the nice step 20, so the
    // graph ends at 110.
    double niceStep = FWNiceNumber(range / (tickCount - 1), true);
    double low = min;
    double high = max;
    int32_t digits = 0;
    if (niceStep > 0.0 && std::isfinite(min) && std::isfinite(max)) {
        low = std::floor(min / niceStep) * niceStep;
        // Half a step of room above the last label.
        high = std::ceil(max / niceStep) * niceStep + 0.5 * niceStep;
        // A step of 0.05 has a logarithm near -1.3, floored to -2, hence 2 digits.
        double d = -std::floor(std::log10(niceStep));
        // A positive finite step has a logarithm within a few hundred of zero.
        digits = d > 0.0 ? static_cast<int32_t>(d) : 0;
    } else {
        niceStep = 0.0;
    }
    if (graphMin)
        *graphMin = low;
    if (graphMax)
        *graphMax = high;
    if (step)
        *step = niceStep;
    if (fractionDigits)
        *fractionDigits = digits;
}

uint32_t FWHashString(const char* text, uint32_t modulus)
{
    uint32_t h = 0;
    if (text) {
        for (const char* p = text; *p; ++p) {
            // Bytes count as signed 8-bit values: texts with bytes above 0x7F keep the
            // hashes they have always had.
            h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
            uint32_t g = h & 0xF0000000u;
            // Folding the top four bits into bits 4 to 7 and clearing them keeps h below 2^28, so
            // the next shift loses nothing.
            if (g != 0) {
                h ^= g >> 24;
                h ^= g;
            }
        }
    }
    return modulus != 0 ? h % modulus : h;
}

void SetUseLargeFont(int16_t flag)
{
    gUseLargeFont = flag;
}

int16_t UseLargeFont()
{
    return gUseLargeFont;
}
