/*
 * Pins down the numeric results of the math built-ins, edge cases included. One-argument functions
 * go through tables of Unary rows that a single parameterized test compares, and functions of two
 * or three plain numbers are called directly. _random, _min, _max and _average mostly run through
 * BuiltinCall, which exposes the result slot and the recorded errors. The random functions share
 * one generator state, so tests of exact draws seed it, note the draws, seed it again with the
 * same number and only then call the function under test.
 */
#include "MathFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "BuiltinCallSupport.h"
#include "Interpreter.h"

namespace {

using namespace builtin_test;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Unary {
  const char* name;
  double (*f)(double);
  double x;
  double expected;  // NaN: a NaN is expected
  // Largest absolute difference allowed; 0 asks for exact equality, which also lets an expected
  // infinity match.
  double tolerance;
};

class UnaryCases : public ::testing::TestWithParam<Unary> {};

TEST_P(UnaryCases, GiveTheirResult)
{
  const Unary& c = GetParam();
  const double r = c.f(c.x);
  // NaN equals nothing, itself included, so it needs its own branch before the two comparisons.
  if (std::isnan(c.expected))
    EXPECT_TRUE(std::isnan(r)) << c.name << "(" << c.x << ") = " << r;
  else if (c.tolerance == 0)
    EXPECT_EQ(c.expected, r) << c.name << "(" << c.x << ")";
  else
    EXPECT_NEAR(c.expected, r, c.tolerance) << c.name << "(" << c.x << ")";
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Two rows rule out an implementation
// by floor(x + 0.5): 0.49999999999999994 + 0.5 rounds up to 1 in a double, and 4503599627370497 +
// 0.5 is a tie that goes to the even neighbour ...498. The row for -0.4 accepts either zero, since
// -0.0 == 0. The sign of a NaN is 0, not NaN.
INSTANTIATE_TEST_SUITE_P(
    Rounding, UnaryCases,
    ::testing::Values(Unary{"abs", _fabsl, -2.5, 2.5, 0}, Unary{"round", _roundl, 2.5, 3, 0},
                      Unary{"round", _roundl, -2.5, -3, 0}, Unary{"round", _roundl, -0.4, 0, 0},
                      Unary{"round", _roundl, 0.49999999999999994, 0, 0},
                      Unary{"round", _roundl, 1.4999, 1, 0},
                      Unary{"round", _roundl, 4503599627370497.0, 4503599627370497.0, 0},
                      Unary{"trunc", _truncl, -1.7, -1, 0}, Unary{"trunc", _truncl, 1.7, 1, 0},
                      Unary{"floor", _floorl, -1.2, -2, 0}, Unary{"floor", _floorl, 1.2, 1, 0},
                      Unary{"ceil", _ceill, -1.2, -1, 0}, Unary{"ceil", _ceill, 1.2, 2, 0},
                      Unary{"sign", sign, 3, 1, 0}, Unary{"sign", sign, -0.1, -1, 0},
                      Unary{"sign", sign, 0, 0, 0}, Unary{"sign", sign, kNaN, 0, 0}));

// The square root works on the magnitude, so -9 gives 3, whereas the logarithms keep the standard
// answers: NaN below zero and minus infinity at zero.
INSTANTIATE_TEST_SUITE_P(
    Powers, UnaryCases,
    ::testing::Values(Unary{"sqr", _sqrl, -3, 9, 0}, Unary{"sqrt", _sqrtl, -9, 3, 0},
                      Unary{"sqrt", _sqrtl, 16, 4, 0}, Unary{"exp", _expl, 0, 1, 0},
                      Unary{"exp", _expl, -kInf, 0, 0}, Unary{"exp", _expl, kInf, kInf, 0},
                      Unary{"exp", _expl, 1, 2.718281828459045, 1e-15},
                      Unary{"log", _logl, -1, kNaN, 0}, Unary{"log", _logl, 0, -kInf, 0},
                      Unary{"log", _logl, 1, 0, 0}, Unary{"log10", _log10l, 1000, 3, 1e-15},
                      Unary{"log10", _log10l, -1, kNaN, 0},
                      Unary{"log10", _log10l, 0, -kInf, 0}));

// The argument loses its fraction first (4.9 counts as 4, giving 24), and anything below 1 leaves
// the empty product 1. The product is a signed 32-bit value, hence the negative result for 17. 34
// is the first argument to give 0 because 34! holds 17 + 8 + 4 + 2 + 1 = 32 factors of two, while
// 33! holds 31. 1e30 lies outside the integer ranges and gives 1, as NaN does.
INSTANTIATE_TEST_SUITE_P(
    Factorial, UnaryCases,
    ::testing::Values(Unary{"fact", _factorial, 5, 120, 0},
                      Unary{"fact", _factorial, 4.9, 24, 0},
                      Unary{"fact", _factorial, 0, 1, 0}, Unary{"fact", _factorial, -3, 1, 0},
                      Unary{"fact", _factorial, 12, 479001600, 0},
                      // 13! wraps in 32 bits: 6227020800 - 4294967296
                      Unary{"fact", _factorial, 13, 1932053504, 0},
                      Unary{"fact", _factorial, 17, -288522240, 0},
                      // from 34 on the product holds 2^32 and wraps to 0
                      Unary{"fact", _factorial, 34, 0, 0}, Unary{"fact", _factorial, 1e9, 0, 0},
                      Unary{"fact", _factorial, 1e30, 1, 0},
                      Unary{"fact", _factorial, kNaN, 1, 0}));

// Angles are in degrees on both sides: sin takes them, asin and acos return them. Arguments of
// asin, acos and also atan are limited to -1..1 first, so atan of 2 or 100 stays at 45, the value
// for 1; a NaN must pass through that limit. The hyperbolic functions take their argument unscaled
// but multiply the result by 180 / pi, so cosh(0) is about 57.3 instead of 1.
INSTANTIATE_TEST_SUITE_P(
    Trigonometry, UnaryCases,
    ::testing::Values(Unary{"sin", _sinl, 30, 0.5, 1e-15}, Unary{"sin", _sinl, -90, -1, 1e-15},
                      Unary{"cos", _cosl, 90, 0, 1e-15}, Unary{"cos", _cosl, 180, -1, 1e-15},
                      Unary{"tan", _tanl, 45, 1, 1e-15}, Unary{"asin", _asinl, 2, 90, 0},
                      Unary{"asin", _asinl, 0.5, 30, 1e-13},
                      Unary{"asin", _asinl, -7, -90, 0}, Unary{"acos", _acosl, -5, 180, 0},
                      Unary{"acos", _acosl, 1, 0, 0}, Unary{"acos", _acosl, 0.5, 60, 1e-13},
                      Unary{"atan", _atanl, 1, 45, 0}, Unary{"atan", _atanl, 100, 45, 0},
                      Unary{"atan", _atanl, 2, 45, 0}, Unary{"atan", _atanl, -3, -45, 0},
                      Unary{"asin", _asinl, kNaN, kNaN, 0},
                      Unary{"sinh", _sinhl, 1, std::sinh(1.0) * 180 / M_PI, 1e-12},
                      Unary{"cosh", _coshl, 0, 180 / M_PI, 1e-12},
                      Unary{"tanh", _tanhl, 0.5, std::tanh(0.5) * 180 / M_PI, 1e-12},
                      Unary{"tanh", _tanhl, 1000, 180 / M_PI, 1e-12},
                      Unary{"tanh", _tanhl, -1000, -180 / M_PI, 1e-12},
                      Unary{"deg", deg, M_PI, 180, 1e-13}, Unary{"rad", rad, 180, M_PI, 1e-15},
                      Unary{"deg", deg, 1, 57.29577951308232, 1e-13}));

// The quotient is truncated toward zero: -7 = -2 * 3 - 1 leaves -1, and 7 = -2 * -3 + 1 leaves 1.
TEST(Fmod, TakesTheSignOfTheDividend)
{
  EXPECT_EQ(-1, _fmodl(-7, 3));
  EXPECT_EQ(1, _fmodl(7, -3));
  EXPECT_EQ(1.5, _fmodl(7.5, 2));
  EXPECT_TRUE(std::isnan(_fmodl(7, 0)));
}

TEST(Pow, IsTheStandardPower)
{
  EXPECT_EQ(8, _powl(2, 3));
  EXPECT_EQ(0.5, _powl(2, -1));
  // 1.0 / 3 is not an integer exponent, so a negative base has no real result, even though -8 has
  // a real cube root.
  EXPECT_TRUE(std::isnan(_powl(-8, 1.0 / 3)));
}

// The arguments are min, max, value. The order of the two tests shows only when the bounds are
// crossed: testing the lower bound first would turn clamp(10, 0, 5) into 10.
TEST(Clamp, TestsTheUpperBoundFirst)
{
  EXPECT_EQ(10, clamp(0, 10, 15));
  EXPECT_EQ(0, clamp(0, 10, -5));
  EXPECT_EQ(7, clamp(0, 10, 7));
  EXPECT_EQ(0, clamp(10, 0, 5));    // above max: max
  EXPECT_EQ(10, clamp(10, 0, -5));  // not above max, below min: min
}

// Fifteen bits make a draw lie in 0 to 32767, which is why the scaling tests below divide by
// 32767.
TEST(Random, GeneratorDrawsBits16To30)
{
  mysrand(1);
  EXPECT_EQ(16838u, myrand());
  EXPECT_EQ(5758u, myrand());
}

TEST(Random, SeedAnswersItsArgumentAndRepeatsTheDraws)
{
  // The answer keeps its fraction although the seed does not: seeding with 7 below must repeat
  // these draws.
  EXPECT_EQ(7.9, myseed(7.9));
  std::vector<uint32_t> first;
  for (int i = 0; i < 5; ++i) first.push_back(myrand());
  myseed(7);
  std::vector<uint32_t> second;
  for (int i = 0; i < 5; ++i) second.push_back(myrand());
  EXPECT_EQ(first, second);
  // The seed is the low 32 bits of the 64-bit truncation.
  myseed(4294967296.0 + 7);
  // 4294967303 is 2^32 + 7, so its low 32 bits are 7 again.
  EXPECT_EQ(first[0], myrand());
  // -1 truncated to 64 bits has all bits set, so its low half equals the seed 0xFFFFFFFF.
  myseed(-1);
  const uint32_t fromMinusOne = myrand();
  mysrand(0xFFFFFFFFu);
  EXPECT_EQ(fromMinusOne, myrand());
  myseed(kNaN);  // must not fail
  myseed(1e300);
}

TEST(Random, BoundsAreIncludedInEitherOrder)
{
  for (int i = 0; i < 200; ++i) {
    const double up = _rand(2, 5);
    EXPECT_GE(up, 2);
    EXPECT_LE(up, 5);
    const double down = _rand(5, 2);
    EXPECT_GE(down, 2);
    EXPECT_LE(down, 5);
  }
  mysrand(3);
  const uint32_t r = myrand();
  mysrand(3);
  // The draw is scaled from the smaller bound in either order: 0 gives 2 and 32767 gives 5, both
  // included.
  EXPECT_DOUBLE_EQ(2 + r * 3.0 / 32767, _rand(2, 5));
  mysrand(3);
  EXPECT_DOUBLE_EQ(2 + r * 3.0 / 32767, _rand(5, 2));
}

TEST(RandomBuiltin, OneFloatScalesTheDraw)
{
  BuiltinCall call;
  mysrand(11);
  const uint32_t r = myrand();
  mysrand(11);
  ASSERT_TRUE(call.Run(_random, {F(10)}));
  EXPECT_EQ(value_FLOAT, call.result().tag);
  EXPECT_DOUBLE_EQ(r * 10.0 / 32767, call.result().getFloat());
}

// The three different bounds make a swapped draw visible: the first draw must be scaled by 100 and
// land in z.
TEST(RandomBuiltin, OneVectorDrawsZThenYThenX)
{
  BuiltinCall call;
  mysrand(11);
  const uint32_t r1 = myrand(), r2 = myrand(), r3 = myrand();
  mysrand(11);
  ASSERT_TRUE(call.Run(_random, {V(1, 10, 100)}));
  EXPECT_EQ(value_VECTOR, call.result().tag);
  const DCoordinate v = call.result().getVector();
  EXPECT_DOUBLE_EQ(r3 * 1.0 / 32767, v.x);
  EXPECT_DOUBLE_EQ(r2 * 10.0 / 32767, v.y);
  EXPECT_DOUBLE_EQ(r1 * 100.0 / 32767, v.z);
}

// Unlike the one-vector form, the first draw goes to x. Bounds are ordered per component: (0, 10,
// -4) against (1, 0, 0) gives x in 0..1, y in 0..10 and z in -4..0.
TEST(RandomBuiltin, TwoVectorsDrawXThenYThenZ)
{
  BuiltinCall call;
  mysrand(5);
  const uint32_t r1 = myrand(), r2 = myrand(), r3 = myrand();
  mysrand(5);
  // The second bound reads as its components whatever its tag: a float f is (f, 0, 0).
  ASSERT_TRUE(call.Run(_random, {V(0, 10, -4), F(1)}));
  const DCoordinate v = call.result().getVector();
  EXPECT_DOUBLE_EQ(r1 * 1.0 / 32767, v.x);
  EXPECT_DOUBLE_EQ(0 + r2 * 10.0 / 32767, v.y);
  EXPECT_DOUBLE_EQ(-4 + r3 * 4.0 / 32767, v.z);
}

TEST(RandomBuiltin, TwoFloatsLieBetweenThem)
{
  BuiltinCall call;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(call.Run(_random, {F(5), F(2)}));
    EXPECT_GE(call.result().getFloat(), 2);
    EXPECT_LE(call.result().getFloat(), 5);
  }
}

TEST(RandomBuiltin, ThreeArgumentsAreRefused)
{
  BuiltinCall call;
  EXPECT_FALSE(call.Run(_random, {F(1), F(2), F(3)}));
  ASSERT_EQ(1u, call.errors().size());
  EXPECT_EQ(19, call.errors()[0].code);
  EXPECT_EQ("function should take one or two argument(s)", call.errors()[0].text);
  // The reported range covers the whole call, from position 1 through the end of the third
  // argument.
  EXPECT_EQ(1u, call.errors()[0].start);
  EXPECT_EQ(35u, call.errors()[0].end);
}

TEST(Aggregates, OfFloats)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_min, {F(3), F(1), F(2)}));
  EXPECT_EQ(1, call.result().getFloat());
  ASSERT_TRUE(call.Run(_max, {F(3), F(1), F(2)}));
  EXPECT_EQ(3, call.result().getFloat());
  ASSERT_TRUE(call.Run(_average, {F(1), F(2), F(6)}));
  EXPECT_EQ(3, call.result().getFloat());
  ASSERT_TRUE(call.Run(_min, {F(4)}));
  EXPECT_EQ(4, call.result().getFloat());
  // A first argument that is not a vec makes every argument a float: a vec gives its x.
  ASSERT_TRUE(call.Run(_max, {F(1), V(7, 100, 100)}));
  EXPECT_EQ(value_FLOAT, call.result().tag);
  EXPECT_EQ(7, call.result().getFloat());
}

