/*
 * Turns hue, saturation and value into packed colour words for the reader and the writer, and
 * holds the thirty-entry table they share. The table keeps raw 16-bit numbers, so its users scale
 * them to degrees and to 0 to 1 before the conversion.
 */
#include "DynaPerspectiveFormat.h"

#include "StringHelpers.h"

#include <cmath>

const uint16_t kDPWriterPalette[30][3] = {
    {0, 0, 513},         {43680, 65023, 65409}, {0, 0, 65410},         {0, 65535, 65411},
    {2427, 65535, 65412},  {4854, 65535, 65413},  {7281, 65535, 65414},  {9709, 65535, 65415},
    {12136, 65535, 65416}, {14563, 65535, 65417}, {16990, 65535, 65418}, {19418, 65535, 65419},
    {21845, 65535, 65420}, {24272, 65535, 65421}, {26699, 65535, 65422}, {29127, 65535, 65423},
    {31554, 65535, 65424}, {33981, 65535, 65425}, {36408, 65535, 65426}, {38826, 65535, 65427},
    {41263, 65535, 65428}, {43690, 65535, 65429}, {46117, 65535, 65430}, {48545, 65535, 65431},
    {50972, 65535, 65432}, {53399, 65535, 65433}, {55826, 65535, 65434}, {58254, 65535, 65435},
    {60681, 65535, 65436}, {63108, 65535, 65437},
};

uint32_t DPColourWord(double hue, double s, double v)
{
    double r, g, b;
    if (s == 0) {
        r = g = b = v;
    } else {
        if (hue == 360.0)
            hue = 0;
        // The factor is a little above 1/60, so a hue of exactly 120 gives 2.000004 and lands in
        // sector 2, pure green, instead of falling just short of it.
        const double h = hue * 0.0166667;
        const int sector = int(h);
        const double f = h - sector;
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (sector) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
        }
    }
    // A hue past 360 or a saturation or value past 1 reaches beyond a byte.
    auto channel = [](double c) {
        const double scaled = FiniteOrZero(c * 255.0);
        // Large values are settled before rounding, so the conversion to a 32-bit integer cannot
        // overflow; the next line holds the rest to a byte.
        const int32_t n = scaled > 1e6 ? 255 : scaled < -1e6 ? 0 : RoundToInt(scaled);
        return uint32_t(n < 0 ? 0 : n > 255 ? 255 : n);
    };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}
