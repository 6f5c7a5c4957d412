#ifndef FRAMEWORKTESTAPP_H
#define FRAMEWORKTESTAPP_H

// The application of a GUI test program and what its tests need around it. Including this
// header makes one plain FWApp for the whole program (before the first test; deleted after
// the last), with the display scale pinned to 1 and the frame window shown at a known
// place and size. Helpers pump messages (timer messages reach the timer service as the
// main loop would hand them on) and read pixels back through GDI.

#include "FWApp.h"
#include "FWDisplay.h"
#include "FWDocument.h"
#include "FWFilePath.h"
#include "FWRect.h"
#include "FWWindow.h"
#include "Win32_FWIdleTimerManager.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"
#include "WindowCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace FrameworkTest {

// The frame window's outer rectangle on the screen.
constexpr int32_t kFrameLeft = 40;
constexpr int32_t kFrameTop = 30;
constexpr int32_t kFrameWidth = 1000;
constexpr int32_t kFrameHeight = 800;

inline HWND FrameWindow()
{
    return Win32_Private::Instance().GetFrameHWND();
}

// Handles every waiting message; WM_TIMER without a window goes to the timer service.
// Answers how many there were (at most limit).
inline int32_t PumpPending(int32_t limit = 10000)
{
    int32_t count = 0;
    MSG message;
    while (count < limit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        if (message.message == WM_TIMER && !message.hwnd) {
            FWIdleTimerManagerPACNT::TimerFired(static_cast<uintptr_t>(message.wParam));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return count;
}

// Pumps for about that many milliseconds of real time.
inline void PumpFor(int32_t milliseconds)
{
    const DWORD start = GetTickCount();
    while (static_cast<int32_t>(GetTickCount() - start) < milliseconds) {
        if (PumpPending(1000) == 0)
            Sleep(1);
    }
}

// Pumps until the condition holds or the time is up; answers the condition.
template <class Condition>
bool PumpUntil(Condition condition, int32_t milliseconds)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (static_cast<int32_t>(GetTickCount() - start) >= milliseconds)
            return condition();
        if (PumpPending(1000) == 0)
            Sleep(1);
    }
    return true;
}

// Paints what waits to be painted now.
inline void PaintNow(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
}

// A copy of a window's pixels through GDI: the client area by default, the whole native
// window (border included) with wholeWindow. Pixels are 0x00RRGGBB.
class WindowPixels {
public:
    explicit WindowPixels(HWND window, bool wholeWindow = false)
    {
        RECT area;
        if (wholeWindow) {
            GetWindowRect(window, &area);
            OffsetRect(&area, -area.left, -area.top);
        } else {
            GetClientRect(window, &area);
        }
        fWidth = area.right - area.left;
        fHeight = area.bottom - area.top;
        if (fWidth <= 0 || fHeight <= 0)
            return;
        HDC source = wholeWindow ? GetWindowDC(window) : GetDC(window);
        fPixels = CapturePixels(source, 0, 0, fWidth, fHeight);
        ReleaseDC(window, source);
    }

    int32_t Width() const { return fWidth; }
    int32_t Height() const { return fHeight; }
    bool IsEmpty() const { return fPixels.empty(); }
    // 0x00RRGGBB; 0xFFFFFFFF outside.
    uint32_t At(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= fWidth || y >= fHeight || fPixels.empty())
            return 0xFFFFFFFFu;
        return fPixels[static_cast<size_t>(y) * fWidth + x];
    }
    const std::vector<uint32_t>& Pixels() const { return fPixels; }

private:
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    std::vector<uint32_t> fPixels;
};

inline uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
}

// The application of a test program: it keeps no support files; a test may choose what
// kind of document New and Open make, allow several documents, and see which windows the
// user closed.
class TestApplication : public FWApp {
public:
    using DocumentMaker = FWDocument* (*)();

    void GetSupportFolder(FWFilePath& path) override { path.Set(""); }
    FWDocument* NewDocument() override { return fMaker ? fMaker() : FWApp::NewDocument(); }
    void WindowClosing(FWWindow* window) override { fClosing.push_back(window); }
    bool AcceptsOpenRequests() override { return fAcceptsOpenRequests; }
    bool TakesAnyFileType() override { return fTakesAnyFileType; }

    void SetDocumentMaker(DocumentMaker maker) { fMaker = maker; }
    void AllowSeveralDocuments(bool several) { SetMultiDocument(several); }
    std::vector<FWWindow*> fClosing;
    bool fAcceptsOpenRequests = true;
    bool fTakesAnyFileType = false;

private:
    DocumentMaker fMaker = nullptr;
};

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        FWFixDisplayScale(1.0f);
        fApplication = new TestApplication;
        HWND frame = FrameWindow();
        ASSERT_NE(frame, nullptr) << "the application made no frame window";
        SetWindowPos(frame, HWND_TOP, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight,
                     SWP_SHOWWINDOW);
        ShowWindow(frame, SW_SHOWNORMAL);
        UpdateWindow(frame);
        PumpFor(50);
    }

    void TearDown() override
    {
        delete fApplication;
        fApplication = nullptr;
        PumpPending();
    }

    static TestApplication* Application() { return fApplication; }

private:
    static inline TestApplication* fApplication = nullptr;
};

inline ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

inline TestApplication& Application()
{
    return *Environment::Application();
}

// The frame's client origin on the screen.
inline POINT FrameClientOrigin()
{
    POINT origin = {0, 0};
    ClientToScreen(FrameWindow(), &origin);
    return origin;
}

// A window of a style with its native window at bounds (global coordinates, the native
// client area), shown unless told otherwise. It is not in the application's window list
// (opening a window puts it there); deleting it destroys the native window.
inline std::unique_ptr<FWWindow> MakeNativeWindow(int32_t style, const FWRect& bounds,
                                                  bool show = true)
{
    std::unique_ptr<FWWindow> window(new FWWindow(style));
    window->CreateNativeWindow(bounds);
    if (show)
        window->Show();
    return window;
}

// The native window's outer rectangle in the frame's client coordinates (pixels).
inline RECT NativeRectInFrame(HWND window)
{
    RECT bounds = {0, 0, 0, 0};
    GetWindowRect(window, &bounds);
    MapWindowPoints(nullptr, FrameWindow(), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

} // namespace FrameworkTest

#endif
