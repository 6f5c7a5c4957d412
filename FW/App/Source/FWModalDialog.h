#ifndef FWMODALDIALOG_H
#define FWMODALDIALOG_H

#include "FWWindow.h"

#include <cstdint>

// A window of the modal-dialog style. While shown it counts as an open modal dialog: the
// dispatcher refuses clicks into other windows and windows stop coming to the front on a
// click. The dialogs' own loop (done and accepted flags, validation, keys) builds on this.
class FWModalDialog : public FWWindow {
public:
    FWModalDialog();
    ~FWModalDialog() override;

    // Showing raises the open count and makes the dialog the top one; hiding lowers it
    // and makes the dialog shown before it the top one again.
    void Show() override;
    void Hide() override;

    static int32_t GetOpenCount();
    // The front-most shown modal dialog, or null.
    static FWModalDialog* GetTopDialog();

private:
    void LeaveStack();

    // The dialog that was on top when this one was shown.
    FWModalDialog* fShownBefore;
    bool fOnStack;
};

#endif
