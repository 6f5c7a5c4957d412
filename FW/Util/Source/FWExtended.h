#ifndef FWEXTENDED_H
#define FWEXTENDED_H

#include <cstdint>

// The 80-bit IEEE 754 extended format in big-endian order, as sound files and older
// machines store it: sign and 15-bit exponent (bias 16383) in two bytes, then a 64-bit
// mantissa with an explicit integer bit.
constexpr int32_t kFWExtendedSize = 10;

// Zero exponent and mantissa give 0 and exponent 0x7FFF gives infinity (a NaN comes back
// as an infinity of its sign); values beyond the double range become infinities, values
// below it become 0.
double FWExtendedToDouble(const unsigned char extended[kFWExtendedSize]);

// Doubles convert exactly; 0 gives ten zero bytes (the sign of -0 is not kept) and a
// value that is not finite gives an infinity of its sign.
void FWDoubleToExtended(double value, unsigned char extended[kFWExtendedSize]);

#endif
