// The framework's view of the screen on Win32: the client area of the frame window plays
// the desktop, so the display list has exactly one entry, measured in framework units.

#include "Win32_FWUtils.h"

#include "FWDisplay.h"
#include "FWRect.h"
#include "Win32_Private.h"

#include "Win32_Windows.h"

namespace {

int16_t ToFrameworkUnits(LONG pixels, float scale)
{
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(pixels) / scale));
}

// Dots per inch along one axis, from the pixel count and the physical size in millimetres.
// A device that reports less than an inch (or nothing) gives no answer rather than a
// division by zero.
int32_t DotsPerInch(int pixels, int millimetres)
{
    const int inches = static_cast<int>(millimetres / 25.38);
    return inches > 0 ? pixels / inches : 0;
}

} // namespace

void FWGetMainFrameRect(FWRect& rect)
{
    rect = FWRect();
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    RECT client;
    if (!frame || !GetClientRect(frame, &client))
        return;
    const float scale = FWGetDisplayScale();
    rect.Set(ToFrameworkUnits(client.left, scale), ToFrameworkUnits(client.top, scale),
             ToFrameworkUnits(client.right, scale), ToFrameworkUnits(client.bottom, scale));
}

FWDisplay* FWGetDesktopBounds()
{
    static FWDisplay display;
    FWRect frame;
    FWGetMainFrameRect(frame);
    display.next = nullptr;
    display.frame = frame;
    display.bounds = frame;
    display.isMain = true;
    display.depth = 0;
    if (HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
        display.depth = static_cast<int16_t>(GetDeviceCaps(dc, BITSPIXEL));
        DeleteDC(dc);
    }
    return &display;
}

int32_t FWGetScreenResolution()
{
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!dc)
        return 0;
    int32_t horizontal = DotsPerInch(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE));
    int32_t vertical = DotsPerInch(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE));
    int32_t resolution = horizontal > vertical ? horizontal : vertical;
    // Without a physical size, the logical resolution is the best estimate there is.
    if (resolution == 0)
        resolution = GetDeviceCaps(dc, LOGPIXELSX);
    DeleteDC(dc);
    return resolution;
}
