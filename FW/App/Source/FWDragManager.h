#ifndef FWDRAGMANAGER_H
#define FWDRAGMANAGER_H

#include <cstdint>

class FWDrag;
class FWEvent;
class FWWindow;

// Runs drags between framework views (the system's drag and drop, inside this process
// only). The application's constructor and destructor start and stop it.
class FWDragManager {
public:
    static void Init();
    static void CleanUp();
    // Runs the whole drag modally; 2 when it ended in a drop on a receiver, else 0. The
    // event and the window are not needed on this platform. The caller keeps the drag.
    static int32_t TrackDrag(FWEvent* event, FWWindow* window, FWDrag* drag);
    // The drag in progress (null between drags).
    static FWDrag* CurrentDrag();
};

#endif
