/*
 * Converts one colour in integer arithmetic, overwriting its inputs. Black and grey return early;
 * other colours pick their components by the sixth of the circle the hue falls in.
 */
#include "HSVColour.h"

void HSVToRGB(uint32_t* hue, uint32_t* saturation, uint32_t* value)
{
    const uint64_t v = *value;
    if (v == 0) {
        *hue = 0;
        *saturation = 0;
        *value = 0;
        return;
    }
    // Scales 256 to 255 and 4096 to 4080.
    const uint32_t full = static_cast<uint32_t>(v * 255 >> 8);
    uint64_t s = *saturation;
    if (s == 0) {
        *hue = full;
        *saturation = full;
        *value = full;
        return;
    }
    const uint32_t h = *hue;
    if (h > 0x2FFF)
        return;
    // With twelve-bit values (4096 - s) x v x 255 reaches 4,278,190,080, beyond signed 32-bit
    // arithmetic; 64 bits hold every product of valid and invalid arguments alike.
    if (s > 4096)
        s = 4096;
    // Position within the sector, 0 to 1023.
    const uint64_t f = h & 0x3FF;
    const uint32_t sector = h >> 10;
    // The shift by 20 removes 12 bits of saturation scale and the 8 bits that full also drops. Hue
    // 512, saturation 4096, value 256 give p 0 and t 127, so the result is 255, 127, 0.
    const uint32_t p = static_cast<uint32_t>((4096 - s) * v * 255 >> 20);
    const uint32_t q = static_cast<uint32_t>((4096 - (f * s >> 10)) * v * 255 >> 20);
    const uint32_t t = static_cast<uint32_t>((4096 - ((1024 - f) * s >> 10)) * v * 255 >> 20);

    uint32_t red, green, blue;
    switch (sector % 6) {
    case 0: red = full; green = t; blue = p; break;
    case 1: red = q; green = full; blue = p; break;
    case 2: red = p; green = full; blue = t; break;
    case 3: red = p; green = q; blue = full; break;
    case 4: red = t; green = p; blue = full; break;
    default: red = full; green = p; blue = q; break;
    }
    *hue = red;
    *saturation = green;
    *value = blue;
}
