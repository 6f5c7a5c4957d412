/*
 * Follows a file written under a temporary name and put in its target's place by Commit. If the
 * target doesn't exist yet, the stream writes straight to it; otherwise the old contents stay
 * readable under their own name until the commit. A stream destroyed without a successful commit
 * takes its unfinished file with it. The tests compare the folder's whole list of files as well as
 * the contents, so a leftover temporary or backup file counts as a failure.
 */
#include "Strm_TempFileStream.h"

#include "FS_Exception.h"
#include "Strm_Stream.h"
#include "StrmTestFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarrix;

namespace {

using Leaves = std::vector<std::string>;

// Writes the characters only; no terminator reaches the file.
void WriteText(Strm_Stream& stream, const std::string& text)
{
    stream.Write(text.data(), static_cast<uint32_t>(text.size()));
}

bool IsTempName(const std::string& leaf)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return leaf.rfind("__tmp", 0) == 0;
}

// A commit whose renames fail when they come to a chosen one.
class FailingMoveStream : public Strm_TempFileStream {
public:
    FailingMoveStream(const FS_Locator& target, int failingMove)
        : Strm_TempFileStream(target, 1, false), fFailingMove(failingMove)
    {
    }
    // Counts attempted renames, including the one that is made to fail.
    int moves = 0;

protected:
    void Move(const FS_Locator& from, const FS_Locator& to) override
    {
        // Only the rename with the chosen number, counted from 1, throws. Later ones go through,
        // so the step that puts the target back can still work.
        if (++moves == fFailingMove)
            throw FS_InvalidAccessX();
        Strm_TempFileStream::Move(from, to);
    }

private:
    int fFailingMove;
};

} // namespace

TEST(Strm_TempFileStreamTest, MissingTargetIsWrittenInPlace)
{
    StrmTestFolder folder("TempInPlace");
    {
        Strm_TempFileStream temp(folder.Locator("new.dat"), 1, false);
        // With no old file to protect, temporary and target are the same locator.
        EXPECT_TRUE(temp.GetTemporary() == temp.GetTarget());
        WriteText(temp.GetStream(), "fresh");
        temp.Commit();
        EXPECT_TRUE(temp.IsCommitted());
        temp.Commit();  // a second commit does nothing
    }
    EXPECT_EQ(Leaves{"new.dat"}, folder.Files());
    EXPECT_EQ("fresh", ReadWholeFile(folder.Path("new.dat")));

    // Without a commit the partly written file goes again.
    {
        // Leaving the scope without Commit must delete the file, although it was written under the
        // target's own name.
        Strm_TempFileStream temp(folder.Locator("abandoned.dat"), 1, true);
        WriteText(temp.GetStream(), "partial");
        EXPECT_TRUE(folder.Exists("abandoned.dat"));
    }
    EXPECT_EQ(Leaves{"new.dat"}, folder.Files());
}

TEST(Strm_TempFileStreamTest, CommitReplacesTargetAndItsBackups)
{
    StrmTestFolder folder("TempCommit");
    WriteWholeFile(folder.Path("report.dat"), "old contents");
    WriteWholeFile(folder.Path("report.dat.bak"), "backup 1");
    // The gap in the numbering matters: the commits remove "report.dat.bak", but this file, with
    // no second backup before it, is expected to survive.
    WriteWholeFile(folder.Path("report.dat.bak 3"), "backup 3 without a second");
    WriteWholeFile(folder.Path("other.dat"), "unrelated");
    // The second pass replaces the file that the first one committed, which is why its old
    // contents are "new contents".
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
        Strm_TempFileStream temp(folder.Locator("report.dat"), 1, buffered);
        ASSERT_FALSE(temp.GetTemporary() == temp.GetTarget());
        // The name is kept in a string so that its absence can be checked after the commit.
        const std::string tempLeaf = temp.GetTemporary().GetLastComponent().CStr();
        EXPECT_TRUE(IsTempName(tempLeaf)) << tempLeaf;
        WriteText(temp.GetStream(), buffered ? "new contents, buffered" : "new contents");
        // Until the commit the user's file is untouched.
        EXPECT_EQ(buffered ? "new contents" : "old contents",
                  ReadWholeFile(folder.Path("report.dat")));

        temp.Commit();
        EXPECT_TRUE(temp.IsCommitted());
        EXPECT_EQ(buffered ? "new contents, buffered" : "new contents",
                  ReadWholeFile(folder.Path("report.dat")));
        EXPECT_FALSE(folder.Exists(tempLeaf));
    }
    EXPECT_EQ((Leaves{"other.dat", "report.dat", "report.dat.bak 3"}), folder.Files());
}

TEST(Strm_TempFileStreamTest, AbandonedWriteKeepsTheTarget)
{
    StrmTestFolder folder("TempAbandon");
    WriteWholeFile(folder.Path("prefs.dat"), "kept");
    WriteWholeFile(folder.Path("prefs.dat.bak"), "backup");
    {
        // Here a target exists, so abandoning the stream must remove only the temporary file and
        // leave both the target and its backup.
        Strm_TempFileStream temp(folder.Locator("prefs.dat"), 1, true);
        WriteText(temp.GetStream(), "never committed");
    }
    EXPECT_EQ((Leaves{"prefs.dat", "prefs.dat.bak"}), folder.Files());
    EXPECT_EQ("kept", ReadWholeFile(folder.Path("prefs.dat")));
}

