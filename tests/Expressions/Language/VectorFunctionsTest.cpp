/*
 * Checks the vector functions of the expression language at two levels. The arithmetic ones are
 * called directly with numbers and vectors, while _vec, _vec4 and _hermite run through a
 * BuiltinCall, which passes them a list of tagged arguments and then holds either the result or
 * the errors. Two tables drive the repetitive cases: one for the step functions, and one for the
 * code, text and range that wrong arguments report. Exact comparisons are used where the numbers
 * come out exactly, and small tolerances where rounding is expected.
 */
#include "VectorFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BuiltinCallSupport.h"

namespace {

using namespace builtin_test;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A tolerance of 0 demands equal components; the default leaves room for rounding in computed
// ones.
void ExpectVector(double x, double y, double z, const DCoordinate& v, double tolerance = 1e-12)
{
  EXPECT_NEAR(x, v.x, tolerance);
  EXPECT_NEAR(y, v.y, tolerance);
  EXPECT_NEAR(z, v.z, tolerance);
}

TEST(VectorBuiltins, BuildAndTakeApart)
{
  const DCoordinate v = _vec_of_3_doubles(1, 2, 3);
  ExpectVector(1, 2, 3, v, 0);
  const DCoordinate4 w = _vec4_of_4_doubles(1, 2, 3, 4);
  EXPECT_EQ(4, w.a);
  EXPECT_EQ(1, _xcomponent(v));
  EXPECT_EQ(2, _ycomponent(v));
  EXPECT_EQ(3, _zcomponent(v));
}

TEST(VectorBuiltins, Measure)
{
  EXPECT_EQ(5, Length(DCoordinate{0, 3, 4}));
  EXPECT_EQ(5, Length(DCoordinate{5, 0, 0}));  // a float argument reads as (5, 0, 0)
  // The differences are (0, 3, 4), hence 5.
  EXPECT_EQ(5, Distance(DCoordinate{1, 1, 1}, DCoordinate{1, 4, 5}));
  EXPECT_NEAR(90, Angle(DCoordinate{1, 0, 0}, DCoordinate{0, 1, 0}), 1e-12);
  EXPECT_NEAR(180, Angle(DCoordinate{1, 0, 0}, DCoordinate{-2, 0, 0}), 1e-12);
  EXPECT_NEAR(45, Angle(DCoordinate{1, 0, 0}, DCoordinate{1, 1, 0}), 1e-12);
  // A zero vector has no direction, so the angle is NaN and not 0; callers have to expect that.
  EXPECT_TRUE(std::isnan(Angle(DCoordinate{0, 0, 0}, DCoordinate{0, 1, 0})));
  // Rounding can push the cosine of parallel vectors past 1; the clamp keeps the angle real.
  for (const DCoordinate& v : {DCoordinate{0.1, 0.2, 0.3}, DCoordinate{1e-3, 7, 3.3}}) {
    const double angle = Angle(v, v * 3);
    EXPECT_FALSE(std::isnan(angle));
    // The tolerance is wide because the arc cosine is steep near 1: a rounding error of about
    // 1e-16 in the cosine already gives an angle of nearly 1e-6 degrees.
    EXPECT_NEAR(0, angle, 1e-5);
  }
}

TEST(VectorBuiltins, Unit)
{
  const DCoordinate u = _unitvector(DCoordinate{0, 3, 4});
  EXPECT_EQ(0.0, u.x);
  EXPECT_EQ(0.6, u.y);
  EXPECT_EQ(0.8, u.z);
  // A zero vector comes back as zero instead of being divided by its length, so no NaN arises.
  ExpectVector(0, 0, 0, _unitvector(DCoordinate{0, 0, 0}), 0);
  ExpectVector(-1, 0, 0, _unitvector(DCoordinate{-7, 0, 0}), 0);
}

TEST(VectorBuiltins, CrossAndSpat)
{
  ExpectVector(0, 0, 1, Cross(DCoordinate{1, 0, 0}, DCoordinate{0, 1, 0}), 0);
  ExpectVector(0, 0, -1, Cross(DCoordinate{0, 1, 0}, DCoordinate{1, 0, 0}), 0);
  // By component: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3.
  ExpectVector(-3, 6, -3, Cross(DCoordinate{1, 2, 3}, DCoordinate{4, 5, 6}), 0);
  EXPECT_EQ(1, Spat(DCoordinate{1, 0, 0}, DCoordinate{0, 1, 0}, DCoordinate{0, 0, 1}));
  // Swapping two of the vectors turns the sign, so the result tells the orientation as well as the
  // volume.
  EXPECT_EQ(-1, Spat(DCoordinate{0, 1, 0}, DCoordinate{1, 0, 0}, DCoordinate{0, 0, 1}));
}

// One row for both step functions; lin and smooth are the results expected for the same bounds and
// the same x. start may be larger than end.
struct StepCase {
  double start, end, x;
  double lin, smooth;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, RiseBetweenTheBounds)
{
  const StepCase& c = GetParam();
  EXPECT_NEAR(c.lin, _linstep(c.start, c.end, c.x), 1e-15)
      << "linstep(" << c.start << ", " << c.end << ", " << c.x << ")";
  EXPECT_NEAR(c.smooth, _smoothstep(c.start, c.end, c.x), 1e-15)
      << "smoothstep(" << c.start << ", " << c.end << ", " << c.x << ")";
}

// The position is t = (x - start) / (end - start), which also works for falling bounds: from 10 to
// 0, x = 7.5 gives -2.5 / -10 = 0.25. The smooth value is 3t^2 - 2t^3, here 0.1875 - 0.03125 =
// 0.15625. Outside the bounds the result stays at 0 or 1, so x = 12 is still before the start of
// 10 and gives 0. Equal bounds and a NaN bound give 0 for both functions, whatever side x is on.
INSTANTIATE_TEST_SUITE_P(All, Steps,
                         ::testing::Values(StepCase{0, 10, 5, 0.5, 0.5},
                                           StepCase{10, 0, 7.5, 0.25, 0.15625},
                                           StepCase{0, 1, 0.25, 0.25, 0.15625},
                                           StepCase{0, 1, 0.5, 0.5, 0.5},
                                           StepCase{0, 1, 0.75, 0.75, 0.84375},
                                           StepCase{0, 10, -1, 0, 0},
                                           StepCase{0, 10, 0, 0, 0},
                                           StepCase{0, 10, 11, 1, 1},
                                           StepCase{0, 10, 10, 1, 1},
                                           StepCase{10, 0, 12, 0, 0},
                                           StepCase{10, 0, -3, 1, 1},
                                           StepCase{5, 5, 5, 0, 0},
                                           StepCase{5, 5, 100, 0, 0},
                                           StepCase{kNaN, 1, 0.5, 0, 0},
                                           StepCase{0, kNaN, 0.5, 0, 0}));

TEST(MakeVec, DropsTheFourthComponent)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_vec, {V4(1, 2, 3, 4)}));
  EXPECT_EQ(value_VECTOR, call.result().tag);
  // No component may stay selected, or the result would read as a float.
  EXPECT_EQ(0, call.result().member);
  ExpectVector(1, 2, 3, call.result().getVector(), 0);
}

