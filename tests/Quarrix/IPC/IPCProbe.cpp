// A small program for the process tests: it writes its current folder to "<own name>.cwd"
// beside itself, then stays until "<own name>.stop" appears there, or 20 seconds pass,
// so that a test can find it running and no probe outlives its test for long.

#include <windows.h>

#include <string>

int main()
{
    char exe[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 2;
    exe[length] = 0;
    std::string base(exe);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > base.rfind('\\'))
        base.erase(dot);

    char cwd[MAX_PATH + 1];
    DWORD cwdLength = GetCurrentDirectoryA(MAX_PATH, cwd);
    if (cwdLength == 0 || cwdLength >= MAX_PATH)
        return 3;

    // Written under another name first, so that a reader never sees half of it.
    const std::string partial = base + ".cwd.part";
    HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    WriteFile(file, cwd, cwdLength, &written, nullptr);
    CloseHandle(file);
    MoveFileExA(partial.c_str(), (base + ".cwd").c_str(), MOVEFILE_REPLACE_EXISTING);

    const std::string stop = base + ".stop";
    for (int i = 0; i < 400; ++i) {
        if (GetFileAttributesA(stop.c_str()) != INVALID_FILE_ATTRIBUTES)
            break;
        Sleep(50);
    }
    return 0;
}
