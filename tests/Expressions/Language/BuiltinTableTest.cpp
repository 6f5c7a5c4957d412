/*
 * Checks the table of built-in functions and constants, then calls two of its functions, _alias
 * and _doublearray, directly. The symbols live in tables shared by the whole process, so the
 * fixture refills the system table and clears the user variables before each test. Lookups go
 * through symbol::find, which sees both tables. The direct calls take symbols made with
 * symbol::addUser, pass them through BuiltinCall as loaded variables, and then check three things:
 * the returned flag, the state of the symbol and the recorded errors.
 */
#include "BuiltinTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "BuiltinCallSupport.h"
#include "symbol.h"

namespace {

using namespace builtin_test;

// Every test in the file builds on this fixture. User variables are freed both before and after a
// test because one left behind, such as the "pi" of AUserVariableHidesAConstant, would be found in
// place of the constant by later tests.
class BuiltinTable : public ::testing::Test {
 protected:
  void SetUp() override {
    initSystemVars();
    freeUserVars();
    initUserVars();
  }
  void TearDown() override { freeUserVars(); }
};

// Follows the chain of each bucket and gathers the symbols by name. The count rises for each node,
// while the map keeps one entry per name: were "abs" entered twice, the count would be one more
// than the map's size. The map points at the table's own symbols, not at copies.
std::map<std::string, const symbol*> SystemSymbols(int* count)
{
  std::map<std::string, const symbol*> found;
  *count = 0;
  for (const symbol* bucket : symbol::hash_tableSystem)
    for (const symbol* s = bucket; s != nullptr; s = s->next) {
      ++*count;
      found[s->name] = s;
    }
  return found;
}

// The totals are checked against the library's own constants and against literal numbers, so
// adding or removing an entry means changing this test as well.
TEST_F(BuiltinTable, Holds86BuiltinsAnd50Constants)
{
  int count = 0;
  const auto symbols = SystemSymbols(&count);
  EXPECT_EQ(kBuiltinCount + kConstantCount, count);
  EXPECT_EQ(static_cast<size_t>(count), symbols.size()) << "a name is registered twice";
  int builtins = 0, constants = 0;
  for (const auto& entry : symbols) {
    const symbol* s = entry.second;
    EXPECT_FALSE(s->changed) << entry.first;
    // real_symbol pointing back at the symbol itself means that the name stands for itself.
    EXPECT_EQ(s, s->real_symbol) << entry.first;
    // The tag alone parts the two groups: a variable is a constant and must hold a float; any
    // other tag counts as a built-in and must have a function. That includes statement words such
    // as "if" and "while".
    if (s->tag == symbol_VARIABLE) {
      ++constants;
      EXPECT_EQ(value_FLOAT, s->val.tag) << entry.first;
    } else {
      ++builtins;
      EXPECT_NE(nullptr, s->func) << entry.first;
    }
  }
  EXPECT_EQ(86, builtins);
  EXPECT_EQ(50, constants);
}

// SetUp has filled the table once already, so this is the second filling. The count must stay at
// 86 + 50 = 136; symbols added beside the old ones would give 272.
TEST_F(BuiltinTable, FillingAgainReplacesTheSymbols)
{
  initSystemVars();
  int count = 0;
  SystemSymbols(&count);
  EXPECT_EQ(136, count);
}

struct ClassCase {
  const char* name;
  t_symbol kind;
};

// BuiltinTable is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base. The other parameterized fixtures below do the
// same.
class BuiltinClasses : public BuiltinTable, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(BuiltinClasses, AreRegisteredWithTheirSignature)
{
  // The null check has to be an ASSERT, as the tag is read through the pointer right after it.
  const symbol* s = symbol::find(GetParam().name);
  ASSERT_NE(nullptr, s) << GetParam().name;
  EXPECT_EQ(GetParam().kind, s->tag) << GetParam().name;
}

// Lists each of the 86 built-ins once. The name doubles as the test's name, which GoogleTest
// requires to be unique, so an entry must not be repeated.
INSTANTIATE_TEST_SUITE_P(
    All, BuiltinClasses,
    ::testing::Values(
        ClassCase{"abs", symbol_FFUNC1}, ClassCase{"alias", symbol_FUNCTION},
        ClassCase{"angle", symbol_FVFUNC2}, ClassCase{"av", symbol_FUNCTION},
        ClassCase{"placeat", symbol_FUNCTION}, ClassCase{"beep", symbol_FUNCTION},
        ClassCase{"ceil", symbol_FFUNC1}, ClassCase{"console", symbol_FUNCTION},
        ClassCase{"coord", symbol_FUNCTION}, ClassCase{"setup", symbol_STRUCTFUNC},
        ClassCase{"create_cross", symbol_FUNCTION}, ClassCase{"create_box", symbol_FUNCTION},
        ClassCase{"create_joint", symbol_FUNCTION}, ClassCase{"create_bone", symbol_FUNCTION},
        ClassCase{"create_camera", symbol_FUNCTION},
        ClassCase{"create_cameralight", symbol_FUNCTION},
        ClassCase{"create_parallellight", symbol_FUNCTION},
        ClassCase{"create_radiallight", symbol_FUNCTION},
        ClassCase{"create_ambientlight", symbol_FUNCTION},
        ClassCase{"create_spotlight", symbol_FUNCTION},
        ClassCase{"create_tubelight", symbol_FUNCTION},
        ClassCase{"create_radialdomeilluminator", symbol_FUNCTION},
        ClassCase{"create_radialboxilluminator", symbol_FUNCTION},
        ClassCase{"create_smoker", symbol_FUNCTION}, ClassCase{"doublearray", symbol_FUNCTION},
        ClassCase{"cross", symbol_VVFUNC2}, ClassCase{"deg", symbol_FFUNC1},
        ClassCase{"delta", symbol_FUNCTION}, ClassCase{"distance", symbol_FVFUNC2},
        ClassCase{"dnoise", symbol_VVFUNC1}, ClassCase{"else", symbol_STRUCTFUNC},
        ClassCase{"exists", symbol_FUNCTION}, ClassCase{"exp", symbol_FFUNC1},
        ClassCase{"fact", symbol_FFUNC1}, ClassCase{"floor", symbol_FFUNC1},
        ClassCase{"fmod", symbol_FFUNC2}, ClassCase{"for", symbol_STRUCTFUNC},
        ClassCase{"hermite", symbol_FUNCTION}, ClassCase{"if", symbol_STRUCTFUNC},
        ClassCase{"length", symbol_FVFUNC1}, ClassCase{"linstep", symbol_FFUNC3},
        ClassCase{"log", symbol_FFUNC1}, ClassCase{"log10", symbol_FFUNC1},
        ClassCase{"lookat", symbol_FUNCTION}, ClassCase{"max", symbol_FUNCTION},
        ClassCase{"min", symbol_FUNCTION}, ClassCase{"noise", symbol_FFUNC1},
        ClassCase{"noise2d", symbol_FVFUNC1}, ClassCase{"noise3d", symbol_FVFUNC1},
        ClassCase{"noise4d", symbol_FUNCTION}, ClassCase{"numberstring", symbol_FUNCTION},
        ClassCase{"pow", symbol_FFUNC2}, ClassCase{"rad", symbol_FFUNC1},
        ClassCase{"random", symbol_FUNCTION}, ClassCase{"rand", symbol_FUNCTION},
        ClassCase{"round", symbol_FFUNC1}, ClassCase{"seed", symbol_FFUNC1},
        ClassCase{"speed", symbol_FUNCTION}, ClassCase{"sign", symbol_FFUNC1},
        ClassCase{"smoothstep", symbol_FFUNC3}, ClassCase{"spat", symbol_FVFUNC3},
        ClassCase{"sqr", symbol_FFUNC1}, ClassCase{"sqrt", symbol_FFUNC1},
        ClassCase{"string", symbol_FUNCTION}, ClassCase{"textstring", symbol_FUNCTION},
        ClassCase{"trunc", symbol_FFUNC1}, ClassCase{"unit", symbol_VVFUNC1},
        ClassCase{"vec", symbol_VFFUNC3}, ClassCase{"makevec", symbol_FUNCTION},
        ClassCase{"vec4", symbol_V4FFUNC4}, ClassCase{"makevec4", symbol_FUNCTION},
        ClassCase{"vspeed", symbol_FUNCTION}, ClassCase{"while", symbol_STRUCTFUNC},
        ClassCase{"sin", symbol_FFUNC1}, ClassCase{"acos", symbol_FFUNC1},
        ClassCase{"asin", symbol_FFUNC1}, ClassCase{"atan", symbol_FFUNC1},
        ClassCase{"clamp", symbol_FFUNC3}, ClassCase{"cos", symbol_FFUNC1},
        ClassCase{"cosh", symbol_FFUNC1}, ClassCase{"sinh", symbol_FFUNC1},
        ClassCase{"tan", symbol_FFUNC1}, ClassCase{"tanh", symbol_FFUNC1},
        ClassCase{"xcomp", symbol_FVFUNC1}, ClassCase{"ycomp", symbol_FVFUNC1},
        ClassCase{"zcomp", symbol_FVFUNC1}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

// Compares function pointers: two names may share one implementation, while "min" and "max",
// though registered with the same tag, must not.
TEST_F(BuiltinTable, SharedFunctions)
{
  EXPECT_EQ(symbol::find("rand")->func, symbol::find("random")->func);
  EXPECT_EQ(symbol::find("speed")->func, symbol::find("vspeed")->func);
  EXPECT_NE(symbol::find("min")->func, symbol::find("max")->func);
}

struct ConstantCase {
  const char* name;
  double number;
};

class Constants : public BuiltinTable, public ::testing::WithParamInterface<ConstantCase> {};

// Compares with EXPECT_EQ, without tolerance, so a constant has to be the very double its literal
// gives. For example, deg_per_rad must be 57.2958; the more precise 180 / pi = 57.29577... would
// fail.
TEST_P(Constants, HoldTheirExactValue)
{
  symbol* s = symbol::find(GetParam().name);
  ASSERT_NE(nullptr, s) << GetParam().name;
  EXPECT_EQ(symbol_VARIABLE, s->tag);
  EXPECT_EQ(GetParam().number, s->GetValue()->getFloat()) << GetParam().name;
}

// Lists all 50 constants, "true" and "false" among them, which are plain numbers 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    All, Constants,
    ::testing::Values(
        ConstantCase{"pi", 3.141592653589793}, ConstantCase{"acres_per_sq_km", 247.1},
        ConstantCase{"air_density", 1.293}, ConstantCase{"air_mol_mass", 0.02897},
        ConstantCase{"atm_per_psi", 0.06804}, ConstantCase{"avogadro", 6.022e23},
        ConstantCase{"boltzmann", 1.3807e-23}, ConstantCase{"speed_of_light", 299792500},
        ConstantCase{"cm_per_in", 2.54}, ConstantCase{"coulomb_const", 8987550000},
        ConstantCase{"deg_per_rad", 57.2958}, ConstantCase{"earth_esc_spd", 11200},
        ConstantCase{"earth_grav", 9.80665}, ConstantCase{"earth_mass", 5.98e24},
        ConstantCase{"earth_radius", 6370000}, ConstantCase{"earth_to_moon", 384400000},
        ConstantCase{"earth_to_sun", 149600000000}, ConstantCase{"erg_per_joule", 10000000},
        ConstantCase{"eulers_const", 0.5772156649015329}, ConstantCase{"false", 0},
        ConstantCase{"ft_per_m", 3.280839895}, ConstantCase{"gas_const", 8.314},
        ConstantCase{"gauss_per_tesla", 10000}, ConstantCase{"gm_per_oz", 28.34952313},
        ConstantCase{"golden_ratio", 1.618033988749895}, ConstantCase{"hbar", 1.05459e-34},
        ConstantCase{"joule_per_btu", 1054.35}, ConstantCase{"joule_per_cal", 4.184},
        ConstantCase{"joule_per_ftlb", 1.356}, ConstantCase{"joule_per_kwh", 3600000},
        ConstantCase{"kg_per_slug", 14.59}, ConstantCase{"km_per_mi", 1.609344},
        ConstantCase{"knots_per_mph", 0.86897624}, ConstantCase{"lbs_per_kg", 2.204622622},
        ConstantCase{"lit_per_gal", 3.785411784}, ConstantCase{"moon_grav", 1.62},
        ConstantCase{"moon_mass", 7.35e22}, ConstantCase{"moon_period", 2360448},
        ConstantCase{"moon_radius", 1738000}, ConstantCase{"oz_per_gal", 128},
        ConstantCase{"pasc_per_atm", 101325}, ConstantCase{"pasc_per_psi", 6895},
        ConstantCase{"pasc_per_torr", 133.32}, ConstantCase{"solar_const", 1350},
        ConstantCase{"speed_of_sound", 331}, ConstantCase{"sun_mass", 1.99e30},
        ConstantCase{"sun_radius", 698000000}, ConstantCase{"true", 1},
        ConstantCase{"watts_per_hp", 745.712}, ConstantCase{"zero_deg_cels", 273.15}),
    [](const ::testing::TestParamInfo<ConstantCase>& info) {
      return std::string(info.param.name);
    });

// Checks the two values against computed ones, independently of the literals in the list above.
// For the golden ratio that is (1 + 2.23606797749979) / 2 = 1.618033988749895.
TEST_F(BuiltinTable, PiIsTheDoubleNearestPi)
{
  EXPECT_EQ(M_PI, symbol::find("pi")->GetValue()->getFloat());
  EXPECT_EQ((1 + std::sqrt(5.0)) / 2, symbol::find("golden_ratio")->GetValue()->getFloat());
}

// The lookup must return the very symbol that addUser made, so the pointers are compared and not
// the numbers.
TEST_F(BuiltinTable, AUserVariableHidesAConstant)
{
  symbol* mine = symbol::addUser(symbol_VARIABLE, "pi");
  mine->GetValue()->setFloat(3);
  EXPECT_EQ(mine, symbol::find("pi"));
}

// Var sets the argument's var to the symbol it was loaded from, which is how the call learns which
// names are meant and not just their values. Afterwards "c" must lead to the symbol of "cube"
// itself. The target may be an indexed variable; as the first argument that kind is refused, as
// AliasErrors shows.
TEST_F(BuiltinTable, AliasRedirectsLaterLookups)
{
  symbol* target = symbol::addUser(symbol_INDEXEDVARIABLE, "cube");
  symbol* name = symbol::addUser(symbol_VARIABLE, "c");
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_alias, {Var(name), Var(target)}));
  EXPECT_EQ(target, symbol::find("c"));
  EXPECT_TRUE(call.errors().empty());
  // Run puts 0 into the slot before the call, so 0 here means that alias left no result of its
  // own.
  EXPECT_EQ(0, call.result().getFloat()) << "the slot stays as it was";
}

