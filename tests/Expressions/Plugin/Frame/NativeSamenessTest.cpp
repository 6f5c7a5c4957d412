// Compiled expressions against the interpreter on texts that C++ would read otherwise: names
// that are C++'s keywords or macros of the bundle's headers, as variables and as sources.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CompileWalk.h"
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

// A text of a table and what it shows.
struct NamedText {
  const char* what;
  const char* text;
};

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

  // The editor's check of the syntax, which runs the text's first frame unsaved.
  void CheckSyntax(StandInHost::Instance* i) {
    PluginDataRec* d = Data(i);
    d->writeProtect = 1;
    DoGenerate_(d, d->startFrame + 1, d->startFrame + 1, true);
    d->writeProtect = 0;
    d->lastexecutedframe = -2;
  }
  // ExpectSame for a text whose check already writes to the host (a setup's writes go there
  // at once): the interpreted run follows the same check.
  void ExpectSameAfterTheCheck(const std::string& scene, const std::string& what) {
    MakeHost(scene);
    StandInHost::Instance* plain = Start("rv");
    CheckSyntax(plain);
    RunFrames(1, 12);
    EXPECT_EQ(kExpressionOK, Data(plain)->expressionStatus) << what;
    std::vector<std::string> interpreted = Writes();
    ASSERT_FALSE(interpreted.empty()) << what;
    MakeHost(scene);
    StandInHost::Instance* rv = Start("rv");
    CheckSyntax(rv);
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

TEST_F(CompiledSameness, TheLanguagesConversionsOfTypedArgumentsBuildAndAgree) {
  InstallBundle();
  ExpectSame(Scene("vec v = vec(frame, -2, 3);\n"
                   "other.weight = abs(v) + xcomp(frame) + distance(3, frame) + noise(v * 0.1)"
                   " + length(frame) + sin(v) + pow(v, 2) + spat(1, v, frame) + abs();\n"
                   "other.position = unit(-frame) + cross(2, v) + vec(v, frame, cube.position);\n"
                   "other.count = xcomp(cube.amount) + vec4(v, 1, 2, light.tint).A + dnoise(frame * 0.1).Y;"),
             "implicit conversions");
  // A member as a right operand, or stored first, is a number of its own.
  ExpectSame(Scene("vec v = vec(frame, 4, 0);\nfloat a = v.X + 0;\n"
                   "other.weight = length(2 + v.X) + length(a) * 10 + sin(v.X + 1) + length(1 * v.Y);"),
             "members that became numbers");
  // A text holds no number: a typed built-in reads it as 0.
  ExpectSame(Scene("string s = \"ab\";\nfloat m = frame;\n"
                   "other.weight = sin(s) + pow(\"a\", 2) + length(s) + fmod(s, 2) + distance(\"a\", vec(m, 0, 0)) + m;\n"
                   "other.position = cross(s, vec(1, 2, 3)) + unit(\"x\") + vec(s, m, 1) + dnoise(s) * 0;\n"
                   "light.tint = vec4(s, 1, 2, \"q\") + vec4(m, 0, 0, 0);\nother.count = m++ + atan(s) + spat(s, s, vec(m, 1, 1)) + m;"),
             "texts to typed built-ins");
}

// The small typed functions and the aggregates' part on numbers are inlined into compiled code:
// their edges (outside their ranges, equal bounds, zero vectors, one argument) as interpreted.
TEST_F(CompiledSameness, TheLanguagesSmallFunctionsInlinedAgree) {
  InstallBundle();
  const NamedText cases[] = {
      {"angles and the inverse trigonometry",
       "vec a = vec(frame, 2 - frame, 0.5);\nvec b = vec(1, frame * frame, -3);\n"
       "other.weight = angle(a, b) + angle(a, a * 2) * 10 + angle(a, -a) + angle(frame, 3);\n"
       "other.count = acos(frame / 6 - 1) + asin(frame / 5 - 1) * 2 + atan(frame - 6) * 3 + acos(0.3)"
       " + asin(-7) + atan(frame / 24);\n"
       "cube.amount = (angle(vec(0, 0, 0), a) < 1) + (angle(a, vec(0, 0, 0)) >= 1) * 2 + frame;\n"
       "other.position = vec(deg(frame / 7), rad(frame * 40), sign(frame - 6) + sign(0) * 2);"},
      {"steps",
       "float x = frame - 4;\n"
       "other.weight = smoothstep(0, 6, x) + linstep(0, 6, x) * 10 + smoothstep(6, 0, x) * 100"
       " + linstep(6, 0, x) * 1000;\n"
       "other.count = smoothstep(2, 2, x) + linstep(2, 2, frame) + smoothstep(-3, 8, frame / 3)"
       " + linstep(1, frame, 0.5) + smoothstep(0, 180, frame * 15);"},
      {"aggregates on numbers",
       "float x = frame;\n"
       "other.weight = max(x) + min(x, 5) * 10 + max(3, x, 7 - x, -x) * 100 + av(x, 2, 4) + av(x);\n"
       "other.count = min(x - 6, 6 - x, 0) + max(-0, 0) + min(0, -0) + av(x, -x, x * 3, 0.5, 1, 2);\n"
       "other.position = vec(min(x, 2, 3), max(x / 4, 1), av(1, 2, 3, x)) + vec(abs(6 - x), sqr(x - 3), 0);"},
      {"vectors made and taken apart",
       "vec v = vec(frame, frame * 2, 3 - frame);\nvec4 w = vec4(1, frame, 3, frame / 2);\n"
       "other.position = v + vec(xcomp(v), ycomp(w), zcomp(frame));\n"
       "other.weight = spat(v, vec(1, 0, 2), vec(frame, 1, 1)) + w.A + xcomp(w) + spat(v, v, w);\n"
       "other.count = length(cross(v, vec(1, 1, 1))) + distance(v, unit(v));"},
  };
  for (const NamedText& c : cases) ExpectSame(Scene(c.text), c.what);
}

// What C++ alone would compute otherwise: each text compiled and interpreted, frames 1 to 12.
TEST_F(CompiledSameness, TheLanguagesArithmeticOrderAndScopingCompiled) {
  InstallBundle();
  const NamedText cases[] = {
      {"literal arithmetic",
       "other.weight = 1 / 2 + 7 % -3 * 10 + (2 ^ 3) * 100 + 3000000000 / 7 + 089 + 1e999 * 0;\n"
       "other.count = (0.5 && 1) + !0.5 * 2 + (257 && 1) * 4 + (1 < 2) * 8 + frame / 3 + 2 * 3 / 4;\n"
       "cube.amount = -7 % 3 + 5.5 % 2 + (256 || 0) + 1.0 / 3 * 3 - 0.1 * 3;"},
      {"conditions of literals",
       "float n = 0;\nif (0.4) n += 1;\nif (0.5) n += 2;\nif (-1) n += 4;\nwhile (0.3) n += 100;\n"
       "if (1 == 1.0) n += 8;\nif (!0.4) n += 16;\nother.weight = n + frame;"},
      {"powers",
       "float a = frame;\n"
       "other.weight = a ^ 2 * 3 + 3 * a ^ 2 - 2 ^ 3 ^ 2 + (a ^ 0.5 > 1) + -a ^ 2 + 2 ^ -a ^ 2;\n"
       "float b = a;\nb ^= 2 ^ 0.5;\nother.count = b + (a ^ 2 == 4) * 1000 + (a ^ 2 && a ^ 0);\n"
       "other.position = vec(b, a ^ 2 ^ 0.5, a ^ 2 % 5);"},
      {"assignments and increments inside expressions",
       "float x = frame;\nfloat y = x++ + x;\nfloat z = (x = 2) + x * 3;\nfloat w = x;\nw += (w = 5);\n"
       "float u = 1;\nu = u++ + ++u * 10 + u--;\nfloat t = 2;\nt *= t++ + t;\n"
       "other.weight = y * 1000 + z + w;\nother.count = u + t * 1000;\n"
       "other.position = vec(x++, x, ++x);\ncube.amount = max(x--, x, (x = 7) + x, x);"},
      {"calls that share the random numbers",
       "float r = random(1) + random(2) * 10;\nfloat q = max(rand(1, 9), seed(frame) + rand(1, 9));\n"
       "vec v = random(vec(1, 2, 3)) + random(vec(3, 2, 1));\n"
       "other.weight = r + q * 100;\nother.position = v;\nother.count = rand(0, 100) - rand(0, 100) * 2;\n"
       "float k = frame;\nconsole(\"k \", k++, \" then \", k);\n"
       "cube.amount = k + (string(frame) + textstring(\"a\") == \"3a\");"},
      {"string() of anything",
       "string s = \"ab\";\nstring t = string(s) + string(vec(1.25, 2, 3)) + string(4, 5) + string() + string(frame);\n"
       "float n = 0;\nif (t == \"01.25401\") n = 1;\nif (t == \"01.25402\") n = 2;\nif (t == \"01.25403\") n = 3;\n"
       "if (string(textstring(s) + s) == \"0\") n += 10;\nother.weight = n;"},
      {"variables known from their declaration on",
       "float i = 0;\nwhile (i <= frame) { float k = i * 2; i++; }\nother.weight = k;\n"
       "{ float m = frame; }\nother.count = m;\n"
       "for (float j = 0; j < 3; j++) { }\nfloat x = 5;\nfloat x = x + 1;\n"
       "if (frame > 2) { vec p = vec(1, 2, 3); } else { vec p = vec(3, 2, 1); }\n"
       "other.position = p + vec(j, i, x);\n"
       "float c = 0;\nwhile (c < 3) { float d; d = d + c; c++; cube.amount = d; }"},
  };
  for (const NamedText& c : cases) ExpectSame(Scene(c.text), c.what);
}

// What C++ reads otherwise and the walk writes in the language's meaning: text literals
// meeting each other at an operator, the value of an assignment to a member, the empty
// condition of a for, which takes the last value the statement's stack held.
TEST_F(CompiledSameness, LiteralTextsMemberValuesAndEmptyConditionsCompiled) {
  InstallBundle();
  const NamedText cases[] = {
      {"text literals compared",
       "float n = (\"a\" == \"a\") + (\"a\" != \"b\") * 2 + (\"ab\" == \"a\") * 4 + ((\"x\") == \"x\") * 8;\n"
       "string s = \"q\";\nif (\"a\" == \"a\" && s == \"q\") n += 16;\nif (\"a\" != \"a\") n += 32;\n"
       "float k = frame;\nif ((\"b\" == \"b\") + k++ > 3) n += 64;\nother.weight = n + frame;\nother.count = k;"},
      {"assignments to members used as values",
       "vec v = vec(frame, 2, 3);\nvec w = (v.X = 2) + (v.Y = frame);\nvec u;\nu = v.Z = 7;\n"
       "vec4 q = vec4(1, 2, 3, 4);\nvec4 r = (q.A = frame) * 2 + (q.G = 5);\n"
       "if (frame > 2) { vec z = vec(1, 1, 1); }\nif (frame > 4) w = w + (z.Y = frame);\n"
       "other.position = w + u + (v).Z + ((v).X = 9);\ncube.position = (cube.position.Y = frame) * 2;\n"
       "light.tint = r + (light.tint.R = 5);\nother.weight = length(v.H = 1) + v.X;"},
      {"empty conditions of for",
       "float n = 0;\nfor (float i = frame % 3; ; i--) n++;\n"
       "float m;\nfor (m = 1; ; ) { m++; float k = m < frame; }\n"
       "float p = 0;\nfor (; ; ) p = 100;\n"
       "vec w = vec(0, 1, 0);\nfor (p = 1; ; w.Y) { p++; if (p > frame) w.Y = 0; }\n"
       "float q;\nfor (q = 1; ; ) { q++; if (q > 3) q = 0; }\n"
       "float r = 0;\nfor (float a = 1; ; ) { r++; for (float b = 2; ; b = b - 1) { r += 10; } a = r < 50; }\n"
       "float s = 0;\nfor (vec u = vec(1, 0, 0); ; ) { s++; { u = vec(s < frame, 5, 5); } ; }\n"
       "float t = 0;\nfor (vec4 u4 = vec4(1, 0, 0, 0); ; ) { t++; u4.X = t < 3; }\n"
       "string z;\nfor (z = \"a\"; ; ) t = 100;\n"
       "float c;\nfor (c = frame; ; c = c-- - 1) t += c;\n"
       "float e;\nfor (e = 1; ; ) if (e > 0) t++; else t--;\n"
       "for (e = 1; ; e = e - 0.5) { while (0) ; t++; }\n"
       "for (e = 1; ; ) { t++; for (float g = 0; g < 2; g++) ; }\n"
       "other.weight = n + m * 10 + p * 100 + q * 1000;\nother.count = r + s * 1000;\n"
       "cube.amount = t + c * 1000;\nother.position = w;"},
  };
  for (const NamedText& c : cases) ExpectSame(Scene(c.text), c.what);
}

// The built-ins of the host's scene: the compiled form's copy of the language reaches the
// scene through the plug-in's.
TEST_F(CompiledSameness, TheScenesBuiltInsCompiled) {
  InstallBundle();
  const NamedText cases[] = {
      {"objects made and found",
       "if (exists(\"made\") == 0) create_box(\"made\", \"\", vec(1, 2, frame), vec(0, 0, 0), vec(1, 1, 1));\n"
       "create_cross(\"made2\", \"made\", vec(0, 1, 0), vec(0, 0, 0));\n"
       "other.weight = exists(\"made\") + exists(\"cube\") * 2 + exists(\"nothing\") * 4 + exists(\"made2\") * 8 + frame;"},
      {"directions in the scene",
       "other.position = lookat(cube.position, other.position) + placeat(cube.position, vec(1, 2, frame));\n"
       "beep();\nother.count = frame;"},
  };
  for (const NamedText& c : cases) ExpectSame(Scene(c.text), c.what);
}

// alias: from its call on a name stands for a variable, a system variable or a source.
TEST_F(CompiledSameness, AliasCompiled) {
  InstallBundle();
  ExpectSame(Scene("float x = 1;\nalias(c, x);\nc = c + frame;\nalias(p, cube.position);\np.Y = frame;\n"
                   "other.position = p + vec(c, 0, 0);\nalias(w8, other.weight);\nw8 = x * 2;\n"
                   "alias(t, time);\nother.count = t * 25 + c;\n"
                   "vec v = vec(1, 2, 3);\nalias(w, v);\nvec w = vec(frame, 0, 0);\nw.Z = 5;\ncube.position = v + w;\n"
                   "float y = 10;\nalias(a1, x);\nalias(a1, y);\na1 = 3;\nx = x + 1;\ncube.amount = a1 + x * 100 + y;\n"
                   "if (frame > 2) { float k = 1; }\nalias(k, frame);\nlight.tint.A = k;"),
             "aliases");
}

// setup: its block in frame 0 only, writing sources to the host at once while it runs, and
// nothing more of its frame (of the turn, in a loop) after it.
TEST_F(CompiledSameness, SetupCompiled) {
  InstallBundle();
  const NamedText cases[] = {
      {"the block in frame 0, the rest in the others",
       "other.weight = 1;\n"
       "setup() { other.weight = 5; cube.position = vec(1, 2, 3); other.position.Y = 7; other.count++;\n"
       "  light.tint.A += 2; other.position = (cube.position.X = 4) * 2; cube.amount = cube.amount + 1; }\n"
       "other.count = frame;\ncube.amount = 9;"},
      {"in a loop, an if, a for with an empty condition",
       "float i = 0;\nfloat n = 0;\nwhile (i < 3) { i++; setup() { n += 10; cube.amount = n; } n++; }\n"
       "for (float j = 2; ; j = j - 1) { setup() { other.count = j; } n += 100; }\n"
       "if (frame < 5) { if (n > 0) setup() other.position.X = n; else n = 0; n = n + 1000; }\n"
       "other.weight = n + i * 100;"},
      {"a setup in a setup",
       "float n = 0;\nsetup() { other.weight = 1; while (n < 2) { n++; setup() other.count = n; other.weight = 7; }\n"
       "  other.weight = n; cube.amount = 3; }\nother.weight = n + frame;"},
  };
  for (const NamedText& c : cases) ExpectSameAfterTheCheck(Scene(c.text), c.what);
}

// object and data values: an object holds no text until the run assigns it one, then is a
// text; a data value is the empty block of its declaration. Where the language joins,
// compares or hands them to a built-in, the compiled form reaches its code.
TEST_F(CompiledSameness, ObjectsAndDataValuesCompiled) {
  InstallBundle();
  const NamedText cases[] = {
      {"objects before and after they hold a text",
       "object o;\nobject p = o;\no = p;\nfloat n = frame;\nwhile (o) n += 1000;\nif (p) n += 1000;\n"
       "for (float i = 1; ; ) { n += 3; o; }\n"
       "string s = \"x\" + o;\ns = s + o;\ns += p;\n"
       "n += length(o) + sin(o) + max(o, 2) + vec(o, 1, 2).Y + xcomp(o) + pow(o, 2) + fmod(p, 3);\n"
       "string t = string(o) + textstring(o);\nif (t == \"0\" && s == \"x\") n += 10;\n"
       "n += exists(o) * 10000;\n"
       "if (frame > 2) o = \"cube\";\nif (frame > 4) { p = o; o = p; }\n"
       "if (frame > 2) { string u = o; if (u == \"cube\") n += 100; if (o == u && o != \"x\" && \"cube\" == o) n += 200; }\n"
       "if (frame > 5) { s = o + s; o += s; if (o == \"cubecubex\") n += 400; s = p + o; }\n"
       "if (frame > 6) { object q = s; q = (p = \"light\"); if (q == \"light\") n += 800; }\n"
       "float i = 0;\nwhile (i < 3) { object r; s = s + r; i++; object r; }\n"
       "if (o) n = -n;\nother.weight = n;\ncube.amount = (s == \"cubecubecubex\") + (s == \"cubecubex\") * 2;\n"
       "if (frame > 4) other.count = exists(o) * 2 + exists(p);\nconsole(\"o \", o, \" \", p);"},
      {"data values, and objects that make scene objects",
       "data d;\ndata e = d;\nd = e;\nfloat n = frame;\nstring s = \"a\" + d;\ns += d;\ns = s + e;\n"
       "if (d) n += 1000;\nwhile (e) n += 1000;\nfor (float i = 1; ; ) d;\n"
       "n += length(d) + sin(d) * 3 + max(d, frame) + vec4(d, 1, 2, 3).A + noise(d) * 0;\n"
       "string t = string(d) + textstring(d);\nif (s == \"a\" && t == \"0\") n += 10;\n"
       "if ((\"a\" + d) == \"a\" && s != (\"q\" + d + e) && \"q\" + d == \"q\") n += 20;\n"
       "object o = \"made\";\nif (frame > 1) o = o + d;\n"
       "if (exists(o) == 0) create_box(o, \"\", vec(1, 2, frame), vec(0, 0, 0), vec(1, 1, 1));\n"
       "object parent = o;\ncreate_cross(\"made2\", parent, vec(0, 1, 0), vec(0, 0, 0));\n"
       "n += exists(d) * 10000;\n"
       "other.weight = n;\nother.count = exists(o) + exists(\"made\") * 2 + exists(\"made2\") * 4;\nconsole(d, o);"},
      {"objects declared in bodies, assigned inside expressions, in ordered calls",
       "if (frame > 2) { object q = \"z\"; }\nfloat n = frame;\n"
       "if (frame > 3) { string w = q; n += (w == \"z\") * 10; q = w + q; n += (q == \"zz\") * 20; }\n"
       "object o;\nfloat k = (o = \"b\") == \"b\";\nobject p;\nfloat m = 1;\n"
       "console(p, m++, o, m);\nn += max(p, m++, o) + k * 100;\n"
       "for (o = \"c\"; ; ) n++;\nstring s = \"x\";\ns += (o = s) + o;\n"
       "other.weight = n + m * 1000;\nother.count = (s == \"xxx\") + (o == \"x\") * 2;"},
  };
  for (const NamedText& c : cases) ExpectSame(Scene(c.text), c.what);
}

// ---- the language's own cases, compiled ----

// A strict-mode case of the language's tables: its text and what it expects the text sets.
struct StrictCase {
  std::string where;  // file:line
  std::string text;
  std::vector<std::pair<std::string, std::string>> sets;  // NAME = VALUE
};

std::string DecodeEscapes(const std::string& t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\\' || i + 1 >= t.size()) {
      out += t[i];
      continue;
    }
    char c = t[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 2 < t.size()) {
      out += char(std::stoi(t.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

std::vector<StrictCase> StrictCases() {
  std::vector<StrictCase> cases;
  for (const auto& entry : std::filesystem::directory_iterator(EXPR_CASES_DIR)) {
    if (entry.path().extension() != ".cases") continue;
    std::ifstream file(entry.path());
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      if (line.empty() || line[0] != '[') continue;
      size_t close = line.find(']');
      if (close == std::string::npos) continue;
      std::string options = " " + line.substr(1, close - 1) + " ";
      if (options.find(" strict ") == std::string::npos) continue;
      size_t arrow = line.rfind(" => ");
      if (arrow == std::string::npos || arrow < close) continue;
      StrictCase c;
      c.where = entry.path().filename().string() + ":" + std::to_string(number);
      c.text = DecodeEscapes(line.substr(close + 1, arrow - close - 1));
      // Its own sources, frame or host would make it another case.
      for (const char* own : {"src=", "host=", "me=", "pixlor"})
        if (options.find(own) != std::string::npos) c.text.clear();
      std::string rest = line.substr(arrow + 4);
      for (size_t from = 0; from < rest.size();) {
        size_t end = rest.find("; ", from);
        std::string e = rest.substr(from, end == std::string::npos ? std::string::npos : end - from);
        size_t eq = e.find(" = ");
        if (eq != std::string::npos && e.compare(0, 6, "error ") != 0)
          c.sets.emplace_back(e.substr(0, eq), e.substr(eq + 3));
        if (end == std::string::npos) break;
        from = end + 2;
      }
      cases.push_back(c);
    }
  }
  std::sort(cases.begin(), cases.end(), [](const StrictCase& a, const StrictCase& b) { return a.where < b.where; });
  return cases;
}

// The case's text, and behind it the variables it sets written to the scene's channels, so
// that what the text computed shows in the channel writes: numbers, vectors and vec4s as
// they are, a text by whether it is the text the case expects.
std::string Observed(const StrictCase& c) {
  std::vector<std::string> numbers = {"other.weight", "other.count", "cube.amount"};
  std::vector<std::string> vectors = {"other.position", "cube.position"};
  std::vector<std::string> vec4s = {"light.tint"};
  std::string text = c.text + ";\n";
  for (const auto& set : c.sets) {
    const std::string& v = set.second;
    std::vector<std::string>* pool = &numbers;
    std::string value = set.first;
    // An object that holds no text and a data value are nothing a channel can show.
    if (v.empty() || v == "void" || v.compare(0, 7, "object ") == 0 || v.compare(0, 5, "data(") == 0) continue;
    if (v[0] == '"') {
      value = "(" + set.first + " == " + v + ")";
    } else if (v[0] == '(') {
      pool = std::count(v.begin(), v.end(), ',') == 3 ? &vec4s : &vectors;
    }
    if (pool->empty()) continue;
    text += pool->front() + " = " + value + ";\n";
    pool->erase(pool->begin());
  }
  return text;
}

// The cases the compiled form leaves to the interpreter, and why.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> left = {};
  return left;
}

// What a run of frames 1 to 8 leaves: every channel's values by frame, and the error that
// stopped it.
struct CaseRun {
  std::map<std::string, std::map<int32_t, RawValue>> channels;
  std::map<std::string, uint32_t> types;
  std::string error;
};

CaseRun Outcome(StandInHost& host, PluginDataRec* d) {
  CaseRun run;
  for (const auto& object : host.scene.objects)
    for (const HostChannel& c : object.channels) {
      // Objects of one name are told apart by their places in the scene.
      std::string key = object.name + "." + c.name;
      while (run.channels.count(key) != 0) key += "'";
      run.channels[key] = c.frames;
      run.types[key] = c.type;
    }
  const ExpressionErrorRec& e = d->lastCalculatorError;
  if (e.ID != 0)
    run.error = std::to_string(e.ID) + " \"" + e.explanationString + "\" @" + std::to_string(e.textStartOfs) +
                ".." + std::to_string(e.textEndOfs) + " frame " + std::to_string(e.frame);
  return run;
}

// The same number: bit for bit, or within one step of single precision where the
// interpreter's value is no exact one.
bool SameNumber(double a, double b) {
  if (std::memcmp(&a, &b, sizeof a) == 0) return true;
  float f = float(a);
  if (double(f) == a) return false;  // exact in single precision: it must be that
  return std::fabs(a - b) <= std::fabs(double(std::nextafter(f, INFINITY) - f));
}

std::string Differences(const CaseRun& interpreted, const CaseRun& compiled) {
  std::string out;
  if (interpreted.error != compiled.error)
    out += "error: interpreted " + interpreted.error + ", compiled " + compiled.error + "\n";
  for (const auto& channel : interpreted.channels) {
    const auto& other = compiled.channels.at(channel.first);
    uint32_t type = interpreted.types.at(channel.first);
    bool real = type == 0x5245414Cu || type == 0x5552454Cu || type == 0x434F5244u;  // REAL UREL CORD
    std::set<int32_t> frames;
    for (const auto& f : channel.second) frames.insert(f.first);
    for (const auto& f : other) frames.insert(f.first);
    for (int32_t frame : frames) {
      auto a = channel.second.find(frame), b = other.find(frame);
      bool same = a != channel.second.end() && b != other.end();
      if (same && a->second != b->second) {
        same = real;
        for (int k = 0; same && k < (type == 0x434F5244u ? 3 : 1); ++k) {
          double x, y;
          std::memcpy(&x, &a->second[8 * size_t(k)], 8);
          std::memcpy(&y, &b->second[8 * size_t(k)], 8);
          same = SameNumber(x, y);
        }
      } else if (a == channel.second.end() && b == other.end()) {
        same = true;
      }
      if (!same) out += channel.first + " differs at frame " + std::to_string(frame) + "\n";
    }
  }
  return out;
}

// A text run interpreted over frames 1 to 8, then in a new host checked as the editor checks it
// (only a text that has run without an error may be compiled) and, where the check ran, compiled.
struct BothWays {
  CaseRun plain;
  std::vector<std::string> writes;  // of the interpreted run
  bool ran = false, built = false;
  StandInHost::Instance* rv = nullptr;
};
class CompiledCases : public CompiledSameness {
 protected:
  BothWays InterpretedThenChecked(const std::string& text) { return SceneThenChecked(Scene(text)); }
  BothWays SceneThenChecked(const std::string& scene) {
    BothWays both;
    MakeHost(scene);
    StandInHost::Instance* interpreted = Start("rv");
    RunFrames(1, 8);
    both.plain = Outcome(*host, Data(interpreted));
    both.writes = Writes();
    MakeHost(scene);
    both.rv = Start("rv");
    CheckSyntax(both.rv);
    both.ran = Data(both.rv)->expressionStatus == kExpressionOK;
    both.built = both.ran && CompileAsTheUser(both.rv);
    return both;
  }
};

TEST_F(CompiledCases, EveryStrictCaseOfTheLanguageThatRunsCompilesAndAgrees) {
  InstallBundle();
  int compiled = 0, notRun = 0;
  std::set<std::string> leftOutSeen;
  for (const StrictCase& c : StrictCases()) {
    if (c.text.empty()) continue;
    const std::string text = Observed(c);
    const BothWays both = InterpretedThenChecked(text);
    const CaseRun& plain = both.plain;
    StandInHost::Instance* rv = both.rv;
    bool built = both.built;
    if (!both.ran) {
      ++notRun;
      EXPECT_FALSE(built) << c.where;
      continue;
    }
    if (LeftOut().count(c.where) != 0) {
      leftOutSeen.insert(c.where);
      EXPECT_FALSE(built) << c.where << " compiles now: take it off the list";
      continue;
    }
    ASSERT_TRUE(built) << c.where << ": " << text << "\n" << Data(rv)->lastCalculatorError.explanationString;
    RunFrames(1, 8);
    EXPECT_TRUE(LibraryLoaded(Data(rv)) || Data(rv)->lastCalculatorError.ID != 0) << c.where;
    EXPECT_EQ("", Differences(plain, Outcome(*host, Data(rv)))) << c.where << ": " << text;
    ++compiled;
  }
  for (const auto& left : LeftOut()) EXPECT_EQ(1u, leftOutSeen.count(left.first)) << left.first << " is no such case";
  std::printf("strict cases compiled and held against the interpreter: %d; not run by the interpreter: %d; left out: %zu\n",
              compiled, notRun, leftOutSeen.size());
  EXPECT_GT(compiled, 0);
}

// Texts made of statements on objects, texts and data values in a fixed random order, some of
// them only from a later frame on: whatever the walk takes builds, and each run of frames 1 to
// 8 gives the interpreter's writes and error (where the interpreter's check runs the text).
TEST_F(CompiledCases, GeneratedTextsOfObjectsAgree) {
  InstallBundle();
  const char* const statements[] = {
      "o = \"cube\";", "p = o;", "o = p;", "s = o;", "s = \"a\" + o;", "s += o;", "o += s;",
      "x += o == s;", "x += o != \"cube\";", "x += sin(o) + length(s) + max(p, 2);", "object o;",
      "object p = o;", "{ string t = o + s; x += t == \"cubecube\"; }", "x += exists(o) + exists(p);",
      "s = s + d;", "o = \"a\" + d;", "if (o) x = 7;", "while (d) x = 8;", "for (o = s; ; ) x++;",
      "s = \"b\" + o + s;", "data e = d;", "x += (p = \"light\") == \"light\";", "o = s;",
      "console(o, x, d);", "s = string(o) + textstring(p);",
  };
  const size_t count = sizeof statements / sizeof statements[0];
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int compiled = 0;
  const int texts = 24;
  for (int t = 0; t < texts; ++t) {
    std::string text = "object o;\nobject p;\nstring s = \"\";\ndata d;\nfloat x = 0;\n";
    for (int k = 0; k < 8; ++k) {
      const uint32_t from = next(3) != 0 ? 1 + next(7) : 0;
      if (from > 0) text += "if (frame > " + std::to_string(from) + ") ";
      text += statements[next(uint32_t(count))];
      text += "\n";
    }
    text += "other.weight = x + frame;\nother.count = (s == \"cube\") + (s == \"acube\") * 2 + (s == \"\") * 4;";
    const BothWays both = InterpretedThenChecked(text);
    if (!both.ran) continue;
    PluginDataRec* d = Data(both.rv);
    if (!both.built) {
      // Refused by the walk (never a build the compiler rejects).
      EXPECT_EQ(kNotCompilableError, d->lastCalculatorError.ID) << text << "\n" << d->lastCalculatorError.explanationString;
      continue;
    }
    RunFrames(1, 8);
    EXPECT_EQ("", Differences(both.plain, Outcome(*host, d))) << text;
    ++compiled;
  }
  std::printf("generated texts of objects compiled and held against the interpreter: %d of %d\n", compiled, texts);
  EXPECT_GT(compiled, texts / 3);
}

// A source named cube#.position stands for every object named cube: read from the first one the
// host finds, written to each of them. '#' is a name character of the language, in the names of
// variables too; the compiled form spells such names apart from every other.
TEST_F(CompiledCases, SourcesAndVariablesNamedWithHashesCompiledAndAgree) {
  InstallBundle();
  const std::string objects =
      "frames 12\nfps 25\n"
      "object cube CRSS\nchannel 101 CORD position = 1 2 3\nkey 4 = 4 5 6\nchannel 200 REAL amount = 0.25\n"
      "object other CRSS\nchannel 101 CORD position = 0 0 0\nchannel 201 REAL weight = 0\n"
      "channel 202 REAL count = 0\n"
      "object cube CRSS\nchannel 101 CORD position = 7 8 9\nchannel 200 REAL amount = 5\nkey 3 = 6\n"
      "object cube CRSS\nchannel 101 CORD position = -1 -2 -3\nchannel 200 REAL amount = 9\n";
  const std::string sources =
      "source cube#.position cube 101\nsource cube#.amount cube 200\nsource cube.position cube 101\n"
      "source other.position other 101\nsource other.weight other 201\nsource other.count other 202\n";
  struct HashCase {
    const char* what;
    const char* text;
    bool fails;  // from frame 4 on, with the interpreter's error
  };
  const HashCase cases[] = {
      {"reads of the first object, writes to every one",
       "other.position = cube#.position + vec(0, 0, frame);\nother.weight = cube#.amount;\n"
       "cube#.position = vec(frame, 2, 3) + cube.position;\ncube#.amount += 1;\n"
       "cube#.position.Y = cube#.position.X * 2;\ncube#.amount++;\n++cube#.amount;\n"
       "other.count = cube#.position.Y + cube.position.Z + cube#.position[frame].Z + cube.position[frame + 1].Y;",
       false},
      {"beside the source of the first object alone",
       "cube.position = vec(frame, 0, 0);\nif (frame > 2) cube#.position = cube.position * 2;\n"
       "other.weight = cube.position.X + cube#.position.X;",
       false},
      {"a write of the value the first object holds",
       "cube#.position = cube#.position;\nif (frame > 2) cube#.amount = cube#.amount + 0;\nother.count = frame;", false},
      {"variables named with hashes",
       "float #n = frame;\nvec a#b = vec(#n, 1, 2);\nstring s# = \"x#\";\nfloat ## = 2;\n"
       "if (frame > 2) { float late# = 3; }\nif (frame > 2) #n += late#;\n"
       "alias(k#, #n);\nk# = k# * ##;\na#b.Y = #n;\nother.position = a#b;\n"
       "other.weight = #n + (s# == \"x#\") + ##;\nfor (float i# = 0; i# < 2; i#++) cube#.amount = i# + #n;",
       false},
      {"an index before the first frame",
       "other.weight = frame;\nif (frame > 3) other.weight = cube#.position[frame - 9].X;", true},
      {"a variable whose declaration has not run",
       "if (frame > 5) { float d# = 1; }\ncube#.amount = frame;\nif (frame > 3) other.weight = d#;", true},
      {"++ of a member", "cube#.amount = frame;\nif (frame > 3) cube#.position.X++;", true},
  };
  for (const HashCase& c : cases) {
    const std::string scene = objects + "plugin rv\noption strictSyntax 1\n" + sources + "expression\n" +
                              c.text + "\nend\n";
    const BothWays both = SceneThenChecked(scene);
    ASSERT_TRUE(both.ran) << c.what << ": " << Data(both.rv)->lastCalculatorError.explanationString;
    ASSERT_TRUE(both.built) << c.what << "\n" << Data(both.rv)->lastCalculatorError.explanationString;
    EXPECT_EQ(c.fails, !both.plain.error.empty()) << c.what << ": " << both.plain.error;
    RunFrames(1, 8);
    EXPECT_TRUE(LibraryLoaded(Data(both.rv)) || Data(both.rv)->lastCalculatorError.ID != 0) << c.what;
    EXPECT_EQ("", Differences(both.plain, Outcome(*host, Data(both.rv)))) << c.what;
    EXPECT_EQ(both.writes, Writes()) << c.what;
  }
}

// A setup's writes to a source of every object of a name go at once to the first one, as the
// interpreter sends them; at the frame's end each object gets the source's value.
TEST_F(CompiledSameness, SetupWritesToASourceOfEveryObjectOfAName) {
  InstallBundle();
  const std::string scene =
      "frames 12\nfps 25\n"
      "object cube CRSS\nchannel 101 CORD position = 1 2 3\n"
      "object other CRSS\nchannel 201 REAL weight = 0\n"
      "object cube CRSS\nchannel 101 CORD position = 7 8 9\n"
      "plugin rv\noption strictSyntax 1\nsource cube#.position cube 101\nsource other.weight other 201\n"
      "expression\nsetup() { cube#.position.Y = 5; other.weight = 1; }\n"
      "cube#.position = cube#.position + vec(frame, 0, 0);\nother.weight = cube#.position.Y;\nend\n";
  ExpectSameAfterTheCheck(scene, "setup and a source of every cube");
}

// A text long enough that its C++ stands in many parts (each its own function): variables
// declared in one part are read and written in later ones, beside blocks, loops and chains of
// else that no cut may separate.
TEST_F(CompiledSameness, ALongTextBuiltInPartsComputesWhatTheInterpreterDoes) {
  InstallBundle();
  std::string text = "float acc = 0;\nvec v = vec(1, 2, 3);\nstring s = \"a\";\nfloat never;\n";
  for (int i = 8; i < 808; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 8) {
      case 0: text += "float d" + n + " = frame * " + n + " % 7 + acc / 3;\n"; break;
      case 1: text += "acc += d" + std::to_string(i - 1) + " * 0.5 - v.Y;\n"; break;
      case 2:
        text += "if (acc > " + n + ") acc -= 1;\nelse if (acc < -" + n + ") acc += 2;\nelse acc += fmod(frame, 3);\n";
        break;
      case 3: text += "{ float b" + n + " = acc; v = v + vec(b" + n + " * 0.01, frame, 1); }\n"; break;
      case 4:
        text += "for (float k" + n + " = 0; k" + n + " < 3; k" + n + " += 1) acc += k" + n + " * d" +
                std::to_string(i - 4) + ";\n";
        break;
      case 5: text += "while (never < " + std::to_string(i / 100.0) + ") never += 1;\n"; break;
      case 6: text += "if (s == \"a\") other.weight = acc + length(v); else other.weight = 0;\n"; break;
      default: text += "other.position = v * (d" + std::to_string(i - 7) + " / 10) + cube.position;\n"; break;
    }
  }
  text += "other.count = acc + never + d800;";
  ExpectSame(Scene(text), "a text in parts");
}

}  // namespace
