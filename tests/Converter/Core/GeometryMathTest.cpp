/*
 * Checks the converter's numeric helpers against values worked out by hand: 4x4 matrices, vector
 * and triangle geometry, HSV colour and ten-byte extended reals. The matrix tests start from the
 * identity or from one shared composite matrix, apply an operation, then compare elements or push
 * a point through the result. Points are row vectors, so the translation sits in row three and a
 * later operation multiplies from the right. The tests share no mutable state and can run in any
 * order. Exact comparisons are deliberate where a result must be bit-stable or a value must be
 * left untouched.
 */
#include "ExtendedReal.h"
#include "HSVColour.h"
#include "ModelGeometry.h"
#include "ModelMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A tolerance of 0.0 demands equal elements, though 0.0 and -0.0 still match; a NaN on either side
// fails whatever the tolerance.
void ExpectMatrixNear(const ModelMatrix& actual, const ModelMatrix& expected, double tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r << c;
}

// Mixes a rotation about a skew axis, an uneven scale and a translation, so a wrong multiplication
// order or a skipped row shows up. Each call rebuilds the same matrix, which lets a fresh Sample()
// stand for the state before an operation.
ModelMatrix Sample()
{
    ModelMatrix m = kIdentityMatrix;
    RotateMatrixAxis(&m, 1.0, 2.0, -0.5, 0.7);
    ScaleMatrix(&m, 2.0, 0.5, 3.0);
    TranslateMatrix(&m, 4.0, -5.0, 6.0);
    return m;
}

// Matrices

TEST(ModelMatrixTest, RotationsTurnTheAxesAsRowVectors)
{
    // A quarter turn about z takes the x axis onto the y axis, about x the y axis onto z,
    // about y the z axis onto x.
    struct Case {
        void (*rotate)(ModelMatrix*, double, double);
        double in[3];
        double out[3];
    } cases[] = {
        {RotateMatrixZ, {1, 0, 0}, {0, 1, 0}},
        {RotateMatrixX, {0, 1, 0}, {0, 0, 1}},
        {RotateMatrixY, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        ModelMatrix m = kIdentityMatrix;
        // The arguments are the sine and then the cosine, not an angle: 1 and 0 make a quarter
        // turn. Swapping them would give no turn at all.
        c.rotate(&m, 1.0, 0.0);
        double x = c.in[0], y = c.in[1], z = c.in[2];
        TransformPoint(&x, &y, &z, &m);
        EXPECT_NEAR(x, c.out[0], 1e-15);
        EXPECT_NEAR(y, c.out[1], 1e-15);
        EXPECT_NEAR(z, c.out[2], 1e-15);
    }
}

TEST(ModelMatrixTest, RotationAboutTheZAxisEqualsTheZRotation)
{
    ModelMatrix axis = Sample();
    ModelMatrix plain = axis;
    // The axis has length 3, so the results agree only if its length is divided out. Starting from
    // Sample() rather than the identity also shows that both functions multiply from the same
    // side.
    RotateMatrixAxis(&axis, 0.0, 0.0, 3.0, 0.4);
    RotateMatrixZ(&plain, std::sin(0.4), std::cos(0.4));
    ExpectMatrixNear(axis, plain, 1e-12);

    ModelMatrix unchanged = Sample();
    // An axis of zero length has no direction to turn about; the matrix must stay exactly as it
    // was.
    RotateMatrixAxis(&unchanged, 0.0, 0.0, 0.0, 1.0);
    ExpectMatrixNear(unchanged, Sample(), 0.0);
}

TEST(ModelMatrixTest, BuildersMultiplyFromTheRightIncludingTheTranslationRow)
{
    ModelMatrix m = kIdentityMatrix;
    TranslateMatrix(&m, 1.0, 2.0, 3.0);
    ScaleMatrix(&m, 2.0, 2.0, 2.0);
    // Translated first, then scaled: the translation is scaled too.
    double x = 1.0, y = 1.0, z = 1.0;
    // For x this gives (1 + 1) x 2 = 4. Scaling before translating would give 1 x 2 + 1 = 3.
    TransformPoint(&x, &y, &z, &m);
    EXPECT_DOUBLE_EQ(x, 4.0);
    EXPECT_DOUBLE_EQ(y, 6.0);
    EXPECT_DOUBLE_EQ(z, 8.0);

    ModelMatrix product = kIdentityMatrix;
    TranslateMatrix(&product, 1.0, 2.0, 3.0);
    ModelMatrix scale = kIdentityMatrix;
    ScaleMatrix(&scale, 2.0, 2.0, 2.0);
    // The argument goes on the right here, giving translate x scale, while PreMultiplyMatrix below
    // puts it on the left. Both routes must therefore reach the same matrix as the builders.
    MultiplyMatrix(&product, &scale);
    ExpectMatrixNear(product, m, 0.0);

    ModelMatrix pre = scale;
    ModelMatrix translate = kIdentityMatrix;
    TranslateMatrix(&translate, 1.0, 2.0, 3.0);
    PreMultiplyMatrix(&pre, &translate);
    ExpectMatrixNear(pre, m, 0.0);
}

TEST(ModelMatrixTest, TinyScaleFactorsAreClampedWithTheirSign)
{
    struct Case {
        double factor;
        double applied;
    } cases[] = {{0.0, 1e-10}, {-0.0, 1e-10}, {-1e-12, -1e-10}, {5e-11, 1e-10}, {-3.0, -3.0}};
    // The sign comes from comparing with zero, not from the sign bit, so -0.0 becomes +1e-10. A
    // magnitude below 1e-10 is raised to it, as 5e-11 is, and -3.0 passes through unchanged. The
    // clamp keeps a scale of zero from making the matrix singular.
    for (const Case& c : cases) {
        ModelMatrix m = kIdentityMatrix;
        ScaleMatrix(&m, c.factor, 1.0, 1.0);
        EXPECT_EQ(m.m[0][0], c.applied) << c.factor;
    }
}

TEST(ModelMatrixTest, NegateZFlipsColumnTwo)
{
    ModelMatrix m = Sample();
    const ModelMatrix before = m;
    NegateMatrixZ(&m);
    // Row three is included: the z part of the translation changes sign together with the axes.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m.m[r][2], -before.m[r][2]);
        EXPECT_EQ(m.m[r][0], before.m[r][0]);
    }
}

