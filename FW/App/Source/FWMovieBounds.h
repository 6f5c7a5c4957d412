#ifndef FWMOVIEBOUNDS_H
#define FWMOVIEBOUNDS_H

#include "FWRect.h"

#include <cstdint>

class FWFilePath;

// What a movie file shows before any frame is read. When the file does not open as a movie
// the caller's values stay as they are.

// The movie's bounding box.
void FWMovieBounds(const FWFilePath& path, FWRect& bounds);
// The bounding box, and depth raised to the deepest pixels (in bits: 1, 2, 4, 8, 16, 24 or
// 32; grey depths count as 2, 4 and 8) that the first sample description of a video track
// names. Tracks that cannot tell, and depths that name no size of pixel, are passed over.
void FWMovieBoundsAndDepth(const FWFilePath& path, FWRect& bounds, int32_t& depth);

#endif
