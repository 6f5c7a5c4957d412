#ifndef CONTOURJOINING_H
#define CONTOURJOINING_H

#include <cstdint>

struct ModelPolygon;

// Planar outlines with holes, as some formats describe faces: a run of consecutive polygon
// records (the contours) at the top of the bottom end of the model memory, some of them
// marked as holes in their flags word. Every hole is joined into the perimeter that holds it,
// so that each perimeter with its holes becomes one polygon. The contours are changed in
// place: perimeters grow, holes are deleted and everything above them moves down.

// Bits of a contour's flags word. The low two bits hold the projection axis (PolygonEditing.h;
// 0 until chosen); the other bits belong to the caller and are kept.
constexpr uintptr_t kContourHole = 0x80000000u;
constexpr uintptr_t kContourHoleOfPerimeter = 0x40000000u;  // while one perimeter is joined
constexpr uintptr_t kContourReversed = 0x20000000u;
constexpr uintptr_t kContourAxisMask = 0x3;

// The two entries of a joined polygon where the edges of a bridge to a hole start.
constexpr uint32_t kVertexBridge = 0x10;

// Gives every contour its projection axis (unless it has one) and turns it so that a
// perimeter faces the positive side of its axis and a hole the negative side, marking the
// contours it reverses. A contour without a usable corner is left alone.
void OrientContours(ModelPolygon* first, int32_t count);

// Joins each hole to the innermost perimeter that contains it, by a bridge from the closest
// pair of vertices that does not cross an edge (or at a vertex the two share). A hole that
// cannot be bridged, or lies in no perimeter, is deleted. Afterwards the contours that
// OrientContours reversed are turned back, so that they keep the facing they came with, and
// the three contour bits are cleared. *count becomes the number of contours left.
void JoinHolesToPerimeters(ModelPolygon* first, int32_t* count);

#endif
