/*
 * Starts the stub program from the test program's own folder, waits for it within a time limit and
 * ends it when its owner object goes. Start leaves the process handle in fProcess, and both Wait
 * and the destructor work on it, so Wait answers -1 if no Start has succeeded.
 */
#include "RendererProcess.h"

#include "Win32_Windows.h"

namespace {

std::string StubPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A failed call or a path that fills the buffer gives an empty folder; npos + 1 then wraps to
    // 0 and the bare program name is left.
    std::string folder(path, length < sizeof path ? length : 0);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + RendererProcess::ProgramName() + ".exe";
}

} // namespace

std::string RendererProcess::Path()
{
    return StubPath();
}

RendererProcess::~RendererProcess()
{
    if (!fProcess)
        return;
    if (WaitForSingleObject(fProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(fProcess, 99);
        // TerminateProcess returns before the process is gone, so its end is awaited too.
        WaitForSingleObject(fProcess, 5000);
    }
    CloseHandle(fProcess);
}

bool RendererProcess::Start(int port, const std::vector<std::string>& steps)
{
    const std::string program = StubPath();
    std::string command = "\"" + program + "\" " + std::to_string(port);
    for (const std::string& step : steps)
        command += " \"" + step + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    fProcess = info.hProcess;
    return true;
}

int RendererProcess::Wait(unsigned milliseconds)
{
    if (!fProcess || WaitForSingleObject(fProcess, milliseconds) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(fProcess, &code);
    return static_cast<int>(code);
}

int RunRenderer(int port, const std::vector<std::string>& steps)
{
    RendererProcess renderer;
    if (!renderer.Start(port, steps))
        return -2;
    return renderer.Wait(15000);
}
