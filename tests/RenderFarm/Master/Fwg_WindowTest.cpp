// Drovemark's window: its layout and colour, the model applied row by row, and clicks turned
// into the application's commands.
// Screenshot: the window with jobs and slaves as a render shows them.

#include "WidgetTestSupport.h"

#include "DrawnContrast.h"
#include "ViewsInArea.h"

#include "FWCmdView.h"
#include "Fwg_ListBox.h"
#include "Fwg_VerifyProgress.h"
#include "FWStatusDialog.h"
#include "Process.h"
#include "Fwg_Window.h"
#include "Fwg_WindowModel.h"
#include "PushButton.h"
#include "StaticText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each command as text with its row index, so that one comparison of the list checks which
// commands came, in what order and for which rows.
class Commands : public Fwg_WindowCommands {
public:
    void ToggleRendering() override { calls.push_back("go"); }
    void RemoveJob(int32_t index) override { calls.push_back("remove job " + std::to_string(index)); }
    void ToggleJobEnabled(int32_t index) override { calls.push_back("toggle job " + std::to_string(index)); }
    void AddSlave() override { calls.push_back("add slave"); }
    void RemoveSlave(int32_t index) override { calls.push_back("remove slave " + std::to_string(index)); }
    void ToggleSlaveEnabled(int32_t index) override { calls.push_back("toggle slave " + std::to_string(index)); }
    void Quit() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
};

Fwg_ListRow Row(const std::string& a, const std::string& b, const std::string& c)
{
    Fwg_ListRow row;
    row.columns[0] = a;
    row.columns[1] = b;
    row.columns[2] = c;
    return row;
}

// Gives each test a fresh window, an empty model and an empty command record. A test changes the
// model first and then calls UpdateFromModel, which is what brings the change into the window.
class FwgWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before every test of this fixture, so registering the views repeatedly in one
        // process has to be tolerated.
        FWRegisterFrameworkViews();
        window = new Fwg_Window(commands);
        ASSERT_TRUE(window->Open(nullptr, window->BoundsForLayout(50, 50)));
        window->Show();
        FrameworkTest::PumpPending();
    }
    void TearDown() override
    {
        // Dependents must hear of the end while the window still exists, so the broadcast comes
        // before the delete.
        window->BroadcastMessage(Dependable::IsBeingDeleted);
        delete window;
        FrameworkTest::PumpPending();
    }
    // Three jobs and two slaves as a render shows them.
    void Fill()
    {
        model.AddJobRow(Row("Shot", "Rendering", "33.33 %"));
        model.AddJobRow(Row("Tall", "Waiting", "0.00 %"));
        model.AddJobRow(Row("Walk", "Waiting", "0.00 %"));
        model.AddSlaveRow(Row("local", "2", "Rendering"));
        model.AddSlaveRow(Row("127.0.0.2:1616", "3", "-> scene0003.txt"));
        model.SetSlaveEnabled(1, true);
        model.AddMessage("Slave local finished rendering frame 1 of job Shot");
        model.SetGoTitle("Stop");
        // The rows, the message and the button title set above reach the window together in this
        // one update.
        window->UpdateFromModel(model);
    }

    Commands commands;
    Fwg_WindowModel model;
    // Made in SetUp and deleted in TearDown, so it is gone before the commands object it reports
    // to is destroyed.
    Fwg_Window* window = nullptr;
};

TEST_F(FwgWindow, ContentSizeColourAndWhatARenderShows)
{
    // The layout gets the 740 by 520 of views it is written for.
    FWRect area;
    window->GetViewArea(area);
    EXPECT_EQ(area.Width(), 740);
    EXPECT_EQ(area.Height(), 520);
    Fill();
    ASSERT_EQ(window->JobList()->ItemCount(), 3);
    EXPECT_EQ(window->JobList()->ItemAt(0)->ColumnText(2), "33.33 %");
    // Offsets count from the row's start: the second job column is 179 - 119 = 60 wide, the second
    // slave column 182 - 126 = 56.
    EXPECT_EQ(window->JobList()->ItemAt(0)->ColumnOffset(1), 119);
    EXPECT_EQ(window->JobList()->ItemAt(0)->ColumnOffset(2), 179);
    EXPECT_EQ(window->SlaveList()->ItemAt(1)->ColumnOffset(1), 126);
    EXPECT_EQ(window->SlaveList()->ItemAt(1)->ColumnOffset(2), 182);
    EXPECT_STREQ(window->GoButton()->GetLabel().CStr(), "Stop");
    EXPECT_EQ(window->Messages()->GetTotalLines(), 1);
    const FrameworkTest::WindowPixels pixels =
        WidgetTest::Shoot(*window, "FwgWindow_ContentSizeColourAndWhatARenderShows");
    // Between the left edge and the job list.
    EXPECT_EQ(WidgetTest::PixelAt(pixels, *window, 10, 200), FrameworkTest::Rgb(30, 110, 110));
}

