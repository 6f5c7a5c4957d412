#ifndef NURBSCURVE_H
#define NURBSCURVE_H

#include <cstdint>

#include "NurbsPoint.h"

// A rational B-spline curve held in the model memory while it is evaluated
// (NurbsTessellation.h). The knot vector omits the two end knots of the usual form: a curve
// of degree d with n control points has n + d - 1 knots, and its parameter runs from
// knots[d - 1] to knots[n - 1]. The arrays follow the record in the same block.
struct NurbsCurve {
    int32_t pointCount;    // n, at least 2
    int32_t degree;        // d, 1 .. n - 1
    int32_t segmentCount;  // s: the curve is sampled at s + 1 parameters
    NurbsPoint* points;    // n control points
    double* knots;         // n + d - 1 knots
    NurbsPoint* scratch;   // d + 1 points of working space for the evaluation
};

#endif
