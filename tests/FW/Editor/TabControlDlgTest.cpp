// The tab control's settings dialog: its layout and title, the flag, total and names it
// shows, the write-back that keeps or rebuilds the tabs (raised, lowered with the views on
// the pages, bounded to 1 to 10), names cut to 31 characters, side tabs, the minimum
// height, Cancel, and one whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "BranchItem.h"
#include "CheckBox.h"
#include "StaticText.h"
#include "TabControl.h"
#include "TabControlDlg.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace SettingsTest;

namespace {

// The static text on each page is a marker: counting the texts in the host tells how many filled
// pages are left after a write-back.
class TabControlDlgTest : public SettingsDialogTest {
protected:
    // Tabs "T1", "T2", ... each page holding one static text, the tab shown given.
    TabControl* Make(int32_t count, int32_t shown = 0)
    {
        // The control joins the host's tree and is not removed by the test, so a test that calls
        // this repeatedly gathers several controls in one host.
        TabControl* tabs = WidgetTest::AddToTree<TabControl>(*host);
        std::vector<FWStr<31>> names;
        for (int32_t i = 0; i < count; ++i)
            names.emplace_back(("T" + std::to_string(i + 1)).c_str());
        // Init creates the tabs, so it has to run before GetBranch can hand out their pages. The
        // names lie side by side in the vector, which is why its data can be passed as an array.
        tabs->Init(host.get(), FWRect(20, 20, 400, 200), count, names.data());
        tabs->SetID(1030);
        for (int32_t i = 0; i < count; ++i) {
            StaticText* text = new StaticText;
            tabs->GetBranch(i)->AppendChild(text);
            const FWStr<255> words(("page " + std::to_string(i)).c_str());
            text->Init(host.get(), FWRect(30, 50, 120, 70), &words, 0);
        }
        tabs->SetCurrentTab(shown);
        return tabs;
    }
    // Counts over the whole host, not over one control.
    size_t Texts() { return WidgetTest::ViewsOf<StaticText>(*host).size(); }
};

}  // namespace

TEST_F(TabControlDlgTest, TheLayoutHoldsTheFlagTheTotalAndTenNames)
{
    TabControl* tabs = Make(2);
    auto dialog = OpenSettings<TabControlDlg>(*tabs);
    ASSERT_TRUE(dialog->HasLayout());
    ExpectLayoutContract(*dialog, {
        {13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"}, {9, "EditText"}, {10, "EditText"},
        {11, "EditText"}, {16, "CheckBox"}, {17, "EditText"}, {18, "EditText"}, {19, "EditText"}, {20, "EditText"},
        {21, "EditText"}, {22, "EditText"}, {23, "EditText"}, {24, "EditText"}, {25, "EditText"}, {26, "EditText"},
        {27, "EditText"},
    });
    EXPECT_STREQ(dialog->GetTitle().CStr(), "Tab Control (ID:1030)");
    // The smallest id gives the longest number, 11 characters with its sign, and the title must
    // hold it uncut.
    tabs->SetID(INT32_MIN);
    auto longest = OpenSettings<TabControlDlg>(*tabs);
    EXPECT_STREQ(longest->GetTitle().CStr(), "Tab Control (ID:-2147483648)");
}

TEST_F(TabControlDlgTest, TheFieldsShowTheFlagTheTotalAndTheFirstTenNames)
{
    // Two tabs more than the ten name fields, 18 to 27, can show. The total still reads 12, but OK
    // brings the control down to ten tabs, and the texts on the last two pages go with them.
    TabControl* tabs = Make(12);
    auto dialog = OpenSettings<TabControlDlg>(*tabs);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 16, nullptr), 1);
    EXPECT_EQ(FieldText(*dialog, 17), "12");
    EXPECT_EQ(FieldText(*dialog, 18), "T1");
    EXPECT_EQ(FieldText(*dialog, 27), "T10");
    WidgetTest::Shoot(*dialog, "TabControlDlg");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(tabs->GetTabCount(), 10) << "OK keeps the ten tabs the dialog shows";
    EXPECT_EQ(Texts(), 10u);
    EXPECT_EQ(tabs->GetCurrentTab(), 0);
}

TEST_F(TabControlDlgTest, OKWithoutChangesKeepsThePagesTheShownTabAndTheNames)
{
    TabControl* tabs = Make(3, 2);
    // Comparing the page's address afterwards tells a page that was kept from a new one in the
    // same place.
    BranchItem* third = tabs->GetBranch(2);
    auto dialog = OpenSettings<TabControlDlg>(*tabs);
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(tabs->GetTabCount(), 3);
    EXPECT_EQ(tabs->GetCurrentItem(), third);
    EXPECT_EQ(tabs->GetCurrentTab(), 2);
    EXPECT_STREQ(tabs->GetTabName(2).CStr(), "T3");
    EXPECT_EQ(Texts(), 3u);
    EXPECT_GT(tabs->GetTabRecord(2).captionWidth, 0) << "laid out again";
}

