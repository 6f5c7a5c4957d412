#ifndef QTLAYERPAC_H
#define QTLAYERPAC_H

#include <cstdint>

// The platform's half of the media layer: each step answers 0 on success or a non-zero
// platform error. QTLayer calls the steps in order and keeps the state; the platform form
// (QTLayerPACNT.cpp on Windows) only talks to the system.
class QTLayerPAC {
public:
    static int32_t StartMedia();
    static int32_t StartMovies();
    static void StopMovies();
    static void StopMedia();
};

#endif
