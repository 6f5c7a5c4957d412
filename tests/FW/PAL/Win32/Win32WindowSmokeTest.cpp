// A real Win32 window paints a filled rectangle and a line of text; the pixels are read
// back through GDI. If this fails, no window of the framework can work on this machine.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

const COLORREF kFill = RGB(200, 30, 40);
const RECT kFillRect = {10, 10, 70, 40};
const int kTextLeft = 10, kTextTop = 60;

LRESULT CALLBACK SmokeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(kFill);
        FillRect(dc, &kFillRect, brush);
        DeleteObject(brush);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, kTextLeft, kTextTop, "Smoke test", 10);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Reads the window's client area as 32-bit top-down pixels.
std::vector<COLORREF> ReadClientPixels(HWND hwnd, int width, int height)
{
    HDC windowDC = GetDC(hwnd);
    HDC memDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, width, height);
    HGDIOBJ old = SelectObject(memDC, bitmap);
    BitBlt(memDC, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
    SelectObject(memDC, old);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> raw(static_cast<size_t>(width) * height);
    int lines = GetDIBits(memDC, bitmap, 0, height, raw.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memDC);
    ReleaseDC(hwnd, windowDC);

    std::vector<COLORREF> pixels;
    if (lines != height)
        return pixels;
    pixels.reserve(raw.size());
    for (DWORD bgr : raw)   // DIB pixels are 0x00RRGGBB
        pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    return pixels;
}

} // namespace

TEST(Win32WindowSmoke, PaintedRectangleAndTextReadBack)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SmokeWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "SmokeTestWndClass";
    ASSERT_NE(RegisterClassA(&wc), 0);

    HWND hwnd = CreateWindowA("SmokeTestWndClass", "Smoke", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120,
                              nullptr, nullptr, instance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);

    // Let the window settle: a bounded number of message passes.
    for (int pass = 0; pass < 50; ++pass) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    // Paint once more synchronously so the pixels are there whatever the window manager did.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    const int width = 200, height = 120;
    std::vector<COLORREF> pixels = ReadClientPixels(hwnd, width, height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };

    // Inside the filled rectangle, its edges included on the left and top only.
    EXPECT_EQ(at(10, 10), kFill);
    EXPECT_EQ(at(40, 25), kFill);
    EXPECT_EQ(at(69, 39), kFill);
    EXPECT_EQ(at(70, 25), RGB(255, 255, 255));
    EXPECT_EQ(at(40, 40), RGB(255, 255, 255));
    EXPECT_EQ(at(150, 100), RGB(255, 255, 255));

    // The text left dark pixels in its line and nowhere right of it.
    int dark = 0, darkOutside = 0;
    for (int y = kTextTop; y < kTextTop + 20; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = at(x, y);
            bool isDark = GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
            if (isDark && x >= kTextLeft && x < kTextLeft + 120)
                ++dark;
            else if (isDark)
                ++darkOutside;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(darkOutside, 0);

    DestroyWindow(hwnd);
    UnregisterClassA("SmokeTestWndClass", instance);
}
