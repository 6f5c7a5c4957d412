#ifndef QUADPOLYGON_H
#define QUADPOLYGON_H

#include <cstdint>

struct ModelCoordinate;

// Descriptions of a polygon of 1 to 4 vertices, in the three forms the building calls take
// (ModelMemory.h): by coordinate, by position, by index into a table of coordinates.
// `unused` is carried by readers that fill the descriptions from files; the calls ignore it.

struct PtrQuad {
    int32_t vertexCount;
    uint32_t colour;
    uint32_t unused;
    ModelCoordinate* vertices[4];
};

struct CoordQuad {
    int32_t vertexCount;
    uint32_t colour;
    uint32_t unused;
    float x[4];
    float y[4];
    float z[4];
};

struct IndexQuad {
    int32_t vertexCount;
    uint32_t colour;
    uint32_t unused;
    int32_t indices[4];
};

#endif
