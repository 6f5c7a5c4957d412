#ifndef FWIDLEHACKTIMER_H
#define FWIDLEHACKTIMER_H

#include "FWIdleTimer.h"

// The application's 10 ms timer: it keeps mouse tracking and idle passes going while the
// main loop waits for messages. Each firing hands an empty event to the dispatcher's
// HandleIdle.
class FWIdleHackTimer : public FWIdleTimer {
public:
    FWIdleHackTimer() = default;
    void Fire() override;
};

#endif
