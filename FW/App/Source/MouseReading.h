#ifndef MOUSEREADING_H
#define MOUSEREADING_H

#include "FWPoint.h"
#include "FWRect.h"

#include <cstdint>

class FWWindow;

// The reading step that MouseTrack and TrackingObject share. It reads the mouse into
// current (window content coordinates); with wrap on, a pointer that reached an edge of
// bounds (frame-window coordinates; at or beyond the edge counts) is moved just inside the
// opposite edge and previous is put beyond that edge, so that the move seen is the small
// step across the edge. moved receives the reading, then the axis applies (0: only h
// counts, 1: only v counts, others: both, the ignored coordinate of current and previous
// becoming start's). Answers whether current and previous differ.
bool FWReadTrackedMouse(FWWindow* window, bool wrap, const FWRect& bounds, int32_t axis,
                        const FWPoint& start, FWPoint& current, FWPoint& previous,
                        FWPoint& moved);

#endif
