// The bitmap sections behind image buffers.

#include "Win32_ImageBuffer.h"

#include "Win32_Windows.h"

#include <cstring>

namespace {

// BITMAPINFO holds one palette entry; the palettes here need up to 256.
struct PaletteBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

bool IsDepthTaken(int32_t depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 ||
           depth == 32;
}

void SetGrey(RGBQUAD& entry, BYTE level)
{
    entry.rgbBlue = level;
    entry.rgbGreen = level;
    entry.rgbRed = level;
    entry.rgbReserved = 0;
}

} // namespace

Win32_ImageBuffer::~Win32_ImageBuffer()
{
    Dispose();
}

bool Win32_ImageBuffer::Create(int32_t width, int32_t height, int32_t depth)
{
    Dispose();
    // An empty or turned-over rectangle has no pixels to hold; the system would refuse it
    // or, worse, make a bottom-up bitmap of it.
    if (width <= 0 || height <= 0 || !IsDepthTaken(depth))
        return false;

    PaletteBitmapInfo info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;   // top-down: row 0 first in memory
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(depth);
    info.header.biCompression = BI_RGB;
    if (depth == 8) {
        info.header.biClrUsed = 256;
        for (int i = 0; i < 256; ++i)
            SetGrey(info.colors[i], static_cast<BYTE>(255 - i));
    } else if (depth == 1) {
        info.header.biClrUsed = 2;
        SetGrey(info.colors[0], 0);
        SetGrey(info.colors[1], 255);
    }

    HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(display, reinterpret_cast<BITMAPINFO*>(&info),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    if (display)
        DeleteDC(display);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return false;
    }

    // Rows are padded to whole 32-bit words; the system's own figure wins where it gives one.
    // A reported figure too small for the row's pixels is not believed: walking rows by it
    // would run the last rows past the bitmap's end.
    const int64_t padded = ((static_cast<int64_t>(width) * depth + 31) / 32) * 4;
    int64_t rowBytes = padded;
    DIBSECTION section;
    if (GetObjectA(bitmap, sizeof section, &section) == sizeof section &&
        section.dsBmih.biSizeImage != 0) {
        const int64_t reported = section.dsBmih.biSizeImage / static_cast<DWORD>(height);
        if (reported >= padded)
            rowBytes = reported;
    }

    fBitmap = bitmap;
    fPixels = static_cast<uint8_t*>(bits);
    fRowBytes = static_cast<int32_t>(rowBytes);
    return true;
}

void Win32_ImageBuffer::Dispose()
{
    if (fBitmap)
        DeleteObject(static_cast<HBITMAP>(fBitmap));
    fBitmap = nullptr;
    fPixels = nullptr;
    fRowBytes = 0;
}
