/*
 * Converts colours between RGB and HSV, HLS, HWB, CMY and CMYK, once in floats and once in bytes.
 * Towards a hue model, the largest and smallest components and their spread give the hue through a
 * shared helper; greys take hue 0. Back from HSV and HWB, the hue is split into one of six sectors
 * and a fraction, which pick the order of the components, while HLS reads each component off one
 * curve shifted along the hue circle. The byte forms scale by 255 and divide late, cutting
 * fractions. No state is kept between calls.
 */
#include "ColorModels.h"

#include <cmath>

namespace {

constexpr double kTolerance = 1e-7;

// The hue of a colour whose spread d is known not to be zero.
float HueFromRGB(float r, float g, float b, float max, float d)
{
    // The largest component picks the third of the circle and the difference of the other two the
    // place in it. Comparing floats exactly is sound here because max is a copy of one of them.
    float h;
    if (r == max)
        h = (g - b) / d;
    else if (g == max)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h *= 60.0f;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (h < 0.0f)
        h += 360.0f;
    return h;
}

// Splits a hue in degrees into its sector 0..5 and the fraction within it; a negative hue
// has no sector.
bool HueToSector(float h, int& i, float& f)
{
    // 450 becomes 90. A hue of exactly 360 passes this test and is set to 0 below, as it would
    // otherwise fall in a sector 6.
    if (h > 360.0f)
        h = std::fmod(h, 360.0f);
    if (NearlyEqual(h, 360.0))
        h = 0.0f;
    h /= 60.0f;
    i = static_cast<int>(std::floor(h));
    f = h - static_cast<float>(i);
    // On false the callers return without writing their outputs: -30 gives sector -1 and leaves
    // the caller's r, g and b as they were.
    return i >= 0 && i <= 5;
}

// The six sectors' order of the full, floor, falling and rising components; the byte
// forms keep the low eight bits of each.
template <class In, class Out>
void BySectorOf(int32_t i, In v, In p, In q, In t, Out& r, Out& g, Out& b)
{
    In rr, gg, bb;
    // Both float and byte callers bring a sector of 0 to 5, so the default is sector 5.
    switch (i) {
    case 0: rr = v; gg = t; bb = p; break;
    case 1: rr = q; gg = v; bb = p; break;
    case 2: rr = p; gg = v; bb = t; break;
    case 3: rr = p; gg = q; bb = v; break;
    case 4: rr = t; gg = p; bb = v; break;
    default: rr = v; gg = p; bb = q; break;
    }
    r = static_cast<Out>(rr);
    g = static_cast<Out>(gg);
    b = static_cast<Out>(bb);
}

void BySector(int i, float v, float p, float q, float t, float& r, float& g, float& b)
{
    BySectorOf(i, v, p, q, t, r, g, b);
}

// One component's curve round the circle, with x in sectors: it rises over 0..1, stays high to 3,
// falls until 4 and is low to 6. A single wrap each way is enough, since hues of 0..360 with the
// shifts of two sectors give -2..8.
float HLSValue(float low, float high, float x)
{
    if (x > 6.0f)
        x -= 6.0f;
    if (x < 0.0f)
        x += 6.0f;
    if (x < 1.0f)
        return low + (high - low) * x;
    if (x < 3.0f)
        return high;
    if (x < 4.0f)
        return low + (high - low) * (4.0f - x);
    return low;
}

void HLSFromMs(float m1, float m2, float h, float& r, float& g, float& b)
{
    // Red reads the curve two sectors ahead of green and blue two behind. At hue 120 they read it
    // at 4, 2 and 0, which gives low, high, low: green.
    const float x = h / 60.0f;
    r = HLSValue(m1, m2, x + 2.0f);
    g = HLSValue(m1, m2, x);
    b = HLSValue(m1, m2, x - 2.0f);
}

uint8_t Low8(int32_t x) { return static_cast<uint8_t>(x & 0xFF); }

// The byte hue of a colour with max != min (d > 0).
uint8_t HueByteFromRGB(int32_t r, int32_t g, int32_t b, int32_t max, int32_t d)
{
    // A sector is a sixth of 255, so the division by six is joined with that by d to lose less.
    const int32_t D = 6 * d;
    // The low eight bits wrap a negative hue round the circle: magenta (255, 0, 255) gives -42,
    // kept as 214.
    if (r == max)
        return Low8((g - b) * 255 / D);
    if (g == max)
        return Low8((b - r) * 255 / D + 85);
    return Low8((r - g) * 255 / D + 170);
}

// A byte hue on the circle of 1530 steps; 255 is the same place as 0.
int32_t HueSteps(uint8_t h) { return h == 255 ? 0 : 6 * int32_t(h); }

void BySectorByte(int32_t i, int32_t v, int32_t p, int32_t q, int32_t t, uint8_t& r,
                  uint8_t& g, uint8_t& b)
{
    BySectorOf(i, v & 0xFF, p & 0xFF, q & 0xFF, t & 0xFF, r, g, b);
}

// The same curve as HLSValue with 255 steps to a sector, so 765 and 1020 are the ends of sectors 3
// and 4. The callers pass low and high times 255; the products stay below 17 million and fit 32
// bits.
int32_t HLSValueByte(int32_t low, int32_t high, int32_t x)
{
    if (x > 1530)
        x -= 1530;
    if (x < 0)
        x += 1530;
    if (x < 255)
        return low + (high - low) * x / 255;
    if (x < 765)
        return high;
    if (x < 1020)
        return low + (high - low) * (1020 - x) / 255;
    return low;
}

void HLSFromMsByte(int32_t m1, int32_t m2, uint8_t h, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // Byte hue 255 becomes 1530 here, and the curve gives the same three values there as at 0, so
    // HueSteps is not needed.
    const int32_t H = 6 * int32_t(h);
    r = Low8(HLSValueByte(m1, m2, H + 510) / 255);
    g = Low8(HLSValueByte(m1, m2, H) / 255);
    b = Low8(HLSValueByte(m1, m2, H - 510) / 255);
}

} // namespace

