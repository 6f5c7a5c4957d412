#include "TranslationSession.h"

#include "HexBytes.h"
#include "TestFiles.h"

#include "FormatEntries.h"
#include "PString.h"
#include "TranslationReporting.h"
#include "TypeDetection.h"

#include "FWFilePath.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using TypeDetectionTest = TranslationSession;

int16_t Detect(const std::string& name, const std::string& content, bool skipKeywords = true)
{
    WriteWholeFile(name, content);
    return DetectFileType(FWFilePath(name.c_str()), skipKeywords);
}

struct NameCase {
    const char* name;
    int16_t type;
};

// The extension decides without the file being read: each of these files holds the start
// of a LightWave object, which the content tests would take for code 10.
TEST_F(TypeDetectionTest, ExtensionsComeFirstInTheirOrder)
{
    const NameCase cases[] = {
        {"model.fac", kImportFACT},   {"a.DxF", kImportDXF},         {".dxf", kImportDXF},
        {"b.dxb", kImportDXF},        {"x.geom", kImportOFF},        {"x.GEOM", kImportOFF},
        {"y.off", kImportOFF},        {"z.geo", kImportMovieBYU},    {"x.obj", kImportWavefront},
        {"w.det", kImportOhioState},  {"v.3ds", kImport3DStudio},    {"u.Lwo", kImportLightWave},
        {"plain.txt", kImportLightWave},  // no extension of the table: the content decides
        {".geom", kImportLightWave},      // too short for ".GEOM", and ".GEO" does not match
    };
    const std::string lightWave = FromHex("464F524D 00000004 4C574F42");
    for (const NameCase& c : cases)
        EXPECT_EQ(Detect(c.name, lightWave), c.type) << c.name;
    // A name in a folder: only the leaf counts, and the file need not exist.
    EXPECT_EQ(DetectFileType(FWFilePath("sub\\dir.obj\\m.fac"), true), kImportFACT);
    EXPECT_EQ(DetectFileType(FWFilePath("sub/dir.fac/m.obj"), true), kImportWavefront);
    EXPECT_FALSE(IsAborted());
}

TEST_F(TypeDetectionTest, ShortNamesDoNotMatchFourCharacterExtensions)
{
    // ".off" is four characters: the test needs a name of at least five.
    EXPECT_EQ(Detect(".off", "nothing to see"), kImportNone);
    EXPECT_EQ(Detect("a.off", "nothing to see"), kImportOFF);
}

struct ContentCase {
    const char* what;
    std::string bytes;
    int16_t type;
};

