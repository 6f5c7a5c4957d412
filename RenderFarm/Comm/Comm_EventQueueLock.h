#ifndef RENDERFARM_COMM_EVENTQUEUELOCK_H
#define RENDERFARM_COMM_EVENTQUEUELOCK_H

#include "Comm_EventQueue.h"

// Takes and gives back a queue's lock for the life of a scope.
class Comm_EventQueueLock {
public:
    explicit Comm_EventQueueLock(Comm_EventQueue& queue) : fQueue(queue) { fQueue.Lock(); }
    ~Comm_EventQueueLock() { fQueue.Unlock(); }

    Comm_EventQueueLock(const Comm_EventQueueLock&) = delete;
    Comm_EventQueueLock& operator=(const Comm_EventQueueLock&) = delete;

private:
    Comm_EventQueue& fQueue;
};

#endif
