#ifndef POLYGONEDITING_H
#define POLYGONEDITING_H

#include <cstdint>

#include "ModelPolygon.h"

// Editing primitives on the polygon records of the model memory (ModelPolygon.h). Vertex
// indices are 1-based and cyclic: any integer selects an entry, so a polygon must have at
// least one vertex. Records lie back to back, so growing one moves everything above it up
// to the bottom pointer of the model memory.

// Projection axis codes, kept in the low bits of a polygon's flags word.
constexpr uintptr_t kAxisNone = 0;
constexpr uintptr_t kAxisXY = 1;  // the normal is mostly along z
constexpr uintptr_t kAxisZY = 2;  // mostly along x
constexpr uintptr_t kAxisXZ = 3;  // mostly along y

// Indices at or below 0 count from the end (0 is the last entry), indices above the count
// wrap to the start.
ModelVertex* PolygonVertexAt(ModelPolygon* polygon, int32_t index);
const ModelVertex* PolygonVertexAt(const ModelPolygon* polygon, int32_t index);

void SetVertexCoordinate(ModelVertex* entry, ModelCoordinate* coordinate);
void CopyVertexEntry(ModelVertex* destination, const ModelVertex* source);

// Removes entries first..last (last may run past the count and wraps); the kept entries keep
// their order by index. The record itself does not shrink.
void RemoveVertexRange(ModelPolygon* polygon, int32_t first, int32_t last);

// Inserts count zeroed entries after entry `after` (0: before the first), moving the rest of
// the record and everything above it up to the bottom pointer. Without room: "Out of memory
// extending polygon" with the count, and the polygon is unchanged.
bool InsertVertices(ModelPolygon* polygon, int32_t after, int32_t count);

// Moves everything above the record, up to the bottom pointer, down over it; answers the
// bytes it took.
int32_t DeletePolygon(ModelPolygon* polygon);

// Copies |count| entries; the source index rises for a positive count and falls for a
// negative one, the destination index always rises.
void CopyVertexRun(const ModelPolygon* source, ModelPolygon* destination, int32_t sourceIndex,
                   int32_t destinationIndex, int32_t count);

// Inserts the run of CopyVertexRun after destination entry destinationIndex (taken modulo the
// count, 0 meaning the last). A source record above the destination moves up with the
// insertion and is read there. False when the insertion failed.
bool SpliceVertices(const ModelPolygon* source, ModelPolygon* destination,
                    int32_t sourceIndex, int32_t destinationIndex, int32_t count);

// Swaps entries pairwise from both ends of first..last inward.
void ReverseVertexRange(ModelPolygon* polygon, int32_t first, int32_t last);

// k places towards higher indices: the last entry becomes the first, k times.
void RotateVertices(ModelPolygon* polygon, int32_t k);

// The mean position of the vertices that have a coordinate; (0, 0, 0) when none has.
void PolygonCentroid(const ModelPolygon* polygon, double* x, double* y, double* z);

// The polygon's normal (a triangle's unit normal, or the unnormalised sum of the fan normals
// around the centroid) and its dominant axis, which is stored in the flags word. Without a
// usable normal: (0, 0, 1) and kAxisXY.
uintptr_t PolygonAxis(ModelPolygon* polygon, double* nx, double* ny, double* nz);

// The extreme vertex for the axis stored in the flags word (a convex corner in that
// projection); without an axis, the vertex farthest from vertex 1.
int32_t StartVertex(const ModelPolygon* polygon);

#endif
