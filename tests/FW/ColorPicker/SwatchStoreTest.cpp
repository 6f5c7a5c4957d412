// The program's swatches: the five built-ins, the preference file's folder, and a damaged
// preference file that is reported, stood in for by the built-ins and never written over.

#include "FS_Package.h"
#include "FWDynamicString.h"
#include "FWFilePath.h"
#include "Swatch.h"
#include "SwatchFiles.h"
#include "SwatchStore.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads the file as raw bytes, so that damaged contents can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string Load(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Store(const char* name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives a copy of the colour, so it stays usable whatever happens to the list.
RGBTriple At(const CSwatchList& list, int32_t swatch, int32_t index) { return list.At(swatch)->ColorAt(index); }

void ExpectRGB(const RGBTriple& c, int r, int g, int b, const char* what)
{
    EXPECT_EQ(c.red, r) << what;
    EXPECT_EQ(c.green, g) << what;
    EXPECT_EQ(c.blue, b) << what;
}

// Both the program's list and the file must be gone before a test: a filled list keeps the file
// from being read, and a leftover file would replace the built-ins.
class SwatchStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSwatches();
        std::remove(kFile);
    }
    void TearDown() override
    {
        ResetProgramSwatches();
        std::remove(kFile);
    }
    static constexpr const char* kFile = "StoreTest Color Swatches";
};

}  // namespace

TEST(BuiltInSwatches, FiveSwatchesOf256ColoursInTheirOrder)
{
    CSwatchList list;
    AppendBuiltInSwatches(list);
    ASSERT_EQ(list.Count(), 5);
    const char* names[] = {"System", "Black Body", "Gray Scale", "Spectrum", "Metals"};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(list.At(i)->Name().CStr(), names[i]);
        EXPECT_EQ(list.At(i)->Count(), 256) << names[i];
    }
    struct Case {
        int32_t swatch, index;
        int r, g, b;
        const char* what;
    } const table[] = {
        {0, 0, 255, 255, 255, "System starts with white"},
        {0, 1, 255, 255, 204, "then blue steps down"},
        {0, 214, 0, 0, 51, "the last of the cube"},
        {0, 215, 238, 0, 0, "then reds from 17 x 14"},
        {0, 224, 17, 0, 0, "the last red"},
        {0, 225, 0, 238, 0, "greens"},
        {0, 245, 238, 238, 238, "greys"},
        {0, 254, 17, 17, 17, "the last grey"},
        {0, 255, 0, 0, 0, "and ends with black"},
        {1, 85, 255, 0, 0, "black body: red rises to 255"},
        {1, 86, 255, 3, 0, "then green"},
        {1, 170, 255, 255, 0, "to yellow"},
        {1, 255, 255, 255, 255, "then blue to white"},
        {2, 127, 127, 127, 127, "grey scale"},
        {3, 0, 255, 0, 0, "the spectrum starts at red"},
    };
    // In "System", parts fall in steps of 51: 214 = 5 x 36 + 5 x 6 + 4, so blue is 255 - 4 x 51 =
    // 51. The cube's black is held back for index 255. Reds take the ten places 215 to 224. In
    // "Black Body" each part rises by 3 a step, reaching 255 after 85.
    for (const Case& c : table)
        ExpectRGB(At(list, c.swatch, c.index), c.r, c.g, c.b, c.what);
    const RGBTriple dark = At(list, 4, 0), light = At(list, 4, 255);
    // The largest of the three parts is the colour's value, whatever its hue.
    EXPECT_EQ(std::max({dark.red, dark.green, dark.blue}), 76) << "metals start at value 76";
    EXPECT_EQ(std::max({light.red, light.green, light.blue}), 255) << "and end at 255";
}

