// farm-driver: works a program's window as a user would, for the demo and the tests that run
// the farm's master as a real process. Steps run in the order given:
//
//   --window TITLE SECONDS   wait for the top-level window with that title; its largest
//                            child (the program's own window) is the one worked on
//   --click X Y              a left click at that point of the window (its native frame's
//                            coordinates, border included)
//   --shot FILE              the window's pixels as a portable pixmap
//   --until-file PATH SECONDS   wait until the file exists
//   --sleep MS
//   --close                  ask the top-level window to close
//
// Exit status 0 when every step succeeded, 1 at the first that did not, 2 for a wrong command
// line.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

HWND gFrame = nullptr;
HWND gWindow = nullptr;

BOOL CALLBACK LargestChild(HWND child, LPARAM found)
{
    RECT r;
    GetWindowRect(child, &r);
    HWND* best = reinterpret_cast<HWND*>(found);
    RECT b = {0, 0, 0, 0};
    if (*best)
        GetWindowRect(*best, &b);
    if ((r.right - r.left) * (r.bottom - r.top) > (b.right - b.left) * (b.bottom - b.top))
        *best = child;
    return TRUE;
}

bool WaitForWindow(const char* title, int seconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < DWORD(seconds) * 1000) {
        gFrame = FindWindowA(nullptr, title);
        if (gFrame && IsWindowVisible(gFrame)) {
            gWindow = nullptr;
            EnumChildWindows(gFrame, LargestChild, reinterpret_cast<LPARAM>(&gWindow));
            if (!gWindow)
                gWindow = gFrame;
            Sleep(300);  // let it draw
            return true;
        }
        Sleep(100);
    }
    return false;
}

bool Click(int x, int y)
{
    if (!gWindow)
        return false;
    RECT r;
    GetWindowRect(gWindow, &r);
    SetForegroundWindow(gFrame);
    SetCursorPos(r.left + x, r.top + y);
    Sleep(100);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input[0], sizeof(INPUT));
    Sleep(150);
    SendInput(1, &input[1], sizeof(INPUT));
    Sleep(200);
    return true;
}

bool Shot(const std::string& path)
{
    if (!gWindow)
        return false;
    RECT r;
    GetWindowRect(gWindow, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The window belongs to another process: its pixels are read from the screen, with the
    // window above every other for the moment (another program's window may lie over it).
    SetForegroundWindow(gFrame);
    SetWindowPos(gFrame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(gWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    HDC source = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    const int rows = GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, source);
    SetWindowPos(gFrame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (rows != height)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned char rgb[3] = {pixels[i + 2], pixels[i + 1], pixels[i]};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

bool UntilFile(const char* path, int seconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < DWORD(seconds) * 1000) {
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(100);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        auto need = [&](int count) {
            if (i + count >= argc) {
                std::fprintf(stderr, "farm-driver: %s needs %d values\n", step.c_str(), count);
                std::exit(2);
            }
        };
        bool ok = true;
        if (step == "--window") {
            need(2);
            ok = WaitForWindow(argv[i + 1], std::atoi(argv[i + 2]));
            i += 2;
        } else if (step == "--click") {
            need(2);
            ok = Click(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
            i += 2;
        } else if (step == "--shot") {
            need(1);
            ok = Shot(argv[++i]);
        } else if (step == "--until-file") {
            need(2);
            ok = UntilFile(argv[i + 1], std::atoi(argv[i + 2]));
            i += 2;
        } else if (step == "--sleep") {
            need(1);
            Sleep(DWORD(std::atoi(argv[++i])));
        } else if (step == "--close") {
            ok = gFrame && PostMessageA(gFrame, WM_CLOSE, 0, 0);
        } else {
            std::fprintf(stderr, "farm-driver: unknown step %s\n", step.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "farm-driver: the step %s failed\n", step.c_str());
            return 1;
        }
        std::printf("farm-driver: %s done\n", step.c_str());
        std::fflush(stdout);
    }
    return 0;
}
