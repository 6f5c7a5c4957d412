/*
 * Checks how the slave port is stored: a six-byte file with a four-byte version and a two-byte
 * port, both big-endian. The fixture finds the file's place through the module's own locator, then
 * handles the file directly, so reading and writing are each tested against exact bytes. Each test
 * starts and ends without the file.
 */
#include "Rs_SlavePrefs.h"
#include "Rs_SlavePrefsX.h"

#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_Package.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "HexBytes.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

namespace {

class Rs_SlavePrefs : public testing::Test {
protected:
    void SetUp() override
    {
        Quarrix::FS_Package::Init();
        Rs_SlavePrefsLocation(fLocation);
        FWDynamicString path;
        Quarrix::FS_GetPathName(fLocation, path);
        fPath = path.CStr();
        Remove();
    }
    void TearDown() override
    {
        // Windows does not delete a read-only file, and a test that stops early may leave it so.
        SetFileAttributesA(fPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        Remove();
        Quarrix::FS_Package::CleanUp();
    }
    void Remove() { DeleteFileA(fPath.c_str()); }
    bool Exists() const
    {
        return GetFileAttributesA(fPath.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    Quarrix::FS_Locator fLocation;
    std::string fPath;
};

} // namespace

TEST_F(Rs_SlavePrefs, LivesInThePreferencesFolder)
{
    EXPECT_STREQ(fLocation.GetLastComponent().CStr(), "DrovemarkSlavePrefs");
    EXPECT_STREQ(fLocation.GetComponent(fLocation.GetComponentCount() - 2).CStr(), "Preferences");
    EXPECT_EQ(fLocation.GetFileType(), 0u);
}

TEST_F(Rs_SlavePrefs, AMissingFileReadsAsTheDefaultPortAndStaysMissing)
{
    // Reading answers the default without creating the file.
    EXPECT_EQ(Rs_ReadSlavePort(), 1616);
    EXPECT_FALSE(Exists());
}

TEST_F(Rs_SlavePrefs, WritesSixBigEndianBytes)
{
    Rs_WriteSlavePort(5000);
    // 5000 is 0x1388, stored as 13 88 behind version 1.
    EXPECT_EQ(ReadWholeFile(fPath), FromHex("00 00 00 01 13 88"));
    EXPECT_EQ(Rs_ReadSlavePort(), 5000);
}

TEST_F(Rs_SlavePrefs, PortsRoundTripUnsigned)
{
    // Ports from 32768 up would turn negative if the two bytes were read as a signed number.
    for (uint16_t port : {uint16_t(65535), uint16_t(1024), uint16_t(0), uint16_t(32768)}) {
        Rs_WriteSlavePort(port);
        EXPECT_EQ(Rs_ReadSlavePort(), port);
    }
    // Bytes behind the port are never read.
    WriteWholeFile(fPath, FromHex("00 00 00 01 FF FF 12 34"));
    EXPECT_EQ(Rs_ReadSlavePort(), 65535);
}

TEST_F(Rs_SlavePrefs, UnusableFilesFailWithTheModulesException)
{
    // Read as big-endian, the third case is version 0x01000000, not 1.
    const struct {
        const char* what;
        const char* hex;
    } cases[] = {
        {"version 2", "00 00 00 02 13 88"},
        {"version 0", "00 00 00 00 13 88"},
        {"little-endian version", "01 00 00 00 13 88"},
        {"only the version", "00 00 00 01"},
        {"five bytes", "00 00 00 01 13"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        WriteWholeFile(fPath, FromHex(c.hex));
        try {
            Rs_ReadSlavePort();
            ADD_FAILURE() << c.what << " was read";
        } catch (const Rs_SlavePrefsX& x) {
            EXPECT_STREQ(x.GetName(), "Rs_SlavePrefsX") << c.what;
        }
    }
    EXPECT_STRNE(Rs_SlavePrefsX::Description(), "");
    // One family with the other render-slave failures.
    EXPECT_THROW(Rs_ReadSlavePort(), Rs_ExceptionX);
}

TEST_F(Rs_SlavePrefs, AFailedWriteKeepsTheOldFile)
{
    Rs_WriteSlavePort(5000);
    ASSERT_TRUE(SetFileAttributesA(fPath.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(Rs_WriteSlavePort(6000), Quarrix::FS_Exception);
    SetFileAttributesA(fPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The first file's bytes must be intact: the failed write may neither shorten it nor change
    // it.
    EXPECT_EQ(ReadWholeFile(fPath), FromHex("00 00 00 01 13 88"));
    EXPECT_EQ(Rs_ReadSlavePort(), 5000);

    // Over an existing file the new one replaces it whole.
    Rs_WriteSlavePort(6000);
    // 6000 is 0x1770.
    EXPECT_EQ(ReadWholeFile(fPath), FromHex("00 00 00 01 17 70"));
}
