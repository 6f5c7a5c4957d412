// The native half of the framework's windows: every framework window is a child window of
// the frame window, whose client area plays the screen. This file makes and destroys the
// native windows, keeps the registry from native handles to framework windows, places
// windows in the z-order and converts between content and global coordinates.

#include "Win32_FWWindow.h"

#include "FWApp.h"
#include "FWColor.h"
#include "FWDisplay.h"
#include "FWDragReceiveRegistryPACNT.h"
#include "FWDrawContext.h"
#include "FWEventDispatcher.h"
#include "FWInputSource.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "Win32_Private.h"

#include <cmath>
#include <map>

namespace {

// Ordered by handle; lives for the whole process.
std::map<HWND, FWWindow*>& Registry()
{
    // Built on the first call, so a registration made while other globals are still being
    // initialised already finds a working map.
    static std::map<HWND, FWWindow*> windows;
    return windows;
}

// One slot for the whole process: SetAdoptedHWND must fill it before AdoptNativeWindow reads it,
// and it stays filled until ClearAdoptedHWND.
HWND gAdoptedHWND = nullptr;

float Scale()
{
    return FWGetDisplayScale();
}

// The fraction is cut off toward zero: at scale 1.5, 3 units are 4.5 and become 4 pixels.
LONG ToPixels(int32_t units)
{
    return static_cast<LONG>(static_cast<float>(units) * Scale());
}

HWND Frame()
{
    return Win32_Private::Instance().GetFrameHWND();
}

HINSTANCE Instance()
{
    HINSTANCE instance = Win32_Private::Instance().GetAppInstance();
    return instance ? instance : GetModuleHandleA(nullptr);
}

// The class and native style of a window style; false for the styles that get no native
// window here.
bool NativeKind(int32_t style, const char*& className, DWORD& nativeStyle)
{
    // Every style here is a child that clips its siblings, so overlapping windows do not paint
    // over each other. WS_BORDER gives the one-pixel edge that MoveTo and SetSize allow for. When
    // the answer is false, both outputs are left as they were.
    const Win32_Private& record = Win32_Private::Instance();
    switch (style) {
    case FWWindow::Document:
        className = record.GetPopupClassName();
        nativeStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER;
        return true;
    case FWWindow::ModalDialog:
        className = record.GetPopupMenuClassName();
        nativeStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
        return true;
    case FWWindow::FloatingPalette:
        className = record.GetPopupClassName();
        nativeStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
        return true;
    case FWWindow::PopupMenuStyle:
        className = record.GetPopupMenuClassName();
        nativeStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
        return true;
    default:
        return false;
    }
}

// A native client point (pixels) to content coordinates of a window with those insets.
FWPoint ClientToContent(const POINT& where, int32_t side, int32_t top)
{
    // Takes off the scaled insets, goes back to units and rounds to the nearest one. With scale 2
    // and side 4, pixel 13 gives (13 - 8) / 2 = 2.5 and so 3. The floor keeps the rounding even
    // left of the content, where a plain cast would round toward zero: pixel 4 gives -2, not -1.
    const float s = Scale();
    const double h = std::floor((where.x - s * side) / s + 0.5);
    const double v = std::floor((where.y - s * top) / s + 0.5);
    return FWPoint(static_cast<int16_t>(h), static_cast<int16_t>(v));
}

} // namespace

// ---- Platform data and the registry

CWin32WDStuff::CWin32WDStuff()
    : m_BackColor(FWColorToCOLORREF(FWGetStandardColor(0))), m_hWnd(nullptr)
{
}

CWin32WDStuff::~CWin32WDStuff() = default;

FWWindow* FWWindowFromHWND(HWND window)
{
    if (!window)
        return nullptr;
    const auto& windows = Registry();
    // A lookup with [] would add an empty entry for each unknown handle. Handles that belong to no
    // framework window answer null, so callers that walk native siblings must test the result.
    const auto entry = windows.find(window);
    return entry == windows.end() ? nullptr : entry->second;
}

