/*
 * Checks the 4 by 4 matrix routines against hand-worked points and a plain reference
 * multiplication. Points are row vectors and the translation sits in row 3, so in a product a x b
 * the transform a acts first. Small helpers build the inputs and compare the results, starting
 * from InitMatrix4, which has its own test. The last tests exercise the elimination and solving
 * steps directly: PivotGauss4 has to run first, and PivotSolve4 takes its matrix and pivot order.
 */
#include "PluginMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

Matrix4 Identity()
{
    Matrix4 m;
    InitMatrix4(&m);
    return m;
}

Matrix4 Translation(double x, double y, double z)
{
    Matrix4 m = Identity();
    m.m.m30 = x;
    m.m.m31 = y;
    m.m.m32 = z;
    return m;
}

// A reference product written out independently of the routines under test. The sum goes into a
// separate result, so a and b may be the same matrix.
Matrix4 Product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.matrix[r][k] * b.matrix[k][c];
            result.matrix[r][c] = sum;
        }
    return result;
}

// A tolerance of 0 demands equal values, and a NaN in either matrix fails for any tolerance.
void ExpectNear(const Matrix4& expected, const Matrix4& actual, double tolerance = 1e-12)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.matrixData[i], actual.matrixData[i], tolerance) << "element " << i;
}

DCoordinate Transformed(DCoordinate p, const Matrix4& m)
{
    TransformDCoordinate(&p, &m);
    return p;
}

void ExpectPoint(double x, double y, double z, const DCoordinate& p)
{
    EXPECT_NEAR(x, p.x, 1e-12);
    EXPECT_NEAR(y, p.y, 1e-12);
    EXPECT_NEAR(z, p.z, 1e-12);
}

TEST(Matrix4Layout, NamesShareTheRowMajorStorage)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.matrixData[i] = i;
    // Element i lies at row i / 4, column i % 4: 7 is row 1, column 3, and 14 is row 3, column 2,
    // the z translation.
    EXPECT_EQ(7.0, m.matrix[1][3]);
    EXPECT_EQ(7.0, m.m.m13);
    EXPECT_EQ(7.0, m.mv[1].w);
    EXPECT_EQ(7.0, m.v.mv1.w);
    EXPECT_EQ(12.0, m.v.mv3.x);
    EXPECT_EQ(14.0, m.m.m32);
}

