#include "Comm_EventQueue.h"

#include <memory>

#include "Comm_Event.h"
#include "Comm_EventQueueLock.h"
#include "Thds_MutexLock.h"

using Quarrix::Thds_MutexLock;

Comm_EventQueue::Comm_EventQueue() = default;

Comm_EventQueue::~Comm_EventQueue()
{
    fEvents.clear();
}

void Comm_EventQueue::Post(Comm_Event* event)
{
    {
        Thds_MutexLock lock(fMutex);
        fEvents.push_back(event);
        // At the semaphore's maximum the signal is lost, but the event is queued all the
        // same: consumers look at the deque before they wait.
        fSemaphore.Signal();
    }
    if (fPostHook)
        fPostHook();
}

void Comm_EventQueue::WaitForEvent()
{
    {
        Thds_MutexLock lock(fMutex);
        if (!fEvents.empty()) {
            // Keeps the count in step with the deque; it may already be 0 when more
            // events were posted than the semaphore can count.
            fSemaphore.TryWait(0);
            return;
        }
    }
    // The deque was empty, so the count is 0 and the next post wakes this wait.
    fSemaphore.Wait();
}

void Comm_EventQueue::Lock()
{
    fMutex.Lock();
}

void Comm_EventQueue::Unlock()
{
    fMutex.Unlock();
}

Comm_Event* Comm_EventQueue::Front()
{
    Thds_MutexLock lock(fMutex);
    return fEvents.front();
}

void Comm_EventQueue::PopFront()
{
    Thds_MutexLock lock(fMutex);
    fEvents.pop_front();
}

bool Comm_EventQueue::IsEmpty()
{
    Thds_MutexLock lock(fMutex);
    return fEvents.empty();
}

int32_t Comm_EventQueue::Size()
{
    Thds_MutexLock lock(fMutex);
    return static_cast<int32_t>(fEvents.size());
}

int32_t Comm_EventQueue::Drain(Comm_EventHandler& handler)
{
    int32_t delivered = 0;
    while (!IsEmpty()) {
        // Never waits: the deque holds an event (only this thread takes them), so only the
        // count is brought in step.
        fSemaphore.TryWait(0);
        Comm_EventQueueLock lock(*this);
        std::unique_ptr<Comm_Event> event(Front());
        PopFront();
        try {
            event->Dispatch(handler);
        } catch (...) {
            // A failed delivery costs its event only; the user-interface thread goes on.
        }
        ++delivered;
    }
    return delivered;
}
