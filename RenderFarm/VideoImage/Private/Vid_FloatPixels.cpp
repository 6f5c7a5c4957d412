/*
 * Widens packed 32-bit pixels to four floats each within their own rows.
 */
#include "Vid_FloatPixels.h"

void Vid_ExpandToFloats(float* buffer, int32_t rows, int32_t strideBytes, int32_t width)
{
    uint8_t* row = reinterpret_cast<uint8_t*>(buffer);
    for (int32_t r = 0; r < rows; ++r, row += strideBytes) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(row);
        float* floats = reinterpret_cast<float*>(row);
        // Pixel x is read at byte 4x but written from 16x, so going down overwrites only pixels
        // already read.
        for (int32_t x = width - 1; x >= 0; --x) {
            const uint32_t p = pixels[x];
            floats[4 * x + 3] = float(p & 0xFF) / 255.0f;
            floats[4 * x + 2] = float((p >> 8) & 0xFF) / 255.0f;
            floats[4 * x + 1] = float((p >> 16) & 0xFF) / 255.0f;
            floats[4 * x] = 0.0f;
        }
    }
}
