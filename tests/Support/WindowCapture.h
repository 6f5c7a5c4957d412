#ifndef WINDOWCAPTURE_H
#define WINDOWCAPTURE_H

// A rectangle of a device context's pixels read back through GDI, as 0x00RRGGBB, row by
// row from the top; empty when no bitmap could be made.

#include "Win32_Windows.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint32_t> CapturePixels(HDC source, int32_t x, int32_t y, int32_t width,
                                           int32_t height)
{
    std::vector<uint32_t> captured;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
        GdiFlush();
        const uint32_t* pixels = static_cast<const uint32_t*>(bits);
        captured.assign(pixels, pixels + static_cast<size_t>(width) * height);
        for (uint32_t& pixel : captured)
            pixel &= 0x00FFFFFF;
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    return captured;
}

// A whole native window, border and all (its window device context).
inline std::vector<uint32_t> CaptureWindow(HWND window, int32_t& width, int32_t& height)
{
    RECT outer;
    GetWindowRect(window, &outer);
    width = outer.right - outer.left;
    height = outer.bottom - outer.top;
    HDC source = GetWindowDC(window);
    std::vector<uint32_t> pixels = CapturePixels(source, 0, 0, width, height);
    ReleaseDC(window, source);
    return pixels;
}

#endif
