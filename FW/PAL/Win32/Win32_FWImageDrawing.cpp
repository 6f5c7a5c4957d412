// The drawing context's pixel operations: copying images in and out, scrolling, and the
// colour swaps and blends that rework what is already drawn through the scratch image.

#include "FWDrawContext.h"

#include "FWDisplay.h"
#include "FWWindow.h"
#include "ImageBuffer.h"
#include "Win32_FWDrawContext.h"
#include "Win32_FWDrawingSupport.h"
#include "Win32_FWWindow.h"

#include <algorithm>
#include <cstdlib>

using namespace Win32Drawing;

ImageBuffer FWScratchImage;

namespace {

// How close a pixel must be to a colour, in each of red, green and blue, to count as it.
const int32_t kColorTolerance = 10;

bool IsNear(const FWColor& pixel, const FWColor& color)
{
    return std::abs(pixel.red - color.red) <= kColorTolerance &&
           std::abs(pixel.green - color.green) <= kColorTolerance &&
           std::abs(pixel.blue - color.blue) <= kColorTolerance;
}

bool AreComplements(const FWColor& a, const FWColor& b)
{
    return a.red == 255 - b.red && a.green == 255 - b.green && a.blue == 255 - b.blue;
}

void TakeColor(FWColor& pixel, const FWColor& color)
{
    pixel.red = color.red;
    pixel.green = color.green;
    pixel.blue = color.blue;
}

// A memory device context holding an image's bitmap for one copy.
class SelectedBitmap {
public:
    SelectedBitmap(HDC compatibleWith, const ImageBuffer& image)
        : fDC(CreateCompatibleDC(compatibleWith)), fOld(nullptr)
    {
        if (fDC)
            fOld = SelectObject(fDC, static_cast<HBITMAP>(image.GetBitmapHandle()));
    }
    ~SelectedBitmap()
    {
        if (!fDC)
            return;
        SelectObject(fDC, fOld);
        DeleteDC(fDC);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

    HDC DC() const { return fDC; }

private:
    HDC fDC;
    HGDIOBJ fOld;
};

// Monochrome sources take the destination's text and background colours on some paths:
// black and white make the mask read as itself on every one.
class MonochromeColors {
public:
    explicit MonochromeColors(HDC dc)
        : fDC(dc), fText(SetTextColor(dc, RGB(0, 0, 0))), fBack(SetBkColor(dc, RGB(255, 255, 255)))
    {
    }
    ~MonochromeColors()
    {
        SetTextColor(fDC, fText);
        SetBkColor(fDC, fBack);
    }
    MonochromeColors(const MonochromeColors&) = delete;
    MonochromeColors& operator=(const MonochromeColors&) = delete;

private:
    HDC fDC;
    COLORREF fText;
    COLORREF fBack;
};

// The device rectangle of a context rectangle and the scratch area of its size, or false
// when there is nothing to work on. The scratch image takes the device size, so that the
// round trip copies pixel for pixel at any display scale.
bool PrepareScratch(FWDrawContext& context, const FWRect& rect, FWRect& area)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    const RECT device = ConvertRect(context, rect);
    const int32_t width = device.right - device.left;
    const int32_t height = device.bottom - device.top;
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    area = FWRect(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
    FWEnsureScratchImage(area);
    if (!FWScratchImage.IsValid() || FWScratchImage.GetDepth() != 32)
        return false;
    context.CopyToImage(&FWScratchImage, rect, &area);
    return true;
}

} // namespace

void FWEnsureScratchImage(const FWRect& rect)
{
    const int32_t width = rect.Width();
    const int32_t height = rect.Height();
    if (FWScratchImage.IsValid()) {
        if (width <= FWScratchImage.GetWidth() && height <= FWScratchImage.GetHeight())
            return;
        FWScratchImage.SetBounds(
            FWRect(0, 0, static_cast<int16_t>(std::max<int32_t>(width, FWScratchImage.GetWidth())),
                   static_cast<int16_t>(std::max<int32_t>(height, FWScratchImage.GetHeight()))));
        return;
    }
    FWScratchImage.SetBounds(FWRect(0, 0, static_cast<int16_t>(std::max<int32_t>(width, 200)),
                                    static_cast<int16_t>(std::max<int32_t>(height, 60))));
}

void FWDrawContext::CopyImage(ImageBuffer* image, const FWRect& source, const FWRect& destination,
                              int32_t)
{
    if (!image || !image->IsValid())
        return;
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    const FWRect& bounds = image->GetBounds();
    const int32_t sx = source.left - bounds.left;
    const int32_t sy = source.top - bounds.top;
    const int32_t sw = source.Width();
    const int32_t sh = source.Height();
    const RECT d = ConvertRect(*this, destination);
    const int32_t dw = d.right - d.left;
    const int32_t dh = d.bottom - d.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const bool sameSize = sw == dw && sh == dh;

    SelectedBitmap pixels(dc, *image);
    if (!pixels.DC())
        return;
    ImageBuffer* mask = image->GetMask();
    if (!mask || !mask->IsValid()) {
        if (sameSize) {
            BitBlt(dc, d.left, d.top, dw, dh, pixels.DC(), sx, sy, SRCCOPY);
        } else {
            const int previousMode = SetStretchBltMode(dc, HALFTONE);
            POINT origin;
            SetBrushOrgEx(dc, 0, 0, &origin);
            StretchBlt(dc, d.left, d.top, dw, dh, pixels.DC(), sx, sy, sw, sh, SRCCOPY);
            SetStretchBltMode(dc, previousMode);
            SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
        }
        return;
    }

    // The mask is white where the image is transparent: AND keeps the destination there and
    // blacks out the rest, OR then adds the image, which is black in its holes.
    SelectedBitmap holes(dc, *mask);
    if (!holes.DC())
        return;
    const int32_t mx = source.left - mask->GetBounds().left;
    const int32_t my = source.top - mask->GetBounds().top;
    if (sameSize) {
        MonochromeColors colors(dc);
        BitBlt(dc, d.left, d.top, dw, dh, holes.DC(), mx, my, SRCAND);
        BitBlt(dc, d.left, d.top, dw, dh, pixels.DC(), sx, sy, SRCPAINT);
        return;
    }
    HDC work = CreateCompatibleDC(dc);
    HBITMAP workBitmap = CreateCompatibleBitmap(dc, dw, dh);
    if (work && workBitmap) {
        HGDIOBJ old = SelectObject(work, workBitmap);
        BitBlt(work, 0, 0, dw, dh, dc, d.left, d.top, SRCCOPY);
        {
            MonochromeColors colors(work);
            // Averaging would blur the mask's edge into the image's black holes.
            const int previousMode = SetStretchBltMode(work, COLORONCOLOR);
            StretchBlt(work, 0, 0, dw, dh, holes.DC(), mx, my, sw, sh, SRCAND);
            StretchBlt(work, 0, 0, dw, dh, pixels.DC(), sx, sy, sw, sh, SRCPAINT);
            SetStretchBltMode(work, previousMode);
        }
        BitBlt(dc, d.left, d.top, dw, dh, work, 0, 0, SRCCOPY);
        SelectObject(work, old);
    }
    if (workBitmap)
        DeleteObject(workBitmap);
    if (work)
        DeleteDC(work);
}

void FWDrawContext::DrawImage(ImageBuffer* image, const FWRect& destination, int32_t mode)
{
    if (!image)
        return;
    CopyImage(image, image->GetBounds(), destination, mode);
}

void FWDrawContext::CopyToImage(ImageBuffer* image, const FWRect& source, const FWRect* destination)
{
    if (!image || !image->IsValid())
        return;
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    const RECT s = ConvertRect(*this, source);
    const FWRect d = destination ? *destination : source;
    SelectedBitmap target(dc, *image);
    if (!target.DC())
        return;
    const int previousMode = SetStretchBltMode(target.DC(), COLORONCOLOR);
    StretchBlt(target.DC(), d.left, d.top, d.Width(), d.Height(), dc, s.left, s.top,
               s.right - s.left, s.bottom - s.top, SRCCOPY);
    SetStretchBltMode(target.DC(), previousMode);
    // The caller reads the image's memory next.
    GdiFlush();
}

void FWScrollWindowArea(FWWindow* window, const RECT& rect, int32_t dx, int32_t dy)
{
    HWND handle = window ? window->GetHWND() : nullptr;
    if (!handle || (dx == 0 && dy == 0))
        return;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    if (std::abs(dx) >= width || std::abs(dy) >= height) {
        // Nothing of the old content stays inside the rectangle.
        InvalidateRect(handle, &rect, FALSE);
        return;
    }
    // Clipped to the rectangle itself, so that nothing moved out of it lands beside it. The
    // uncovered area is taken into a scratch region and dropped: asked for none, Wine's
    // ScrollWindowEx invalidates it itself, which may be far more than the two bands below.
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    ScrollWindowEx(handle, dx, dy, &rect, &rect, uncovered, nullptr, 0);
    if (uncovered)
        DeleteObject(uncovered);
    RECT band = rect;
    if (dy > 0)
        band.bottom = rect.top + dy;
    else
        band.top = rect.bottom + dy;
    if (dy != 0)
        InvalidateRect(handle, &band, FALSE);
    band = rect;
    if (dy > 0)
        band.top = rect.top + dy;
    else
        band.bottom = rect.bottom + dy;
    if (dx > 0)
        band.right = rect.left + dx;
    else
        band.left = rect.right + dx;
    if (dx != 0)
        InvalidateRect(handle, &band, FALSE);
}

void FWDrawContext::ScrollRect(const FWRect& rect, int32_t dh, int32_t dv)
{
    if (!fWindow || !fWindow->GetHWND())
        return;
    const RECT device = ConvertRect(*this, rect);
    const double scale = ScaleFactor(*this);
    FWScrollWindowArea(fWindow, device, static_cast<int32_t>(dh * scale),
                       static_cast<int32_t>(dv * scale));
    UpdateWindow(fWindow->GetHWND());
}

void FWDrawContext::ScrollAndUncover(const FWRect& rect, FWRect& uncovered, int32_t dh, int32_t dv)
{
    if ((dh == 0 && dv == 0) || !fWindow)
        return;
    HWND handle = fWindow->GetHWND();
    if (!handle)
        return;
    const RECT device = ConvertRect(*this, rect);
    // The moved bits stay inside the scrolled rectangle (and the context's clip): what
    // lies around it, a divider or a neighbouring view, is left as it is.
    const RECT contextClip = ConvertRect(*this, GetClipRect());
    RECT clip = {0, 0, 0, 0};
    if (!IntersectRect(&clip, &device, &contextClip)) {
        uncovered = FWRect();
        return;
    }
    const double scale = ScaleFactor(*this);
    RECT update = {0, 0, 0, 0};
    ScrollWindowEx(handle, static_cast<int>(dh * scale), static_cast<int>(dv * scale), &device,
                   &clip, nullptr, &update, SW_ERASE | SW_INVALIDATE);
    if (HDC dc = fPlatformData->dc) {
        const CWin32WDStuff* windowData = fWindow->GetPlatformData();
        HBRUSH brush = CreateSolidBrush(windowData ? windowData->m_BackColor : RGB(204, 204, 204));
        FillRect(dc, &update, brush);
        DeleteObject(brush);
    }
    ValidateRect(handle, &update);
    int32_t offsetH, offsetV;
    OriginOffset(*this, offsetH, offsetV);
    uncovered = FWRect(static_cast<int16_t>(static_cast<int32_t>(update.left / scale) - offsetH),
                       static_cast<int16_t>(static_cast<int32_t>(update.top / scale) - offsetV),
                       static_cast<int16_t>(static_cast<int32_t>(update.right / scale) - offsetH),
                       static_cast<int16_t>(static_cast<int32_t>(update.bottom / scale) - offsetV));
}

void FWDrawContext::SwapColorsInRect(const FWRect& rect, const FWColor& a, const FWColor& b)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    if (AreComplements(a, b)) {
        DeviceScope scope(*this);
        if (!scope.DC())
            return;
        const RECT device = ConvertRect(*this, rect);
        InvertRect(scope.DC(), &device);
        return;
    }
    FWRect area;
    if (!PrepareScratch(*this, rect, area))
        return;
    for (int32_t y = 0; y < area.Height(); ++y) {
        FWColor* row = FWScratchImage.GetRow32(y);
        for (int32_t x = 0; x < area.Width(); ++x) {
            if (IsNear(row[x], b))
                TakeColor(row[x], a);
            else if (IsNear(row[x], a))
                TakeColor(row[x], b);
        }
    }
    CopyImage(&FWScratchImage, area, rect, 0);
}

void FWDrawContext::BlendRect(const FWRect& rect, double amount, const FWColor& target,
                              const FWColor* keep)
{
    FWRect area;
    if (!PrepareScratch(*this, rect, area))
        return;
    // Hundredths, truncated; the small lift keeps 0.6 (which doubles hold as 0.5999...)
    // at 60.
    const int32_t hundredths = static_cast<int32_t>(amount * 100.0 + 1e-7);
    for (int32_t y = 0; y < area.Height(); ++y) {
        FWColor* row = FWScratchImage.GetRow32(y);
        for (int32_t x = 0; x < area.Width(); ++x)
            if (!keep || !IsNear(row[x], *keep))
                row[x].Blend(target, hundredths, 100);
    }
    CopyImage(&FWScratchImage, area, rect, 0);
}
