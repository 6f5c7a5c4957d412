#ifndef RS_SLAVEEVENTSTATUS_H
#define RS_SLAVEEVENTSTATUS_H

#include "Comm_Event.h"

#include <string>

// What a transaction tells the slave's window: the master line, the job line and the state
// line, in that order. An empty text leaves its line as it is.
class Rs_SlaveEventStatus : public Comm_Event {
public:
    Rs_SlaveEventStatus(const std::string& master, const std::string& job, const std::string& state);

    void Dispatch(Comm_EventHandler& handler) override;

    const std::string& GetMaster() const { return fMaster; }
    const std::string& GetJob() const { return fJob; }
    const std::string& GetState() const { return fState; }

private:
    std::string fMaster;
    std::string fJob;
    std::string fState;
};

#endif
