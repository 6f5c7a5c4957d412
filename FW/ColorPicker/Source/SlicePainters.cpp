/*
 * Computes the colour of single points in slider ramps and two-dimensional fields. A model painter
 * is first given its base colour, as RGB or as packed components, and keeps both forms; Paint then
 * replaces one component, or two in a field, by the point's position scaled to a byte. Painting
 * changes no state, so points may be asked for in any order.
 */
#include "SlicePainters.h"

#include "ColorModels.h"

namespace {

// Position along a run of 0..last as 0..255. A run of one point (last 0, or a caller
// handing in a negative last index) has nowhere to go but the start.
uint8_t Along(int32_t pos, int32_t last)
{
    if (last <= 0)
        return 0;
    // Multiplying before dividing keeps the steps fine, and the ends come out exactly 0 and 255.
    // With last 99, position 50 gives 12750 / 99 = 128, rounded down. Positions outside the run
    // are held to its ends.
    const int32_t t = pos * 255 / last;
    return static_cast<uint8_t>(t < 0 ? 0 : (t > 255 ? 255 : t));
}

FWColor Opaque0(uint8_t r, uint8_t g, uint8_t b) { return FWColor(0, r, g, b); }

} // namespace

// Keeps the colour as given, alpha included, and derives the components that the row painters hold
// fixed.
void CHSVSlicePainter::SetColor(FWColor color)
{
    fColor = color;
    RGBToHSVByte(color.red, color.green, color.blue, fHue, fSaturation, fValue);
}

// The reverse of SetColor: the components are taken as given and the RGB colour is worked out from
// them, with alpha 0, so GetColor agrees with what is painted. For example, 0xFF8040 unpacks to
// hue 0x40, saturation 0x80 and value 0xFF. The top byte is ignored.
void CHSVSlicePainter::SetHSV(uint32_t packed)
{
    fHue = static_cast<uint8_t>(packed);
    fSaturation = static_cast<uint8_t>(packed >> 8);
    fValue = static_cast<uint8_t>(packed >> 16);
    uint8_t r, g, b;
    HSVToRGBByte(fHue, fSaturation, fValue, r, g, b);
    fColor = Opaque0(r, g, b);
}

void CCMYKSlicePainter::SetColor(FWColor color)
{
    fColor = color;
    RGBToCMYKByte(color.red, color.green, color.blue, fCMYK.cyan, fCMYK.magenta, fCMYK.yellow,
                  fCMYK.black);
}

// Here all four bytes carry a component, so none is left over for alpha.
void CCMYKSlicePainter::SetCMYK(uint32_t packed)
{
    fCMYK.Set(static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
              static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 24));
    uint8_t r, g, b;
    CMYKToRGBByte(fCMYK.cyan, fCMYK.magenta, fCMYK.yellow, fCMYK.black, r, g, b);
    fColor = Opaque0(r, g, b);
}

void CHWBSlicePainter::SetColor(FWColor color)
{
    fColor = color;
    RGBToHWBByte(color.red, color.green, color.blue, fHue, fWhiteness, fBlackness);
}

// Follows the same pattern as SetHSV, so a hue can be kept even where the resulting RGB is a grey
// that could not give it back.
void CHWBSlicePainter::SetHWB(uint32_t packed)
{
    fHue = static_cast<uint8_t>(packed);
    fWhiteness = static_cast<uint8_t>(packed >> 8);
    fBlackness = static_cast<uint8_t>(packed >> 16);
    uint8_t r, g, b;
    HWBToRGBByte(fHue, fWhiteness, fBlackness, r, g, b);
    fColor = Opaque0(r, g, b);
}

void CGrayRowPainter::Paint(int16_t x, int16_t, int16_t maxX, int16_t, FWColor* out)
{
    const uint8_t t = Along(x, maxX);
    *out = Opaque0(t, t, t);
}

// Copies the whole model colour before replacing one channel, so the ramp keeps that colour's
// alpha, unlike the painters that go through Opaque0.
void CRedRowPainter::Paint(int16_t x, int16_t, int16_t maxX, int16_t, FWColor* out)
{
    *out = fColor;
    out->red = Along(x, maxX);
}

