/*
 * Checks a setting kept as two bytes in a preference file: a flag, for which 1 reads as true and
 * 0, 2 and 255 as false, and an unsigned size. The fixture starts the file-system package, works
 * out the file's path and begins with no file. Tests then put bytes on disk and read them through
 * the setting's functions, or write through those functions and compare the bytes. Whatever cannot
 * be read in full gives the defaults, true and 9. The last test needs the package to be shut down
 * again.
 */
#include "FWMinimumFontSize.h"

#include "FS_Locator.h"
#include "FS_Package.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "HexBytes.h"
#include "TestFiles.h"
#include "FWStr.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The file-system package (and with it the preferences folder beside the test program) for
// the test's duration; the preference file is removed before and after.
class FWMinimumFontSize : public testing::Test {
protected:
    void SetUp() override
    {
        Quarrix::FS_Package::Init();
        FWStr<255> folder;
        FWGetPreferencesFolderPath(folder);
        // The name is added without a separator, so the folder path has to end in one.
        fPath = std::string(folder.CStr()) + "MinimumFontSize.prf";
        std::remove(fPath.c_str());
    }
    void TearDown() override
    {
        std::remove(fPath.c_str());
        Quarrix::FS_Package::CleanUp();
    }

    void Read()
    {
        // Both start at values that differ from the defaults true and 9, so a read that left its
        // arguments untouched would be noticed.
        fFlag = false;
        fSize = -1;
        FWReadMinimumFontSize(fFlag, fSize);
    }

    std::string fPath;
    bool fFlag = false;
    int32_t fSize = -1;
};

} // namespace

TEST_F(FWMinimumFontSize, TheFileLivesInThePreferencesFolder)
{
    Quarrix::FS_Locator locator;
    FWMinimumFontSizeLocator(locator);
    EXPECT_STREQ(locator.GetLastComponent().CStr(), "MinimumFontSize.prf");
    FWDynamicString path;
    Quarrix::FS_GetPathName(locator, path);
    EXPECT_EQ(std::string(path.CStr()), fPath);
}

TEST_F(FWMinimumFontSize, FileContentsAndWhatTheyRead)
{
    const struct {
        const char* what;
        const char* hex;
        bool flag;
        int32_t size;
    } cases[] = {
        {"standard, 9", "01 09", true, 9},
        {"flag 2 is not true", "02 0C", false, 12},
        {"flag 0", "00 30", false, 48},
        {"flag 255", "FF 10", false, 16},
        {"size 0", "01 00", true, 0},
        {"size 255 is unsigned", "00 FF", false, 255},
        {"bytes after the two are not read", "00 0E 01 02 03", false, 14},
        // Too short: the defaults.
        {"empty", "", true, 9},
        {"one byte", "00", true, 9},
    };
    // The last row holds a lone 00, yet the flag reads as true: a short file is ignored as a
    // whole, not used as far as it goes.
    for (const auto& c : cases) {
        WriteWholeFile(fPath, FromHex(c.hex));
        Read();
        EXPECT_EQ(fFlag, c.flag) << c.what;
        EXPECT_EQ(fSize, c.size) << c.what;
    }
}

TEST_F(FWMinimumFontSize, AMissingFileGivesTheDefaultsAndIsNotCreated)
{
    Read();
    EXPECT_TRUE(fFlag);
    EXPECT_EQ(fSize, 9);
    // A null result shows that reading did not create the file.
    EXPECT_EQ(std::fopen(fPath.c_str(), "rb"), nullptr);
}

TEST_F(FWMinimumFontSize, AFolderInThePlaceOfTheFileGivesTheDefaults)
{
    // A folder at this path makes opening the file fail although the name exists.
    ASSERT_NE(CreateDirectoryA(fPath.c_str(), nullptr), 0);
    Read();
    EXPECT_TRUE(fFlag);
    EXPECT_EQ(fSize, 9);
    FWWriteMinimumFontSize(false, 20);   // dropped silently
    // TearDown's std::remove deletes files, not folders, so the folder has to go here or it would
    // block the file in later tests.
    RemoveDirectoryA(fPath.c_str());
}

TEST_F(FWMinimumFontSize, WritesTwoBytesThatReadBack)
{
    const struct {
        bool flag;
        int32_t size;
        const char* hex;
        int32_t readSize;
    } cases[] = {
        {false, 12, "00 0C", 12},
        {true, 9, "01 09", 9},
        {false, 255, "00 FF", 255},
        // The size is kept modulo 256.
        {false, 256 + 14, "00 0E", 14},
    };
    for (const auto& c : cases) {
        // The size is stored in one byte: 270 leaves 270 - 256 = 14, written as 0E.
        FWWriteMinimumFontSize(c.flag, c.size);
        EXPECT_EQ(ReadWholeFile(fPath), FromHex(c.hex)) << c.size;
        Read();
        EXPECT_EQ(fFlag, c.flag) << c.size;
        EXPECT_EQ(fSize, c.readSize);
    }
}

TEST_F(FWMinimumFontSize, WritingKeepsWhatFollowsTheTwoBytes)
{
    WriteWholeFile(fPath, FromHex("01 09 AA BB"));
    FWWriteMinimumFontSize(false, 11);
    // The two bytes are overwritten in place and the file is not cut off: 11 becomes 0B, and AA BB
    // stay.
    EXPECT_EQ(ReadWholeFile(fPath), FromHex("00 0B AA BB"));
}

TEST_F(FWMinimumFontSize, ResetWritesStandardAndNine)
{
    FWWriteMinimumFontSize(false, 30);
    FWResetMinimumFontSize();
    EXPECT_EQ(ReadWholeFile(fPath), FromHex("01 09"));
}

// Uses no fixture, so the package is not started and there is no preferences folder to find. The
// final write has no result to check; it only has to return.
TEST(FWMinimumFontSizeWithoutPackage, ReadingGivesTheDefaultsAndWritingIsDropped)
{
    bool flag = false;
    int32_t size = 0;
    FWReadMinimumFontSize(flag, size);
    EXPECT_TRUE(flag);
    EXPECT_EQ(size, 9);
    FWWriteMinimumFontSize(false, 12);
}
