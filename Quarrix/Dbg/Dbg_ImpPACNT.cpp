// The Windows half of the debug package. A broken invariant of the library is shown through
// the framework's assertion box (or, with no box to show, written to the debugger's output)
// and then ends the program on the spot: no clean-up runs, and the exit code is 1.

#include "Dbg_ImpPAC.h"

#include "FWAssertion.h"
#include "Win32_Debug.h"

namespace Quarrix {

namespace {

Dbg_AssertionHook gAssertionHook = Dbg_ImpPAC::DefaultAssertionHook;

} // namespace

void Dbg_ImpPAC::Init()
{
}

void Dbg_ImpPAC::CleanUp()
{
}

void Dbg_ImpPAC::DefaultAssertionHook(const char* text)
{
    // Whatever is chosen in the box, or goes wrong while showing it, the program ends: the
    // library's callers rely on an assertion never returning.
    try {
        FWAssertionReport(text);
    } catch (...) {
    }
    EndProgram();
}

void Dbg_ImpPAC::EndProgram()
{
    FWAbortProgram();
}

void Dbg_ImpPAC::AssertionFailure(const char* text)
{
    gAssertionHook(text);
}

Dbg_AssertionHook Dbg_ImpPAC::SetAssertionHook(Dbg_AssertionHook hook)
{
    Dbg_AssertionHook previous = gAssertionHook;
    gAssertionHook = hook ? hook : DefaultAssertionHook;
    return previous;
}

} // namespace Quarrix
