/*
 * Shows a scroller's name and rectangle; the base class fills, checks and stores both without help
 * from here.
 */
#include "ScrollerDlg.h"

#include "Scroller.h"

const SettingsDialogKind ScrollerDlg::kKind = {114, "Scroller (ID:", 13, 6, 255};

ScrollerDlg::ScrollerDlg(FWDocument* owner, Scroller* scroller)
    : SettingsDialogFrame(owner, scroller, kKind), mScroller(scroller)
{
    if (HasLayout())
        Show();
}

ScrollerDlg::~ScrollerDlg() = default;
