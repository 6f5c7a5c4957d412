/*
 * Formats debug text into a fixed buffer and routes it: text for stdout or stderr goes to the
 * installed writer, or to the system debugger when none is set, and other streams get it through
 * fputs.
 */
#include "FWDebugOutput.h"

#include "Win32_Debug.h"

#include <cstdarg>

namespace {

FWDebuggerWriter gWriter = nullptr;

} // namespace

int FWDebugPrintf(const char* format, ...)
{
    char buffer[256];
    buffer[0] = 0;
    std::va_list arguments;
    va_start(arguments, format);
    int count = format ? std::vsnprintf(buffer, sizeof buffer, format, arguments) : 0;
    va_end(arguments);
    // vsnprintf answers the length the full text would have had, so 300 is cut to the 255
    // characters kept; a negative answer means failure and gives empty text.
    if (count < 0) {
        buffer[0] = 0;
        count = 0;
    } else if (count > static_cast<int>(sizeof buffer) - 1) {
        count = static_cast<int>(sizeof buffer) - 1;
    }
    FWDebugOutput(buffer, stderr);
    return count;
}

void FWDebugOutput(const char* text, std::FILE* stream)
{
    if (!text)
        text = "";
    if (stream == stdout || stream == stderr) {
        if (gWriter)
            gWriter(text);
        else
            FWWriteToDebugger(text);
        return;
    }
    if (stream)
        std::fputs(text, stream);
}

FWDebuggerWriter FWSetDebuggerWriter(FWDebuggerWriter writer)
{
    FWDebuggerWriter previous = gWriter;
    gWriter = writer;
    return previous;
}
