#ifndef FWSTANDARDCOLORS_H
#define FWSTANDARDCOLORS_H

#include "FWColor.h"

#include <cstdint>

// The interface colours that views draw their bevels, frames and states with: a table of
// kFWStandardColorCount entries that reads as transparent black until it is filled.
enum : int32_t { kFWStandardColorCount = 28 };

// Fills the whole table (again).
void FWInitStandardColors();
// Entry index; an index outside the table gives transparent black.
FWColor FWGetStandardColor(int32_t index);

#endif
