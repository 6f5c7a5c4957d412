// farm-shot: keeps a picture of a program's window as the user sees it, for the farm's
// demonstration, and can close the window afterwards.
//
//   farm-shot --title TITLE --ppm FILE [--wait MILLISECONDS] [--close]
//
// It waits (5 s unless told) for a shown top-level window with that title, draws it anew,
// writes its pixels, border and menu bar included, as a portable pixmap and, with --close,
// asks the window to close and waits for it to go. Exit status 0 when the picture was
// written (and the window closed when asked), 1 when the window was not there or the file
// could not be written, 2 for a wrong command line.

#include "WindowCapture.h"
#include "Win32_Windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string title;
    std::string ppm;
    DWORD wait = 5000;
    bool close = false;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;
        if (word == "--title" && hasValue)
            options.title = argv[++i];
        else if (word == "--ppm" && hasValue)
            options.ppm = argv[++i];
        else if (word == "--wait" && hasValue)
            options.wait = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
        else if (word == "--close")
            options.close = true;
        else
            return false;
    }
    return !options.title.empty() && !options.ppm.empty();
}

HWND WaitForWindow(const std::string& title, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowA(nullptr, title.c_str());
        if (window && IsWindowVisible(window))
            return window;
        if (GetTickCount() - start >= milliseconds)
            return nullptr;
        Sleep(50);
    }
}

bool WritePpm(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", int(width), int(height));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[3 * x] = static_cast<unsigned char>(p >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(p);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: farm-shot --title TITLE --ppm FILE [--wait MILLISECONDS] [--close]\n");
        return 2;
    }
    HWND window = WaitForWindow(options.title, options.wait);
    if (!window) {
        std::fprintf(stderr, "farm-shot: no window \"%s\" is shown\n", options.title.c_str());
        return 1;
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    Sleep(200);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = CaptureWindow(window, width, height);
    if (pixels.empty() || !WritePpm(options.ppm, width, height, pixels)) {
        std::fprintf(stderr, "farm-shot: could not write %s\n", options.ppm.c_str());
        return 1;
    }
    if (options.close) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        const DWORD start = GetTickCount();
        while (IsWindow(window)) {
            if (GetTickCount() - start >= 10000) {
                std::fprintf(stderr, "farm-shot: \"%s\" did not close\n", options.title.c_str());
                return 1;
            }
            Sleep(50);
        }
    }
    return 0;
}
