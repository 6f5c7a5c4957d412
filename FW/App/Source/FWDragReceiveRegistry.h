#ifndef FWDRAGRECEIVEREGISTRY_H
#define FWDRAGRECEIVEREGISTRY_H

class FWDragReceiver;
class FWRect;
class FWWindow;

// Where receivers accept drops: a window and a rectangle in its content coordinates.
// Receivers register whenever their rectangle or visibility changes (a second registration
// only moves the rectangle) and unregister when they are hidden or destroyed.
class FWDragReceiveRegistry {
public:
    static void Register(FWDragReceiver* receiver, FWWindow* window, const FWRect& rect);
    static void Unregister(FWDragReceiver* receiver);
};

#endif