void CGreenRowPainter::Paint(int16_t x, int16_t, int16_t maxX, int16_t, FWColor* out)
{
    *out = fColor;
    out->green = Along(x, maxX);
}

void CBlueRowPainter::Paint(int16_t x, int16_t, int16_t maxX, int16_t, FWColor* out)
{
    *out = fColor;
    out->blue = Along(x, maxX);
}

// Writes a Paint method around one conversion call, which may use t, u, r, g and b by name. t
// grows from left to right; u is turned over, so it is 255 on the top row and 0 on the bottom one.
// Row painters leave u alone, hence the cast to void.
#define PAINT_BY(painter, call)                                                          \
    void painter::Paint(int16_t x, int16_t y, int16_t maxX, int16_t maxY, FWColor* out)   \
    {                                                                                    \
        const uint8_t t = Along(x, maxX);                                                \
        const uint8_t u = Along(maxY - y, maxY);                    \
        (void)u;                                                                         \
        uint8_t r = 0, g = 0, b = 0;                                                     \
        call;                                                                            \
        *out = Opaque0(r, g, b);                                                         \
    }

// Each row painter puts t in place of the component it varies and takes the others from its stored
// state; the field painters use u as well.
PAINT_BY(CHueRowPainter, HueToRGBByte(t, r, g, b))
PAINT_BY(CSaturationRowPainter, HSVToRGBByte(fHue, t, fValue, r, g, b))
PAINT_BY(CValueRowPainter, HSVToRGBByte(fHue, fSaturation, t, r, g, b))
PAINT_BY(CCyanRowPainter, CMYKToRGBByte(t, fCMYK.magenta, fCMYK.yellow, fCMYK.black, r, g, b))
PAINT_BY(CMagentaRowPainter, CMYKToRGBByte(fCMYK.cyan, t, fCMYK.yellow, fCMYK.black, r, g, b))
PAINT_BY(CYellowRowPainter, CMYKToRGBByte(fCMYK.cyan, fCMYK.magenta, t, fCMYK.black, r, g, b))
PAINT_BY(CBlackRowPainter, CMYKToRGBByte(fCMYK.cyan, fCMYK.magenta, fCMYK.yellow, t, r, g, b))
PAINT_BY(CWhitenessRowPainter, HWBToRGBByte(fHue, t, fBlackness, r, g, b))
PAINT_BY(CBlacknessRowPainter, HWBToRGBByte(fHue, fWhiteness, t, r, g, b))
PAINT_BY(CHueValuePainter, HueValueToRGBByte(t, u, r, g, b))
PAINT_BY(CHueLightnessPainter, HueLightnessToRGBByte(t, u, r, g, b))
PAINT_BY(CLightnessSaturationPainter, HLSToRGBByte(fHue, u, t, r, g, b))

#undef PAINT_BY

void CLightnessSaturationPainter::SetColor(FWColor color)
{
    // Only the hue is drawn from the colour, as the position supplies the other two components.
    fColor = color;
    RGBToHueByte(color.red, color.green, color.blue, fHue);
}

void CHueLightnessGrayPainter::Paint(int16_t x, int16_t y, int16_t maxX, int16_t maxY,
                                     FWColor* out)
{
    const uint8_t t = Along(x, maxX);
    // With maxY 85 the split is 595 / 8 = 74: rows 0 to 74 show hues and rows 75 to 85 the grey
    // ramp.
    const int32_t split = int32_t(maxY) * 7 / 8;
    if (y > split) {
        *out = Opaque0(t, t, t);
        return;
    }
    uint8_t r, g, b;
    // Lightness is measured up from the split row, not from the bottom: with a split of 74, row 0
    // gets 255, row 37 gets 127 and row 74 gets 0.
    HueLightnessToRGBByte(t, Along(split - y, split), r, g, b);
    *out = Opaque0(r, g, b);
}