// The tolerance is absolute and the bound itself does not count as zero.
bool IsNearlyZero(double x)
{
    return std::fabs(static_cast<long double>(x)) < static_cast<long double>(kTolerance);
}

// Absolute tolerance on either side, with the bound itself counted as equal.
bool NearlyEqual(double a, double b)
{
    const long double la = a, lb = b, tol = kTolerance;
    if (la > lb)
        return la <= lb + tol;
    return la >= lb - tol;
}

float MaxOf(float a, float b) { return a > b ? a : b; }
float MinOf(float a, float b) { return a < b ? a : b; }
uint8_t MaxOfByte(uint8_t a, uint8_t b) { return a > b ? a : b; }
uint8_t MinOfByte(uint8_t a, uint8_t b) { return a < b ? a : b; }

void RGBToHSV(float r, float g, float b, float& h, float& s, float& v)
{
    const float max = MaxOf(r, MaxOf(g, b));
    const float min = MinOf(r, MinOf(g, b));
    const float d = max - min;
    v = max;
    // Black has no saturation or hue, and dividing by max would fail.
    if (IsNearlyZero(max)) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = d / max;
    // With almost no spread the hue would be a division by nearly zero, so greys get 0.
    h = IsNearlyZero(s) ? 0.0f : HueFromRGB(r, g, b, max, d);
}

void RGBToHue(float r, float g, float b, float& h)
{
    float s, v;
    RGBToHSV(r, g, b, h, s, v);
}

void HSVToRGB(float h, float s, float v, float& r, float& g, float& b)
{
    // A grey needs no hue, so this comes before the hue is looked at.
    if (IsNearlyZero(s)) {
        r = g = b = v;
        return;
    }
    int i;
    float f;
    if (!HueToSector(h, i, f))
        return;
    // The floor, falling and rising components. Hue 90, s 0.5, v 0.8 is sector 1 with f 0.5: p is
    // 0.4, q and t are 0.6, and the result is (0.6, 0.8, 0.4).
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    BySector(i, v, p, q, t, r, g, b);
}

void HueValueToRGB(float h, float v, float& r, float& g, float& b)
{
    int i;
    float f;
    if (!HueToSector(h, i, f))
        return;
    // HSVToRGB with s at 1, where the floor is 0.
    BySector(i, v, 0.0f, (1.0f - f) * v, f * v, r, g, b);
}

void HueToRGB(float h, float& r, float& g, float& b) { HueValueToRGB(h, 1.0f, r, g, b); }

void RGBToHLS(float r, float g, float b, float& h, float& l, float& s)
{
    const float max = MaxOf(r, MaxOf(g, b));
    const float min = MinOf(r, MinOf(g, b));
    const float d = max - min;
    l = (max + min) / 2.0f;
    // Also keeps black and white from dividing by zero below.
    if (NearlyEqual(max, min)) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    // The spread is measured against the largest one possible at this lightness: (1, 0.5, 0.5) has
    // l 0.75 and spread 0.5 out of 0.5, so s is 1.
    s = l <= 0.5f ? d / (max + min) : d / (2.0f - max - min);
    h = HueFromRGB(r, g, b, max, d);
}

void HLSToRGB(float h, float l, float s, float& r, float& g, float& b)
{
    if (IsNearlyZero(s)) {
        r = g = b = l;
        return;
    }
    // m2 is the highest component and 2l - m2 the lowest, so their mean is l: l 0.25 with s 0.5
    // gives 0.375 and 0.125.
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    HLSFromMs(2.0f * l - m2, m2, h, r, g, b);
}

