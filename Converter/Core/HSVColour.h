#ifndef HSVCOLOUR_H
#define HSVCOLOUR_H

#include <cstdint>

// Fixed-point HSV to RGB, in place: hue, saturation and value come in, red, green and blue
// go out in the same three words.
// Hue: 1024 units per sixth of the circle, 0 to 0x2FFF (the second turn repeats the first);
// a larger hue leaves the three words as they were. Saturation: 0 to 4096 (full); more
// counts as full. Value: 0 to 256 gives components 0 to 255; callers that want more
// precision pass values up to 4096 and get components up to 4080 (twelve bits).
void HSVToRGB(uint32_t* hue, uint32_t* saturation, uint32_t* value);

#endif
