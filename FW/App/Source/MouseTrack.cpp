/*
 * Polls the mouse while its button is down and sorts each reading into moved or still. Begin has
 * to come first, since it supplies the window. Track then runs its own loop and calls the hooks,
 * while TrackStep does one pass and returns the result for the caller to act on. Both read through
 * HasMoved, which compares fCurrent with fPrevious and leaves the position for the next comparison
 * in fMoved.
 */
#include "MouseTrack.h"

#include "FWDisplay.h"
#include "FWInputSource.h"
#include "FWWindow.h"
#include "MouseReading.h"
#include "Win32_FWUtils.h"

namespace {

// No step has run since Begin.
constexpr int32_t kNoStep = -1;

// The wrap area: the union of the displays, its right and bottom edges pulled in by one
// so that a pointer on the last column or row counts as having reached the edge.
void SetWrapBounds(FWRect& bounds)
{
    FWGetDisplaysUnion(bounds);
    // For displays spanning 0 to 1920 this gives 1919, the last column, which the pointer can
    // actually reach.
    bounds.right = static_cast<int16_t>(bounds.right - 1);
    bounds.bottom = static_cast<int16_t>(bounds.bottom - 1);
}

} // namespace

MouseTrack::MouseTrack()
    : fAxis(kBoth), fWrap(false), fWindow(nullptr), fStarting(false), fStill(false),
      fMoving(false), fStillDelay(0), fBeginPending(false), fLastStep(kNoStep),
      fMovedOnce(false)
{
}

MouseTrack::~MouseTrack() = default;

void MouseTrack::SetConstraint(bool wrap, int32_t axis)
{
    // Set this before tracking starts or in TrackBegun: the wrap bounds are worked out just after
    // that hook, and only if wrap is on by then.
    fWrap = wrap;
    fAxis = axis;
}

void MouseTrack::Begin(FWWindow* window, const FWPoint& start)
{
    fWindow = window;
    fStart = start;
    fCurrent = start;
    fPrevious = start;
    fMoved = start;
    fStarting = true;
    fStill = true;
    fMoving = true;
    // Makes the next TrackStep call TrackBegun first. Track calls that hook itself and does not
    // look at this flag.
    fBeginPending = true;
}

void MouseTrack::SetStillDelay(int32_t ticks)
{
    fStillDelay = ticks;
}

bool MouseTrack::Track()
{
    if (fWindow == nullptr)
        return false;

    // Only moves of this loop count; an earlier loop on the same tracker does not.
    fMovedOnce = false;
    TrackBegun();
    if (fWrap)
        SetWrapBounds(fBounds);

    FWInputSource& input = FWInputSource::Current();
    while (FWButtonIsDown()) {
        if (HasMoved()) {
            // The hook runs before the state is brought up to date, so it sees fPrevious as the
            // old position, fCurrent as the new one and fStarting still true on the first move.
            // With start (10, 10), vertical only and the mouse at (14, 13), it sees fCurrent (10,
            // 13) and fMoved (14, 13).
            MouseMoved();
            fMovedOnce = true;
            fStill = false;
            fMoving = true;
            fCurrent = fMoved;
            fPrevious = fMoved;
            fStarting = false;
        } else if (fWindow->WaitStill(fCurrent, fStillDelay)) {
            // fMoving changes after the hook, so it is still true at the first still report after
            // a move and false at repeated ones.
            MouseStill();
            fMoving = false;
            fStill = true;
        }
        input.Wait();
    }

    TrackEnded();
    return fMovedOnce;
}

int32_t MouseTrack::TrackStep()
{
    if (fWindow == nullptr)
        return kEnded;

    if (fBeginPending) {
        TrackBegun();
        if (fWrap)
            SetWrapBounds(fBounds);
        fBeginPending = false;
        fLastStep = kNoStep;
    }

    // The caller acts on a step after it is returned, so the updates that Track makes after its
    // hooks wait here until the next call. That keeps fCurrent and fPrevious readable in between.
    if (fLastStep == kMoved) {
        fStill = false;
        fMoving = true;
        fCurrent = fMoved;
        fPrevious = fMoved;
        fStarting = false;
    } else if (fLastStep == kStill) {
        fMoving = false;
        fStill = true;
    }

    // Tested before the mouse is read, so a move made together with the release is not reported.
    // Stop stepping after kEnded until Begin is called again; another call with the button up
    // would run TrackEnded once more.
    if (!FWButtonIsDown()) {
        TrackEnded();
        fLastStep = kEnded;
        return kEnded;
    }

    // MouseMoved and MouseStill are not called here, and the still delay plays no part: any
    // reading without a move is kStill at once.
    fLastStep = HasMoved() ? kMoved : kStill;
    // A step is one pass of the caller's loop: let the input source advance.
    FWInputSource::Current().Wait();
    return fLastStep;
}

void MouseTrack::TrackBegun() {}

void MouseTrack::MouseMoved() {}

void MouseTrack::MouseStill() {}

void MouseTrack::TrackEnded() {}

bool MouseTrack::HasMoved()
{
    return FWReadTrackedMouse(fWindow, fWrap, fBounds, fAxis, fStart, fCurrent, fPrevious, fMoved);
}

bool FWReadTrackedMouse(FWWindow* window, bool wrap, const FWRect& bounds, int32_t axis,
                        const FWPoint& start, FWPoint& current, FWPoint& previous,
                        FWPoint& moved)
{
    window->GetMouse(current);

    if (wrap) {
        // The bounds are in display coordinates, so both points are converted for the test and
        // converted back afterwards.
        window->LocalToGlobal(current);
        window->LocalToGlobal(previous);
        // Only the first edge reached acts (left, right, top, bottom).
        if (current.h <= bounds.left) {
            // With bounds 0 to 1919, a pointer at 0 is put at 1918 and previous at 1919, so the
            // move seen is one unit left rather than a jump across the displays. Stopping short of
            // the edge keeps the next reading from wrapping straight back.
            current.h = static_cast<int16_t>(bounds.right - 1);
            FWSetMouseLocation(current);
            previous = current;
            previous.h = bounds.right;
        } else if (current.h >= bounds.right) {
            // The mirror case: a pointer at 1919 goes to 1 and previous to 0, one unit right.
            current.h = static_cast<int16_t>(bounds.left + 1);
            FWSetMouseLocation(current);
            previous = current;
            previous.h = bounds.left;
        } else if (current.v <= bounds.top) {
            current.v = static_cast<int16_t>(bounds.bottom - 1);
            FWSetMouseLocation(current);
            previous = current;
            previous.v = bounds.bottom;
        } else if (current.v >= bounds.bottom) {
            current.v = static_cast<int16_t>(bounds.top + 1);
            FWSetMouseLocation(current);
            previous = current;
            previous.v = bounds.top;
        }
        window->GlobalToLocal(current);
        window->GlobalToLocal(previous);
    }

    // Taken after the wrap, so the next reading is compared with the pointer's new place, and
    // before the axis rule, so both coordinates are kept.
    moved = current;

    switch (axis) {
    case MouseTrack::kVertical:
        current.h = start.h;
        previous.h = start.h;
        return current.v != previous.v;
    case MouseTrack::kHorizontal:
        current.v = start.v;
        previous.v = start.v;
        return current.h != previous.h;
    default:
        return current != previous;
    }
}
