// The Windows bodies of the application's platform operations: bringing the window
// classes and the frame window up and down, and finding framework windows in the frame's
// z-order and under a point.

#include "FWApp.h"

#include "FWDisplay.h"
#include "FWPoint.h"
#include "FWStandardColors.h"
#include "FWWindow.h"
#include "Win32_FWStartup.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"

void FWApp::PlatformStartup(FWApp*)
{
    Win32_Private& record = Win32_Private::Instance();
    if (!record.GetAppInstance())
        record.SetAppInstance(GetModuleHandleA(nullptr));
    // The class brushes take their colour from the table.
    FWInitStandardColors();
    Win32_RegisterWindowClasses();
    Win32_CreateFrameWindow();
}

void FWApp::PlatformShutdown(FWApp*)
{
    Win32_DestroyFrameWindow();
    Win32_UnregisterWindowClasses();
}

FWWindow* FWApp::GetFrontWindow() const
{
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    if (!frame)
        return nullptr;
    FWWindow* window = FWWindowFromHWND(GetTopWindow(frame));
    if (window && !window->IsShown())
        window = window->NextWindowBehind();
    return window;
}

FWWindow* FWApp::FindWindowAt(const FWPoint& global) const
{
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    if (!frame)
        return nullptr;
    const float scale = FWGetDisplayScale();
    POINT where = {static_cast<LONG>(global.h * scale), static_cast<LONG>(global.v * scale)};
    ClientToScreen(frame, &where);
    HWND found = WindowFromPoint(where);
    if (!found)
        return nullptr;
    if (GetParent(found) != frame) {
        // A native child of a framework window stands for that window.
        HWND parent = GetParent(found);
        if (!parent || GetParent(parent) != frame)
            return nullptr;
        found = parent;
    }
    return FWWindowFromHWND(found);
}

bool FWApp::IsFrameworkWindow(HWND__* window)
{
    return FWWindowFromHWND(window) != nullptr;
}

bool FWApp::HidesInfoPopups() const
{
    return false;
}
