/*
 * Checks how a slave turns a master's address and the names it sends into paths below the program
 * folder. The name rules and the address format are tested alone; the fixture tests then build job
 * folders on them, make files there and repoint control file entries. The owner and the folders on
 * disk outlive a single test, so the fixture resets the slave around each one. A bad name has to
 * end in RCP_BadFileNameX, whichever call it comes in through.
 */
#include "RCP_SlaveFiles.h"

#include "RCP_ExceptionX.h"
#include "RCP_Owner.h"
#include "RCPTestSupport.h"

#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace Quarrix;

namespace {

// The bytes are read from the top: 0xC0, 0xA8, 0x01 and 0x14 give the folder 192_168_1_20 that the
// paths below spell out.
constexpr uint32_t kMaster = 0xC0A80114;  // 192.168.1.20

std::string FilePath(const FS_Locator& locator)
{
    FWDynamicString path;
    FS_LocatorToPath(locator, path, false);
    return path.CStr();
}

// Resetting on both sides matters because a failed ASSERT leaves a test early, perhaps with the
// owner still set; TearDown runs even then.
class RCPSlaveFiles : public ::testing::Test {
protected:
    void SetUp() override { ResetSlave(); }
    void TearDown() override { ResetSlave(); }
};

} // namespace

TEST(RCPPlainComponent, NamesThatStayInTheirFolder)
{
    // Near misses of the refused names: dots inside a name, two digits after COM, a device name
    // only as the extension, and 255 characters, the longest length taken.
    const std::string accepted[] = {"mat_1", "Pixlor_temp", "Drovemark_Output.img", "a b",
                                    ".hidden", "a..b", "CONSOLE", "COM10", "COMX", "LPT",
                                    "NULL.txt", "x.CON", "\xE9t\xE9", std::string(255, 'n')};
    for (const std::string& name : accepted)
        EXPECT_TRUE(RCP_IsPlainComponent(FWDynamicString(name.c_str()))) << name;
}

TEST(RCPPlainComponent, NamesThatCouldLeaveTheFolderOrNameADevice)
{
    // Device names count in either case and with an extension, even with a space before the dot,
    // as in "CON .txt". The bytes 0xB9 and 0xB2 are superscript digits in Latin-1, which Windows
    // also takes as port numbers. 256 characters is one over the limit.
    const std::string refused[] = {
        "", ".", "..", "...", "a\\b", "\\", "a/b", "c:x", "x:", "file:stream",
        "CON", "con", "Con.txt", "NUL", "nul.tar.gz", "AUX", "PRN", "COM1", "com9.log", "LPT1",
        "LPT0", "COM\xB9", "lpt\xB2.x", "CON .txt", "CONIN$", "conout$", "CLOCK$", "a.",
        "a ", "a?b", "a*", "a<b", "a>b", "a|b", "a\"b", "tab\tname", std::string(1, '\x7F') + "\x01",
        std::string(256, 'n')};
    for (const std::string& name : refused) {
        EXPECT_FALSE(RCP_IsPlainComponent(FWDynamicString(name.c_str()))) << name;
        EXPECT_THROW(RCP_CheckPlainComponent(FWDynamicString(name.c_str())), RCP_BadFileNameX)
            << name;
    }
}

TEST(RCPMasterFolderName, FourDecimalBytesMostSignificantFirst)
{
    struct Case {
        uint32_t address;
        const char* name;
    };
    // Bytes from 0x80 up must print unsigned, so 0xFF gives 255, and small ones get no leading
    // zeros.
    const Case cases[] = {{kMaster, "192_168_1_20"},
                          {0, "0_0_0_0"},
                          {0x7F000001, "127_0_0_1"},
                          {0xFFFFFFFF, "255_255_255_255"}};
    for (const Case& c : cases) {
        FWDynamicString name;
        RCP_MakeMasterFolderName(c.address, name);
        EXPECT_STREQ(c.name, name.CStr());
    }
}

