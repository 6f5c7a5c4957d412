#ifndef SPLASHDLG_H
#define SPLASHDLG_H

#include "FWModalDialog.h"

// Placeholder until the about box lands: closes on a click or a key release.
class SplashDlg : public FWModalDialog {
public:
    explicit SplashDlg(FWWindow* behind);
    bool DoModal() override;
};

#endif
