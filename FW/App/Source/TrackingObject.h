#ifndef TRACKINGOBJECT_H
#define TRACKINGOBJECT_H

#include "FWPoint.h"
#include "FWRect.h"

#include <cstdint>

class FWWindow;

// A stand-alone mouse tracker with the protocol of MouseTrack: while the button is held it
// calls its hooks (begun, moved, still, ended). With wrap-around it hides the pointer,
// wraps it at the frame window's client edges and puts it back at the start afterwards.
class TrackingObject {
public:
    enum Axis : int32_t { kHorizontal = 0, kVertical = 1, kBoth = 2 };

    TrackingObject();
    virtual ~TrackingObject();

    virtual void SetConstraint(bool wrap, int32_t axis);
    virtual void Begin(FWWindow* window, const FWPoint& start);
    // In run-time clock units (milliseconds here).
    virtual void SetStillDelay(int32_t delay);
    // False at once without a window; true after a tracking loop.
    virtual bool Track();
    virtual void TrackBegun();
    virtual void MouseMoved();
    virtual void MouseStill();
    virtual void TrackEnded();

    bool HasMoved();

protected:
    FWPoint fStart;
    FWPoint fCurrent;
    FWPoint fPrevious;
    FWPoint fMoved;
    int32_t fAxis;
    bool fWrap;
    FWRect fBounds;
    FWWindow* fWindow;
    bool fStarting;
    bool fStill;
    bool fMoving;
    int32_t fStillDelay;
};

#endif
