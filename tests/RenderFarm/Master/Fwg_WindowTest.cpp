// Drovemark's window: its layout and colour, the model applied row by row, and clicks turned
// into the application's commands.
// Screenshot: the window with jobs and slaves as a render shows them.

#include "WidgetTestSupport.h"

#include "FWCmdView.h"
#include "Fwg_ListBox.h"
#include "Fwg_VerifyProgress.h"
#include "FWStatusDialog.h"
#include "Process.h"
#include "Fwg_Window.h"
#include "Fwg_WindowModel.h"
#include "PushButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

class FwgWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWRegisterFrameworkViews();
        window = new Fwg_Window(commands);
        ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 790, 570)));
        window->Show();
        FrameworkTest::PumpPending();
    }
    void TearDown() override
    {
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
        window->UpdateFromModel(model);
    }

    Commands commands;
    Fwg_WindowModel model;
    Fwg_Window* window = nullptr;
};

TEST_F(FwgWindow, ContentSizeColourAndWhatARenderShows)
{
    const FWRect content = window->GetContentRect();
    EXPECT_EQ(content.Width(), 740);
    EXPECT_EQ(content.Height(), 520);
    Fill();
    ASSERT_EQ(window->JobList()->ItemCount(), 3);
    EXPECT_EQ(window->JobList()->ItemAt(0)->ColumnText(2), "33.33 %");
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

TEST_F(FwgWindow, AChangedRowIsRedrawnAloneAndAnAddedRowRebuildsTheList)
{
    Fill();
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

    model.AddJobRow(Row(std::string(300, 'x'), "Waiting", "0.00 %"));
    model.SetJobRow(3, 1, "Rendering");
    window->UpdateFromModel(model);
    EXPECT_EQ(window->RedrawnRows(), redrawn + 1);
    ASSERT_EQ(window->JobList()->ItemCount(), 4);
    EXPECT_EQ(window->JobList()->ItemAt(3)->ColumnText(0), std::string(255, 'x'));
    EXPECT_EQ(window->JobList()->ItemAt(3)->ColumnText(1), "Rendering");

    model.SetJobEnabled(2, false);
    window->UpdateFromModel(model);
    EXPECT_FALSE(window->JobList()->ItemAt(2)->IsChecked());
}

TEST_F(FwgWindow, ClicksBecomeCommands)
{
    Fill();
    window->HandleViewHit(window->JobRemoveButton());
    window->HandleViewHit(window->SlaveRemoveButton());
    EXPECT_TRUE(commands.calls.empty());

    window->HandleViewHit(window->GoButton());
    window->HandleViewHit(window->SlaveAddButton());
    window->JobList()->ItemAt(1)->SelectOnly();
    window->JobList()->ItemAt(2)->SetSelected(true);
    EXPECT_EQ(window->JobList()->SelectedIndex(), 1);
    window->HandleViewHit(window->JobRemoveButton());
    window->SlaveList()->ItemAt(1)->SelectOnly();
    window->HandleViewHit(window->SlaveRemoveButton());

    // The user cleared the third job's mark: that row alone is toggled.
    window->JobList()->ItemAt(2)->SetChecked(false);
    window->MarksChangedByUser(window->JobList());
    window->MarksChangedByUser(window->SlaveList());
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"go", "add slave", "remove job 1",
                                                        "remove slave 1", "toggle job 2"}));
    commands.calls.clear();
    EXPECT_FALSE(window->MayClose());
    EXPECT_EQ(commands.calls, std::vector<std::string>{"quit"});
}

} // namespace


namespace {

TEST(FwgVerifyProgress, OneRowPerJobStepsOncePerImageAndGoesAtClose)
{
    FWRegisterFrameworkViews();
    Fwg_VerifyProgress progress;
    progress.Open("Verifying Output Files", FWDynamicString("Turntable"));
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_FALSE(progress.Dialog()->IsShown());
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
    progress.Close();
}

} // namespace
