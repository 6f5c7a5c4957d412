#include "FWColor.h"

#include "FWFloatColor.h"
#include "FWStream.h"

#include <cmath>

namespace {

uint8_t ByteFromFloat(float component)
{
    // Truncation toward zero first, then modulo 256, so that an out-of-range component
    // wraps the way the byte constructor wraps. The wrap is taken in floating point: a
    // stored colour may hold any float, and one beyond the integers (or not a number) must
    // not reach a conversion that has no answer for it.
    const double scaled = std::trunc(static_cast<double>(component * 255.0f));
    if (!std::isfinite(scaled))
        return 0;
    double wrapped = std::fmod(scaled, 256.0);
    if (wrapped < 0)
        wrapped += 256.0;
    return static_cast<uint8_t>(wrapped);
}

int32_t BlendComponent(int32_t from, int32_t to, int32_t amount, int32_t scale)
{
    return from + amount * (to - from) / scale;
}

} // namespace

const FWColor gFWBlack(255, 0, 0, 0);
const FWColor gFWGray32(255, 32, 32, 32);
const FWColor gFWGray64(255, 64, 64, 64);
const FWColor gFWGray96(255, 96, 96, 96);
const FWColor gFWGray128(255, 128, 128, 128);
const FWColor gFWGray160(255, 160, 160, 160);
const FWColor gFWGray192(255, 192, 192, 192);
const FWColor gFWGray224(255, 224, 224, 224);
const FWColor gFWWhite(255, 255, 255, 255);
const FWColor gFWRed(255, 255, 0, 0);
const FWColor gFWGreen(255, 0, 255, 0);
const FWColor gFWBlue(255, 0, 0, 255);
const FWColor gFWCyan(255, 0, 255, 255);
const FWColor gFWMagenta(255, 255, 0, 255);
const FWColor gFWYellow(255, 255, 255, 0);

void FWColor::Set(int32_t a, int32_t r, int32_t g, int32_t b)
{
    blue = static_cast<uint8_t>(b);
    green = static_cast<uint8_t>(g);
    red = static_cast<uint8_t>(r);
    alpha = static_cast<uint8_t>(a);
}

FWColor FWColor::FromFloat(const FWFloatColor& color)
{
    FWColor result;
    result.alpha = ByteFromFloat(color.alpha);
    result.red = ByteFromFloat(color.red);
    result.green = ByteFromFloat(color.green);
    result.blue = ByteFromFloat(color.blue);
    return result;
}

uint32_t FWColor::Pack(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
           (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

void FWColor::Blend(const FWColor& target, int32_t amount, int32_t scale)
{
    // A zero scale names no fraction at all; the colour stays as it is.
    if (scale == 0)
        return;
    red = static_cast<uint8_t>(BlendComponent(red, target.red, amount, scale));
    green = static_cast<uint8_t>(BlendComponent(green, target.green, amount, scale));
    blue = static_cast<uint8_t>(BlendComponent(blue, target.blue, amount, scale));
}

bool FWColor::operator==(const FWColor& other) const
{
    return blue == other.blue && green == other.green && red == other.red &&
           alpha == other.alpha;
}

void FWReadColor(FWStream& stream, FWColor& color)
{
    // Read into a copy so that a stream that fails halfway leaves the colour untouched.
    FWColor read;
    read.alpha = stream.ReadUChar();
    read.red = stream.ReadUChar();
    read.green = stream.ReadUChar();
    read.blue = stream.ReadUChar();
    color = read;
}

void FWWriteColor(FWStream& stream, const FWColor& color)
{
    stream.WriteUChar(color.alpha);
    stream.WriteUChar(color.red);
    stream.WriteUChar(color.green);
    stream.WriteUChar(color.blue);
}

namespace {

double Linear(uint8_t component)
{
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const FWColor& color)
{
    return 0.2126 * Linear(color.red) + 0.7152 * Linear(color.green) + 0.0722 * Linear(color.blue);
}

} // namespace

double FWContrastRatio(const FWColor& a, const FWColor& b)
{
    const double la = Luminance(a) + 0.05;
    const double lb = Luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

FWColor FWReadableOn(const FWColor& background, const FWColor& preferred)
{
    if (FWContrastRatio(preferred, background) >= kFWReadableContrast)
        return preferred;
    return FWContrastRatio(gFWBlack, background) >= FWContrastRatio(gFWWhite, background) ? gFWBlack : gFWWhite;
}