TEST_F(RCPSlaveFiles, JobFolderOfAMasterAt192_168_1_20)
{
    FS_Locator folder;
    RCP_GetJobFolder(kMaster, FWDynamicString("Shot"), folder);
    EXPECT_EQ(ProgramFolder() + "192_168_1_20\\Shot", FilePath(folder));
    // An empty display name is no error here, although the plain name check refuses it: the result
    // is the master's own folder.
    RCP_GetJobFolder(kMaster, FWDynamicString(), folder);
    EXPECT_EQ(ProgramFolder() + "192_168_1_20", FilePath(folder));
    // Getting the folder only works out a path; making it on disk is left to RCP_PrepareJobFolder.
    EXPECT_FALSE(PathIsFolder(ProgramFolder() + "192_168_1_20"));
}

TEST_F(RCPSlaveFiles, DisplayNamesThatLeaveTheFolderAreRefused)
{
    for (const char* name : {"..", "a\\..\\..", "C:", "NUL", "x/y"}) {
        FS_Locator folder;
        EXPECT_THROW(RCP_PrepareJobFolder(kMaster, FWDynamicString(name), folder),
                     RCP_BadFileNameX)
            << name;
    }
    // The name is checked before anything is made, so a refusal leaves not even the master's
    // folder behind.
    EXPECT_FALSE(PathIsFolder(ProgramFolder() + "192_168_1_20"));
}

TEST_F(RCPSlaveFiles, DisplayNameTooLongForTheSystemIsRefused)
{
    // 250 characters pass as a component, so it is the whole path that is too long: the 13 of
    // "192_168_1_20\" and these make 263, over the 260 of MAX_PATH before the program folder is
    // added.
    const std::string name(250, 'd');
    FS_Locator folder;
    EXPECT_THROW(RCP_PrepareJobFolder(kMaster, FWDynamicString(name.c_str()), folder),
                 RCP_BadFileNameX);
}

TEST_F(RCPSlaveFiles, PreparingMakesTheFoldersAndEmptiesTemp)
{
    FS_Locator folder;
    RCP_PrepareJobFolder(kMaster, FWDynamicString("Shot"), folder);
    const std::string job = ProgramFolder() + "192_168_1_20\\Shot\\";
    ASSERT_TRUE(PathIsFolder(job + "Temp"));

    WriteWholeFile(job + "Temp\\scratch1", "x");
    WriteWholeFile(job + "Temp\\scratch2.tmp", "y");
    MakeFolder(job + "Temp\\kept");
    WriteWholeFile(job + "input", "stays");
    // Preparing the same job again deletes the plain files in Temp, but keeps its subfolders and
    // the inputs beside it.
    RCP_PrepareJobFolder(kMaster, FWDynamicString("Shot"), folder);
    EXPECT_FALSE(PathIsFile(job + "Temp\\scratch1"));
    EXPECT_FALSE(PathIsFile(job + "Temp\\scratch2.tmp"));
    EXPECT_TRUE(PathIsFolder(job + "Temp\\kept"));
    EXPECT_EQ("stays", ReadWholeFile(job + "input"));
}

TEST_F(RCPSlaveFiles, FilesInTheWayOfTheFoldersMakeRoom)
{
    WriteWholeFile(ProgramFolder() + "192_168_1_20", "a file");
    FS_Locator folder;
    RCP_PrepareJobFolder(kMaster, FWDynamicString("Shot"), folder);
    EXPECT_TRUE(PathIsFolder(ProgramFolder() + "192_168_1_20\\Shot\\Temp"));

    // The folder made above has to go first, so that a file can take its name and block the last
    // level instead of the first.
    RemoveTree(ProgramFolder() + "192_168_1_20\\Shot\\Temp");
    WriteWholeFile(ProgramFolder() + "192_168_1_20\\Shot\\Temp", "a file");
    RCP_PrepareJobFolder(kMaster, FWDynamicString("Shot"), folder);
    EXPECT_TRUE(PathIsFolder(ProgramFolder() + "192_168_1_20\\Shot\\Temp"));
}

TEST_F(RCPSlaveFiles, OwnersJobFolderIsNamedAfterTheOwnersAddress)
{
    int32_t id = 0x01020304;
    FWDynamicString folderName("Shot20040305140709");
    FWDynamicString displayName("Shot");
    ASSERT_TRUE(RCP_Owner::Acquire(id, kMaster, folderName, displayName));
    FS_Locator folder;
    // This overload takes the address and name from the current owner. The folder comes from the
    // display name "Shot", not from the dated folder name.
    RCP_PrepareJobFolder(folder);
    EXPECT_EQ(ProgramFolder() + "192_168_1_20\\Shot", FilePath(folder));
    EXPECT_TRUE(PathIsFolder(ProgramFolder() + "192_168_1_20\\Shot\\Temp"));
}

