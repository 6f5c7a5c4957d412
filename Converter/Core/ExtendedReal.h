#ifndef EXTENDEDREAL_H
#define EXTENDEDREAL_H

#include <cstdint>

// The 80-bit extended real in the byte order of the machines that made these files' in-
// memory records: bytes 0 to 7 the 64-bit significand with its explicit integer bit, least
// significant byte first; bytes 8 and 9 the sign (bit 15) and the exponent biased by 16383,
// low byte first. The 12-byte form keeps the significand in bytes 0 to 7, two zero bytes,
// and the sign and exponent in bytes 10 and 11; byte-reversed it is the 96-bit big-endian
// layout of the files.
constexpr int32_t kExtended80Size = 10;
constexpr int32_t kExtended96Size = 12;

// Exponent 0x7FFF gives an infinity whatever the significand (NaNs included). The sign is
// applied last, so a negative zero stays negative.
double ExtendedToDouble(const uint8_t extended[kExtended80Size]);

// Every finite double converts exactly; zero of either sign gives ten zero bytes and an
// infinity gives exponent 0x7FFF with a zero significand. A NaN gives the quiet NaN
// (exponent 0x7FFF, significand 0xC000000000000000) with its sign.
void DoubleToExtended(double value, uint8_t extended[kExtended80Size]);

double Extended96ToDouble(const uint8_t extended[kExtended96Size]);
void DoubleToExtended96(double value, uint8_t extended[kExtended96Size]);

#endif