void HueLightnessToRGB(float h, float l, float& r, float& g, float& b)
{
    float m1, m2;
    // Full saturation: above half lightness the top component is fixed at 1, otherwise the bottom
    // one is fixed at 0.
    if (l > 0.5f) {
        m2 = 1.0f;
        m1 = 2.0f * l - 1.0f;
    } else {
        m2 = 2.0f * l;
        m1 = 0.0f;
    }
    HLSFromMs(m1, m2, h, r, g, b);
}

void RGBToHWB(float r, float g, float b, float& h, float& w, float& bl)
{
    const float max = MaxOf(r, MaxOf(g, b));
    const float min = MinOf(r, MinOf(g, b));
    const float d = max - min;
    w = min;
    bl = 1.0f - max;
    h = (IsNearlyZero(d) || IsNearlyZero(max)) ? 0.0f : HueFromRGB(r, g, b, max, d);
}

void HWBToRGB(float h, float w, float bl, float& r, float& g, float& b)
{
    const float v = 1.0f - bl;
    // Whiteness and blackness add up to more than 1, which leaves no room for a hue; the result is
    // the grey 1 - bl.
    if (v < w) {
        r = g = b = v;
        return;
    }
    int i;
    float f;
    if (!HueToSector(h, i, f))
        return;
    // In odd sectors the mixed component falls, so the fraction is turned round. Hue 75, w 0.2, bl
    // 0.2 has f 0.25, used as 0.75: n is 0.65 and the result (0.65, 0.8, 0.2).
    if (i & 1)
        f = 1.0f - f;
    // The HSV sectors with whiteness as the floor and the mixed component in both the
    // rising and the falling place.
    const float n = w + (v - w) * f;
    BySector(i, v, w, n, n, r, g, b);
}

void RGBToCMY(float r, float g, float b, float& c, float& m, float& y)
{
    c = 1.0f - r;
    m = 1.0f - g;
    y = 1.0f - b;
}

void CMYToRGB(float c, float m, float y, float& r, float& g, float& b)
{
    r = 1.0f - c;
    g = 1.0f - m;
    b = 1.0f - y;
}

void RGBToCMYK(float r, float g, float b, float& c, float& m, float& y, float& k)
{
    c = 1.0f - r;
    m = 1.0f - g;
    y = 1.0f - b;
    k = MinOf(c, MinOf(m, y));
    // Black is all k; the divisions below would be by zero.
    if (NearlyEqual(k, 1.0)) {
        c = m = y = 0.0f;
        return;
    }
    // Takes the shared black out of each ink: (0.5, 0.25, 0) has k 0.5 and leaves inks 0, 0.5 and
    // 1.
    c = (c - k) / (1.0f - k);
    m = (m - k) / (1.0f - k);
    y = (y - k) / (1.0f - k);
}

void CMYKToRGB(float c, float m, float y, float k, float& r, float& g, float& b)
{
    // Black is added back to each ink, held to full so that no component drops below 0.
    r = 1.0f - MinOf(1.0f, k + (1.0f - k) * c);
    g = 1.0f - MinOf(1.0f, k + (1.0f - k) * m);
    b = 1.0f - MinOf(1.0f, k + (1.0f - k) * y);
}

// The weights add up to 1, so a grey keeps its level.
float Luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

void RGBToHSVByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& s, uint8_t& v)
{
    const int32_t max = MaxOfByte(MaxOfByte(r, g), b);
    const int32_t min = MinOfByte(MinOfByte(r, g), b);
    const int32_t d = max - min;
    v = Low8(max);
    if (max == 0) {
        h = 0;
        s = 0;
        return;
    }
    s = Low8(d * 255 / max);
    // s is 0 just when d is 0, because max is at most 255; the test therefore guards the division
    // by d.
    h = s == 0 ? 0 : HueByteFromRGB(r, g, b, max, d);
}

void RGBToHueByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h)
{
    uint8_t s, v;
    RGBToHSVByte(r, g, b, h, s, v);
}

void HSVToRGBByte(uint8_t h, uint8_t s, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if (s == 0) {
        r = g = b = v;
        return;
    }
    const int32_t H = HueSteps(h);
    // Sector and step within it: hue 64 is 384 steps, sector 1 and f 129. With s and v at 255 that
    // gives (126, 255, 0).
    const int32_t i = H / 255, f = H - 255 * i;
    const int32_t p = v * (255 - s) / 255;
    const int32_t q = v * (65025 - s * f) / 65025;
    const int32_t t = v * (65025 - s * (255 - f)) / 65025;
    BySectorByte(i, v, p, q, t, r, g, b);
}

