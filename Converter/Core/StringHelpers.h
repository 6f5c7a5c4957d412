#ifndef STRINGHELPERS_H
#define STRINGHELPERS_H

#include <cstdint>

// Number and text helpers of the readers and writers, on length-prefixed strings. Results
// that are not written into the caller's string are scratch strings of the length-prefixed
// string library (valid until 20 more have been taken). CharToPStr, PStrUpperCase and
// PStrUpperCopy are the library's own (PString.h).

unsigned char* NumToPStr(int32_t value);
int32_t PStrToInt(const unsigned char* text);  // 0 when the text holds no number
int32_t PStrToIntOut(const unsigned char* text, int32_t* value);
double PStrToDouble(const unsigned char* text);  // 0.0 when the text holds no number
double PStrToReal(const unsigned char* text);    // PStrToDouble through FiniteOrZero
// The same conversions on characters that are not a length-prefixed string (length may be
// above 255). Plain decimals are converted without the C library, with the same results.
int32_t TextToInt(const char* text, int32_t length);
double TextToDouble(const char* text, int32_t length);
double FiniteOrZero(double value);  // -0.0, infinities and NaNs become 0.0
// p >= 0: p decimals; p < 0: -p decimals and always a decimal point. Writes into buffer
// (256 bytes) and answers it.
unsigned char* FormatReal(int32_t precision, double value, unsigned char* buffer);
// The text right-aligned in a scratch string of width characters (width capped at 255), or
// the text itself when it is not shorter than that.
const unsigned char* PadLeft(const unsigned char* text, int32_t width);
const unsigned char* NumToPaddedPStr(int32_t value, int32_t width);
const unsigned char* RealToPaddedPStr(double value, int32_t width, int32_t precision);
bool IsDigits(const unsigned char* text);
bool IsNumberText(const unsigned char* text);
// Commas and every character up to blank (codes 0-32) go from the start, the end, or both.
void TrimLeading(unsigned char* text);
void TrimTrailing(unsigned char* text);
void PStrTrimSeparators(unsigned char* text);
unsigned char* TrimmedCopy(const unsigned char* text);
uint16_t LowWord(uint32_t value);
int32_t AbsShort(int16_t value);
int32_t AbsInt(int32_t value);
int32_t RoundToInt(double value);  // halves away from zero

#endif
