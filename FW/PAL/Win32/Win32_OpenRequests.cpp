// The queue of files that the shell asked the program to open: the command line, the DDE
// server and the drop target append to it, the main loop drains it. It belongs to the
// user-interface thread and takes no lock.

#include "Win32_FWUtils.h"

#include "FS_Locator.h"

#include <deque>

namespace {

std::deque<Quarrix::FS_Locator>& Queue()
{
    static std::deque<Quarrix::FS_Locator> queue;
    return queue;
}

} // namespace

void FWQueueOpenRequest(const Quarrix::FS_Locator& locator)
{
    Queue().push_back(locator);
}

const Quarrix::FS_Locator& FWNextOpenRequest()
{
    static const Quarrix::FS_Locator none;
    return Queue().empty() ? none : Queue().front();
}

void FWPopOpenRequest()
{
    if (!Queue().empty())
        Queue().pop_front();
}

bool FWNoOpenRequests()
{
    return Queue().empty();
}
