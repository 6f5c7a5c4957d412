#ifndef SHELLTESTSUPPORT_H
#define SHELLTESTSUPPORT_H

// What the start-up and shell tests share: the file-system package for the whole program
// (locators are made from paths), the open-request queue read back as paths, and real
// child processes of the sample program with their windows found on the shared desktop.

#include "FS_Locator.h"
#include "FS_Package.h"
#include "FWDynamicString.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"
#include "WindowSearch.h"

#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ShellTest {

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        OleInitialize(nullptr);
        Quarrix::FS_Package::Init();
    }
    void TearDown() override
    {
        Quarrix::FS_Package::CleanUp();
        OleUninitialize();
    }
};

inline ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

// Empties the open-request queue and answers what it held, as paths.
inline std::vector<std::string> TakeOpenRequests()
{
    std::vector<std::string> paths;
    while (!FWNoOpenRequests()) {
        FWDynamicString path;
        Quarrix::FS_LocatorToPath(FWNextOpenRequest(), path, false);
        paths.push_back(path.CStr());
        FWPopOpenRequest();
    }
    return paths;
}

using WindowSearch::ChildTitles;
using WindowSearch::FindProcessWindow;
using WindowSearch::WaitUntil;

// The default value of a key under HKEY_CLASSES_ROOT, "<missing>" when there is none.
inline std::string DefaultValue(const std::string& key)
{
    char value[1024] = {};
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return "<missing>";
    return value;
}

inline std::string WindowsPath(std::string path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

inline std::string CurrentFolder()
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

// A running copy of a program, ended (and waited for) when the object goes.
class ChildProcess {
public:
    ChildProcess(const std::string& commandLine, const std::string& folder)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string line = commandLine;
        fStarted = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  folder.c_str(), &startup, &fInfo) != FALSE;
    }
    ~ChildProcess()
    {
        if (!fStarted)
            return;
        if (WaitForSingleObject(fInfo.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(fInfo.hProcess, 99);
            WaitForSingleObject(fInfo.hProcess, 5000);
        }
        CloseHandle(fInfo.hThread);
        CloseHandle(fInfo.hProcess);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return fStarted; }
    DWORD Id() const { return fInfo.dwProcessId; }
    // The exit code once it ended within the time, else -1.
    int64_t WaitForExit(DWORD milliseconds)
    {
        if (!fStarted || WaitForSingleObject(fInfo.hProcess, milliseconds) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(fInfo.hProcess, &code);
        return code;
    }
    HWND WaitForWindow(const char* className, const char* title, int32_t milliseconds)
    {
        HWND found = nullptr;
        WaitUntil([&] { return (found = FindProcessWindow(Id(), className, title)) != nullptr; },
                  milliseconds);
        return found;
    }

private:
    bool fStarted = false;
    PROCESS_INFORMATION fInfo = {};
};

} // namespace ShellTest

#endif
