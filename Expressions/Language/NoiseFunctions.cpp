/*
 * Builds smooth noise from a stateless integer hash. Each octave scales the coordinates, splits
 * them into a lattice cell and a fraction, takes the smoothed noise at the corners of that cell
 * and blends the corners one axis at a time, x first. The smoothing functions fold neighbouring
 * lattice coordinates into one integer and hash it with Noise1, so the same input gives the same
 * output on every call. Frequency doubles and amplitude halves from one octave to the next.
 * PerlinNoise_4D_wrap checks arguments on the value stack before it calls the plain function.
 */
#include "NoiseFunctions.h"

#include <cmath>

#include "ExprError.h"
#include "value.h"

namespace {

// The lattice works in wrapping 32-bit arithmetic; unsigned arithmetic wraps without
// undefined behaviour and gives the same bits.
uint32_t Wrap(int32_t n) { return static_cast<uint32_t>(n); }

int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(Wrap(a) + Wrap(b)); }

int32_t Mul(int32_t factor, int32_t n) { return static_cast<int32_t>(Wrap(factor) * Wrap(n)); }

// Folds a point into one hash input. Different points can share an index: (57, 0) and (0, 1) both
// give 57 and so the same noise. Changing a factor changes all the noise built on it.
int32_t Index2(int32_t x, int32_t y) { return Add(x, Mul(57, y)); }

int32_t Index3(int32_t x, int32_t y, int32_t z) { return Add(Add(x, Mul(59, y)), Mul(83, z)); }

int32_t Index4(int32_t x, int32_t y, int32_t z, int32_t t) {
  return Add(Index3(x, y, z), Mul(127, t));
}

double N2(int32_t x, int32_t y) { return Noise1(Index2(x, y)); }
double N3(int32_t x, int32_t y, int32_t z) { return Noise1(Index3(x, y, z)); }

// The lattice cell of one scaled coordinate: i is the floor of v and 0 <= f < 1. A value
// outside the 32-bit range (or not a number) has no cell; it takes the one the processor's
// conversion answers, so the result is some bounded or NaN number rather than undefined.
struct Cell {
  int32_t i;
  double f;
};

// The conversion truncates toward zero, so a negative fraction means the cell is one too high:
// -2.25 first gives i = -2 and f = -0.25, then i = -3 and f = 0.75.
Cell CellOf(double v) {
  Cell c;
  // The range is tested before the cast because converting a double that does not fit is undefined
  // in C++. A value that is not a number fails both comparisons and takes the other branch.
  if (v > -2147483649.0 && v < 2147483648.0) c.i = static_cast<int32_t>(v);
  else c.i = INT32_MIN;
  c.f = v - c.i;
  if (c.f < 0) {
    c.i = Add(c.i, -1);
    c.f = v - c.i;
  }
  return c;
}

}  // namespace

