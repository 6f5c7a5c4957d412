#ifndef CAD3DFORMAT_H
#define CAD3DFORMAT_H

#include <cstdint>

// Cad-3D files (big-endian): objects of the first kind (fast floating-point points) and of
// the second kind (integer points, a 16-colour palette), one group each, and line maps, one
// group of line segments on a sphere. Works on the current input buffer and reports its own
// failures (FormatEntries.h).
bool ImportCad3D();

// The 32-bit fast floating-point form (mantissa in bits 8-31, sign in bit 7, excess-64
// exponent in bits 0-6) as an IEEE single.
float FFPToFloat(uint32_t bits);

// A palette word 0RGB of three bits a channel as a colour word.
uint32_t Cad3DPaletteColour(uint16_t word);

#endif
