#include "Dbg_AssertionFailure.h"

#include "Dbg_Imp.h"
#include "Dbg_ImpPAC.h"

#include <string>

namespace Quarrix {

void Dbg_AssertionFailure(const char* file, int line, const char* message)
{
    std::string text;
    bool composed = true;
    try {
        Dbg_Imp::ComposeMessage("Assertion failed", file, line, message, text);
    } catch (...) {
        composed = false;
    }
    // The hook runs outside the try: a hook that throws (a test's) must reach the caller.
    const char* report = composed ? text.c_str()
                                  : "Assertion failed; no message string is available because "
                                    "an exception was thrown while composing the message "
                                    "string.";
    Dbg_ImpPAC::AssertionFailure(report);
    // A replaced hook that returns still ends the program, without a second report.
    Dbg_ImpPAC::EndProgram();
}

} // namespace Quarrix
