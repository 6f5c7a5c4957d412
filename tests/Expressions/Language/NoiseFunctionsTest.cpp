/*
 * Checks the noise functions layer by layer: the integer lattice hash, the weighting of
 * neighbours, the blend between lattice points, the octave sums in one to four dimensions, and
 * finally the PerlinNoise_4D_wrap built-in with its argument errors. Many expected values are
 * rebuilt from the next lower layer, so those tests check only how the layers combine. The few
 * literal numbers are what tie the results to fixed values; a changed hash shows up there.
 */
#include "NoiseFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BuiltinCallSupport.h"

namespace {

using namespace builtin_test;

TEST(LatticeNoise, ReproducesTheWrappingArithmetic)
{
  EXPECT_NEAR(-0.2817910, Noise1(0), 5e-8);
  // The divisor is 2^30, so the hash value 1376312589 maps to 1 - 1.2817910.
  EXPECT_DOUBLE_EQ(1.0 - 1376312589.0 / 1073741824.0, Noise1(0));
  EXPECT_NEAR(-0.2263731, Noise1(1), 5e-8);
  EXPECT_NEAR(0.9001263, Noise1(-1), 5e-8);
}

// A hash h from 0 to 2^31 - 1 mapped by 1 - h / 2^30 reaches 1 at h = 0 but stops just above -1,
// so only the upper bound is inclusive. The extreme integers are included because the arithmetic
// must wrap there.
TEST(LatticeNoise, StaysInsideMinusOneToOne)
{
  for (int32_t n : {INT32_MIN, INT32_MIN + 1, -1000000, -57, 2, 83, 65535, INT32_MAX}) {
    const double v = Noise1(n);
    EXPECT_GT(v, -1.0) << n;
    EXPECT_LE(v, 1.0) << n;
  }
}

TEST(LatticeNoise, FourDimensionsUseTheirOwnIndex)
{
  // The four coordinates fold into one lattice index, here 1 + 118 + 249 + 508 = 876.
  EXPECT_EQ(Noise1(1 + 59 * 2 + 83 * 3 + 127 * 4), Noise4(1, 2, 3, 4));
}

// The weights 1/4, 1/2 and 1/4 add up to 1, so smoothing keeps the result within the range of the
// lattice noise.
TEST(SmoothedNoise, WeighsTheNeighbours)
{
  EXPECT_DOUBLE_EQ(Noise1(-1) / 4 + Noise1(0) / 2 + Noise1(1) / 4, SmoothedNoise1(0));
  // Neighbours at the edge of the integer range wrap around.
  EXPECT_DOUBLE_EQ(Noise1(INT32_MAX - 1) / 4 + Noise1(INT32_MAX) / 2 + Noise1(INT32_MIN) / 4,
                   SmoothedNoise1(INT32_MAX));
}

// The function pointers take no arguments, so lambdas without captures can fix the origin and hide
// the different signatures of the four dimensions.
struct LatticePointCase {
  const char* name;
  double (*noise)();
  double (*smoothed)();
  int octaves;
};

class OnLatticePoints : public ::testing::TestWithParam<LatticePointCase> {};

// At the origin every octave falls on a lattice point, so each octave adds the smoothed value
// at the origin with its amplitude.
TEST_P(OnLatticePoints, EveryOctaveAddsTheSmoothedValue)
{
  const LatticePointCase& c = GetParam();
  // The amplitudes 1/2, 1/4, ... add up to 1 - 2^-octaves: 511/512 for nine octaves, 63/64 for
  // six.
  EXPECT_NEAR(c.smoothed() * (1 - std::ldexp(1.0, -c.octaves)), c.noise(), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Dimensions, OnLatticePoints,
    ::testing::Values(
        LatticePointCase{"1D", [] { return PerlinNoise_1D(0); }, [] { return SmoothedNoise1(0); },
                         9},
        LatticePointCase{"2D", [] { return PerlinNoise_2D(DCoordinate{0, 0, 0}); },
                         [] { return SmoothedNoise2(0, 0); }, 8},
        LatticePointCase{"3D", [] { return PerlinNoise_3D(DCoordinate{0, 0, 0}); },
                         [] { return SmoothedNoise3(0, 0, 0); }, 7},
        LatticePointCase{"4D", [] { return PerlinNoise_4D(0, 0, 0, 0); },
                         [] { return SmoothedNoise4(0, 0, 0, 0); }, 6}),
    [](const ::testing::TestParamInfo<LatticePointCase>& info) { return info.param.name; });

TEST(Noise1D, MatchesKnownValues)
{
  // This follows from the lattice values above: 0.9001263 / 4 - 0.2817910 / 2 - 0.2263731 / 4 is
  // about 0.0275428, and times 511/512 that gives 0.0274890.
  EXPECT_NEAR(0.0274890, PerlinNoise_1D(0), 5e-8);
  EXPECT_NEAR(-0.0461925, PerlinNoise_1D(0.5), 5e-8);
}

TEST(Noise1D, NegativeInputsUseTheCellBelow)
{
  // The first octave of -0.5 lies in [-1, 0]: halfway between the smoothed values there.
  // Truncation instead of the floor would pick [0, 1] and give noise(0.5).
  EXPECT_NE(PerlinNoise_1D(0.5), PerlinNoise_1D(-0.5));
  const double firstOctave = 0.5 * Interpolate(SmoothedNoise1(-1), SmoothedNoise1(0), 0.5);
  double rest = 0;
  double frequency = 1, amplitude = 0.5;
  for (int octave = 1; octave < 9; ++octave) {
    // Frequency doubles and amplitude halves before use, so octave 1 reads the point -1 with
    // weight 0.25 and octave 2 reads -2 with 0.125. The cast is exact because these products are
    // whole numbers.
    frequency *= 2;
    amplitude *= 0.5;
    // From the second octave on -0.5 scales onto lattice points.
    rest += amplitude * SmoothedNoise1(static_cast<int32_t>(-0.5 * frequency));
  }
  EXPECT_NEAR(firstOctave + rest, PerlinNoise_1D(-0.5), 1e-15);
}

TEST(Noise1D, IsContinuousAcrossLatticePoints)
{
  for (double x : {1.0, 3.0, -2.0}) {
    EXPECT_NEAR(PerlinNoise_1D(x - 1e-9), PerlinNoise_1D(x + 1e-9), 1e-6) << x;
  }
}

TEST(Interpolate, BlendsWithTheShortPiConstant)
{
  EXPECT_EQ(2.0, Interpolate(2, 5, 0));
  // The short constant leaves cos(x * pi) slightly above 0 at the midpoint, so the result misses
  // 3.5 by about 3e-9; the tolerance allows for that.
  EXPECT_NEAR(3.5, Interpolate(2, 5, 0.5), 1e-8);
  // cos(3.14159265) is not exactly -1, so x = 1 stops a hair short of b.
  const double f = (1 - std::cos(3.14159265)) * 0.5;
  EXPECT_DOUBLE_EQ(2 * (1 - f) + 5 * f, Interpolate(2, 5, 1));
}

TEST(Noise2D, DoesNotDependOnZ)
{
  EXPECT_EQ(PerlinNoise_2D(DCoordinate{0.3, 1.7, 0}), PerlinNoise_2D(DCoordinate{0.3, 1.7, 99}));
  // Changing y must change the result; otherwise a function that ignored its whole input would
  // pass the line above.
  EXPECT_NE(PerlinNoise_2D(DCoordinate{0.3, 1.7, 0}), PerlinNoise_2D(DCoordinate{0.3, 1.8, 0}));
}

// Asking again after the other functions have run must give the identical double, so no state may
// carry over between calls. The amplitudes add up to less than 1, which leaves room below the
// limit of 1.5.
TEST(Noise, IsPureAndBounded)
{
  for (double t = -3.0; t <= 3.0; t += 0.37) {
    const DCoordinate p{t, t * 0.5 + 0.1, 1 - t};
    const double values[4] = {PerlinNoise_1D(t), PerlinNoise_2D(p), PerlinNoise_3D(p),
                              PerlinNoise_4D(p.x, p.y, p.z, t * 0.25)};
    EXPECT_EQ(values[0], PerlinNoise_1D(t));
    EXPECT_EQ(values[3], PerlinNoise_4D(p.x, p.y, p.z, t * 0.25));
    for (double v : values) {
      EXPECT_TRUE(std::isfinite(v)) << t;
      EXPECT_LT(std::fabs(v), 1.5) << t;
    }
  }
}

// The results inside the loop are dropped on purpose: the calls only have to return for values
// that fit no 32-bit lattice index. Only the one-dimensional NaN result is checked.
TEST(Noise, InputsOutsideTheLatticeDoNotFail)
{
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {1e12, -1e12, 1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    PerlinNoise_1D(x);
    PerlinNoise_2D(DCoordinate{x, x, x});
    PerlinNoise_3D(DCoordinate{x, 0, x});
    PerlinNoise_4D(x, 0, 0, x);
  }
  EXPECT_TRUE(std::isnan(PerlinNoise_1D(std::numeric_limits<double>::quiet_NaN())));
}

// Each component is an independent one-dimensional lookup, so equal components give equal results
// and no component influences another.
TEST(DNoise, GivesOneDimensionalNoisePerComponent)
{
  const DCoordinate same = PerlinNoiseVector(DCoordinate{0.7, 0.7, 0.7});
  EXPECT_EQ(same.x, same.y);
  EXPECT_EQ(same.y, same.z);
  const DCoordinate v = PerlinNoiseVector(DCoordinate{0, 0.5, 2.25});
  EXPECT_EQ(PerlinNoise_1D(0), v.x);
  EXPECT_EQ(PerlinNoise_1D(0.5), v.y);
  EXPECT_EQ(PerlinNoise_1D(2.25), v.z);
}

TEST(Noise4DBuiltin, TakesAVectorAndAFloat)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(PerlinNoise_4D_wrap, {V(0.1, 0.2, 0.3), F(0.4)}));
  EXPECT_EQ(value_FLOAT, call.result().tag);
  EXPECT_EQ(PerlinNoise_4D(0.1, 0.2, 0.3, 0.4), call.result().getFloat());
  // A member selected on the second argument makes it float-like.
  ASSERT_TRUE(call.Run(PerlinNoise_4D_wrap, {V(0.1, 0.2, 0.3), Member(V(9, 0.4, 9), member_Y)}));
  EXPECT_EQ(PerlinNoise_4D(0.1, 0.2, 0.3, 0.4), call.result().getFloat());
  EXPECT_TRUE(call.errors().empty());
}