TEST(ModelMatrixTest, AlignZTakesTheZAxisOntoTheDirection)
{
    // The directions live for the whole loop (temporaries in the braced list would not).
    const double directions[][3] = {{0.01, 0.0, 1.0}, {1.0, 2.0, 3.0}, {0.0, -1.0, 0.0},
                                    {0.0, 0.0, -2.0}};
    for (const double* d : directions) {
        ModelMatrix m = kIdentityMatrix;
        AlignMatrixZ(&m, d[0], d[1], d[2]);
        double x = 0.0, y = 0.0, z = 1.0;
        // With no translation, transforming (0, 0, 1) reads out row two of the matrix, which must
        // be the unit direction. The list covers a direction close to z, a general one, one along
        // an axis and the exact opposite of z.
        TransformPoint(&x, &y, &z, &m);
        double nx = d[0], ny = d[1], nz = d[2];
        NormalizeVector(&nx, &ny, &nz);
        EXPECT_NEAR(x, nx, 1e-12);
        EXPECT_NEAR(y, ny, 1e-12);
        EXPECT_NEAR(z, nz, 1e-12);
    }
    // Near the z axis the helper vector is (nz, 0, -nx), so the new x axis lies in the x-z
    // plane.
    ModelMatrix nearZ = kIdentityMatrix;
    AlignMatrixZ(&nearZ, 0.01, 0.0, 1.0);
    EXPECT_EQ(nearZ.m[0][1], 0.0);
    // The sign matters: the same plane would also allow an x axis pointing backwards, near -1.
    EXPECT_GT(nearZ.m[0][0], 0.99);

    // A direction already along +z, of whatever length, must leave even a matrix that is not the
    // identity exactly unchanged.
    for (double length : {1.0, 5.0}) {
        ModelMatrix same = Sample();
        AlignMatrixZ(&same, 0.0, 0.0, length);
        ExpectMatrixNear(same, Sample(), 0.0);
    }
}