TEST(Strm_TempFileStreamTest, FailedCommitKeepsTheUsersFile)
{
    StrmTestFolder folder("TempFailedCommit");
    // The renames of a commit: the target aside, the new file in, and, when that fails,
    // the target back.
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        WriteWholeFile(folder.Path("job.dat"), "the user's file");
        {
            // With 1 the target never leaves its place. With 2 it has already stepped aside when
            // the new file fails to move in, so a third rename has to bring it back.
            FailingMoveStream temp(folder.Locator("job.dat"), failing);
            WriteText(temp.GetStream(), "replacement");
            EXPECT_THROW(temp.Commit(), FS_InvalidAccessX);
            EXPECT_FALSE(temp.IsCommitted());
            // Checked while the stream is still alive: Commit itself has to put the file back, not
            // the destructor.
            EXPECT_EQ("the user's file", ReadWholeFile(folder.Path("job.dat")));
        }
        // The destructor removed the new file, and nothing stepped aside stays behind.
        EXPECT_EQ(Leaves{"job.dat"}, folder.Files());
    }
}

TEST(Strm_TempFileStreamTest, ReadOnlyTargetIsNotReplaced)
{
    StrmTestFolder folder("TempReadOnly");
    WriteWholeFile(folder.Path("locked.dat"), "read-only contents");
    ASSERT_TRUE(SetFileAttributesA(folder.Path("locked.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    {
        Strm_TempFileStream temp(folder.Locator("locked.dat"), 1, false);
        WriteText(temp.GetStream(), "replacement");
        // The commit has to refuse the read-only target, and the checks below expect its contents
        // and its attribute to be unchanged.
        EXPECT_THROW(temp.Commit(), FS_Exception);
        EXPECT_FALSE(temp.IsCommitted());
    }
    EXPECT_EQ(Leaves{"locked.dat"}, folder.Files());
    EXPECT_EQ("read-only contents", ReadWholeFile(folder.Path("locked.dat")));
    EXPECT_NE(0u, GetFileAttributesA(folder.Path("locked.dat").c_str()) & FILE_ATTRIBUTE_READONLY);
    // Windows does not delete a file while it is read-only, so the attribute is cleared to let the
    // folder be emptied.
    SetFileAttributesA(folder.Path("locked.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Strm_TempFileStreamTest, OpeningFailurePropagates)
{
    StrmTestFolder folder("TempOpenFailure");
    WriteWholeFile(folder.Path("target.dat"), "before");
    {
        // The new file is a fresh one, so it cannot be opened for reading.
        EXPECT_THROW(Strm_TempFileStream(folder.Locator("target.dat"), 0, true), FS_FileNotFoundX);
    }
    // No destructor runs for an object whose constructor threw, so the failing constructor must
    // itself leave no temporary file behind.
    EXPECT_EQ(Leaves{"target.dat"}, folder.Files());
    EXPECT_EQ("before", ReadWholeFile(folder.Path("target.dat")));
}

TEST(Strm_TempFileStreamTest, BackupNames)
{
    StrmTestFolder folder("TempBackupNames");
    Strm_TempFileStream temp(folder.Locator("report.dat"), 1, false);
    const struct {
        // Numbers below 1 give the target's own name, 1 gives the bare suffix, and the number is
        // written out only from 2 on.
        int n;
        const char* leaf;
    } cases[] = {{-1, "report.dat"}, {0, "report.dat"}, {1, "report.dat.bak"},
                 {2, "report.dat.bak 2"}, {3, "report.dat.bak 3"}, {12, "report.dat.bak 12"}};
    for (const auto& c : cases) {
        FS_Locator backup = temp.BackupName(c.n);
        EXPECT_STREQ(c.leaf, backup.GetLastComponent().CStr()) << c.n;
        // Only the last component changes, so a backup lies in the same folder as its target.
        EXPECT_EQ(temp.GetTarget().GetComponentCount(), backup.GetComponentCount());
    }

    // Leaf and suffix share 31 characters.
    const std::string leaf29 = "abcdefghijklmnopqrstuvwxyz123";
    ASSERT_EQ(29u, leaf29.size());
    FS_Locator target = folder.Locator(leaf29);
    target.SetFileType(0x54455854);  // 'TEXT'
    Strm_TempFileStream longName(target, 1, false);
    FS_Locator first = longName.BackupName(1);
    // The leaf is cut, never the suffix: ".bak" takes 4 of the 31 characters and leaves 27, while
    // ".bak 2" takes 6 and leaves 25.
    EXPECT_EQ(leaf29.substr(0, 27) + ".bak", first.GetLastComponent().CStr());
    EXPECT_EQ(leaf29.substr(0, 25) + ".bak 2", longName.BackupName(2).GetLastComponent().CStr());
    // The backup's locator keeps the file type set on the target.
    EXPECT_EQ(0x54455854u, first.GetFileType());
}