TEST(PluginMatrix, InitMatrixGivesTheIdentity)
{
    Matrix4 m;
    // Filling with 5 first shows that the zeros are written too, not just the diagonal.
    for (double& d : m.matrixData)
        d = 5;
    InitMatrix4(&m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(r == c ? 1.0 : 0.0, m.matrix[r][c]);
}

TEST(PluginMatrix, TransformWithIdentityLeavesThePoint)
{
    ExpectPoint(1.5, -2, 3e6, Transformed({1.5, -2, 3e6}, Identity()));
}

TEST(PluginMatrix, TransformAddsTheTranslationRowAndIgnoresColumnThree)
{
    Matrix4 m = Translation(10, 20, 30);
    m.m.m03 = 99;  // column 3 must not matter
    m.m.m33 = 42;
    ExpectPoint(11, 22, 33, Transformed({1, 2, 3}, m));
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
struct RotationCase {
    const char* name;
    // Takes the sine and then the cosine, not an angle.
    void (*rotate)(Matrix4*, double, double);
    DCoordinate in;
    DCoordinate out;
};

class QuarterTurn : public ::testing::TestWithParam<RotationCase> {};

// A quarter turn (sine 1, cosine 0) moves each axis onto the next one.
TEST_P(QuarterTurn, MapsAxes)
{
    const RotationCase& c = GetParam();
    Matrix4 m = Identity();
    c.rotate(&m, 1.0, 0.0);
    ExpectPoint(c.out.x, c.out.y, c.out.z, Transformed(c.in, m));
}

INSTANTIATE_TEST_SUITE_P(
    Axes, QuarterTurn,
    ::testing::Values(RotationCase{"X", XRotateMatrix4, {0, 1, 0}, {0, 0, 1}},
                      RotationCase{"XonZ", XRotateMatrix4, {0, 0, 1}, {0, -1, 0}},
                      RotationCase{"Y", YRotateMatrix4, {0, 0, 1}, {1, 0, 0}},
                      RotationCase{"YonX", YRotateMatrix4, {1, 0, 0}, {0, 0, -1}},
                      RotationCase{"Z", ZRotateMatrix4, {1, 0, 0}, {0, 1, 0}},
                      RotationCase{"ZonY", ZRotateMatrix4, {0, 1, 0}, {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

TEST(PluginMatrix, RotationAppliesAfterTheExistingTransform)
{
    // m = T x Rz: the point is first translated, then the result is turned.
    Matrix4 m = Translation(1, 0, 0);
    ZRotateMatrix4(&m, 1.0, 0.0);
    // The origin moves to (1, 0, 0) and the turn takes it to (0, 1, 0). In the other order the
    // turn would leave the origin in place and the result would be (1, 0, 0).
    ExpectPoint(0, 1, 0, Transformed({0, 0, 0}, m));
}

TEST(PluginMatrix, InsertedTransformAppliesFirst)
{
    Matrix4 m = Identity();
    ZRotateMatrix4(&m, 1.0, 0.0);
    const Matrix4 t = Translation(1, 0, 0);
    // Inserting multiplies from the left, whereas the rotation routines multiply from the right,
    // so this builds the same product as the test above and gives the same point.
    InsertMatrix4(&m, &t);  // m = T x Rz
    ExpectPoint(0, 1, 0, Transformed({0, 0, 0}, m));
}

TEST(PluginMatrix, InsertIntoItselfSquaresTheMatrix)
{
    Matrix4 m = Translation(1, 2, 3);
    ZRotateMatrix4(&m, std::sin(0.3), std::cos(0.3));
    // The expected value has to be taken before the call, which overwrites m while also reading it
    // as the source.
    const Matrix4 expected = Product(m, m);
    InsertMatrix4(&m, &m);
    ExpectNear(expected, m);
}

TEST(PluginMatrix, InvertingTheIdentityGivesTheIdentity)
{
    Matrix4 result;
    InvertMatrix4(&result, Identity());
    ExpectNear(Identity(), result, 0);
}

TEST(PluginMatrix, InvertingATranslationNegatesIt)
{
    Matrix4 result;
    InvertMatrix4(&result, Translation(1, 2, 3));
    ExpectNear(Translation(-1, -2, -3), result);
}

TEST(PluginMatrix, InverseMayOverwriteItsSource)
{
    Matrix4 m = Translation(4, 5, 6);
    InvertMatrix4(&m, m);
    ExpectNear(Translation(-4, -5, -6), m);
}

TEST(PluginMatrix, InverseUndoesAGeneralTransform)
{
    // The fixed seed repeats the same matrices from run to run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> value(-10, 10);
    for (int trial = 0; trial < 50; ++trial) {
        Matrix4 m;
        for (double& d : m.matrixData)
            d = value(random);
        Matrix4 inverse;
        InvertMatrix4(&inverse, m);
        // The tolerance is wider than elsewhere because rounding errors grow when a random matrix
        // happens to be close to singular.
        ExpectNear(Identity(), Product(m, inverse), 1e-9);
    }
}

TEST(PluginMatrix, InverseNeedsPivoting)
{
    // A zero on the diagonal: without row exchanges the elimination divides by zero.
    Matrix4 m;
    // The determinant is -2, so an inverse exists even though the first diagonal element is 0.
    const double rows[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1};
    for (int i = 0; i < 16; ++i)
        m.matrixData[i] = rows[i];
    Matrix4 inverse;
    InvertMatrix4(&inverse, m);
    ExpectNear(Identity(), Product(m, inverse));
}

TEST(PluginMatrix, SingularMatrixGivesNonFiniteValuesWithoutStopping)
{
    Matrix4 m = Identity();
    m.m.m11 = 0;  // row 1 is all zeros
    Matrix4 inverse;
    InvertMatrix4(&inverse, m);
    bool nonFinite = false;
    // One infinite or NaN element is enough; which elements are affected is left open.
    for (double d : inverse.matrixData)
        nonFinite = nonFinite || !std::isfinite(d);
    EXPECT_TRUE(nonFinite);
}

TEST(PivotGauss4, ChoosesTheLargestScaledEntry)
{
    Matrix4 m;
    // Column 0 scaled by row maximum: row 0 1/100, row 1 1/1, row 2 2/4, row 3 0.
    const double rows[16] = {1, 100, 0, 0, 1, 1, 0, 0, 2, 4, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        m.matrixData[i] = rows[i];
    int32_t pivot[4];
    PivotGauss4(&m, pivot);
    // By plain size row 2 would win with its 2, but scaled it is only 0.5, so row 1 with 1/1 is
    // chosen.
    EXPECT_EQ(1, pivot[0]);
}

TEST(PivotGauss4, KeepsTheOrderWhenAColumnIsZero)
{
    Matrix4 m = Identity();
    // This also leaves row 0 entirely zero, so its row maximum is 0 as well as its entry in the
    // column.
    for (int r = 0; r < 4; ++r)
        m.matrix[r][0] = 0;
    int32_t pivot[4];
    PivotGauss4(&m, pivot);
    EXPECT_EQ(0, pivot[0]);
}

TEST(PivotSolve4, SolvesOneRightHandSide)
{
    Matrix4 m = Identity();
    m.m.m00 = 2;
    m.m.m11 = 4;
    m.m.m01 = 1;
    Matrix4 lu = m;
    int32_t pivot[4];
    PivotGauss4(&lu, pivot);
    double b[4] = {4, 8, 3, 1};
    double x[4];
    // The second equation gives b = 8 / 4 = 2, and the first then gives a = (4 - 2) / 2 = 1.
    PivotSolve4(&lu, b, x, pivot);
    // 2a + b = 4, 4b = 8, c = 3, d = 1
    EXPECT_NEAR(1, x[0], 1e-12);
    EXPECT_NEAR(2, x[1], 1e-12);
    EXPECT_NEAR(3, x[2], 1e-12);
    EXPECT_NEAR(1, x[3], 1e-12);
}

}  // namespace
