#include "MathFunctions.h"

#include <cmath>

#include "ExprError.h"
#include "Interpreter.h"
#include "calcDataRec.h"
#include "value.h"

namespace {

const double kPi = 3.141592653589793;

double Draw() { return static_cast<double>(myrand()); }

// The three components of an aggregate's argument, whatever its tag.
DCoordinate Components(const value& v) { return v.getVector(); }

bool Extreme(value* stack, int32_t argcount, bool smaller) {
  if (argcount < 1) return true;
  auto better = [smaller](double candidate, double current) {
    return smaller ? candidate < current : candidate > current;
  };
  if (stack[1].isVector()) {
    DCoordinate best = Components(stack[1]);
    for (int32_t i = 2; i <= argcount; ++i) {
      const DCoordinate c = Components(stack[i]);
      if (better(c.x, best.x)) best.x = c.x;
      if (better(c.y, best.y)) best.y = c.y;
      if (better(c.z, best.z)) best.z = c.z;
    }
    stack[0].setVector(best);
    return true;
  }
  double numbers[kValueStackSize];
  for (int32_t i = 1; i <= argcount; ++i) numbers[i - 1] = stack[i].getFloat();
  stack[0].setFloat(smaller ? minimumOf(numbers, argcount) : maximumOf(numbers, argcount));
  return true;
}

}  // namespace

double _truncl(double x) { return std::trunc(x); }
double _floorl(double x) { return std::floor(x); }
double _ceill(double x) { return std::ceil(x); }

double _roundl(double x) {
  // Halves go away from zero. trunc(x + 0.5) says the same but rounds the sum first in double
  // precision, which turns 0.49999999999999994 into 1 and odd integers above 2^52 into the
  // next even one; std::round is exact for every double.
  return std::round(x);
}

double _powl(double x, double y) { return std::pow(x, y); }
double _expl(double x) { return std::exp(x); }
double _logl(double x) { return std::log(x); }
double _log10l(double x) { return std::log10(x); }
double _fmodl(double x, double y) { return std::fmod(x, y); }

double _factorial(double x) {
  // Truncation as the processor does it: outside the 32-bit range it answers INT32_MIN.
  const int32_t n = (x > -2147483649.0 && x < 2147483648.0) ? static_cast<int32_t>(x) : INT32_MIN;
  uint32_t product = 1;
  // From 34 on the product holds 2 to the 32nd power and wraps to 0 for good; stopping there
  // gives the same answer without running up to two thousand million steps.
  for (int32_t i = 2; i <= n && product != 0; ++i) product *= static_cast<uint32_t>(i);
  return static_cast<double>(static_cast<int32_t>(product));
}

double _tanl(double x) { return std::tan(x * kPi / 180); }
double _sinhl(double x) { return std::sinh(x) * 180 / kPi; }
double _coshl(double x) { return std::cosh(x) * 180 / kPi; }
double _tanhl(double x) { return (1 - 2 / (std::exp(2 * x) + 1)) * 180 / kPi; }

double _rand(double a, double b) {
  const double r = Draw();
  if (a < b) return a + r * (b - a) / 32767;
  return b + r * (a - b) / 32767;
}

bool _random(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount == 1) {
    if (stack[1].isVector()) {
      const DCoordinate limit = stack[1].getVector();
      // Drawn z first, then y, then x.
      const double z = Draw() * limit.z / 32767;
      const double y = Draw() * limit.y / 32767;
      const double x = Draw() * limit.x / 32767;
      stack[0].setVector(DCoordinate{x, y, z});
    } else {
      stack[0].setFloat(Draw() * stack[1].getFloat() / 32767);
    }
    return true;
  }
  if (argcount == 2) {
    if (stack[1].isVector()) {
      const DCoordinate low = stack[1].getVector(), high = stack[2].getVector();
      const double x = _rand(low.x, high.x);
      const double y = _rand(low.y, high.y);
      const double z = _rand(low.z, high.z);
      stack[0].setVector(DCoordinate{x, y, z});
    } else {
      stack[0].setFloat(_rand(stack[1].getFloat(), stack[2].getFloat()));
    }
    return true;
  }
  error(data, stack[0].pos, stack[argcount].posEnd, "function should take one or two argument(s)",
        19);
  return false;
}

double myseed(double x) {
  // Truncated as a 64-bit integer, as the processor does it (out of range: the lowest value,
  // whose low 32 bits are 0); the seed is the low 32 bits.
  const int64_t n = (x > -9223372036854775808.0 && x < 9223372036854775808.0)
                        ? static_cast<int64_t>(x)
                        : INT64_MIN;
  mysrand(static_cast<uint32_t>(static_cast<uint64_t>(n)));
  return x;
}

bool _min(value* stack, int32_t argcount, calcDataRec*) { return Extreme(stack, argcount, true); }

bool _max(value* stack, int32_t argcount, calcDataRec*) { return Extreme(stack, argcount, false); }

bool _average(value* stack, int32_t argcount, calcDataRec*) {
  if (argcount < 1) return true;
  if (stack[1].isVector()) {
    DCoordinate sum{0, 0, 0};
    for (int32_t i = 1; i <= argcount; ++i) sum = sum + Components(stack[i]);
    stack[0].setVector(sum / argcount);
    return true;
  }
  double numbers[kValueStackSize];
  for (int32_t i = 1; i <= argcount; ++i) numbers[i - 1] = stack[i].getFloat();
  stack[0].setFloat(averageOf(numbers, argcount));
  return true;
}
