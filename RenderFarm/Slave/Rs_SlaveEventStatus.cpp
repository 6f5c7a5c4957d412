/*
 * Keeps its own copies of three status texts and, when dispatched, hands itself to the slave's
 * handler.
 */
#include "Rs_SlaveEventStatus.h"

#include "Rs_SlaveEventHandler.h"

Rs_SlaveEventStatus::Rs_SlaveEventStatus(const std::string& master, const std::string& job,
                                         const std::string& state)
    : fMaster(master), fJob(job), fState(state)
{
}

void Rs_SlaveEventStatus::Dispatch(Comm_EventHandler& handler)
{
    Comm_FamilyHandler<Rs_SlaveEventHandler>(handler).HandleStatus(*this);
}
