#ifndef SCROLLERDLG_H
#define SCROLLERDLG_H

#include "SettingsDialogFrame.h"

class FWDocument;
class Scroller;

// The scroll bar's settings: its name and rectangle only (range, value and page stay).
class ScrollerDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;

    ScrollerDlg(FWDocument* owner, Scroller* scroller);
    ~ScrollerDlg() override;

private:
    Scroller* mScroller;
};

#endif
