/*
 * Fills off-screen images by asking a painter for the colour of each pixel, and answers questions
 * about single points by asking the painter again. Render and ColorAt of one class have to pass
 * the same coordinates and last indexes, or a colour picked would differ from the one drawn. The
 * one-axis classes pass 0 for both the coordinate and the last index of the axis they ignore.
 */
#include "ColorSlice.h"

#include "SlicePainters.h"

ColorSlice::ColorSlice(const FWRect& bounds, CSlicePainter* painter, bool makePixels)
    : ImageBuffer(), fPainter(painter)
{
    mBounds = bounds;
    // Empty bounds get no bitmap, and the IsValid tests in Render and CanAnswer turn such a slice
    // away.
    if (makePixels && bounds.Width() > 0 && bounds.Height() > 0)
        CreatePlatformBitmap();
}

bool ColorSlice::CanAnswer(int16_t x, int16_t y) const
{
    return fPainter != nullptr && IsValid() && x >= 0 && y >= 0 && x < GetWidth() &&
           y < GetHeight();
}

void ColorSlice::Render()
{
    if (fPainter == nullptr || !IsValid())
        return;
    const int16_t w = static_cast<int16_t>(GetWidth()), h = static_cast<int16_t>(GetHeight());
    for (int16_t y = 0; y < h; ++y) {
        FWColor* row = GetRow32(y);
        for (int16_t x = 0; x < w; ++x)
            fPainter->Paint(x, y, LastColumn(), LastRow(), &row[x]);
    }
}

FWColor ColorSlice::ColorAt(int16_t x, int16_t y)
{
    FWColor color;
    if (CanAnswer(x, y))
        fPainter->Paint(x, y, LastColumn(), LastRow(), &color);
    return color;
}

void HorizontalColorSlice::Render()
{
    if (fPainter == nullptr || !IsValid())
        return;
    const int16_t w = static_cast<int16_t>(GetWidth()), h = static_cast<int16_t>(GetHeight());
    for (int16_t x = 0; x < w; ++x) {
        FWColor color;
        // The painter is told of an image one row high, so a slice of 100 by 20 takes 100 calls,
        // not 2000.
        fPainter->Paint(x, 0, LastColumn(), 0, &color);
        for (int16_t y = 0; y < h; ++y)
            GetRow32(y)[x] = color;
    }
}

FWColor HorizontalColorSlice::ColorAt(int16_t x, int16_t y)
{
    FWColor color;
    if (CanAnswer(x, y))
        fPainter->Paint(x, 0, LastColumn(), 0, &color);
    return color;
}

void VerticalColorSlice::Render()
{
    if (fPainter == nullptr || !IsValid())
        return;
    const int16_t w = static_cast<int16_t>(GetWidth()), h = static_cast<int16_t>(GetHeight());
    for (int16_t y = 0; y < h; ++y) {
        FWColor color;
        fPainter->Paint(0, y, 0, LastRow(), &color);
        FWColor* row = GetRow32(y);
        for (int16_t x = 0; x < w; ++x)
            row[x] = color;
    }
}

FWColor VerticalColorSlice::ColorAt(int16_t x, int16_t y)
{
    FWColor color;
    if (CanAnswer(x, y))
        fPainter->Paint(0, y, 0, LastRow(), &color);
    return color;
}
