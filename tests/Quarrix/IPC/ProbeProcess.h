#ifndef PROBEPROCESS_H
#define PROBEPROCESS_H

// Drives one of the probe programs built beside the tests (in the "probe" folder below the
// test program's own folder): clears its files, sees it start and tells it to stop. Every
// wait is bounded.

#include "TestFiles.h"

#include "Win32_Windows.h"

#include <string>

class ProbeProcess {
public:
    // name: the probe's file name without ".exe".
    explicit ProbeProcess(const std::string& name) : fName(name)
    {
        fFolder = OwnFolder() + "probe\\";
        DeleteFileA(File(".cwd").c_str());
        DeleteFileA(File(".stop").c_str());
    }
    ~ProbeProcess() { Stop(); }

    // The test program's own folder, with a trailing backslash.
    static std::string OwnFolder()
    {
        char path[MAX_PATH + 1];
        DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder(path, length);
        return folder.substr(0, folder.rfind('\\') + 1);
    }

    const std::string& Name() const { return fName; }
    const std::string& Folder() const { return fFolder; }
    std::string ExePath() const { return File(".exe"); }

    // True once the probe has written its current folder (at most timeoutMs).
    bool WaitForStart(DWORD timeoutMs) const
    {
        for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
            if (GetFileAttributesA(File(".cwd").c_str()) != INVALID_FILE_ATTRIBUTES)
                return true;
            Sleep(20);
        }
        return false;
    }

    std::string CurrentFolder() const { return ReadWholeFile(File(".cwd")); }

    void Stop() const
    {
        HANDLE file = CreateFileA(File(".stop").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }

    // Polls the predicate every 20 ms until it holds, at most timeoutMs.
    template <typename Predicate>
    static bool WaitFor(Predicate predicate, DWORD timeoutMs)
    {
        for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
            if (predicate())
                return true;
            Sleep(20);
        }
        return predicate();
    }

private:
    std::string File(const char* extension) const { return fFolder + fName + extension; }

    std::string fName;
    std::string fFolder;
};

#endif
