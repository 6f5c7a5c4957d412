// The scroller's settings dialog: only its name and rectangle change (range, value and page
// stay, the thumb follows the new size), and a whole run through EditSettings and the modal
// loop, typed and clicked as a user would.

#include "SettingsDialogTestSupport.h"

#include "Scroller.h"
#include "ScrollerDlg.h"

#include <gtest/gtest.h>

using namespace SettingsTest;

namespace {

// Runs the scroller's dialog both directly, through OpenSettings and HitOK, and through
// EditSettings with posted keys and clicks. SetUp refills the shared dialog table first, since
// EditSettings looks its dialog up there, and then builds a scroller 16 wide and 100 high. In the
// modal tests a RunDriver has to exist before EditSettings is called, because that call returns
// only when the dialog has ended.
class ScrollerDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWClearSettingsDialogs();
        FWInstallSettingsDialogs();
        host = WidgetTest::OpenReportWindow(400, 300);
        scroller = WidgetTest::AddToTree<Scroller>(*host);
        const FWRect rect(20, 30, 36, 130);
        scroller->Init(host.get(), &rect);
        scroller->SetID(41);
        scroller->SetRange(10, 60);
        scroller->SetValue(25);
    }

    WidgetTest::ReportWindowPtr host;
    Scroller* scroller = nullptr;
};

}  // namespace

TEST_F(ScrollerDlgTest, OKChangesTheRectangleAndThumbOnly)
{
    const int32_t thumb = scroller->GetThumbLength();
    {
        auto dialog = OpenSettings<ScrollerDlg>(*scroller);
        EXPECT_TRUE(HitOK(*dialog));
    }
    EXPECT_EQ(scroller->Rect(), FWRect(20, 30, 36, 130)) << "OK without edits lays it out again only";
    EXPECT_EQ(scroller->GetThumbLength(), thumb);

    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    // Field 11 is the height. Typing into it moves the bottom field to 30 + 200 = 230, and OK
    // stores that edge.
    TypeFresh(*dialog, 11, "200");
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(scroller->Rect(), FWRect(20, 30, 36, 230));
    EXPECT_EQ(scroller->GetPage(), 10);
    EXPECT_EQ(scroller->GetTotal(), 60);
    EXPECT_EQ(scroller->GetValue(), 25);
    // Integer division: 200 * 10 / 60 gives 33, from the new length, the page and the total.
    EXPECT_EQ(scroller->GetThumbLength(), 200 * 10 / 60) << "the thumb is computed for the new length";
}

TEST_F(ScrollerDlgTest, EditSettingsRunsTheDialogToItsEndThroughTheModalLoop)
{
    PostedClicks clicks;
    std::string widthAfterTyping, nameShown;
    bool openAfterKeys = false;
    // The driver hands over the open dialog and a pass number; returning true says that the script
    // is finished. The captured variables are declared before it, so they outlive its calls.
    RunDriver driver([&](FWModalDialog& dialog, int32_t pass) {
        switch (pass) {
        case 0:
            nameShown = FieldText(dialog, 13);
            // The left edge shows "20"; two backspaces and a 5 leave "5".
            FocusAtEnd(dialog, 6);
            PostKeys(dialog, "\b\b5");
            PostVirtualKey(dialog, VK_RETURN);
            PostVirtualKey(dialog, VK_ESCAPE);
            return false;
        // The keys are posted, not handled on the spot, so this pass lets the loop work through
        // them before the fields are read.
        case 1:
            return false;
        case 2:
            widthAfterTyping = FieldText(dialog, 10);
            openAfterKeys = !dialog.IsDone();
            WidgetTest::Shoot(dialog, "ScrollerDlgTest_TypedIntoTheLeftEdge");
            clicks.ClickOn<OKButton>(dialog);
            return true;
        }
        return false;
    });
    scroller->EditSettings();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.Title(), "Scroller (ID:41)");
    EXPECT_EQ(nameShown, "");
    // The right edge stays at 36, so the width becomes 36 - 5 = 31.
    EXPECT_EQ(widthAfterTyping, "31");
    EXPECT_TRUE(openAfterKeys) << "Return and Escape do not end it";
    EXPECT_EQ(scroller->Rect(), FWRect(5, 30, 36, 130));
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
}

TEST_F(ScrollerDlgTest, ACancelClickInTheModalLoopLeavesTheScrollerUntouched)
{
    PostedClicks clicks;
    RunDriver driver([&](FWModalDialog& dialog, int32_t pass) {
        if (pass == 0) {
            // The 7 lands behind "130" and makes the bottom 1307 in the dialog, an edit large
            // enough to show if Cancel let it through.
            FocusAtEnd(dialog, 9);
            PostKeys(dialog, "7");
            return false;
        }
        clicks.ClickOn<CancelButton>(dialog);
        return true;
    });
    scroller->EditSettings();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(scroller->Rect(), FWRect(20, 30, 36, 130));
    EXPECT_EQ(scroller->GetValue(), 25);
}
