#include "FWPopupInfo.h"

#include "FWApp.h"
#include "FWColor.h"
#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "FWEventDispatcher.h"
#include "FWFont.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWView.h"
#include "InfoWindow.h"
#include "Win32_FWUtils.h"

namespace {

// Below and right of the mouse, one line high.
constexpr int16_t kBelowMouse = 16;
constexpr int16_t kHeight = 12;
constexpr int16_t kTextMargin = 5;

FWRect InfoRect(const char* text)
{
    const int32_t width = FWFont().TextWidth(FWStr<255>(text));
    FWPoint mouse;
    FWGetMouseInFrame(mouse);
    FWRect rect(mouse.h, static_cast<int16_t>(mouse.v + kBelowMouse),
                static_cast<int16_t>(mouse.h + width + kTextMargin),
                static_cast<int16_t>(mouse.v + kBelowMouse + kHeight));
    // Kept on the display of the mouse; on one too small the bottom and right edges win.
    if (FWDisplay* display = FWDisplay::FindForPoint(mouse)) {
        const FWRect& bounds = display->Bounds();
        if (rect.top < bounds.top)
            rect.Offset(0, static_cast<int16_t>(bounds.top - rect.top));
        if (rect.left < bounds.left)
            rect.Offset(static_cast<int16_t>(bounds.left - rect.left), 0);
        if (rect.bottom > bounds.bottom)
            rect.Offset(0, static_cast<int16_t>(bounds.bottom - rect.bottom));
        if (rect.right > bounds.right)
            rect.Offset(static_cast<int16_t>(bounds.right - rect.right), 0);
    }
    return rect;
}

// The window goes the way every window goes: its dependants hear of it first.
void DeleteInfoWindow(InfoWindow* window)
{
    Dependable::Broadcast(window, Dependable::IsBeingDeleted);
    delete window;
}

}  // namespace

FWPopupInfo::FWPopupInfo() : fWindow(nullptr), fSavedHandler(nullptr) {}

FWPopupInfo::~FWPopupInfo()
{
    Hide();
}

bool FWPopupInfo::Show(const char* text)
{
    if (fWindow)
        Hide();
    if (!FWApp::HasInstance() || FWApp::Instance()->HidesInfoPopups())
        return false;
    if (!text)
        text = "";

    InfoWindow* window = new InfoWindow();
    try {
        window->SetStyle(FWWindow::PopupMenuStyle);
        window->SetMovable(false);
        window->SetTopInset(0);
        window->SetSideInset(0);
        if (!window->Open(nullptr, InfoRect(text))) {
            // Nothing was shown yet, so the modal handler is still the one in place.
            DeleteInfoWindow(window);
            return false;
        }
        window->GetViewManager().SetLastID(0);
        window->ApplyBackColor(FWColor(255, 255, 255, 119));
        window->Show();
        FWDrawContext context(window);
        context.DrawStringAt(3, 9, text);
    } catch (...) {
        DeleteInfoWindow(window);
        throw;
    }
    fWindow = window;
    fSavedHandler = FWEventDispatcher::Instance().SetModalHandler(window);
    return true;
}

void FWPopupInfo::Hide()
{
    if (!fWindow)
        return;
    InfoWindow* window = fWindow;
    FWEventHandler* saved = fSavedHandler;
    fWindow = nullptr;
    fSavedHandler = nullptr;
    // The application deletes every window when it goes, this one too, and takes the
    // dispatcher with it: then there is nothing left to give back or delete.
    if (!FWWindow::IsLiveWindow(window))
        return;
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    dispatcher.RestoreModalHandler(saved);
    dispatcher.ResetTracking();
    DeleteInfoWindow(window);
}

namespace {

bool gPopupInfoOn = true;

// Never deleted: at the end of the process the windows and the dispatcher it would talk
// to may be gone already.
FWPopupInfo& PopupInfo()
{
    static FWPopupInfo* info = new FWPopupInfo();
    return *info;
}

}  // namespace

void FWShowPopupInfo(const char* text)
{
    if (gPopupInfoOn)
        PopupInfo().Show(text);
}

void FWHidePopupInfo()
{
    if (gPopupInfoOn)
        PopupInfo().Hide();
}

void FWEnablePopupInfo(bool on)
{
    gPopupInfoOn = on;
}

bool FWIsPopupInfoShown()
{
    InfoWindow* window = PopupInfo().GetWindow();
    return window && FWWindow::IsLiveWindow(window);
}

FWWindow* FWGetPopupInfoWindow()
{
    InfoWindow* window = PopupInfo().GetWindow();
    return window && FWWindow::IsLiveWindow(window) ? window : nullptr;
}
