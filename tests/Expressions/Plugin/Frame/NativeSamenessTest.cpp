// Compiled expressions against the interpreter on texts that C++ would read otherwise: names
// that are C++'s keywords or macros of the bundle's headers, as variables and as sources.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Interpreter.h"
#include "NativeFixture.h"
#include "TokenRules.h"
#include "symbol.h"

namespace {

using namespace native_test;

// C++'s keywords, its alternative spellings of operators and those of later standards.
const char* const kCppKeywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return",
    "co_yield", "compl", "concept", "const", "consteval", "constexpr", "constinit", "const_cast",
    "continue", "decltype", "default", "delete", "do", "dynamic_cast", "enum", "explicit",
    "export", "extern", "friend", "goto", "inline", "mutable", "namespace", "new", "noexcept",
    "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
    "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual",
    "void", "volatile", "wchar_t", "xor", "xor_eq",
    // Names the generated C++ itself uses.
    "ravlexion", "ravlexion_data", "ravlexion_md5", "vec", "load_value", "main", "std"};

// The object-like macros that the bundle's compile defines, as its compiler lists them.
std::vector<std::string> BundleMacros() {
  const std::string include = std::string(RAVLEX_BUNDLE_DIR) + "/include";
  const std::string command = std::string("'") + RAVLEX_GXX + "' -std=c++17 -dM -E -x c++ -I'" + include +
                              "' -include '" + include + "/RVexports.h' '" + include + "/RVprefix.h' 2>/dev/null";
  std::vector<std::string> names;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string l = line;
    if (l.compare(0, 8, "#define ") != 0) continue;
    size_t end = 8;
    while (end < l.size() && (isLetter(uint8_t(l[end])) || isDigit(uint8_t(l[end])) || l[end] == '_')) ++end;
    if (end == 8 || end >= l.size() || l[end] == '(') continue;
    names.push_back(l.substr(8, end - 8));
  }
  pclose(pipe);
  return names;
}

// A name the text may declare: an identifier the language does not know.
bool Declarable(const std::string& name) {
  if (name.empty() || name.size() > size_t(kLongestName) || isDigit(uint8_t(name[0]))) return false;
  t_operator keyword;
  return !isKeyword(name.c_str(), &keyword) && symbol::findSystem(name.c_str()) == nullptr &&
         !isSystemVariable(name.c_str());
}

class CompiledSameness : public NativePath {
 protected:
  // The writes of frames 1 to 12, interpreted and then compiled, must be one list.
  void ExpectSame(const std::string& scene, const std::string& what) {
    std::vector<std::string> interpreted = Interpreted(scene);
    ASSERT_FALSE(interpreted.empty()) << what;
    MakeHost(scene);
    StandInHost::Instance* rv = Start("rv");
    ASSERT_TRUE(CompileAsTheUser(rv)) << what << "\n" << Data(rv)->lastCalculatorError.explanationString;
    RunFrames(1, 12);
    EXPECT_TRUE(LibraryLoaded(Data(rv))) << what;
    EXPECT_EQ(interpreted, Writes()) << what;
  }
};

TEST_F(CompiledSameness, MacrosAndKeywordsOfCppAreVariablesLikeAnyOther) {
  InstallBundle();
  MakeHost(Scene(""));
  Start("rv");  // the language's table of names
  std::vector<std::string> macros = BundleMacros();
  std::set<std::string> names;
  for (const std::string& m : macros)
    if (Declarable(m)) names.insert(m);
  for (const char* required : {"INT32_MAX", "UINT8_MAX", "SIZE_MAX", "INT64_MIN", "WCHAR_MIN"})
    ASSERT_EQ(1u, names.count(required)) << required << " is no macro of the bundle's compile any more";
  for (const char* k : kCppKeywords)
    if (Declarable(k)) names.insert(k);

  std::string text = "float acc = 0;\n";
  int i = 0;
  for (const std::string& n : names) {
    ++i;
    text += "float " + n + " = frame + " + std::to_string(i) + ";\n";
    text += "acc += " + n + " * " + std::to_string(i % 7 + 1) + ";\n";
  }
  text += "other.weight = acc;\n";
  // A few of them as vectors and texts too.
  text += "vec UINT16_MAX_v = vec(INT32_MAX, class, SIZE_MAX);\nother.position = UINT16_MAX_v;\n";
  text += "string BUFSIZ_s = string(INT64_MIN);\nif (BUFSIZ_s != \"-1\") other.count = frame;";
  ExpectSame(Scene(text), "macros and keywords as variables");
}

TEST_F(CompiledSameness, MacrosAndKeywordsOfCppNameSources) {
  InstallBundle();
  const std::string scene =
      std::string(kObjects) +
      "plugin rv\noption strictSyntax 1\n"
      "source class.INT32_MAX other 201\nsource NULL.SIZE_MAX cube 200\nsource new.delete cube 101\n"
      "source errno.stdin.UINT8_MAX light 300\nsource return.this other 101\n"
      "expression\n"
      "float UINT8_MAX = frame;\n"
      "class.INT32_MAX = NULL.SIZE_MAX * 2 + new.delete.Y + errno.stdin.UINT8_MAX.R + UINT8_MAX;\n"
      "return.this = new.delete + vec(UINT8_MAX, 0, 0);\n"
      "end\n";
  ExpectSame(scene, "macros and keywords as sources");
}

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

class CompiledErrors : public CompiledSameness {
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
  for (const std::string& c : cases) {
    const std::string expression = before + c + "\nother.count = x + frame;";
    Outcome interpreted = Interpreted8(expression);
    ASSERT_NE(0, interpreted.code) << c << ": the interpreter's run should stop";
    bool built = false;
    Outcome compiled = Compiled8(expression, &built);
    if (!built) continue;
    EXPECT_EQ(Describe(interpreted), Describe(compiled)) << c;
    EXPECT_EQ(interpreted.writes, compiled.writes) << c;
  }
}

TEST_F(CompiledErrors, AnErrorAtRunTimeReportsItsStatementsRangeAndLine) {
  InstallBundle();
  struct Case {
    std::string text;
    uint32_t start, end;  // the statement's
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
    EXPECT_EQ(c.start, compiled.start) << c.text;
    EXPECT_EQ(c.end, compiled.end) << c.text;
    EXPECT_EQ(line, Data(host->instances.back().get())->lastCalculatorError.textLineNum) << c.text;
  }
}

TEST_F(CompiledSameness, TheLanguagesConversionsOfTypedArgumentsBuildAndAgree) {
  InstallBundle();
  ExpectSame(Scene("vec v = vec(frame, -2, 3);\n"
                   "other.weight = abs(v) + xcomp(frame) + distance(3, frame) + noise(v * 0.1)"
                   " + length(frame) + sin(v) + pow(v, 2) + spat(1, v, frame) + abs();\n"
                   "other.position = unit(-frame) + cross(2, v) + vec(v, frame, cube.position);\n"
                   "other.count = xcomp(cube.amount) + vec4(v, 1, 2, light.tint).A + dnoise(frame * 0.1).Y;"),
             "implicit conversions");
}

}  // namespace
