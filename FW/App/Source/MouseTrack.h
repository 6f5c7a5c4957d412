#ifndef MOUSETRACK_H
#define MOUSETRACK_H

#include "FWPoint.h"
#include "FWRect.h"

#include <cstdint>

class FWWindow;

// Follows the mouse while its button is held, inside a widget's mouse-down call, and
// calls the hooks a subclass overrides (begun, moved, still, ended). It can count only one
// axis and can wrap the pointer around the displays' edges. Track runs the whole loop;
// TrackStep is one step for callers with their own loop. The mouse is polled through the
// input source; no events are dispatched meanwhile.
class MouseTrack {
public:
    enum Axis : int32_t { kHorizontal = 0, kVertical = 1, kBoth = 2 };
    enum Step : int32_t { kMoved = 0, kStill = 1, kEnded = 2 };

    MouseTrack();
    virtual ~MouseTrack();

    virtual void SetConstraint(bool wrap, int32_t axis);
    virtual void Begin(FWWindow* window, const FWPoint& start);
    virtual void SetStillDelay(int32_t ticks);
    // False at once without a window; otherwise whether the mouse moved.
    virtual bool Track();
    virtual int32_t TrackStep();
    virtual void TrackBegun();
    virtual void MouseMoved();
    virtual void MouseStill();
    virtual void TrackEnded();

    // One reading of the mouse.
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
    bool fBeginPending;
    int32_t fLastStep;
    bool fMovedOnce;
};

#endif
