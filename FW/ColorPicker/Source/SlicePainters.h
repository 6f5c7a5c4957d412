#ifndef SLICEPAINTERS_H
#define SLICEPAINTERS_H

#include "FWColor.h"

#include <cstdint>

// Painters give the colour of one point of a ramp or field from its column x of 0..maxX
// and row y of 0..maxY (last indexes, not sizes). Row painters read only x and maxX.
// Colours come out packed with alpha 0 unless a painter keeps its model colour's alpha.
class CSlicePainter {
public:
    virtual ~CSlicePainter() = default;
    virtual void Paint(int16_t x, int16_t y, int16_t maxX, int16_t maxY, FWColor* out) = 0;
};

class CRGBSlicePainter : public CSlicePainter {
public:
    virtual void SetColor(FWColor color) { fColor = color; }
    FWColor GetColor() const { return fColor; }

protected:
    FWColor fColor;
};

class CHSVSlicePainter : public CRGBSlicePainter {
public:
    void SetColor(FWColor color) override;
    // Hue in bits 0-7, saturation 8-15, value 16-23.
    virtual void SetHSV(uint32_t packed);

protected:
    uint8_t fHue = 0, fSaturation = 0, fValue = 0;
};

// Cyan, magenta, yellow and black, in that order.
struct CMYKColor {
    uint8_t cyan = 0, magenta = 0, yellow = 0, black = 0;
    void Set(uint8_t c, uint8_t m, uint8_t y, uint8_t k)
    {
        cyan = c;
        magenta = m;
        yellow = y;
        black = k;
    }
};

class CCMYKSlicePainter : public CRGBSlicePainter {
public:
    void SetColor(FWColor color) override;
    // Cyan in bits 0-7, magenta 8-15, yellow 16-23, black 24-31.
    virtual void SetCMYK(uint32_t packed);
    const CMYKColor& GetCMYK() const { return fCMYK; }

protected:
    CMYKColor fCMYK;
};

class CHWBSlicePainter : public CRGBSlicePainter {
public:
    void SetColor(FWColor color) override;
    // Hue in bits 0-7, whiteness 8-15, blackness 16-23.
    virtual void SetHWB(uint32_t packed);

protected:
    uint8_t fHue = 0, fWhiteness = 0, fBlackness = 0;
};

#define SLICE_PAINTER(name, base)                                                        \
    class name : public base {                                                           \
    public:                                                                              \
        void Paint(int16_t x, int16_t y, int16_t maxX, int16_t maxY, FWColor* out) override; \
    }

SLICE_PAINTER(CGrayRowPainter, CRGBSlicePainter);
SLICE_PAINTER(CRedRowPainter, CRGBSlicePainter);
SLICE_PAINTER(CGreenRowPainter, CRGBSlicePainter);
SLICE_PAINTER(CBlueRowPainter, CRGBSlicePainter);
SLICE_PAINTER(CHueRowPainter, CHSVSlicePainter);
SLICE_PAINTER(CSaturationRowPainter, CHSVSlicePainter);
SLICE_PAINTER(CValueRowPainter, CHSVSlicePainter);
SLICE_PAINTER(CCyanRowPainter, CCMYKSlicePainter);
SLICE_PAINTER(CMagentaRowPainter, CCMYKSlicePainter);
SLICE_PAINTER(CYellowRowPainter, CCMYKSlicePainter);
SLICE_PAINTER(CBlackRowPainter, CCMYKSlicePainter);
SLICE_PAINTER(CWhitenessRowPainter, CHWBSlicePainter);
SLICE_PAINTER(CBlacknessRowPainter, CHWBSlicePainter);
SLICE_PAINTER(CHueValuePainter, CSlicePainter);
SLICE_PAINTER(CHueLightnessPainter, CSlicePainter);
// The mixer's field: every hue at full saturation in the upper seven eighths, lightness
// falling to black on the split row, and a black-to-white ramp below it.
SLICE_PAINTER(CHueLightnessGrayPainter, CSlicePainter);

#undef SLICE_PAINTER

class CLightnessSaturationPainter : public CRGBSlicePainter {
public:
    void SetColor(FWColor color) override;
    void Paint(int16_t x, int16_t y, int16_t maxX, int16_t maxY, FWColor* out) override;

protected:
    uint8_t fHue = 0;
};

#endif
