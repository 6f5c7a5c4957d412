#ifndef MAC3DFORMAT_H
#define MAC3DFORMAT_H

#include <cstdint>

// Mac3D export files (text): objects of vertices, edges and faces that are loops of edges,
// one group each, in grey levels of a colour index. Works on the current input buffer and
// reports its own failures (FormatEntries.h).
bool ImportMac3D();

// The colour word of a colour index: 1 black, 2 to 35 greys from light to dark, others white.
uint32_t Mac3DColour(int32_t index);

#endif
