#include "VectorFunctions.h"

#include <cmath>

#include "ExprError.h"
#include "MathFunctions.h"
#include "value.h"

namespace {

bool Fail(calcDataRec* data, const value& from, const value& to, const char* message,
          int32_t code) {
  error(data, from.pos, to.posEnd, message, code);
  return false;
}

// The first of count arguments from stack[1] on that is not float-like, or null.
const value* FirstNonFloat(const value* stack, int32_t count) {
  for (int32_t i = 1; i <= count; ++i)
    if (!stack[i].isFloat()) return &stack[i];
  return nullptr;
}

// The steps' value where x is not strictly between the bounds: 0 at or before start, 1 at
// or past end, in whichever direction they run; 0 for equal bounds or one that is not a
// number. Answers whether x was outside.
bool OutsideStep(double start, double end, double x, double& edge) {
  const bool rising = start < end;
  edge = 0;
  if (!rising && !(start > end)) return true;
  if (rising ? x <= start : x >= start) return true;
  edge = 1;
  return rising ? x >= end : x <= end;
}

double Bezier(double s, double e, double ts, double te, double t) {
  const double u = 1 - t;
  return u * u * u * s + 3 * t * u * u * (s + ts) + 3 * t * t * u * (e - te) + t * t * t * e;
}

}  // namespace

DCoordinate _vec_of_3_doubles(double x, double y, double z) { return DCoordinate{x, y, z}; }

DCoordinate4 _vec4_of_4_doubles(double x, double y, double z, double a) {
  return DCoordinate4{x, y, z, a};
}

double _xcomponent(DCoordinate v) { return v.x; }
double _ycomponent(DCoordinate v) { return v.y; }
double _zcomponent(DCoordinate v) { return v.z; }

double Angle(DCoordinate a, DCoordinate b) { return _acosl((a * b) / (Length(a) * Length(b))); }

double Spat(DCoordinate a, DCoordinate b, DCoordinate c) { return Cross(a, b) * c; }

double _linstep(double start, double end, double x) {
  double edge;
  if (OutsideStep(start, end, x, edge)) return edge;
  return (x - start) / (end - start);
}

double _smoothstep(double start, double end, double x) {
  double edge;
  if (OutsideStep(start, end, x, edge)) return edge;
  // t^2 (3 - 2t) with t = (x - s) / (e - s), written without the division inside.
  const double d = start - x;
  const double span = start - end;
  return d * d * (start - 3 * end + 2 * x) / (span * span * span);
}

bool _vec(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount == 1) {
    if (!stack[1].isVector4()) return Fail(data, stack[1], stack[1], "vec4 expected", 19);
    const DCoordinate4 v = stack[1].getVector4();
    stack[0].setVector(DCoordinate{v.x, v.y, v.z});
    return true;
  }
  if (argcount == 3) {
    if (const value* bad = FirstNonFloat(stack, 3))
      return Fail(data, *bad, *bad, "float expected", 19);
    stack[0].setVector(
        DCoordinate{stack[1].getFloat(), stack[2].getFloat(), stack[3].getFloat()});
    return true;
  }
  return Fail(data, stack[1], stack[argcount], "function takes 1 or 3 arguments", 19);
}

bool _vec4(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount == 2) {
    if (!stack[1].isVector()) return Fail(data, stack[1], stack[1], "vec expected", 19);
    if (!stack[2].isFloat()) return Fail(data, stack[2], stack[2], "float expected", 19);
    const DCoordinate v = stack[1].getVector();
    stack[0].setVector4(DCoordinate4{v.x, v.y, v.z, stack[2].getFloat()});
    return true;
  }
  if (argcount == 4) {
    if (const value* bad = FirstNonFloat(stack, 4))
      return Fail(data, *bad, *bad, "float expected", 19);
    stack[0].setVector4(DCoordinate4{stack[1].getFloat(), stack[2].getFloat(),
                                     stack[3].getFloat(), stack[4].getFloat()});
    return true;
  }
  return Fail(data, stack[1], stack[argcount], "function takes 2 or 4 arguments", 19);
}

bool _hermite(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount != 5) return Fail(data, stack[0], stack[argcount], "function needs 5 arguments", -1);
  const bool vectors = stack[1].isVector() && stack[2].isVector() && stack[3].isVector() &&
                       stack[4].isVector() && stack[5].isFloat();
  if (vectors) {
    const DCoordinate s = stack[1].getVector(), e = stack[2].getVector();
    const DCoordinate ts = stack[3].getVector(), te = stack[4].getVector();
    const double t = stack[5].getFloat();
    stack[0].setVector(DCoordinate{Bezier(s.x, e.x, ts.x, te.x, t), Bezier(s.y, e.y, ts.y, te.y, t),
                                   Bezier(s.z, e.z, ts.z, te.z, t)});
    return true;
  }
  if (FirstNonFloat(stack, 5) == nullptr) {
    stack[0].setFloat(Bezier(stack[1].getFloat(), stack[2].getFloat(), stack[3].getFloat(),
                             stack[4].getFloat(), stack[5].getFloat()));
    return true;
  }
  const char* message =
      stack[1].isVector() || stack[1].isFloat()
          ? "arguments must be (vec,vec,vec,vec,double) or (double,double,double,double,double)"
          : "arguments must be (vec,vec,vec,vec,float) or (fl,fl,fl,fl,fl)";
  return Fail(data, stack[1], stack[5], message, -1);
}
