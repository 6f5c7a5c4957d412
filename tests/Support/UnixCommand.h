#ifndef UNIXCOMMAND_H
#define UNIXCOMMAND_H

// Programs of the machine the tests run on (the independent peers of the published formats:
// ffmpeg, netpbm), started from a Windows test: Wine runs a program that is not a Windows one
// as the machine's own, but hands back neither its exit status nor its output, so the
// command runs in a shell script that writes both into files beside the script.

#include "TestFiles.h"
#include "Win32_Windows.h"

#include <cstdint>
#include <string>

// "Z:\a\b" as the machine names it, "/a/b".
inline std::string UnixPath(const std::string& windowsPath)
{
    std::string path = windowsPath;
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
        path = path.substr(2);
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return path;
}

// Runs the shell command line; answers its exit status (-1 when it could not be run or did
// not end within the time), its standard output and error in output.
inline int32_t RunUnixCommand(const std::string& command, std::string& output,
                              uint32_t milliseconds = 60000)
{
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    std::string base = std::string(folder, length) + "\\unixcommand";
    const std::string script = base + ".sh", out = base + ".out", status = base + ".status";
    DeleteFileA(out.c_str());
    DeleteFileA(status.c_str());
    // In braces, so that the command's own redirections keep their files.
    WriteWholeFile(script, "{ " + command + "\n} > '" + UnixPath(out) + "' 2>&1\necho $? > '" +
                               UnixPath(status) + "'\n");
    std::string line = "/bin/sh \"" + UnixPath(script) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return -1;
    // The status file is the end: the process handle of a program that is not a Windows one
    // may be signalled before the script is through.
    int32_t result = -1;
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        const std::string text = ReadWholeFile(status);
        if (!text.empty() && text.back() == '\n') {
            result = std::stoi(text);
            break;
        }
        Sleep(20);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    output = ReadWholeFile(out);
    return result;
}

// Sends a signal ("STOP", "CONT") to the Unix processes of one Windows program file, found by
// its whole path, which no other test's process shares; the path's separators match either
// form, "Z:\\a\\b" or "/a/b".
inline void SignalProgram(const std::string& windowsProgram, const char* signal)
{
    std::string pattern;
    for (char c : UnixPath(windowsProgram))
        pattern += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-'
                       ? std::string(1, c)
                       : std::string(".");
    std::string output;
    RunUnixCommand(std::string("for p in $(pgrep -if -- '") + pattern + "'); do kill -" + signal +
                       " $p; done",
                   output, 20000);
}

#endif
