#ifndef FD_CONTROLHANDLER_H
#define FD_CONTROLHANDLER_H

#include <deque>
#include <list>

namespace Quarrix {

class FD_Control;
class FS_Locator;

// The receiver of a file dialog's events and the owner of the list of extra controls that
// the dialog shows below its own (the controls themselves belong to the caller). The
// notifications do nothing unless a subclass overrides them.
class FD_ControlHandler {
public:
    virtual ~FD_ControlHandler();
    virtual void ControlActivated(FD_Control* control);
    // Every file as a full path.
    virtual void SelectionChanged(const std::list<FS_Locator>& files);
    virtual void FolderChanged(const FS_Locator& folder);

    // In the order the handler added them.
    std::deque<FD_Control*> controls;
};

} // namespace Quarrix

#endif