// The error's range starts at the slot, at 1, and ends with the last argument. Run places argument
// i at 10 i .. 10 i + 5, so one argument ends at 15, two at 25 and three at 35. numberSecond
// matters only with two arguments.
struct AliasErrorCase {
  const char* name;
  int args;
  bool numberSecond;
  t_symbol firstKind;
  uint32_t end;
};

class AliasErrors : public BuiltinTable, public ::testing::WithParamInterface<AliasErrorCase> {};

TEST_P(AliasErrors, WorkOnlyWithTwoSymbols)
{
  const AliasErrorCase& c = GetParam();
  symbol* first = symbol::addUser(c.firstKind, "first");
  symbol* second = symbol::addUser(symbol_VARIABLE, "second");
  BuiltinCall call;
  // Starts as true so that a case whose argument count matches none of the calls below fails
  // instead of passing unrun.
  bool ok = true;
  if (c.args == 1) ok = call.Run(_alias, {Var(first)});
  if (c.args == 2) ok = call.Run(_alias, {Var(first), c.numberSecond ? F(2) : Var(second)});
  if (c.args == 3) ok = call.Run(_alias, {Var(first), Var(second), Var(second)});
  EXPECT_FALSE(ok);
  // A refused alias must leave the name as it was.
  EXPECT_EQ(first, symbol::find("first"));
  ASSERT_EQ(1u, call.errors().size());
  EXPECT_EQ(-1, call.errors()[0].code);
  EXPECT_EQ("alias works only with 2 symbols", call.errors()[0].text);
  EXPECT_EQ(1u, call.errors()[0].start);
  EXPECT_EQ(c.end, call.errors()[0].end);
}

