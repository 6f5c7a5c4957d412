#include "Thds_Time.h"

#include "Win32_Windows.h"

namespace Quarrix {

namespace {

uint64_t ReadCounter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint64_t>(now.QuadPart);
}

uint64_t CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>(frequency.QuadPart);
}

// Read while the program loads, so that the count starts with the process, as the C run
// time's clock does; the run time's clock itself stops counting after 2^31 ms, half the
// range this clock must cover.
const uint64_t gStartCount = ReadCounter();

} // namespace

void Thds_Sleep(uint32_t milliseconds)
{
    Sleep(milliseconds == INFINITE ? INFINITE - 1 : milliseconds);
}

uint32_t Thds_CurrentMilliseconds()
{
    return Thds_MillisecondsFromCounts(ReadCounter() - gStartCount, CounterFrequency());
}

} // namespace Quarrix
