#ifndef NOISEFUNCTIONS_H
#define NOISEFUNCTIONS_H

#include <cstdint>

#include "DCoordinateArithmetic.h"

class value;
struct calcDataRec;

// Smooth value noise in one to four dimensions: octave sums of an integer lattice noise,
// smoothed with its lattice neighbours and blended with a cosine between lattice points.
// Pure functions: no table, no seed, no state.

// The lattice noise of one integer, in (-1, 1]; all integer arithmetic wraps in 32 bits.
double Noise1(int32_t n);
double Noise4(int32_t x, int32_t y, int32_t z, int32_t t);

double SmoothedNoise1(int32_t x);
double SmoothedNoise2(int32_t x, int32_t y);
double SmoothedNoise3(int32_t x, int32_t y, int32_t z);
double SmoothedNoise4(int32_t x, int32_t y, int32_t z, int32_t t);

// Cosine blend between a and b for x in [0, 1].
double Interpolate(double a, double b, double x);

double PerlinNoise_1D(double x);           // "noise", 9 octaves
double PerlinNoise_2D(DCoordinate a);      // "noise2d", 8 octaves; z is not used
double PerlinNoise_3D(DCoordinate a);      // "noise3d", 7 octaves
double PerlinNoise_4D(double x, double y, double z, double t);  // 6 octaves
DCoordinate PerlinNoiseVector(DCoordinate a);  // "dnoise": noise of each component

// "noise4d" (vec, float).
bool PerlinNoise_4D_wrap(value* stack, int32_t argcount, calcDataRec* data);

#endif
