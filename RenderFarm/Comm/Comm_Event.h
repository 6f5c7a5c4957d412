#ifndef RENDERFARM_COMM_EVENT_H
#define RENDERFARM_COMM_EVENT_H

class Comm_EventHandler;

// A message between threads that knows how to deliver itself. The poster creates it on the
// heap; once posted it belongs to the queue, and the consumer deletes it after delivery.
// A concrete event implements Dispatch as
//     Comm_FamilyHandler<MyFamilyHandler>(handler).HandleMyEvent(*this);
class Comm_Event {
public:
    virtual ~Comm_Event();

    virtual void Dispatch(Comm_EventHandler& handler) = 0;

protected:
    Comm_Event() = default;
    Comm_Event(const Comm_Event&) = default;
    Comm_Event& operator=(const Comm_Event&) = default;
};

#endif
