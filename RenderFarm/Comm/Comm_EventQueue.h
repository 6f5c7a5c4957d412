#ifndef RENDERFARM_COMM_EVENTQUEUE_H
#define RENDERFARM_COMM_EVENTQUEUE_H

#include <cstdint>
#include <deque>
#include <functional>

#include "Thds_Mutex.h"
#include "Thds_Semaphore.h"

class Comm_Event;
class Comm_EventHandler;

// A first-in, first-out queue of events between threads: any thread posts, exactly one
// thread consumes. The semaphore counts posted events so that a consumer can sleep until
// there is work; it is capped (10000), so a consumer never trusts it alone and takes what
// the deque holds first.
// Invariant: the semaphore's count never exceeds the number of queued events.
class Comm_EventQueue {
public:
    // Throws Quarrix::Thds_MutexX or Quarrix::Thds_ExceptionX when the system refuses.
    Comm_EventQueue();
    // Events still queued are not deleted: their owner (the poster's protocol) decides.
    ~Comm_EventQueue();

    // Takes ownership of the event. Never fails for lack of semaphore counts.
    void Post(Comm_Event* event);
    // Called, on the posting thread, after every post: how a consumer that does not wait on
    // the semaphore learns of work. Set before any other thread posts; never changed after.
    void SetPostHook(std::function<void()> hook) { fPostHook = std::move(hook); }
    // Returns when an event can be taken: at once while the queue holds one, else after
    // the next post.
    void WaitForEvent();

    // The queue's re-entrant mutex, held by a consumer while it takes and delivers one
    // event, so that posts from other threads wait for that delivery.
    void Lock();
    void Unlock();

    // Only while the queue holds an event.
    Comm_Event* Front();
    // Removes the first event without deleting it.
    void PopFront();
    bool IsEmpty();
    int32_t Size();

    // Delivers every queued event to the handler without waiting, including events posted
    // while it runs, and deletes each after delivery. A delivery that throws costs only its
    // event. For the user-interface thread's timer or idle routine. Answers the number of
    // events delivered.
    int32_t Drain(Comm_EventHandler& handler);

    Comm_EventQueue(const Comm_EventQueue&) = delete;
    Comm_EventQueue& operator=(const Comm_EventQueue&) = delete;

private:
    Quarrix::Thds_Mutex fMutex;
    Quarrix::Thds_Semaphore fSemaphore;
    std::deque<Comm_Event*> fEvents;
    std::function<void()> fPostHook;
};

#endif