// Every view lies inside the window's view area, empty and with a render shown.
TEST_F(FwgWindow, EveryViewLiesInsideTheViewArea)
{
    // Comparing with an empty list, not just a count, makes a failure print which views lie
    // outside.
    EXPECT_EQ(ViewsOutsideTheViewArea(*window), std::vector<std::string>{}) << "as opened";
    Fill();
    EXPECT_EQ(ViewsOutsideTheViewArea(*window), std::vector<std::string>{}) << "with a render";
}

// Contrast as the user sees it, read from the drawn pixels: each label on the background,
// the title on its strip while the window is active and while it is not.
TEST_F(FwgWindow, TheLabelsAndTheTitleReadOnWhatTheyStandOn)
{
    const FWRect content = window->GetContentRect();
    for (bool active : {true, false}) {
        window->Activate(active);
        const FrameworkTest::WindowPixels pixels =
            WidgetTest::Shoot(*window, active ? "FwgWindow_Active" : "FwgWindow_Inactive");
        FWRect title;
        window->TitleRect(title);
        // Moves the title into the capture's coordinates, where the content's corner is at 1, 1
        // because of the native border: content.left + (1 - content.left) = 1.
        title.Offset(static_cast<int16_t>(1 - content.left), static_cast<int16_t>(1 - content.top));
        const DrawnContrast::Reading read = DrawnContrast::Measure(pixels.Pixels(), pixels.Width(), title.left,
                                                                   title.top, title.right, title.bottom);
        // A strip without text would make the contrast ratio meaningless, so enough ink is
        // required first.
        EXPECT_GT(read.inkPixels, 20) << "active " << active;
        EXPECT_GE(read.ratio, DrawnContrast::kReadable)
            << "title, active " << active << ": " << std::hex << read.ink << " on " << read.background;
        for (StaticText* label : WidgetTest::ViewsOf<StaticText>(*window)) {
            const FWRect r = label->WindowRect();
            // Views count from the view area, the capture from the native border. With a frame
            // side of 3 and a border of 1, view column 10 is column 14 of the capture.
            const int32_t h = window->SideInset() + 1, v = window->TopInset() + 1;
            const DrawnContrast::Reading ink = DrawnContrast::Measure(
                pixels.Pixels(), pixels.Width(), r.left + h, r.top + v, r.right + h, r.bottom + v);
            const std::string text = label->GetText().CStr();
            // The background must be the window's own colour, which also shows that the rectangle
            // was read in the right place.
            EXPECT_EQ(ink.background, FrameworkTest::Rgb(30, 110, 110)) << text;
            EXPECT_GT(ink.inkPixels, 5) << text;
            EXPECT_GE(ink.ratio, DrawnContrast::kReadable)
                << text << ": " << std::hex << ink.ink << " on " << ink.background;
        }
    }
    // The loop ends with the window inactive, so it is made active again.
    window->Activate(true);
}

// The log shows its newest line once it scrolls, and scrolling leaves the divider above it.
TEST_F(FwgWindow, TheLogScrollsToItsNewestLineAndLeavesTheDividerAboveIt)
{
    Fill();
    // Must be captured before the new lines are added, as it is the reference for the band above
    // the log.
    const FrameworkTest::WindowPixels before = WidgetTest::Shoot(*window, "FwgWindow_LogBeforeScrolling");
    const FWRect log = window->Messages()->WindowRect();
    // Adds 39 lines to the one from Fill, 40 in all, to make the log scroll.
    for (int32_t i = 2; i <= 40; ++i)
        model.AddMessage("Slave local finished rendering frame " + std::to_string(i) + " of job Shot");
    window->UpdateFromModel(model);
    FrameworkTest::PumpPending();
    FrameworkTest::PaintNow(window->GetHWND());
    // Only what the scroll drew: no full redraw before the capture.
    const FrameworkTest::WindowPixels after(window->GetHWND(), true);
    EXPECT_TRUE(Screenshot::Save("FwgWindow_LogScrolledToItsNewestLine", after.Width(), after.Height(),
                                 after.Pixels()));
    // The band between the divider and the log, the divider included, is as it was.
    int32_t changed = 0;
    // Compares the 12 pixel rows directly above the log over its whole width, and counts each
    // differing pixel.
    for (int32_t v = log.top - 12; v < log.top; ++v)
        for (int32_t h = log.left; h < log.right; ++h)
            changed += WidgetTest::PixelAt(before, *window, h, v) != WidgetTest::PixelAt(after, *window, h, v);
    EXPECT_EQ(changed, 0) << "pixels above the log changed by its scroll";
    // The newest line stands in the log's last rows, which lie inside the window.
    const FWRect shown(log.left, static_cast<int16_t>(log.bottom - 16), static_cast<int16_t>(log.right - 20),
                       log.bottom);
    const int32_t h = window->SideInset() + 1, v = window->TopInset() + 1;
    const DrawnContrast::Reading last = DrawnContrast::Measure(after.Pixels(), after.Width(), shown.left + h,
                                                               shown.top + v, shown.right + h, shown.bottom + v);
    EXPECT_GT(last.inkPixels, 20) << "no text in the log's last rows";
    // The bottom is exclusive, so the log's last row may be at most Height() - 2, which leaves the
    // capture's last row to the native border.
    EXPECT_LE(log.bottom + v, after.Height() - 1);
}