TEST_F(RCPSlaveFiles, SlaveFileCarriesTypeAndRefusesBadNames)
{
    FS_Locator folder;
    RCP_GetJobFolder(kMaster, FWDynamicString("Shot"), folder);
    FS_Locator file;
    // The file type decides the extension: this value adds ".ccn" to the name.
    RCP_MakeSlaveFile(folder, FWDynamicString("Pixlor_temp"), 0x48564443, file);
    EXPECT_EQ(ProgramFolder() + "192_168_1_20\\Shot\\Pixlor_temp.ccn", FilePath(file));
    EXPECT_THROW(RCP_MakeSlaveFile(folder, FWDynamicString(".."), 0, file), RCP_BadFileNameX);
    // The name alone would pass, but with the 18 characters of "192_168_1_20\Shot\" it makes 258,
    // and even a drive root in front takes that past MAX_PATH.
    EXPECT_THROW(RCP_MakeSlaveFile(folder, FWDynamicString(std::string(240, 'f').c_str()), 0, file),
                 RCP_BadFileNameX);
}

TEST_F(RCPSlaveFiles, EntriesArePointedAtTheSlavesCopies)
{
    FS_Locator job;
    RCP_GetJobFolder(kMaster, FWDynamicString("Shot"), job);
    const std::string program = ProgramFolder();
    const std::string jobPath = program + "192_168_1_20\\Shot\\";
    struct Case {
        int32_t flags;
        std::vector<std::string> original;
        std::vector<std::string> local;
        std::string path;
        // Bit 0x04 goes only when it sent the file to Temp: 0x05 becomes 0x01, while 0x14 keeps it
        // because 0x10 decides the folder there.
        int32_t flagsAfter;
    };
    // The file name is the last component of the local path, or of the original path if the local
    // one is empty; the folders before it are dropped, so {"D:", "s2"} ends as Temp\s2. Without
    // bit 0x01, 0x10 goes before 0x20, as 0x30 shows.
    const Case cases[] = {
        {0x00, {"C:", "wood.img"}, {"mat_1"}, jobPath + "mat_1", 0x00},
        {0x01, {"C:", "out.img"}, {"Drovemark_Output.img"}, jobPath + "Drovemark_Output.img", 0x01},
        {0x04, {"C:", "T", "scratch"}, {}, jobPath + "Temp\\scratch", 0x00},
        {0x05, {"C:", "scratch.img"}, {"D:", "s2"}, jobPath + "Temp\\s2", 0x01},
        {0x10, {"C:", "Plug", "blur.dll"}, {"C:", "Plug", "blur.dll"}, program + "ZA Dodurar\\blur.dll", 0x10},
        {0x14, {"C:", "p.dll"}, {}, program + "ZA Dodurar\\p.dll", 0x14},
        {0x20, {"C:", "Sh", "marble.sh"}, {"marble.sh"}, program + "HV Shaders\\marble.sh", 0x20},
        {0x30, {"C:", "both"}, {}, program + "ZA Dodurar\\both", 0x30},
        // What the renderer writes stays in the job folder, whatever else the flags say.
        {0x11, {"C:", "Plug", "blur.dll"}, {"blur.dll"}, jobPath + "blur.dll", 0x11},
        {0x15, {"C:", "p.dll"}, {}, jobPath + "Temp\\p.dll", 0x11},
        {0x21, {"C:", "Sh", "marble.sh"}, {"marble.sh"}, jobPath + "marble.sh", 0x21},
        {0x31, {"C:", "both"}, {}, jobPath + "both", 0x31},
    };
    RCP_ControlFileEntries entries;
    for (const Case& c : cases) {
        RCP_ControlFileEntry entry;
        entry.SetFlags(c.flags);
        FS_Locator path;
        for (const std::string& component : c.original)
            path.AppendComponent(component.c_str());
        entry.SetOriginalPath(path);
        // Without this the local components would be added behind the original ones, and an empty
        // local list would not give an empty path.
        path.Clear();
        for (const std::string& component : c.local)
            path.AppendComponent(component.c_str());
        entry.SetLocalPath(path);
        entries.push_back(entry);
    }
    // An entry with neither path has no name to place, so it must come through with its local path
    // empty and bit 0x04 still set.
    RCP_ControlFileEntry untouched;
    untouched.SetFlags(0x04);
    entries.push_back(untouched);

    RCP_RepointControlFileEntries(entries, job);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        FS_Locator local;
        entries[i].GetLocalPath(local);
        EXPECT_EQ(cases[i].path, FilePath(local)) << i;
        EXPECT_EQ(cases[i].flagsAfter, entries[i].GetFlags()) << i;
        FS_Locator original;
        entries[i].GetOriginalPath(original);
        // Only the local path is rewritten; the original must keep its components.
        EXPECT_EQ(cases[i].original.size(), original.GetComponentCount()) << i;
    }
    FS_Locator local;
    entries.back().GetLocalPath(local);
    EXPECT_EQ(0u, local.GetComponentCount());
    EXPECT_EQ(0x04, entries.back().GetFlags());
}