TEST_F(TypeDetectionTest, ContentTestsOnTheFirst256Bytes)
{
    const ContentCase cases[] = {
        {"Sculpt3D", FromHex("464F524D 00000010 53433344"), kImportSculpt3D},
        {"Imagine", FromHex("464F524D 00000010 54444444"), kImportSculpt3D},
        {"LightWave", FromHex("464F524D 00001234 4C574F42"), kImportLightWave},
        {"FACT 3DFL", FromHex("464F524D 00000004 3344464C"), kImportFACT},
        {"FACT FACT", FromHex("464F524D 00000004 46414354"), kImportFACT},
        {"FORM of another kind", FromHex("464F524D 00000004 41494646"), kImportNone},
        {"3DMF big-endian", "3DMF" + FromHex("00000010"), kImport3DMF},
        {"3DMF little-endian", "FMD3" + FromHex("10000000"), kImport3DMF},
        {"Ohio State", "det 1 2 3", kImportOhioState},
        {"Cyberware", FromHex("00000000 80000000"), kImportCyberware},
        {"Cyberware size read big-endian", FromHex("00000000 00000080"), kImportNone},
        {"Cubicomp", FromHex("AAAA0000"), kImportCubicomp},
        {"3D Studio", FromHex("4D4D 1000 0000"), kImport3DStudio},
        {"3D Studio project", "==\x01\x02", kImport3DStudio},
        {"Cad-3D", FromHex("3D02 0000"), kImportCad3D},
        {"film roll", "AutoCAD/AutoShade Film roll\r\n1 2 3", kImportFilmRoll},
        {"binary DXF", "AutoCAD Binary DXF\r\n\x1a", kImportDXF},
        {"Cyberware text", "Cyberware Digitizer Data\nx", kImportCyberware},
        {"DXF group code", "  0\r\nSECTION\r\n", kImportDXF},
        {"DXF group code 999", "999\ncomment\n", kImportDXF},
        {"DXF with commas", ",0,\nx\n", kImportDXF},
        {"four digits", "1000\n", kImportNone},
        {"blanks only", "   \nx\n", kImportNone},
        {"3D Turbo", "TEXT3DT+\r\n", kImport3DTurbo},
        {"3D Turbo 1", "TEXT3DT1\r\n", kImport3DTurbo},
        {"3D Turbo longer", "TEXT3DT+ \r\n", kImportNone},
        {"TWGES", "ST:3S0 model\n", kImportTWGES},
        {"VideoScape", "3DG1\n8\n", kImportVideoScape},
        {"Mac3D", "Mac3D 2.0\r", kImportMac3D},
        {"Sketch", "styleguide 1\n", kImportSketch},
        {"Sketch bare", "styleguide\n", kImportSketch},
        {"Sketch cut", "styleguid\n", kImportNone},
        {"nothing", "just some text\n", kImportNone},
        {"empty", "", kImportNone},
    };
    for (const ContentCase& c : cases)
        EXPECT_EQ(Detect("content.bin", c.bytes), c.type) << c.what;
    EXPECT_FALSE(IsAborted());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(TypeDetectionTest, ContentTestsComeInTheirOrder)
{
    // 'FORM' whose size reads as a Cyberware header length: the FORM tests come first.
    EXPECT_EQ(Detect("order1.bin", FromHex("464F524D 80000000 4C574F42")), kImportLightWave);
    // A Cyberware header length behind "MM" bytes.
    EXPECT_EQ(Detect("order2.bin", FromHex("4D4D0000 80000000")), kImportCyberware);
    // A Cubicomp file whose unused header words hold the same bytes.
    EXPECT_EQ(Detect("order3.bin", FromHex("AAAA0100 80000000")), kImportCubicomp);
}

TEST_F(TypeDetectionTest, AThreeByteFileIsReadWithZerosBehind)
{
    EXPECT_EQ(Detect("three.bin", FromHex("AAAA01")), kImportCubicomp);
    EXPECT_EQ(Detect("two.bin", "MM"), kImport3DStudio);
    EXPECT_EQ(Detect("zero.bin", "0"), kImportNone);  // the zeros run into the first line
    EXPECT_FALSE(IsAborted());
}

TEST_F(TypeDetectionTest, KeywordsCountOnlyWhenAskedFor)
{
    const std::string super3D = "this file\tpoint 1 2 3\r\n";
    EXPECT_EQ(Detect("keywords.txt", super3D, true), kImportNone);
    EXPECT_EQ(Detect("keywords.txt", super3D, false), kImportSuper3D);
    EXPECT_EQ(Detect("keywords2.txt", "pointless words\r\n", false), kImportNone);
}

TEST_F(TypeDetectionTest, DetectionIsQuietAndLeavesTheFlagsAsFound)
{
    SetQuiet(false);
    EXPECT_EQ(Detect("quiet.bin", "nothing"), kImportNone);
    EXPECT_FALSE(IsQuiet());
    EXPECT_FALSE(IsAborted());
    SetQuiet(true);
    EXPECT_EQ(Detect("quiet.bin", "nothing"), kImportNone);
    EXPECT_TRUE(IsQuiet());
}

TEST_F(TypeDetectionTest, AFileThatCannotBeOpenedRaisesTheOpenFailureQuietlyRestored)
{
    EXPECT_THROW(DetectFileType(FWFilePath("missing.bin"), true), FWOpenFailedException);
    EXPECT_FALSE(IsQuiet());
    // The extension alone decides without opening anything.
    EXPECT_EQ(DetectFileType(FWFilePath("missing.fac"), true), kImportFACT);
}

struct KeywordCase {
    const char* keyword;
    std::string text;
    bool found;
};

TEST(IsKeywordInText, WordsNeedBoundariesAndATextThatGoesOn)
{
    const KeywordCase cases[] = {
        {"pen", "pen x", true},              // at the start of the text
        {"pen", "a pen x", true},
        {"pen", "a\tpen\rx", true},
        {"pen", std::string("a\vpen\vx"), true},
        {"pen", "a pen", false},             // at the end of the text
        {"pen", "a pen ", false},            // the blank after it is the last character
        {"pen", "a pens x", false},
        {"pen", "open pen x", true},         // a later occurrence counts
        {"pen", "a,pen x", false},           // a comma is no boundary
        {"pen", "a\npen x", false},          // nor is a line feed
        {"fill", "fillfill x", false},
        {"fill", "", false},
    };
    for (const KeywordCase& c : cases) {
        unsigned char keyword[256];
        unsigned char text[256];
        CToPString(c.keyword, keyword);
        text[0] = static_cast<unsigned char>(c.text.size());
        std::memcpy(text + 1, c.text.data(), c.text.size());
        EXPECT_EQ(IsKeywordInText(keyword, text), c.found) << c.text;
    }
}

TEST(FirstLine, EndsAtCROrLFOrAfter255Bytes)
{
    unsigned char bytes[kDetectionBytes];
    unsigned char line[256];
    std::memset(bytes, 'a', sizeof bytes);
    FirstLine(bytes, line);
    EXPECT_EQ(line[0], 255);
    std::memcpy(bytes, "ab\ncd", 5);
    FirstLine(bytes, line);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line + 1), line[0]), "ab");
    std::memcpy(bytes, "\rab", 3);
    FirstLine(bytes, line);
    EXPECT_EQ(line[0], 0);
}

} // namespace