TEST(MakeVec, BuildsFromThreeFloats)
{
  BuiltinCall call;
  // A vector with a selected component passes as a float argument, here as the 2 in y.
  ASSERT_TRUE(call.Run(_vec, {F(1), Member(V(0, 2, 0), member_Y), F(3)}));
  ExpectVector(1, 2, 3, call.result().getVector(), 0);
}

TEST(MakeVec4, BuildsFromAVectorAndAFloat)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_vec4, {V(1, 2, 3), F(9)}));
  EXPECT_EQ(value_VECTOR4, call.result().tag);
  const DCoordinate4 v = call.result().getVector4();
  EXPECT_EQ(1, v.x);
  EXPECT_EQ(2, v.y);
  EXPECT_EQ(3, v.z);
  EXPECT_EQ(9, v.a);
  // The same BuiltinCall serves a second run, and its result replaces the first one.
  ASSERT_TRUE(call.Run(_vec4, {F(5), F(6), F(7), F(8)}));
  EXPECT_EQ(8, call.result().getVector4().a);
}

// One wrong call and the single error it must report. The arguments lie at made-up text positions:
// number n covers 10n to 10n + 5, so an error at the second one has the range 20 to 25.
struct ArgErrorCase {
  const char* name;
  ExprFunction function;
  std::vector<Arg> args;
  int32_t code;
  const char* text;
  uint32_t start, end;
};

