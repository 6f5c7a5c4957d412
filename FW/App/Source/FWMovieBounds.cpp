/*
 * Opens the movie in a local FWMovieFile, copies out its box and, on request, walks the tracks for
 * the greatest video pixel depth.
 */
#include "FWMovieBounds.h"

#include "FWMovieFile.h"
#include "FWResourceFile.h"

namespace {

constexpr uint32_t kVideoMedia = FWResMakeType("vide");

// Bits per pixel of a sample description's depth; -1 for a depth that names none.
int32_t BitsOfDepth(int16_t depth)
{
    switch (depth) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32:
        return depth;
    case 34: return 2;  // the grey depths: 32 plus the bits
    case 36: return 4;
    case 40: return 8;
    default: return -1;
    }
}

} // namespace

void FWMovieBounds(const FWFilePath& path, FWRect& bounds)
{
    FWMovieFile movie;
    if (movie.Open(path))
        bounds = movie.GetBox();
}

void FWMovieBoundsAndDepth(const FWFilePath& path, FWRect& bounds, int32_t& depth)
{
    FWMovieFile movie;
    if (!movie.Open(path))
        return;
    bounds = movie.GetBox();
    for (int32_t track = 1; track <= movie.CountTracks(); ++track) {
        uint32_t type = 0;
        int16_t sampleDepth = 0;
        // The media type is checked because a sample depth may be recorded for tracks of other
        // kinds too.
        if (!movie.GetMediaType(track, type) || type != kVideoMedia ||
            !movie.GetFirstSampleDepth(track, sampleDepth))
            continue;
        const int32_t bits = BitsOfDepth(sampleDepth);
        // The caller's depth takes part in the comparison: starting from 8, tracks of depth 36 (4
        // bits) and 24 leave 24, while a lone depth of 4 leaves 8.
        if (bits >= 0 && bits > depth)
            depth = bits;
    }
}
