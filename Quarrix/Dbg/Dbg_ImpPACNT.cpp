// The Windows half of the debug package. A broken invariant of the library ends the program
// on the spot: nothing is shown, nothing is logged, no clean-up runs, and the exit code is 1.

#include "Dbg_ImpPAC.h"

#include <csignal>
#include <cstdlib>

namespace Quarrix {

namespace {

// The runtime's abort ends the process with code 3; the suite's programs end an assertion
// with code 1, so the abort signal is turned into that code.
extern "C" void ExitOnAbortSignal(int)
{
    std::_Exit(1);
}

Dbg_AssertionHook gAssertionHook = Dbg_ImpPAC::DefaultAssertionHook;

} // namespace

void Dbg_ImpPAC::Init()
{
}

void Dbg_ImpPAC::CleanUp()
{
}

void Dbg_ImpPAC::DefaultAssertionHook(const char*)
{
    std::signal(SIGABRT, ExitOnAbortSignal);
    std::abort();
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
