#ifndef FWCOLOR_H
#define FWCOLOR_H

#include <cstdint>

class FWFloatColor;
class FWStream;

// A colour of four bytes in the order blue, green, red, alpha: read as one little-endian
// 32-bit number it is 0xAARRGGBB, which is how 32-bit image buffers hold their pixels.
// Alpha is opacity (255 opaque, 0 transparent). Constructors and setters take alpha first
// and keep each component modulo 256.
class FWColor {
public:
    constexpr FWColor() : blue(0), green(0), red(0), alpha(0) {}
    constexpr FWColor(int32_t a, int32_t r, int32_t g, int32_t b)
        : blue(static_cast<uint8_t>(b)), green(static_cast<uint8_t>(g)),
          red(static_cast<uint8_t>(r)), alpha(static_cast<uint8_t>(a)) {}

    void Set(int32_t a, int32_t r, int32_t g, int32_t b);

    // Each component times 255, truncated toward zero, modulo 256 (1.0 gives 255).
    static FWColor FromFloat(const FWFloatColor& color);

    // (alpha << 24) | (red << 16) | (green << 8) | blue, each component modulo 256.
    static uint32_t Pack(int32_t a, int32_t r, int32_t g, int32_t b);
    static uint8_t AlphaOf(uint32_t packed) { return static_cast<uint8_t>(packed >> 24); }
    static uint8_t RedOf(uint32_t packed) { return static_cast<uint8_t>(packed >> 16); }
    static uint8_t GreenOf(uint32_t packed) { return static_cast<uint8_t>(packed >> 8); }
    static uint8_t BlueOf(uint32_t packed) { return static_cast<uint8_t>(packed); }
    uint32_t GetPacked() const { return Pack(alpha, red, green, blue); }

    // Moves red, green and blue amount / scale of the way toward target (integer
    // arithmetic, truncated toward zero); alpha is kept.
    void Blend(const FWColor& target, int32_t amount, int32_t scale);

    // All four bytes.
    bool operator==(const FWColor& other) const;
    bool operator!=(const FWColor& other) const { return !(*this == other); }

    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;
};

static_assert(sizeof(FWColor) == 4, "FWColor is one 32-bit pixel");

// The fixed byte colours, all opaque.
extern const FWColor gFWBlack;
extern const FWColor gFWGray32;
extern const FWColor gFWGray64;
extern const FWColor gFWGray96;
extern const FWColor gFWGray128;
extern const FWColor gFWGray160;
extern const FWColor gFWGray192;
extern const FWColor gFWGray224;
extern const FWColor gFWWhite;
extern const FWColor gFWRed;
extern const FWColor gFWGreen;
extern const FWColor gFWBlue;
extern const FWColor gFWCyan;
extern const FWColor gFWMagenta;
extern const FWColor gFWYellow;

// How far apart two colours read for the eye: the ratio of their relative luminances
// (sRGB), each plus 0.05, the lighter over the darker: 1 for equal colours, 21 for black on
// white. Alpha is not looked at. Texts need at least kFWReadableContrast on what they
// stand on.
constexpr double kFWReadableContrast = 4.5;
double FWContrastRatio(const FWColor& a, const FWColor& b);
// The preferred colour when it reads on the background, else black or white, whichever
// stands out more.
FWColor FWReadableOn(const FWColor& background, const FWColor& preferred);

// The stream form: four bytes alpha, red, green, blue.
void FWReadColor(FWStream& stream, FWColor& color);
void FWWriteColor(FWStream& stream, const FWColor& color);

#endif
