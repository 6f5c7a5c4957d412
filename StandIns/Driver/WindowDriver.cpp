/*
 * Drives other programs' windows from a command line. Run is the loop: Advance picks the next step
 * name, the handler takes its values through Next, and the outcome decides whether the loop goes
 * on or ends with a status. Need must come before Next or NextNumber, which don't check the end of
 * argv themselves. The position in Steps is shared by Run and the handler, so a value the handler
 * leaves untaken is read as the next step's name.
 */
#include "WindowDriver.h"

#include <cstdio>
#include <cstdlib>

namespace WindowDriver {

void Steps::Need(int count) const
{
    if (index_ + count >= argc_) {
        std::fprintf(stderr, "%s: %s needs %d values\n", program_, step_.c_str(), count);
        std::exit(2);
    }
}

int Steps::NextNumber()
{
    return std::atoi(Next());
}

bool Steps::Advance()
{
    // index_ starts at 0, the program's own name, so the first call lands on argv_[1].
    if (++index_ >= argc_)
        return false;
    step_ = argv_[index_];
    return true;
}

int Run(Steps& steps, const std::function<Outcome(Steps&)>& handle, bool announce)
{
    while (steps.Advance()) {
        // The reference stays good for the messages below, since taking values moves index_ but
        // leaves step_ alone until the next Advance.
        const std::string& step = steps.Step();
        Outcome outcome = Outcome::Done;
        if (step == "--sleep") {
            steps.Need(1);
            Sleep(DWORD(steps.NextNumber()));
        } else {
            outcome = handle(steps);
        }
        if (outcome == Outcome::Unknown) {
            std::fprintf(stderr, "%s: unknown step %s\n", steps.Program(), step.c_str());
            return 2;
        }
        if (outcome == Outcome::Failed) {
            std::fprintf(stderr, "%s: the step %s failed\n", steps.Program(), step.c_str());
            return 1;
        }
        if (announce)
            std::printf("%s: %s done\n", steps.Program(), step.c_str());
        std::fflush(stdout);
    }
    return 0;
}

bool WaitUntil(int seconds, const std::function<bool()>& found)
{
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps to 0 during
    // the wait.
    const DWORD start = GetTickCount();
    do {
        if (found())
            return true;
        Sleep(100);
    } while (GetTickCount() - start < DWORD(seconds) * 1000);
    return false;
}

void SendMouse(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

void PressAndDrag(HWND frame, POINT from, int dh, int dv)
{
    SetForegroundWindow(frame);
    SetCursorPos(from.x, from.y);
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(120);
    for (int step = 1; (dh != 0 || dv != 0) && step <= 10; ++step) {
        // Multiplying before dividing keeps the path exact at its end: dh = 25 gives 2, 5, 7 and
        // so on up to 25.
        SetCursorPos(from.x + dh * step / 10, from.y + dv * step / 10);
        SendMouse(MOUSEEVENTF_MOVE);
        Sleep(40);
    }
    if (dh != 0 || dv != 0)
        Sleep(150);   // a pop-up menu follows the last move before the release
    SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(300);
}

std::vector<uint32_t> GrabWindow(HWND frame, HWND window, bool aboveAll, int& width, int& height)
{
    RECT r;
    GetWindowRect(window, &r);
    r.left = r.left < 0 ? 0 : r.left;
    r.top = r.top < 0 ? 0 : r.top;
    width = r.right - r.left;
    height = r.bottom - r.top;
    std::vector<uint32_t> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    // Another process's window is read from the screen, so it has to be in front.
    SetForegroundWindow(frame);
    if (aboveAll)
        SetWindowPos(frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(400);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // GetDIBits needs the bitmap not to be selected into a device context.
    SelectObject(memory, old);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down; a positive one would give them bottom up.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.resize(size_t(width) * size_t(height));
    const int rows = GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (aboveAll)
        SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (rows != height)
        pixels.clear();
    // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared to let pixels be
    // compared as plain numbers.
    for (uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFF;
    return pixels;
}

} // namespace WindowDriver