struct Noise4DErrorCase {
  const char* name;
  std::vector<Arg> args;
  const char* text;
  // Argument number i spans 10 * i to 10 * i + 5, so a wrong second argument is reported at
  // 20..25. A wrong count is reported from 1 to the end of the last argument: 35 with three, 15
  // with one.
  uint32_t start, end;
};

class Noise4DErrors : public ::testing::TestWithParam<Noise4DErrorCase> {};

TEST_P(Noise4DErrors, ReportOverTheirRange)
{
  const Noise4DErrorCase& c = GetParam();
  BuiltinCall call;
  // Run is given a braced list, so the vector is spelled out by size. Starting from true makes a
  // case with any other number of arguments fail the check below instead of passing without a
  // call.
  bool ok = true;
  if (c.args.size() == 1) ok = call.Run(PerlinNoise_4D_wrap, {c.args[0]});
  if (c.args.size() == 2) ok = call.Run(PerlinNoise_4D_wrap, {c.args[0], c.args[1]});
  if (c.args.size() == 3) ok = call.Run(PerlinNoise_4D_wrap, {c.args[0], c.args[1], c.args[2]});
  EXPECT_FALSE(ok);
  ASSERT_EQ(1u, call.errors().size());
  EXPECT_EQ(-1, call.errors()[0].code);
  EXPECT_EQ(c.text, call.errors()[0].text);
  EXPECT_EQ(c.start, call.errors()[0].start);
  EXPECT_EQ(c.end, call.errors()[0].end);
}

// A four-component vector does not count as a vector for the first argument, and the second must
// be float-like, so both a vector and a text are refused there.
INSTANTIATE_TEST_SUITE_P(
    All, Noise4DErrors,
    ::testing::Values(
        Noise4DErrorCase{"FloatFirst", {F(1), F(2)}, "Vector expected", 10, 15},
        Noise4DErrorCase{"Vec4First", {V4(1, 2, 3, 4), F(2)}, "Vector expected", 10, 15},
        Noise4DErrorCase{"VecSecond", {V(1, 2, 3), V(1, 2, 3)}, "Float expected", 20, 25},
        Noise4DErrorCase{"TextSecond", {V(1, 2, 3), S("x")}, "Float expected", 20, 25},
        Noise4DErrorCase{"ThreeArguments", {V(1, 2, 3), F(1), F(2)}, "2 arguments needed", 1, 35},
        Noise4DErrorCase{"OneArgument", {V(1, 2, 3)}, "2 arguments needed", 1, 15}),
    [](const ::testing::TestParamInfo<Noise4DErrorCase>& info) { return info.param.name; });

}  // namespace
