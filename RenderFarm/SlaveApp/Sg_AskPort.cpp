/*
 * Runs the port question from prompt to result message and answers true only once a port is
 * stored; cancelling ends it without a message.
 */
#include "Sg_AskPort.h"

#include "Sg_DialogPace.h"
#include "Sg_PortAnswer.h"

#include "Env_ExceptionX.h"
#include "FWGetTextDlog.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWStr.h"

#include <string>

namespace {

void Tell(const char* text)
{
    FWMessageRequest box(text);
    FWMessagePresenter::Show(box);
}

} // namespace

bool Sg_AskPort(const char* prompt)
{
    // Lives until the return, so the message boxes below keep the dialog pace too.
    Sg_DialogPace pace;
    FWStr<255> text(Sg_CurrentPortText().c_str());
    if (!FWGetTextDlog::AskText(prompt, &text, nullptr))
        return false;
    const char* message = nullptr;
    try {
        const bool stored = Sg_TakePortAnswer(text.CStr(), message) == Sg_PortResult::kStored;
        Tell(message);
        return stored;
    } catch (const Quarrix::Env_ExceptionX& failure) {
        const std::string why = std::string("The port number could not be stored (") +
                                failure.GetName() + ").";
        Tell(why.c_str());
        return false;
    }
}
