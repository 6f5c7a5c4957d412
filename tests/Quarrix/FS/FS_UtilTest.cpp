/*
 * Runs the file-system functions on real files and folders: existence, creating, moving, copying,
 * deleting, dates, directory walks, nested folders and temporary names. Each fixture test works in
 * its own scratch folder, set up once the package is running and released before it goes down. The
 * disk is mostly prepared and inspected through helpers that take path strings, while the
 * functions under test get locators, so their results are checked by separate means. One plain
 * test covers the date type alone, without touching the disk.
 */
#include "FSTestSupport.h"
#include "FS_DateTime.h"
#include "FS_DirectoryAction.h"
#include "FS_Exception.h"
#include "FS_FileAction.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Util.h"
#include "FWStr.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

using namespace Quarrix;
using testing::UnorderedElementsAre;

namespace {

class FS_UtilTest : public FSPackageTest {
protected:
    void SetUp() override
    {
        FSPackageTest::SetUp();
        // The folder takes the name of the running test, which keeps the tests of this fixture
        // apart.
        scratch = new ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the scratch folder goes while the package is still up.
        delete scratch;
        FSPackageTest::TearDown();
    }
    // Stays null if SetUp fails early; TearDown may then still delete it, since deleting null does
    // nothing.
    ScratchFolder* scratch = nullptr;
};

// The single Perform overrides the function of both bases, so one object type serves file walks
// and folder walks. Multisets keep duplicates, so an item visited twice would show up in the
// comparison.
struct Listing : FS_FileAction, FS_DirectoryAction {
    std::multiset<std::string> leaves;
    std::multiset<uint32_t> types;
    // Number of items to record before throwing; -1 means never. With 1, the first call lowers it
    // to 0 and records its item, and the second call throws.
    int throwAfter = -1;
    void Perform(const FS_Locator& item) override
    {
        // Tested before anything is inserted, so the item that throws is not recorded.
        if (throwAfter == 0)
            throw std::runtime_error("stop");
        if (throwAfter > 0)
            --throwAfter;
        leaves.insert(item.GetLastComponent().CStr());
        types.insert(item.GetFileType());
    }
};

} // namespace

TEST_F(FS_UtilTest, ExistenceTellsFilesFromFolders)
{
    WriteWholeFile(scratch->Path("file.txt"), "abc");
    MakeFolder(scratch->Path("sub"));
    const FS_Locator file = scratch->Locator("file.txt");
    const FS_Locator folder = scratch->Locator("sub");
    const FS_Locator missing = scratch->Locator("missing");
    EXPECT_TRUE(FS_FileExists(file));
    EXPECT_TRUE(FS_Exists(file));
    EXPECT_FALSE(FS_IsFolder(file));
    EXPECT_TRUE(FS_IsFolder(folder));
    // A folder does not count as a file here, so a false answer does not mean that the name is
    // free.
    EXPECT_FALSE(FS_FileExists(folder));
    EXPECT_FALSE(FS_FileExists(missing));
    EXPECT_FALSE(FS_IsFolder(missing));
}

TEST_F(FS_UtilTest, CreateMoveCopyDelete)
{
    const FS_Locator a = scratch->Locator("a.dat");
    const FS_Locator b = scratch->Locator("b.dat");
    // Creates an empty file, and refuses a name already in use rather than truncating the file, as
    // the second call shows.
    FS_CreateFile(a);
    EXPECT_TRUE(PathIsFile(scratch->Path("a.dat")));
    EXPECT_EQ(FS_GetFileSize(a), 0u);
    EXPECT_THROW(FS_CreateFile(a), FS_DuplicateFileX);

    WriteWholeFile(scratch->Path("a.dat"), "hello");
    EXPECT_EQ(FS_GetFileSize(a), 5u);
    FS_MoveFile(a, b);
    EXPECT_FALSE(PathIsFile(scratch->Path("a.dat")));
    EXPECT_EQ(ReadWholeFile(scratch->Path("b.dat")), "hello");

    // Moving onto an existing file fails with the plain I/O error and keeps both files.
    WriteWholeFile(scratch->Path("a.dat"), "other");
    // Catching the base class would also accept a more specific exception, so the name is compared
    // to make sure it is the plain one.
    try {
        FS_MoveFile(a, b);
        ADD_FAILURE() << "moving onto an existing file succeeded";
    } catch (const FS_Exception& caught) {
        EXPECT_STREQ(caught.GetName(), "FS_Exception");
    }
    EXPECT_EQ(ReadWholeFile(scratch->Path("b.dat")), "hello");

    // Copying onto one replaces it.
    FS_CopyFile(a, b);
    // Reading "other" here also confirms that the failed move left the source file's contents in
    // place.
    EXPECT_EQ(ReadWholeFile(scratch->Path("b.dat")), "other");
    EXPECT_EQ(ReadWholeFile(scratch->Path("a.dat")), "other");

    FS_DeleteFile(a);
    EXPECT_FALSE(FS_FileExists(a));
    EXPECT_THROW(FS_DeleteFile(a), FS_FileNotFoundX);
    EXPECT_THROW(FS_GetFileSize(a), FS_FileNotFoundX);
}