void Win32_RegisterWindow(HWND handle, FWWindow* window)
{
    // A window without a native window has nothing to be found by; entering it under the
    // empty handle would make it the answer for "no window".
    if (handle && window)
        Registry()[handle] = window;
}

void Win32_UnregisterWindow(FWWindow* window)
{
    auto& windows = Registry();
    // Searches by value because the map is keyed by handle, and removes every handle that leads to
    // this window. Going on from the iterator that erase returns keeps the loop valid after a
    // removal.
    for (auto entry = windows.begin(); entry != windows.end();) {
        if (entry->second == window)
            entry = windows.erase(entry);
        else
            ++entry;
    }
}

HWND Win32_AdoptedHWND()
{
    return gAdoptedHWND;
}

COLORREF FWColorToCOLORREF(const FWColor& color)
{
    // A COLORREF holds only red, green and blue; GetEraseColor fills the remaining component with
    // 255 on the way back.
    return RGB(color.red, color.green, color.blue);
}

// ---- FWWindow, platform half

void FWWindow::CreatePlatformData()
{
    if (!mPlatformData)
        mPlatformData = new CWin32WDStuff;
}

void FWWindow::DestroyPlatformData()
{
    if (!mPlatformData)
        return;
    // Must run while the handle is still stored, because Hide reaches the native window through
    // GetHWND.
    Hide();
    // The system's drop registration names the native window: it goes first.
    FWDragReceiveRegistryPACNT::ForgetWindow(this);
    // The registry entry and the stored handle go before DestroyWindow, which sends messages to
    // the window procedure before it returns. A lookup made during those messages then finds no
    // framework window instead of one that is half taken down.
    Win32_UnregisterWindow(this);
    HWND native = mPlatformData->m_hWnd;
    mPlatformData->m_hWnd = nullptr;
    // With fOwnerLink set, the native window is only let go of and lives on.
    if (native && !fOwnerLink)
        DestroyWindow(native);
    delete mPlatformData;
    // Makes a second call return at once and lets GetHWND answer null from here on.
    mPlatformData = nullptr;
}

bool FWWindow::CreateNativeWindow(const FWRect& globalBounds)
{
    const char* className = nullptr;
    DWORD nativeStyle = 0;
    if (!mPlatformData)
        CreatePlatformData();
    // A style without a native window counts as success, so true does not promise that GetHWND has
    // a handle.
    if (!NativeKind(fStyle, className, nativeStyle))
        return true;

    // The bounds describe the client area, and AdjustWindowRectEx adds the border around it. At
    // scale 1, left 100 and right 300 become 99 and 301: a native window 202 pixels wide with a
    // client area of 200.
    RECT bounds = {ToPixels(globalBounds.left), ToPixels(globalBounds.top),
                   ToPixels(globalBounds.right), ToPixels(globalBounds.bottom)};
    AdjustWindowRectEx(&bounds, nativeStyle, FALSE, 0);
    // The window procedure is already called during creation, before the handle is registered, so
    // FWWindowFromHWND answers null for those first messages. Without WS_VISIBLE the window stays
    // hidden until Show.
    HWND native = CreateWindowExA(0, className, ShownTitle(), nativeStyle, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top,
                                  Frame(), nullptr, Instance(), nullptr);
    if (!native)
        return false;
    // Stored before the root view is fitted, since GetViewArea measures the client area through
    // this handle.
    mPlatformData->m_hWnd = native;
    Win32_RegisterWindow(native, this);
    if (FWView* root = fViewMngr.GetViewTree()) {
        FWRect area;
        GetViewArea(area);
        root->SetRect(area);
    }
    return true;
}

void FWWindow::AdoptNativeWindow()
{
    if (!mPlatformData)
        CreatePlatformData();
    // The handle is copied, so clearing the slot later does not affect this window. An empty slot
    // leaves the window without a handle and unregistered.
    mPlatformData->m_hWnd = gAdoptedHWND;
    Win32_RegisterWindow(gAdoptedHWND, this);
}

void FWWindow::SetNativeText(const char* text)
{
    if (HWND native = GetHWND())
        SetWindowTextA(native, text ? text : "");
}

