#ifndef JF_MOVIESETTINGS_H
#define JF_MOVIESETTINGS_H

#include <cstdint>

// A movie job's compression settings, in the order the movie compressor takes them; they
// travel through the descriptor as they stand.
struct Jf_MovieSettings {
    enum Index : int32_t {
        kCodecType = 0,       // four-character code
        kDepth,
        kSpatialQuality,
        kTemporalQuality,
        kFrameRate,           // 16.16 fixed point
        kKeyFrameRate,
        kDataRate,
        kFrameDuration,
        kMinSpatialQuality,
        kMinTemporalQuality,
        kCount
    };
    int32_t values[kCount] = {};
};

#endif