TEST_F(FS_UtilTest, FoldersMoveAndRemove)
{
    MakeFolder(scratch->Path("one"));
    WriteWholeFile(scratch->Path("one\\inside.txt"), "x");
    FS_MoveFolder(scratch->Locator("one"), scratch->Locator("two"));
    EXPECT_FALSE(PathIsFolder(scratch->Path("one")));
    EXPECT_EQ(ReadWholeFile(scratch->Path("two\\inside.txt")), "x");
    // Only an empty folder can be removed, so the file inside has to be deleted first.
    EXPECT_THROW(FS_RemoveFolder(scratch->Locator("two")), FS_DirectoryNotEmptyX);
    FS_DeleteFile(scratch->Locator("two\\inside.txt"));
    FS_RemoveFolder(scratch->Locator("two"));
    EXPECT_FALSE(PathIsFolder(scratch->Path("two")));
}

// Month and day count from 0; the date written is the date read back.
TEST_F(FS_UtilTest, ModificationDatesRoundTrip)
{
    WriteWholeFile(scratch->Path("dated.txt"), "x");
    const FS_Locator file = scratch->Locator("dated.txt");
    // Midnight hour of 1 January 2003, at 00:30:15. Month, day and hour are all at their lowest
    // value, 0, where a shift by one in the conversion would show.
    const FS_DateTime newYear(2003, 0, 0, 0, 30, 15);
    FS_SetModificationDate(file, newYear);
    const FS_DateTime read = FS_GetModificationDate(file);
    EXPECT_EQ(read.GetYear(), 2003);
    EXPECT_EQ(read.GetMonth(), 0);
    EXPECT_EQ(read.GetDay(), 0);
    EXPECT_EQ(read.GetHour(), 0);
    EXPECT_EQ(read.GetMinute(), 30);
    EXPECT_EQ(read.GetSecond(), 15);
    EXPECT_TRUE(read == newYear);

    const FS_DateTime lastDay(1999, 11, 30, 23, 59, 58);  // 31 December
    FS_SetModificationDate(file, lastDay);
    EXPECT_TRUE(FS_GetModificationDate(file) == lastDay);
    // Writes back the value that was read from the disk, showing that a date obtained this way is
    // valid as input.
    FS_SetModificationDate(file, read);
    EXPECT_TRUE(FS_GetModificationDate(file) == newYear);

    // A day the calendar does not have is refused and leaves the file's date alone.
    EXPECT_THROW(FS_SetModificationDate(file, FS_DateTime(2003, 1, 30, 0, 0, 0)), FS_Exception);
    // Month 1 with day 30 means 31 February. The date from the last successful call must still be
    // there.
    EXPECT_TRUE(FS_GetModificationDate(file) == newYear);
    EXPECT_THROW(FS_GetModificationDate(scratch->Locator("missing.txt")), FS_FileNotFoundX);
}

TEST(FS_DateTimeTest, FieldsAndEquality)
{
    FS_DateTime date(2000, 1, 2, 3, 4, 5);
    FS_DateTime other = date;
    EXPECT_TRUE(date == other);
    other.SetSecond(6);
    EXPECT_TRUE(date != other);
    // Puts the seconds back to equal, so that the year alone makes the difference in the next
    // comparison.
    other.SetSecond(5);
    other.SetYear(2001);
    EXPECT_TRUE(date != other);
    // The setters ran on the copy only; the original keeps its fields.
    EXPECT_EQ(date.GetMonth(), 1);
    EXPECT_EQ(date.GetDay(), 2);
}