TEST(ModelMatrixTest, InverseTimesMatrixIsTheIdentity)
{
    // Column 0 holds 0.1, 0.2 and 5.0, so its largest entry is in row two. An elimination that
    // picks the largest pivot has to swap rows for this matrix.
    ModelMatrix rowTwoPivot = kIdentityMatrix;
    rowTwoPivot.m[0][0] = 0.1;
    rowTwoPivot.m[0][1] = 1.0;
    rowTwoPivot.m[1][0] = 0.2;
    rowTwoPivot.m[1][2] = 1.0;
    rowTwoPivot.m[2][0] = 5.0;
    rowTwoPivot.m[2][2] = 0.3;
    rowTwoPivot.m[3][0] = 7.0;
    rowTwoPivot.m[3][1] = -2.0;
    for (const ModelMatrix& m : {Sample(), rowTwoPivot}) {
        ModelMatrix inverse;
        InvertMatrix(&inverse, m);
        ModelMatrix product = m;
        MultiplyMatrix(&product, &inverse);
        ExpectMatrixNear(product, kIdentityMatrix, 1e-12);
        // The last column must be exactly 0, 0, 0, 1, not merely close, so that the inverse stays
        // affine without rounding residue.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(inverse.m[r][3], 0.0);
        EXPECT_EQ(inverse.m[3][3], 1.0);
    }
    // The source is taken by value, so the result may be the source.
    ModelMatrix inPlace = Sample();
    InvertMatrix(&inPlace, inPlace);
    ModelMatrix separate;
    InvertMatrix(&separate, Sample());
    ExpectMatrixNear(inPlace, separate, 0.0);
}

TEST(ModelMatrixTest, SwappingYZExchangesColumnsOneAndTwoInPlace)
{
    ModelMatrix m;
    // Each element holds its own index, so a misplaced one is recognisable: row one goes from 4 5
    // 6 7 to 4 6 5 7.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = i;
    // Source and destination are the same storage, so one of the two swapped values has to be kept
    // before it is overwritten.
    SetMatrixSwappingYZ(&m, &m.m[0][0]);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m.m[r][0], 4 * r);
        EXPECT_EQ(m.m[r][1], 4 * r + 2);
        EXPECT_EQ(m.m[r][2], 4 * r + 1);
        EXPECT_EQ(m.m[r][3], 4 * r + 3);
    }
}

TEST(ModelMatrixTest, QuaternionsGiveRotations)
{
    ModelMatrix m;
    // A zero quaternion cannot be normalised and stands for no rotation.
    const ModelQuaternion zero{0, 0, 0, 0};
    QuaternionToMatrix(&zero, &m);
    ExpectMatrixNear(m, kIdentityMatrix, 0.0);

    // Not unit length: the quaternion is normalised on the way.
    const ModelQuaternion quarter{0.0, 0.0, 2.0 * std::sqrt(0.5), 2.0 * std::sqrt(0.5)};
    // The components are 0, 0, 1.414 and 1.414, of length 2. Once normalised they turn a quarter
    // about z, which takes x onto the y axis. The checks take the absolute value of y, so they
    // leave the sense of the turn open.
    QuaternionToMatrix(&quarter, &m);
    double x = 1.0, y = 0.0, z = 0.0;
    TransformPoint(&x, &y, &z, &m);
    EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-12);
    EXPECT_NEAR(z, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(y), 1.0, 1e-12);
}

TEST(ModelMatrixTest, IdentityIsJudgedInSinglePrecision)
{
    struct Case {
        int row, column;
        double value;
        bool identity;
    } cases[] = {
        {0, 1, 1e-9, true}, {1, 1, 1.00000001, true}, {0, 1, 1e-6, false},
        {3, 0, 1e-6, false}, {2, 2, 1.001, false}, {3, 3, 1.0, true},
    };
    // 1.00000001 rounds to 1.0f, since floats just above 1 are about 1.2e-7 apart. Away from the
    // diagonal 1e-9 is tolerated and 1e-6 is not, and the translation row counts as well.
    for (const Case& c : cases) {
        ModelMatrix m = kIdentityMatrix;
        m.m[c.row][c.column] = c.value;
        EXPECT_EQ(IsIdentityMatrix(&m), c.identity) << c.row << c.column << " " << c.value;
    }
}

