// Safe saving, on real files in a folder of the working directory: new files, replacing
// files with and without backups, backup names, and commits that fail.

#include "FWFileStream.h"
#include "FWSafeFileWriter.h"
#include "FWStreamExceptions.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <direct.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "Win32_Windows.h"

namespace {

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder, sorted; "." and ".." left out.
std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    _finddata_t entry;
    intptr_t handle = _findfirst((folder + "\\*").c_str(), &entry);
    if (handle == -1)
        return names;
    do {
        const std::string name = entry.name;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (_findnext(handle, &entry) == 0);
    _findclose(handle);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        for (const std::string& name : List(path))
            RemoveTree(path + "\\" + name);
        _rmdir(path.c_str());
    } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::remove(path.c_str());
    }
}

void Save(const FWFilePath& target, int32_t backups, const std::string& content)
{
    FWSafeFileWriter writer(FWStream::kBigEndian, target, backups);
    writer.GetStream()->Write(content.data(), static_cast<int32_t>(content.size()));
    writer.Commit();
}

// Each test works in a fresh folder of its own, given by its absolute path.
class FWSafeFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[MAX_PATH];
        ASSERT_NE(_getcwd(cwd, sizeof cwd), nullptr);
        fFolder = std::string(cwd) + "\\SafeSave_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RemoveTree(fFolder);
        ASSERT_EQ(_mkdir(fFolder.c_str()), 0);
    }
    void TearDown() override { RemoveTree(fFolder); }

    std::string In(const std::string& name) const { return fFolder + "\\" + name; }
    FWFilePath PathIn(const std::string& name) const { return FWFilePath(In(name).c_str()); }
    std::vector<std::string> Files() const { return List(fFolder); }
    // Every name in the folder with its file's contents ("<folder>" for a folder).
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> contents;
        for (const std::string& name : Files()) {
            const bool folder = GetFileAttributesA(In(name).c_str()) & FILE_ATTRIBUTE_DIRECTORY;
            contents[name] = folder ? "<folder>" : ReadWholeFile(In(name));
        }
        return contents;
    }

    std::string fFolder;
};

using Names = std::vector<std::string>;
using Contents = std::map<std::string, std::string>;

// Opens the file as another program might hold it: reading and writing shared, deleting
// and renaming not.
HANDLE Hold(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

} // namespace

// ---- Backup and temporary names -----------------------------------------------------

TEST(FWSafeFileWriterNamesTest, BackupNamesAppendBakAndANumberWithin31Characters)
{
    const std::string leaf30 = "abcdefghijklmnopqrstuvwxyz0123";
    const std::string leaf27 = leaf30.substr(0, 27);
    struct Case { std::string target; int32_t n; std::string backup; };
    const Case cases[] = {
        {"C:\\docs\\x", 1, "C:\\docs\\x.bak"},
        {"C:\\docs\\x", 2, "C:\\docs\\x.bak 2"},
        {"C:\\docs\\notes.txt", 2, "C:\\docs\\notes.txt.bak 2"},
        {"C:\\docs\\notes.txt", 0, "C:\\docs\\notes.txt"},
        {"C:\\docs\\notes.txt", -3, "C:\\docs\\notes.txt"},
        {"notes.txt", 1, "notes.txt.bak"},   // a name without a folder stays one
        {"C:\\docs\\" + leaf30, 1, "C:\\docs\\" + leaf30.substr(0, 27) + ".bak"},
        {"C:\\docs\\" + leaf30, 2, "C:\\docs\\" + leaf30.substr(0, 25) + ".bak 2"},
        {"C:\\docs\\" + leaf30, 12, "C:\\docs\\" + leaf30.substr(0, 24) + ".bak 12"},
        {"C:\\docs\\" + leaf27, 1, "C:\\docs\\" + leaf27 + ".bak"},   // exactly 31: whole
        {"C:\\docs\\" + leaf27, 2, "C:\\docs\\" + leaf30.substr(0, 25) + ".bak 2"},
    };
    for (const Case& c : cases) {
        FWFilePath backup;
        FWSafeFileWriter::MakeBackupName(FWFilePath(c.target.c_str()), c.n, backup);
        EXPECT_STREQ(backup.CStr(), c.backup.c_str()) << c.target << " backup " << c.n;
    }
}