TEST_F(RCPSlaveFiles, EntryNamesThatLeaveTheirFolderAreRefused)
{
    FS_Locator job;
    RCP_GetJobFolder(kMaster, FWDynamicString("Shot"), job);
    // One flag value for each destination (job folder, Temp and the two program subfolders), so
    // that no branch can skip the name check.
    for (int32_t flags : {0x00, 0x04, 0x10, 0x20}) {
        for (const char* name : {"..", "CON", "lpt1.img", "a:b"}) {
            RCP_ControlFileEntry entry;
            entry.SetFlags(flags);
            FS_Locator path;
            path.AppendComponent(name);
            entry.SetLocalPath(path);
            RCP_ControlFileEntries entries(1, entry);
            EXPECT_THROW(RCP_RepointControlFileEntries(entries, job), RCP_BadFileNameX)
                << flags << " " << name;
        }
    }
}

TEST_F(RCPSlaveFiles, OwnerIsTheIdTogetherWithTheAddress)
{
    int32_t id = 7;
    FWDynamicString folderName("A20040305140709");
    FWDynamicString displayName("A");
    ASSERT_TRUE(RCP_Owner::Acquire(id, 0x7F000001, folderName, displayName));
    EXPECT_TRUE(RCP_Owner::IsOwnedBy(7, 0x7F000001));
    EXPECT_TRUE(RCP_Owner::IsOwnedByAnother(7, kMaster));
    EXPECT_TRUE(RCP_Owner::IsOwnedByAnother(8, 0x7F000001));

    struct Attempt {
        int32_t id;
        uint32_t peer;
    };
    // Each attempt differs from the owner in one half only, first the id and then the address;
    // either is enough to be refused.
    for (const Attempt& other : {Attempt{8, 0x7F000001}, Attempt{7, kMaster}}) {
        int32_t otherId = other.id;
        FWDynamicString otherFolder("B20040305140709");
        FWDynamicString otherName("B");
        EXPECT_FALSE(RCP_Owner::Acquire(otherId, other.peer, otherFolder, otherName));
        // A refused Acquire writes the current owner's id and names over the caller's arguments,
        // which is why the attempts pass copies.
        EXPECT_EQ(7, otherId);
        EXPECT_STREQ("A", otherName.CStr());
        EXPECT_STREQ("A20040305140709", otherFolder.CStr());
    }
    FWDynamicString renamed("A2");
    // The owner itself may acquire again, and the new display name then replaces the old one.
    EXPECT_TRUE(RCP_Owner::Acquire(id, 0x7F000001, folderName, renamed));
    FWDynamicString name;
    RCP_Owner::GetName(name);
    EXPECT_STREQ("A2", name.CStr());

    RCP_Owner::Release();
    EXPECT_EQ(0, RCP_Owner::GetId());
    EXPECT_FALSE(RCP_Owner::IsOwnedByAnother(8, kMaster));
    // With no owner the id reads 0, yet a caller with id 0 and address 0 must not pass for the
    // owner.
    EXPECT_FALSE(RCP_Owner::IsOwnedBy(0, 0));
}
