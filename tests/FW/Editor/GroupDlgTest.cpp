// The group's settings dialog: its layout and title, the label, style and position it
// shows and stores, the branch total (raised, lowered with the views inside, bounded) and
// the branch shown, the group's minimum size, styles outside the buttons, Cancel, and one
// whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "BranchItem.h"
#include "GroupDlg.h"
#include "Group.h"
#include "RadioButtonSet.h"
#include "StaticText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SettingsTest;

namespace {

class GroupDlgTest : public SettingsDialogTest {
protected:
    // A group of the branches given, each holding one static text, the branch shown given.
    Group* Make(int32_t branches, int32_t shown = 0)
    {
        Group* group = WidgetTest::AddToTree<Group>(*host);
        const FWStr<255> caption("Options");
        group->Init(host.get(), FWRect(20, 20, 220, 160), &caption, Group::kTopLeft, Group::kEtchedIn);
        group->SetID(1020);
        group->GetName()->Set("options");
        group->SetBranchCount(branches);
        for (int32_t i = 0; i < branches; ++i) {
            // Appended to its branch, the text goes when the branch is deleted; the test that
            // lowers the total counts on this.
            StaticText* text = new StaticText;
            group->GetBranch(i)->AppendChild(text);
            const FWStr<255> words(("page " + std::to_string(i)).c_str());
            text->Init(host.get(), FWRect(30, 40, 120, 60), &words, 0);
        }
        // Comes after the branches exist, since the index has to name one of them.
        group->SetCurrentBranch(shown);
        return group;
    }

    // Counts the static texts in the whole host and not in one group, so it fits only tests that
    // make a single group.
    size_t Texts() { return WidgetTest::ViewsOf<StaticText>(*host).size(); }
};

}  // namespace

TEST_F(GroupDlgTest, TheLayoutHoldsTheLabelTheCountsAndTwoSetsOfSixButtons)
{
    Group* group = Make(1);
    auto dialog = OpenSettings<GroupDlg>(*group);
    ASSERT_TRUE(dialog->HasLayout());
    ExpectLayoutContract(*dialog, {
        {13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"}, {9, "EditText"}, {10, "EditText"},
        {11, "EditText"}, {14, "EditText"}, {15, "EditText"}, {16, "EditText"}, {18, "RadioButtonSet"},
        {20, "RadioButtonSet"},
    });
    // The order matters, as a button's index is the value stored in the group: index 3 is
    // kEtchedOut in the first set and 5 is kBottomRight in the second.
    const char* styles[] = {"Extruded", "Inset", "Channel In", "Channel Out", "Framed Inset", "Invisible"};
    const char* positions[] = {"Top Left", "Top Center", "Top Right", "Bott Left", "Bott Center", "Bott Right"};
    auto* styleSet = dynamic_cast<RadioButtonSet*>(dialog->ViewMngr().FindViewByID(18));
    auto* positionSet = dynamic_cast<RadioButtonSet*>(dialog->ViewMngr().FindViewByID(20));
    ASSERT_EQ(styleSet->GetCount(), 6);
    ASSERT_EQ(positionSet->GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_STREQ(styleSet->GetCaption(i).CStr(), styles[i]);
        EXPECT_STREQ(positionSet->GetCaption(i).CStr(), positions[i]);
    }
    EXPECT_STREQ(dialog->GetTitle().CStr(), "Group (ID:1020)");
}

TEST_F(GroupDlgTest, TheFieldsShowTheLabelTheStyleThePositionAndTheBranches)
{
    Group* group = Make(3, 1);
    group->SetStyle(Group::kEtchedOut);
    group->SetLabelPosition(Group::kBottomRight);
    auto dialog = OpenSettings<GroupDlg>(*group);
    EXPECT_EQ(FieldText(*dialog, 14), "Options");
    EXPECT_EQ(FieldText(*dialog, 15), "3");
    // The dialog counts branches from one and the group from zero, so the shown branch 1 reads
    // "2".
    EXPECT_EQ(FieldText(*dialog, 16), "2");
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 18, nullptr), 3);
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 20, nullptr), 5);
    WidgetTest::Shoot(*dialog, "GroupDlg");

    // Without branches there is no current one, and the field shows 0, a number that names no
    // branch.
    Group* empty = Make(0);
    auto none = OpenSettings<GroupDlg>(*empty);
    EXPECT_EQ(FieldText(*none, 15), "0");
    EXPECT_EQ(FieldText(*none, 16), "0");
}

