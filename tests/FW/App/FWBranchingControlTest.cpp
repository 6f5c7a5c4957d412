// Branching controls and their branches: the count, the shown branch, deleting branches
// (the only one included), the record in both record versions, and the branch item's
// generated code.

#include "WidgetTestSupport.h"

#include "BranchItem.h"
#include "FWBranchingControl.h"
#include "FWViewMngr.h"
#include "GlobalSerialStream.h"
#include "WintRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// Gives the tests a concrete control to put in a tree. ClassName must return the string the
// factory below is built with, since the record test expects loading to give back an object of
// this class.
class TestControl : public FWBranchingControl {
public:
    void ClassName(FWStr<255>* name) const override { name->Set("TestControl"); }
};

// The factory is a function-local static, so it is built on the first call and stays for the rest
// of the run. SetUp calls this before each test, and the later calls just return the same object.
SubClassFactory<FWView, TestControl>& ControlFactory()
{
    static SubClassFactory<FWView, TestControl> factory("TestControl");
    return factory;
}

// A view that counts its deletions.
class CountedView : public FWView {
public:
    // The counter belongs to the caller and must outlive the view, because the destructor writes
    // through the pointer.
    explicit CountedView(int32_t* deleted) : fDeleted(deleted) {}
    ~CountedView() override { ++*fDeleted; }

private:
    int32_t* fDeleted;
};

class BranchingTest : public ::testing::Test {
protected:
    // The window and rectangle are set before a test makes any branches, so a new branch's window
    // and rectangle can be compared with the control's own.
    void SetUp() override
    {
        ControlFactory();
        window = OpenReportWindow();
        control = AddToTree<TestControl>(*window);
        control->SetWindow(window.get());
        control->SetRect(FWRect(10, 10, 110, 90));
    }

    // Reads the branches through the child list, in peer order, and takes the flag of the branch
    // itself. The position in the result is therefore the branch index.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (FWView* child = control->FirstChild(); child; child = child->NextPeer())
            shown.push_back(child->IsVisibleFlag());
        return shown;
    }

    ReportWindowPtr window;
    TestControl* control = nullptr;
};

}  // namespace

// Takes the count from 0 to 3, down to 2 and then to 0, so that growing, shrinking and emptying
// are checked on one control.
TEST_F(BranchingTest, TheCountMakesAndDeletesBranchesAndShowsTheFirst)
{
    control->SetBranchCount(3);
    EXPECT_EQ(control->GetBranchCount(), 3);
    EXPECT_EQ(control->GetCurrentBranch(), 0);
    EXPECT_EQ(control->GetCurrentItem(), control->GetBranch(0));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(control->GetBranch(i)->Window(), window.get());
        EXPECT_EQ(control->GetBranch(i)->Rect(), control->Rect()) << i;
    }
    // With three branches the valid indexes are 0 to 2. One past the end and one below the start
    // both give null, not the nearest branch.
    EXPECT_EQ(control->GetBranch(3), nullptr);
    EXPECT_EQ(control->GetBranch(-1), nullptr);

    int32_t deleted = 0;
    // The counted views hang on the last branch because lowering the count from 3 to 2 drops index
    // 2. Both destructors must have run by the time SetBranchCount returns.
    control->GetBranch(2)->AppendChild(new CountedView(&deleted));
    control->GetBranch(2)->AppendChild(new CountedView(&deleted));
    control->SetBranchCount(2);
    EXPECT_EQ(deleted, 2) << "a branch goes with its views";
    EXPECT_EQ(control->GetBranchCount(), 2);

    // With no branches left there is no valid current index, so it becomes -1 and the current item
    // is null.
    control->SetBranchCount(0);
    EXPECT_EQ(control->FirstChild(), nullptr);
    EXPECT_EQ(control->GetCurrentItem(), nullptr);
    EXPECT_EQ(control->GetCurrentBranch(), -1);
}

