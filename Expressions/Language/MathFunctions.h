#ifndef MATHFUNCTIONS_H
#define MATHFUNCTIONS_H

#include <cmath>
#include <cstdint>

class value;
struct calcDataRec;

// The scalar functions of the language. Trigonometry works in degrees.

// Rounding and limits
inline double _fabsl(double x) { return std::fabs(x); }  // "abs"
double _truncl(double x);  // "trunc"
double _floorl(double x);  // "floor"
double _ceill(double x);   // "ceil"
double _roundl(double x);  // "round": halves go away from zero
// The upper bound is tested first, so with min > max every v above max gives max.
// Defined here, as the few others marked inline below: a compiled expression, which calls them
// from its own library, gets them inlined into its code as plain C++ would.
inline double clamp(double min, double max, double v) {
  if (v > max) return max;
  if (v < min) return min;
  return v;
}
// 1, -1, or 0 (also for a value that is not a number)
inline double sign(double x) {
  if (x > 0) return 1;
  if (x < 0) return -1;
  return 0;
}

// Powers, logarithms and others
double _powl(double x, double y);   // "pow"
inline double _sqrl(double x) { return x * x; }  // "sqr"
inline double _sqrtl(double x) { return std::sqrt(std::fabs(x)); }  // "sqrt": of |x|, so sqrt(-4) is 2
double _expl(double x);             // "exp"
double _logl(double x);             // "log"
double _log10l(double x);           // "log10"
double _fmodl(double x, double y);  // "fmod": takes the sign of x
// 2 x 3 x ... x n in wrapping 32-bit integers, n = x truncated; 1 for n <= 1.
double _factorial(double x);  // "fact"

// Trigonometry in degrees. asin, acos and atan clamp their argument into [-1, 1] first (so
// atan answers within [-45, 45]); the hyperbolic ones take x as it is and answer degrees.
inline double _sinl(double x) { return std::sin(x * 3.141592653589793 / 180); }
inline double _cosl(double x) { return std::cos(x * 3.141592653589793 / 180); }
double _tanl(double x);
// Clamping by comparison lets a value that is not a number pass through unchanged.
inline double _clampUnit(double x) {
  if (x > 1) return 1;
  if (x < -1) return -1;
  return x;
}
inline double _asinl(double x) { return std::asin(_clampUnit(x)) * 180 / 3.141592653589793; }
inline double _acosl(double x) {
  return (3.141592653589793 / 2 - std::asin(_clampUnit(x))) * 180 / 3.141592653589793;
}
inline double _atanl(double x) { return std::atan(_clampUnit(x)) * 180 / 3.141592653589793; }
double _sinhl(double x);
double _coshl(double x);
double _tanhl(double x);
inline double deg(double x) { return x * 180 / 3.141592653589793; }
inline double rad(double x) { return x / 180 * 3.141592653589793; }

// Random numbers, from the interpreter's generator (reseeded every frame).
// a value between the two bounds, both included, in 32768 steps.
double _rand(double a, double b);
// "random" and "rand": (limit) or (low, high), on floats or per component on vecs.
bool _random(value* stack, int32_t argcount, calcDataRec* data);
// "seed": reseeds the generator with the low 32 bits of x truncated; answers x.
double myseed(double x);

// Aggregates over any number of floats, or of vecs when the first argument is a vec.
bool _min(value* stack, int32_t argcount, calcDataRec* data);
bool _max(value* stack, int32_t argcount, calcDataRec* data);
bool _average(value* stack, int32_t argcount, calcDataRec* data);  // "av"
// Their part on floats, for count (at least 1) numbers: compiled expressions call it directly,
// inlined, so that a call on a few numbers costs what the comparisons do.
inline double minimumOf(const double* numbers, int32_t count) {
  double best = numbers[0];
  for (int32_t i = 1; i < count; ++i)
    if (numbers[i] < best) best = numbers[i];
  return best;
}
inline double maximumOf(const double* numbers, int32_t count) {
  double best = numbers[0];
  for (int32_t i = 1; i < count; ++i)
    if (numbers[i] > best) best = numbers[i];
  return best;
}
inline double averageOf(const double* numbers, int32_t count) {
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += numbers[i];
  return sum / count;
}

#endif
