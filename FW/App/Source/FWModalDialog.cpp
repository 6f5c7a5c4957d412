/*
 * Runs a dialog in an event loop of its own until a button or key ends it. DoModal builds and
 * shows the window, takes over the dispatcher through ModalScope and pumps events; HandleViewHit
 * and HandleKey set fDone and fResult, which the loop and the return value read. Shown dialogs
 * form a stack linked through fShownBefore, with gTopDialog and gOpenCount shared by them all, so
 * that one dialog can open another.
 */
#include "FWModalDialog.h"

#include "CancelButton.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWRect.h"
#include "FWView.h"
#include "OKButton.h"
#include "PreorderTraversal.h"
#include "Win32_FWUtils.h"

namespace {

// The shown modal dialogs: how many, and the one shown last. Each dialog links to the
// one that was on top before it.
int32_t gOpenCount = 0;
FWModalDialog* gTopDialog = nullptr;

constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kPeriod = 46;

// What DoModal changes in the dispatcher, given back and the dialog hidden when the loop
// ends by any road.
class ModalScope {
public:
    ModalScope(FWModalDialog* dialog, FWEventHandler* handler)
        : fDialog(dialog), fDispatcher(FWEventDispatcher::Instance())
    {
        // The previous handler and target are kept per scope, so a dialog opened from another
        // dialog's loop hands control back to that one when it ends.
        fPreviousHandler = fDispatcher.SetModalHandler(handler);
        fPreviousTarget = fDispatcher.SetTargetWindow(dialog);
    }
    ~ModalScope()
    {
        // The previous target may have been deleted during the loop.
        fDispatcher.SetTargetWindow(FWWindow::IsLiveWindow(fPreviousTarget) ? fPreviousTarget : nullptr);
        fDispatcher.RestoreModalHandler(fPreviousHandler);
        // Hide also takes the dialog off the stack, so the one shown before it is on top again.
        fDialog->Hide();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    FWModalDialog* fDialog;
    FWEventDispatcher& fDispatcher;
    FWEventHandler* fPreviousHandler;
    FWWindow* fPreviousTarget;
};

} // namespace

FWModalDialog::FWModalDialog()
    : FWWindow(FWWindow::ModalDialog), fDone(false), fResult(false), fShownBefore(nullptr),
      fOnStack(false)
{
}

FWModalDialog::~FWModalDialog()
{
    // A dialog deleted while shown must not stay behind in gTopDialog or in another dialog's link.
    LeaveStack();
}

void FWModalDialog::Show()
{
    // Showing a dialog that is already on the stack must not count it twice or link it to itself.
    if (!fOnStack) {
        ++gOpenCount;
        fShownBefore = gTopDialog;
        gTopDialog = this;
        fOnStack = true;
    }
    FWWindow::Show();
}

void FWModalDialog::Hide()
{
    LeaveStack();
    FWWindow::Hide();
}

void FWModalDialog::BuildContents() {}

bool FWModalDialog::Accept(FWView*)
{
    // The default agrees to every closing. An override that answers false keeps the dialog open,
    // because fDone takes the same value.
    return true;
}

bool FWModalDialog::DoModal()
{
    // Reset on entry, so the same object can be run again without an earlier answer ending the
    // loop at once.
    fDone = false;
    fResult = false;
    FWHidePopupInfo();
    BuildContents();
    Show();
    SetFocus();
    PreorderTraversal<FWView> walk(ViewMngr().GetViewTree(), false);
    // Only the first tab stop in preorder gets the focus; with none, no view is given it here.
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        // The views that take the keyboard focus are the tab stops.
        if (view->IsTabStop()) {
            ViewMngr().SetFocus(view);
            break;
        }
    }
    {
        ModalScope scope(this, static_cast<FWEventHandler*>(this));
        FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
        while (!fDone) {
            FWEvent event;
            dispatcher.GetNextEvent(event);
            // Updates go through for any window, so those behind the dialog can still repaint.
            // Other events for other windows are taken from the queue and dropped, which is what
            // makes the dialog modal.
            if (event.window == this || event.type == FWEvent::kUpdate)
                dispatcher.DispatchEvent(event);
        }
    }
    // Copied before the fields are cleared for the next run.
    const bool result = fResult;
    fDone = false;
    fResult = false;
    return result;
}

bool FWModalDialog::HandleViewHit(FWView* view)
{
    if (dynamic_cast<OKButton*>(view) && FWIsUsableView(view)) {
        fResult = Accept(view);
        fDone = fResult;
        return true;
    }
    if (dynamic_cast<CancelButton*>(view) && FWIsUsableView(view)) {
        // fResult is left alone: it is still false from DoModal or from a refused Accept, so
        // cancelling answers false.
        fDone = true;
        return true;
    }
    return false;
}

bool FWModalDialog::KeyDown(FWEvent& event)
{
    return HandleKey(event);
}

bool FWModalDialog::HandleKey(FWEvent& event)
{
    const uint8_t character = event.GetChar();
    if (character == kReturn) {
        FWView* view = ViewMngr().GetDefaultView();
        // Without a usable default view, Return is reported as not handled.
        if (!view || !FWIsUsableView(view))
            return false;
        fResult = Accept(view);
        fDone = fResult;
        view->Activate();
        return true;
    }
    if (character == kEscape || (character == kPeriod && event.IsCommandDown())) {
        FWView* view = ViewMngr().GetCancelView();
        if (view && FWIsUsableView(view)) {
            fDone = true;
            view->Activate();
        }
        // Escape and Command-period count as handled even when no cancel view is there to end the
        // dialog.
        return true;
    }
    return false;
}

int32_t FWModalDialog::GetOpenCount()
{
    return gOpenCount;
}

FWModalDialog* FWModalDialog::GetTopDialog()
{
    return gTopDialog;
}

void FWModalDialog::GetCenteredRect(FWRect& rect, int16_t width, int16_t height)
{
    FWRect frame;
    FWGetMainFrameRect(frame);
    rect.Set(0, 0, width, height);
    rect.CenterIn(frame);
    // Raises a centred dialog by a sixth of the frame's height, unless that would take its top to
    // 0 or above. With a frame 600 high the step is 100: a top of 200 becomes 100, a top of 60
    // stays.
    const int16_t sixth = static_cast<int16_t>(frame.Height() / 6);
    if (rect.top > sixth)
        rect.Offset(0, static_cast<int16_t>(-sixth));
}

void FWModalDialog::LeaveStack()
{
    if (!fOnStack)
        return;
    --gOpenCount;
    if (gTopDialog == this) {
        gTopDialog = fShownBefore;
    } else {
        // Hidden out of turn: the dialogs above it now follow the one below it.
        for (FWModalDialog* dialog = gTopDialog; dialog; dialog = dialog->fShownBefore) {
            if (dialog->fShownBefore == this) {
                dialog->fShownBefore = fShownBefore;
                break;
            }
        }
    }
    fShownBefore = nullptr;
    fOnStack = false;
}

bool FWIsUsableView(FWView* view)
{
    // Null is tested first and answers false before anything is read from the view.
    if (!view || !view->IsVisibleFlag() || !view->IsVisible())
        return false;
    for (FWView* walk = view; walk; walk = walk->Parent()) {
        if (walk->IsEnabledFlag())
            return false;
    }
    return true;
}
