// The system input source: the state the framework reads through FWInputSource comes
// from the Win32 calls below unless a program installs a source of its own.

#include "FWInputSource.h"

#include "Win32_Windows.h"

#include <ctime>

namespace {

class SystemInputSource : public FWInputSource {
public:
    int16_t AsyncKeyState(int32_t virtualKey) override
    {
        return static_cast<int16_t>(GetAsyncKeyState(virtualKey));
    }

    int16_t KeyState(int32_t virtualKey) override
    {
        return static_cast<int16_t>(GetKeyState(virtualKey));
    }

    void GetMousePosition(int32_t& x, int32_t& y) override
    {
        POINT where = {0, 0};
        GetCursorPos(&where);
        x = where.x;
        y = where.y;
    }

    void SetMousePosition(int32_t x, int32_t y) override
    {
        SetCursorPos(x, y);
    }

    // The run-time clock, as the framework's ticks have always been counted.
    int64_t Milliseconds() override
    {
        const clock_t now = std::clock();
        if (now == static_cast<clock_t>(-1))
            return 0;
        return static_cast<int64_t>(now) * 1000 / CLOCKS_PER_SEC;
    }

    // A polling loop must not starve the rest of the system; a millisecond's sleep is
    // far below anything a user can notice.
    void Wait() override
    {
        Sleep(1);
    }
};

SystemInputSource gSystemSource;
FWInputSource* gInstalled = nullptr;

} // namespace

FWInputSource::~FWInputSource() = default;

FWInputSource& FWInputSource::System()
{
    return gSystemSource;
}

FWInputSource& FWInputSource::Current()
{
    return gInstalled ? *gInstalled : gSystemSource;
}

FWInputSource* FWInputSource::Install(FWInputSource* source)
{
    FWInputSource* previous = gInstalled;
    gInstalled = source == &gSystemSource ? nullptr : source;
    return previous;
}
