#ifndef WIN32_DEBUG_H
#define WIN32_DEBUG_H

// The debugger services that the framework's assertion reporting and debug output call.
// This header is portable (no <windows.h>); the Win32 definitions live beside it.

// Writes the text to the debugger's output; without a debugger the system drops it.
void FWWriteToDebugger(const char* text);
// Whether a debugger is attached to this process.
bool FWIsDebuggerAttached();
// Stops in the attached debugger. Without one the system would end the program, so
// callers ask FWIsDebuggerAttached first.
void FWBreakIntoDebugger();
// Ends the program through the run time's abort with exit code 1, without the run
// time's own message or error report.
[[noreturn]] void FWAbortProgram();

#endif
