#ifndef DCOORDINATEARITHMETIC_H
#define DCOORDINATEARITHMETIC_H

// The language's arithmetic on the plug-in kit's DCoordinate: + and - between two vectors,
// + - * / of a vector and a number (the number may come first for + and *), * of two vectors
// the dot product, == when all components are equal.
#include "DCoordinate.h"
#include "DCoordinate4.h"

inline DCoordinate operator+(const DCoordinate& l, const DCoordinate& r) {
  return DCoordinate{l.x + r.x, l.y + r.y, l.z + r.z};
}
inline DCoordinate operator-(const DCoordinate& l, const DCoordinate& r) {
  return DCoordinate{l.x - r.x, l.y - r.y, l.z - r.z};
}
inline DCoordinate operator+(const DCoordinate& l, double r) {
  return DCoordinate{l.x + r, l.y + r, l.z + r};
}
inline DCoordinate operator+(double l, const DCoordinate& r) { return r + l; }
inline DCoordinate operator-(const DCoordinate& l, double r) {
  return DCoordinate{l.x - r, l.y - r, l.z - r};
}
inline DCoordinate operator*(const DCoordinate& l, double r) {
  return DCoordinate{l.x * r, l.y * r, l.z * r};
}
inline DCoordinate operator*(double l, const DCoordinate& r) { return r * l; }
inline DCoordinate operator/(const DCoordinate& l, double r) {
  return DCoordinate{l.x / r, l.y / r, l.z / r};
}
// Dot product.
inline double operator*(const DCoordinate& l, const DCoordinate& r) {
  return l.x * r.x + l.y * r.y + l.z * r.z;
}
inline bool operator==(const DCoordinate& l, const DCoordinate& r) {
  return l.x == r.x && l.y == r.y && l.z == r.z;
}
inline bool operator!=(const DCoordinate& l, const DCoordinate& r) { return !(l == r); }

#endif
