#ifndef FWUSERMSGPRESENTER_H
#define FWUSERMSGPRESENTER_H

#include "FWMessagePresenter.h"

// Shows message requests in the framework's message box (FWUserMsg). The application's
// platform start-up installs one for the whole program.
class FWUserMsgPresenter : public FWMessagePresenter {
public:
    // The box's text is the request's as it stands. A box closed with Escape answers the
    // request's cancel button.
    FWMessageButton Present(const FWMessageRequest& request) override;

    // The program's presenter, installed once (a second call changes nothing).
    static void InstallForProgram();
};

#endif
