// Compiled expressions against the interpreter where the run stops: the interpreter's errors
// that C++ would not give, at the same frame with the same code, words and range, and the
// range of an error at run time.

#include <string>
#include <vector>

#include "NativeFixture.h"

namespace {

using namespace native_test;

// What a run of frames 1 to 8 leaves: the writes, and the error that stopped it.
struct Outcome {
  std::vector<std::string> writes;
  int32_t code = 0;
  std::string text;
  uint32_t start = 0, end = 0;
  int32_t frame = 0;
};

std::string Describe(const Outcome& o) {
  return std::to_string(o.code) + " \"" + o.text + "\" " + std::to_string(o.start) + ".." +
         std::to_string(o.end) + " at frame " + std::to_string(o.frame) + ", " +
         std::to_string(o.writes.size()) + " writes";
}

class CompiledErrors : public NativePath {
 protected:
  Outcome Run(StandInHost::Instance* rv) {
    RunFrames(1, 8);
    Outcome o;
    o.writes = Writes();
    const ExpressionErrorRec& e = Data(rv)->lastCalculatorError;
    o.code = e.ID;
    o.text = e.explanationString;
    o.start = e.textStartOfs;
    o.end = e.textEndOfs;
    o.frame = e.frame;
    return o;
  }
  Outcome Interpreted8(const std::string& expression) {
    MakeHost(Scene(expression));
    return Run(Start("rv"));
  }
  Outcome Compiled8(const std::string& expression, bool* built) {
    MakeHost(Scene(expression));
    StandInHost::Instance* rv = Start("rv");
    *built = CompileAsTheUser(rv);
    EXPECT_TRUE(*built) << expression << "\n" << Data(rv)->lastCalculatorError.explanationString;
    return Run(rv);
  }
  // The interpreter stops in frames 1 to 8; the compiled form (where it builds) stops at the
  // same frame with the same error and writes the same before it.
  void ExpectTheSameStop(const std::string& expression, const std::string& what) {
    Outcome interpreted = Interpreted8(expression);
    ASSERT_NE(0, interpreted.code) << what << ": the interpreter's run should stop";
    bool built = false;
    Outcome compiled = Compiled8(expression, &built);
    if (!built) return;
    EXPECT_EQ(Describe(interpreted), Describe(compiled)) << what;
    EXPECT_EQ(interpreted.writes, compiled.writes) << what;
  }
};

std::string Repeat(const std::string& s, int n, const char* between = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i > 0 ? between : "") + s;
  return out;
}

TEST_F(CompiledErrors, TheCompiledFormStopsWithTheInterpretersErrorAtTheSameFrame) {
  InstallBundle();
  const std::string calls62 = "max(" + Repeat("1", 62, ",") + ")";
  const std::string calls63 = "max(" + Repeat("1", 63, ",") + ")";
  const std::string deep70 = Repeat("(", 70) + "frame" + Repeat(")", 70);
  const std::string deep64 = Repeat("(", 64) + "frame" + Repeat(")", 64);
  const std::string sin62 = Repeat("(", 62) + "sin(frame)" + Repeat(")", 62);
  const char* const before =
      "vec v = vec(1, 2, 3);\nvec4 q = vec4(1, 2, 3, 4);\nstring s = \"a\";\nfloat x = 0;\n"
      "other.weight = frame;\n";
  const std::string cases[] = {
      // An increment of what is no number.
      "if (frame > 3) v.X++;",
      "if (frame > 3) { v.Y--; }",
      "if (frame > 3) v++;",
      "if (frame > 3) --q;",
      "if (frame > 3) s++;",
      "if (frame > 3) x = v.Z++;",
      "if (frame > 3) (v).X++;",
      "if (frame > 3) cube.position++;",
      "if (frame > 3) light.tint--;",
      "if (frame > 3) ++light.color;",
      // Deeper than the interpreter's stacks.
      "if (frame > 3) x = " + calls62 + ";",
      "if (frame > 3) " + calls63 + ";",
      "if (frame > 3) x = " + deep70 + ";",
      "if (frame > 3) { float y = " + deep70 + "; }",
      "if (frame > 3) { if (" + deep64 + ") x = 1; }",
      "if (frame > 3) { while (" + deep64 + ") x = 1; }",
      "if (frame > 3) x = " + sin62 + ";",
      "for (float i = 0; i < frame; i = i + " + deep64 + ") other.count = i;",
      // Typed built-ins called with another count of arguments.
      "if (frame > 3) x = pow(2);",
      "if (frame > 3) x = sin(1, 2);",
      "if (frame > 3) v = vec(1, 2);",
      "if (frame > 3) v = vec();",
      "if (frame > 3) x = length(v, v) + 1;",
      "if (frame > 3) v = cross(v);",
  };
  for (const std::string& c : cases) ExpectTheSameStop(before + c + "\nother.count = x + frame;", c);
}

