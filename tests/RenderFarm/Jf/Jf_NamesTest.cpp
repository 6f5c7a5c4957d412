/*
 * Pins down how render jobs and their files are named on disk. Tables of names go through the
 * recognisers, and names built from frame numbers go back through the recogniser and the number
 * reader, so that making and reading stay in step. A job folder's name is split into the job's
 * name and its time stamp, and the last test compares complete locators with the expected paths.
 * The parsing calls take a pointer and a length, so the tests must pass lengths that match their
 * text.
 */
#include "JfTestSupport.h"

#include "FWStr.h"

#include <cstring>

namespace {

struct NameCase {
    const char* name;
    bool accepted;
};

} // namespace

TEST(Jf_Names, ControlFileNames)
{
    // The part before the extension must be 17 characters, 10 of prefix and 7 digits, with case
    // respected. The ".old" case passes, so the extension need not be "ccn".
    const NameCase cases[] = {
        {"PixlorTemp0000012.ccn", true},
        {"PixlorTemp0000012", true},
        {"PixlorTemp9999999.old", true},
        {"PixlorTemp12.ccn", false},
        {"pixlortemp0000012.ccn", false},
        {"PixlorTemp000001a.ccn", false},
        // Cut at its last '.', it keeps 21 characters.
        {"PixlorTemp0000012.ccn.bak", false},
        {"PixlorTemp00000123.ccn", false},
        {"XixlorTemp0000012.ccn", false},
        {"", false},
        {".ccn", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Jf_IsControlFileName(c.name, static_cast<int32_t>(std::strlen(c.name))),
                  c.accepted)
            << c.name;
    // The length 21 includes the extension; the number comes from the seven digits after the
    // ten-character prefix, "0000012", which gives 12.
    EXPECT_EQ(Jf_GetFrameNumber("PixlorTemp0000012.ccn", 21), 12);
    EXPECT_EQ(Jf_GetFrameNumber("PixlorTemp9999999", 17), 9999999);
    // A name too short to hold the digits reads what it has, never beyond.
    EXPECT_EQ(Jf_GetFrameNumber("PixlorTemp12", 12), 12);
}

TEST(Jf_Names, OutputFrameNames)
{
    // An output frame name is exactly 12 characters, "Frame" and seven digits, so six or eight
    // digits are both refused.
    const NameCase cases[] = {
        {"Frame0000012", true},
        {"Frame0000000", true},
        // The frame name has no room for an extension.
        {"Frame0000012.img", false},
        {"frame0000012", false},
        {"Frame000001x", false},
        {"Frame000012", false},
        {"Frame00000123", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Jf_IsOutputFrameName(c.name, static_cast<int32_t>(std::strlen(c.name))),
                  c.accepted)
            << c.name;
}

TEST(Jf_Names, NumberedNamesHaveSevenDigits)
{
    const struct {
        int32_t frame;
        const char* control;
        const char* output;
    } cases[] = {
        {0, "PixlorTemp0000000", "Frame0000000"},
        {1, "PixlorTemp0000001", "Frame0000001"},
        {12, "PixlorTemp0000012", "Frame0000012"},
        {9999999, "PixlorTemp9999999", "Frame9999999"},
    };
    for (const auto& c : cases) {
        FWStr<31> control, output;
        Jf_MakeControlFileName(c.frame, control);
        Jf_MakeOutputFrameName(c.frame, output);
        EXPECT_STREQ(control.CStr(), c.control);
        EXPECT_STREQ(output.CStr(), c.output);
        EXPECT_TRUE(Jf_IsControlFileName(control.CStr(), control.Length()));
        // Closes the circle: the number read back must be the one the name was made from, at both
        // ends of the seven-digit range.
        EXPECT_EQ(Jf_GetFrameNumber(control.CStr(), control.Length()), c.frame);
    }
    // Beyond seven digits the name is still made whole, and nobody takes it for a frame.
    FWStr<31> tooLarge;
    // Eight digits make 18 characters where the recogniser wants 17, so the name is refused.
    Jf_MakeControlFileName(12345678, tooLarge);
    EXPECT_STREQ(tooLarge.CStr(), "PixlorTemp12345678");
    EXPECT_FALSE(Jf_IsControlFileName(tooLarge.CStr(), tooLarge.Length()));
}

TEST(Jf_Names, JobNameAndStampSplitAtTheLastFourteen)
{
    FWStr<255> name, stamp;
    // The split counts from the end: 18 characters less the 14 of the stamp leave 4, "Shot".
    Jf_GetJobName("Shot20040305140709", 18, name);
    Jf_GetJobStamp("Shot20040305140709", 18, stamp);
    EXPECT_STREQ(name.CStr(), "Shot");
    EXPECT_STREQ(stamp.CStr(), "20040305140709");

    // With 14 characters nothing is left for the name, and the "Shot" still in the string must be
    // replaced by an empty one.
    Jf_GetJobName("20040305140709", 14, name);
    EXPECT_STREQ(name.CStr(), "");

    std::tm when = {};
    // The tm structure counts years from 1900 and months from 0, so month 2 is written as "03".
    when.tm_year = 2004 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    Jf_MakeJobStamp(when, stamp);
    EXPECT_STREQ(stamp.CStr(), "20040305140709");
}

TEST_F(JfTest, LocatorsNameTheLayout)
{
    // The calls fill a locator passed to them, so each row builds its own in a lambda that is run
    // on the spot. Folders are expected to have type 0.
    const struct {
        Quarrix::FS_Locator locator;
        std::string path;
        uint32_t type;
    } cases[] = {
        {[] { Quarrix::FS_Locator l; Jf_GetJobFolder("Shot20040305140709", 18, l); return l; }(),
         "Shot20040305140709", 0},
        {[] { Quarrix::FS_Locator l; Jf_GetDescriptorFile("Shot20040305140709", 18, l); return l; }(),
         "Shot20040305140709\\Drovemark_temp.dvt", Jf_DescriptorFileType()},
        {[] { Quarrix::FS_Locator l; Jf_GetControlFile("Shot20040305140709", 18, 12, l); return l; }(),
         "Shot20040305140709\\Control Files\\PixlorTemp0000012.ccn", Jf_ControlFileType()},
        {[] { Quarrix::FS_Locator l; Jf_GetOutputFrameFile("Shot20040305140709", 18, 3, l); return l; }(),
         "Shot20040305140709\\Output\\Frame0000003.img", Jf_ImageFileType()},
        {[] { Quarrix::FS_Locator l; Jf_GetTempControlFile(7, "Shot", 4, l); return l; }(),
         "Temp_Shot\\Control Files\\PixlorTemp0000007.ccn", Jf_ControlFileType()},
        // Only the given length of the name counts.
        {[] { Quarrix::FS_Locator l; Jf_GetOutputFolder("Shot20040305140709xyz", 18, l); return l; }(),
         "Shot20040305140709\\Output", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathOf(c.locator), JobsPath(c.path));
        EXPECT_EQ(c.locator.GetFileType(), c.type) << c.path;
    }
    Quarrix::FS_Locator jobs;
    Jf_GetJobsFolder(jobs);
    EXPECT_STREQ(jobs.GetLastComponent().CStr(), "Drovemark Jobs");
}