// The walks see one level only; each item's type follows from its extension.
TEST_F(FS_UtilTest, WalksVisitFilesOrFolders)
{
    const uint32_t textType = 0x54455854;  // 'TEXT'
    FS_RegisterFileType(textType, FWStr<31>("txt"), 0);
    WriteWholeFile(scratch->Path("one.txt"), "1");
    WriteWholeFile(scratch->Path("two.bin"), "2");
    MakeFolder(scratch->Path("sub"));
    // Lies one level down, so neither walk may report it.
    WriteWholeFile(scratch->Path("sub\\deep.txt"), "3");

    Listing folders;
    FS_ForEachFolder(scratch->Locator(), folders);
    EXPECT_THAT(folders.leaves, UnorderedElementsAre("sub"));

    Listing files;
    FS_ForEachFile(scratch->Locator(), files);
    EXPECT_THAT(files.leaves, UnorderedElementsAre("one.txt", "two.bin"));
    // Only "txt" is registered, so "two.bin" is visited with type 0 rather than skipped.
    EXPECT_THAT(files.types, UnorderedElementsAre(textType, 0u));

    Listing none;
    // A folder that does not exist is walked as an empty one, without an exception.
    FS_ForEachFile(scratch->Locator("missing"), none);
    EXPECT_TRUE(none.leaves.empty());

    Listing stopping;
    stopping.throwAfter = 1;
    EXPECT_THROW(FS_ForEachFile(scratch->Locator(), stopping), std::runtime_error);
    // Which of the two files comes first is left open, so only the number recorded before the
    // throw is checked.
    EXPECT_EQ(stopping.leaves.size(), 1u);
    // The walk's search was closed: the folder can go.
    FS_DeleteFile(scratch->Locator("one.txt"));
    FS_DeleteFile(scratch->Locator("two.bin"));
    FS_DeleteFile(scratch->Locator("sub\\deep.txt"));
    FS_RemoveFolder(scratch->Locator("sub"));
}

TEST_F(FS_UtilTest, CreateFoldersMakesEveryMissingLevel)
{
    // One level exists beforehand, so the call has to make L2, L3 and L4 below it.
    MakeFolder(scratch->Path("L1"));
    FS_CreateFolders(scratch->Locator("L1\\L2\\L3\\L4"));
    EXPECT_TRUE(PathIsFolder(scratch->Path("L1\\L2\\L3\\L4")));
    // All there already: nothing to do, nothing fails.
    FS_CreateFolders(scratch->Locator("L1\\L2\\L3\\L4"));
    EXPECT_TRUE(PathIsFolder(scratch->Path("L1\\L2\\L3\\L4")));
}

// When a level cannot be made, the levels this call made go again, the exception of that
// level reaches the caller, and what existed before stays.
TEST_F(FS_UtilTest, CreateFoldersRollsBackWhenALevelFails)
{
    MakeFolder(scratch->Path("L1"));
    MakeFolder(scratch->Path("L1\\L2"));
    // Level 3 is made; level 4 has a name that no folder can have.
    EXPECT_THROW(FS_CreateFolders(scratch->Locator("L1\\L2\\L3\\bad<name>\\L5")), FS_Exception);
    EXPECT_TRUE(PathIsFolder(scratch->Path("L1\\L2")));
    // L3 was made by the failing call and is removed again, while L1 and L2 were there before and
    // stay.
    EXPECT_FALSE(PathIsFolder(scratch->Path("L1\\L2\\L3")));

    // Level 4 is an existing file: it and the folders above it stay.
    MakeFolder(scratch->Path("L1\\L2\\L3"));
    WriteWholeFile(scratch->Path("L1\\L2\\L3\\L4"), "file");
    EXPECT_THROW(FS_CreateFolders(scratch->Locator("L1\\L2\\L3\\L4\\L5")), FS_Exception);
    // The call made no folder of its own, so rolling back must remove nothing.
    EXPECT_EQ(ReadWholeFile(scratch->Path("L1\\L2\\L3\\L4")), "file");
    EXPECT_TRUE(PathIsFolder(scratch->Path("L1\\L2\\L3")));
}

TEST_F(FS_UtilTest, TemporaryNamesCountUpAndSkipExistingFiles)
{
    // The number is read from the name instead of being assumed, because earlier calls may have
    // moved the counter on.
    FWStr<31> first, second;
    FS_MakeTempName(first);
    FS_MakeTempName(second);
    // Fatal checks, because the parsing below skips the five characters of "__tmp" and is
    // meaningless without them.
    ASSERT_EQ(std::string(first.CStr()).rfind("__tmp", 0), 0u);
    ASSERT_EQ(std::string(second.CStr()).rfind("__tmp", 0), 0u);
    const long n = std::strtol(first.CStr() + 5, nullptr, 10);
    EXPECT_EQ(std::strtol(second.CStr() + 5, nullptr, 10), n + 1);

    // The next two names are taken by files already: the locator gets the one after them.
    WriteWholeFile(scratch->Path("__tmp" + std::to_string(n + 2)), "");
    WriteWholeFile(scratch->Path("__tmp" + std::to_string(n + 3)), "");
    FS_Locator unique;
    FS_MakeUniqueTempLocator(scratch->Locator(), unique);
    // With n = 7, the second name was 8, files occupy 9 and 10, and the locator gets "__tmp11".
    EXPECT_EQ(PathOf(unique), scratch->Path("__tmp" + std::to_string(n + 4)));
    // Only a free name is chosen; no file is created under it.
    EXPECT_FALSE(FS_FileExists(unique));

    // A missing folder is reported, though every name in it would be unused.
    EXPECT_THROW(FS_MakeUniqueTempLocator(scratch->Locator("missing"), unique),
                 FS_DirectoryNotFoundX);
}
