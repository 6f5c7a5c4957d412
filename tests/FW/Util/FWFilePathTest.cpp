/*
 * Checks path handling in two parts: pure text work, mostly driven by tables of a path, an
 * argument and the expected result, and then real files and folders in the working directory. The
 * text part settles how separators, leaf names, null arguments and empty paths are treated. The
 * disk part makes a folder and a file, queries them and deletes them again, so its steps depend on
 * their order.
 */
#include "FWFilePath.h"
#include "FWStr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <direct.h>
#include <string>

namespace {

// Copies by stored length instead of stopping at a terminator, so a wrong length shows up in the
// comparison.
std::string Text(const FWString& s)
{
    return std::string(s.CStr(), static_cast<size_t>(s.Length()));
}

// One row for a call that changes a path: the start value, the argument and the full text
// afterwards.
struct PathCase {
    const char* path;
    const char* argument;
    const char* expected;
};

const PathCase kAppendCases[] = {
    {"C:\\a", "b", "C:\\a\\b"},
    {"C:\\a\\", "\\b", "C:\\a\\b"},
    {"C:\\a", "\\b", "C:\\a\\b"},
    {"C:\\a\\", "b", "C:\\a\\b"},
    {"", "b", "b"},           // an empty path takes the component as it is
    {"", "\\b", "\\b"},
    {"C:\\a", "b\\c.txt", "C:\\a\\b\\c.txt"},
};

TEST(FWFilePathTest, AppendJoinsWithOneSeparator)
{
    for (const PathCase& c : kAppendCases) {
        FWFilePath path(c.path);
        path.Append(c.argument);
        EXPECT_EQ(c.expected, Text(path)) << c.path << " + " << c.argument;
    }
    FWFilePath path("C:\\a");
    path.Append(static_cast<const char*>(nullptr));
    EXPECT_EQ("C:\\a", Text(path));
    // Source and target are the same object, so the text to add must not change while it is being
    // appended.
    path.Append(path);
    EXPECT_EQ("C:\\a\\C:\\a", Text(path));
}

TEST(FWFilePathTest, LeafNames)
{
    // A name without any separator has no leaf, and removing the leaf still empties the path. A
    // path ending in a separator has an empty leaf and loses just the separator.
    const struct {
        const char* path;
        const char* leaf;
        const char* parent;
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt", "C:\\a"},
        {"b.txt", "", ""},
        {"C:\\a\\", "", "C:\\a"},
        {"\\b.txt", "b.txt", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        FWFilePath path(c.path);
        // Starts with text in it, so the cases with an empty leaf show that the old value is
        // cleared.
        FWStr<63> leaf("old");
        path.GetLeafName(leaf);
        EXPECT_EQ(c.leaf, Text(leaf)) << c.path;
        path.RemoveLeaf();
        EXPECT_EQ(c.parent, Text(path)) << c.path;
    }
}

// In contrast to GetLeafName, a path without a separator counts here as all leaf and is replaced
// whole.
const PathCase kSetLeafCases[] = {
    {"b.txt", "c.txt", "c.txt"},
    {"C:\\a\\b.txt", "c.txt", "C:\\a\\c.txt"},
    {"C:\\a\\b.txt", "\\c.txt", "C:\\a\\c.txt"},
    {"C:\\b.txt", "c.txt", "C:\\c.txt"},
    {"\\b.txt", "c.txt", "\\c.txt"},  // a leaf under the root keeps its root
    {"", "c.txt", "c.txt"},
};

TEST(FWFilePathTest, SetAndReplaceLeaf)
{
    for (const PathCase& c : kSetLeafCases) {
        FWFilePath path(c.path);
        path.SetLeafName(c.argument);
        EXPECT_EQ(c.expected, Text(path)) << c.path << " leaf " << c.argument;
    }

    FWFilePath path("C:\\a\\b.txt");
    // Null is refused and leaves the path alone; SetLeafName below ignores it in the same way.
    EXPECT_FALSE(path.ReplaceLeaf(nullptr));
    EXPECT_EQ("C:\\a\\b.txt", Text(path));
    EXPECT_TRUE(path.ReplaceLeaf("d.txt"));
    EXPECT_EQ("C:\\a\\d.txt", Text(path));
    path.SetLeafName(nullptr);
    EXPECT_EQ("C:\\a\\d.txt", Text(path));
}

TEST(FWFilePathTest, Separators)
{
    FWFilePath path("C:\\a\\b");
    EXPECT_EQ('\\', path.GetSeparator());
    // Setting the separator rewrites the ones already in the path and also decides what Append
    // puts in afterwards.
    path.SetSeparator('/');
    EXPECT_EQ("C:/a/b", Text(path));
    EXPECT_EQ('/', path.GetSeparator());
    path.Append("c");
    EXPECT_EQ("C:/a/b/c", Text(path));

    FWFilePath copy(path);
    EXPECT_EQ('/', copy.GetSeparator());
    FWFilePath assigned;
    assigned = path;
    EXPECT_EQ('/', assigned.GetSeparator());
    EXPECT_EQ("C:/a/b/c", Text(assigned));

    FWFilePath mixed("C:/x\\y/z");
    // The argument names the separator to be replaced, not the new one: each '/' becomes '\',
    // which is then the current separator.
    mixed.ConvertSeparators('/');
    EXPECT_EQ("C:\\x\\y\\z", Text(mixed));
    EXPECT_EQ('\\', mixed.GetSeparator());
}

TEST(FWFilePathTest, SetAndCompare)
{
    FWFilePath path("C:\\a");
    // Set ignores null and keeps the old text, whereas constructing from null gives an empty path.
    path.Set(nullptr);
    EXPECT_EQ("C:\\a", Text(path));
    path.Set("C:\\b");
    EXPECT_EQ("C:\\b", Text(path));
    EXPECT_EQ(0, FWFilePath(nullptr).Length());

    EXPECT_TRUE(FWFilePath("C:\\a") == FWFilePath("C:\\a"));
    EXPECT_FALSE(FWFilePath("C:\\a") == FWFilePath("C:\\A"));  // case counts
    EXPECT_FALSE(FWFilePath("C:\\a") != FWFilePath("C:\\a"));
    EXPECT_TRUE(FWFilePath("C:\\a") != FWFilePath("C:\\A"));
    // The comparison is on text alone, so a trailing separator makes two paths differ even if they
    // name one folder.
    EXPECT_TRUE(FWFilePath("C:\\a") != FWFilePath("C:\\a\\"));
}

TEST(FWFilePathTest, EmptyPathIsNothingOnDisk)
{
    FWFilePath empty;
    EXPECT_FALSE(empty.Exists());
    EXPECT_FALSE(empty.IsFile());
    EXPECT_FALSE(empty.IsDirectory());
    EXPECT_FALSE(empty.Delete());
    EXPECT_FALSE(empty.MakeDirectory());
}

// On real files in the test's working directory.
TEST(FWFilePathTest, FilesAndFoldersOnDisk)
{
    FWFilePath folder("FWFilePathTest.dir");
    FWFilePath file(folder);
    file.Append("leaf.txt");
    // Clears what an interrupted run may have left. The file has to go first, since _rmdir refuses
    // a folder with something in it.
    std::remove(file.CStr());
    _rmdir(folder.CStr());

    EXPECT_FALSE(folder.Exists());
    ASSERT_TRUE(folder.MakeDirectory());
    EXPECT_FALSE(folder.MakeDirectory());  // already there
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_FALSE(folder.IsFile());
    FWFilePath withSeparator(folder);
    // Appending an empty component adds just the separator. The result still counts as a folder,
    // but the same step applied to the file below no longer counts as a file.
    withSeparator.Append("");
    EXPECT_EQ("FWFilePathTest.dir\\", Text(withSeparator));
    EXPECT_TRUE(withSeparator.IsDirectory());

    FILE* f = std::fopen(file.CStr(), "wb");
    ASSERT_NE(nullptr, f);
    std::fputs("data", f);
    std::fclose(f);
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    FWFilePath fileWithSeparator(file);
    fileWithSeparator.Append("");
    EXPECT_FALSE(fileWithSeparator.IsFile());

    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.Delete());

    FWFilePath nested(folder);
    nested.Append("missing\\child");
    EXPECT_FALSE(nested.MakeDirectory());  // the parent must exist

    // This works only on an empty folder, so it also shows that the failed call above did not make
    // "missing" on the way.
    EXPECT_EQ(0, _rmdir(folder.CStr()));
    EXPECT_FALSE(folder.Exists());
}

} // namespace
