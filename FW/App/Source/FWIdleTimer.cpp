#include "FWIdleTimer.h"

#include "Win32_FWIdleTimerManager.h"

#include <map>

namespace {

// Every living timer by id. A timer message carries the id the timer had when it was
// started; finding no entry here is how a message for a dead timer is recognised.
std::map<int32_t, FWIdleTimer*>& TimerMap()
{
    static std::map<int32_t, FWIdleTimer*> timers;
    return timers;
}

int32_t gNextTimerId = 1;

} // namespace

FWIdleTimer::FWIdleTimer() : fId(gNextTimerId++)
{
    TimerMap()[fId] = this;
}

FWIdleTimer::~FWIdleTimer()
{
    TimerMap().erase(fId);
}

void FWIdleTimer::Start(FWIdleTimer* timer, int32_t milliseconds)
{
    if (timer)
        FWIdleTimerManagerPACNT::StartRepeating(timer, milliseconds);
}

void FWIdleTimer::StartOnce(FWIdleTimer* timer, int32_t milliseconds)
{
    if (timer)
        FWIdleTimerManagerPACNT::StartOnce(timer, milliseconds);
}

void FWIdleTimer::Stop(FWIdleTimer* timer)
{
    if (timer)
        FWIdleTimerManagerPACNT::Stop(timer);
}

bool FWTimerExists(int32_t id)
{
    return TimerMap().count(id) != 0;
}
