/*
 * Does the vector and triangle arithmetic for model points: cross products, unit normals, plane
 * equations and the weights of triangles in summed normals. Single-precision points pass through
 * Difference, which widens them, and then through Cross. PlaneNormal and RawPlaneNormal share
 * TriangleCross, whose verdict on degenerate triangles they return, and PlaneEquation builds on
 * PlaneNormal. The functions keep no state between calls.
 */
#include "ModelGeometry.h"

#include <cmath>

namespace {

// The double nearest 1.6666667e-7: a cross product shorter than this fraction of the edge
// lengths is noise of single-precision positions.
constexpr double kDegenerateFactor = 1.6666667e-7;

struct Vector3 {
    double x, y, z;
};

// Widening comes before the subtraction, so the small difference of two large, close positions is
// not rounded to single precision again.
Vector3 Difference(const float a[3], const float b[3])
{
    return {static_cast<double>(a[0]) - static_cast<double>(b[0]),
            static_cast<double>(a[1]) - static_cast<double>(b[1]),
            static_cast<double>(a[2]) - static_cast<double>(b[2])};
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The triangle's cross product n and its length; answers whether the triangle is proper.
// The bound from absolute components is never below the Euclidean one, so passing it
// decides the test with one square root; the two edge lengths are taken only when it fails.
bool TriangleCross(const float p0[3], const float p1[3], const float p2[3], Vector3* n,
                   double* length)
{
    const Vector3 u = Difference(p1, p0);
    const Vector3 v = Difference(p2, p1);
    *n = Cross(u, v);
    *length = std::sqrt(n->x * n->x + n->y * n->y + n->z * n->z);
    const double manhattan = std::fabs(u.x) + std::fabs(u.y) + std::fabs(u.z) +
                             std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
    // With p0 (0, 0, 0), p1 (1, 0, 0) and p2 (1, 1, 0) the bound is 2 and the length 1, so 3.3e-7
    // > 1 fails and the triangle passes here. A NaN fails the comparison too and counts as proper.
    if (!(kDegenerateFactor * manhattan > *length))
        return true;
    const double lengthU = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    const double lengthV = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return !(*length < kDegenerateFactor * (lengthU + lengthV));
}

} // namespace

void CrossProduct(double ax, double ay, double az, double bx, double by, double bz,
                  double* x, double* y, double* z)
{
    const Vector3 c = Cross({ax, ay, az}, {bx, by, bz});
    *x = c.x;
    *y = c.y;
    *z = c.z;
}

// (3, 0, 4) has the squared length 25 and becomes (0.6, 0, 0.8). Components so small that their
// squares underflow to zero end in the (0, 0, 1) branch as well.
void NormalizeVector(double* x, double* y, double* z)
{
    const double lengthSquared = *x * *x + *y * *y + *z * *z;
    if (lengthSquared > 0.0) {
        const double inverse = 1.0 / std::sqrt(lengthSquared);
        *x *= inverse;
        *y *= inverse;
        *z *= inverse;
    } else {
        *x = 0.0;
        *y = 0.0;
        *z = 1.0;
    }
}

// Apart from rounding, taking p2 - p1 instead of p2 - p0 changes nothing: the two differ by the
// first edge, whose cross product with itself is zero.
void EdgeCrossProduct(const float p0[3], const float p1[3], const float p2[3],
                      double* x, double* y, double* z)
{
    const Vector3 n = Cross(Difference(p1, p0), Difference(p2, p1));
    *x = n.x;
    *y = n.y;
    *z = n.z;
}

bool PlaneNormal(const float p0[3], const float p1[3], const float p2[3],
                 double* x, double* y, double* z)
{
    Vector3 n;
    double length;
    const bool proper = TriangleCross(p0, p1, p2, &n, &length);
    if (proper) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    *x = n.x;
    *y = n.y;
    *z = n.z;
    return proper;
}

bool RawPlaneNormal(const float p0[3], const float p1[3], const float p2[3],
                    double* x, double* y, double* z)
{
    Vector3 n;
    double length;
    const bool proper = TriangleCross(p0, p1, p2, &n, &length);
    *x = n.x;
    *y = n.y;
    *z = n.z;
    return proper;
}

void PlaneEquation(const float p0[3], const float p1[3], const float p2[3],
                   double* a, double* b, double* c, double* d)
{
    // On false the outputs hold the raw cross product, so they are replaced before d is computed
    // from them.
    if (!PlaneNormal(p0, p1, p2, a, b, c)) {
        *a = 0.0;
        *b = 0.0;
        *c = 1.0;
    }
    *d = -(static_cast<double>(p0[0]) * *a + static_cast<double>(p0[1]) * *b +
           static_cast<double>(p0[2]) * *c);
}

// Components of opposite sign cancel: a cross product of (1, -1, 0) weighs 0, one of (0, 0, 1)
// weighs 0.5.
double TriangleWeight(double px, double py, double pz, double qx, double qy, double qz,
                      double rx, double ry, double rz)
{
    const Vector3 c = Cross({px - rx, py - ry, pz - rz}, {qx - rx, qy - ry, qz - rz});
    return 0.5 * std::fabs(c.x + c.y + c.z);
}

double CosDegrees(double degrees)
{
    return std::cos(degrees * 0.017453292519943295);
}

float CosFloat(float radians)
{
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

float SinFloat(float radians)
{
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

// A count of zero or less stores nothing and returns words unchanged.
uint32_t* FillWords(uint32_t* words, int32_t count, uint32_t value)
{
    for (int32_t i = 0; i < count; ++i)
        *words++ = value;
    return words;
}
