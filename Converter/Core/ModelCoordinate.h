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
    // The coordinate's vertex basis among the model's (VertexBasis), 0 while it has none:
    // few files give one, and its nine words would make every record half as large again.
    uint32_t basisNumber;
    float position[3];
    float normal[3];   // while vertex normals are computed, the scratch vector of the sums
    float texture[3];  // a copy of the position at creation
};

// The first word of the basis of a coordinate that has none.
constexpr uint32_t kBasisUnset = 0x7FFFFFFF;
constexpr uintptr_t kCoordinateChainBit = 1;

// The nine words of the coordinate's vertex basis; for one without: kBasisUnset's bits and
// eight zeros. Copies of a coordinate share its basis, which is never changed once set.
const float* VertexBasis(const ModelCoordinate& c);
// Gives the coordinate the basis (its bits as they are, an unset marker included). False,
// with the coordinate left as it was, when the model's bases cannot grow.
bool SetVertexBasis(ModelCoordinate& c, const float basis[9]);
// Forgets the model's bases (a new model memory, or none).
void ForgetVertexBases();

inline bool IsVertexBasisSet(const ModelCoordinate& c)
{
    uint32_t word;
    std::memcpy(&word, VertexBasis(c), sizeof word);
    return word != kBasisUnset;
}

inline void ClearVertexBasis(ModelCoordinate& c)
{
    c.basisNumber = 0;
}

#endif
