#ifndef RM_RCP_H
#define RM_RCP_H

#include "RCP_RenderControl.h"

class Comm_EventQueue;
class Comm_QueueThread;

// The render thread's client for one frame on one slave: every progress report of a
// transfer becomes a file event of the thread for the control.
class Rm_RCP : public RCP_RenderControl {
public:
    Rm_RCP(const Net_Address& slave, Comm_EventQueue& mainQueue, Comm_QueueThread& sender);
    Rm_RCP(const Net_Address& slave, int32_t masterId, Comm_EventQueue& mainQueue,
           Comm_QueueThread& sender);

    void Progress(const char* fileName, bool sending, int32_t done, int32_t total) override;
    // The last block of a fetched file came: 1000, which the client's own reports (total 0)
    // never reach.
    void ReportFetched(const char* fileName);

private:
    Comm_EventQueue& fMainQueue;
    Comm_QueueThread& fSender;
};

// The text the user sees for a failure of the render control protocol, by the exception's
// name; "Master/slave communication error" for a name the table does not hold.
const char* Rm_RCPErrorText(const char* exceptionName);

#endif
