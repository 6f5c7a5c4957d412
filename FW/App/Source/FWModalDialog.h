#ifndef FWMODALDIALOG_H
#define FWMODALDIALOG_H

#include "FWWindow.h"

#include <cstdint>

class FWRect;
class FWView;

// The framework's modal dialog: DoModal shows it and runs a local event loop until an OK
// or Cancel button, Return, Escape or Ctrl+period ends it. While shown it counts as an
// open modal dialog: the dispatcher refuses clicks into other windows and windows stop
// coming to the front on a click. Dialogs nest; each loop restores what the one around it
// had set.
class FWModalDialog : public FWWindow {
public:
    FWModalDialog();
    // A dialog that is still shown leaves the stack.
    ~FWModalDialog() override;

    // Showing raises the open count and makes the dialog the top one; hiding lowers it
    // and makes the dialog shown before it the top one again.
    void Show() override;
    void Hide() override;

    // Called by DoModal before the dialog is shown; empty here.
    virtual void BuildContents();
    // Shows the dialog and handles its events (and other windows' updates) until it is
    // done; answers whether it ended through OK (then done and result start over). The
    // previous modal handler and target window come back and the dialog is hidden however
    // the loop ends, an exception included.
    virtual bool DoModal();
    // Asked before OK ends the dialog; false keeps it open.
    virtual bool Accept(FWView* view);

    // The event handler's key-down goes to HandleKey, which subclasses override to replace
    // the dialog's key handling.
    bool KeyDown(FWEvent& event) override;
    // Return, Escape and Ctrl+period; true when the key was taken.
    virtual bool HandleKey(FWEvent& event);
    bool HandleViewHit(FWView* view) override;

    bool IsDone() const { return fDone; }
    bool GetResult() const { return fResult; }

    static int32_t GetOpenCount();
    // The front-most shown modal dialog, or null.
    static FWModalDialog* GetTopDialog();
    // A rectangle of that size centred in the frame window, raised by a sixth of the
    // frame's height when its top would lie lower than that.
    static void GetCenteredRect(FWRect& rect, int16_t width, int16_t height);

protected:
    void SetDone(bool done) { fDone = done; }
    void SetResult(bool result) { fResult = result; }

private:
    void LeaveStack();

    bool fDone;
    bool fResult;
    // The dialog that was on top when this one was shown.
    FWModalDialog* fShownBefore;
    bool fOnStack;
};

// The view's own visible flag is set, it is visible (shown window, visible ancestors),
// and neither it nor an ancestor is dimmed: a button a dialog may act on.
bool FWIsUsableView(FWView* view);

#endif
