#ifndef RENDERFARM_NET_PIECE_H
#define RENDERFARM_NET_PIECE_H

#include <cstdint>

// One run of bytes of a message that is sent in pieces: a packet's header and its body go
// out in one call from where they lie, without being copied together first.
struct Net_Piece {
    const void* bytes;
    uint32_t length;
};

#endif
