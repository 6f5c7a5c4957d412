#ifndef SCREENGRAB_H
#define SCREENGRAB_H

#include <cstdint>
#include <vector>

// What the X display of the test command shows (its root window, all of it), as 0x00RRGGBB
// pixels row by row, read through a connection of its own: it may be called from any thread,
// also while the window's loop is blocked, and sees what the screen holds at that moment, not
// what the toolkit would draw. False without a display.
bool GrabScreen(std::vector<uint32_t>* pixels, int* width, int* height);

#endif
