// Cursors and the system's feedback on Win32. An FWCursor is a native cursor handle.

#include "FWCursors.h"

#include "FWColor.h"
#include "FWColorCursorData.h"

#include "Win32_Windows.h"

#include <cstring>
#include <vector>

namespace {

HCURSOR ToHandle(FWCursor* cursor)
{
    return reinterpret_cast<HCURSOR>(cursor);
}

FWCursor* FromHandle(HCURSOR cursor)
{
    return reinterpret_cast<FWCursor*>(cursor);
}

// Loaded on first use, kept for the life of the program.
HCURSOR StandardCursor(int32_t cursor)
{
    static HCURSOR cache[3] = {nullptr, nullptr, nullptr};
    static const LPCSTR names[3] = {IDC_ARROW, IDC_WAIT, IDC_IBEAM};
    if (!cache[cursor])
        cache[cursor] = LoadCursorA(nullptr, names[cursor]);
    return cache[cursor];
}

int32_t gBeepCount = 0;

// A top-down DIB section on the display with a colour table: 256 entries are reserved,
// the first colourCount copied from the table; the bits, when given, are set into it.
// Null when the system refuses it.
HBITMAP MakeBitmap(int32_t width, int32_t height, const void* bits, size_t byteCount,
                   int32_t bitsPerPixel, const FWColorCursorData::Entry* colors,
                   int32_t colorCount)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitsPerPixel);
    if (colorCount > 256)
        colorCount = 256;
    for (int32_t i = 0; i < colorCount; ++i) {
        info.colors[i].rgbBlue = colors[i].blue;
        info.colors[i].rgbGreen = colors[i].green;
        info.colors[i].rgbRed = colors[i].red;
    }
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return nullptr;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(display, reinterpret_cast<BITMAPINFO*>(&info),
                                      DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap && pixels && bits) {
        // The section's rows are padded to 4 bytes, as the decoded rows are.
        const int32_t stride = ((width * bitsPerPixel + 31) / 32) * 4;
        const size_t room = static_cast<size_t>(stride) * static_cast<size_t>(height);
        std::memcpy(pixels, bits, byteCount < room ? byteCount : room);
        GdiFlush();
    }
    DeleteDC(display);
    return bitmap;
}

} // namespace

void FWSetStandardCursor(int32_t cursor)
{
    if (cursor < kFWArrowCursor || cursor > kFWIBeamCursor)
        return;
    if (HCURSOR handle = StandardCursor(cursor))
        SetCursor(handle);
}

void FWSetCursor(FWCursor* cursor)
{
    if (cursor)
        SetCursor(ToHandle(cursor));
}

FWCursor* FWGetColorCursor(int16_t id)
{
    FWColorCursorData data;
    if (!data.Load(id))
        return nullptr;

    const int32_t size = FWColorCursorData::kSize;
    const FWColorCursorData::Entry maskColors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    HBITMAP mask = MakeBitmap(size, size, data.GetMask(),
                              static_cast<size_t>(size * FWColorCursorData::kMaskRowBytes), 1,
                              maskColors, 2);
    const std::vector<FWColorCursorData::Entry>& colors = data.GetColors();
    HBITMAP pixels = MakeBitmap(size, size, data.GetPixels().data(), data.GetPixels().size(),
                                data.GetDepth(), colors.empty() ? nullptr : colors.data(),
                                static_cast<int32_t>(colors.size()));
    // Raster operations on a bitmap with a colour table work on its indices, not on its
    // colours: the masking below is done on a true-colour copy.
    HBITMAP color = MakeBitmap(size, size, nullptr, 0, 32, nullptr, 0);
    HCURSOR cursor = nullptr;
    if (mask && pixels && color) {
        // A cursor shows its colour bitmap where the AND mask is 0 and leaves the screen
        // alone where it is 1 and the colour is black. So the colour keeps the resource's
        // pixels inside its mask and goes black outside, and the mask is inverted.
        HDC maskDC = CreateCompatibleDC(nullptr);
        HDC pixelsDC = CreateCompatibleDC(nullptr);
        HDC colorDC = CreateCompatibleDC(nullptr);
        if (maskDC && pixelsDC && colorDC) {
            HGDIOBJ oldMask = SelectObject(maskDC, mask);
            HGDIOBJ oldPixels = SelectObject(pixelsDC, pixels);
            HGDIOBJ oldColor = SelectObject(colorDC, color);
            BitBlt(colorDC, 0, 0, size, size, pixelsDC, 0, 0, SRCCOPY);
            BitBlt(colorDC, 0, 0, size, size, maskDC, 0, 0, SRCAND);
            BitBlt(maskDC, 0, 0, size, size, nullptr, 0, 0, DSTINVERT);
            GdiFlush();
            SelectObject(colorDC, oldColor);
            SelectObject(pixelsDC, oldPixels);
            SelectObject(maskDC, oldMask);
        }
        for (HDC dc : {colorDC, pixelsDC, maskDC}) {
            if (dc)
                DeleteDC(dc);
        }

        ICONINFO icon;
        icon.fIcon = FALSE;
        icon.xHotspot = static_cast<DWORD>(data.GetHotSpot().h);
        icon.yHotspot = static_cast<DWORD>(data.GetHotSpot().v);
        icon.hbmMask = mask;
        icon.hbmColor = color;
        cursor = CreateIconIndirect(&icon);
    }
    for (HBITMAP bitmap : {color, pixels, mask}) {
        if (bitmap)
            DeleteObject(bitmap);
    }
    return FromHandle(cursor);
}

void FWDisposeCursor(FWCursor* cursor)
{
    if (cursor)
        DestroyCursor(ToHandle(cursor));
}

FWCursor* FWCopyCursor(FWCursor* cursor)
{
    if (!cursor)
        return nullptr;
    return FromHandle(reinterpret_cast<HCURSOR>(CopyIcon(reinterpret_cast<HICON>(cursor))));
}

void FWHideCursor()
{
    ShowCursor(FALSE);
}

void FWShowCursor()
{
    ShowCursor(TRUE);
}

void FWBeep()
{
    ++gBeepCount;
    MessageBeep(MB_OK);
}

void FWWarningBeep()
{
    ++gBeepCount;
    MessageBeep(MB_ICONWARNING);
}

int32_t FWBeepCount()
{
    return gBeepCount;
}

void FWGetSystemTextColor(FWColor& color)
{
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    color.Set(255, GetRValue(text), GetGValue(text), GetBValue(text));
}
