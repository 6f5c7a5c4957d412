/*
 * Routes the events of the render and stitcher threads to their handlers. Each Dispatch names its
 * own handler family, so an event must be posted to a thread whose handler belongs to that family;
 * both families have an Abort, and only the event's type tells them apart.
 */
#include "Rm_RenderEvent.h"
#include "Rm_StitcherEvent.h"

void Rm_RenderEventRender::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rm_RenderEventHandler>(handler).Render(*this);
}

void Rm_RenderEventAbort::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rm_RenderEventHandler>(handler).Abort(*this);
}

void Rm_StitcherEventStitch::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rm_StitcherEventHandler>(handler).Stitch(*this);
}

void Rm_StitcherEventSubframeStitch::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rm_StitcherEventHandler>(handler).SubframeStitch(*this);
}

void Rm_StitcherEventFolderStitch::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rm_StitcherEventHandler>(handler).FolderStitch(*this);
}

void Rm_StitcherEventAbort::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rm_StitcherEventHandler>(handler).Abort(*this);
}
