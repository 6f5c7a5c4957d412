/*
 * Turns a mouse drag into a rotation and rotations into a matrix for OpenGL. TrackballRotation
 * lifts both drag points onto the ball, takes the axis from their cross product and the angle from
 * their distance. ComposeRotations accumulates such quaternions, and QuaternionToMatrix converts
 * the result. The only state is a counter shared by every composition.
 */
#include "Trackball.h"

#include <cmath>

namespace {

// Twice kTrackballRadius; change both together.
constexpr double kTrackballDiameter = 1.6;
constexpr double kInverseRoot2 = 0.7071067811865476;
constexpr double kRoot2 = 1.4142135623730951;

int gRenormalizeCounter = 0;

}  // namespace

float SqrtFloat(float x)
{
    return float(std::sqrt(double(x)));
}

// x must lie in [-1, 1], or the root has a negative argument.
float AsinFloat(float x)
{
    const double d = x;
    return float(std::atan2(d, std::sqrt(1.0 - d * d)));
}

void Vec3Zero(Vec3& v)
{
    v.x = v.y = v.z = 0.0f;
}

void Vec3Set(Vec3& v, float x, float y, float z)
{
    v.x = x;
    v.y = y;
    v.z = z;
}

void Vec3Subtract(const Vec3& a, const Vec3& b, Vec3& v)
{
    v.x = a.x - b.x;
    v.y = a.y - b.y;
    v.z = a.z - b.z;
}

void Vec3Add(const Vec3& a, const Vec3& b, Vec3& v)
{
    v.x = a.x + b.x;
    v.y = a.y + b.y;
    v.z = a.z + b.z;
}

void Vec3Copy(const Vec3& a, Vec3& v)
{
    v = a;
}

void Vec3Cross(const Vec3& a, const Vec3& b, Vec3& v)
{
    // The temporary lets v be a or b.
    Vec3 t;
    t.x = a.y * b.z - a.z * b.y;
    t.y = a.z * b.x - a.x * b.z;
    t.z = a.x * b.y - a.y * b.x;
    v = t;
}

float Vec3Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Vec3Length(const Vec3& a)
{
    return SqrtFloat(a.x * a.x + a.y * a.y + a.z * a.z);
}

void Vec3Scale(Vec3& v, float s)
{
    v.x *= s;
    v.y *= s;
    v.z *= s;
}

void Vec3Normalize(Vec3& v)
{
    Vec3Scale(v, float(1.0 / Vec3Length(v)));
}

float ProjectToTrackball(float r, float x, float y)
{
    const float d = SqrtFloat(x * x + y * y);
    // A sphere near the centre, a hyperbola outside, where the sphere would run out of height.
    // They meet without a step: for r = 0.8 both give about 0.566 at d = 0.566.
    if (d < r * kInverseRoot2)
        return SqrtFloat(r * r - d * d);
    const float t = float(r / kRoot2);
    return t * t / d;
}

void AxisAngleToQuaternion(Vec3& a, float phi, Quaternion& q)
{
    Vec3Normalize(a);
    Vec3 u = a;
    Vec3Scale(u, float(std::sin(phi / 2.0)));
    q.x = u.x;
    q.y = u.y;
    q.z = u.z;
    q.w = float(std::cos(phi / 2.0));
}

void TrackballRotation(Quaternion& q, float p1x, float p1y, float p2x, float p2y)
{
    // Equal points have a zero cross product, so no axis to normalise.
    if (p1x == p2x && p1y == p2y) {
        q = {0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    Vec3 p1, p2, axis, d;
    Vec3Set(p1, p1x, p1y, ProjectToTrackball(kTrackballRadius, p1x, p1y));
    Vec3Set(p2, p2x, p2y, ProjectToTrackball(kTrackballRadius, p2x, p2y));
    // The order p2 x p1 pairs with the layout in QuaternionToMatrix; swapping just one reverses
    // the drag.
    Vec3Cross(p2, p1, axis);
    Vec3Subtract(p1, p2, d);
    // Half the chord over the radius is the sine of half the angle: (0, 0) to (0.4, 0) gives t =
    // 0.259 and phi = 30 degrees. Points on the hyperbola can exceed 1, hence the clamp.
    float t = float(Vec3Length(d) / kTrackballDiameter);
    if (t > 1.0f)
        t = 1.0f;
    if (t < -1.0f)
        t = -1.0f;
    const float phi = float(2.0 * AsinFloat(t));
    AxisAngleToQuaternion(axis, phi, q);
}

// The product q2 * q1, so the arguments can't be exchanged.
void ComposeRotations(const Quaternion& q1, const Quaternion& q2, Quaternion& dest)
{
    const Vec3 u1 = {q1.x, q1.y, q1.z};
    const Vec3 u2 = {q2.x, q2.y, q2.z};
    const float w1 = q1.w, w2 = q2.w;
    Vec3 t1 = u1, t2 = u2, t3, u;
    Vec3Scale(t1, w2);
    Vec3Scale(t2, w1);
    Vec3Cross(u2, u1, t3);
    Vec3Add(t1, t2, u);
    Vec3Add(t3, u, u);
    const float w = w1 * w2 - Vec3Dot(u1, u2);
    dest = {u.x, u.y, u.z, w};
    if (++gRenormalizeCounter > kRenormalizePeriod) {
        gRenormalizeCounter = 0;
        RenormalizeQuaternion(dest);
    }
}

int RenormalizeCounter()
{
    return gRenormalizeCounter;
}

void RenormalizeQuaternion(Quaternion& q)
{
    const float m = q.y * q.y + q.x * q.x + q.z * q.z + q.w * q.w;
    q.x /= m;
    q.y /= m;
    q.z /= m;
    q.w /= m;
}

// Needs a unit quaternion. Read by columns, as OpenGL does, this is the transpose of the usual
// rotation matrix.
void QuaternionToMatrix(float m[16], const Quaternion& q)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = float(1.0 - 2.0 * (y * y + z * z));
    m[1] = float(2.0 * (x * y - z * w));
    m[2] = float(2.0 * (z * x + y * w));
    m[3] = 0.0f;
    m[4] = float(2.0 * (x * y + z * w));
    m[5] = float(1.0 - 2.0 * (x * x + z * z));
    m[6] = float(2.0 * (y * z - x * w));
    m[7] = 0.0f;
    m[8] = float(2.0 * (z * x - y * w));
    m[9] = float(2.0 * (y * z + x * w));
    m[10] = float(1.0 - 2.0 * (x * x + y * y));
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}
