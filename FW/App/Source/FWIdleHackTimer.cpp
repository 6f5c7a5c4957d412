/*
 * Drives the dispatcher's idle handling from a timer, with a new event per firing.
 */
#include "FWIdleHackTimer.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"

void FWIdleHackTimer::Fire()
{
    FWEvent event;
    FWEventDispatcher::Instance().HandleIdle(event);
}
