/*
 * Componentwise arithmetic on four doubles, in which a is treated just like x, y and z; the forms
 * with the number first swap their operands and reuse the vector-first ones.
 */
#ifndef DCOORDINATE4_H
#define DCOORDINATE4_H

// The language's four-component vector (x, y, z and a fourth component a) and its arithmetic.
struct DCoordinate4 {
  double x, y, z, a;
};

inline DCoordinate4 operator+(const DCoordinate4& l, const DCoordinate4& r) {
  return DCoordinate4{l.x + r.x, l.y + r.y, l.z + r.z, l.a + r.a};
}
inline DCoordinate4 operator-(const DCoordinate4& l, const DCoordinate4& r) {
  return DCoordinate4{l.x - r.x, l.y - r.y, l.z - r.z, l.a - r.a};
}
// The number goes to a as well: (1, 2, 3, 0) + 1 gives (2, 3, 4, 1).
inline DCoordinate4 operator+(const DCoordinate4& l, double r) {
  return DCoordinate4{l.x + r, l.y + r, l.z + r, l.a + r};
}
inline DCoordinate4 operator+(double l, const DCoordinate4& r) { return r + l; }
inline DCoordinate4 operator-(const DCoordinate4& l, double r) {
  return DCoordinate4{l.x - r, l.y - r, l.z - r, l.a - r};
}
inline DCoordinate4 operator*(const DCoordinate4& l, double r) {
  return DCoordinate4{l.x * r, l.y * r, l.z * r, l.a * r};
}
inline DCoordinate4 operator*(double l, const DCoordinate4& r) { return r * l; }
inline DCoordinate4 operator/(const DCoordinate4& l, double r) {
  return DCoordinate4{l.x / r, l.y / r, l.z / r, l.a / r};
}
// Dot product with a included: (1, 2, 3, 4) * (2, 0, 1, 1) gives 2 + 0 + 3 + 4 = 9.
inline double operator*(const DCoordinate4& l, const DCoordinate4& r) {
  return l.x * r.x + l.y * r.y + l.z * r.z + l.a * r.a;
}
// Compares exactly, without tolerance; a NaN component makes a vector unequal even to itself.
inline bool operator==(const DCoordinate4& l, const DCoordinate4& r) {
  return l.x == r.x && l.y == r.y && l.z == r.z && l.a == r.a;
}
inline bool operator!=(const DCoordinate4& l, const DCoordinate4& r) { return !(l == r); }

#endif
