#ifndef FWMESSAGEPRESENTER_H
#define FWMESSAGEPRESENTER_H

#include "FWMessageRequest.h"

// Shows message requests to the user. The framework's message box installs one at
// start-up; tests install their own. A presenter owns the whole life of the box it makes
// for a request: it builds it, sounds the beep when asked, runs it modally, announces the
// box's deletion to its dependants and destroys it.
class FWMessagePresenter {
public:
    virtual ~FWMessagePresenter();

    // Shows the request modally and answers the button that ended it. May throw (out of
    // memory); the exception reaches whoever asked to show the message.
    virtual FWMessageButton Present(const FWMessageRequest& request) = 0;

    // Makes presenter the one that Show uses (null: none) and answers the one it
    // replaces. The presenter stays owned by the caller and must outlive its installation.
    static FWMessagePresenter* Install(FWMessagePresenter* presenter);
    static FWMessagePresenter* Installed();

    // Shows the request through the installed presenter. Without one nothing can ask the
    // user: the text goes to the debugger's output and the answer is the request's cancel
    // button when it has one, else its default button; so the choice taken is always the
    // one that backs out, and a lone "OK" is simply acknowledged.
    static FWMessageButton Show(const FWMessageRequest& request);
};

#endif
