#include "TrackingObject.h"

#include "FWCursors.h"
#include "FWDrawContext.h"
#include "FWInputSource.h"
#include "FWWindow.h"
#include "MouseReading.h"
#include "Win32_FWUtils.h"

namespace {

// Hides the pointer for a wrapping drag and shows it again however the drag ends, so
// that the system's show count stays balanced.
class HiddenPointer {
public:
    explicit HiddenPointer(bool hide) : fHidden(hide)
    {
        if (fHidden)
            FWHideCursor();
    }
    ~HiddenPointer()
    {
        if (fHidden)
            FWShowCursor();
    }

    HiddenPointer(const HiddenPointer&) = delete;
    HiddenPointer& operator=(const HiddenPointer&) = delete;

private:
    bool fHidden;
};

} // namespace

TrackingObject::TrackingObject()
    : fAxis(kBoth), fWrap(false), fWindow(nullptr), fStarting(false), fStill(false),
      fMoving(false), fStillDelay(0)
{
}

TrackingObject::~TrackingObject() = default;

void TrackingObject::SetConstraint(bool wrap, int32_t axis)
{
    fWrap = wrap;
    fAxis = axis;
}

void TrackingObject::Begin(FWWindow* window, const FWPoint& start)
{
    fWindow = window;
    fStart = start;
}

void TrackingObject::SetStillDelay(int32_t delay)
{
    fStillDelay = delay;
}

bool TrackingObject::Track()
{
    if (fWindow == nullptr)
        return false;

    // Subclasses draw their feedback through the window while the drag lasts.
    FWDrawContext context(fWindow);
    fStarting = true;
    fStill = true;
    fMoving = true;
    fCurrent = fStart;
    fPrevious = fStart;
    TrackBegun();

    if (fWrap) {
        FWGetMainFrameRect(fBounds);
        fBounds.right = static_cast<int16_t>(fBounds.right - 1);
        fBounds.bottom = static_cast<int16_t>(fBounds.bottom - 1);
    }
    HiddenPointer pointer(fWrap);

    // The still delay is kept in clock units; the window waits in ticks.
    const int32_t stillTicks = fStillDelay > 0 ? FWTicksFromMilliseconds(fStillDelay) : 0;
    FWInputSource& input = FWInputSource::Current();
    do {
        if (HasMoved()) {
            MouseMoved();
            fStill = false;
            fMoving = true;
            fCurrent = fMoved;
            fPrevious = fMoved;
            fStarting = false;
        } else if (fWindow->WaitStill(fCurrent, stillTicks)) {
            MouseStill();
            fMoving = false;
            fStill = true;
        }
        input.Wait();
    } while (FWButtonIsDown());

    TrackEnded();

    if (fWrap) {
        FWPoint start = fStart;
        fWindow->LocalToGlobal(start);
        FWSetMouseLocation(start);
    }
    return true;
}

void TrackingObject::TrackBegun() {}

void TrackingObject::MouseMoved() {}

void TrackingObject::MouseStill() {}

void TrackingObject::TrackEnded() {}

// The pointer counts as having reached an edge at or beyond it: the frame's client area
// does not confine it, so a fast move may jump past an edge between two readings.
bool TrackingObject::HasMoved()
{
    return FWReadTrackedMouse(fWindow, fWrap, fBounds, fAxis, fStart, fCurrent, fPrevious, fMoved);
}
