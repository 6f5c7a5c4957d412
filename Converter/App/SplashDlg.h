#ifndef SPLASHDLG_H
#define SPLASHDLG_H

#include "FWModalDialog.h"

#include <cstdint>

// Carrowind's about box, "About Carrowind 5.5.4", laid out by its interface. It stays until
// the user clicks in it or releases a key: a key going down, a click elsewhere and its close
// box do nothing. One instance serves the whole run; it is hidden between runs.
class SplashDlg : public FWModalDialog {
public:
    enum : int16_t { kInterfaceID = 4000 };

    explicit SplashDlg(FWWindow* behind);
    ~SplashDlg() override;

    // Always true, so that what follows the about box always runs. Asked again while it
    // runs (documents from the shell arrive during the start-up box), it answers true at
    // once: the run already under way keeps the box up until the click or key release.
    bool DoModal() override;

    bool IsRunning() const { return fRunning; }

private:
    bool fRunning;
};

#endif
