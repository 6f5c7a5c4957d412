// The document types of a program's string table: reading the list (and refusing what is
// not one), telling registered extensions, and their registration under HKEY_CLASSES_ROOT.

#include "ShellTestSupport.h"

#include "Win32_FileTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Table = std::map<int, std::string>;

// The lookup handed to Win32_FileTypeList::LoadFrom, with the context pointer carrying the Table.
// An id that is not in the map answers false and leaves the buffer untouched. A text that is found
// is cut to size - 1 characters and always terminated, since lstrcpynA counts the terminator in
// size.
bool FromTable(void* context, int id, char* buffer, int size)
{
    const Table& table = *static_cast<const Table*>(context);
    auto found = table.find(id);
    if (found == table.end())
        return false;
    lstrcpynA(buffer, found->second.c_str(), size);
    return true;
}

std::vector<std::string> Extensions(const Table& table)
{
    // The cast only gets the table through the untyped context pointer; FromTable casts it back to
    // const and never writes to it.
    Win32_FileTypeList::LoadFrom(FromTable, const_cast<Table*>(&table));
    std::vector<std::string> extensions;
    // The records are shared static state that each load replaces, so a test sees only the table
    // it loaded last.
    for (const FileTypeRecord& record : Win32_FileTypeList::Records())
        extensions.push_back(record.extension);
    return extensions;
}

TEST(FileTypeListTest, TheStringTableGivesTheList)
{
    // String 1 holds the count, and each type then takes three strings: extension, icon index and
    // description. The second type therefore starts at 2 + 3 = 5.
    const Table two = {{1, "2"}, {2, ".img"}, {3, "1"}, {4, "Image"}, {5, ".mov"}, {6, "7"}, {7, "Movie"}};
    EXPECT_EQ(Extensions(two), (std::vector<std::string>{"img", "mov"}));
    const FileTypeRecord& movie = Win32_FileTypeList::Records()[1];
    EXPECT_EQ(movie.iconIndex, 7);
    EXPECT_EQ(movie.description, "Movie");

    // Texts are cut to their buffers: 9 characters for the extension (with its point).
    const Table longName = {{1, "1"}, {2, ".abcdefghijkl"}, {3, "1"}, {4, std::string(150, 'd')}};
    // The buffer keeps ".abcdefgh", which is 9 characters, and the record drops the point, leaving
    // 8.
    EXPECT_EQ(Extensions(longName), (std::vector<std::string>{"abcdefgh"}));
    EXPECT_EQ(Win32_FileTypeList::Records()[0].description.size(), 99u);
}

TEST(FileTypeListTest, ACountThatIsNotOneOrPromisesTooMuchGivesWhatIsThere)
{
    const std::vector<std::string> none;
    // The whole string must be a positive number: "1x" and " 1" are refused although a lenient
    // parser such as atoi would read 1 from both.
    for (const char* count : {"", "0", "-1", "1x", "abc", " 1"}) {
        const Table table = {{1, count}, {2, ".img"}, {3, "1"}, {4, "Image"}};
        EXPECT_EQ(Extensions(table), none) << '"' << count << '"';
    }
    EXPECT_EQ(Extensions({}), none) << "no string 1";
    // Loading ends at the first missing string, not at the count. The second type has its
    // extension in string 5 but no string 6, so it is left out as a whole.
    const Table short_ = {{1, "999999999"}, {2, ".img"}, {3, "1"}, {4, "Image"}, {5, ".mov"}};
    EXPECT_EQ(Extensions(short_), (std::vector<std::string>{"img"}));
}

TEST(FileTypeListTest, RegisteredExtensionsAreToldWithoutRegardToCase)
{
    const Table table = {{1, "1"}, {2, ".img"}, {3, "1"}, {4, "Image"}};
    Extensions(table);
    struct Case {
        const char* path;
        bool registered;
    };
    // The extension must match in full and belong to the last path component: ".imgx" is too long,
    // and the point in "C:\\dir.img\\x" belongs to a directory.
    const Case cases[] = {
        {"C:\\x.img", true},   {"C:\\x.IMG", true},      {"C:\\x", false},
        {"C:\\x.imgx", false}, {"C:\\dir.img\\x", false}, {"x.Img", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32_FileTypeList::IsRegisteredExtension(c.path), c.registered) << c.path;
    EXPECT_FALSE(Win32_FileTypeList::IsRegisteredExtension(nullptr));
    // Empties the shared list so that these types do not stay behind for later tests.
    Extensions({});
}


TEST(FileTypeRegistrationTest, TheShellLearnsTheTypeItsIconAndHowToOpenIt)
{
    const std::string program = Win32_ProgramPath();
    ASSERT_FALSE(program.empty());
    // Program name and extension are joined with an underscore into the type's key, "Farm_tst";
    // the ".tst" key only points to it. The icon index 3 ends up behind a comma after the program
    // path.
    Win32_RegisterFileType("Farm", "tst", 3, "Test file");
    EXPECT_EQ(ShellTest::DefaultValue(".tst"), "Farm_tst");
    EXPECT_EQ(ShellTest::DefaultValue("Farm_tst"), "Test file");
    EXPECT_EQ(ShellTest::DefaultValue("Farm_tst\\DefaultIcon"), program + ",3");
    // The quotes keep a program path with spaces together as one argument.
    EXPECT_EQ(ShellTest::DefaultValue("Farm_tst\\shell\\open\\command"), "\"" + program + "\"");
    EXPECT_EQ(ShellTest::DefaultValue("Farm_tst\\shell\\open\\ddeexec"), "[Open(%1)]");
    EXPECT_EQ(ShellTest::DefaultValue("Farm_tst\\shell\\open\\ddeexec\\application"), "Myserver");
    EXPECT_EQ(ShellTest::DefaultValue("Farm_tst\\shell\\open\\ddeexec\\topic"), "system");
    // The base name is the program's file name without its extension.
    EXPECT_EQ(Win32_ProgramBaseName(), "Win32ShellTests");
}

} // namespace
