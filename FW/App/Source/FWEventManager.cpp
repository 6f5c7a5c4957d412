#include "FWEventManager.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWException.h"
#include "FWReporting.h"

#include <memory>

FWEventManager& FWEventManager::Instance()
{
    // Lives until the process ends: a quit requested during start-up must still be seen by
    // the loop that runs later.
    static std::unique_ptr<FWEventManager> manager(new FWEventManager());
    return *manager;
}

FWEventManager::~FWEventManager() = default;

void FWEventManager::Run()
{
    FWEvent event;
    while (!fQuit) {
        try {
            FWEventDispatcher::Instance().GetNextEvent(event);
            FWEventDispatcher::Instance().DispatchEvent(event);
        } catch (FWException& exception) {
            // One failed event must not end the program: the user hears of it once and
            // the next event is handled as usual.
            FWReportExceptionSorry(exception);
        }
    }
}
