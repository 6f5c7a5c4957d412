#ifndef VECTORFUNCTIONS_H
#define VECTORFUNCTIONS_H

#include <cmath>
#include <cstdint>

#include "DCoordinateArithmetic.h"
#include "MathFunctions.h"

class value;
struct calcDataRec;

// Building, measuring and combining vectors, and shaping a parameter into a curve. The typed
// ones read a vector argument's x, y, z whatever its tag, so a float f counts as (f, 0, 0).

// The typed ones are defined here: a compiled expression, which calls them from its own library,
// gets them inlined into its code as plain C++ would.
inline DCoordinate _vec_of_3_doubles(double x, double y, double z) {  // "vec"
  return DCoordinate{x, y, z};
}
inline DCoordinate4 _vec4_of_4_doubles(double x, double y, double z, double a) {  // "vec4"
  return DCoordinate4{x, y, z, a};
}
inline double _xcomponent(DCoordinate v) { return v.x; }  // "xcomp"
inline double _ycomponent(DCoordinate v) { return v.y; }  // "ycomp"
inline double _zcomponent(DCoordinate v) { return v.z; }  // "zcomp"
inline double Length(DCoordinate v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline double Distance(DCoordinate a, DCoordinate b) { return Length(a - b); }
// Degrees; not a number when either vector is zero.
inline double Angle(DCoordinate a, DCoordinate b) { return _acosl((a * b) / (Length(a) * Length(b))); }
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
inline double Spat(DCoordinate a, DCoordinate b, DCoordinate c) { return Cross(a, b) * c; }

// 0 up to start, 1 from end on, a linear (smooth) rise between; 0 when start equals end.
// start may lie above end, which mirrors the curve.
//
// The steps' value where x is not strictly between the bounds: 0 at or before start, 1 at
// or past end, in whichever direction they run; 0 for equal bounds or one that is not a
// number. Answers whether x was outside.
inline bool _outsideStep(double start, double end, double x, double& edge) {
  const bool rising = start < end;
  edge = 0;
  if (!rising && !(start > end)) return true;
  if (rising ? x <= start : x >= start) return true;
  edge = 1;
  return rising ? x >= end : x <= end;
}
inline double _linstep(double start, double end, double x) {
  double edge;
  if (_outsideStep(start, end, x, edge)) return edge;
  return (x - start) / (end - start);
}
inline double _smoothstep(double start, double end, double x) {
  double edge;
  if (_outsideStep(start, end, x, edge)) return edge;
  // t^2 (3 - 2t) with t = (x - s) / (e - s), written without the division inside.
  const double d = start - x;
  const double span = start - end;
  return d * d * (start - 3 * end + 2 * x) / (span * span * span);
}

// "makevec" (vec4) or (float, float, float).
bool _vec(value* stack, int32_t argcount, calcDataRec* data);
// "makevec4" (vec, float) or (float, float, float, float).
bool _vec4(value* stack, int32_t argcount, calcDataRec* data);
// "hermite" (start, end, start tangent, end tangent, t): the cubic Bezier curve through
// start, start + tangent, end - tangent and end, on floats or per component on vecs.
bool _hermite(value* stack, int32_t argcount, calcDataRec* data);

#endif