INSTANTIATE_TEST_SUITE_P(
    All, AliasErrors,
    ::testing::Values(AliasErrorCase{"OneArgument", 1, false, symbol_VARIABLE, 15},
                      AliasErrorCase{"ThreeArguments", 3, false, symbol_VARIABLE, 35},
                      AliasErrorCase{"NumberSecond", 2, true, symbol_VARIABLE, 25},
                      AliasErrorCase{"SourceFirst", 2, false, symbol_INDEXEDVARIABLE, 25}),
    [](const ::testing::TestParamInfo<AliasErrorCase>& info) { return info.param.name; });

// The count is cut to a whole number, not rounded: 2.9 gives 2 elements. Indexes start at 0, so 1
// is the last element, a float of 0, and 2 yields a null pointer.
TEST_F(BuiltinTable, DoubleArrayBuildsOnTheVariable)
{
  symbol* a = symbol::addUser(symbol_VARIABLE, "a");
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_doublearray, {Var(a), F(2.9)}));
  EXPECT_TRUE(call.errors().empty());
  value* v = a->GetValue();
  EXPECT_EQ(value_ARRAY, v->tag);
  ASSERT_EQ(2, v->sizeofArray());
  EXPECT_EQ(value_FLOAT, v->indexArray(1)->tag);
  EXPECT_EQ(0, v->indexArray(1)->getFloat());
  EXPECT_EQ(nullptr, v->indexArray(2));
}