// The arguments go to Run as a braced list, whose length is fixed where it is written, so a vector
// needs one case for each size. An empty vector, and one with more than six entries, ends in the
// default and runs without arguments; a longer table row needs a new case.
bool RunWith(BuiltinCall& call, ExprFunction f, const std::vector<Arg>& a)
{
  switch (a.size()) {
    case 1: return call.Run(f, {a[0]});
    case 2: return call.Run(f, {a[0], a[1]});
    case 3: return call.Run(f, {a[0], a[1], a[2]});
    case 4: return call.Run(f, {a[0], a[1], a[2], a[3]});
    case 5: return call.Run(f, {a[0], a[1], a[2], a[3], a[4]});
    case 6: return call.Run(f, {a[0], a[1], a[2], a[3], a[4], a[5]});
    default: return call.Run(f, {});
  }
}

class VectorErrors : public ::testing::TestWithParam<ArgErrorCase> {};

TEST_P(VectorErrors, ReportTheirCodeTextAndRange)
{
  const ArgErrorCase& c = GetParam();
  BuiltinCall call;
  EXPECT_FALSE(RunWith(call, c.function, c.args));
  // Exactly one error is expected, so a function must stop at the first wrong argument and not
  // report the later ones too.
  ASSERT_EQ(1u, call.errors().size());
  EXPECT_EQ(c.code, call.errors()[0].code);
  EXPECT_EQ(c.text, call.errors()[0].text);
  EXPECT_EQ(c.start, call.errors()[0].start);
  EXPECT_EQ(c.end, call.errors()[0].end);
}

// Reported when the first argument is a vector or a float, but a later one does not fit the form
// it has chosen.
const char* const kHermiteFitText =
    "arguments must be (vec,vec,vec,vec,double) or (double,double,double,double,double)";
// Reported when the first argument is neither a vector nor a float, so no form can be chosen.
const char* const kHermiteNeitherText =
    "arguments must be (vec,vec,vec,vec,float) or (fl,fl,fl,fl,fl)";

