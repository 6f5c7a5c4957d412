/*
 * Turns a message request into a modal box and the box's result back into one of the request's
 * buttons. The box is built, run and destroyed within a single call, so the presenter itself holds
 * no state.
 */
#include "FWUserMsgPresenter.h"

#include "Dependable.h"
#include "FWUserMsg.h"

namespace {

const char* Label(const FWMessageRequest& request, FWMessageButton button)
{
    // Null for an absent button: the first then reads "OK", and the second or third is left out.
    return request.HasButton(button) ? request.ButtonText(button).CStr() : nullptr;
}

}  // namespace

FWMessageButton FWUserMsgPresenter::Present(const FWMessageRequest& request)
{
    FWUserMsg box("%s", request.Text().CStr());
    box.SetIcon(request.Icon());
    box.SetOKText(Label(request, kFWFirstButton));
    box.SetCancelText(Label(request, kFWSecondButton));
    box.SetThirdText(Label(request, kFWThirdButton));
    box.SetBeep(request.Beep());
    // Whatever ends the run, the box's dependants hear of its end before it goes.
    struct Announce {
        // Declared after the box, this is destroyed before it, on a return and on an exception
        // alike.
        FWUserMsg& box;
        ~Announce() { box.BroadcastMessage(Dependable::IsBeingDeleted); }
    } announce{box};
    box.Run();
    switch (box.GetResult()) {
    case FWUserMsg::kOK: return kFWFirstButton;
    case FWUserMsg::kCancel: return kFWSecondButton;
    case FWUserMsg::kThird: return kFWThirdButton;
    default:
        return request.CancelButton();
    }
}

void FWUserMsgPresenter::InstallForProgram()
{
    static FWUserMsgPresenter presenter;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    FWMessagePresenter::Install(&presenter);
}
