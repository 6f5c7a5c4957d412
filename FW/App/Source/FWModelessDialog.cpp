/*
 * Runs a dialog that closes through its buttons. Return and Escape are turned into hits on the
 * default and cancel views, so keys and clicks meet in HandleViewHit, where OK must pass Accept
 * before Close. Close announces the deletion while the dialog is still whole, then FWDeleteLater
 * sets fClosing, which bars a second OK or a second queueing.
 */
#include "FWModelessDialog.h"

#include "CancelButton.h"
#include "DeletePtr.h"
#include "FWEvent.h"
#include "FWView.h"
#include "OKButton.h"

namespace {

constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kPeriod = 46;

} // namespace

FWModelessDialog::FWModelessDialog()
    : FWWindow(FWWindow::Document), fResult(false), fClosing(false)
{
}

FWModelessDialog::~FWModelessDialog() = default;

bool FWModelessDialog::Accept(FWView*)
{
    return true;
}

void FWModelessDialog::Close()
{
    // A second hit before the idle pass would delete the dialog twice.
    if (fClosing)
        return;
    BroadcastMessage(Dependable::IsBeingDeleted);
    FWDeleteLater(this);
}

bool FWModelessDialog::HandleViewHit(FWView* view)
{
    if (dynamic_cast<OKButton*>(view)) {
        if (!fClosing) {
            // A refusal leaves fResult false and the dialog open, so OK can be tried again.
            fResult = Accept(view);
            if (fResult)
                Close();
        }
        return true;
    }
    if (dynamic_cast<CancelButton*>(view)) {
        Close();
        return true;
    }
    return false;
}

bool FWModelessDialog::KeyDown(FWEvent& event)
{
    return HandleKey(event);
}

bool FWModelessDialog::HandleKey(FWEvent& event)
{
    const uint8_t character = event.GetChar();
    if (character == kReturn) {
        FWView* view = ViewMngr().GetDefaultView();
        // Without a default view Return is reported as not taken, whereas Escape below is taken
        // even when there is no cancel view.
        if (!view)
            return false;
        view->Activate();
        // The hit reaches HandleViewHit, which validates once.
        view->ReportHit(view);
        return true;
    }
    if (character == kEscape || (character == kPeriod && event.IsCommandDown())) {
        if (FWView* view = ViewMngr().GetCancelView()) {
            view->Activate();
            view->ReportHit(view);
        }
        return true;
    }
    return false;
}

void FWDeleteLater(FWModelessDialog* dialog)
{
    if (!dialog || dialog->IsClosing())
        return;
    dialog->fClosing = true;
    new DeletePtr<FWModelessDialog>(dialog);
}
