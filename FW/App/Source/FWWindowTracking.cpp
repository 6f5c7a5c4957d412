#include "FWWindow.h"

#include "FWInputSource.h"
#include "Win32_FWUtils.h"

#include <cstdlib>

// Both waits poll the current input source and give it one pass per reading, so a
// scripted source drives them step by step and the system source yields its time slice.

bool FWWindow::WaitStill(const FWPoint& point, int32_t ticks)
{
    if (ticks <= 0)
        return true;

    FWInputSource& input = FWInputSource::Current();
    const int32_t start = FWTickCount();
    for (;;) {
        // A release ends the rest: the tracker it serves is over, and must not wait out
        // the delay first.
        if (!FWButtonIsDown())
            return false;
        FWPoint mouse;
        GetMouse(mouse);
        if (mouse != point)
            return false;
        if (FWTickCount() - start >= ticks)
            return true;
        input.Wait();
    }
}

bool FWWindow::WaitForDrag(const FWPoint& start, FWPoint* moved, bool once, int32_t threshold)
{
    FWInputSource& input = FWInputSource::Current();
    while (FWButtonIsDown()) {
        FWPoint mouse;
        GetMouse(mouse);
        if (std::abs(mouse.h - start.h) > threshold || std::abs(mouse.v - start.v) > threshold) {
            if (moved != nullptr)
                *moved = mouse;
            return true;
        }
        if (once)
            return true;
        input.Wait();
    }
    return false;
}
