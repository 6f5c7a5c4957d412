// Compiled expressions against the interpreter on texts that C++ would read otherwise: names
// that are C++'s keywords or macros of the bundle's headers, as variables and as sources.

#include <cstdio>
#include <cstdlib>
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

TEST_F(CompiledSameness, TheLanguagesConversionsOfTypedArgumentsBuildAndAgree) {
  InstallBundle();
  ExpectSame(Scene("vec v = vec(frame, -2, 3);\n"
                   "other.weight = abs(v) + xcomp(frame) + distance(3, frame) + noise(v * 0.1)"
                   " + length(frame) + sin(v) + pow(v, 2) + spat(1, v, frame) + abs();\n"
                   "other.position = unit(-frame) + cross(2, v) + vec(v, frame, cube.position);\n"
                   "other.count = xcomp(cube.amount) + vec4(v, 1, 2, light.tint).A + dnoise(frame * 0.1).Y;"),
             "implicit conversions");
}

// What C++ alone would compute otherwise: each text compiled and interpreted, frames 1 to 12.
TEST_F(CompiledSameness, TheLanguagesArithmeticOrderAndScopingCompiled) {
  InstallBundle();
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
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
       "other.weight = r + q * 100;\nother.position = v;\nother.count = rand(0, 100) - rand(0, 100) * 2;"},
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
  for (const Case& c : cases) ExpectSame(Scene(c.text), c.what);
}

TEST_F(CompiledSameness, Scratch) {
  const char* text = std::getenv("RVX_SCRATCH");
  if (text == nullptr) return;
  InstallBundle();
  std::vector<std::string> interpreted = Interpreted(Scene(text));
  MakeHost(Scene(text));
  StandInHost::Instance* rv = Start("rv");
  ASSERT_TRUE(CompileAsTheUser(rv)) << Data(rv)->lastCalculatorError.explanationString;
  RunFrames(1, 12);
  std::vector<std::string> compiled = Writes();
  for (auto& w : interpreted) std::printf("I %s\n", w.c_str());
  for (auto& w : compiled) std::printf("C %s\n", w.c_str());
  std::printf("error %d %s\n", int(Data(rv)->lastCalculatorError.ID), Data(rv)->lastCalculatorError.explanationString);
}

}  // namespace
