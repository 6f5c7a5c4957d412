#ifndef FWMODELESSDIALOG_H
#define FWMODELESSDIALOG_H

#include "FWWindow.h"

class FWView;

// A dialog that stays open beside the other windows until OK (validated) or Cancel closes
// it; it then deletes itself at the next idle pass, so that the handler that closed it
// returns first.
class FWModelessDialog : public FWWindow {
public:
    FWModelessDialog();
    ~FWModelessDialog() override;

    // Asked before OK closes the dialog; false keeps it open.
    virtual bool Accept(FWView* view);

    // The event handler's key-down goes to HandleKey, which subclasses override to replace
    // the dialog's key handling.
    bool KeyDown(FWEvent& event) override;
    // Return, Escape and Ctrl+period; true when the key was taken.
    virtual bool HandleKey(FWEvent& event);
    bool HandleViewHit(FWView* view) override;

    bool GetResult() const { return fResult; }
    // Whether the dialog is queued for deletion already.
    bool IsClosing() const { return fClosing; }

private:
    friend void FWDeleteLater(FWModelessDialog* dialog);

    // Announces the deletion and queues it, once.
    void Close();

    bool fResult;
    bool fClosing;
};

// Queues the dialog's deletion with the idle deleter; a dialog already queued is not
// queued again.
void FWDeleteLater(FWModelessDialog* dialog);

#endif
