/*
 * Implements the vector-building and curve functions that work on the interpreter's value stack.
 * Arguments lie in stack[1] to stack[argcount] and the result goes into stack[0]. Each function
 * picks its form by argument count, type or both, and on a mismatch reports through Fail and
 * returns false with stack[0] unwritten.
 */
#include "VectorFunctions.h"

#include <cmath>

#include "ExprError.h"
#include "MathFunctions.h"
#include "value.h"

namespace {

// Reports the text range from the start of one value to the end of another, and answers false so
// that callers can return it directly.
bool Fail(calcDataRec* data, const value& from, const value& to, const char* message,
          int32_t code) {
  error(data, from.pos, to.posEnd, message, code);
  return false;
}

// The first of count arguments from stack[1] on that is not float-like, or null.
const value* FirstNonFloat(const value* stack, int32_t count) {
  // Starts at 1 because stack[0] is the result slot, not an argument.
  for (int32_t i = 1; i <= count; ++i)
    if (!stack[i].isFloat()) return &stack[i];
  return nullptr;
}

// At t = 0 this gives s and at t = 1 it gives e; t is not clamped. With s = 0, e = 1, ts = 1, te =
// 0 and t = 0.5 the terms are 0 + 0.375 + 0.375 + 0.125 = 0.875.
double Bezier(double s, double e, double ts, double te, double t) {
  const double u = 1 - t;
  return u * u * u * s + 3 * t * u * u * (s + ts) + 3 * t * t * u * (e - te) + t * t * t * e;
}

}  // namespace

bool _vec(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount == 1) {
    if (!stack[1].isVector4()) return Fail(data, stack[1], stack[1], "vec4 expected", 19);
    // The fourth component is dropped.
    const DCoordinate4 v = stack[1].getVector4();
    stack[0].setVector(DCoordinate{v.x, v.y, v.z});
    return true;
  }
  if (argcount == 3) {
    // The error marks just the first argument of the wrong type.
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
  // The range starts at stack[0], so it holds without arguments too, when both ends are the same
  // value.
  if (argcount != 5) return Fail(data, stack[0], stack[argcount], "function needs 5 arguments", -1);
  // Two forms are accepted: four vecs with a float t, or five floats. A mixture matches neither
  // and reaches the error at the end.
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
  // The first argument alone selects the wording; the code and the marked range are the same for
  // both.
  const char* message =
      stack[1].isVector() || stack[1].isFloat()
          ? "arguments must be (vec,vec,vec,vec,double) or (double,double,double,double,double)"
          : "arguments must be (vec,vec,vec,vec,float) or (fl,fl,fl,fl,fl)";
  return Fail(data, stack[1], stack[5], message, -1);
}
