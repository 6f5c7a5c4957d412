#include "FWModalDialog.h"

namespace {

// The shown modal dialogs: how many, and the one shown last. Each dialog links to the
// one that was on top before it.
int32_t gOpenCount = 0;
FWModalDialog* gTopDialog = nullptr;

}  // namespace

FWModalDialog::FWModalDialog() : FWWindow(FWWindow::ModalDialog), fShownBefore(nullptr), fOnStack(false)
{
}

FWModalDialog::~FWModalDialog()
{
    LeaveStack();
}

void FWModalDialog::Show()
{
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

int32_t FWModalDialog::GetOpenCount()
{
    return gOpenCount;
}

FWModalDialog* FWModalDialog::GetTopDialog()
{
    return gTopDialog;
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