TEST_F(FwgWindow, AChangedRowIsRedrawnAloneAndAnAddedRowRebuildsTheList)
{
    Fill();
    // Keeping the item's address lets the test tell a row redrawn in place from a list built anew.
    // It is not used after the row is added below, since the rebuild may replace the items.
    Fwg_ListItem* first = window->JobList()->ItemAt(0);
    const int32_t redrawn = window->RedrawnRows();
    model.SetJobRow(1, 1, "Rendering");
    window->UpdateFromModel(model);
    EXPECT_EQ(window->RedrawnRows(), redrawn + 1);
    EXPECT_EQ(window->JobList()->ItemAt(0), first);
    EXPECT_EQ(window->JobList()->ItemAt(1)->ColumnText(1), "Rendering");
    // An update without changes draws nothing.
    window->UpdateFromModel(model);
    EXPECT_EQ(window->RedrawnRows(), redrawn + 1);

    // A new row and a change to that row arrive in one update. The rebuild covers both, so the
    // count of single redraws stays at redrawn + 1, and the 300 characters are cut to 255.
    model.AddJobRow(Row(std::string(300, 'x'), "Waiting", "0.00 %"));
    model.SetJobRow(3, 1, "Rendering");
    window->UpdateFromModel(model);
    EXPECT_EQ(window->RedrawnRows(), redrawn + 1);
    ASSERT_EQ(window->JobList()->ItemCount(), 4);
    EXPECT_EQ(window->JobList()->ItemAt(3)->ColumnText(0), std::string(255, 'x'));
    EXPECT_EQ(window->JobList()->ItemAt(3)->ColumnText(1), "Rendering");

    // Enabling is shown by the row's check mark, not by a column's text.
    model.SetJobEnabled(2, false);
    window->UpdateFromModel(model);
    EXPECT_FALSE(window->JobList()->ItemAt(2)->IsChecked());
}

TEST_F(FwgWindow, ClicksBecomeCommands)
{
    Fill();
    // Nothing is selected yet, so neither Remove button may send a command.
    window->HandleViewHit(window->JobRemoveButton());
    window->HandleViewHit(window->SlaveRemoveButton());
    EXPECT_TRUE(commands.calls.empty());

    window->HandleViewHit(window->GoButton());
    window->HandleViewHit(window->SlaveAddButton());
    // Rows 1 and 2 end up selected together. SelectedIndex reports the lower one, and Remove sends
    // a single command, for row 1.
    window->JobList()->ItemAt(1)->SelectOnly();
    window->JobList()->ItemAt(2)->SetSelected(true);
    EXPECT_EQ(window->JobList()->SelectedIndex(), 1);
    window->HandleViewHit(window->JobRemoveButton());
    window->SlaveList()->ItemAt(1)->SelectOnly();
    window->HandleViewHit(window->SlaveRemoveButton());

    // The user cleared the third job's mark: that row alone is toggled.
    window->JobList()->ItemAt(2)->SetChecked(false);
    // The call names only the list, so the window itself must find the rows whose marks differ
    // from the model. Indexes start at 0, hence "toggle job 2" for the third job; the slave list
    // is unchanged and adds nothing.
    window->MarksChangedByUser(window->JobList());
    window->MarksChangedByUser(window->SlaveList());
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"go", "add slave", "remove job 1",
                                                        "remove slave 1", "toggle job 2"}));
    commands.calls.clear();
    // Closing is refused and passed on as "quit", which leaves the decision to end to the
    // application.
    EXPECT_FALSE(window->MayClose());
    EXPECT_EQ(commands.calls, std::vector<std::string>{"quit"});
}

} // namespace


namespace {

// Follows the dialog through its life: Open creates it hidden, Show displays it, Advance moves the
// row by one, and Close removes it so that Dialog() is null again.
TEST(FwgVerifyProgress, OneRowPerJobStepsOncePerImageAndGoesAtClose)
{
    FWRegisterFrameworkViews();
    Fwg_VerifyProgress progress;
    progress.Open("Verifying Output Files", FWDynamicString("Turntable"));
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_FALSE(progress.Dialog()->IsShown());
    // Three images make the maximum, so the three Advance calls below bring the row exactly to its
    // end.
    progress.SetMaximum(3);
    progress.Show();
    EXPECT_TRUE(progress.Dialog()->IsShown());
    for (int i = 0; i < 3; ++i)
        progress.Advance();
    EXPECT_EQ(progress.Row()->GetValue(), 3);
    EXPECT_STREQ(progress.Row()->GetTitle().CStr(), "Turntable");
    WidgetTest::Shoot(*progress.Dialog(), "FwgVerifyProgress_OneRowPerJobStepsOncePerImageAndGoesAtClose");
    progress.Close();
    EXPECT_EQ(progress.Dialog(), nullptr);
    // Closing again with no dialog left has to be accepted.
    progress.Close();
}

} // namespace
