#ifndef FWUNITFORMAT_H
#define FWUNITFORMAT_H

#include <cstdint>

// Writers of unit values. Each writes a terminated text into buffer (cut to size - 1
// characters) and returns its length. A buffer of kFWUnitTextSize holds every text.
constexpr int32_t kFWUnitTextSize = 400;

// The value with up to 4 decimals, rounded half-up on the fifth and without trailing zeros:
// 2, 2.5, 1234.5679, -0.5; 1.99996 gives 2 and a negative value that rounds to 0 gives -0.
// Integer parts beyond 32 bits are written in full; infinities and NaN as inf, -inf, nan.
int32_t FWFormatNumber(double value, char* buffer, int32_t size);

// The following take values that are not negative (the units write the sign themselves).

// Inches and the inch mark; nothing when the number is 0 and not forced.
int32_t FWFormatInches(double inches, bool forced, char* buffer, int32_t size);
// 5' 3 and the inch mark; feet below 1 as inches only; 0' for nothing when showZero.
int32_t FWFormatFeetInches(double feet, bool showZero, char* buffer, int32_t size);
// 1yd.-1' 6 and the inch mark; 2yd.; 0' for nothing when showZero.
int32_t FWFormatYards(double yards, bool showZero, char* buffer, int32_t size);
// 1mi.-2640'.
int32_t FWFormatMiles(double miles, bool showZero, char* buffer, int32_t size);

#endif