void HueValueToRGBByte(uint8_t h, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int32_t H = HueSteps(h);
    const int32_t F = H % 255;
    BySectorByte(H / 255, v, 0, v * (255 - F) / 255, v * F / 255, r, g, b);
}

void HueToRGBByte(uint8_t h, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int32_t H = HueSteps(h);
    const int32_t F = H % 255;
    BySectorByte(H / 255, 255, 0, 255 - F, F, r, g, b);
}

void RGBToHLSByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& l, uint8_t& s)
{
    const int32_t max = MaxOfByte(MaxOfByte(r, g), b);
    const int32_t min = MinOfByte(MinOfByte(r, g), b);
    const int32_t d = max - min;
    l = Low8((max + min) / 2);
    if (max == min) {
        h = 0;
        s = 0;
        return;
    }
    // The cut l still splits the cases rightly: up to 127 the sum is at most 255, above that at
    // least 256. Neither divisor can be 0 once max and min differ.
    s = Low8(l <= 127 ? d * 255 / (max + min) : d * 255 / (510 - max - min));
    h = s == 0 ? 0 : HueByteFromRGB(r, g, b, max, d);
}

void HLSToRGBByte(uint8_t h, uint8_t l, uint8_t s, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if (s == 0) {
        r = g = b = l;
        return;
    }
    const int32_t L = l, S = s;
    // m2 is held times 255, as HLSFromMsByte expects. L 100 with S 255 gives 51000 and a low of 0,
    // which come out as 200 and 0.
    const int32_t m2 = L <= 127 ? L * (S + 255) : (L + S) * 255 - L * S;
    HLSFromMsByte(510 * L - m2, m2, h, r, g, b);
}

void HueLightnessToRGBByte(uint8_t h, uint8_t l, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int32_t L = l;
    // Splitting at 128 keeps both bounds within 0..65025: 127 gives a top of 64770, 128 a floor of
    // 255.
    if (L < 128)
        HLSFromMsByte(0, 510 * L, h, r, g, b);
    else
        HLSFromMsByte(510 * L - 65025, 65025, h, r, g, b);
}

void RGBToHWBByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& w, uint8_t& bl)
{
    const int32_t max = MaxOfByte(MaxOfByte(r, g), b);
    const int32_t min = MinOfByte(MinOfByte(r, g), b);
    w = Low8(min);
    bl = Low8(255 - max);
    h = (max != min && max != 0) ? HueByteFromRGB(r, g, b, max, max - min) : 0;
}

void HWBToRGBByte(uint8_t h, uint8_t w, uint8_t bl, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int32_t v = 255 - bl;
    // The byte form of too much white and black together: a grey again.
    if (v < w) {
        r = g = b = Low8(v);
        return;
    }
    const int32_t H = HueSteps(h);
    const int32_t i = H / 255;
    int32_t F = H % 255;
    if (i & 1)
        F = 255 - F;
    const int32_t W = w;
    const int32_t n = W + (v - W) * F / 255;
    BySectorByte(i, v, W, n, n, r, g, b);
}

void RGBToCMYByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y)
{
    c = Low8(255 - r);
    m = Low8(255 - g);
    y = Low8(255 - b);
}

void CMYToRGBByte(uint8_t c, uint8_t m, uint8_t y, uint8_t& r, uint8_t& g, uint8_t& b)
{
    r = Low8(255 - c);
    g = Low8(255 - m);
    b = Low8(255 - y);
}

void RGBToCMYKByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y,
                   uint8_t& k)
{
    const int32_t C = 255 - r, M = 255 - g, Y = 255 - b;
    const int32_t K = MinOfByte(Low8(C), MinOfByte(Low8(M), Low8(Y)));
    k = Low8(K);
    // Pure black, where 255 - K would be a zero divisor.
    if (K == 255) {
        c = m = y = 0;
        return;
    }
    // (200, 100, 0) has K 55 and becomes inks 0, 127 and 255.
    c = Low8((C - K) * 255 / (255 - K));
    m = Low8((M - K) * 255 / (255 - K));
    y = Low8((Y - K) * 255 / (255 - K));
}

void CMYKToRGBByte(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g,
                   uint8_t& b)
{
    auto one = [k](int32_t x) {
        // The cut fractions mean a round trip can be off by one: ink 127 with k 55 gives 154, so a
        // green of 100 returns as 101.
        const int32_t ink = x * (255 - k) / 255 + k;
        return Low8(255 - (ink < 255 ? ink : 255));
    };
    r = one(c);
    g = one(m);
    b = one(y);
}

uint8_t GrayLevel(uint8_t r, uint8_t g, uint8_t b)
{
    // The weights add up to 256, so the shift divides by their sum and white stays 255.
    return Low8((77 * int32_t(r) + 150 * int32_t(g) + 29 * int32_t(b)) >> 8);
}
