#ifndef FWDEBUGOUTPUT_H
#define FWDEBUGOUTPUT_H

#include <cstdio>

#if defined(__MINGW_PRINTF_FORMAT)
#define FW_PRINTF_FORMAT(f, a) __attribute__((format(__MINGW_PRINTF_FORMAT, f, a)))
#elif defined(__GNUC__)
#define FW_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define FW_PRINTF_FORMAT(f, a)
#endif

// Formats printf-style into 256 characters (at most 255 of text are kept) and writes the
// text with FWDebugOutput to the standard error stream. Answers the number of characters
// written, after the cut.
int FWDebugPrintf(const char* format, ...) FW_PRINTF_FORMAT(1, 2);

// Writes the text to the stream. Text meant for the standard output or standard error
// stream goes to the debugger's output instead: a windowed program has neither.
void FWDebugOutput(const char* text, std::FILE* stream);

// Where FWDebugOutput sends the debugger's text. The system's debugger output unless
// replaced; installing null restores it. Answers the writer replaced.
using FWDebuggerWriter = void (*)(const char* text);
FWDebuggerWriter FWSetDebuggerWriter(FWDebuggerWriter writer);

#endif
