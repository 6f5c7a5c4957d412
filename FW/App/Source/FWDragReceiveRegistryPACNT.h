#ifndef FWDRAGRECEIVEREGISTRYPACNT_H
#define FWDRAGRECEIVEREGISTRYPACNT_H

#include "FWPoint.h"
#include "FWRect.h"

#include <cstdint>

class FWDrag;
class FWDragReceiver;
class FWWindow;
struct IDataObject;
struct IDropTarget;

// The Windows side of drag and drop between framework views: where receivers take drops,
// the windows registered with the system for them, and the drag in progress.
//
// A drag is offered in one clipboard format of our own (registered by name, so no other
// program's data is taken for it) holding the address of its FWDrag; the drop target
// accepts only the data object of this process's drag in progress. Receivers, windows and
// the drag are forgotten as soon as they go.
class FWDragReceiveRegistryPACNT {
public:
    // A receiver registered again keeps its place and takes the new window and rectangle.
    static void Register(FWDragReceiver* receiver, FWWindow* window, const FWRect& rect);
    static void Unregister(FWDragReceiver* receiver);
    // The first receiver, in registration order, whose window is the window and whose
    // rectangle holds the point (strictly); null when none.
    static FWDragReceiver* FindReceiver(FWWindow* window, const FWPoint& point);
    // Leave and enter when the receiver under the pointer changed, within when it did not.
    static void TrackReceiver(FWDragReceiver* found, const FWPoint& point, FWDrag* drag);

    // The window's registration with the system, counted per window.
    static void RegisterWindow(FWDragReceiver* receiver, FWWindow* window);
    // Gives up one registration of the window that receiver first registered.
    static void RevokeWindow(FWDragReceiver* receiver);
    // A window going away: its receivers are forgotten and its registration revoked, before
    // its native window is destroyed.
    static void ForgetWindow(FWWindow* window);
    static bool IsWindowRegistered(FWWindow* window);

    // The drag in progress and its data object (null between drags); the receiver under
    // the pointer at the last move.
    static void BeginDrag(FWDrag* drag, IDataObject* data);
    static void EndDrag();
    static FWDrag* CurrentDrag();
    static FWDragReceiver* CurrentReceiver();
    // Whether the last drop reached a receiver.
    static bool Dropped();

    // The drop target that every registered window shares; null while none is registered.
    static IDropTarget* DropTarget();
    // The format a drag is offered in.
    static uint32_t DragFormat();
};

#endif
