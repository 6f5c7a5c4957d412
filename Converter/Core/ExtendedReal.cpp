/*
 * Converts between double and 80-bit extended reals stored little-endian: eight bytes of mantissa,
 * its leading bit included, then two of sign and exponent. The mantissa is handled as two 32-bit
 * halves, so no native extended type is needed. The 96-bit forms go through the 80-bit ones and
 * differ by two padding bytes ahead of the sign and exponent, ignored on reading and written as
 * zero.
 */
#include "ExtendedReal.h"

#include <cmath>

namespace {

uint32_t LittleWord32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void StoreLittleWord32(uint32_t word, uint8_t* bytes)
{
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    bytes[2] = static_cast<uint8_t>(word >> 16);
    bytes[3] = static_cast<uint8_t>(word >> 24);
}

void StoreExtended(uint16_t signAndExponent, uint32_t high, uint32_t low, uint8_t* extended)
{
    StoreLittleWord32(low, extended);
    StoreLittleWord32(high, extended + 4);
    extended[8] = static_cast<uint8_t>(signAndExponent);
    extended[9] = static_cast<uint8_t>(signAndExponent >> 8);
}

} // namespace

double ExtendedToDouble(const uint8_t extended[kExtended80Size])
{
    const uint32_t low = LittleWord32(extended);
    const uint32_t high = LittleWord32(extended + 4);
    const uint32_t word = static_cast<uint32_t>(extended[8]) | static_cast<uint32_t>(extended[9]) << 8;
    const bool negative = (word & 0x8000) != 0;
    const int exponent = static_cast<int>(word & 0x7FFF);

    double result;
    // The exponent's bias is 16383 and the mantissa has 63 bits below its leading one, so the high
    // half scales by exponent - 16383 - 31 and the low half by 32 less. For 1.0, exponent 16383
    // and high 0x80000000 give 2^31 times 2^-31.
    if (exponent == 0 && high == 0 && low == 0)
        result = 0.0;
    else if (exponent == 0x7FFF)
        result = HUGE_VAL;
    else
        result = std::ldexp(static_cast<double>(high), exponent - 16414) +
                 std::ldexp(static_cast<double>(low), exponent - 16446);
    return negative ? -result : result;
}

void DoubleToExtended(double value, uint8_t extended[kExtended80Size])
{
    // A NaN compares false with everything, so its sign has to come from signbit instead of the
    // test against 0.0 below.
    if (std::isnan(value)) {
        StoreExtended(static_cast<uint16_t>((std::signbit(value) ? 0x8000 : 0) | 0x7FFF),
                      0xC0000000u, 0, extended);
        return;
    }
    uint16_t sign = 0;
    if (value < 0.0) {
        sign = 0x8000;
        value = -value;
    }
    if (value == 0.0) {
        StoreExtended(0, 0, 0, extended);
        return;
    }
    int e = 0;
    double f = std::frexp(value, &e);
    // An infinity comes back from frexp unchanged and is caught by the second test.
    if (e > 16384 || !(f < 1.0)) {
        StoreExtended(static_cast<uint16_t>(sign | 0x7FFF), 0, 0, extended);
        return;
    }
    // frexp's fraction lies in [0.5, 1) where the format counts from [1, 2), hence one less than
    // the bias: 1.0 is 0.5 with e = 1, stored as 16383.
    int biased = e + 16382;
    if (biased < 0) {
        f = std::ldexp(f, biased);
        biased = 0;
    }
    const double t = std::ldexp(f, 32);
    const double whole = std::floor(t);
    const uint32_t high = static_cast<uint32_t>(whole);
    // A double has 53 significant bits; high takes 32, and the 21 left fit in low exactly.
    const uint32_t low = static_cast<uint32_t>(std::floor(std::ldexp(t - whole, 32)));
    StoreExtended(static_cast<uint16_t>(sign | biased), high, low, extended);
}

double Extended96ToDouble(const uint8_t extended[kExtended96Size])
{
    uint8_t ten[kExtended80Size];
    for (int i = 0; i < 8; ++i)
        ten[i] = extended[i];
    ten[8] = extended[10];
    ten[9] = extended[11];
    return ExtendedToDouble(ten);
}

void DoubleToExtended96(double value, uint8_t extended[kExtended96Size])
{
    uint8_t ten[kExtended80Size];
    DoubleToExtended(value, ten);
    for (int i = 0; i < 8; ++i)
        extended[i] = ten[i];
    extended[8] = 0;
    extended[9] = 0;
    extended[10] = ten[8];
    extended[11] = ten[9];
}
