#ifndef SG_DIALOGPACE_H
#define SG_DIALOGPACE_H

#include "FWApp.h"

// While the user works a dialog, the framework's idle passes (its text fields' blinking
// among them) run at their usual pace, whatever the slave's quiet pace is; the pace before
// comes back when the dialog is done.
class Sg_DialogPace {
public:
    enum : int32_t { kDialogIdleInterval = 10 };

    Sg_DialogPace() : fBefore(FWApp::Instance() ? FWApp::Instance()->GetIdleInterval() : 0)
    {
        if (FWApp::Instance())
            FWApp::Instance()->SetIdleInterval(kDialogIdleInterval);
    }
    ~Sg_DialogPace()
    {
        if (FWApp::Instance() && fBefore != kDialogIdleInterval)
            FWApp::Instance()->SetIdleInterval(fBefore);
    }
    Sg_DialogPace(const Sg_DialogPace&) = delete;
    Sg_DialogPace& operator=(const Sg_DialogPace&) = delete;

private:
    int32_t fBefore;
};

#endif
