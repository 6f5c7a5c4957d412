/*
 * Passes queue calls straight to the thread's own queue and builds the worker's loop from those
 * same calls.
 */
#include "Comm_QueueThread.h"

#include <memory>

#include "Comm_Event.h"
#include "Thds_ExceptionX.h"

Comm_QueueThread::Comm_QueueThread() = default;

Comm_QueueThread::~Comm_QueueThread() = default;

void Comm_QueueThread::PostEvent(Comm_Event* event)
{
    fQueue.Post(event);
}

void Comm_QueueThread::WaitForEvent()
{
    fQueue.WaitForEvent();
}

Comm_Event* Comm_QueueThread::FrontEvent()
{
    return fQueue.Front();
}

void Comm_QueueThread::PopEvent()
{
    fQueue.PopFront();
}

bool Comm_QueueThread::HasEvent()
{
    return !fQueue.IsEmpty();
}

void Comm_QueueThread::RunEventLoop(Comm_EventHandler& handler)
{
    for (;;) {
        try {
            CheckTerminate();
            WaitForEvent();
            // The unique_ptr owns the event before it leaves the queue, so a Dispatch that throws
            // still deletes it.
            std::unique_ptr<Comm_Event> event(FrontEvent());
            PopEvent();
            event->Dispatch(handler);
        } catch (const Quarrix::Thds_TerminateThreadX&) {
            // This handler precedes the catch-all, which would otherwise swallow the stop request
            // and keep looping.
            return;
        } catch (...) {
            // One failed event must not end the worker: the next one may well succeed.
        }
    }
}
