/*
 * Checks how a recorded path whose file has gone is found again: first in the search folders, in
 * the order added, then by asking the user with a message box followed by an open dialog. The
 * fixture builds real files and folders, while the box and the dialog are replaced by recorders
 * that give scripted answers. Answers must therefore be queued before Locate is called, and what
 * was shown is examined afterwards.
 */
#include "FWFileLocator.h"
#include "FileDialogScript.h"
#include "MessageRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <direct.h>
#include <string>
#include <vector>

namespace {

// Each test works in a folder of its own under the working folder, removed afterwards.
class FWFileLocatorTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests do not find each other's files. Its
    // path is relative, as are all paths made from it.
    void SetUp() override
    {
        fRoot = std::string("locator_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        _mkdir(fRoot.c_str());
    }
    // Files go first, because _rmdir removes only empty folders. Folders go in reverse order of
    // creation, so that "a\sub" is removed before "a", and the root last.
    void TearDown() override
    {
        for (auto it = fFiles.rbegin(); it != fFiles.rend(); ++it)
            std::remove(it->c_str());
        for (auto it = fFolders.rbegin(); it != fFolders.rend(); ++it)
            _rmdir(it->c_str());
        _rmdir(fRoot.c_str());
    }
    // Makes one level only, so a parent has to be made before its child. The path is noted for
    // TearDown.
    std::string Folder(const std::string& name)
    {
        std::string path = fRoot + "\\" + name;
        _mkdir(path.c_str());
        fFolders.push_back(path);
        return path;
    }
    std::string File(const std::string& folder, const std::string& name)
    {
        std::string path = folder + "\\" + name;
        WriteWholeFile(path, "data");
        fFiles.push_back(path);
        return path;
    }
    // Gives a path whose leaf can be searched for but whose folder "gone" is never made, so the
    // path itself does not exist.
    std::string Missing(const std::string& name) { return fRoot + "\\gone\\" + name; }

    // Turns the locator's folders into plain strings, so that order and number can be compared in
    // one check.
    static std::vector<std::string> Folders(const FWFileLocator& locator)
    {
        std::vector<std::string> names;
        for (const FWFilePath& f : locator.SearchFolders())
            names.push_back(TextOf(f));
        return names;
    }

    // Stands in for the message box while the test runs. With no answer queued the box counts as
    // OK.
    MessageRecorder fBox;
    // Stands in for the file dialogs. With nothing queued it cancels.
    FileDialogScript fDialogs;
    std::string fRoot;
    std::vector<std::string> fFiles;
    std::vector<std::string> fFolders;
};

TEST_F(FWFileLocatorTest, ExistingPathIsLeftAlone)
{
    std::string a = Folder("a");
    std::string file = File(a, "x.txt");
    FWFileLocator locator;
    FWFilePath path(file.c_str());
    // Preset to the opposite of the expected value, to show that Locate writes it even when it has
    // nothing to do.
    bool changed = true;
    EXPECT_TRUE(locator.Locate(path, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(file, TextOf(path));
    // The count covers paths that were replaced, not ones that were right already.
    EXPECT_EQ(0, locator.LocatedCount());
    EXPECT_TRUE(fBox.Shown().empty());
}

TEST_F(FWFileLocatorTest, SearchFoldersAreTriedInOrder)
{
    std::string a = Folder("a");
    std::string b = Folder("b");
    std::string c = Folder("c");
    File(a, "other.txt");
    std::string inB = File(b, "x.txt");
    File(c, "x.txt");
    FWFileLocator locator;
    // A file stands for the folder it lies in, a folder for itself. The first folder lacks "x.txt"
    // and the other two have it, so the second must win.
    locator.AddSearchFolderOf(FWFilePath((a + "\\other.txt").c_str()));
    locator.AddSearchFolderOf(FWFilePath(b.c_str()));
    locator.AddSearchFolderOf(FWFilePath(c.c_str()));

    FWFilePath path(Missing("x.txt").c_str());
    bool changed = false;
    EXPECT_TRUE(locator.Locate(path, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(inB, TextOf(path));
    EXPECT_EQ(1, locator.LocatedCount());
    EXPECT_TRUE(fBox.Shown().empty());
}

TEST_F(FWFileLocatorTest, AddSearchFolderOfTakesExistingPathsOnceEach)
{
    std::string a = Folder("a");
    std::string file = File(a, "x.txt");
    FWFileLocator locator;
    locator.AddSearchFolderOf(FWFilePath(Missing("x.txt").c_str()));  // not there: nothing
    EXPECT_TRUE(locator.SearchFolders().empty());
    locator.AddSearchFolderOf(FWFilePath(file.c_str()));
    // The file, its folder and the folder with a trailing separator all come down to one entry,
    // kept without the separator.
    locator.AddSearchFolderOf(FWFilePath(a.c_str()));
    locator.AddSearchFolderOf(FWFilePath((a + "\\").c_str()));
    EXPECT_EQ((std::vector<std::string>{a}), Folders(locator));
}

TEST_F(FWFileLocatorTest, BareNameIsLookedForAndNeverMatchesAFolder)
{
    std::string a = Folder("a");
    std::string inA = File(a, "bare.txt");
    Folder("a\\sub");
    FWFileLocator locator;
    locator.AddSearchFolderOf(FWFilePath(a.c_str()));

    FWFilePath bare("bare.txt");  // not in the working folder
    EXPECT_TRUE(locator.Locate(bare));
    EXPECT_EQ(inA, TextOf(bare));

    // A path without a leaf names no file: the folder itself is not taken for it.
    fBox.Answer(kFWSecondButton);
    // The leaf is empty here, and joining an empty leaf to a search folder would give the folder
    // itself, which does exist. Locate has to go on to ask the user, with an empty name in the
    // prompt.
    FWFilePath noLeaf((fRoot + "\\gone\\").c_str());
    EXPECT_FALSE(locator.Locate(noLeaf));
    ASSERT_EQ(1u, fBox.Shown().size());
    EXPECT_EQ("Please locate the file \"\".", fBox.Shown()[0].text);
}

TEST_F(FWFileLocatorTest, LongNamesAreFoundByTheirWholeName)
{
    std::string a = Folder("a");
    const std::string name = "a file name that is longer than thirty-one.txt";
    std::string inA = File(a, name);
    // This decoy has the first 31 characters of the name, so a search that shortened the name
    // would find the wrong file.
    File(a, name.substr(0, 31));  // the cut name must not be taken for it
    FWFileLocator locator;
    locator.AddSearchFolderOf(FWFilePath(a.c_str()));
    FWFilePath path(Missing(name).c_str());
    EXPECT_TRUE(locator.Locate(path));
    EXPECT_EQ(inA, TextOf(path));
}

TEST_F(FWFileLocatorTest, UserIsAskedWhenNoFolderHasTheFile)
{
    FWFileLocator locator;
    fBox.Answer(kFWSecondButton);  // Cancel in the box
    // The name holds a percent sign and a "^1", which looks like the prompt's own "^0" marker.
    // Both must reach the box unchanged instead of being treated as formatting.
    FWFilePath path(Missing("100% ^1.prj").c_str());
    const std::string recorded = TextOf(path);
    bool changed = true;
    EXPECT_FALSE(locator.Locate(path, changed));
    EXPECT_FALSE(changed);
    // After a refusal the caller still has the path as it was recorded.
    EXPECT_EQ(recorded, TextOf(path));
    EXPECT_EQ(0, locator.LocatedCount());
    ASSERT_EQ(1u, fBox.Shown().size());
    const ShownMessage& shown = fBox.Shown()[0];
    EXPECT_EQ("Please locate the file \"100% ^1.prj\".", shown.text);
    EXPECT_EQ("OK", shown.button1);
    EXPECT_EQ("Cancel", shown.button2);
    EXPECT_EQ(kFWSecondButton, shown.cancelButton);
    EXPECT_TRUE(shown.beep);
    EXPECT_EQ(140, shown.icon);
    EXPECT_TRUE(fDialogs.Offered().empty());  // no dialog after Cancel
}

TEST_F(FWFileLocatorTest, CancelInTheOpenDialogLocatesNothing)
{
    FWFileLocator locator;
    // No answer is queued for the box, so it counts as OK and the open dialog is reached.
    fDialogs.Cancel();
    FWFilePath path(Missing("x.txt").c_str());
    EXPECT_FALSE(locator.Locate(path));
    ASSERT_EQ(1u, fDialogs.Offered().size());
    EXPECT_TRUE(fDialogs.Offered()[0].open);
    EXPECT_EQ("", fDialogs.Offered()[0].prompt);
    EXPECT_TRUE(fDialogs.Offered()[0].allFiles);
    EXPECT_EQ(0, locator.LocatedCount());
    EXPECT_TRUE(locator.SearchFolders().empty());
}

TEST_F(FWFileLocatorTest, ChosenFileReplacesThePathAndItsFolderIsSearchedNext)
{
    std::string picked = Folder("picked");
    std::string chosen = File(picked, "renamed.dat");
    std::string sibling = File(picked, "sibling.dat");
    FWFileLocator locator;
    fDialogs.Choose(chosen);
    FWFilePath path(Missing("original.dat").c_str());
    bool changed = false;
    EXPECT_TRUE(locator.Locate(path, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(chosen, TextOf(path));  // another name is fine: the choice counts
    EXPECT_EQ(1, locator.LocatedCount());
    // The list was empty before, so the folder came from the user's choice alone.
    EXPECT_EQ((std::vector<std::string>{picked}), Folders(locator));

    // The next missing file of that folder is found without asking.
    FWFilePath next(Missing("sibling.dat").c_str());
    EXPECT_TRUE(locator.Locate(next));
    EXPECT_EQ(sibling, TextOf(next));
    EXPECT_EQ(2, locator.LocatedCount());
    // Still the one box from the first search: the second file was found without a question.
    EXPECT_EQ(1u, fBox.Shown().size());

    // The same folder is not added twice by a second choice there.
    fDialogs.Choose(sibling);
    FWFilePath third(Missing("third.dat").c_str());
    EXPECT_TRUE(locator.Locate(third));
    EXPECT_EQ(1u, locator.SearchFolders().size());
}

TEST_F(FWFileLocatorTest, MakingTheRequestDropsMouseTracking)
{
    static int resets = 0;
    // The initializer runs once per process, so the counter is cleared here for repeated runs. It
    // is static so that the hook, a lambda without captures, can reach it.
    resets = 0;
    FWFileRequest::ResetTrackingHook previous = FWFileRequest::SetResetTrackingHook([] { ++resets; });
    FWFileLocator locator;
    FWFilePath path(Missing("x.txt").c_str());
    fBox.Answer(kFWSecondButton);
    locator.Locate(path);
    EXPECT_EQ(0, resets);  // Cancel in the box: no request
    locator.Locate(path);  // OK, then the (empty) script cancels the dialog
    EXPECT_EQ(1, resets);
    // The hook is process-wide and would go on counting in later tests if it were not put back.
    FWFileRequest::SetResetTrackingHook(previous);
}

TEST(FWFileLocatorPromptTest, PromptHasTheMarkerForTheName)
{
    EXPECT_EQ("Please locate the file \"^0\".", TextOf(FWFileLocator::LocatePrompt()));
}

// Runs without the fixture, so no box is installed. The prompt then goes to the debugger output,
// and the answer is no.
TEST(FWFileLocatorPromptTest, WithoutABoxNothingIsLocated)
{
    ASSERT_EQ(nullptr, FWMessagePresenter::Installed());
    DebuggerRecorder debugger;
    FWFileLocator locator;
    FWFilePath path("locator_nowhere\\x.txt");
    EXPECT_FALSE(locator.Locate(path));
    // Only the leaf is named, not the whole path. The checked access throws if nothing was
    // written.
    EXPECT_EQ("Please locate the file \"x.txt\".", debugger.Written().at(0));
}

} // namespace
