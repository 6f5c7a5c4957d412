// The control handler's list of extra controls and the order in which they are written.

#include "FD_Control.h"
#include "FD_ControlHandler.h"
#include "FD_NTMemoryTemplate.h"

#include <algorithm>

namespace Quarrix {

// Gathers the item records of a handler's extra controls, orders them by key and passes them to
// the template, while the handler's notifications have empty bodies for subclasses to replace.
FD_ControlHandler::~FD_ControlHandler() = default;
void FD_ControlHandler::ControlActivated(FD_Control*) {}
void FD_ControlHandler::SelectionChanged(const std::list<FS_Locator>&) {}
void FD_ControlHandler::FolderChanged(const FS_Locator&) {}

FD_ControlItemList FD_BuildControlItems(const FD_ControlHandler& handler)
{
    FD_ControlItemList items;
    for (FD_Control* control : handler.controls)
        control->GetPAC()->AddItems(items);
    std::stable_sort(items.begin(), items.end(),
                     [](const FD_ControlItem& a, const FD_ControlItem& b) { return a.first < b.first; });
    return items;
}

FWRect FD_ControlsArea(const FD_ControlHandler& handler)
{
    FWRect area;
    bool first = true;
    for (FD_Control* control : handler.controls) {
        const FWRect& bounds = control->GetPAC()->bounds;
        // The first rectangle is copied, not united, so the default-constructed area has no part
        // in the result.
        if (first)
            area = bounds;
        else
            area.Union(bounds, area);
        first = false;
    }
    return area;
}

void FD_NTMemoryTemplate::AddControls(const FD_ControlItemList& items)
{
    int32_t previous = -1;
    for (const FD_ControlItem& item : items) {
        // Keys -1, -1, 2, 2, 5 start groups at the first 2 and at the 5. The list must come
        // sorted, or one key could start two groups.
        const bool startsGroup = item.first != -1 && item.first != previous;
        item.second->WriteItem(*this, startsGroup);
        previous = item.first;
    }
}

} // namespace Quarrix
