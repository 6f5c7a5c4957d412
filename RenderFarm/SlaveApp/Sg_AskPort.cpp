#include "Sg_AskPort.h"

#include "Sg_PortAnswer.h"

#include "Env_ExceptionX.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWStr.h"

#include <string>

namespace {

// Until the framework's text-entry dialog is here the program has no way to ask: the
// question is taken as cancelled, so the slave keeps its port.
bool NoDialog(const char*, FWString*)
{
    return false;
}

Sg_TextQuestion gQuestion = nullptr;

void Tell(const char* text)
{
    FWMessageRequest box(text);
    FWMessagePresenter::Show(box);
}

} // namespace

Sg_TextQuestion Sg_SetTextQuestion(Sg_TextQuestion question)
{
    const Sg_TextQuestion old = gQuestion;
    gQuestion = question;
    return old;
}

bool Sg_AskPort(const char* prompt)
{
    FWStr<255> text(Sg_CurrentPortText().c_str());
    const Sg_TextQuestion ask = gQuestion ? gQuestion : NoDialog;
    if (!ask(prompt, &text))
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
