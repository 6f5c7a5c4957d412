#ifndef VECTORFUNCTIONS_H
#define VECTORFUNCTIONS_H

#include <cmath>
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
// Length, Distance, unit and Cross are defined here: a compiled expression, which calls them from
// its own library, gets them inlined into its code as plain C++ would.
inline double Length(DCoordinate v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline double Distance(DCoordinate a, DCoordinate b) { return Length(a - b); }
// Degrees; not a number when either vector is zero.
double Angle(DCoordinate a, DCoordinate b);
// The zero vector stays zero. Dividing rounds each component once, so exact results stay exact:
// (0, 3, 4) gives (0, 0.6, 0.8), where multiplying by a rounded 1/l would give 0.6000000000000001.
inline DCoordinate _unitvector(DCoordinate v) {  // "unit"
  const double l = Length(v);
  if (l == 0) return DCoordinate{0, 0, 0};
  return DCoordinate{v.x / l, v.y / l, v.z / l};
}
inline DCoordinate Cross(DCoordinate a, DCoordinate b) {
  return DCoordinate{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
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
