#ifndef COLORSLICE_H
#define COLORSLICE_H

#include "ImageBuffer.h"

class CSlicePainter;

// An off-screen 32-bit image filled from a painter (not owned). The colour at a point is
// asked of the painter again rather than read back from the pixels.
class ColorSlice : public ImageBuffer {
public:
    // With makePixels false the slice keeps its bounds but has no pixel memory.
    ColorSlice(const FWRect& bounds, CSlicePainter* painter, bool makePixels = true);

    void SetPainter(CSlicePainter* painter) { fPainter = painter; }
    CSlicePainter* GetPainter() const { return fPainter; }

    virtual void Render();
    // The colour at (x, y) from the slice's top-left corner; 0 outside it, without a
    // painter or without pixel memory.
    virtual FWColor ColorAt(int16_t x, int16_t y);

protected:
    // Whether the point is one the slice can answer for.
    bool CanAnswer(int16_t x, int16_t y) const;
    int16_t LastColumn() const { return static_cast<int16_t>(GetWidth() - 1); }
    int16_t LastRow() const { return static_cast<int16_t>(GetHeight() - 1); }

    CSlicePainter* fPainter;
};

// Colour varies along x only: one painter call per column.
class HorizontalColorSlice : public ColorSlice {
public:
    using ColorSlice::ColorSlice;
    void Render() override;
    FWColor ColorAt(int16_t x, int16_t y) override;
};

// Colour varies along y only: one painter call per row.
class VerticalColorSlice : public ColorSlice {
public:
    using ColorSlice::ColorSlice;
    void Render() override;
    FWColor ColorAt(int16_t x, int16_t y) override;
};

#endif
