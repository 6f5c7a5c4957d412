#ifndef VID_FLOATPIXELS_H
#define VID_FLOATPIXELS_H

#include <cstdint>

// Turns the 32-bit pixels at the start of each row into float pixels {0, red, green, blue}
// in place, last pixel first, for engines that decode to 32-bit pixels only.
void Vid_ExpandToFloats(float* buffer, int32_t rows, int32_t strideBytes, int32_t width);

#endif
