#ifndef COMPLEXPOLYGONS_H
#define COMPLEXPOLYGONS_H

#include <cstdint>

struct ModelPolygon;

// Exporters whose format limits the vertices of a face, or cannot hold concave faces, hand
// each polygon to BreakComplexPolygons before they write it. The answer is either the
// polygon itself (one piece) or a run of new polygons in the detonate buffer (ModelMemory.h,
// AllocDetonateBuffer) that together cover it: convex pieces of at most the size limit, cut
// along diagonals from the corners that are not convex. The caller walks the pieces with
// NextPolygon; they stay valid until the next call or until the buffer is released.
//
// The size limit is `limit`, lowered to the translation state's maxPolygonSize when that is
// smaller; a value below 3 sets no limit (from the caller or from the setting). With `force`
// (or the exportBreakLarge setting) every piece is convex even when the polygon is small
// enough. The polygon keeps its vertices, but its flags word receives the projection axis
// and bit 0 of each entry's flags the convexity of the corner before it.
//
// Answers the number of pieces, 0 when nothing could be produced (no vertices, a detonate
// buffer too small: "Out of memory breaking up complex polygons", or a polygon that cannot be
// cut in any of the three projection planes).
int32_t BreakComplexPolygons(ModelPolygon* polygon, int32_t limit, bool force,
                             ModelPolygon** firstPiece);

// Polygons of at least this many vertices are cut with their outline kept as a list and its
// edges in a grid of cells, which gives the same pieces as the plain walk over the vertex
// array in about n log n time instead of n squared. 48 unless set; the tests set it to
// compare both ways.
void SetIndexedCuttingFrom(int32_t vertices);

#endif
