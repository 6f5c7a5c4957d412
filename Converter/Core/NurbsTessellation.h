#ifndef NURBSTESSELLATION_H
#define NURBSTESSELLATION_H

#include <cstdint>

#include "NurbsCurve.h"
#include "NurbsSurface.h"

struct ModelGroup;

// Rational B-spline curves and surfaces, for importers whose files describe geometry that is
// not yet polygons. The caller takes a record from the bottom end of the model memory, fills
// its control points (Cartesian, with weights) and knots, weights them, evaluates them into
// the group being built, and gives the record's space back by moving the new polygons down
// over it. Points are transformed by the group's position matrix before they become
// coordinates. Failures are reported through the translation code's reporting; once the
// abort flag is set every call does nothing.

// Whether n control points and the degree describe a curve: at least 2 points and a degree of
// 1 .. n - 1 (a higher one would have the evaluation read past the points and knots).
bool DescribesNurbsSpline(int32_t pointCount, int32_t degree);

// One B-spline of the knot form of NurbsCurve.h (pointCount points, degree d, pointCount +
// d - 1 knots) at u, for importers that sample where they choose: the span is the last one
// whose first knot is at most u (u at or past the end takes the last span), the points are
// weighted (homogeneous) and so is the answer. scratch holds d + 1 points; with derivative
// not null it receives the first derivative by u. The caller has checked the counts with
// DescribesNurbsSpline.
NurbsPoint EvaluateNurbsSpline(const NurbsPoint* points, int32_t pointCount, int32_t degree,
                               const double* knots, double u, NurbsPoint* scratch,
                               NurbsPoint* derivative = nullptr);

// The record starts at *bottom and *bottom moves past it. Refused with "Out of memory
// creating NURB" and the control point count when it would not end more than 16 bytes below
// topLimit, and when the counts describe no curve: fewer than 2 control points, a degree
// outside 1 .. n - 1 (the evaluation would read past the control points and knots) or no
// segment. The points start at the origin with weight 1, the knots at 0.
NurbsCurve* NewNurbsCurve(char** bottom, char* topLimit, int32_t pointCount, int32_t degree,
                          int32_t segmentCount);

// As NewNurbsCurve for each direction; reported with pointCountU x pointCountV, and refused
// when the record would not end below topLimit.
NurbsSurface* NewNurbsSurface(char** bottom, char* topLimit, int32_t pointCountU,
                              int32_t pointCountV, int32_t degreeU, int32_t degreeV,
                              int32_t segmentCountU, int32_t segmentCountV);

// Multiply x, y and z of every control point whose weight is not 1.0 by that weight.
void WeightCurvePoints(NurbsCurve* curve);
void WeightSurfacePoints(NurbsSurface* surface);

// The curve as segmentCount two-vertex line polygons from each sample to the next.
void CurveToLines(ModelGroup* group, int32_t* coordinateCount, int32_t* polygonCount,
                  const NurbsCurve* curve);

// The curve as one polygon of segmentCount + 1 vertices; filing it drops repeated
// neighbours, such as the repeated end point of a closed curve. Without room: "Out of memory
// creating CoordQuadPoly" with the polygon count.
void CurveToPolygon(ModelGroup* group, int32_t* coordinateCount, int32_t* polygonCount,
                    const NurbsCurve* curve);

// The surface as segmentCountU x segmentCountV quadrilaterals over a grid of
// (segmentCountU + 1) x (segmentCountV + 1) new coordinates. Without room: "Out of memory
// allocating tensor vertices" with pointCountU, or "Out of memory allocating NURBS mesh
// vertices" with the grid size.
void SurfaceToQuads(ModelGroup* group, int32_t* coordinateCount, int32_t* polygonCount,
                    const NurbsSurface* surface);

#endif
