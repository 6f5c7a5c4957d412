#ifndef JF_FRAMERECORD_H
#define JF_FRAMERECORD_H

#include <cstdint>

// One frame of a job: its number and whether its output image is there (and, when the
// listing verified it, sound).
struct Jf_FrameRecord {
    int32_t frame = 0;
    bool done = false;
};

#endif
