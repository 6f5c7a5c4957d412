/*
 * Gives decoders a sized view of an image's 32-bit pixels; a bitmap that cannot take them counts
 * as 0 by 0, so loops over it do nothing.
 */
#include "DiskImageCanvas.h"

#include <algorithm>

DiskImageCanvas::DiskImageCanvas(ImageBuffer& image) : fImage(image), fWidth(0), fHeight(0)
{
    Refresh();
}

void DiskImageCanvas::Create(const FWRect& bounds)
{
    const int64_t width = bounds.Width();
    const int64_t height = bounds.Height();
    // Multiplied in 64 bits, so large bounds cannot overflow past the limit. Refused bounds leave
    // an empty bitmap.
    if (width > 0 && height > 0 && width * height <= kMaxPixels)
        fImage.SetBounds(bounds);
    else
        fImage.SetBounds(FWRect());
    Refresh();
}

void DiskImageCanvas::Refresh()
{
    // Only 32-bit bitmaps take decoded pixels.
    if (fImage.IsValid() && fImage.GetDepth() == 32 && fImage.GetWidth() > 0 &&
        fImage.GetHeight() > 0) {
        fWidth = fImage.GetWidth();
        fHeight = fImage.GetHeight();
    } else {
        fWidth = 0;
        fHeight = 0;
    }
}

void DiskImageCanvas::Fill(const FWColor& color) const
{
    for (int32_t y = 0; y < fHeight; ++y)
        std::fill_n(fImage.GetRow32(y), fWidth, color);
}
