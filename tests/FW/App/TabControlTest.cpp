// Tab controls: the layout of top and side tabs, the minimum size, presses and drags on
// tabs, removing tabs, duplicates, the accessor by ID and the record with its checked tab
// count.

#include "WidgetTestSupport.h"

#include "BranchItem.h"
#include "FWStreamExceptions.h"
#include "TabControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

class TabTest : public ::testing::Test {
protected:
    // The window is given a size of its own here, with room for controls that reach 300 across and
    // 200 down.
    void SetUp() override { window = OpenReportWindow(600, 400); }

    // Names are shortened to 31 characters by the FWStr<31> texts. Init gets them as a plain
    // array, so the count passed with it must match the number of names.
    TabControl* Make(const FWRect& rect, const std::vector<std::string>& names)
    {
        TabControl* tabs = AddToTree<TabControl>(*window);
        std::vector<FWStr<31>> texts;
        for (const std::string& name : names)
            texts.emplace_back(name.c_str());
        tabs->Init(window.get(), rect, static_cast<int32_t>(names.size()), texts.data());
        return tabs;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(TabTest, TopTabsFollowTheirCaptionsAndWidenTheControl)
{
    // Captions of a measured width let the tab rectangles below be written as plain numbers,
    // whatever the default font is.
    const std::string thirty = TextOfWidth(FWFont(), 30);
    const std::string forty = TextOfWidth(FWFont(), 40);
    ASSERT_FALSE(thirty.empty());
    ASSERT_FALSE(forty.empty());
    TabControl* tabs = Make(FWRect(0, 0, 50, 50), {thirty, forty});
    // A top tab is its caption plus 6 on each side: 10 + 30 + 12 = 52. The next starts 4 further
    // on at 56 and ends at 56 + 40 + 12 = 108.
    EXPECT_EQ(tabs->GetTabRecord(0).tab, FWRect(10, 0, 52, 17));
    EXPECT_EQ(tabs->GetTabRecord(1).tab, FWRect(56, 0, 108, 17));
    EXPECT_EQ(tabs->GetTabRecord(0).caption, FWPoint(16, 14));
    EXPECT_EQ(tabs->GetTabRecord(1).caption, FWPoint(62, 14));
    // The last tab's right edge at 108 plus the same margin of 10 that stands before the first
    // tab.
    EXPECT_EQ(tabs->MinimumWidth(), 118);
    EXPECT_EQ(tabs->Rect(), FWRect(0, 0, 118, 80)) << "widened to the tabs, and at least 80 high";
    // The body keeps the right and bottom that were asked for, and starts 18 below the control's
    // top to leave room for the tabs.
    EXPECT_EQ(tabs->GetBodyRect(), FWRect(0, 18, 50, 50)) << "the body is not enlarged";
    EXPECT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(tabs->GetCurrentTab(), 0);
}

TEST_F(TabTest, SideTabsStandInAColumn)
{
    const std::string sixty = TextOfWidth(FWFont(), 60);
    ASSERT_FALSE(sixty.empty());
    TabControl* tabs = Make(FWRect(20, 30, 300, 200), {"One", sixty, "Two"});
    // The switch lays the tabs out again at once, so their new places can be read without setting
    // the rectangle.
    tabs->SetTopTabs(false);
    for (int32_t i = 0; i < 3; ++i) {
        const FWRect tab = tabs->GetTabRecord(i).tab;
        // All tabs take the width of the widest caption plus 9, here 20 + 60 + 9 = 89. The first
        // starts 5 below the control's top, each is 25 high, and a gap of 4 makes the distance 29.
        EXPECT_EQ(tab, FWRect(20, static_cast<int16_t>(35 + 29 * i), 89, static_cast<int16_t>(60 + 29 * i))) << i;
        EXPECT_EQ(tabs->GetTabRecord(i).caption, FWPoint(29, static_cast<int16_t>(52 + 29 * i)));
    }
    // The body begins where the column of tabs ends.
    EXPECT_EQ(tabs->GetBodyRect().left, 20 + 69);
}

TEST_F(TabTest, APressOnAnotherTabShowsItsPageAndTheCurrentTabTakesNothing)
{
    TabControl* tabs = Make(FWRect(10, 10, 300, 200), {"First", "Second", "Third"});
    const FWRect second = tabs->GetTabRecord(1).tab;
    // Tab 0 is current after Init, so a press well inside it is refused and changes no page.
    FWEvent onCurrent = PressEvent(*window, FWPoint(15 + tabs->GetTabRecord(0).tab.left, 15));
    EXPECT_FALSE(tabs->MouseDown(onCurrent));
    // The top row of a tab that is not current misses it; the current tab takes its top
    // row and the row above.
    FWEvent topRow = PressEvent(*window, FWPoint(static_cast<int16_t>(second.left + 5), second.top));
    EXPECT_FALSE(tabs->MouseDown(topRow));
    // The control's top is 10, so v = 9 is the row above the tab. It still belongs to tab 0
    // because that one is current.
    EXPECT_EQ(tabs->TabAt(FWPoint(static_cast<int16_t>(tabs->GetTabRecord(0).tab.left + 5), 9)), 0);
    EXPECT_EQ(tabs->TabAt(FWPoint(5, 5)), -1);

    FWEvent press = PressEvent(*window, FWPoint(static_cast<int16_t>(second.left + 5), static_cast<int16_t>(second.top + 5)));
    EXPECT_TRUE(tabs->MouseDown(press));
    EXPECT_EQ(tabs->GetCurrentTab(), 1);
    // Exactly the current tab's page has its visible flag set, so a switch has to hide the old
    // page as well as show the new one.
    EXPECT_TRUE(tabs->GetBranch(1)->IsVisibleFlag());
    EXPECT_FALSE(tabs->GetBranch(0)->IsVisibleFlag());
    ASSERT_EQ(window->hits.size(), 1u);

    // A drag over a tab switches without a hit.
    const FWRect third = tabs->GetTabRecord(2).tab;
    tabs->DragWithin(FWPoint(static_cast<int16_t>(third.left + 5), static_cast<int16_t>(third.top + 5)), nullptr);
    EXPECT_EQ(tabs->GetCurrentTab(), 2);
    // Still the single hit from the press above.
    EXPECT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(TabControl::GGetActiveTab(window.get(), tabs->GetID(), nullptr), 2);
    FWView* plain = AddToTree<FWView>(*window);
    plain->SetWindow(window.get());
    // A view that is no tab control answers 0, the same number as for a first tab that is current,
    // so the caller cannot tell the two apart.
    EXPECT_EQ(TabControl::GGetActiveTab(window.get(), plain->GetID(), nullptr), 0);
}

TEST_F(TabTest, RemovingTheCurrentFirstTabShowsTheNextOne)
{
    TabControl* tabs = Make(FWRect(10, 10, 300, 200), {"First", "Second", "Third"});
    // Kept before the removal, to show that the same page object moves from index 1 to index 0 and
    // is not made anew.
    BranchItem* second = tabs->GetBranch(1);
    tabs->RemoveTab(0);
    EXPECT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(tabs->GetCurrentTab(), 0);
    EXPECT_EQ(tabs->GetCurrentItem(), second);
    EXPECT_STREQ(tabs->GetTabName(0).CStr(), "Second");
    // The control's left of 10 plus the margin of 10: the remaining tabs have moved up to the
    // place of the removed one.
    EXPECT_EQ(tabs->GetTabRecord(0).tab.left, 20) << "laid out again";
    // Indexes past the end and below zero are ignored and leave the tabs alone.
    tabs->RemoveTab(5);
    tabs->RemoveTab(-1);
    EXPECT_EQ(tabs->GetTabCount(), 2);
    // The last tab goes first, then the only one left. With no tabs the current index is -1 and
    // there is no current page, so callers must be ready for both.
    tabs->RemoveTab(1);
    tabs->RemoveTab(0);
    EXPECT_EQ(tabs->GetTabCount(), 0);
    EXPECT_EQ(tabs->GetCurrentTab(), -1);
    EXPECT_EQ(tabs->GetCurrentItem(), nullptr);
}

TEST_F(TabTest, DuplicatesHoldAtMostFifteenTabs)
{
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("T" + std::to_string(i));
    TabControl* tabs = Make(FWRect(10, 10, 300, 200), names);
    tabs->SetTopTabs(false);
    // The copy belongs to the caller, hence the unique_ptr. Duplicate returns a plain FWView, and
    // the cast checks that the copy is a tab control too.
    std::unique_ptr<FWView> copy(tabs->Duplicate(FWPoint(5, 5)));
    TabControl* duplicate = dynamic_cast<TabControl*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    // Of the 20 tabs the first fifteen are copied, so T14 at index 14 is the last.
    EXPECT_EQ(duplicate->GetTabCount(), 15);
    EXPECT_STREQ(duplicate->GetTabName(14).CStr(), "T14");
    // The side layout is not carried over: the original was switched to side tabs, and the copy
    // has them on top.
    EXPECT_TRUE(duplicate->HasTopTabs());
    copy->DeleteChildren();
}

TEST_F(TabTest, TheRecordIsLaidOutAgainWhenReadAndItsTabCountChecked)
{
    TabControl* tabs = Make(FWRect(10, 10, 300, 200), {"Page", "Other"});
    const Bytes record = RecordOf(*tabs);
    // The control's own fields end the record: two spare longs, the spare flag, the body,
    // the top-tabs flag, then each tab's rectangle, caption point, caption width and name.
    std::string own = "00000000 00000000 00 001C 000A 00C8 012C 01";   // body: top 28
    // Rectangles are written top, left, bottom, right and points v before h, all with the high
    // byte first. There is no mask on the coordinates, so they must not be negative, or %04X would
    // print eight digits.
    for (int32_t i = 0; i < 2; ++i) {
        const TabControl::TabRecord& tab = tabs->GetTabRecord(i);
        char text[64];
        std::snprintf(text, sizeof text, " %04X%04X%04X%04X %04X%04X %08X", tab.tab.top, tab.tab.left, tab.tab.bottom,
                      tab.tab.right, tab.caption.v, tab.caption.h, static_cast<unsigned>(tab.captionWidth));
        own += text;
        // A name is stored as its characters and a closing zero byte, so its length varies, and a
        // tab's place in the record depends on the names before it.
        own += i == 0 ? " 50616765 00" : " 4F74686572 00";
    }
    const Bytes ownBytes = Hex(own);
    // Checked first, because the next line steps back this many bytes from the end and must not
    // pass the beginning.
    ASSERT_GT(record.size(), ownBytes.size());
    EXPECT_EQ(Bytes(record.end() - static_cast<std::ptrdiff_t>(ownBytes.size()), record.end()), ownBytes);
    // Move the stored first tab away: reading lays the tabs out from their captions again.
    std::unique_ptr<TabControl> read;
    {
        const std::string page = "Page";
        auto at = std::search(record.begin(), record.end(), page.begin(), page.end());
        ASSERT_NE(at, record.end());
        // In front of a tab's name stand its rectangle with 8 bytes, the caption point with 4 and
        // the caption width with 4, so the tab starts 16 bytes earlier.
        const size_t tabStart = static_cast<size_t>(at - record.begin()) - 16;
        Bytes moved = record;
        // After the two bytes of the top come the two of the left, so this is the left's low byte.
        moved[tabStart + 3] = 0x55;
        read = ReadBack<TabControl>(moved);
    }
    ASSERT_EQ(read->GetTabCount(), 2);
    // The altered left is gone: the tab stands where the original's does, since its place comes
    // from the layout and not from the record.
    EXPECT_EQ(read->GetTabRecord(0).tab, tabs->GetTabRecord(0).tab);
    EXPECT_STREQ(read->GetTabName(1).CStr(), "Other");
    EXPECT_TRUE(read->HasTopTabs());

    // The branch count is checked against the bytes left before the tabs are made.
    const Bytes base = BaseRecordOf(*tabs);
    // Two single bytes and the view's block come before the branch count.
    const size_t countAt = 2 + base.size();
    // Taken as signed 32-bit numbers these are the lowest negative number, 256 and -2. The 256
    // looks plausible as a count, but the record has too few bytes left for that many branches.
    for (const char* count : {"80000000", "00000100", "FFFFFFFE"}) {
        Bytes damaged = record;
        const Bytes value = Hex(count);
        std::copy(value.begin(), value.end(), damaged.begin() + static_cast<std::ptrdiff_t>(countAt));
        EXPECT_THROW(ReadBack<TabControl>(damaged), FWReadFailedException) << count;
    }
    Bytes other = record;
    // Only the control's own fields depend on this version byte, so both branches are still there.
    other[0] = 2;
    EXPECT_EQ(ReadBack<TabControl>(other)->GetBranchCount(), 2) << "the branching block is read";
}

TEST_F(TabTest, ReplacedTabsAreEmptyAndNamesAreCutTo31)
{
    TabControl* tabs = Make(FWRect(10, 10, 300, 200), {"First", "Second", "Third"});
    // Makes five empty tab records but leaves the three pages alone, so the loop below may go to 5
    // while the tab count is still 3. The two numbers have to be brought together by
    // SetBranchCount.
    tabs->ReplaceTabs(5);
    EXPECT_EQ(tabs->GetTabCount(), 3) << "the pages are left to the branching control";
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(tabs->GetTabName(i).CStr(), "");
        EXPECT_EQ(tabs->GetTabRecord(i).tab, FWRect());
        EXPECT_EQ(tabs->GetTabRecord(i).captionWidth, 0);
    }
    tabs->SetBranchCount(5);
    const std::string forty(40, 'w');
    tabs->SetTabName(4, FWStr<255>(forty.c_str()));
    // One past the last tab, and below it -1: both are ignored.
    tabs->SetTabName(5, FWStr<255>("nowhere"));
    tabs->SetTabName(-1, FWStr<255>("nowhere"));
    EXPECT_EQ(std::string(tabs->GetTabName(4).CStr()), forty.substr(0, 31));
    // Setting the same rectangle again still lays the tabs out, which gives the newly named tab 4
    // its caption width.
    tabs->SetRect(tabs->Rect());
    EXPECT_GT(tabs->GetTabRecord(4).captionWidth, 0);
    // A negative number of tabs is taken as none. With no branches either, the minimum width is
    // just the two margins of 10.
    tabs->ReplaceTabs(-2);
    tabs->SetBranchCount(0);
    tabs->SetRect(tabs->Rect());
    EXPECT_EQ(tabs->MinimumWidth(), 20);
}
