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

#include "WindowDriver.h"

#include <cstdio>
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
    const bool found = WindowDriver::WaitUntil(seconds, [title] {
        gFrame = FindWindowA(nullptr, title);
        return gFrame && IsWindowVisible(gFrame);
    });
    if (!found)
        return false;
    gWindow = nullptr;
    EnumChildWindows(gFrame, LargestChild, reinterpret_cast<LPARAM>(&gWindow));
    if (!gWindow)
        gWindow = gFrame;
    Sleep(300);  // let it draw
    return true;
}

bool Click(int x, int y)
{
    if (!gWindow)
        return false;
    RECT r;
    GetWindowRect(gWindow, &r);
    WindowDriver::PressAndDrag(gFrame, POINT{r.left + x, r.top + y}, 0, 0);
    return true;
}

bool Shot(const std::string& path)
{
    if (!gWindow)
        return false;
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = WindowDriver::GrabWindow(gFrame, gWindow, true, width, height);
    if (pixels.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (const uint32_t pixel : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

bool UntilFile(const char* path, int seconds)
{
    return WindowDriver::WaitUntil(seconds, [path] { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; });
}

WindowDriver::Outcome RunStep(WindowDriver::Steps& steps)
{
    const std::string& step = steps.Step();
    bool ok = true;
    if (step == "--window") {
        steps.Need(2);
        const char* title = steps.Next();
        ok = WaitForWindow(title, steps.NextNumber());
    } else if (step == "--click") {
        steps.Need(2);
        const int x = steps.NextNumber();
        ok = Click(x, steps.NextNumber());
    } else if (step == "--shot") {
        steps.Need(1);
        ok = Shot(steps.Next());
    } else if (step == "--until-file") {
        steps.Need(2);
        const char* path = steps.Next();
        ok = UntilFile(path, steps.NextNumber());
    } else if (step == "--close") {
        ok = gFrame && PostMessageA(gFrame, WM_CLOSE, 0, 0);
    } else {
        return WindowDriver::Outcome::Unknown;
    }
    return WindowDriver::OutcomeOf(ok);
}

} // namespace

int main(int argc, char** argv)
{
    WindowDriver::Steps steps("farm-driver", argc, argv);
    return WindowDriver::Run(steps, RunStep, true);
}