TEST_F(CompiledErrors, AnErrorAtRunTimeReportsTheInterpretersRangeAndLine) {
  InstallBundle();
  struct Case {
    std::string text;
    uint32_t start, end;  // the statement's, which holds the error's
  } cases[] = {
      {"float y = 2;\nother.weight = y + 1 / (frame - 3);", 13, 47},
      {"float y = 2;\n\nif (frame > 1) {\n  y = 5 % (frame - 1) + cube.position[3 - frame].X;\n}", 33, 81},
      {"float y = 2;\n\nif (frame > 1) {\n  y = 5 + 1 / (frame - 4);\n}", 33, 56},
      {"vec v = vec(1, 2, 3);\nfloat w = 0;\nwhile (w < 10 / (4 - frame)) w += 1;", 42, 62},
  };
  for (const Case& c : cases) {
    Outcome interpreted = Interpreted8(c.text);
    ASSERT_NE(0, interpreted.code) << c.text;
    const uint32_t line = Data(host->instances.back().get())->lastCalculatorError.textLineNum;
    bool built = false;
    Outcome compiled = Compiled8(c.text, &built);
    if (!built) continue;
    EXPECT_EQ(interpreted.code, compiled.code) << c.text;
    EXPECT_EQ(interpreted.text, compiled.text) << c.text;
    EXPECT_EQ(interpreted.frame, compiled.frame) << c.text;
    EXPECT_EQ(interpreted.writes, compiled.writes) << c.text;
    // The interpreter's range of the operands, inside the statement.
    EXPECT_LE(c.start, interpreted.start) << c.text;
    EXPECT_GE(c.end, interpreted.end) << c.text;
    EXPECT_EQ(interpreted.start, compiled.start) << c.text;
    EXPECT_EQ(interpreted.end, compiled.end) << c.text;
    EXPECT_EQ(line, Data(host->instances.back().get())->lastCalculatorError.textLineNum) << c.text;
  }
}

// In a text whose C++ stands in parts, an error in a later part stops the run as it stops the
// interpreter's, and a runtime error there still reports the interpreter's range.
TEST_F(CompiledErrors, ErrorsInALaterPartOfALongText) {
  InstallBundle();
  std::string before = "float x = 0;\nvec v = vec(1, 2, 3);\n";
  for (int i = 0; i < 300; ++i) before += "x += frame * " + std::to_string(i % 5) + ";\n";
  struct Case {
    std::string fault;
    bool ownRange;  // a runtime error: the range of its operands, inside its statement
  } cases[] = {
      {"if (frame > 3) v.X++;", false},
      {"if (frame > 3) x = x % (frame - 5);", true},
  };
  for (const Case& c : cases) {
    const std::string expression = before + c.fault + "\nother.count = x + frame;";
    Outcome interpreted = Interpreted8(expression);
    ASSERT_NE(0, interpreted.code) << c.fault;
    bool built = false;
    Outcome compiled = Compiled8(expression, &built);
    if (!built) continue;
    EXPECT_EQ(interpreted.code, compiled.code) << c.fault;
    EXPECT_EQ(interpreted.text, compiled.text) << c.fault;
    EXPECT_EQ(interpreted.frame, compiled.frame) << c.fault;
    EXPECT_EQ(interpreted.writes, compiled.writes) << c.fault;
    EXPECT_EQ(Describe(interpreted), Describe(compiled)) << c.fault;
    if (c.ownRange) {
      // The operands' range inside the statement, as the interpreter gives it.
      const uint32_t statement = uint32_t(before.size() + c.fault.find("x ="));
      EXPECT_LE(statement, compiled.start) << c.fault;
      EXPECT_GE(uint32_t(before.size() + c.fault.size() - 1), compiled.end) << c.fault;
    }
  }
}

