// A long expression's C++ cut into parts: where the cuts fall, what is declared in front, and
// that the text is otherwise copied byte for byte. That the parts compute what the whole did is
// the plug-in frame's sameness tests' (a long text compiled against the interpreter).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CppParts.h"
#include "CppTranslation.h"

namespace {

const std::string kOpen = "[&]() __attribute__((noinline)) {";
const std::string kClose = "}();";

TEST(CppParts, ATextThatFitsOnePartComesBackUnchanged) {
  const std::string text = "Rv_float Rv_a = (_RVat(0, 9), 1);\r\nRv_a += 2;\r\n// end";
  EXPECT_EQ(text, CppInParts(text));
  EXPECT_EQ(text, CppInParts(text, 2));
  EXPECT_EQ("", CppInParts(""));
}

// In the expected parts '@' opens a part and '~' closes it; the rest is the text.
std::string Parts(const std::string& marked) {
  std::string out;
  for (char c : marked) {
    if (c == '@') out += kOpen;
    else if (c == '~') out += kClose;
    else out += c;
  }
  return out;
}

TEST(CppParts, PartsEndAtStatementEndsOfTheOutermostLevel) {
  struct Case {
    const char* text;
    size_t perPart;
    const char* parts;
  };
  const Case cases[] = {
      {"a; b; c; d;", 2, "@a; b;~@ c; d;~"},
      {"a; b; c;", 2, "@a; b;~@ c;~"},
      // A statement's own ';' inside brackets, strings and comments ends nothing.
      {"for (i = 0; i < 3; i++) a; b;", 1, "@for (i = 0; i < 3; i++) a;~@ b;~"},
      {"if (c) { a; b; } d; e;", 1, "@if (c) { a; b; } d;~@ e;~"},
      {"x = \"a;b\"; /* ; */ y; // ;\r\nz;", 1, "@x = \"a;b\";~@ /* ; */ y;~@ // ;\r\nz;~"},
      {"v[f(1; 2)]; w;", 1, "@v[f(1; 2)];~@ w;~"},
      // An else belongs to the statement before it.
      {"if (c) a; else b; d;", 1, "@if (c) a; else b;~@ d;~"},
      {"if (c) a; /* x */ else if (d) b; // y\r\n else e; f;", 1,
       "@if (c) a; /* x */ else if (d) b; // y\r\n else e;~@ f;~"},
      {"if (c) a; elsewhere; f;", 1, "@if (c) a;~@ elsewhere;~@ f;~"},
      // What stands behind the last statement end stays in the outer function.
      {"a; b; // the end", 1, "@a;~@ b;~ // the end"},
      {"a; b; if (c) { d; }", 1, "@a;~@ b;~ if (c) { d; }"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(c.parts), CppInParts(c.text, c.perPart)) << c.text;
}

TEST(CppParts, APartEndsAlsoOnceItHoldsItsBytes) {
  const std::string text = "aaaaaaaaaa; b; cccccccccc; d;";
  EXPECT_EQ(kOpen + "aaaaaaaaaa;" + kClose + kOpen + " b; cccccccccc;" + kClose + kOpen + " d;" + kClose,
            CppInParts(text, 100, 10));
}

TEST(CppParts, OutermostDeclarationsAreDeclaredInFrontAndBecomeAssignments) {
  const std::string text =
      "Rv_float Rv_a = (_RVat(0, 9), 1);\r\n"
      "Rv_vec Rv_v;\r\n"
      "Rv_vec(1, 2, 3);\r\n"
      "if (Rv_a) { Rv_string Rv_inner = \"x\"; }\r\n"
      "for (Rv_int Rv_i = 0; Rv_i < 3; Rv_i++) Rv_a += Rv_i;\r\n"
      "Rv_string   Rv_s = \"t\";\r\n"
      "Rv_floaty Rv_b = 2;";
  const std::string out = CppInParts(text, 2);
  EXPECT_EQ("Rv_float Rv_a; Rv_vec Rv_v; Rv_string   Rv_s; " + kOpen +
                "Rv_a = (_RVat(0, 9), 1);\r\n"
                ";" + kClose + kOpen +
                "\r\nRv_vec(1, 2, 3);\r\n"
                // A block is no statement end: the next ';' of the outermost level is.
                "if (Rv_a) { Rv_string Rv_inner = \"x\"; }\r\n"
                "for (Rv_int Rv_i = 0; Rv_i < 3; Rv_i++) Rv_a += Rv_i;" + kClose + kOpen +
                "\r\nRv_s = \"t\";\r\n"
                "Rv_floaty Rv_b = 2;" + kClose,
            out);
  // Nothing written adds a line: compiler messages keep the text's lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(out.begin(), out.end(), '\n'));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), std::count(out.begin(), out.end(), '\r'));
}

TEST(CppParts, TheCppFileOfALongTextHoldsItInParts) {
  std::string text = "float acc = 0;\n";
  for (int i = 0; i < 200; ++i) text += "acc += " + std::to_string(i) + ";\n";
  StringCppStream out;
  ASSERT_TRUE(WriteCppFile(out, text.data(), uint32_t(text.size()), {}));
  size_t parts = 0;
  for (size_t at = out.text.find(kOpen); at != std::string::npos; at = out.text.find(kOpen, at + 1)) ++parts;
  EXPECT_EQ((201 + kStatementsPerPart - 1) / kStatementsPerPart, parts);
  EXPECT_EQ(0u, out.text.find("Rv_float Rv_acc; " + kOpen + "Rv_acc = 0;\r\nRv_acc += 0;"));
}

}  // namespace
