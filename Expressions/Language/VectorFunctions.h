#ifndef VECTORFUNCTIONS_H
#define VECTORFUNCTIONS_H

#include <cstdint>

#include "DCoordinateArithmetic.h"

class value;
struct calcDataRec;

// Building, measuring and combining vectors, and shaping a parameter into a curve. The typed
// ones read a vector argument's x, y, z whatever its tag, so a float f counts as (f, 0, 0).

DCoordinate _vec_of_3_doubles(double x, double y, double z);               // "vec"
DCoordinate4 _vec4_of_4_doubles(double x, double y, double z, double a);  // "vec4"
double _xcomponent(DCoordinate v);                                          // "xcomp"
double _ycomponent(DCoordinate v);                                          // "ycomp"
double _zcomponent(DCoordinate v);                                          // "zcomp"
double Length(DCoordinate v);
double Distance(DCoordinate a, DCoordinate b);
// Degrees; not a number when either vector is zero.
double Angle(DCoordinate a, DCoordinate b);
// The zero vector stays zero.
DCoordinate _unitvector(DCoordinate v);  // "unit"
DCoordinate Cross(DCoordinate a, DCoordinate b);
// (a x b) . c
double Spat(DCoordinate a, DCoordinate b, DCoordinate c);

// 0 up to start, 1 from end on, a linear (smooth) rise between; 0 when start equals end.
// start may lie above end, which mirrors the curve.
double _linstep(double start, double end, double x);
double _smoothstep(double start, double end, double x);

// "makevec" (vec4) or (float, float, float).
bool _vec(value* stack, int32_t argcount, calcDataRec* data);
// "makevec4" (vec, float) or (float, float, float, float).
bool _vec4(value* stack, int32_t argcount, calcDataRec* data);
// "hermite" (start, end, start tangent, end tangent, t): the cubic Bezier curve through
// start, start + tangent, end - tangent and end, on floats or per component on vecs.
bool _hermite(value* stack, int32_t argcount, calcDataRec* data);

#endif