HWND FWWindow::GetHWND() const
{
    return mPlatformData ? mPlatformData->m_hWnd : nullptr;
}

void FWWindow::SetAdoptedHWND(HWND window)
{
    gAdoptedHWND = window;
}

void FWWindow::ClearAdoptedHWND()
{
    gAdoptedHWND = nullptr;
}

void FWWindow::ApplyBackColor(const FWColor& color)
{
    if (!mPlatformData)
        return;
    mPlatformData->m_BackColor = FWColorToCOLORREF(color);
    if (HWND native = GetHWND())
        ::InvalidateRect(native, nullptr, FALSE);
}

FWColor FWWindow::GetEraseColor() const
{
    if (!mPlatformData)
        return FWGetStandardColor(0);
    const COLORREF erase = mPlatformData->m_BackColor;
    return FWColor(255, GetRValue(erase), GetGValue(erase), GetBValue(erase));
}

const char* FWWindow::ShownTitle() const
{
    // A title set to the empty text still counts as set; the program name stands in only until the
    // first SetTitle that takes effect.
    if (fTitleSet)
        return fTitle.CStr();
    const char* program = Win32_Private::Instance().GetAppName();
    return program && program[0] ? program : fTitle.CStr();
}

void FWWindow::SetTitle(const char* title, bool force)
{
    // After a forced title, only another forced one gets through.
    if (fTitleForced && !force)
        return;
    fTitleForced = force ? 1 : 0;
    fTitle = title ? title : "";
    fTitleSet = 1;
    // The styles in NativeKind have no caption, so the native text alone would show nothing; the
    // frame is drawn again at once.
    if (GetHWND()) {
        SetNativeText(fTitle.CStr());
        FWDrawContext context(this);
        DrawFrame(&context);
    }
}