TEST(ModelMatrixTest, NormalsIgnoreTranslationAndComeBackUnitLength)
{
    ModelMatrix m = kIdentityMatrix;
    ScaleMatrix(&m, 3.0, 3.0, 3.0);
    TranslateMatrix(&m, 10.0, 10.0, 10.0);
    double x = 0.0, y = 2.0, z = 0.0;
    // The scale makes the vector (0, 6, 0) and normalising brings it back to (0, 1, 0). Had the
    // translation been added, x would not be 0.
    TransformNormal(&x, &y, &z, &m);
    EXPECT_DOUBLE_EQ(y, 1.0);
    EXPECT_EQ(x, 0.0);

    double zx = 0.0, zy = 0.0, zz = 0.0;
    // A zero normal comes back as the z axis, the same fallback NormalizeVector gives.
    TransformNormal(&zx, &zy, &zz, &m);
    EXPECT_EQ(zz, 1.0);
    EXPECT_EQ(zx, 0.0);

    float fx = 1.0f, fy = 2.0f, fz = 3.0f;
    // Points, unlike normals, do take the translation: 1 x 3 + 10 = 13 here, and 3 x 3 + 10 = 19
    // for the z of the array form below.
    TransformFloatPoint(&fx, &fy, &fz, &m);
    EXPECT_EQ(fx, 13.0f);
    float point[3] = {1.0f, 2.0f, 3.0f};
    TransformCoordinate(point, &m);
    EXPECT_EQ(point[2], 19.0f);
}

// Vectors and triangles

TEST(ModelGeometryTest, NormalizeGivesUnitLengthOrTheZAxis)
{
    double x = 3.0, y = 0.0, z = 4.0;
    NormalizeVector(&x, &y, &z);
    EXPECT_DOUBLE_EQ(x, 0.6);
    EXPECT_DOUBLE_EQ(z, 0.8);
    double a = 0.0, b = 0.0, c = 0.0;
    NormalizeVector(&a, &b, &c);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 1.0);
}

TEST(ModelGeometryTest, PlaneNormalOfACounterClockwiseTriangleFacesUp)
{
    const float p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {0, 2, 0};
    double x, y, z;
    // The edges (2, 0, 0) and (-2, 2, 0) have the cross product (0, 0, 4). PlaneNormal scales it
    // to unit length, while the other two functions keep the 4.
    EXPECT_TRUE(PlaneNormal(p0, p1, p2, &x, &y, &z));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 1.0);
    EXPECT_TRUE(RawPlaneNormal(p0, p1, p2, &x, &y, &z));
    EXPECT_EQ(z, 4.0);
    EdgeCrossProduct(p0, p1, p2, &x, &y, &z);
    EXPECT_EQ(z, 4.0);

    double a, b, c, d;
    const float q0[3] = {0, 0, 5}, q1[3] = {1, 0, 5}, q2[3] = {0, 1, 5};
    // The plane is ax + by + cz + d = 0, so with normal (0, 0, 1) at height 5, d is -5.
    PlaneEquation(q0, q1, q2, &a, &b, &c, &d);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(d, -5.0);
}

TEST(ModelGeometryTest, DegenerateTrianglesAreRecognised)
{
    struct Case {
        float p0[3], p1[3], p2[3];
        bool proper;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false},          // collinear
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, false},          // two equal points
        {{0, 0, 0}, {1, 0, 0}, {2, 1e-7f, 0}, false},      // far below the limit
        {{0, 0, 0}, {1, 0, 0}, {2, 1e-5f, 0}, true},       // a sliver, but a triangle
        {{0, 0, 0}, {1000, 0, 0}, {0, 1, 0}, true},
    };
    // By the limit spelled out in the next test, edges of length 1 and 1 need a cross product of
    // about 3.3e-7. The third case reaches 1e-7 and fails; the fourth reaches 1e-5 and passes.
    for (const Case& c : cases) {
        double x, y, z;
        EXPECT_EQ(PlaneNormal(c.p0, c.p1, c.p2, &x, &y, &z), c.proper);
        if (!c.proper) {
            // The raw cross product stays in the outputs.
            double rx, ry, rz;
            EdgeCrossProduct(c.p0, c.p1, c.p2, &rx, &ry, &rz);
            EXPECT_EQ(x, rx);
            EXPECT_EQ(y, ry);
            EXPECT_EQ(z, rz);
            double a, b, cc, d;
            // PlaneEquation does not pass on the raw product of a degenerate triangle: its normal
            // falls back to the z axis.
            PlaneEquation(c.p0, c.p1, c.p2, &a, &b, &cc, &d);
            EXPECT_EQ(cc, 1.0);
            EXPECT_EQ(a, 0.0);
        }
        EXPECT_EQ(RawPlaneNormal(c.p0, c.p1, c.p2, &x, &y, &z), c.proper);
    }
}

