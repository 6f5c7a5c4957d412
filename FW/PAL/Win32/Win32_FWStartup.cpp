// The framework's window classes, the frame window that parents every framework window,
// and the window procedures of both.

#include "Win32_FWStartup.h"

#include "FWApp.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWStandardColors.h"
#include "FWMenuMgr.h"
#include "FWWindow.h"
#include "Win32_DDE.h"
#include "Win32_DroppedFiles.h"
#include "Win32_FWIdleTimerManager.h"
#include "Win32_FWUtils.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"

namespace {

HINSTANCE Instance()
{
    HINSTANCE instance = Win32_Private::Instance().GetAppInstance();
    return instance ? instance : GetModuleHandleA(nullptr);
}

HBRUSH StandardBrush()
{
    return CreateSolidBrush(FWColorToCOLORREF(FWGetStandardColor(0)));
}

bool RegisterOne(const char* name, UINT style, WNDPROC procedure, HICON icon, HBRUSH brush)
{
    WNDCLASSA windowClass = {};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.hIcon = icon;
    windowClass.hbrBackground = brush;
    windowClass.lpszClassName = name;
    if (RegisterClassA(&windowClass))
        return true;
    // A class left from an earlier start-up of this process serves as well.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void DeleteBrush(HBRUSH brush)
{
    if (brush)
        DeleteObject(brush);
}

// Hands a resize or paint of a framework window to the dispatcher.
void DispatchWindowEvent(FWWindow* window, int32_t type)
{
    FWEvent event(type, window, 0);
    event.when = static_cast<uint32_t>(FWTickCount());
    FWEventDispatcher::Instance().DispatchEvent(event);
}

} // namespace

bool Win32_RegisterWindowClasses()
{
    Win32_Private& record = Win32_Private::Instance();
    HBRUSH frameBrush = StandardBrush();
    HBRUSH popupBrush = StandardBrush();
    HBRUSH popupMenuBrush = StandardBrush();
    record.SetFrameBrush(frameBrush).SetPopupBrush(popupBrush).SetPopupMenuBrush(popupMenuBrush);
    const HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(101));
    bool registered =
        RegisterOne(record.GetFrameClassName(), CS_HREDRAW | CS_VREDRAW, FWFrameWindowProc, icon,
                    frameBrush);
    registered = RegisterOne(record.GetPopupClassName(), CS_DBLCLKS, FWChildWindowProc, nullptr,
                             popupBrush) && registered;
    registered = RegisterOne(record.GetGLClassName(), CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                             FWTransparentWindowProc, nullptr, nullptr) && registered;
    registered = RegisterOne(record.GetPopupMenuClassName(), CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                             FWChildWindowProc, nullptr, popupMenuBrush) && registered;
    return registered;
}

void Win32_UnregisterWindowClasses()
{
    Win32_Private& record = Win32_Private::Instance();
    const HINSTANCE instance = Instance();
    UnregisterClassA(record.GetFrameClassName(), instance);
    UnregisterClassA(record.GetPopupClassName(), instance);
    UnregisterClassA(record.GetGLClassName(), instance);
    UnregisterClassA(record.GetPopupMenuClassName(), instance);
    DeleteBrush(record.GetFrameBrush());
    DeleteBrush(record.GetPopupBrush());
    DeleteBrush(record.GetPopupMenuBrush());
    record.SetFrameBrush(nullptr).SetPopupBrush(nullptr).SetPopupMenuBrush(nullptr);
}

bool Win32_CreateFrameWindow()
{
    Win32_Private& record = Win32_Private::Instance();
    HMENU menu = LoadMenuA(Instance(), MAKEINTRESOURCEA(2));
    record.SetFrameMenu(menu);
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    int left = CW_USEDEFAULT, top = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    if (record.GetStartMaximized()) {
        style |= WS_MAXIMIZE;
        // Made at the size it is shown at: without a window manager (under an X server
        // alone) the native window keeps the size it was made with.
        RECT work;
        if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
            left = work.left;
            top = work.top;
            width = work.right - work.left;
            height = work.bottom - work.top;
        }
    }
    HWND frame = CreateWindowExA(0, record.GetFrameClassName(), record.GetAppName(), style, left, top,
                                 width, height, nullptr, menu, Instance(), nullptr);
    // The creation message has stored the window already; when creation fails after it
    // (as it does without a display), that handle is of a window that no longer exists.
    record.SetFrameHWND(frame);
    if (!frame)
        return false;
    if (record.GetStartMaximized()) {
        ShowWindow(frame, SW_SHOWMAXIMIZED);
        UpdateWindow(frame);
    }
    return true;
}

void Win32_DestroyFrameWindow()
{
    Win32_Private& record = Win32_Private::Instance();
    if (HWND frame = record.GetFrameHWND()) {
        // The menu is destroyed on its own below: detach it so that the window does not.
        SetMenu(frame, nullptr);
        DestroyWindow(frame);
        record.SetFrameHWND(nullptr);
    }
    if (HMENU menu = record.GetFrameMenu()) {
        DestroyMenu(menu);
        record.SetFrameMenu(nullptr);
    }
}

LRESULT CALLBACK FWFrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The menu manager is made with the frame window and sees every message first.
    if (message == WM_CREATE)
        FWMenuMgr::Instance();
    if (FWMenuMgr::Exists()) {
        intptr_t result = 0;
        if (FWMenuMgr::Instance().HandleMenuMessage(window, message, wParam, lParam, result))
            return static_cast<LRESULT>(result);
    }
    switch (message) {
    case WM_CREATE:
        NTDdeStartServer();
        DnDFileRetriever_Register(window);
        Win32_Private::Instance().SetFrameHWND(window);
        return 0;
    case WM_CLOSE:
        // Closing the frame is quitting, which the application may refuse.
        if (FWApp::HasInstance())
            FWQuitProc(nullptr);
        return 0;
    case WM_TIMER:
        FWIdleTimerManagerPACNT::TimerFired(static_cast<uintptr_t>(wParam));
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FWChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (FWWindow* framework = FWWindowFromHWND(window)) {
            DispatchWindowEvent(framework, FWEvent::kResize);
            return 0;
        }
        break;
    case WM_PAINT:
        // The dispatcher's update handling begins and ends the paint.
        if (FWWindow* framework = FWWindowFromHWND(window)) {
            DispatchWindowEvent(framework, FWEvent::kUpdate);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (FWWindow* framework = FWWindowFromHWND(window)) {
            RECT client;
            GetClientRect(window, &client);
            const CWin32WDStuff* data = framework->GetPlatformData();
            HBRUSH brush = CreateSolidBrush(data ? data->m_BackColor : RGB(0, 0, 0));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FWTransparentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        // What lies behind shows through: the parent repaints the part.
        POINT corners[2] = {{paint.rcPaint.left, paint.rcPaint.top},
                            {paint.rcPaint.right, paint.rcPaint.bottom}};
        HWND parent = GetParent(window);
        ClientToScreen(window, &corners[0]);
        ClientToScreen(window, &corners[1]);
        if (parent) {
            ScreenToClient(parent, &corners[0]);
            ScreenToClient(parent, &corners[1]);
            RECT area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            ::InvalidateRect(parent, &area, TRUE);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
