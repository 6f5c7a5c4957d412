#ifndef DRAWNCONTRAST_H
#define DRAWNCONTRAST_H

// Contrast read from drawn pixels (0x00RRGGBB, row by row). In a rectangle of a capture that
// holds a text, the colour it holds most is the background. The other pixels are the text,
// its edges smoothed toward the background, and perhaps its shadow one pixel right of and
// below it, on the other side of the background in lightness. Of the pixels lighter and those
// darker than the background, the shadow is the side whose pixels more often have a pixel of
// the other side up and left of them; the text is the other side (or the only one). The ink
// is the text's colour that stands out most from the background among those holding at
// least a tenth of the text's pixels (the strokes' core, not a smoothing shade). The contrast
// ratio is (L1 + 0.05) / (L2 + 0.05) of the lighter and darker relative luminance of sRGB
// colours; text counts as readable from 4.5 : 1.

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace DrawnContrast {

constexpr double kReadable = 4.5;

inline double Luminance(uint32_t rgb)
{
    const auto channel = [](uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

inline double Ratio(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

struct Reading {
    uint32_t background = 0;
    uint32_t ink = 0;
    int32_t inkPixels = 0;  // how many pixels the text has
    double ratio = 1.0;
};

// The rectangle [left, right) x [top, bottom) of a capture `width` pixels wide.
inline Reading Measure(const std::vector<uint32_t>& pixels, int32_t width, int32_t left, int32_t top,
                       int32_t right, int32_t bottom)
{
    Reading reading;
    const int32_t height = width > 0 ? static_cast<int32_t>(pixels.size()) / width : 0;
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > width ? width : right;
    bottom = bottom > height ? height : bottom;
    if (left >= right || top >= bottom)
        return reading;
    const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; };

    std::map<uint32_t, int32_t> counts;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            ++counts[at(x, y)];
    int32_t most = 0;
    for (const auto& entry : counts)
        if (entry.second > most) {
            most = entry.second;
            reading.background = entry.first;
        }

    // Side of a pixel: +1 lighter than the background, -1 darker, 0 the background.
    const double back = Luminance(reading.background);
    const auto side = [&](uint32_t rgb) {
        if (rgb == reading.background)
            return 0;
        return Luminance(rgb) > back ? 1 : -1;
    };
    int32_t count[2] = {0, 0};   // [0] darker, [1] lighter
    int32_t behind[2] = {0, 0};  // ... with a pixel of the other side up and left
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const int32_t s = side(at(x, y));
            if (s == 0)
                continue;
            const int32_t i = s > 0 ? 1 : 0;
            ++count[i];
            if (x > left && y > top && side(at(x - 1, y - 1)) == -s)
                ++behind[i];
        }
    int32_t text;
    if (count[0] == 0 || count[1] == 0)
        text = count[1] > 0 ? 1 : 0;
    else
        text = behind[0] * count[1] > behind[1] * count[0] ? 1 : 0;  // the darker side is the shadow
    reading.inkPixels = count[text];
    if (reading.inkPixels == 0)
        return reading;
    bool found = false;
    for (const auto& entry : counts) {
        if (side(entry.first) != (text == 1 ? 1 : -1) || entry.second * 10 < reading.inkPixels)
            continue;
        const double ratio = Ratio(reading.background, entry.first);
        if (!found || ratio > reading.ratio) {
            found = true;
            reading.ratio = ratio;
            reading.ink = entry.first;
        }
    }
    return reading;
}

}  // namespace DrawnContrast

#endif
