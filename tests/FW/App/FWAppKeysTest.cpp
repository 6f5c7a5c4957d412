// The application's key handling: command keys go to the menu manager, Ctrl+Tab cycles the
// target window through the shown windows, keys without Ctrl are not the application's.

#include "ApplicationTestSupport.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWMenuMgr.h"
#include "FWModalDialog.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"

#include <gtest/gtest.h>

#include <memory>

using namespace AppTest;
using FrameworkTest::Application;

namespace {

// A document window whose answer to CanBecomeActive a test can switch. It starts out refusing, so
// a test that wants it to take part in the cycle has to set fAccepts first.
class RefusingWindow : public FWWindow {
public:
    RefusingWindow() : FWWindow(FWWindow::Document) {}
    bool CanBecomeActive() override { return fAccepts; }
    bool fAccepts = false;
};

// Three document windows of 200 by 120, shown at 80, 160 and 240 in both directions. The
// expectations of every test here rest on the front-to-back order A, B, C, so SetUp asserts it
// before a test runs.
class WindowCyclingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseEverything();
        // Opened from the back: A ends in front of B, B in front of C.
        fC = Opened(new FWWindow(FWWindow::Document), 240);
        fB = Opened(new RefusingWindow, 160);
        fA = Opened(new FWWindow(FWWindow::Document), 80);
        // B was opened while it still refused. It accepts from here on, and a test about refusal
        // has to switch it back.
        static_cast<RefusingWindow*>(fB)->fAccepts = true;
        ASSERT_EQ(Application().GetFrontWindow(), fA);
        ASSERT_EQ(fA->NextWindowBehind(), fB);
        ASSERT_EQ(fB->NextWindowBehind(), fC);
    }
    void TearDown() override { CloseEverything(); }

    static FWWindow* Opened(FWWindow* window, int16_t at)
    {
        window->Open(nullptr, FWRect(at, at, static_cast<int16_t>(at + 200), static_cast<int16_t>(at + 120)));
        window->Show();
        FrameworkTest::PumpPending();
        return window;
    }

    // Hands the event straight to the application's KeyDown, so the result is that method's own
    // answer and no message is queued. Key 9 is the tab character; the modifiers hold the command
    // key, with Shift added on request.
    bool CtrlTab(bool shift)
    {
        FWEvent event(FWEvent::kKeyDown, nullptr,
                      static_cast<uint16_t>(FWEvent::kCommandKey | (shift ? FWEvent::kShiftKey : 0)));
        event.key = 9;
        return Application().KeyDown(event);
    }

    FWWindow* Target() const { return FWEventDispatcher::Instance().GetTargetWindow(); }

    FWWindow* fA = nullptr;
    FWWindow* fB = nullptr;
    FWWindow* fC = nullptr;
};

TEST_F(WindowCyclingTest, CtrlTabGoesBackwardsThroughTheWindowsAndShiftForwards)
{
    // From B the plain key goes to C, the window behind it, and from C, the last one, it wraps
    // round to A. Shift reverses the direction, so from A it wraps back to C.
    FWEventDispatcher::Instance().SetTargetWindow(fB);
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(Target(), fC);
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(Target(), fA);
    EXPECT_TRUE(CtrlTab(true));
    EXPECT_EQ(Target(), fC);
}

TEST_F(WindowCyclingTest, AWindowThatRefusesIsSkippedAndWithNoneElseTheTargetStays)
{
    static_cast<RefusingWindow*>(fB)->fAccepts = false;
    FWEventDispatcher::Instance().SetTargetWindow(fA);
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(Target(), fC) << "B refuses";
    // Only B stays shown, and it refuses. The key still counts as handled, but a null target
    // remains null.
    fA->Hide();
    fC->Hide();
    FrameworkTest::PumpPending();
    FWEventDispatcher::Instance().SetTargetWindow(nullptr);
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(Target(), nullptr) << "the only shown window refuses";
}

// A shortcut with Ctrl and Tab that counts its runs.
int gTabRuns = 0;
void CountTab(FWUserOp*) { ++gTabRuns; }

TEST_F(WindowCyclingTest, WithAModalDialogCtrlTabIsACommandKeyAndPlainKeysAreNotTaken)
{
    FWOpMenu* root = new FWOpMenu("Root", 0, FWUserOp::kHasSubMenu);
    FWOpMenu* window = new FWOpMenu("Window", 0, FWUserOp::kHasSubMenu);
    // The shortcut is key 9 with the command key, the same combination CtrlTab(false) sends, so
    // gTabRuns tells whether the menu received it.
    window->AppendItem(new FWOpItem("Next", 1, 0, 0, 0, nullptr, CountTab, nullptr, 9, FWEvent::kCommandKey));
    root->AppendItem(window);
    FWMenuMgr::Instance().SetMenu(root);

    FWModalDialog dialog;
    ASSERT_TRUE(dialog.Open(nullptr, FWRect(300, 300, 500, 400)));
    dialog.Show();
    FrameworkTest::PumpPending();
    // Set after the dialog is shown, so that finding B again afterwards proves that the key did
    // not cycle the windows.
    FWEventDispatcher::Instance().SetTargetWindow(fB);
    gTabRuns = 0;
    EXPECT_TRUE(CtrlTab(false));
    EXPECT_EQ(gTabRuns, 1);
    EXPECT_EQ(Target(), fB);
    dialog.Hide();

    FWEvent plain(FWEvent::kKeyDown, nullptr, 0);
    plain.key = 9;
    EXPECT_FALSE(Application().KeyDown(plain));
    // An empty root takes the place of the test's menu, so the counting shortcut does not answer
    // keys in later tests.
    FWMenuMgr::Instance().SetMenu(new FWOpMenu("Root", 0, FWUserOp::kHasSubMenu));
}

} // namespace
