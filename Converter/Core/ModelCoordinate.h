#ifndef MODELCOORDINATE_H
#define MODELCOORDINATE_H

#include <cstdint>
#include <cstring>

// One coordinate of the model memory. Coordinates of a group lie side by side below the
// group's coordinates pointer, each new one directly below the one made before it.
struct ModelCoordinate {
    // While a group is built: the earlier coordinate the hash found equal (bit 0 clear), or
    // the next first-of-its-kind coordinate of the hash chain with bit 0 set, or 0 at the end
    // of a chain. Pointer-sized because the post-processing keeps addresses in it too.
    uintptr_t link;
    uint32_t colour;  // vertex colour word; 0xFFFFFFFF: none
    float position[3];
    float normal[3];
    float texture[3];  // a copy of the position at creation
    float basis[9];    // the vertex basis; its first word holds kBasisUnset while unset
    float work[3];     // scratch vector of the normal computation
};

constexpr uint32_t kBasisUnset = 0x7FFFFFFF;
constexpr uintptr_t kCoordinateChainBit = 1;

inline bool IsVertexBasisSet(const ModelCoordinate& c)
{
    uint32_t word;
    std::memcpy(&word, &c.basis[0], sizeof word);
    return word != kBasisUnset;
}

inline void ClearVertexBasis(ModelCoordinate& c)
{
    std::memcpy(&c.basis[0], &kBasisUnset, sizeof kBasisUnset);
}

#endif
