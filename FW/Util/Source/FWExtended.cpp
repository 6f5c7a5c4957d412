/*
 * Converts between double and a big-endian extended number: a sign bit, a 15-bit exponent biased
 * by 16383 and a 64-bit significand whose top bit is the whole-number part. The significand is
 * handled as two 32-bit halves.
 */
#include "FWExtended.h"

#include <cmath>

namespace {

constexpr int32_t kBias = 16383;
constexpr int32_t kInfiniteExponent = 0x7FFF;

uint32_t GetBig32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void PutBig32(uint32_t value, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

}  // namespace

double FWExtendedToDouble(const unsigned char extended[kFWExtendedSize])
{
    const bool negative = (extended[0] & 0x80) != 0;
    const int32_t exponent = ((extended[0] & 0x7F) << 8) | extended[1];
    const uint32_t hi = GetBig32(extended + 2);
    const uint32_t lo = GetBig32(extended + 6);

    double value;
    if (exponent == 0 && hi == 0 && lo == 0) {
        value = 0.0;
    } else if (exponent == kInfiniteExponent) {
        // The significand is not looked at, so any bit pattern with this exponent reads as
        // infinity.
        value = HUGE_VAL;
    } else {
        // ldexp handles the scaling exactly and saturates to infinity or 0 at the ends
        // of the double range instead of overflowing an intermediate.
        value = std::ldexp(double(hi), exponent - kBias - 31) +
                std::ldexp(double(lo), exponent - kBias - 63);
    }
    return negative ? -value : value;
}

void FWDoubleToExtended(double value, unsigned char extended[kFWExtendedSize])
{
    for (int32_t i = 0; i < kFWExtendedSize; ++i) extended[i] = 0;
    // Negative zero also compares equal to 0.0, so it is stored without its sign.
    if (value == 0.0) return;

    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // This value stays for infinities and NaN, which are both stored with a zero significand.
    int32_t exponent = kInfiniteExponent;
    uint32_t hi = 0;
    uint32_t lo = 0;

    int e = 0;
    double fraction = std::isfinite(magnitude) ? std::frexp(magnitude, &e) : 0.0;
    if (std::isfinite(magnitude) && e <= 16384) {
        // frexp answers a fraction from 0.5 up to but not including 1. For 1.0 that is 0.5 times
        // 2^1, so e is 1 and the stored exponent 16383, and 0.5 scaled by 2^32 sets the top bit of
        // hi.
        exponent = e + 16382;
        if (exponent < 0) {
            fraction = std::ldexp(fraction, exponent);
            exponent = 0;
        }
        const double scaled = std::ldexp(fraction, 32);
        const double high = std::floor(scaled);
        hi = static_cast<uint32_t>(high);
        lo = static_cast<uint32_t>(std::floor(std::ldexp(scaled - high, 32)));
    }

    extended[0] = static_cast<unsigned char>((exponent >> 8) | (negative ? 0x80 : 0));
    extended[1] = static_cast<unsigned char>(exponent);
    PutBig32(hi, extended + 2);
    PutBig32(lo, extended + 6);
}
