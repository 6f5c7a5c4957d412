#ifndef FWMOUSEWATCH_H
#define FWMOUSEWATCH_H

#include <cstdint>

class FWPoint;
class FWWindow;

// The mouse watch of tracking loops: one remembered position, shared by every loop.
// Waiting runs idle passes while the mouse rests and the button stays down; it ends when
// the mouse, read in the window's content coordinates, is somewhere new (answering
// whether the button is still down) or when the button is released without a move
// (answering false with the position read last). These are FWStillDownMoved and its reset
// under the names that views and the converter use.

// Forgets the remembered position: the next look always counts as a move.
void FWResetMouseWatch();
bool FWWaitMouseMove(FWWindow* window, FWPoint& point);
bool FWWaitMouseMoved(FWWindow* window, int32_t& h, int32_t& v);

#endif