TEST(Aggregates, OfVectorsWorkPerComponent)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_min, {V(1, 5, 0), V(2, 4, 9)}));
  EXPECT_EQ(value_VECTOR, call.result().tag);
  DCoordinate v = call.result().getVector();
  EXPECT_EQ(1, v.x);
  EXPECT_EQ(4, v.y);
  EXPECT_EQ(0, v.z);
  // A float f counts as (f, 0, 0).
  ASSERT_TRUE(call.Run(_min, {V(1, 5, 0), F(3)}));
  v = call.result().getVector();
  EXPECT_EQ(1, v.x);
  EXPECT_EQ(0, v.y);
  EXPECT_EQ(0, v.z);
  ASSERT_TRUE(call.Run(_max, {V(1, 5, 0), V(2, 4, 9), F(-1)}));
  v = call.result().getVector();
  EXPECT_EQ(2, v.x);
  EXPECT_EQ(5, v.y);
  EXPECT_EQ(9, v.z);
  // The sum is divided by the count of all arguments, the float included: y is (2 + 4 + 0) / 3 = 2
  // and z is (3 + 5 + 0) / 3.
  ASSERT_TRUE(call.Run(_average, {V(1, 2, 3), V(3, 4, 5), F(2)}));
  v = call.result().getVector();
  EXPECT_EQ(2, v.x);
  EXPECT_EQ(2, v.y);
  EXPECT_DOUBLE_EQ(8.0 / 3, v.z);
}

// The result with a NaN therefore depends on its position: in first place it stays, later it is
// passed over.
TEST(Aggregates, ReplaceOnlyOnAStrictlyBetterValue)
{
  BuiltinCall call;
  // A NaN never compares smaller, so it neither replaces nor is replaced.
  ASSERT_TRUE(call.Run(_min, {F(kNaN), F(1)}));
  EXPECT_TRUE(std::isnan(call.result().getFloat()));
  ASSERT_TRUE(call.Run(_min, {F(1), F(kNaN)}));
  EXPECT_EQ(1, call.result().getFloat());
}

// With a count of 0 the functions still report success and write nothing, so the caller finds
// whatever the slot held before, here 42.
TEST(Aggregates, WithoutArgumentsLeaveTheSlot)
{
  BuiltinCall call;
  value* stack = call.data()->v_stack;
  stack[0].setFloat(42);
  EXPECT_TRUE(_min(stack, 0, call.data()));
  EXPECT_TRUE(_max(stack, 0, call.data()));
  EXPECT_TRUE(_average(stack, 0, call.data()));
  EXPECT_EQ(42, stack[0].getFloat());
}

}  // namespace
