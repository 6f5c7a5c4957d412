// The screen outline draws straight onto the display, over every window, in exclusive-or.

#include "FWScreenOutline.h"

#include "FWDisplay.h"
#include "FWScreenOutlineException.h"
#include "FWWindow.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"

#include "Win32_Windows.h"

namespace {

// One outline at a time: it owns the display's device context while it exists.
HDC gDisplayDC = nullptr;
POINT gFrameOrigin = {0, 0};

int32_t Scaled(int16_t value, float scale)
{
    return static_cast<int32_t>(static_cast<float>(value) * scale);
}

}  // namespace

class FWScreenOutlineImp {
public:
    explicit FWScreenOutlineImp(const FWRect& rect) : fRect(rect), fShown(false)
    {
        if (gDisplayDC)
            throw FWScreenOutlineException();
        gDisplayDC = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        gFrameOrigin.x = 0;
        gFrameOrigin.y = 0;
        if (HWND frame = Win32_Private::Instance().GetFrameHWND()) {
            RECT client;
            if (GetClientRect(frame, &client)) {
                gFrameOrigin.x = client.left;
                gFrameOrigin.y = client.top;
                ClientToScreen(frame, &gFrameOrigin);
            }
        }
    }

    ~FWScreenOutlineImp()
    {
        if (fShown && !fRect.IsEmpty())
            Draw();
        if (gDisplayDC)
            DeleteDC(gDisplayDC);
        gDisplayDC = nullptr;
    }

    FWScreenOutlineImp(const FWScreenOutlineImp&) = delete;
    FWScreenOutlineImp& operator=(const FWScreenOutlineImp&) = delete;

    // Showing and erasing are the same drawing.
    void Draw() const
    {
        if (!gDisplayDC)
            return;
        const float scale = FWGetDisplayScale();
        RECT pixels = {Scaled(fRect.left, scale) + gFrameOrigin.x,
                       Scaled(fRect.top, scale) + gFrameOrigin.y,
                       Scaled(fRect.right, scale) + gFrameOrigin.x,
                       Scaled(fRect.bottom, scale) + gFrameOrigin.y};
        DrawFocusRect(gDisplayDC, &pixels);
    }

    FWRect fRect;
    bool fShown;
};

FWScreenOutline::FWScreenOutline() : fImp(new FWScreenOutlineImp(FWRect())) {}

FWScreenOutline::FWScreenOutline(FWWindow*) : fImp(new FWScreenOutlineImp(FWRect())) {}

FWScreenOutline::FWScreenOutline(const FWRect& rect) : fImp(new FWScreenOutlineImp(rect)) {}

FWScreenOutline::FWScreenOutline(FWWindow*, const FWRect& rect)
    : fImp(new FWScreenOutlineImp(rect))
{
}

FWScreenOutline::~FWScreenOutline()
{
    delete fImp;
}

void FWScreenOutline::Show()
{
    if (!fImp->fShown && !fImp->fRect.IsEmpty())
        fImp->Draw();
    fImp->fShown = true;
}

void FWScreenOutline::Hide()
{
    if (fImp->fShown && !fImp->fRect.IsEmpty())
        fImp->Draw();
    fImp->fShown = false;
}

void FWScreenOutline::SetRect(const FWRect& rect)
{
    const FWRect& current = fImp->fRect;
    if (rect.left == current.left && rect.top == current.top && rect.right == current.right &&
        rect.bottom == current.bottom)
        return;
    if (fImp->fShown && !fImp->fRect.IsEmpty())
        fImp->Draw();
    fImp->fRect = rect;
    if (fImp->fShown && !fImp->fRect.IsEmpty())
        fImp->Draw();
}

const FWRect& FWScreenOutline::GetRect() const
{
    return fImp->fRect;
}

bool FWScreenOutline::IsShown() const
{
    return fImp->fShown;
}

void FWOutlineExcludeWindowsAbove(FWWindow* window)
{
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    HWND own = window ? window->GetHWND() : nullptr;
    if (!gDisplayDC || !frame || !own)
        return;
    RECT client;
    if (!GetClientRect(frame, &client))
        return;
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HRGN visible = CreateRectRgnIndirect(&client);
    if (!visible)
        return;
    // The program's windows before this one in the frame's z-order lie above it (other
    // children of the frame are not windows of the program). The walk is bounded: a
    // z-order that changes under it must not keep it going.
    HWND above = GetWindow(own, GW_HWNDPREV);
    for (int steps = 0; above && steps < 10000; ++steps, above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above) || !FWWindowFromHWND(above))
            continue;
        RECT covered;
        if (!GetWindowRect(above, &covered))
            continue;
        if (HRGN cut = CreateRectRgnIndirect(&covered)) {
            CombineRgn(visible, visible, cut, RGN_DIFF);
            DeleteObject(cut);
        }
    }
    // The display context's clip is in its own (screen) coordinates.
    SelectClipRgn(gDisplayDC, visible);
    DeleteObject(visible);
}