void FWWindow::MoveTo(int32_t h, int32_t v)
{
    // The position names the client corner, so the native window starts one border pixel further
    // up and left. At scale 2, h = 100 puts its left edge at pixel 199.
    if (HWND native = GetHWND())
        SetWindowPos(native, nullptr, ToPixels(h) - 1, ToPixels(v) - 1, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FWWindow::SetSize(int32_t width, int32_t height)
{
    // Called before and after the change, because the box moves with the corner: first the old
    // place is erased and invalidated, then the new one.
    RefreshSizeBox();
    FWPoint size(static_cast<int16_t>(width), static_cast<int16_t>(height));
    ConstrainSize(size, false, false);
    // Two pixels are added for the border on both sides: at scale 1.5, a width of 200 gives 302
    // native pixels and a client width of 300. The size used is the one left after ConstrainSize.
    if (HWND native = GetHWND())
        SetWindowPos(native, nullptr, 0, 0, ToPixels(size.h) + 2, ToPixels(size.v) + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Has to follow SetWindowPos, because the view area is worked out from the new client area.
    if (FWView* root = fViewMngr.GetViewTree()) {
        FWRect area;
        GetViewArea(area);
        root->SetRect(area);
    }
    InvalidateRect(nullptr);
    RefreshSizeBox();
}

void FWWindow::GetViewArea(FWRect& area)
{
    const FWRect content = GetContentRect();
    const int32_t side = SideInset();
    const int32_t top = TopInset();
    // The area starts at 0,0 because content coordinates already leave out the insets. The side
    // inset also serves as the bottom margin: content of 200 by 150 with side 4 and top 20 leaves
    // 192 by 126.
    area.Set(0, 0, static_cast<int16_t>(content.Width() - 2 * side),
             static_cast<int16_t>(content.Height() - top - side));
}

void FWWindow::Show()
{
    if (fShown)
        return;
    fShown = 1;
    if (HWND native = GetHWND()) {
        // SW_SHOWNA shows the window without activating it; BringToFront then picks its place by
        // style.
        ShowWindow(native, SW_SHOWNA);
        Win32_Private::BringToFront(native);
    }
    // The dispatcher's target belongs to a running application; a window shown without
    // one (a test building views) has no target to become.
    if (FWApp::HasInstance()) {
        // A window becomes the target only when there is none, so showing a second window does not
        // take the target from the first.
        FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
        if (!dispatcher.GetTargetWindow() && CanBecomeActive())
            dispatcher.SetTargetWindow(this);
    }
    if (FWView* root = fViewMngr.GetViewTree())
        root->SetVisible(true);
}

void FWWindow::Hide()
{
    if (!fShown)
        return;
    if (FWView* root = fViewMngr.GetViewTree())
        root->SetVisible(false);
    // The flags are cleared before the native window is hidden, so code that runs meanwhile
    // already sees the window as not shown.
    fActive = 0;
    fShown = 0;
    if (FWApp::HasInstance())
        FWEventDispatcher::Instance().ResetTracking();
    if (HWND native = GetHWND())
        ShowWindow(native, SW_HIDE);
}

void FWWindow::SetFocus()
{
    if (HWND native = GetHWND()) {
        // BringToFront does not activate, so the keyboard focus is asked for separately; the ::
        // picks the system's function over this method.
        Win32_Private::BringToFront(native);
        ::SetFocus(native);
    }
}

FWRect FWWindow::GetContentRect()
{
    HWND native = GetHWND();
    RECT client;
    if (native && GetClientRect(native, &client)) {
        const float s = Scale();
        // The far edges are rounded up so that a partly covered unit still counts: at scale 1.5,
        // 301 pixels are 200.67 units and give 201. Without a native window the last stored
        // rectangle is returned.
        fContentRect.Set(static_cast<int16_t>(client.left / s), static_cast<int16_t>(client.top / s),
                         static_cast<int16_t>(std::ceil(client.right / s)),
                         static_cast<int16_t>(std::ceil(client.bottom / s)));
    }
    return fContentRect;
}

void FWWindow::InvalidateRect(const FWRect* rect)
{
    HWND native = GetHWND();
    if (!native)
        return;
    if (!rect) {
        ::InvalidateRect(native, nullptr, FALSE);
        return;
    }
    const int32_t side = SideInset();
    const int32_t top = TopInset();
    // The insets are added in units before scaling: with scale 2, side 4 and top 20, the point
    // 10,5 lands on pixel 28,50.
    RECT pixels = {ToPixels(rect->left + side), ToPixels(rect->top + top),
                   ToPixels(rect->right + side), ToPixels(rect->bottom + top)};
    ::InvalidateRect(native, &pixels, FALSE);
}

void FWWindow::GetMouse(FWPoint& local)
{
    int32_t x = 0;
    int32_t y = 0;
    FWInputSource::Current().GetMousePosition(x, y);
    POINT where = {x, y};
    HWND native = GetHWND();
    // Without a native window the point is taken relative to the frame, as if the window lay at
    // the frame's origin.
    if (native)
        ScreenToClient(native, &where);
    else if (HWND frame = Frame())
        ScreenToClient(frame, &where);
    local = ClientToContent(where, SideInset(), TopInset());
}

void FWWindow::GlobalToLocal(FWPoint& point)
{
    POINT where = {ToPixels(point.h), ToPixels(point.v)};
    if (HWND native = GetHWND())
        MapWindowPoints(Frame(), native, &where, 1);
    point = ClientToContent(where, SideInset(), TopInset());
}

void FWWindow::LocalToGlobal(FWPoint& point)
{
    // The reverse of GlobalToLocal. With scale 2, side 4 and top 20, local 10,5 is client pixel
    // 28,50; if the client area starts at frame pixel 200,100, that is 228,150 and so global
    // 114,75.
    POINT where = {ToPixels(point.h + SideInset()), ToPixels(point.v + TopInset())};
    if (HWND native = GetHWND())
        MapWindowPoints(native, Frame(), &where, 1);
    const float s = Scale();
    point.Set(static_cast<int16_t>(std::floor(where.x / s + 0.5)),
              static_cast<int16_t>(std::floor(where.y / s + 0.5)));
}

void FWWindow::GetPosition(int32_t& h, int32_t& v)
{
    h = 0;
    v = 0;
    HWND native = GetHWND();
    RECT bounds;
    if (!native || !GetWindowRect(native, &bounds))
        return;
    POINT corner = {bounds.left, bounds.top};
    if (HWND frame = Frame())
        ScreenToClient(frame, &corner);
    const float s = Scale();
    // Undoes the border offset of MoveTo: at scale 1, a window moved to 100 has its edge at 99 and
    // reports 100 again.
    h = static_cast<int32_t>(corner.x / s + 1);
    v = static_cast<int32_t>(corner.y / s + 1);
}

FWWindow* FWWindow::NextWindowBehind() const
{
    HWND native = GetHWND();
    if (!native)
        return nullptr;
    // GW_HWNDNEXT goes down the z-order; hidden windows and children that are not registered are
    // passed over.
    for (HWND behind = GetWindow(native, GW_HWNDNEXT); behind;
         behind = GetWindow(behind, GW_HWNDNEXT)) {
        FWWindow* window = FWWindowFromHWND(behind);
        if (window && window->IsShown())
            return window;
    }
    return nullptr;
}

void FWWindow::RefreshSizeBox()
{
    if (fGrowBoxWidth <= 0 || !GetHWND())
        return;
    FWRect box;
    GrowBoxRect(fGrowBoxWidth, fGrowBoxHeight, box);
    {
        // The inner block ends the drawing context before the box is invalidated.
        FWDrawContext context(this);
        context.EraseRect(&box);
    }
    InvalidateRect(&box);
}

// ---- Placement of the frame's children

void Win32_Private::BringToFront(HWND window)
{
    HWND insertAfter = HWND_TOP;
    const FWWindow* placed = FWWindowFromHWND(window);
    if (placed && placed->Style() == FWWindow::Document) {
        // Below every shown window that is not a document window. Walking the whole
        // z-order rather than only the part above the window also places a window that
        // sits above a dialog (a new native window starts at the top).
        HWND parent = GetParent(window);
        // The loop runs from top to bottom without stopping, so the last match, the lowest such
        // window, wins. With palette, document A, dialog, document B from the top, bringing A
        // forward puts it just below the dialog and still above B. With no match, the document
        // goes to the top.
        for (HWND sibling = parent ? GetWindow(window, GW_HWNDFIRST) : nullptr; sibling;
             sibling = GetWindow(sibling, GW_HWNDNEXT)) {
            if (sibling == window)
                continue;
            const FWWindow* other = FWWindowFromHWND(sibling);
            if (other && other->IsShown() && other->Style() != FWWindow::Document)
                insertAfter = sibling;
        }
    }
    // SWP_SHOWWINDOW also makes a hidden native window visible.
    SetWindowPos(window, insertAfter, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Win32_Private::AdjustFrameRect(FWWindow* window)
{
    HWND frame = Instance().GetFrameHWND();
    HWND native = window ? window->GetHWND() : nullptr;
    RECT bounds;
    if (!frame || !native || !GetWindowRect(native, &bounds))
        return;
    // Read before the window is moved below, since its place within the frame decides where the
    // frame goes.
    POINT corner = {bounds.left, bounds.top};
    ScreenToClient(frame, &corner);
    // Grows the window's size by the frame's own borders, caption and menu. If those take 8 pixels
    // at the sides and bottom and 31 at the top, a 400 by 300 window at 100,80 gives a 416 by 339
    // frame at 92,49, whose client area starts at screen pixel 100,80.
    RECT grown = {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    AdjustWindowRectEx(&grown, static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)),
                       GetMenu(frame) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)));
    // The window moves to the client corner, so that it fills the resized frame exactly.
    SetWindowPos(native, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(frame, nullptr, corner.x + grown.left, corner.y + grown.top,
                 grown.right - grown.left, grown.bottom - grown.top, SWP_NOZORDER);
    // SW_SHOWNORMAL also activates the frame and restores it when it is minimized or maximized.
    ShowWindow(frame, SW_SHOWNORMAL);
}
