#ifndef NURBSPOINT_H
#define NURBSPOINT_H

// A control point of a rational B-spline: Cartesian x, y, z with the weight w as the caller
// stores it, homogeneous (x, y, z multiplied by w) once weighted for evaluation.
struct NurbsPoint {
    double x, y, z, w;
};

#endif
