#ifndef NURBSSURFACE_H
#define NURBSSURFACE_H

#include <cstdint>

#include "NurbsPoint.h"

// A tensor-product rational B-spline surface held in the model memory while it is evaluated
// (NurbsTessellation.h). Each direction has its knots as a curve has (NurbsCurve.h).
// Control point (i, k), i along u and k along v, is points[i * pointCountV + k].
struct NurbsSurface {
    int32_t pointCountU;
    int32_t pointCountV;
    int32_t degreeU;  // 1 .. pointCountU - 1
    int32_t degreeV;  // 1 .. pointCountV - 1
    int32_t segmentCountU;
    int32_t segmentCountV;
    NurbsPoint* points;   // pointCountU x pointCountV control points
    double* knotsU;       // pointCountU + degreeU - 1 knots
    double* knotsV;       // pointCountV + degreeV - 1 knots
    NurbsPoint* scratch;  // the larger degree + 1 points of working space
};

#endif
