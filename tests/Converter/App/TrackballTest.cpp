/*
 * Checks the trackball's mathematics against numbers worked out beforehand: two points of a drag
 * become a quaternion, quaternions are composed and renormalised, and a quaternion becomes a
 * matrix. ComposeRotations advances a counter that outlives a test, so the tests that depend on it
 * read it or wind it to 0 first and do not rely on the order they run in. The vector and float
 * helpers are checked last.
 */
#include "Trackball.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TrackballTest, DragUpFromTheCentreTurnsAboutX)
{
    Quaternion q;
    TrackballRotation(q, 0.0f, 0.0f, 0.0f, 0.5f);
    // The points are (0, 0, 0.8) and (0, 0.5, 0.6245), 0.52991 apart. Divided by 1.6 that is
    // 0.33119, the sine of half the angle and so q.x; w is its cosine.
    EXPECT_NEAR(q.x, 0.3311912f, 1e-6f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_NEAR(q.w, 0.9435636f, 1e-6f);
}

TEST(TrackballTest, EqualPointsGiveTheIdentityWithoutCounting)
{
    Quaternion a = {0.1f, 0.2f, 0.3f, 0.9f};
    ComposeRotations(a, a, a);  // the counter is not at 0 by chance
    const int before = RenormalizeCounter();
    // Filled with 9 so that a component left unwritten would show.
    Quaternion q = {9.0f, 9.0f, 9.0f, 9.0f};
    TrackballRotation(q, 0.25f, -0.5f, 0.25f, -0.5f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(RenormalizeCounter(), before);
}

TEST(TrackballTest, SphereNearTheCentreSheetFartherOut)
{
    EXPECT_FLOAT_EQ(ProjectToTrackball(0.8f, 0.0f, 0.0f), 0.8f);
    EXPECT_NEAR(ProjectToTrackball(0.8f, 0.0f, 0.5f), std::sqrt(0.64 - 0.25), 1e-6);
    // 0.9 lies beyond 0.8 / sqrt(2): on the sheet, z = (0.8 / sqrt(2))^2 / d.
    EXPECT_NEAR(ProjectToTrackball(0.8f, 0.9f, 0.0f), 0.32 / 0.9, 1e-6);
    EXPECT_NEAR(ProjectToTrackball(0.8f, 0.0f, -0.9f), 0.32 / 0.9, 1e-6);
}

TEST(TrackballTest, PointsFarApartGiveAHalfTurn)
{
    // |P1 - P2| >= 1.6: the sine is clamped to 1, the angle is pi.
    Quaternion q;
    // Both points have z = 0.32, so they are 2 apart, and 2 / 1.6 = 1.25 is what gets clamped.
    TrackballRotation(q, -1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-6f);
}

TEST(TrackballTest, CompositionWithTheIdentityKeepsTheRotation)
{
    const Quaternion identity = {0.0f, 0.0f, 0.0f, 1.0f};
    const Quaternion q = {0.3311912f, 0.0f, 0.0f, 0.9435636f};
    Quaternion r;
    ComposeRotations(identity, q, r);
    EXPECT_FLOAT_EQ(r.x, q.x);
    EXPECT_FLOAT_EQ(r.w, q.w);
    ComposeRotations(q, identity, r);
    EXPECT_FLOAT_EQ(r.x, q.x);
    EXPECT_FLOAT_EQ(r.w, q.w);
}

TEST(TrackballTest, TheNinetyEighthCompositionRenormalises)
{
    // Bring the counter to 0 first.
    Quaternion scratch = {0.0f, 0.0f, 0.0f, 1.0f};
    // Ends from whatever value an earlier test left, as the counter returns to 0 within 98
    // compositions.
    while (RenormalizeCounter() != 0)
        ComposeRotations(scratch, scratch, scratch);
    // Composing (0, 0, 0, 2) with the identity doubles nothing but keeps w = 2 until the
    // renormalisation divides by the sum of squares, 4.
    const Quaternion identity = {0.0f, 0.0f, 0.0f, 1.0f};
    Quaternion q = {0.0f, 0.0f, 0.0f, 2.0f};
    for (int i = 0; i < 97; ++i)
        ComposeRotations(identity, q, q);
    EXPECT_EQ(RenormalizeCounter(), 97);
    EXPECT_EQ(q.w, 2.0f);
    ComposeRotations(identity, q, q);
    EXPECT_EQ(RenormalizeCounter(), 0);
    EXPECT_FLOAT_EQ(q.w, 0.5f);
}

TEST(TrackballTest, RenormalisationDividesByTheSumOfSquares)
{
    Quaternion q = {0.0f, 0.0f, 0.0f, 2.0f};
    RenormalizeQuaternion(q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 0.5f);
}

TEST(TrackballTest, MatrixOfTheIdentityAndOfZero)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With all components 0 the products vanish and each diagonal element is 1 - 0, so the zero
    // quaternion also gives the identity.
    for (const Quaternion& q : {Quaternion{0, 0, 0, 1}, Quaternion{0, 0, 0, 0}}) {
        float m[16];
        QuaternionToMatrix(m, q);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], identity[i]) << "element " << i;
    }
}

TEST(TrackballTest, TheInitialRotationAndItsMatrix)
{
    const Quaternion q = {-0.2132927f, 0.3264481f, 0.07365959f, 0.9178848f};
    float m[16];
    QuaternionToMatrix(m, q);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double expected[16] = {
        1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (z * x + y * w), 0,
        2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0,
        2 * (z * x - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0,
        0, 0, 0, 1};
    // The expected values are worked out in double and rounded once to float, and the comparison
    // is exact, so a change of the function's precision can fail here.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], float(expected[i])) << "element " << i;
    // A rotation: the rows are unit vectors, the first two orthogonal.
    EXPECT_NEAR(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1.0f, 1e-5f);
    EXPECT_NEAR(m[0] * m[4] + m[1] * m[5] + m[2] * m[6], 0.0f, 1e-5f);
    EXPECT_NEAR(m[0], 0.7760118f, 1e-6f);
    EXPECT_NEAR(m[1], -0.2744800f, 1e-6f);
    EXPECT_NEAR(m[2], 0.5678614f, 1e-6f);
}

TEST(TrackballTest, FloatWrappers)
{
    EXPECT_TRUE(std::isnan(SqrtFloat(-1.0f)));
    EXPECT_EQ(SqrtFloat(4.0f), 2.0f);
    EXPECT_NEAR(AsinFloat(1.0f), 1.5707964f, 1e-7f);
    EXPECT_NEAR(AsinFloat(-0.5f), -0.5235988f, 1e-7f);
}

TEST(TrackballTest, CrossProductMayWriteIntoAnInput)
{
    Vec3 a, b;
    Vec3Set(a, 1, 0, 0);
    Vec3Set(b, 0, 1, 0);
    // Writing a.x = 0 before z is worked out would make z = 0 * 1 - 0 * 0 = 0 instead of 1, so the
    // inputs must be read before the output is stored.
    Vec3Cross(a, b, a);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.z, 1.0f);
    Vec3 v;
    Vec3Set(v, 3, 0, 4);
    Vec3Normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

}  // namespace
