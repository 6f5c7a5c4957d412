#ifndef WIN32_FWIDLETIMERMANAGER_H
#define WIN32_FWIDLETIMERMANAGER_H

#include <cstdint>

class FWIdleTimer;

// One Windows thread timer per timer object; a timer message (from the queue or the frame
// window) fires the object on the user-interface thread, unless the object died since.
class FWIdleTimerManagerPACNT {
public:
    static void StartRepeating(FWIdleTimer* timer, int32_t milliseconds);
    static void StartOnce(FWIdleTimer* timer, int32_t milliseconds);
    static void Stop(FWIdleTimer* timer);
    // The handler of a timer message (its wParam).
    static void TimerFired(uintptr_t timerId);
    // Whether a (living) object has a Windows timer now, and its id (0 when none).
    static bool IsRunning(const FWIdleTimer* timer);
    static uintptr_t WindowsTimerId(const FWIdleTimer* timer);
    // How many Windows timers the service keeps.
    static int32_t TimerCount();
};

#endif
