/*
 * Forwards receiver registration unchanged to the Windows registry, which holds all the state;
 * nothing is kept here.
 */
#include "FWDragReceiveRegistry.h"

#include "FWDragReceiveRegistryPACNT.h"

void FWDragReceiveRegistry::Register(FWDragReceiver* receiver, FWWindow* window, const FWRect& rect)
{
    FWDragReceiveRegistryPACNT::Register(receiver, window, rect);
}

void FWDragReceiveRegistry::Unregister(FWDragReceiver* receiver)
{
    FWDragReceiveRegistryPACNT::Unregister(receiver);
}