TEST(ModelGeometryTest, TheShortcutDecidesAsTheEuclideanTestWould)
{
    // Nearly collinear triangles around the limit, where the bound from absolute components
    // and the Euclidean lengths differ most (edges along the diagonal): a few units in the
    // last place of p2 step across the limit and across the bound.
    const double k = 1.6666667e-7;
    // Both outcomes are counted because a grid lying wholly on one side of the limit would prove
    // nothing.
    int proper = 0, degenerate = 0;
    float y = 2.0f;
    // One step above 2.0f is about 2.4e-7, and the limit is about 5.8e-7. One step in z alone
    // gives a cross product of 3.4e-7, which is degenerate; two steps give 6.7e-7, a proper
    // triangle.
    for (int j = 0; j < 9; ++j, y = std::nextafter(y, 3.0f)) {
        float z = 2.0f;
        for (int i = 0; i < 9; ++i, z = std::nextafter(z, 3.0f)) {
            const float p0[3] = {0, 0, 0}, p1[3] = {1, 1, 1}, p2[3] = {2, y, z};
            const double u[3] = {1, 1, 1};
            const double v[3] = {1, double(y) - 1, double(z) - 1};
            const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2],
                         cz = u[0] * v[1] - u[1] * v[0];
            const double length = std::sqrt(cx * cx + cy * cy + cz * cz);
            const double edges = std::sqrt(3.0) + std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // Written as a negated "less than", so a length exactly at the limit counts as proper.
            const bool expected = !(length < k * edges);
            double x, ny, nz;
            EXPECT_EQ(PlaneNormal(p0, p1, p2, &x, &ny, &nz), expected) << i << " " << j;
            (expected ? proper : degenerate)++;
        }
    }
    EXPECT_GT(proper, 0);
    // The exactly collinear first point is degenerate by any rule, so more than one is required to
    // show that the limit itself was reached.
    EXPECT_GT(degenerate, 1);
}

TEST(ModelGeometryTest, TriangleWeightSumsTheComponents)
{
    // The cross product is (0, 0, 4) and the weight 2, so the sum of components is halved. The
    // components keep their signs, so a weight of 0 does not imply a degenerate triangle.
    EXPECT_EQ(TriangleWeight(0, 0, 0, 2, 0, 0, 0, 2, 0), 2.0);
    // (P - R) x (Q - R) = (1, -1, 0): the components cancel.
    EXPECT_EQ(TriangleWeight(1, 1, 0, 0, 0, 1, 0, 0, 0), 0.0);
}

TEST(ModelGeometryTest, TrigonometryAndFilling)
{
    EXPECT_NEAR(CosDegrees(60.0), 0.5, 1e-15);
    EXPECT_EQ(CosFloat(0.0f), 1.0f);
    EXPECT_EQ(SinFloat(0.0f), 0.0f);
    uint32_t words[5] = {};
    // The return value points just past the last word written, so a count of 0 gives back the
    // start. The fifth word is there to catch a write beyond the count.
    EXPECT_EQ(FillWords(words, 4, 0xDEADBEEF), words + 4);
    EXPECT_EQ(words[3], 0xDEADBEEFu);
    EXPECT_EQ(words[4], 0u);
    EXPECT_EQ(FillWords(words, 0, 1), words);
}

// Colour

