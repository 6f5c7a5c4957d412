// The master's preferences file against the render control over fake threads.
#include "Fwg_Prefs.h"
#include "RmControlSupport.h"

#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "TestFiles.h"
#include "TestFolders.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Asks the preferences code itself for the place of its file, so the tests write, read and remove
// the same file that Fwg_StorePrefs and Fwg_ApplyPrefs use.
std::string PrefsPath()
{
    Quarrix::FS_Locator locator;
    Fwg_PrefsLocator(locator);
    FWDynamicString path;
    Quarrix::FS_LocatorToPath(locator, path, false);
    return path.CStr();
}

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(char(b));
    return s;
}

std::string Entry(const std::string& name, int enabled)
{
    return Bytes({0, int(name.size())}) + name + Bytes({enabled});
}

class FwgPrefs : public ::testing::Test {
protected:
    void SetUp() override { std::remove(PrefsPath().c_str()); }
    void TearDown() override
    {
        rig.reset();
        std::remove(PrefsPath().c_str());
    }
    // Each call starts from a fresh control, so a test may apply several files in turn without
    // slaves of the previous one adding to the count. Answers the messages shown, in order; an
    // empty list means that nothing was reported.
    std::vector<std::string> Apply()
    {
        rig = std::make_unique<ControlRig>();
        std::vector<std::string> shown;
        Fwg_ApplyPrefs(*rig->control, [&](const char* text) { shown.push_back(text); });
        return shown;
    }
    std::unique_ptr<ControlRig> rig;
};

const char kUnreadable[] =
    "Sorry, the preferences couldn't be read. The slave IP addresses will have to be entered "
    "again.";

TEST_F(FwgPrefs, NoFileOrVersionOneLeavesTheLocalSlaveEnabledAlone)
{
    EXPECT_TRUE(Apply().empty());
    EXPECT_EQ(rig->control->SlaveCount(), 1);
    // The first four bytes are the version, high byte first, here 1. No flag for the local slave
    // is taken from such a file, so the zeros after the version must not switch it off.
    WriteWholeFile(PrefsPath(), Bytes({0, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(Apply().empty());
    EXPECT_EQ(rig->control->SlaveCount(), 1);
    EXPECT_TRUE(rig->control->IsSlaveEnabled(0));
}

TEST_F(FwgPrefs, TwoEntriesAreAppliedAndWrittenBackByteForByte)
{
    // After version 2 come the local slave's flag (0, disabled) and a two-byte count (0, 2), then
    // the entries.
    const std::string file = Bytes({0, 0, 0, 2, 0, 0, 2}) + Entry("127.0.0.2:1616", 1) +
                             Entry("127.0.0.3:2000", 0);
    WriteWholeFile(PrefsPath(), file);
    EXPECT_TRUE(Apply().empty());
    ASSERT_EQ(rig->control->SlaveCount(), 3);
    EXPECT_FALSE(rig->control->IsSlaveEnabled(0));
    EXPECT_EQ(rig->control->SlaveName(1), "127.0.0.2:1616");
    EXPECT_TRUE(rig->control->IsSlaveEnabled(1));
    EXPECT_EQ(rig->control->SlaveName(2), "127.0.0.3:2000");
    EXPECT_FALSE(rig->control->IsSlaveEnabled(2));
    // With the file gone, the comparison below can pass only on bytes that Fwg_StorePrefs has
    // written.
    std::remove(PrefsPath().c_str());
    Fwg_StorePrefs(*rig->control);
    EXPECT_EQ(ReadWholeFile(PrefsPath()), file);
}

TEST_F(FwgPrefs, EveryTruncationIsRefusedWhole)
{
    const std::string file = Bytes({0, 0, 0, 2, 1, 0, 2}) + Entry("127.0.0.2:1616", 1) +
                             Entry("127.0.0.3:2000", 0);
    // The whole file is 7 + 17 + 17 = 41 bytes, so lengths 1 to 40 are tried. At 24 the first
    // entry is complete and still must not be applied: only the local slave may remain.
    for (size_t length = 1; length < file.size(); ++length) {
        WriteWholeFile(PrefsPath(), file.substr(0, length));
        EXPECT_EQ(Apply(), std::vector<std::string>{kUnreadable}) << length;
        EXPECT_EQ(rig->control->SlaveCount(), 1) << length;
    }
}

TEST_F(FwgPrefs, UnusableAddressesAreCountedAndTheOthersKeepTheirFlags)
{
    WriteWholeFile(PrefsPath(), Bytes({0, 0, 0, 2, 1, 0, 3}) + Entry("127.0.0.2:0", 1) +
                                    Entry("127.0.0.3:1616", 0) + Entry("127.0.0.4:1616", 1));
    EXPECT_EQ(Apply(), std::vector<std::string>{
                           "One of the slave IP addresses couldn't be read from the preference "
                           "file and must be entered again."});
    // Port 0 is refused, so the local slave and two others remain. The dropped entry's flag was 1
    // and the next one's 0; slave 1 being disabled shows that the flags did not shift by one.
    ASSERT_EQ(rig->control->SlaveCount(), 3);
    EXPECT_FALSE(rig->control->IsSlaveEnabled(1));
    EXPECT_TRUE(rig->control->IsSlaveEnabled(2));

    // Port 70000 is above the largest, 65535. With two entries refused the message changes to its
    // plural form.
    WriteWholeFile(PrefsPath(), Bytes({0, 0, 0, 2, 1, 0, 2}) + Entry("127.0.0.2:0", 1) +
                                    Entry("127.0.0.3:70000", 0));
    EXPECT_EQ(Apply(), std::vector<std::string>{
                           "Some slave IP addresses couldn't be read from the preference file "
                           "and must be entered again."});
    EXPECT_EQ(rig->control->SlaveCount(), 1);
}

TEST_F(FwgPrefs, NamesTooLongForTheirLengthFieldAreLeftOut)
{
    Fwg_Prefs prefs;
    prefs.SetLocalEnabled(true);
    // Two length bytes reach 65535 at most, so this name cannot be stored. The count expected
    // below is 1, not 2: a skipped name must not be counted, or a reader would look for an entry
    // that isn't there.
    prefs.AddSlave(std::string(70000, 'a'), true);
    prefs.AddSlave("127.0.0.2:1616", false);
    prefs.Write();
    EXPECT_EQ(ReadWholeFile(PrefsPath()),
              Bytes({0, 0, 0, 2, 1, 0, 1}) + Entry("127.0.0.2:1616", 0));
}

} // namespace