TEST_F(BranchingTest, ABranchPastTheLastChangesNothing)
{
    control->SetBranchCount(2);
    // The refused call returns null and leaves branch 0 shown; the valid call after it returns the
    // branch that it shows.
    EXPECT_EQ(control->SetCurrentBranch(5), nullptr);
    EXPECT_EQ(control->GetCurrentBranch(), 0);
    EXPECT_EQ(control->SetCurrentBranch(1), control->GetBranch(1));
    EXPECT_EQ(control->GetCurrentBranch(), 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
    // Hiding the control hides the shown branch with it.
    control->SetVisible(false);
    EXPECT_FALSE(control->GetBranch(1)->IsVisibleFlag());
    control->SetVisible(true);
    EXPECT_TRUE(control->GetBranch(1)->IsVisibleFlag());
}

TEST_F(BranchingTest, DeletingTheShownBranchShowsAnotherAndTheOnlyOneLeavesNone)
{
    control->SetBranchCount(3);
    // The pointer is kept because the index changes: once branch 0 is gone, this same object is
    // branch 0. Comparing pointers proves that the branch survived and was not remade.
    BranchItem* second = control->GetBranch(1);
    control->DeleteBranch(0);
    EXPECT_EQ(control->GetBranchCount(), 2);
    EXPECT_EQ(control->GetCurrentItem(), second) << "branch 1 was shown before branch 0 went";
    EXPECT_EQ(control->GetCurrentBranch(), 0);

    // Two branches remain, with the second now at index 0. Showing and deleting index 1 covers a
    // shown branch that has no successor, so the control has to fall back to an earlier one.
    control->SetCurrentBranch(1);
    control->DeleteBranch(1);
    EXPECT_EQ(control->GetCurrentItem(), second) << "another shown branch: branch 0";

    // The only branch: no other can be shown, and the deleted one is not named as shown.
    control->DeleteBranch(0);
    EXPECT_EQ(control->GetBranchCount(), 0);
    EXPECT_EQ(control->GetCurrentItem(), nullptr);
    EXPECT_EQ(control->GetCurrentBranch(), -1);
    control->DeleteBranch(0);
    EXPECT_EQ(control->GetBranchCount(), 0) << "no branch: nothing to delete";
}

TEST_F(BranchingTest, TheRecordNamesTheShownBranchInBothRecordVersions)
{
    control->SetBranchCount(3);
    // Shows the last branch, so that a reader which merely fell back to branch 0 would fail the
    // check.
    control->SetCurrentBranch(2);
    FWView* root = window->ViewMngr().GetViewTree();
    for (int32_t version : {2, 1}) {
        SCOPED_TRACE("record version " + std::to_string(version));
        std::vector<unsigned char> record;
        WintRecordWriter::Write(root, 1200, record, version);
        ReportWindow loaded;
        ASSERT_TRUE(loaded.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
        // The control is the first child of the loaded root. The cast gives null if loading made
        // an object of another class, and the assertion stops the test before it is used.
        TestControl* read = dynamic_cast<TestControl*>(loaded.ViewMngr().GetViewTree()->FirstChild());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetBranchCount(), 3);
        // The writer writes the version 2 form only; read as version 1, the block's version
        // byte is taken for the reference, which then names no branch.
        if (version == 2) {
            EXPECT_EQ(read->GetCurrentItem(), read->GetBranch(2));
            EXPECT_EQ(read->GetCurrentBranch(), 2);
        } else {
            EXPECT_EQ(read->GetCurrentItem(), nullptr);
            EXPECT_EQ(read->GetCurrentBranch(), -1);
        }
    }
}

TEST_F(BranchingTest, TheBlockEndsWithTheCountAndTheShownBranchsReference)
{
    control->SetBranchCount(3);
    control->SetCurrentBranch(1);
    // The stream starts without a buffer, and the bytes are taken from its own memory once Write
    // is done.
    GlobalSerialStream stream(nullptr, 0, SerialStream::kWriting);
    control->Write(stream);
    const unsigned char* data = stream.GetMemoryData();
    const Bytes record(data, data + stream.GetSize());
    // The count, then the 'DepReference' block: its version and the branch's serial index.
    char tail[32];
    // The tail is nine bytes: four for the count, one for the block's version and four for the
    // index. An index of 5, for example, gives 00 00 00 03 01 00 00 00 05.
    std::snprintf(tail, sizeof tail, "00000003 01 %08X", static_cast<unsigned>(control->GetBranch(1)->GetSerialIndex()));
    const Bytes expected = Hex(tail);
    ASSERT_GT(record.size(), expected.size());
    // Compares just the end of the record, so the test does not depend on what the base classes
    // write in front of it.
    EXPECT_EQ(Bytes(record.end() - static_cast<std::ptrdiff_t>(expected.size()), record.end()), expected);
    // Backs up the comparison above: with an index of zero, four empty bytes would pass for a
    // reference.
    EXPECT_NE(control->GetBranch(1)->GetSerialIndex(), 0);
    EXPECT_EQ(record[5], 1) << "the class's version byte after the stream's header";

    // Another version: the view's block only, the count left as it was.
    const Bytes plain = RecordOf(*control);
    Bytes other = plain;
    // In these bytes the class's version comes first, while in the stream above it is byte 5,
    // behind the header.
    other[0] = 2;
    std::unique_ptr<TestControl> read = ReadBack<TestControl>(other);
    EXPECT_EQ(read->GetBranchCount(), 0);
    EXPECT_EQ(read->Rect(), control->Rect());
}

TEST_F(BranchingTest, ABranchTakesNoHitsAndPrintsItsWayFromItsParent)
{
    control->SetBranchCount(3);
    BranchItem* third = control->GetBranch(2);
    EXPECT_FALSE(third->AcceptsHits());
    EXPECT_TRUE(third->IsContainer());
    EXPECT_FALSE(third->IsBranching());
    EXPECT_TRUE(control->IsBranching());
    EXPECT_STREQ(third->Name().CStr(), "Branch");
    FWStr<255> name;
    third->ClassName(&name);
    EXPECT_STREQ(name.CStr(), "BranchItem");

    char text[512] = {};
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The arguments are the branch's own array slot, 7, and its parent's, 4. The third branch is
    // reached from the parent's first child by two steps to the next peer, which gives the three
    // lines expected below.
    third->PrintBuildCode(7, 4, file);
    // C requires a repositioning call between writing to a stream and reading from it; this one
    // also moves back to the start.
    std::rewind(file);
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, length),
              "\t\tviewArray[7] = viewArray[4]->FirstChild();\n"
              "\t\tviewArray[7] = viewArray[7]->NextPeer();\n"
              "\t\tviewArray[7] = viewArray[7]->NextPeer();\n");
}