// The mask keeps 31 bits, so h / 2^30 lies in [0, 2) and the result in (-1, 1]. For n = 0, m is 0
// and h is 1376312589, which gives about -0.2818.
double Noise1(int32_t n) {
  const uint32_t m = (Wrap(n) << 13) ^ Wrap(n);
  const uint32_t h = (m * (m * m * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
  return 1.0 - static_cast<double>(h) / 1073741824.0;
}

double Noise4(int32_t x, int32_t y, int32_t z, int32_t t) { return Noise1(Index4(x, y, z, t)); }

// The weights 1/4, 1/2 and 1/4 sum to 1, so smoothing keeps the range of Noise1.
double SmoothedNoise1(int32_t x) {
  return Noise1(Add(x, -1)) / 4 + Noise1(x) / 2 + Noise1(Add(x, 1)) / 4;
}

// Four corners at 1/16, four sides at 1/8 and the centre at 1/4 again sum to 1.
double SmoothedNoise2(int32_t x, int32_t y) {
  const int32_t xm = Add(x, -1), xp = Add(x, 1), ym = Add(y, -1), yp = Add(y, 1);
  const double corners = (N2(xm, ym) + N2(xp, ym) + N2(xm, yp) + N2(xp, yp)) / 16;
  const double sides = (N2(xm, y) + N2(xp, y) + N2(x, ym) + N2(x, yp)) / 8;
  const double center = N2(x, y) / 4;
  return corners + sides + center;
}

// Samples the centre, 6 face and 12 edge neighbours, but not the 8 corners of the cube. The
// weights add up to 1/8 + 6/16 + 12/32 = 0.875, which bounds the magnitude of the result.
double SmoothedNoise3(int32_t x, int32_t y, int32_t z) {
  const int32_t xm = Add(x, -1), xp = Add(x, 1);
  const int32_t ym = Add(y, -1), yp = Add(y, 1);
  const int32_t zm = Add(z, -1), zp = Add(z, 1);
  const double center = N3(x, y, z) / 8;
  const double faces =
      (N3(xm, y, z) + N3(xp, y, z) + N3(x, ym, z) + N3(x, yp, z) + N3(x, y, zm) + N3(x, y, zp)) /
      16;
  const double edges = (N3(xm, ym, z) + N3(xp, ym, z) + N3(xm, yp, z) + N3(xp, yp, z) +
                        N3(xm, y, zm) + N3(xp, y, zm) + N3(xm, y, zp) + N3(xp, y, zp) +
                        N3(x, ym, zm) + N3(x, yp, zm) + N3(x, ym, zp) + N3(x, yp, zp)) /
                       32;
  // The weights do not sum to 1; the design applies no correction.
  return center + faces + edges;
}

// Samples the centre, the 8 points one step away on one axis and the 24 points one step away on
// two axes. The weights add up to 1/16 + 8/32 + 24/64 = 0.6875.
double SmoothedNoise4(int32_t x, int32_t y, int32_t z, int32_t t) {
  const int32_t p[4] = {x, y, z, t};
  const double center = Noise4(x, y, z, t) / 16;
  double one = 0;
  for (int axis = 0; axis < 4; ++axis) {
    for (int32_t step : {-1, 1}) {
      int32_t q[4] = {p[0], p[1], p[2], p[3]};
      q[axis] = Add(q[axis], step);
      one += Noise4(q[0], q[1], q[2], q[3]);
    }
  }
  double two = 0;
  for (int a = 0; a < 4; ++a) {
    // Starting at a + 1 visits each pair of axes once: 6 pairs with 4 sign combinations make the
    // 24 points.
    for (int b = a + 1; b < 4; ++b) {
      for (int32_t sa : {-1, 1}) {
        for (int32_t sb : {-1, 1}) {
          int32_t q[4] = {p[0], p[1], p[2], p[3]};
          q[a] = Add(q[a], sa);
          q[b] = Add(q[b], sb);
          two += Noise4(q[0], q[1], q[2], q[3]);
        }
      }
    }
  }
  return center + one / 32 + two / 64;
}

// x = 0 gives a, 0.5 about the midpoint and 1 practically b. The curve is flat at both ends, so
// neighbouring cells join without a crease.
double Interpolate(double a, double b, double x) {
  // The blend uses this eight-decimal value, not the full pi.
  const double f = (1 - std::cos(x * 3.14159265)) * 0.5;
  return a * (1 - f) + b * f;
}

// Both factors are stepped before use, so the octaves run from frequency 1 with amplitude 1/2 to
// frequency 256 with amplitude 1/512. The amplitudes sum to 511/512, which keeps the total within
// the range of the lattice noise.
double PerlinNoise_1D(double x) {
  double total = 0, frequency = 0.5, amplitude = 1;
  for (int octave = 0; octave < 9; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell cx = CellOf(x * frequency);
    const double v = Interpolate(SmoothedNoise1(cx.i), SmoothedNoise1(Add(cx.i, 1)), cx.f);
    total += amplitude * v;
  }
  return total;
}

double PerlinNoise_2D(DCoordinate a) {
  double total = 0, frequency = 0.5, amplitude = 1;
  for (int octave = 0; octave < 8; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell cx = CellOf(a.x * frequency), cy = CellOf(a.y * frequency);
    const int32_t x1 = Add(cx.i, 1), y1 = Add(cy.i, 1);
    // v0 blends along x on the lower y edge of the cell and v1 on the upper one; cy.f then blends
    // between the two.
    const double v0 = Interpolate(SmoothedNoise2(cx.i, cy.i), SmoothedNoise2(x1, cy.i), cx.f);
    const double v1 = Interpolate(SmoothedNoise2(cx.i, y1), SmoothedNoise2(x1, y1), cx.f);
    total += amplitude * Interpolate(v0, v1, cy.f);
  }
  return total;
}

double PerlinNoise_3D(DCoordinate a) {
  double total = 0, frequency = 0.5, amplitude = 1;
  for (int octave = 0; octave < 7; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell c[3] = {CellOf(a.x * frequency), CellOf(a.y * frequency), CellOf(a.z * frequency)};
    // Each nested loop fills a pair that is blended on its own axis: x inside yPair, y inside
    // zPair, and z when the octave is added.
    double zPair[2];
    for (int dz = 0; dz < 2; ++dz) {
      const int32_t z = Add(c[2].i, dz);
      double yPair[2];
      for (int dy = 0; dy < 2; ++dy) {
        const int32_t y = Add(c[1].i, dy);
        yPair[dy] = Interpolate(SmoothedNoise3(c[0].i, y, z), SmoothedNoise3(Add(c[0].i, 1), y, z),
                                c[0].f);
      }
      zPair[dz] = Interpolate(yPair[0], yPair[1], c[1].f);
    }
    total += amplitude * Interpolate(zPair[0], zPair[1], c[2].f);
  }
  return total;
}

// The most costly variant: an octave needs 16 cell corners with 33 lattice samples each, or 528
// hashes.
double PerlinNoise_4D(double x, double y, double z, double t) {
  double total = 0, frequency = 0.5, amplitude = 1;
  for (int octave = 0; octave < 6; ++octave) {
    frequency *= 2;
    amplitude *= 0.5;
    const Cell c[4] = {CellOf(x * frequency), CellOf(y * frequency), CellOf(z * frequency),
                       CellOf(t * frequency)};
    double tPair[2];
    for (int dt = 0; dt < 2; ++dt) {
      const int32_t lt = Add(c[3].i, dt);
      double zPair[2];
      for (int dz = 0; dz < 2; ++dz) {
        const int32_t lz = Add(c[2].i, dz);
        double yPair[2];
        for (int dy = 0; dy < 2; ++dy) {
          const int32_t ly = Add(c[1].i, dy);
          yPair[dy] = Interpolate(SmoothedNoise4(c[0].i, ly, lz, lt),
                                  SmoothedNoise4(Add(c[0].i, 1), ly, lz, lt), c[0].f);
        }
        zPair[dz] = Interpolate(yPair[0], yPair[1], c[1].f);
      }
      tPair[dt] = Interpolate(zPair[0], zPair[1], c[2].f);
    }
    total += amplitude * Interpolate(tPair[0], tPair[1], c[3].f);
  }
  return total;
}

DCoordinate PerlinNoiseVector(DCoordinate a) {
  return DCoordinate{PerlinNoise_1D(a.x), PerlinNoise_1D(a.y), PerlinNoise_1D(a.z)};
}

// stack[0] receives the result and the arguments start at stack[1]. With no arguments
// stack[argcount] is stack[0] itself, so the error span still uses a valid slot. The result is
// stored after both types are checked.
bool PerlinNoise_4D_wrap(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount != 2) {
    error(data, stack[0].pos, stack[argcount].posEnd, "2 arguments needed", -1);
    return false;
  }
  if (!stack[1].isVector()) {
    error(data, stack[1].pos, stack[1].posEnd, "Vector expected", -1);
    return false;
  }
  if (!stack[2].isFloat()) {
    error(data, stack[2].pos, stack[2].posEnd, "Float expected", -1);
    return false;
  }
  const DCoordinate v = stack[1].getVector();
  stack[0].setFloat(PerlinNoise_4D(v.x, v.y, v.z, stack[2].getFloat()));
  return true;
}
