#ifndef FWINPUTSOURCE_H
#define FWINPUTSOURCE_H

#include <cstdint>

// Where the framework reads the user's input state: the mouse buttons and position, the
// keys and the clock. Every key test, modifier word, mouse reading, tick count and
// tracking loop of the framework asks the current source, so a program (a test, a
// recorder) can install a source of its own and drive tracking loops step by step. The
// system source, current unless another is installed, asks the platform.
//
// Positions are device pixels in screen coordinates, as the system reports the pointer;
// the framework converts them to its own coordinates.
class FWInputSource {
public:
    virtual ~FWInputSource();

    // The state of a virtual key in the system's two forms: bit 15 set while the key is
    // down, bit 0 set when it was pressed since the last query (asynchronous form); bit 15
    // down, bit 0 toggled on (Caps Lock, Num Lock; the synchronous form). Mouse buttons are
    // virtual keys 1 (left), 2 (right) and 4 (middle).
    virtual int16_t AsyncKeyState(int32_t virtualKey) = 0;
    virtual int16_t KeyState(int32_t virtualKey) = 0;

    virtual void GetMousePosition(int32_t& x, int32_t& y) = 0;
    // Moves the pointer (the framework warps it while tracking with wrap-around).
    virtual void SetMousePosition(int32_t x, int32_t y) = 0;

    // The run-time clock in milliseconds; ticks of 1/60 s are derived from it.
    virtual int64_t Milliseconds() = 0;

    // Called once per pass by every loop that polls the input (tracking, waiting for the
    // mouse to move or rest). The system source sleeps for a millisecond, so that a loop
    // does not starve the system; a scripted source takes its next step here.
    virtual void Wait() = 0;

    // The source in use.
    static FWInputSource& Current();
    // Installs source (null: the system source again); answers the one it replaces, or
    // null when that was the system source. The caller keeps ownership.
    static FWInputSource* Install(FWInputSource* source);
    static FWInputSource& System();
};

// Installs a source for one scope and puts the previous one back.
class FWInputSourceScope {
public:
    explicit FWInputSourceScope(FWInputSource* source) : fPrevious(FWInputSource::Install(source)) {}
    ~FWInputSourceScope() { FWInputSource::Install(fPrevious); }

    FWInputSourceScope(const FWInputSourceScope&) = delete;
    FWInputSourceScope& operator=(const FWInputSourceScope&) = delete;

private:
    FWInputSource* fPrevious;
};

#endif
