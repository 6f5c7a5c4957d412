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

TEST_F(CompiledSameness, TheLanguagesConversionsOfTypedArgumentsBuildAndAgree) {
  InstallBundle();
  ExpectSame(Scene("vec v = vec(frame, -2, 3);\n"
                   "other.weight = abs(v) + xcomp(frame) + distance(3, frame) + noise(v * 0.1)"
                   " + length(frame) + sin(v) + pow(v, 2) + spat(1, v, frame) + abs();\n"
                   "other.position = unit(-frame) + cross(2, v) + vec(v, frame, cube.position);\n"
                   "other.count = xcomp(cube.amount) + vec4(v, 1, 2, light.tint).A + dnoise(frame * 0.1).Y;"),
             "implicit conversions");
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
