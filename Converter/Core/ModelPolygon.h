#ifndef MODELPOLYGON_H
#define MODELPOLYGON_H

#include <cstddef>
#include <cstdint>

struct ModelCoordinate;

// One vertex entry of a polygon record.
struct ModelVertex {
    uint32_t flags;  // kVertexEdgeVisible, kVertexMarked, kVertexRepeated
    ModelCoordinate* coordinate;  // null while unset
};

constexpr uint32_t kVertexEdgeVisible = 0x2;  // the edge to the next vertex is drawn
constexpr uint32_t kVertexMarked = 0x4;       // marked for removal while a range is removed
constexpr uint32_t kVertexRepeated = 0x8;     // a repeated apex written by the cone fix

// A polygon record: this header, then vertexCount vertex entries; the next record follows the
// last entry. Records lie back to back in a group's polygon area.
struct ModelPolygon {
    int32_t vertexCount;
    uint32_t colour;  // colour word: flag byte, red, green, blue, most significant first
    // Low 3 bits: the projection axis (1 x-y plane, 2 z-y, 3 x-z; 0 not computed). Readers may
    // keep an element number here; the post-processing keeps addresses here while it works.
    uintptr_t flags;
    uint32_t reserved;
};

constexpr uintptr_t kPolygonAxisMask = 0x7;

inline size_t PolygonRecordSize(int32_t vertexCount)
{
    return sizeof(ModelPolygon) + sizeof(ModelVertex) * size_t(vertexCount);
}

inline ModelVertex* PolygonVertices(ModelPolygon* polygon)
{
    return reinterpret_cast<ModelVertex*>(polygon + 1);
}

inline const ModelVertex* PolygonVertices(const ModelPolygon* polygon)
{
    return reinterpret_cast<const ModelVertex*>(polygon + 1);
}

inline ModelPolygon* NextPolygon(ModelPolygon* polygon)
{
    return reinterpret_cast<ModelPolygon*>(reinterpret_cast<char*>(polygon) +
                                           PolygonRecordSize(polygon->vertexCount));
}

inline const ModelPolygon* NextPolygon(const ModelPolygon* polygon)
{
    return reinterpret_cast<const ModelPolygon*>(reinterpret_cast<const char*>(polygon) +
                                                 PolygonRecordSize(polygon->vertexCount));
}

static_assert(sizeof(ModelPolygon) % alignof(ModelVertex) == 0,
              "vertex entries follow the header without padding");

#endif
