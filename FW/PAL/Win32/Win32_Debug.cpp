// The debugger services of the Win32 platform layer.

#include "Win32_Debug.h"

#include "Win32_Windows.h"

#include <csignal>
#include <cstdlib>

namespace {

// The run time's abort raises SIGABRT first; ending here gives the exit code 1 that the
// framework promises and skips the run time's "abnormal termination" message, which a
// windowed program would show in a box of its own.
void ExitOnAbortSignal(int)
{
    std::_Exit(1);
}

} // namespace

void FWWriteToDebugger(const char* text)
{
    OutputDebugStringA(text ? text : "");
}

bool FWIsDebuggerAttached()
{
    return IsDebuggerPresent() != FALSE;
}

void FWBreakIntoDebugger()
{
    DebugBreak();
}

void FWAbortProgram()
{
    std::signal(SIGABRT, ExitOnAbortSignal);
    std::abort();
}
