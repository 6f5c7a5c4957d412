/*
 * Supplies the defaults that let a subclass override just the events it wants. Input events and
 * view reports are declined with false, but ControlClick and DispatchViewHit forward through
 * virtual calls, so a subclass that overrides MouseDown gets control-clicks too. Unless
 * overridden, a handler targets itself and ends the chain with a null next handler.
 */
#include "FWEventHandler.h"

#include "FWEvent.h"

FWEventHandler::~FWEventHandler() = default;

bool FWEventHandler::MouseDown(FWEvent&) { return false; }
bool FWEventHandler::MouseUp(FWEvent&) { return false; }
bool FWEventHandler::SpareEvent(FWEvent&, int32_t) { return false; }
bool FWEventHandler::KeyDown(FWEvent&) { return false; }
bool FWEventHandler::AutoKey(FWEvent&) { return false; }
bool FWEventHandler::KeyUp(FWEvent&) { return false; }
bool FWEventHandler::ControlClick(FWEvent& event) { return MouseDown(event); }
void FWEventHandler::SetEventHandler(FWEventHandler* handler) { fEventHandler = handler; }
FWEventHandler* FWEventHandler::EventHandler() { return fEventHandler; }
bool FWEventHandler::HandleViewChanged(FWView*, FWViewMessage) { return false; }
bool FWEventHandler::HandleViewHit(FWView*) { return false; }
bool FWEventHandler::HandleViewContextHit(FWView*) { return false; }

bool FWEventHandler::DispatchViewHit(FWView* view, FWEvent* event)
{
    // A null event counts as a plain hit, so the pointer is tested before IsControlClick.
    if (event && event->IsControlClick())
        return HandleViewContextHit(view);
    return HandleViewHit(view);
}

FWEventHandler* FWEventHandler::TargetHandler(FWEvent&) { return this; }
FWEventHandler* FWEventHandler::NextHandler(FWEvent&) { return nullptr; }
