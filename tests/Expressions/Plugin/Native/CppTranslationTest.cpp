// The two generated C++ files, exactly as the compiler bundle receives them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CppTranslation.h"

namespace {

constexpr uint32_t Type(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
         (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

const std::string kBanner = "/" + std::string(89, '*') + "\r";
const std::string kBannerEnd = " " + std::string(88, '*') + "/\r";

TEST(CppTranslation, ThePrefixHeaderDeclaresTheSceneObjectsAndLoadsTheChannels) {
  const std::vector<CppSource> sources = {{"cube.position", Type("CORD")},
                                          {"cube.rotation.X", Type("CORD")},
                                          {"light.color", Type("CRGB")}};
  unsigned char digest[16];
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>(i * 17);
  StringCppStream out;
  ASSERT_TRUE(WritePrefixHeader(out, digest, sources));
  EXPECT_EQ(
      "/*\r *          Ravlex generated C/C++ Code\r */\r\r"
      "unsigned char ravlexion_md5[17]={0,17,34,51,68,85,102,119,136,153,170,187,204,221,238,255,0};\r"
      "extern \"C\" unsigned char ravlexion_md5[17];\r"
      "#include \"RVprefix.h\"\r\r"
      "\r/*\r * Sceneobjects defined here\r */\r\r"
      "typedef struct cube_type\r{\r     indexed_vec position;\r     indexed_vec rotation;\r"
      "} cube_type;\rcube_type cube;\r\r"
      "typedef struct light_type\r{\r     indexed_vec color;\r} light_type;\rlight_type light;\r\r"
      "\r/*\r * Loading Channelvalues\r */\r\r"
      "cube.position.load_value(&(ravlexion_data->sourceValues[0]));\r"
      "cube.rotation.load_value(&(ravlexion_data->sourceValues[1]));\r"
      "light.color.load_value(&(ravlexion_data->sourceValues[2]));\r"
      "\r" + kBanner + " *\r *          expression starts here\r *\r" + kBannerEnd,
      out.text);
}

TEST(CppTranslation, TheCppFileCarriesTheTextThenSavesTheChannels) {
  const std::vector<CppSource> sources = {{"cube.position", Type("CORD")}};
  const std::string text = "cube.position = vec(1, 2, 3);\r\n// done";
  StringCppStream out;
  ASSERT_TRUE(WriteCppFile(out, text.data(), uint32_t(text.size()), sources));
  EXPECT_EQ(text + "\r" + kBanner + " *\r *          expression ends here\r *\r" + kBannerEnd +
                "\r\r/*\r * Saving Channelvalues\r */\r\r"
                "cube.position.save_value(&(ravlexion_data->sourceValues[0]));\r"
                "\r#include \"RVsuffix.h\"\r",
            out.text);
}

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
  EXPECT_NE(std::string::npos, out.text.find("     indexed_PSTR text;\r"));
}

TEST(CppTranslation, VectorBracketsBecomeVecCalls) {
  StringCppStream out;
  const std::string text = "a << 1, 2, 3 >>";
  CopyText(out, text.data(), long(text.size()));
  EXPECT_EQ("a vec( 1, 2, 3 )", out.text);
}

TEST(CppTranslation, GroupsNestByThePartsOfTheNames) {
  StringCppStream out;
  CreateCppObjects({{"cube.material.color", Type("CRGB")}, {"cube.material.shine", Type("REAL")},
                    {"cube.size", Type("CORD")}},
                   out);
  EXPECT_NE(std::string::npos,
            out.text.find("typedef struct cube_type\r{\r     typedef struct material_type\r     {\r"
                          "          indexed_vec color;\r          indexed_double shine;\r"
                          "     } material_type;\r     material_type material;\r\r"
                          "     indexed_vec size;\r} cube_type;\rcube_type cube;\r"))
      << out.text;
}

}  // namespace
