#ifndef RENDERFARM_TESTS_CHILDPROCESS_H
#define RENDERFARM_TESTS_CHILDPROCESS_H

// Starts a helper program as a real process, and waits for it within a bound; one that
// outlives its test is ended.

#include "Win32_Windows.h"

#include <cstdint>
#include <string>

class ChildProcess {
public:
    // program: the helper's file name, found in the test program's folder.
    ChildProcess(const char* program, const std::string& arguments)
    {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        std::string text(path, length < sizeof path ? length : 0);
        const size_t slash = text.find_last_of('\\');
        std::string commandLine =
            "\"" + text.substr(0, slash + 1) + program + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        fStarted = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &fProcess) != 0;
    }
    // Any program by its whole command line, started in folder, its standard output and
    // error going to the file output (replaced).
    ChildProcess(const std::string& commandLine, const std::string& folder,
                 const std::string& output)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        fOutput = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (fOutput == INVALID_HANDLE_VALUE)
            return;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = fOutput;
        startup.hStdError = fOutput;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        std::string line = commandLine;
        fStarted = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                  nullptr, folder.c_str(), &startup, &fProcess) != 0;
    }
    ~ChildProcess()
    {
        if (fStarted) {
            if (WaitForSingleObject(fProcess.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(fProcess.hProcess, 99);
                WaitForSingleObject(fProcess.hProcess, 5000);
            }
            CloseHandle(fProcess.hThread);
            CloseHandle(fProcess.hProcess);
        }
        if (fOutput != INVALID_HANDLE_VALUE)
            CloseHandle(fOutput);
    }

    bool Started() const { return fStarted; }
    uint32_t Id() const { return fProcess.dwProcessId; }
    // Ends the child at once, as a crash would.
    void Kill()
    {
        if (fStarted && WaitForSingleObject(fProcess.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(fProcess.hProcess, 98);
            WaitForSingleObject(fProcess.hProcess, 5000);
        }
    }
    // The exit code, or -1 when the child did not end within the time.
    int32_t Wait(uint32_t milliseconds)
    {
        if (!fStarted || WaitForSingleObject(fProcess.hProcess, milliseconds) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(fProcess.hProcess, &code);
        return static_cast<int32_t>(code);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

private:
    bool fStarted = false;
    PROCESS_INFORMATION fProcess = {};
    HANDLE fOutput = INVALID_HANDLE_VALUE;
};

#endif