TEST_F(FWSafeFileWriterTest, TheTemporaryNameIsTheTargetOnlyForANewFile)
{
    FWFilePath temporary;
    FWSafeFileWriter::MakeTempName(PathIn("new.txt"), temporary);
    EXPECT_STREQ(temporary.CStr(), In("new.txt").c_str());

    WriteWholeFile(In("old.txt"), "old");
    FWSafeFileWriter::MakeTempName(PathIn("old.txt"), temporary);
    FWFilePath folder(temporary);
    folder.RemoveLeaf();
    EXPECT_STREQ(folder.CStr(), fFolder.c_str());
    FWDynamicString leaf;
    temporary.GetLeafName(leaf);
    ASSERT_GT(leaf.Length(), 0);
    EXPECT_EQ(std::string(leaf.CStr()).find_first_not_of("-0123456789"), std::string::npos)
        << leaf.CStr();
    EXPECT_FALSE(temporary.Exists());
}

// ---- New files ----------------------------------------------------------------------

TEST_F(FWSafeFileWriterTest, ANewFileIsWrittenInPlace)
{
    {
        FWSafeFileWriter writer(FWStream::kLittleEndian, PathIn("a.txt"), 2);
        EXPECT_TRUE(writer.GetTemporary() == writer.GetTarget());
        ASSERT_NE(writer.GetStream(), nullptr);
        writer.GetStream()->WriteLong(0x01020304);
        EXPECT_TRUE(Exists(In("a.txt")));
        writer.Commit();
        EXPECT_EQ(writer.GetStream(), nullptr);
        writer.Commit();   // a second commit changes nothing
    }
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "\x04\x03\x02\x01");
    EXPECT_EQ(Files(), Names({"a.txt"}));
}

TEST_F(FWSafeFileWriterTest, AnUncommittedNewFileIsRemoved)
{
    {
        FWSafeFileWriter writer(FWStream::kBigEndian, PathIn("a.txt"), 1);
        writer.GetStream()->WriteLong(7);
    }
    EXPECT_EQ(Files(), Names());
}

// ---- Replacing files ----------------------------------------------------------------

TEST_F(FWSafeFileWriterTest, AnUncommittedReplacementLeavesTheTargetAlone)
{
    WriteWholeFile(In("a.txt"), "old");
    {
        FWSafeFileWriter writer(FWStream::kBigEndian, PathIn("a.txt"), 1);
        EXPECT_TRUE(writer.GetTemporary() != writer.GetTarget());
        writer.GetStream()->Write("new", 3);
        EXPECT_EQ(Files().size(), 2u);   // the target and the temporary file
    }
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "old");
    EXPECT_EQ(Files(), Names({"a.txt"}));
}

TEST_F(FWSafeFileWriterTest, BackupsRotateOnCommit)
{
    WriteWholeFile(In("a.txt"), "v3");
    WriteWholeFile(In("a.txt.bak"), "v2");
    WriteWholeFile(In("a.txt.bak 2"), "v1");
    Save(PathIn("a.txt"), 2, "v4");
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "v4");
    EXPECT_EQ(ReadWholeFile(In("a.txt.bak")), "v3");
    EXPECT_EQ(ReadWholeFile(In("a.txt.bak 2")), "v2");
    EXPECT_EQ(Files(), Names({"a.txt", "a.txt.bak", "a.txt.bak 2"}));
}

TEST_F(FWSafeFileWriterTest, RepeatedSavesKeepTheNumberOfBackups)
{
    for (int i = 1; i <= 5; ++i)
        Save(PathIn("a.txt"), 2, "v" + std::to_string(i));
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "v5");
    EXPECT_EQ(ReadWholeFile(In("a.txt.bak")), "v4");
    EXPECT_EQ(ReadWholeFile(In("a.txt.bak 2")), "v3");
    EXPECT_EQ(Files(), Names({"a.txt", "a.txt.bak", "a.txt.bak 2"}));
}