TEST_F(GroupDlgTest, OKStoresLabelStyleAndPositionAndKeepsTheBranches)
{
    Group* group = Make(3, 1);
    // Kept to show that OK leaves the branch objects in place; a branch built anew would have the
    // right index but another address.
    BranchItem* second = group->GetBranch(1);
    auto dialog = OpenSettings<GroupDlg>(*group);
    SetField(*dialog, 14, "Renamed");
    RadioButtonSet::GSetButton(dialog.get(), 18, 3, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 20, 4, nullptr);
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_STREQ(group->GetLabel().CStr(), "Renamed");
    EXPECT_EQ(group->GetStyle(), 3);
    EXPECT_EQ(group->GetLabelPosition(), 4);
    EXPECT_EQ(group->GetBranchCount(), 3);
    EXPECT_EQ(group->GetCurrentItem(), second);
    EXPECT_EQ(Texts(), 3u);
    // Position 4 is "Bott Center", so the caption's place has to be worked out again from the
    // bottom edge.
    EXPECT_EQ(group->GetCaptionPosition().v, group->Rect().bottom - 2) << "the label sits at the bottom";
}

TEST_F(GroupDlgTest, TheTotalComesBeforeTheBranchShown)
{
    struct Case {
        int32_t branches, shown;
        // The texts typed into fields 15 and 16. The second counts from one, so "4" asks for index
        // 3.
        const char *total, *visible;
        // The branch count and the zero-based current index after OK. In the first row the total
        // grows to 5 before "4" is looked up; the other way round, "4" would name nothing among
        // three branches. In the row {5, 4} the current branch is deleted, "4" names neither of
        // the two left, and the group falls back to index 0. A negative total removes all branches
        // and leaves -1 as the current index, and the lowest 32-bit number must get there too
        // without wrapping round.
        int32_t count, current;
    } const cases[] = {
        {3, 1, "5", "4", 5, 3},   // two new branches, the fourth shown
        {3, 1, "5", "2", 5, 1},   // the first becomes current, then the second again
        {3, 1, "3", "0", 3, 1},   // nothing names a branch
        {3, 1, "3", "7", 3, 1},   // past the branches
        {0, 0, "2", "2", 2, 1},
        {5, 4, "2", "4", 2, 0},   // the fourth is gone
        {3, 1, "-3", "1", 0, -1},
        {3, 1, "-2147483648", "-2147483648", 0, -1},
        {1, 0, "100000", "2", Group::kBranchLimit, 1},
    };
    for (const Case& c : cases) {
        Group* group = Make(c.branches, c.shown);
        auto dialog = OpenSettings<GroupDlg>(*group);
        SetField(*dialog, 15, c.total);
        SetField(*dialog, 16, c.visible);
        ASSERT_TRUE(HitOK(*dialog)) << c.total;
        EXPECT_EQ(group->GetBranchCount(), c.count) << c.total << " " << c.visible;
        EXPECT_EQ(group->GetCurrentBranch(), c.current) << c.total << " " << c.visible;
        // Walks the real children instead of trusting the count, so a branch that left the count
        // but stayed in the tree is noticed.
        int32_t children = 0;
        for (FWView* child = group->FirstChild(); child; child = child->NextPeer())
            ++children;
        EXPECT_EQ(children, c.count);
        // Exactly the current branch carries the visible flag; with no branches left the loop does
        // not run.
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(group->GetBranch(i)->IsVisibleFlag(), i == c.current) << i;
    }
}

