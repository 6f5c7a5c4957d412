// One Windows thread timer per framework timer. The timers belong to no window, so Windows
// posts their messages to the thread's queue; the message translation (and the frame
// window, should one reach it) hands them to TimerFired.

#include "Win32_FWIdleTimerManager.h"

#include "FWIdleTimer.h"

#include "Win32_Windows.h"

#include <map>

namespace {

struct TimerRecord {
    FWIdleTimer* timer;   // not owned; may have died since (see TimerFired)
    int32_t timerId;
    uint8_t once;
};

std::map<UINT_PTR, TimerRecord>& Timers()
{
    static std::map<UINT_PTR, TimerRecord> timers;
    return timers;
}

// An entry belongs to a timer by address and id: a dead timer's address may come back
// with a new timer, whose id is new.
bool Belongs(const TimerRecord& record, const FWIdleTimer* timer)
{
    return record.timer == timer && record.timerId == timer->GetId();
}

void StartTimer(FWIdleTimer* timer, int32_t milliseconds, bool once)
{
    FWIdleTimerManagerPACNT::Stop(timer);
    const UINT elapse = milliseconds > 0 ? static_cast<UINT>(milliseconds) : 0;
    const UINT_PTR id = SetTimer(nullptr, 0, elapse, nullptr);
    // A refused timer (id 0) is not recorded and never fires.
    if (id == 0)
        return;
    Timers()[id] = TimerRecord{timer, timer->GetId(), static_cast<uint8_t>(once ? 1 : 0)};
}

} // namespace

void FWIdleTimerManagerPACNT::StartRepeating(FWIdleTimer* timer, int32_t milliseconds)
{
    StartTimer(timer, milliseconds, false);
}

void FWIdleTimerManagerPACNT::StartOnce(FWIdleTimer* timer, int32_t milliseconds)
{
    StartTimer(timer, milliseconds, true);
}

void FWIdleTimerManagerPACNT::Stop(FWIdleTimer* timer)
{
    auto& timers = Timers();
    for (auto entry = timers.begin(); entry != timers.end(); ++entry) {
        if (Belongs(entry->second, timer)) {
            KillTimer(nullptr, entry->first);
            timers.erase(entry);
            return;
        }
    }
}

void FWIdleTimerManagerPACNT::TimerFired(uintptr_t timerId)
{
    auto& timers = Timers();
    const auto entry = timers.find(static_cast<UINT_PTR>(timerId));
    if (entry == timers.end())
        return;
    const TimerRecord record = entry->second;
    // The object died without stopping its timer: its pointer must not be touched. Its
    // Windows timer would go on posting messages for nobody, so it goes now.
    if (!FWTimerExists(record.timerId)) {
        KillTimer(nullptr, entry->first);
        timers.erase(entry);
        return;
    }
    // Gone before Fire runs, so that Fire may start the timer again.
    if (record.once)
        Stop(record.timer);
    record.timer->Fire();
}

bool FWIdleTimerManagerPACNT::IsRunning(const FWIdleTimer* timer)
{
    return WindowsTimerId(timer) != 0;
}

uintptr_t FWIdleTimerManagerPACNT::WindowsTimerId(const FWIdleTimer* timer)
{
    for (const auto& entry : Timers()) {
        if (Belongs(entry.second, timer))
            return static_cast<uintptr_t>(entry.first);
    }
    return 0;
}

int32_t FWIdleTimerManagerPACNT::TimerCount()
{
    return static_cast<int32_t>(Timers().size());
}
