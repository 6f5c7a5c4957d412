#ifndef SCRIPTEDINPUTSOURCE_H
#define SCRIPTEDINPUTSOURCE_H

// An input source that plays a script, so that every loop that polls the input (tracking,
// waiting for the mouse to move or rest, idle passes against the clock) can be driven by a
// test. The source starts in its initial state (Now()); each Wait() moves to the next step.
// After the last step every button and key reads released and the clock keeps advancing,
// so that every tracking loop ends.
//
//     ScriptedInputSource input;
//     input.Now().MouseAtFrame(10, 10).Press(VK_LBUTTON);
//     input.Then().MouseAtFrame(30, 10).Later(20);
//     input.Then().Release(VK_LBUTTON);
//     FWInputSourceScope scope(&input);

#include "FWDisplay.h"
#include "FWInputSource.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

// A frame-window point in framework units to screen pixels, through the frame's client
// origin and the display scale (identity plus scale when there is no frame window).
inline POINT FrameToScreen(int32_t h, int32_t v)
{
    const float scale = FWGetDisplayScale();
    POINT where = {static_cast<LONG>(h * scale), static_cast<LONG>(v * scale)};
    if (HWND frame = Win32_Private::Instance().GetFrameHWND())
        ClientToScreen(frame, &where);
    return where;
}

// One state of the input: pointer, the virtual keys held down (buttons are keys 1, 2, 4)
// and the clock.
struct ScriptStep {
    int32_t x = 0;
    int32_t y = 0;
    std::set<int32_t> down;
    std::set<int32_t> toggled;
    int64_t milliseconds = 0;

    ScriptStep& MouseAt(int32_t screenX, int32_t screenY)
    {
        x = screenX;
        y = screenY;
        return *this;
    }
    ScriptStep& MouseAtFrame(int32_t h, int32_t v)
    {
        const POINT where = FrameToScreen(h, v);
        return MouseAt(where.x, where.y);
    }
    ScriptStep& Press(int32_t key)
    {
        down.insert(key);
        return *this;
    }
    ScriptStep& Release(int32_t key)
    {
        down.erase(key);
        return *this;
    }
    ScriptStep& ReleaseAll()
    {
        down.clear();
        return *this;
    }
    ScriptStep& Toggle(int32_t key, bool on)
    {
        if (on)
            toggled.insert(key);
        else
            toggled.erase(key);
        return *this;
    }
    // The clock at an absolute time, or later by a number of milliseconds.
    ScriptStep& At(int64_t ms)
    {
        milliseconds = ms;
        return *this;
    }
    ScriptStep& Later(int64_t ms)
    {
        milliseconds += ms;
        return *this;
    }
    // The same in ticks of 1/60 s (rounded up to whole milliseconds, so that the tick is
    // reached).
    ScriptStep& LaterTicks(int32_t ticks)
    {
        milliseconds += (static_cast<int64_t>(ticks) * 1000 + 59) / 60;
        return *this;
    }
};

class ScriptedInputSource : public FWInputSource {
public:
    explicit ScriptedInputSource(int64_t startMilliseconds = 0)
    {
        fSteps.emplace_back();
        fSteps.back().milliseconds = startMilliseconds;
    }

    // The state before the first Wait; edits show at once until then.
    ScriptStep& Now() { return fSteps.front(); }
    // Appends a step that starts as a copy of the last one.
    ScriptStep& Then()
    {
        fSteps.push_back(fSteps.back());
        return fSteps.back();
    }

    // After the script: how far the clock moves on each Wait.
    void SetMillisecondsPerWaitAfterEnd(int64_t ms) { fAfterEnd = ms; }

    int32_t WaitCount() const { return fWaits; }
    // The step being played (0: the initial state).
    size_t StepIndex() const { return fIndex; }
    // Whether a Wait has gone past the last step.
    bool PastEnd() const { return fPastEnd; }
    // Every pointer move the framework asked for, in screen pixels.
    const std::vector<std::pair<int32_t, int32_t>>& Warps() const { return fWarps; }

    int16_t AsyncKeyState(int32_t virtualKey) override
    {
        return State().down.count(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
    }
    int16_t KeyState(int32_t virtualKey) override
    {
        const ScriptStep& state = State();
        int32_t value = state.down.count(virtualKey) ? 0x8000 : 0;
        if (state.toggled.count(virtualKey))
            value |= 1;
        return static_cast<int16_t>(value);
    }
    void GetMousePosition(int32_t& x, int32_t& y) override
    {
        x = State().x;
        y = State().y;
    }
    // The pointer stays where it was put until a step moves it.
    void SetMousePosition(int32_t x, int32_t y) override
    {
        fWarps.emplace_back(x, y);
        Detach();
        fCurrent.x = x;
        fCurrent.y = y;
    }
    int64_t Milliseconds() override { return State().milliseconds; }
    void Wait() override
    {
        Detach();
        ++fWaits;
        if (fIndex + 1 < fSteps.size()) {
            ++fIndex;
            fCurrent = fSteps[fIndex];
            return;
        }
        fPastEnd = true;
        fCurrent.down.clear();
        fCurrent.milliseconds += fAfterEnd;
    }

private:
    // Until the input is first moved on, the initial step itself is the state.
    const ScriptStep& State() const { return fLive ? fSteps.front() : fCurrent; }
    void Detach()
    {
        if (fLive) {
            fCurrent = fSteps.front();
            fLive = false;
        }
    }

    std::deque<ScriptStep> fSteps;
    ScriptStep fCurrent;
    bool fLive = true;
    size_t fIndex = 0;
    int32_t fWaits = 0;
    bool fPastEnd = false;
    int64_t fAfterEnd = 17;
    std::vector<std::pair<int32_t, int32_t>> fWarps;
};

#endif
