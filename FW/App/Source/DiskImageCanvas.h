#ifndef DISKIMAGECANVAS_H
#define DISKIMAGECANVAS_H

#include "ImageBuffer.h"

#include <cstdint>

// Where the image decoders put their pixels: a 32-bit image buffer seen through a clip to
// its bitmap, so that damaged data can never write outside it. Without a bitmap (none made
// yet, refused, or too large) every pixel is dropped.
class DiskImageCanvas {
public:
    // More pixels than this are not decoded: bounds from damaged data must not make the
    // decoders walk gigabytes.
    static constexpr int64_t kMaxPixels = 0x1000000;

    explicit DiskImageCanvas(ImageBuffer& image);

    // Gives the image its bounds and a fresh bitmap (bounds too large for kMaxPixels make
    // an empty image instead).
    void Create(const FWRect& bounds);

    int32_t Width() const { return fWidth; }
    int32_t Height() const { return fHeight; }
    bool Contains(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < fWidth && y < fHeight;
    }
    // Null outside the bitmap.
    FWColor* At(int32_t x, int32_t y) const
    {
        return Contains(x, y) ? fImage.GetRow32(y) + x : nullptr;
    }
    void Set(int32_t x, int32_t y, const FWColor& color) const
    {
        if (FWColor* p = At(x, y))
            *p = color;
    }
    // Colour bytes only; the pixel keeps its alpha.
    void SetRGB(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) const
    {
        if (FWColor* p = At(x, y)) {
            p->red = r;
            p->green = g;
            p->blue = b;
        }
    }
    void SetAlpha(int32_t x, int32_t y, uint8_t alpha) const
    {
        if (FWColor* p = At(x, y))
            p->alpha = alpha;
    }
    void Fill(const FWColor& color) const;

private:
    void Refresh();

    ImageBuffer& fImage;
    int32_t fWidth;
    int32_t fHeight;
};

#endif
