/*
 * Turns the process's command line into open requests. Splitting yields names without quotes or
 * the program's own path; each name is then made absolute against the current folder and becomes a
 * locator, and the locators are queued in command-line order. Nothing remembers an earlier run, so
 * a second call to Win32_QueueCommandLineFiles queues the same files again.
 */
#include "Win32_CommandLine.h"

#include "FS_Locator.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"

#include <vector>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Reads one entry from text; answers where the next one may begin.
const char* ReadEntry(const char* text, std::string& entry)
{
    entry.clear();
    bool quoted = false;
    for (; *text; ++text) {
        if (*text == '"') {
            // A quote only switches the mode and is dropped, so "a b"c reads as the single entry a
            // bc.
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsSpace(*text))
            break;
        entry.push_back(*text);
    }
    return text;
}

// A name as the starter meant it: relative to the current folder.
std::string FullPath(const std::string& name)
{
    std::vector<char> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return name;
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        // When the buffer is too small the call answers the size needed, terminator included, and
        // the second attempt uses it.
        buffer.resize(static_cast<size_t>(length) + 1);
    }
    return name;
}

} // namespace

void Win32_SplitCommandLine(const char* commandLine, std::vector<std::string>& files)
{
    files.clear();
    if (!commandLine)
        return;
    const char* text = commandLine;
    std::string entry;
    while (IsSpace(*text))
        ++text;
    // Read only to step past it; the next read clears the entry.
    text = ReadEntry(text, entry);   // the program's own path
    for (;;) {
        while (IsSpace(*text))
            ++text;
        if (!*text)
            break;
        text = ReadEntry(text, entry);
        if (!entry.empty())
            files.push_back(entry);
    }
}

void Win32_ParseCommandLine(std::vector<Quarrix::FS_Locator>& files)
{
    files.clear();
    std::vector<std::string> names;
    Win32_SplitCommandLine(GetCommandLineA(), names);
    for (const std::string& name : names) {
        Quarrix::FS_Locator locator;
        Quarrix::FS_PathToLocator(locator, FullPath(name).c_str());
        files.push_back(locator);
    }
}

void Win32_QueueCommandLineFiles()
{
    std::vector<Quarrix::FS_Locator> files;
    Win32_ParseCommandLine(files);
    for (const Quarrix::FS_Locator& file : files)
        FWQueueOpenRequest(file);
}