TEST_F(FWSafeFileWriterTest, BackupsBeyondTheCountAreRemoved)
{
    WriteWholeFile(In("a.txt"), "current");
    WriteWholeFile(In("a.txt.bak"), "b1");
    WriteWholeFile(In("a.txt.bak 2"), "b2");
    WriteWholeFile(In("a.txt.bak 3"), "b3");
    Save(PathIn("a.txt"), 1, "next");
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "next");
    EXPECT_EQ(ReadWholeFile(In("a.txt.bak")), "current");
    EXPECT_EQ(Files(), Names({"a.txt", "a.txt.bak"}));
}

TEST_F(FWSafeFileWriterTest, WithoutBackupsTheTargetIsReplaced)
{
    WriteWholeFile(In("a.txt"), "old");
    WriteWholeFile(In("a.txt.bak"), "stale");
    Save(PathIn("a.txt"), 0, "new");
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "new");
    EXPECT_EQ(Files(), Names({"a.txt"}));
}

TEST_F(FWSafeFileWriterTest, LongNamesGetShortenedBackups)
{
    const std::string leaf = "abcdefghijklmnopqrstuvwxyz0123";   // 30 characters
    WriteWholeFile(In(leaf), "v1");
    Save(PathIn(leaf), 2, "v2");
    Save(PathIn(leaf), 2, "v3");
    EXPECT_EQ(ReadWholeFile(In(leaf.substr(0, 27) + ".bak")), "v2");
    EXPECT_EQ(ReadWholeFile(In(leaf.substr(0, 25) + ".bak 2")), "v1");
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(FWSafeFileWriterTest, ATargetWithoutAFolderIsSavedInTheCurrentFolder)
{
    char previous[MAX_PATH];
    ASSERT_NE(_getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(_chdir(fFolder.c_str()), 0);
    WriteWholeFile("plain.txt", "old");
    Save(FWFilePath("plain.txt"), 1, "new");
    ASSERT_EQ(_chdir(previous), 0);
    EXPECT_EQ(ReadWholeFile(In("plain.txt")), "new");
    EXPECT_EQ(ReadWholeFile(In("plain.txt.bak")), "old");
    EXPECT_EQ(Files(), Names({"plain.txt", "plain.txt.bak"}));
}

// ---- Commits that fail --------------------------------------------------------------

// A non-empty folder where a backup must go can be neither removed nor replaced.
TEST_F(FWSafeFileWriterTest, ABackupThatCannotBeMadeKeepsTheTarget)
{
    const int32_t backupCounts[] = {1, 0};
    for (int32_t backups : backupCounts) {
        WriteWholeFile(In("a.txt"), "precious");
        ASSERT_EQ(_mkdir(In("a.txt.bak").c_str()), 0);
        WriteWholeFile(In("a.txt.bak\\inside"), "x");
        {
            FWSafeFileWriter writer(FWStream::kBigEndian, PathIn("a.txt"), backups);
            writer.GetStream()->Write("replacement", 11);
            EXPECT_THROW(writer.Commit(), FWWriteFailedException) << backups << " backups";
            EXPECT_EQ(writer.GetStream(), nullptr);
            EXPECT_EQ(ReadWholeFile(In("a.txt")), "precious");
        }
        // Neither the failed commit nor the destructor touched the target; the written file
        // is gone.
        EXPECT_EQ(ReadWholeFile(In("a.txt")), "precious");
        EXPECT_EQ(ReadWholeFile(In("a.txt.bak\\inside")), "x");
        EXPECT_EQ(Files(), Names({"a.txt", "a.txt.bak"}));
        RemoveTree(In("a.txt.bak"));
    }
}

// A file held open without delete sharing can be neither renamed nor removed, as on Windows;
// Wine refuses the rename alike whether the holder is this process or another one. Wherever
// the commit meets such a file, it fails and every file is as it was: the old target and
// each backup with its own contents under its own name, and nothing else left behind.
TEST_F(FWSafeFileWriterTest, AHeldFileStopsTheCommitAndEveryFileStaysAsItWas)
{
    const char* const kWritten = "";   // the writer's own temporary file
    struct Case {
        const char* held;
        int32_t backups;
        bool withBackups;   // "a.txt.bak" and "a.txt.bak 2" exist before the save
    };
    const Case cases[] = {
        // The target cannot step aside.
        {"a.txt", 2, true}, {"a.txt", 1, true}, {"a.txt", 0, true},
        {"a.txt", 2, false}, {"a.txt", 1, false}, {"a.txt", 0, false},
        // The written file cannot take the target's place.
        {kWritten, 2, true}, {kWritten, 1, false}, {kWritten, 0, false}, {kWritten, 2, false},
        // The new file is in place, and then a backup cannot move on or out of the way.
        {"a.txt.bak", 2, true}, {"a.txt.bak", 1, true}, {"a.txt.bak", 0, true},
        {"a.txt.bak 2", 3, true}, {"a.txt.bak 2", 2, true}, {"a.txt.bak 2", 1, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(*c.held ? c.held : "the written file") +
                                  " held, " + std::to_string(c.backups) + " backups" +
                                  (c.withBackups ? ", with older backups" : "");
        RemoveTree(fFolder);
        ASSERT_EQ(_mkdir(fFolder.c_str()), 0);
        WriteWholeFile(In("a.txt"), "precious");
        if (c.withBackups) {
            WriteWholeFile(In("a.txt.bak"), "older");
            WriteWholeFile(In("a.txt.bak 2"), "oldest");
        }
        const Contents before = Snapshot();

        std::string written;
        HANDLE held = INVALID_HANDLE_VALUE;
        {
            FWSafeFileWriter writer(FWStream::kBigEndian, PathIn("a.txt"), c.backups);
            writer.GetStream()->Write("replacement", 11);
            written = writer.GetTemporary().CStr();
            held = Hold(*c.held ? In(c.held) : written);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << label;
            EXPECT_THROW(writer.Commit(), FWWriteFailedException) << label;
        }
        CloseHandle(held);
        // Held, the written file could not be removed; it is none of the user's files.
        if (!*c.held)
            std::remove(written.c_str());
        EXPECT_EQ(Snapshot(), before) << label;
    }
}

TEST_F(FWSafeFileWriterTest, ReadOnlyFilesInTheWayAreReplacedWithoutStrays)
{
    struct Case {
        int32_t backups;
        std::vector<std::string> readOnly;
        Contents after;
    };
    const Case cases[] = {
        {0, {"a.txt"}, {{"a.txt", "new"}}},
        {0, {"a.txt", "a.txt.bak"}, {{"a.txt", "new"}}},
        {1, {"a.txt", "a.txt.bak"}, {{"a.txt", "new"}, {"a.txt.bak", "current"}}},
        {2, {"a.txt.bak 2"},
         {{"a.txt", "new"}, {"a.txt.bak", "current"}, {"a.txt.bak 2", "older"}}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.backups) + " backups, " + c.readOnly[0] +
                                  " read-only";
        RemoveTree(fFolder);
        ASSERT_EQ(_mkdir(fFolder.c_str()), 0);
        WriteWholeFile(In("a.txt"), "current");
        WriteWholeFile(In("a.txt.bak"), "older");
        WriteWholeFile(In("a.txt.bak 2"), "oldest");
        for (const std::string& name : c.readOnly)
            ASSERT_TRUE(SetFileAttributesA(In(name).c_str(), FILE_ATTRIBUTE_READONLY)) << name;
        Save(PathIn("a.txt"), c.backups, "new");
        EXPECT_EQ(Snapshot(), c.after) << label;
    }
}

// The target removed while the writer was open: the new file goes in its place and the
// backups, with nothing new to keep, stay as they are.
TEST_F(FWSafeFileWriterTest, ATargetGoneBeforeTheCommitLeavesTheBackupsAlone)
{
    WriteWholeFile(In("a.txt"), "current");
    WriteWholeFile(In("a.txt.bak"), "older");
    {
        FWSafeFileWriter writer(FWStream::kBigEndian, PathIn("a.txt"), 2);
        writer.GetStream()->Write("new", 3);
        ASSERT_EQ(std::remove(In("a.txt").c_str()), 0);
        writer.Commit();
    }
    EXPECT_EQ(Snapshot(), Contents({{"a.txt", "new"}, {"a.txt.bak", "older"}}));
}