// A negative count is no error: the call succeeds and the variable becomes an array of size 0. The
// variable here is of kind symbol_STRUCT, which is accepted like a plain one.
TEST_F(BuiltinTable, DoubleArrayOfANegativeCountIsEmpty)
{
  symbol* a = symbol::addUser(symbol_STRUCT, "a");
  BuiltinCall call;
  ASSERT_TRUE(call.Run(_doublearray, {Var(a), F(-1)}));
  EXPECT_EQ(value_ARRAY, a->GetValue()->tag);
  EXPECT_EQ(0, a->GetValue()->sizeofArray());
}

// The name is more than a label: the test picks the call to make by comparing it, so a new case
// needs a matching branch there.
struct ArrayErrorCase {
  const char* name;
  int32_t code;
  const char* text;
  uint32_t start, end;
};

class DoubleArrayErrors : public BuiltinTable,
                          public ::testing::WithParamInterface<ArrayErrorCase> {};

// Five of the cases report the first argument's range, 10..15; a count that is too large reports
// the second's, 20..25.
TEST_P(DoubleArrayErrors, CoverTheFirstArgument)
{
  // Held as a std::string so that the comparisons below compare characters and not pointers.
  const std::string which = GetParam().name;
  symbol* fresh = symbol::addUser(symbol_VARIABLE, "fresh");
  symbol* used = symbol::addUser(symbol_VARIABLE, "used");
  // Storing a number is what makes this variable count as initialized; "fresh" is left without a
  // value.
  used->GetValue()->setFloat(1);
  symbol* source = symbol::addUser(symbol_INDEXEDVARIABLE, "source");
  BuiltinCall call;
  // With true as the start value, a name that matches no branch fails at EXPECT_FALSE.
  bool ok = true;
  if (which == "OneArgument") ok = call.Run(_doublearray, {Var(fresh)});
  if (which == "ThreeArguments") ok = call.Run(_doublearray, {Var(fresh), F(1), F(2)});
  if (which == "NoVariable") ok = call.Run(_doublearray, {F(1), F(2)});
  if (which == "Initialized") ok = call.Run(_doublearray, {Var(used), F(2)});
  if (which == "SourceVariable") ok = call.Run(_doublearray, {Var(source), F(2)});
  if (which == "TooLarge") ok = call.Run(_doublearray, {Var(fresh), F(1e9)});
  EXPECT_FALSE(ok);
  // A refused call must not leave a half-made array: "fresh" still holds nothing, even after the
  // count of 1e9 was turned down.
  EXPECT_TRUE(fresh->GetValue()->isNone());
  ASSERT_EQ(1u, call.errors().size());
  EXPECT_EQ(GetParam().code, call.errors()[0].code);
  EXPECT_EQ(GetParam().text, call.errors()[0].text);
  EXPECT_EQ(GetParam().start, call.errors()[0].start);
  EXPECT_EQ(GetParam().end, call.errors()[0].end);
}

// Code 19 goes with a wrong number of arguments or too large a count, code 5 with a first argument
// that is no variable, already has a value or is a source.
INSTANTIATE_TEST_SUITE_P(
    All, DoubleArrayErrors,
    ::testing::Values(
        ArrayErrorCase{"OneArgument", 19, "function takes 2 arguments", 10, 15},
        ArrayErrorCase{"ThreeArguments", 19, "function takes 2 arguments", 10, 15},
        ArrayErrorCase{"NoVariable", 5, "variable expected", 10, 15},
        ArrayErrorCase{"Initialized", 5, "uninitialized variable expected", 10, 15},
        ArrayErrorCase{"SourceVariable", 5, "uninitialized variable expected", 10, 15},
        ArrayErrorCase{"TooLarge", 19, "array too large", 20, 25}),
    [](const ::testing::TestParamInfo<ArrayErrorCase>& info) { return info.param.name; });

}  // namespace
