#ifndef TRACKBALL_H
#define TRACKBALL_H

// The preview's virtual trackball: a drag between two points of the view, mapped to the
// square [-1, 1] x [-1, 1] (x to the right, y upward), becomes a rotation about the axis
// perpendicular to both points as seen on a ball in front of the view. Quaternions are
// (x, y, z, w), the vector part first; matrices are in the order glMultMatrixf takes them.
// No state of the preview lives here but the process-wide renormalisation counter.

struct Vec3 {
    float x, y, z;
};

struct Quaternion {
    float x, y, z, w;
};

constexpr float kTrackballRadius = 0.8f;
// Compositions between two renormalisations, less one: the 98th renormalises.
constexpr int kRenormalizePeriod = 97;

void TrackballRotation(Quaternion& q, float p1x, float p1y, float p2x, float p2y);
float ProjectToTrackball(float r, float x, float y);
// Normalises a in place.
void AxisAngleToQuaternion(Vec3& a, float phi, Quaternion& q);
// dest may be q1 or q2: both are read before it is written.
void ComposeRotations(const Quaternion& q1, const Quaternion& q2, Quaternion& dest);
// Divides by the sum of the squares (not its root): a quaternion that drifted from unit
// length by e comes back to within about e squared.
void RenormalizeQuaternion(Quaternion& q);
void QuaternionToMatrix(float m[16], const Quaternion& q);
// Compositions counted since the last renormalisation.
int RenormalizeCounter();

float SqrtFloat(float x);
float AsinFloat(float x);

void Vec3Zero(Vec3& v);
void Vec3Set(Vec3& v, float x, float y, float z);
void Vec3Subtract(const Vec3& a, const Vec3& b, Vec3& v);
void Vec3Add(const Vec3& a, const Vec3& b, Vec3& v);
void Vec3Copy(const Vec3& a, Vec3& v);
void Vec3Cross(const Vec3& a, const Vec3& b, Vec3& v);
float Vec3Dot(const Vec3& a, const Vec3& b);
float Vec3Length(const Vec3& a);
void Vec3Scale(Vec3& v, float s);
void Vec3Normalize(Vec3& v);

#endif
