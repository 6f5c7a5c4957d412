#ifndef FWIDLETIMER_H
#define FWIDLETIMER_H

#include <cstdint>

// An object that acts after a delay, backed by one platform timer. Every timer takes a
// new id at construction (ids are never reused) and is in the id map until it dies, so a
// late timer message for a dead timer finds nothing and fires nothing.
class FWIdleTimer {
public:
    FWIdleTimer();
    // Does not stop the platform timer; its messages are ignored from then on.
    virtual ~FWIdleTimer();
    virtual void Fire() = 0;

    int32_t GetId() const { return fId; }

    // A repeating timer, a timer that fires once, and stopping; starting a timer first
    // stops the one the object has.
    static void Start(FWIdleTimer* timer, int32_t milliseconds);
    static void StartOnce(FWIdleTimer* timer, int32_t milliseconds);
    static void Stop(FWIdleTimer* timer);

private:
    FWIdleTimer(const FWIdleTimer&) = delete;
    FWIdleTimer& operator=(const FWIdleTimer&) = delete;

    int32_t fId;
};

// Whether a timer with that id is alive.
bool FWTimerExists(int32_t id);

#endif