TEST_F(TabControlDlgTest, ANewTotalRebuildsTheTabsAndShowsTheFirst)
{
    // The tabs at the start, the total entered and the tabs expected after OK. Totals above 10 end
    // at 10; zero, negative numbers and text that is no number end at 1.
    struct Case {
        int32_t count;
        const char* total;
        int32_t tabs;
    } const cases[] = {
        {3, "5", 5}, {5, "3", 3}, {3, "12", 10}, {3, "0", 1}, {3, "-3", 1}, {3, "-2147483648", 1}, {3, "x", 1},
    };
    for (const Case& c : cases) {
        // The second tab is shown at first, so finding tab 0 current after OK proves that the
        // rebuild changed it.
        TabControl* tabs = Make(c.count, 1);
        BranchItem* first = tabs->GetBranch(0);
        // Includes the texts of the controls left by earlier cases, so the check below works from
        // this count and not from an absolute number.
        const size_t textsBefore = Texts();
        auto dialog = OpenSettings<TabControlDlg>(*tabs);
        // All ten names are filled whatever the total, so a tab that is added finds its name
        // ready: tab i takes field 18 + i.
        for (int32_t i = 0; i < 10; ++i)
            SetField(*dialog, 18 + i, ("N" + std::to_string(i + 1)).c_str());
        SetField(*dialog, 17, c.total);
        ASSERT_TRUE(HitOK(*dialog)) << c.total;
        ASSERT_EQ(tabs->GetTabCount(), c.tabs) << c.total;
        EXPECT_EQ(tabs->GetCurrentTab(), 0) << c.total;
        EXPECT_EQ(tabs->GetCurrentItem(), first) << c.total;
        for (int32_t i = 0; i < c.tabs; ++i)
            EXPECT_EQ(std::string(tabs->GetTabName(i).CStr()), "N" + std::to_string(i + 1)) << c.total;
        // Only pages present both before and after still hold a text, and added pages come empty.
        // From 5 to 3 tabs, 3 texts are kept and 2 go; from 3 to 5, all 3 are kept and none is
        // added.
        const size_t kept = static_cast<size_t>(std::min(c.count, c.tabs));
        EXPECT_EQ(Texts(), textsBefore - static_cast<size_t>(c.count) + kept) << "the views of deleted pages go";
        // The last tab is checked because it is an added one when the total grows.
        EXPECT_EQ(tabs->GetTabRecord(c.tabs - 1).tab.top, tabs->Rect().top) << "every tab laid out";
    }
}

TEST_F(TabControlDlgTest, NamesAreCutTo31AndTheFlagLaysTheTabsOutAtTheSide)
{
    TabControl* tabs = Make(3);
    auto dialog = OpenSettings<TabControlDlg>(*tabs);
    const std::string forty(40, 'n');
    // Field 19 is the second name, so the cut shows up in tab 1.
    SetField(*dialog, 19, forty.c_str());
    CheckBox::GSetState(dialog.get(), 16, 0, nullptr);
    SetField(*dialog, 9, "40");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(std::string(tabs->GetTabName(1).CStr()), forty.substr(0, 31));
    EXPECT_FALSE(tabs->HasTopTabs());
    EXPECT_EQ(tabs->GetTabRecord(1).tab.left, tabs->Rect().left) << "a column down the left side";
    // The control began 180 high, so exactly 80 shows that the new value in field 9 took effect
    // and that the minimum then held.
    EXPECT_EQ(tabs->Rect().Height(), 80) << "at least 80 high";

    // A second dialog over the changed control shows that the cleared flag is read back, and
    // setting it again checks the way from side to top.
    auto again = OpenSettings<TabControlDlg>(*tabs);
    EXPECT_EQ(CheckBox::GGetState(again.get(), 16, nullptr), 0);
    CheckBox::GSetState(again.get(), 16, 1, nullptr);
    ASSERT_TRUE(HitOK(*again));
    EXPECT_TRUE(tabs->HasTopTabs());
    EXPECT_EQ(tabs->GetTabRecord(1).tab.top, tabs->Rect().top) << "a row along the top";
}

TEST_F(TabControlDlgTest, CancelAfterEditsLeavesTheControlAsItWas)
{
    TabControl* tabs = Make(3, 1);
    // The edits below would each leave a mark if they got through: a total of 1 would delete two
    // pages and their texts, and the name, field 6 and the flag would alter the control.
    const WidgetTest::Bytes before = WidgetTest::RecordOf(*tabs);
    BranchItem* second = tabs->GetBranch(1);
    auto dialog = OpenSettings<TabControlDlg>(*tabs);
    SetField(*dialog, 17, "1");
    SetField(*dialog, 18, "Other");
    SetField(*dialog, 6, "0");
    CheckBox::GSetState(dialog.get(), 16, 0, nullptr);
    ASSERT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(WidgetTest::RecordOf(*tabs), before);
    EXPECT_EQ(tabs->GetCurrentItem(), second);
    EXPECT_EQ(Texts(), 3u);
}

TEST_F(TabControlDlgTest, EditSettingsRunsTheDialogToTheEndOfItsOK)
{
    TabControl* tabs = Make(3);
    // The backspace removes the "3" and 5 becomes the total. Fields 21 and 22 are 18 + 3 and 18 +
    // 4, the names of the two tabs that this adds.
    const RunResult run = RunEditSettings(*tabs, 17, "\b5", true, [](FWModalDialog& dialog) {
        SetField(dialog, 21, "Fourth");
        SetField(dialog, 22, "Fifth");
    });
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "Tab Control (ID:1030)");
    // The modal run must leave no dialog open behind it, which could otherwise disturb the tests
    // that follow.
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    ASSERT_EQ(tabs->GetTabCount(), 5);
    EXPECT_STREQ(tabs->GetTabName(3).CStr(), "Fourth");
    EXPECT_STREQ(tabs->GetTabName(4).CStr(), "Fifth");
    EXPECT_EQ(tabs->GetCurrentTab(), 0);
}
