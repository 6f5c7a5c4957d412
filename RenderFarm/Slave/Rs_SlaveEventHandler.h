#ifndef RS_SLAVEEVENTHANDLER_H
#define RS_SLAVEEVENTHANDLER_H

#include "Comm_EventHandler.h"

class Rs_SlaveEventStatus;

// The slave application's side of the events that its listener and transactions post.
class Rs_SlaveEventHandler : public Comm_EventHandler {
public:
    virtual void HandleStatus(Rs_SlaveEventStatus& event) = 0;
};

#endif