struct HSVCase {
    // Hue runs 1024 per sector, 6144 (0x1800) per turn; full saturation is 4096, and a value of
    // 256 gives a component of 255.
    uint32_t h, s, v;
    uint32_t r, g, b;
};

TEST(HSVColourTest, ConvertsByTheSixSectors)
{
    const HSVCase cases[] = {
        {0, 4096, 256, 255, 0, 0},
        {0x1800, 4096, 256, 255, 0, 0},      // the second turn repeats the first
        {1024, 4096, 256, 255, 255, 0},      // yellow
        {2048, 4096, 256, 0, 255, 0},
        {3072, 4096, 256, 0, 255, 255},
        {4096, 4096, 256, 0, 0, 255},
        {5120, 4096, 256, 255, 0, 255},
        {512, 4096, 256, 255, 127, 0},
        {0, 0, 256, 255, 255, 255},          // no saturation: grey
        {123, 4000, 0, 0, 0, 0},             // no value: black
        {0, 2048, 256, 255, 127, 127},
    };
    for (const HSVCase& c : cases) {
        uint32_t h = c.h, s = c.s, v = c.v;
        // Converts in place: h, s and v come back as red, green and blue. Fractions are cut off,
        // so hue 512, halfway through the first sector, gives green 127 from 127.5.
        HSVToRGB(&h, &s, &v);
        EXPECT_EQ(h, c.r) << c.h << " " << c.s << " " << c.v;
        EXPECT_EQ(s, c.g) << c.h << " " << c.s << " " << c.v;
        EXPECT_EQ(v, c.b) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(HSVColourTest, AHueBeyondTheSecondTurnLeavesTheWordsAlone)
{
    // 0x3000 is exactly two turns, the first hue out of range. The caller then still holds hue,
    // saturation and value, not a colour.
    uint32_t h = 0x3000, s = 4096, v = 256;
    HSVToRGB(&h, &s, &v);
    EXPECT_EQ(h, 0x3000u);
    EXPECT_EQ(s, 4096u);
    EXPECT_EQ(v, 256u);
}

TEST(HSVColourTest, TwelveBitValuesDoNotOverflow)
{
    // The styleguide reader passes values up to 4096; (4096 - s) x v x 255 is then
    // 4,278,190,080, which signed 32-bit arithmetic cannot hold.
    const HSVCase cases[] = {
        {2048, 0, 4096, 4080, 4080, 4080},
        {1024, 4096, 4096, 4080, 4080, 0},
        {2048, 1, 4096, 4079, 4080, 4079},
        {0, 4096, 4096, 4080, 0, 0},
        {3072, 2048, 4096, 2040, 4080, 4080},
        {512, 9999, 4096, 4080, 2040, 0},  // saturation beyond full counts as full
    };
    // Components grow with the value and are not held to a byte: 4096 x 255 / 256 = 4080. A
    // saturation of 1 already lowers the weakest components, since 4080 x 4095 / 4096 is cut to
    // 4079.
    for (const HSVCase& c : cases) {
        uint32_t h = c.h, s = c.s, v = c.v;
        HSVToRGB(&h, &s, &v);
        EXPECT_EQ(h, c.r) << c.h << " " << c.s;
        EXPECT_EQ(s, c.g) << c.h << " " << c.s;
        EXPECT_EQ(v, c.b) << c.h << " " << c.s;
    }
}

// Extended reals

struct ExtendedCase {
    // The word holds the sign in its top bit and an exponent biased by 16383; the significand
    // carries its integer bit explicitly.
    double value;
    uint16_t word;
    uint64_t significand;
};

void Decode(const uint8_t e[10], uint16_t* word, uint64_t* significand)
{
    *significand = 0;
    // The bytes are stored lowest first, so reading starts at the highest. Assembling them by
    // shifts makes the result independent of the host's byte order and alignment.
    for (int i = 7; i >= 0; --i)
        *significand = (*significand << 8) | e[i];
    *word = uint16_t(e[8] | e[9] << 8);
}

TEST(ExtendedRealTest, DoublesConvertToTheTenByteLayout)
{
    const ExtendedCase cases[] = {
        {1.0, 0x3FFF, 0x8000000000000000ull},
        {-2.0, 0xC000, 0x8000000000000000ull},
        {0.5, 0x3FFE, 0x8000000000000000ull},
        {3.0, 0x4000, 0xC000000000000000ull},
        {0.1, 0x3FFB, 0xCCCCCCCCCCCCD000ull},
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {std::numeric_limits<double>::infinity(), 0x7FFF, 0},
        {-std::numeric_limits<double>::infinity(), 0xFFFF, 0},
        {std::numeric_limits<double>::denorm_min(), 0x3BCD, 0x8000000000000000ull},
    };
    // 0.1 has exponent -4, so its word is 16383 - 4 = 0x3FFB. The smallest subnormal, 2^-1074, is
    // normalised: 16383 - 1074 = 0x3BCD with the integer bit set. Writing -0.0 loses its sign, and
    // infinities carry an empty significand.
    for (const ExtendedCase& c : cases) {
        uint8_t e[10];
        DoubleToExtended(c.value, e);
        uint16_t word;
        uint64_t significand;
        Decode(e, &word, &significand);
        EXPECT_EQ(word, c.word) << c.value;
        EXPECT_EQ(significand, c.significand) << c.value;
    }
}

TEST(ExtendedRealTest, EveryFiniteDoubleComesBackExactly)
{
    const double values[] = {1.0, -1.0, 0.1, 1e308, -1e-308, 4.9406564584124654e-324,
                             123456789.125, -0.75, 1.0 / 3.0, std::numeric_limits<double>::max()};
    // 1e-308 and 4.94e-324 are subnormal as doubles but normalised in the extended form, so
    // reading them back has to shift the significand down again without losing a bit.
    for (double value : values) {
        uint8_t e[10];
        DoubleToExtended(value, e);
        EXPECT_EQ(ExtendedToDouble(e), value);
        uint8_t e96[12];
        // The twelve-byte form keeps the significand in place, puts two zero bytes after it and
        // moves the sign and exponent word to bytes 10 and 11.
        DoubleToExtended96(value, e96);
        EXPECT_EQ(e96[8], 0);
        EXPECT_EQ(e96[9], 0);
        EXPECT_EQ(std::memcmp(e96, e, 8), 0);
        EXPECT_EQ(e96[10], e[8]);
        EXPECT_EQ(e96[11], e[9]);
        EXPECT_EQ(Extended96ToDouble(e96), value);
    }
}

TEST(ExtendedRealTest, SpecialPatternsRead)
{
    uint8_t e[10] = {};
    EXPECT_EQ(ExtendedToDouble(e), 0.0);

    // Exponent 0x7FFF is an infinity whatever the significand; a NaN pattern too.
    e[9] = 0x7F;
    e[8] = 0xFF;
    EXPECT_EQ(ExtendedToDouble(e), std::numeric_limits<double>::infinity());
    e[7] = 0xC0;
    EXPECT_EQ(ExtendedToDouble(e), std::numeric_limits<double>::infinity());

    // The sign is applied last: a negative zero stays negative.
    uint8_t negativeZero[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80};
    // The pattern is spelled out in bytes because DoubleToExtended writes -0.0 as plain zero. The
    // signbit check is needed since 0.0 and -0.0 compare equal.
    const double z = ExtendedToDouble(negativeZero);
    EXPECT_EQ(z, 0.0);
    EXPECT_TRUE(std::signbit(z));

    // An unnormalised significand (no integer bit) still counts by the formula.
    uint8_t unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
    // The exponent word 0x3FFF means 2^0, and the significand 2^62 counts as 2^62 / 2^63 = 0.5.
    EXPECT_EQ(ExtendedToDouble(unnormal), 0.5);

    uint8_t nan[10];
    DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), nan);
    uint16_t word;
    uint64_t significand;
    Decode(nan, &word, &significand);
    // The sign bit is masked off, leaving the NaN's sign open. This significand is the one read as
    // infinity above, so a NaN does not survive a round trip.
    EXPECT_EQ(word & 0x7FFF, 0x7FFF);
    EXPECT_EQ(significand, 0xC000000000000000ull);
}

} // namespace
