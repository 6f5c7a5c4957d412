#ifndef RENDERFARM_COMM_EVENTHANDLER_H
#define RENDERFARM_COMM_EVENTHANDLER_H

// Base of every family's handler interface. A family derives its interface from this one
// and adds one operation per event type; each event of the family finds that interface
// with Comm_FamilyHandler and calls its own operation.
class Comm_EventHandler {
public:
    virtual ~Comm_EventHandler();

protected:
    Comm_EventHandler() = default;
    Comm_EventHandler(const Comm_EventHandler&) = default;
    Comm_EventHandler& operator=(const Comm_EventHandler&) = default;
};

// The family interface of a handler. A handler of another family is a programming error;
// it throws Comm_ExceptionX, which the consuming loop drops with the event, rather than
// calling through a wrong table.
template <class Family>
Family& Comm_FamilyHandler(Comm_EventHandler& handler);

// Out of line so that the header does not pull in the exception family.
[[noreturn]] void Comm_ThrowForeignHandler();

template <class Family>
Family& Comm_FamilyHandler(Comm_EventHandler& handler)
{
    Family* family = dynamic_cast<Family*>(&handler);
    if (!family)
        Comm_ThrowForeignHandler();
    return *family;
}

#endif