// An object is a text once the run gave it one: where the language wants a text of an object
// that holds none, or no text of one that does, the compiled form stops as the interpreter does.
TEST_F(CompiledErrors, ObjectsStopWhereTheirTextOrItsLackStopsTheInterpreter) {
  InstallBundle();
  const char* const before = "object o;\nobject p;\nstring s = \"a\";\nfloat x = 0;\nother.weight = frame;\n";
  const char* const cases[] = {
      "if (frame > 3) s = o;",
      "if (frame > 3) { string t = o; }",
      "if (frame > 3) o = \"a\";\nif (frame > 4) o = p;",
      "if (frame > 3) x = o == \"a\";",
      "if (frame > 3) x = \"a\" != o;",
      "if (frame > 3) x = o != p;",
      "if (frame > 3) s = o + s;",
      "if (frame > 3) o += s;",
      "if (frame > 3) { o = \"b\"; s = o + \"c\"; }",
      "if (frame > 3) { o = \"b\"; s = \"c\" + o; }",
      "if (frame > 3) s = \"x\" + o + \"y\";",
      "if (frame > 3) s += \"x\" + o;",
      "data d;\nif (frame > 3) s = s + (\"x\" + d);",
      "if (frame > 3) { o = \"b\"; o += \"c\"; }",
      "if (frame > 3) { o = \"b\"; object o; }",
      "float i = 0;\nif (frame > 3) while (i < 2) { object q = \"a\"; i++; }",
      "if (frame > 3) o++;",
      "if (frame > 3) create_box(o, \"\", vec(1, 2, 3), vec(0, 0, 0), vec(1, 1, 1));",
      "data d;\nif (frame > 3) { o = \"b\"; o += d; s = o + o + \"c\"; }",
  };
  for (const char* c : cases) ExpectTheSameStop(before + std::string(c) + "\nother.count = x + frame;", c);
}

// Errors at run time inside built-ins and operators: the interpreter's code, words and range,
// and where two parts of a statement would stop, the one the interpreter reaches first.
TEST_F(CompiledErrors, ErrorsOfBuiltInsAndOperatorsAtRunTimeAreTheInterpreters) {
  InstallBundle();
  const char* const cases[] = {
      "if (frame > 3) other.position = lookat(vec(1, 2, 3), cube.position);",
      "if (frame > 2) other.position = placeat(cube.position, 5) + lookat(cube.position, vec(1, 2, frame));",
      "if (frame > 2) create_box(\"a\", \"nothere\", vec(1, 2, 3), vec(0, 0, 0), vec(1, 1, 1));",
      "if (frame > 2) other.weight = exists(1, 2);",
      "float y = 1;\nif (frame > 2) y = 5 % (frame - 3) + cube.position[3 - frame].X;",
      "float y = 1;\nif (frame > 2) y = cube.position[3 - frame].X + 5 % (frame - 3);",
      "float y = 1;\nif (frame > 4) y = max(1, 2) / (frame - 5) + 1 / (frame - 5);",
      "string s = \"a\";\nif (frame > 4) s += \"b\";",
      "string s = \"a\";\nif (frame > 4) s = \"a\" + \"b\" + s;",
      "vec v = vec(1, 2, 3);\nif (frame > 1) v /= frame - 2;",
      // A generic built-in's error names an argument, the name, or both ends.
      "if (frame > 3) other.weight = makevec4(frame, 2).A + 1;",
      "if (frame > 3) other.position = makevec(1, frame);",
      "if (frame > 3) other.weight = random(1, 2, frame);",
      "if (frame > 3) other.weight = hermite(1, 2, 3, frame) + 1;",
  };
  for (const char* c : cases) ExpectTheSameStop(c, c);
}

}  // namespace
