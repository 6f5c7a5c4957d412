/*
 * Turns the calls of a running conversion into lines on a stream that the caller owns and keeps
 * open. Progress lines depend on the flag given at construction, while messages are written and
 * counted regardless of it.
 */
#include "ConsoleProgressSink.h"

ConsoleProgressSink::ConsoleProgressSink(std::FILE* stream, bool showProgress)
    : fStream(stream), fShowProgress(showProgress), fMessages(0)
{
}

void ConsoleProgressSink::BeginItem(const char* title, const char* unit, int32_t minimum,
                                    int32_t maximum)
{
    if (fShowProgress)
        std::fprintf(fStream, "progress: %s (%s %d to %d)\n", title, unit,
                     static_cast<int>(minimum), static_cast<int>(maximum));
}

void ConsoleProgressSink::ChangeItem(const char* title, const char* unit, int32_t minimum,
                                     int32_t maximum)
{
    // A changed item prints the same line as a new one.
    BeginItem(title, unit, minimum, maximum);
}

void ConsoleProgressSink::SetValue(int32_t value)
{
    if (fShowProgress)
        std::fprintf(fStream, "progress: %d\n", static_cast<int>(value));
}

void ConsoleProgressSink::Refresh()
{
}

void ConsoleProgressSink::EndItem()
{
    if (fShowProgress)
        std::fprintf(fStream, "progress: done\n");
}

void ConsoleProgressSink::ShowMessage(const char* text)
{
    ++fMessages;
    std::fprintf(fStream, "message: %s\n", text);
    // Flushed at once, so the message is out even if the program stops before the stream is
    // closed.
    std::fflush(fStream);
}
