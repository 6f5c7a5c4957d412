#include "FWAssertion.h"

#include "FWDebugOutput.h"
#include "FWMessagePresenter.h"
#include "Win32_Debug.h"

#include <cstdio>

namespace {

const int32_t kAssertionIcon = 141;

bool ShowAssertion(const char* text, const char* written)
{
    FWMessageRequest box(text);
    box.SetIcon(kAssertionIcon);
    box.SetButton1Text("Abort");
    box.SetButton2Text("Switch to Debugger");
    box.SetDefaultButton(kFWFirstButton);
    box.SetCancelButton(kFWSecondButton);
    box.SetBeep(true);

    // Only an explicit Abort ends the program; a box closed any other way goes on as
    // Switch does, since ending the program is the one choice that cannot be undone.
    if (FWMessagePresenter::Show(box) == kFWFirstButton)
        FWAbortProgram();

    FWDebugPrintf("%s", written);
    if (FWIsDebuggerAttached())
        FWBreakIntoDebugger();
    return true;
}

} // namespace

bool FWAssertionFailure(const char* message, const char* file, int line)
{
    if (!message)
        message = "";
    char where[256];
    std::snprintf(where, sizeof where, "An assertion failed in %s on line %d.", file ? file : "", line);
    char text[500];
    if (*message)
        std::snprintf(text, sizeof text, "%s\r\r%s", where, message);
    else
        std::snprintf(text, sizeof text, "%s", where);
    return ShowAssertion(text, message);
}

bool FWAssertionReport(const char* text)
{
    return ShowAssertion(text ? text : "", text ? text : "");
}
