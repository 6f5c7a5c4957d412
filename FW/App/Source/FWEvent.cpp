/*
 * Builds event records whose time, key and spare are zero until someone fills them in.
 */
#include "FWEvent.h"

FWEvent::FWEvent()
    : type(kNull), when(0), window(nullptr), key(0), spare(0), modifiers(0)
{
}

FWEvent::FWEvent(int32_t eventType, FWWindow* eventWindow, uint16_t modifierWord)
    : type(eventType), when(0), window(eventWindow), key(0), spare(0), modifiers(modifierWord)
{
}