// A wrong count in _vec and _vec4 is marked from the first argument to the last, as in 10 to 25
// for two, while _hermite marks it from 1. A type error in _vec and _vec4 marks just the argument
// concerned; in _hermite it covers all five, 10 to 55. MakeVecMember fails because a vec4 with a
// selected component counts as a float. The names become parts of the test names, so they must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    All, VectorErrors,
    ::testing::Values(
        ArgErrorCase{"MakeVecTwo", _vec, {F(1), F(2)}, 19, "function takes 1 or 3 arguments", 10,
                     25},
        ArgErrorCase{"MakeVecFloat", _vec, {F(1)}, 19, "vec4 expected", 10, 15},
        ArgErrorCase{"MakeVecVec", _vec, {V(1, 2, 3)}, 19, "vec4 expected", 10, 15},
        ArgErrorCase{"MakeVecMember", _vec, {Member(V4(1, 2, 3, 4), member_A)}, 19,
                     "vec4 expected", 10, 15},
        ArgErrorCase{"MakeVecText", _vec, {F(1), S("a"), F(3)}, 19, "float expected", 20, 25},
        ArgErrorCase{"MakeVec4Three", _vec4, {F(1), F(2), F(3)}, 19,
                     "function takes 2 or 4 arguments", 10, 35},
        ArgErrorCase{"MakeVec4First", _vec4, {F(1), F(2)}, 19, "vec expected", 10, 15},
        ArgErrorCase{"MakeVec4Second", _vec4, {V(1, 2, 3), V(1, 2, 3)}, 19, "float expected", 20,
                     25},
        ArgErrorCase{"MakeVec4Fourth", _vec4, {F(1), F(2), F(3), None()}, 19, "float expected",
                     40, 45},
        ArgErrorCase{"HermiteFour", _hermite, {F(0), F(1), F(0), F(0)}, -1,
                     "function needs 5 arguments", 1, 45},
        ArgErrorCase{"HermiteSix", _hermite, {F(0), F(1), F(0), F(0), F(0), F(0)}, -1,
                     "function needs 5 arguments", 1, 65},
        ArgErrorCase{"HermiteMixed", _hermite, {V(0, 0, 0), F(1), F(0), F(0), F(0)}, -1,
                     kHermiteFitText, 10, 55},
        ArgErrorCase{"HermiteVecT", _hermite,
                     {V(0, 0, 0), V(1, 1, 1), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)}, -1,
                     kHermiteFitText, 10, 55},
        ArgErrorCase{"HermiteFloatThenText", _hermite, {F(0), F(1), S("a"), F(0), F(0)}, -1,
                     kHermiteFitText, 10, 55},
        ArgErrorCase{"HermiteTextFirst", _hermite, {S("a"), F(1), F(0), F(0), F(0)}, -1,
                     kHermiteNeitherText, 10, 55}),
    [](const ::testing::TestParamInfo<ArgErrorCase>& info) { return info.param.name; });

TEST(Hermite, EvenTangentsGiveAStraightLine)
{
  BuiltinCall call;
  for (double t : {0.0, 0.1, 0.5, 0.9, 1.0, 2.0}) {
    // The arguments are start, end, both tangents and t. The inner control points are 0 + 1/3 and
    // 1 - 1/3, evenly spaced between 0 and 1, so the curve returns t itself. That holds for t = 2
    // as well, so t is not limited to the range 0 to 1.
    ASSERT_TRUE(call.Run(_hermite, {F(0), F(1), F(1.0 / 3), F(1.0 / 3), F(t)}));
    EXPECT_EQ(value_FLOAT, call.result().tag);
    EXPECT_NEAR(t, call.result().getFloat(), 1e-12) << t;
  }
}

TEST(Hermite, FollowsTheControlPoints)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_hermite, {F(0), F(1), F(0), F(0), F(0.5)}));
  EXPECT_NEAR(0.5, call.result().getFloat(), 1e-15);
  // (1-t)^3 s + 3t(1-t)^2 (s+ts) + 3t^2(1-t) (e-te) + t^3 e at t = 0.25
  ASSERT_TRUE(call.Run(_hermite, {F(2), F(10), F(4), F(-6), F(0.25)}));
  // The inner control points are 2 + 4 = 6 and 10 - (-6) = 16: the end tangent is subtracted, not
  // added. The terms are 0.84375, 2.53125, 2.25 and 0.15625, which add up to 5.78125.
  const double expected =
      0.421875 * 2 + 3 * 0.25 * 0.5625 * 6 + 3 * 0.0625 * 0.75 * 16 + 0.015625 * 10;
  EXPECT_NEAR(expected, call.result().getFloat(), 1e-12);
}

TEST(Hermite, VectorFormWorksPerComponent)
{
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_hermite, {V(0, 2, 0), V(1, 10, 0), V(1.0 / 3, 4, 0),
                                  V(1.0 / 3, -6, 0), F(0.25)}));
  EXPECT_EQ(value_VECTOR, call.result().tag);
  const double y = 0.421875 * 2 + 3 * 0.25 * 0.5625 * 6 + 3 * 0.0625 * 0.75 * 16 + 0.015625 * 10;
  // Each component follows its own curve: x has the even tangents of the straight line and gives t
  // = 0.25, y repeats the numbers of the float test, and z is 0 throughout.
  ExpectVector(0.25, y, 0, call.result().getVector());
}

}  // namespace
