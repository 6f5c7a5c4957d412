// The two generated C++ files, exactly as the compiler bundle receives them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CppTranslation.h"

namespace {

// Packs four characters with the first in the highest byte, so "CORD" gives 0x434F5244. The array
// length of 5 admits only four characters and their terminator, and the uint8_t casts keep a
// negative char from spreading its sign bits over the others.
constexpr uint32_t Type(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
         (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

// Both banner lines are 90 characters wide before the \r: a slash and 89 stars here, a blank, 88
// stars and a slash in the closing one.
const std::string kBanner = "/" + std::string(89, '*') + "\r";
const std::string kBannerEnd = " " + std::string(88, '*') + "/\r";

// A source's place in the list becomes its index in sourceValues. The trailing X of
// cube.rotation.X is dropped, and the whole vector is declared and loaded. The header ends inside
// an open try block, which the C++ file has to close.
TEST(CppTranslation, ThePrefixHeaderDeclaresTheSceneObjectsAndLoadsTheChannels) {
  const std::vector<CppSource> sources = {{"cube.position", Type("CORD")},
                                          {"cube.rotation.X", Type("CORD")},
                                          {"light.color", Type("CRGB")}};
  unsigned char digest[16];
  // Multiples of 17 run from 0 to 255, so the digest shows one, two and three digit numbers. The
  // expected array has a seventeenth element, a zero.
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>(i * 17);
  StringCppStream out;
  ASSERT_TRUE(WritePrefixHeader(out, digest, sources));
  EXPECT_EQ(
      "/*\r *          Ravlex generated C/C++ Code\r */\r\r"
      "unsigned char ravlexion_md5[17]={0,17,34,51,68,85,102,119,136,153,170,187,204,221,238,255,0};\r"
      "extern \"C\" unsigned char ravlexion_md5[17];\r"
      "#include \"RVprefix.h\"\r\r"
      "\r/*\r * Sceneobjects defined here\r */\r\r"
      "typedef struct RvT_cube\r{\r     indexed_vec Rv_position;\r     indexed_vec Rv_rotation;\r"
      "} RvT_cube;\rRvT_cube Rv_cube;\r\r"
      "typedef struct RvT_light\r{\r     indexed_vec Rv_color;\r} RvT_light;\rRvT_light Rv_light;\r\r"
      "\r/*\r * Loading Channelvalues\r */\r\r"
      "Rv_cube.Rv_position.load_value(&(ravlexion_data->sourceValues[0]));\r"
      "Rv_cube.Rv_rotation.load_value(&(ravlexion_data->sourceValues[1]));\r"
      "Rv_light.Rv_color.load_value(&(ravlexion_data->sourceValues[2]));\r"
      "\rtry {\r" + kBanner + " *\r *          expression starts here\r *\r" + kBannerEnd,
      out.text);
}

// The catch closes the try block that the prefix header leaves open. The text keeps its own \r\n,
// while the lines written around it end in \r alone. As the text ends in a comment without a line
// end, a \r has to come before the closing brace.
TEST(CppTranslation, TheCppFileCarriesTheTextThenSavesTheChannels) {
  const std::vector<CppSource> sources = {{"cube.position", Type("CORD")}};
  const std::string text = "cube.position = vec(1, 2, 3);\r\n// done";
  StringCppStream out;
  ASSERT_TRUE(WriteCppFile(out, text.data(), uint32_t(text.size()), sources));
  EXPECT_EQ("Rv_cube.Rv_position = Rv_vec(1, 2, 3);\r\n// done\r} catch (const _RVfinished&) {\r}\r" + kBanner + " *\r *          expression ends here\r *\r" + kBannerEnd +
                "\r\r/*\r * Saving Channelvalues\r */\r\r"
                "Rv_cube.Rv_position.save_value(&(ravlexion_data->sourceValues[0]));\r"
                "\r#include \"RVsuffix.h\"\r",
            out.text);
}

// The word carries its trailing blank, so a name can follow directly, as in the declaration of
// Rv_text below. An unusable type gives an empty word.
TEST(CppTranslation, TypeWordsByChannelType) {
  struct Case {
    uint32_t type;
    const char* word;
  } cases[] = {
      {Type("REAL"), "indexed_double "}, {Type("UREL"), "indexed_double "},
      {Type("SINT"), "indexed_double "}, {Type("UINT"), "indexed_double "},
      {Type("BOOL"), "indexed_double "}, {Type("CORD"), "indexed_vec "},
      {Type("CRGB"), "indexed_vec "},    {Type("CHSV"), "indexed_vec "},
      {Type("ARGB"), "indexed_vec4 "},   {Type("AHSV"), "indexed_vec4 "},
      {Type("PSTR"), "indexed_PSTR "},   {Type("MTX4"), "indexed_MTX4 "},
      // A type whose characters cannot stand in a C++ name is not written at all.
      {Type("A;B)"), ""},                {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.word, CppTypeWord(c.type)) << std::hex << c.type;
  StringCppStream out;
  CreateCppObjects({{"title.text", Type("PSTR")}}, out);
  EXPECT_NE(std::string::npos, out.text.find("     indexed_PSTR Rv_text;\r"));
}

// A single component letter stays as it is only at the end of a member chain: v.X becomes Rv_v.X,
// but in o.X.p a further member follows, so X is spelled Rv_X. The double angle brackets turn into
// a call of Rv_vec.
TEST(CppTranslation, EveryNameOfTheTextIsSpelledWithThePrefix) {
  struct Case {
    const char* text;
    const char* cpp;
  } cases[] = {
      {"a << 1, 2, 3 >>", "Rv_a Rv_vec( 1, 2, 3 )"},
      // Macros and keywords of C++ are names like any other.
      {"float UINT8_MAX = frame; class.new = INT32_MAX * sin(pi);",
       "Rv_float Rv_UINT8_MAX = Rv_frame; Rv_class.Rv_new = Rv_INT32_MAX * Rv_sin(Rv_pi);"},
      // The statement words stay C++'s; members stay members, after a name or a bracket.
      {"if (v.X > 1) w.A = 2; else while (a) for (;;) ;",
       "if (Rv_v.X > 1) Rv_w.A = 2; else while (Rv_a) for (;;) ;"},
      {"vec(1,2,3).Y + cube.rotation.Z + o.X.p", "Rv_vec(1,2,3).Y + Rv_cube.Rv_rotation.Z + Rv_o.Rv_X.Rv_p"},
      // Numbers, strings and comments as they stand.
      {"x = 1.5e-3 + 0x1F + 2E5; // sin x\r\n/* int\r\n */ s = \"if NULL\";",
       "Rv_x = 1.5e-3 + 0x1F + 2E5; // sin x\r\n/* int\r\n */ Rv_s = \"if NULL\";"},
      {"_a = __b_;", "Rv__a = Rv___b_;"},
  };
  for (const Case& c : cases) {
    StringCppStream out;
    CopyText(out, c.text, long(std::strlen(c.text)));
    EXPECT_EQ(c.cpp, out.text) << c.text;
  }
}

// The walk's edits, written where they stand: what closes at a point before the part's own
// bracket there, what opens after the part's opening, replacements in place of their tokens.
TEST(CppTranslation, EditsAreWrittenInTheirOrderWithTheParts) {
  // Offsets count in the original text. An edit whose two offsets are equal inserts, otherwise it
  // replaces that range, and an empty replacement deletes it. The flag marks insertions that close
  // something. In a fault the first pair bounds the wrapped text and the second goes into _RVat:
  // {10, 11, 0, 11} wraps only the 1 of "float y = 1;" but reports 0 to 11. In the first case two
  // brackets meet at offset 9, and the edit's is written before the part's own.
  struct Case {
    const char* text;
    std::vector<CppFault> faults;
    std::vector<CppEdit> edits;
    const char* cpp;
  } cases[] = {
      {"x = a ^ 2;", {{0, 9, 0, 9, 0, "", 0, 0}},
       {{4, 4, "(", false}, {8, 9, "_RVnumber(0x1p+1)", false}, {9, 9, ")", true}},
       "(_RVat(0, 9), Rv_x = (Rv_a ^ _RVnumber(0x1p+1)));"},
      {"float y = 1;", {{10, 11, 0, 11, 0, "", 0, 0}},
       {{0, 7, "_RVdecl(Rv_y), Rv_y", false}, {10, 11, "_RVnumber(0x1p+0)", false}},
       "_RVdecl(Rv_y), Rv_y = (_RVat(0, 11), _RVnumber(0x1p+0));"},
      {"f(a,b)", {},
       {{0, 1, "std::apply(Rv_f, std::tuple{", false}, {1, 2, "", false}, {2, 2, "_RVcopy(", false},
        {3, 3, ")", true}, {4, 4, "_RVcopy(", false}, {5, 5, ")", true}, {5, 6, "})", false}},
       "std::apply(Rv_f, std::tuple{_RVcopy(Rv_a),_RVcopy(Rv_b)})"},
      // An insertion at the very end of the text.
      {"a+b", {}, {{0, 0, "_RVpair{", false}, {1, 2, ",", false}, {3, 3, "}._RVadd()", true}},
       "_RVpair{Rv_a,Rv_b}._RVadd()"},
  };
  for (const Case& c : cases) {
    StringCppStream out;
    CopyText(out, c.text, long(std::strlen(c.text)), c.faults, c.edits);
    EXPECT_EQ(c.cpp, out.text) << c.text;
  }
}

// The second field picks the C++ type: 1 gives _RVnumber, 2 vec, 3 vec4 and 4 string. A true flag
// adds a bool beside the variable, which starts as false.
TEST(CppTranslation, TheExpressionsVariablesAreDeclaredBeforeIt) {
  StringCppStream out;
  unsigned char digest[16] = {0};
  ASSERT_TRUE(WritePrefixHeader(out, digest, {},
                                {{"x", 1, false}, {"v", 2, true}, {"q", 3, false}, {"s", 4, false}}));
  EXPECT_NE(std::string::npos,
            out.text.find("_RVnumber Rv_x;\rvec Rv_v;\rbool _RVd_v = false;\rvec4 Rv_q;\rstring Rv_s;\r"))
      << out.text;
  // The declarations must stand ahead of the expression, whose text uses these names.
  EXPECT_LT(out.text.find("Rv_x;"), out.text.find("expression starts here"));
}

// The two names that begin with cube.material share one inner struct, which is closed before
// cube.size is written into the outer one. Each struct type is followed at once by its object, and
// each level indents by five more blanks.
TEST(CppTranslation, GroupsNestByThePartsOfTheNames) {
  StringCppStream out;
  CreateCppObjects({{"cube.material.color", Type("CRGB")}, {"cube.material.shine", Type("REAL")},
                    {"cube.size", Type("CORD")}},
                   out);
  EXPECT_NE(std::string::npos,
            out.text.find("typedef struct RvT_cube\r{\r     typedef struct RvT_material\r     {\r"
                          "          indexed_vec Rv_color;\r          indexed_double Rv_shine;\r"
                          "     } RvT_material;\r     RvT_material Rv_material;\r\r"
                          "     indexed_vec Rv_size;\r} RvT_cube;\rRvT_cube Rv_cube;\r"))
      << out.text;
}

}  // namespace