TEST_F(SwatchStoreTest, NoFileGivesTheBuiltInsAndWritesThemAndTheNextRunReadsThem)
{
    FWDynamicString failure;
    EXPECT_TRUE(LoadOrCreateSwatches(FWFilePath(kFile), &failure));
    ASSERT_EQ(ProgramSwatches().Count(), 5);
    const std::string written = Load(kFile);
    ASSERT_FALSE(written.empty());
    // The changed name marks the file's contents: read back after the reset, it cannot have come
    // from freshly made built-ins.
    ProgramSwatches().At(2)->SetName("Greys");
    EXPECT_TRUE(SaveProgramSwatches(FWFilePath(kFile), &failure));

    ResetProgramSwatches();
    EXPECT_TRUE(LoadOrCreateSwatches(FWFilePath(kFile), &failure));
    ASSERT_EQ(ProgramSwatches().Count(), 5);
    EXPECT_STREQ(ProgramSwatches().At(2)->Name().CStr(), "Greys");
    // A list already filled is not read again.
    EXPECT_TRUE(LoadOrCreateSwatches(FWFilePath("no such folder\\file"), &failure));
    EXPECT_EQ(ProgramSwatches().Count(), 5);
}

TEST_F(SwatchStoreTest, ADamagedFileIsReportedKeptAndNeverWrittenOver)
{
    CSwatchList two;
    // The list takes the new swatches over; the test does not delete them.
    two.Append(new Swatch(3, "First"));
    two.Append(new Swatch(4, "Second"));
    WriteSwatchList(FWFilePath(kFile), two);
    const std::string whole = Load(kFile);
    // Cut inside the second swatch, and with a flipped signature.
    std::string flipped = whole;
    flipped[8] = static_cast<char>(flipped[8] ^ 0x20);
    for (const std::string& damaged : {whole.substr(0, whole.size() - 5), flipped}) {
        // Needed in each round, since a list that is already filled would answer true without
        // looking at the file.
        ResetProgramSwatches();
        Store(kFile, damaged);
        FWDynamicString failure;
        EXPECT_FALSE(LoadOrCreateSwatches(FWFilePath(kFile), &failure));
        EXPECT_GT(failure.Length(), 0);
        ASSERT_EQ(ProgramSwatches().Count(), 5) << "the built-ins stand in, nothing partly read";
        // The shortened file still holds "First" whole, so finding "System" at index 0 shows that
        // it was dropped along with the broken second swatch.
        EXPECT_STREQ(ProgramSwatches().At(0)->Name().CStr(), "System");
        // Answers true although nothing is written, so only the comparison of the bytes shows that
        // the file was left alone.
        EXPECT_TRUE(SaveProgramSwatches(FWFilePath(kFile), &failure));
        EXPECT_EQ(Load(kFile), damaged) << "the damaged file stays for the user to mend";
    }
}

TEST_F(SwatchStoreTest, AFileWithNoSwatchGivesTheBuiltIns)
{
    CSwatchList none;
    WriteSwatchList(FWFilePath(kFile), none);
    FWDynamicString failure;
    // An empty list in a sound file is no failure, unlike a damaged one; the user is told nothing.
    EXPECT_TRUE(LoadOrCreateSwatches(FWFilePath(kFile), &failure));
    EXPECT_EQ(ProgramSwatches().Count(), 5);
    ResetProgramSwatches();
    // Reads the file directly, without the fallback to the built-ins, so five swatches here must
    // have been written to it.
    ReadSwatchList(FWFilePath(kFile), ProgramSwatches());
    EXPECT_EQ(ProgramSwatches().Count(), 5) << "and writes them";
}

TEST(SwatchPreferencePath, TheApplicationsFolderElseTheStandardOneNeverTheCurrentOne)
{
    FWFilePath path;
    SwatchPreferencePath(FWFilePath("C:\\prefs"), path);
    EXPECT_STREQ(path.CStr(), "C:\\prefs\\Color Swatches");

    // Has to come before the Init below, while there is no standard folder to fall back on.
    SwatchPreferencePath(FWFilePath(""), path);
    EXPECT_STREQ(path.CStr(), "") << "no folder can be named: no file";

    Quarrix::FS_Package::Init();
    FWDynamicString standard;
    FWGetPreferencesFolderPath(standard);
    SwatchPreferencePath(FWFilePath(""), path);
    // Done before the checks, so that a failed one cannot leave the package initialised for later
    // tests.
    Quarrix::FS_Package::CleanUp();
    // With an empty standard folder the expected path below would be the bare file name, which
    // means the current folder.
    ASSERT_GT(standard.Length(), 0);
    EXPECT_EQ(std::string(path.CStr()), std::string(standard.CStr()) + "Color Swatches");
}
