#ifndef MODELGEOMETRY_H
#define MODELGEOMETRY_H

#include <cstdint>

// Vector and triangle arithmetic of the translation core. A float point is three
// consecutive singles x, y, z (a coordinate's position); every computation widens them to
// double first.

// a x b.
void CrossProduct(double ax, double ay, double az, double bx, double by, double bz,
                  double* x, double* y, double* z);

// Unit length; a zero vector becomes (0, 0, 1).
void NormalizeVector(double* x, double* y, double* z);

// (p1 - p0) x (p2 - p1), neither normalised nor tested.
void EdgeCrossProduct(const float p0[3], const float p1[3], const float p2[3],
                      double* x, double* y, double* z);

// Unit normal of the triangle. Answers false for a degenerate triangle (cross product
// shorter than 1.6666667e-7 times the sum of the two edge lengths) and then leaves the raw
// cross product in the outputs.
bool PlaneNormal(const float p0[3], const float p1[3], const float p2[3],
                 double* x, double* y, double* z);

// The same test; the outputs always hold the unnormalised cross product. True when the
// triangle is not degenerate.
bool RawPlaneNormal(const float p0[3], const float p1[3], const float p2[3],
                    double* x, double* y, double* z);

// Unit normal (a, b, c), (0, 0, 1) for a degenerate triangle, and d = -(p0 . n).
void PlaneEquation(const float p0[3], const float p1[3], const float p2[3],
                   double* a, double* b, double* c, double* d);

// Weight of a triangle in a summed polygon normal: half the absolute sum of the three
// components of (P - R) x (Q - R). Not its area: the summed normals depend on it as it is.
double TriangleWeight(double px, double py, double pz, double qx, double qy, double qz,
                      double rx, double ry, double rz);

double CosDegrees(double degrees);
float CosFloat(float radians);
float SinFloat(float radians);

// Stores value count times; returns the address past the last word stored.
uint32_t* FillWords(uint32_t* words, int32_t count, uint32_t value);

#endif
