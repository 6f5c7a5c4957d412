/*
 * Forwards tracking-loop calls to FWStillDownMoved and its reset; the FWPoint form reads into
 * 32-bit locals and narrows them to 16 bits.
 */
#include "FWMouseWatch.h"

#include "FWIdleProcess.h"
#include "FWPoint.h"

void FWResetMouseWatch()
{
    FWResetStillDownMoved();
}

bool FWWaitMouseMove(FWWindow* window, FWPoint& point)
{
    int32_t h = 0;
    int32_t v = 0;
    const bool down = FWStillDownMoved(window, h, v);
    point.Set(static_cast<int16_t>(h), static_cast<int16_t>(v));
    return down;
}

bool FWWaitMouseMoved(FWWindow* window, int32_t& h, int32_t& v)
{
    return FWStillDownMoved(window, h, v);
}
