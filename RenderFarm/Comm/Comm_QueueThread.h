#ifndef RENDERFARM_COMM_QUEUETHREAD_H
#define RENDERFARM_COMM_QUEUETHREAD_H

#include "Comm_EventQueue.h"
#include "Thds_Thread.h"

class Comm_Event;
class Comm_EventHandler;

// A worker thread with its own event queue. Other threads hand it work with PostEvent. To
// stop it, the owner calls RequestTerminate, posts one more event to wake it (the flag is
// read only before each wait), Joins it and then destroys it.
class Comm_QueueThread : public Quarrix::Thds_Thread {
public:
    Comm_QueueThread();
    // Events still queued are not deleted.
    ~Comm_QueueThread() override;

    void PostEvent(Comm_Event* event);
    void WaitForEvent();
    Comm_Event* FrontEvent();
    void PopEvent();
    bool HasEvent();

    Comm_EventQueue& GetQueue() { return fQueue; }

protected:
    // The body every queue thread runs from its Run: check the terminate flag, wait for an
    // event, take it off the queue, deliver it to the handler and delete it, over and over.
    // An exception from a delivery is dropped with its event; the stop request
    // (Thds_TerminateThreadX) ends the loop and this returns.
    void RunEventLoop(Comm_EventHandler& handler);

private:
    Comm_EventQueue fQueue;
};

#endif