TEST_F(GroupDlgTest, LoweringTheTotalDeletesTheLastBranchesWithTheirViews)
{
    Group* group = Make(5, 0);
    // The surviving branch must be this same object: branches are taken off the end, so the first
    // is never rebuilt.
    BranchItem* first = group->GetBranch(0);
    auto dialog = OpenSettings<GroupDlg>(*group);
    SetField(*dialog, 15, "2");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(group->GetBranchCount(), 2);
    EXPECT_EQ(group->GetCurrentItem(), first);
    EXPECT_EQ(Texts(), 2u) << "the texts of branches 3 to 5 are gone";
}

TEST_F(GroupDlgTest, ASmallGroupBecomesSixtyAndStylesOutsideTheButtonsStayInside)
{
    Group* group = Make(1);
    auto dialog = OpenSettings<GroupDlg>(*group);
    SetField(*dialog, 10, "5");
    // With left and top at 20, the typed right edge of 25 and bottom of 29 make a group of 5 x 9.
    // Both sides are raised to 60, which puts the far edges at 20 + 60 = 80.
    SetField(*dialog, 8, "25");
    SetField(*dialog, 9, "29");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(group->Rect(), FWRect(20, 20, 80, 80));
    // The branch has to follow the corrected size, not the typed one.
    EXPECT_EQ(group->GetBranch(0)->Rect(), group->Rect());

    struct Case {
        int32_t value, selected;
    } const cases[] = {{9, 5}, {6, 5}, {-2, -2}, {INT32_MIN, INT32_MIN}};
    // Values past the last button are pulled back to 5, while negative ones pass through as they
    // are, down to INT32_MIN. The group is shared by the rows, but each row sets both values
    // first, so nothing carries over.
    for (const Case& c : cases) {
        group->SetStyle(c.value);
        group->SetLabelPosition(c.value);
        auto outside = OpenSettings<GroupDlg>(*group);
        EXPECT_EQ(RadioButtonSet::GGetButton(outside.get(), 18, nullptr), c.selected) << c.value;
        EXPECT_EQ(RadioButtonSet::GGetButton(outside.get(), 20, nullptr), c.selected) << c.value;
        // Draws the dialog while its button sets hold an index such as -2 that belongs to no
        // button.
        WidgetTest::Repaint(*outside);
        ASSERT_TRUE(HitOK(*outside));
        EXPECT_EQ(group->GetStyle(), c.selected);
    }
}

TEST_F(GroupDlgTest, CancelAfterEditsLeavesTheGroupAsItWas)
{
    Group* group = Make(3, 1);
    const WidgetTest::Bytes before = WidgetTest::RecordOf(*group);
    BranchItem* second = group->GetBranch(1);
    auto dialog = OpenSettings<GroupDlg>(*group);
    SetField(*dialog, 14, "Other");
    // A total of 1 would delete the second branch and its text. The branch pointer and the text
    // count below show that nothing was deleted while the dialog was open or on Cancel.
    SetField(*dialog, 15, "1");
    SetField(*dialog, 16, "1");
    SetField(*dialog, 6, "0");
    RadioButtonSet::GSetButton(dialog.get(), 18, 0, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 20, 5, nullptr);
    ASSERT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(WidgetTest::RecordOf(*group), before);
    EXPECT_EQ(group->GetBranchCount(), 3);
    EXPECT_EQ(group->GetCurrentItem(), second);
    EXPECT_EQ(Texts(), 3u);
}

TEST_F(GroupDlgTest, EditSettingsRunsTheDialogToTheEndOfItsOK)
{
    Group* group = Make(3, 0);
    // Field 15 shows "3"; the backspace empties it and "5" is typed. The "4" set during the run is
    // valid only because OK raises the total first, and it ends as index 3.
    const RunResult run = RunEditSettings(*group, 15, "\b5", true, [](FWModalDialog& dialog) {
        SetField(dialog, 16, "4");
    });
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "Group (ID:1020)");
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_EQ(group->GetBranchCount(), 5);
    EXPECT_EQ(group->GetCurrentBranch(), 3);
}
