/*
 * Hands each worker report to the control's matching operation: Dispatch narrows the general
 * handler to the main-event family and passes the event itself. Progress of file transfers is
 * scaled here too.
 */
#include "Rm_MainEvent.h"

namespace {

Rm_MainEventHandler& Handler(Comm_EventHandler& handler)
{
    return Comm_FamilyHandler<Rm_MainEventHandler>(handler);
}

} // namespace

void Rm_MainEventSlaveBusy::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleSlaveBusy(*this);
}

void Rm_MainEventFile::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleFile(*this);
}

uint16_t Rm_MainEventFile::PerMille(int64_t done, int64_t total)
{
    // The total is tested first, so 0 of 0 gives 0, not 1000, and the division never meets a zero.
    if (total <= 0 || done <= 0)
        return 0;
    // Caps the result at 1000; below that the division truncates, so 1999 of 2000 gives 999.
    if (done >= total)
        return 1000;
    // Files are below 2^32 bytes: the product stays far inside 64 bits.
    return static_cast<uint16_t>(done * 1000 / total);
}

void Rm_MainEventError::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleError(*this);
}

void Rm_MainEventFolderStitching::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleFolderStitching(*this);
}

void Rm_MainEventStitching::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleStitching(*this);
}

void Rm_MainEventRendering::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleRendering(*this);
}

void Rm_MainEventIdle::Dispatch(Comm_EventHandler& handler)
{
    Handler(handler).HandleIdle(*this);
}
