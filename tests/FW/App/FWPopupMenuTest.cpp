// The framework's pop-up menus: an empty menu, the click-to-open mode and its time-out,
// items that never highlight, sub-menus (their delay, the grace toward them, the side they
// open on), scrolling of a tall menu, the closing blink, other windows' repaints and the
// shortcut labels. Each menu runs its real tracking loop; a timer of the test acts as the
// user from inside it, posting mouse messages and firing the menus' timers early.
// Screenshot: a menu with an open sub-menu.

#include "WidgetTestSupport.h"

#include "FWIdleTimer.h"
#include "FWOpItem.h"
#include "FWOpMenu.h"
#include "FWPopupMenu.h"
#include "FWUserOp.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

using namespace WidgetTest;

namespace {

// Calls its step every 15 ms of real time while a menu is tracked, until the step answers
// that it is done or a bound on the steps is reached.
class Driver : public FWIdleTimer {
public:
    explicit Driver(std::function<bool(int32_t)> step) : fStep(std::move(step)) { Start(this, 15); }
    ~Driver() override { Stop(this); }
    void Fire() override
    {
        // Steps are counted only while a menu is showing, so step 0 is the first tick with a menu
        // on screen, however long opening it took. A tick that comes after the menu has closed
        // never reaches the step.
        if (fDone || !FWPopupMenuIsShowing())
            return;
        // The count goes up first and the step gets it less one, so a step sees 0 to 399. On tick
        // 401 the left side is already true and the step is not called again; at 15 ms a tick that
        // is about 6 seconds of tracking.
        if (++fSteps > 400 || fStep(fSteps - 1)) {
            fDone = true;
            Stop(this);
            // A loop left waiting for a message ends its wait.
            if (FWPopupMenuIsShowing() && fSteps > 400)
                FWPopupMenuTimer(kFWPopupMouseStoppedTimer)->Fire();
        }
    }
    int32_t Steps() const { return fSteps; }

private:
    std::function<bool(int32_t)> fStep;
    int32_t fSteps = 0;
    bool fDone = false;
};

// A test that opens a menu starts a Driver and then calls Track, which blocks until the menu
// closes. All user action in between comes from the Driver's steps, so they note what they see in
// locals of the test, which are checked after Track returns.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = OpenReportWindow(600, 500);
        menu.reset(new FWOpMenu("menu"));
    }

    FWOpItem* Add(const char* name, uint32_t flags = 0)
    {
        FWOpItem* item = new FWOpItem(name, 0, flags);
        menu->AppendItem(item);
        return item;
    }
    // Posts a mouse message at a point of the frame window, as the system sends it.
    void Post(UINT message, const FWPoint& point)
    {
        POINT p = {point.h, point.v};
        ClientToScreen(FrameworkTest::FrameWindow(), &p);
        ScreenToClient(window->GetHWND(), &p);
        // Posting only queues the message; the tracking loop takes it after the step has returned,
        // so tests look at the outcome in a later step. A button-up carries no MK_LBUTTON because
        // the button is no longer down. The casts to int16_t keep a negative coordinate within its
        // half of the LPARAM: -4 travels as 0xFFFC.
        PostMessageA(window->GetHWND(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
    }
    FWPoint ItemPoint(int32_t level, int32_t index)
    {
        // Level 0 is the root menu and level 1 its open sub-menu; indexes start at 0 and count
        // separators too. Asking for a level that is not open fails the test but still returns a
        // point.
        FWPoint centre;
        EXPECT_TRUE(FWPopupMenuItemPoint(level, index, centre)) << level << ": " << index;
        return centre;
    }
    FWPopupLevelState State(int32_t level)
    {
        FWPopupLevelState state{};
        EXPECT_TRUE(FWPopupMenuLevelState(level, state)) << level;
        return state;
    }
    // Tracks with the mouse first at the point (the press that opened the menu).
    int32_t Track(FWPopupMenu& popup, const FWPoint& at, int32_t initial, FWUserOp** chosen)
    {
        ScriptedInputSource input;
        input.Now().MouseAtFrame(at.h, at.v).Press(VK_LBUTTON);
        input.SetMillisecondsPerWaitAfterEnd(5);
        // Declared after the source and so destroyed before it, which keeps the source alive for
        // as long as it is installed.
        FWInputSourceScope scope(&input);
        return popup.Track(at, initial, chosen);
    }

    ReportWindowPtr window;
    std::unique_ptr<FWOpMenu> menu;
    const FWPoint at{200, 150};
};

}  // namespace

TEST_F(PopupMenuTest, AnEmptyMenuAnswersAtOnceAndOpensNothing)
{
    FWPopupMenu popup(menu.get(), false);
    // The non-null start value shows that Track itself writes null, even when it opens no menu.
    FWUserOp* chosen = reinterpret_cast<FWUserOp*>(1);
    EXPECT_EQ(Track(popup, at, -1, &chosen), -1);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(FWPopupMenuLevelCount(), 0);
    EXPECT_FALSE(FWPopupMenuIsShowing());
    int32_t width = 0, height = 0;
    popup.GetSize(width, height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 4);
}

TEST_F(PopupMenuTest, AQuickReleaseInPlaceKeepsItOpenUntilTenStillSeconds)
{
    Add("One");
    Add("Two");
    FWPopupMenu popup(menu.get(), false);
    bool stillOpen = false;
    // The release comes one pixel from the press, at 201 against 200, so it counts as a click and
    // leaves the menu open. Steps 1 and 2 let the loop handle it; step 3 finds the one level still
    // there and fires the mouse-stopped timer in place of the real wait, which closes the menu
    // with nothing chosen.
    Driver driver([&](int32_t step) {
        if (step == 0) {
            Post(WM_LBUTTONUP, FWPoint(at.h + 1, at.v));
            return false;
        }
        if (step < 3)
            return false;
        stillOpen = FWPopupMenuLevelCount() == 1;
        FWPopupMenuTimer(kFWPopupMouseStoppedTimer)->Fire();
        return true;
    });
    FWUserOp* chosen = nullptr;
    EXPECT_EQ(Track(popup, at, 0, &chosen), -1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(FWPopupMenuLevelCount(), 0);
}

TEST_F(PopupMenuTest, DisabledItemsAndSeparatorsNeverHighlight)
{
    Add("First");
    Add("-", FWUserOp::kSeparator);
    Add("Off", FWUserOp::kDisabled);
    FWOpItem* last = Add("Last");
    FWPopupMenu popup(menu.get(), false);
    std::vector<int32_t> currents;
    // The odd steps only leave the loop time to handle a move. Each later even step reads the
    // highlight before it posts the next message: 3 over Last, then -1 over the separator and -1
    // over the disabled item. The release over the disabled item ends the menu with -1.
    Driver driver([&](int32_t step) {
        switch (step) {
        case 0: Post(WM_MOUSEMOVE, ItemPoint(0, 3)); return false;
        case 2: currents.push_back(State(0).current); Post(WM_MOUSEMOVE, ItemPoint(0, 1)); return false;
        case 4: currents.push_back(State(0).current); Post(WM_MOUSEMOVE, ItemPoint(0, 2)); return false;
        case 6:
            currents.push_back(State(0).current);
            Post(WM_LBUTTONUP, ItemPoint(0, 2));
            return true;
        default: return false;
        }
    });
    FWUserOp* chosen = nullptr;
    EXPECT_EQ(Track(popup, at, 0, &chosen), -1);
    EXPECT_EQ(currents, (std::vector<int32_t>{3, -1, -1}));
    EXPECT_FALSE(last->TestFlags(FWUserOp::kHighlighted));
}

TEST_F(PopupMenuTest, TheChosenItemBlinksAndASubMenuItemDoesNot)
{
    Add("Alpha");
    FWOpMenu* sub = new FWOpMenu("More");
    sub->AppendItem(new FWOpItem("Inner"));
    menu->AppendItem(sub);
    FWPopupMenu popup(menu.get(), false);
    for (int32_t target : {0, 1}) {
        int32_t before = 0;
        Driver driver([&](int32_t step) {
            if (step == 0) {
                Post(WM_MOUSEMOVE, ItemPoint(0, target));
                return false;
            }
            before = FWTickCount();
            Post(WM_LBUTTONUP, ItemPoint(0, target));
            return true;
        });
        FWUserOp* chosen = nullptr;
        // The Track helper would drop its source on return. Set up here, the source stays
        // installed until after the second FWTickCount, so both readings are taken under the same
        // one.
        ScriptedInputSource input;
        input.Now().MouseAtFrame(at.h, at.v).Press(VK_LBUTTON);
        input.SetMillisecondsPerWaitAfterEnd(5);
        FWInputSourceScope scope(&input);
        EXPECT_EQ(popup.Track(at, 0, &chosen), target);
        const int32_t after = FWTickCount();
        if (target == 0) {
            EXPECT_EQ(chosen, menu->GetItem(0));
            EXPECT_GE(after - before, 6 * 4) << "three blinks of 4 ticks on and off";
        } else {
            EXPECT_EQ(chosen, sub);
            EXPECT_LT(after - before, 4) << "a sub-menu item returns without blinking";
        }
    }
}

TEST_F(PopupMenuTest, ASubMenuOpensAfterItsDelayWithGraceTowardIt)
{
    Add("Top");
    FWOpMenu* sub = new FWOpMenu("Submenu");
    for (const char* name : {"One", "Two", "Three", "Four"})
        sub->AppendItem(new FWOpItem(name));
    menu->AppendItem(sub);
    Add("Below");
    Add("Last");
    FWPopupMenu popup(menu.get(), false);
    // Start values that the checks below reject, so a step that never ran is noticed. The two
    // highlights begin at -9 because -1 is a real answer, meaning no item.
    int32_t levelsBefore = -1, levelsAfter = -1, graceCurrent = -9, afterGrace = -9;
    bool right = false;
    Driver driver([&](int32_t step) {
        // Step 0 points at the sub-menu's item and step 2 fires its delay timer, taking the levels
        // from 1 to 2. The move over Below then leaves item 1 current until step 4 fires the
        // parent-tracking timer and moves one pixel more, after which step 6 finds item 2. Step 8
        // fires the delay timer for the return to item 1, because steps 9 and 11 need level 1 open
        // to ask for its points.
        switch (step) {
        case 0: Post(WM_MOUSEMOVE, ItemPoint(0, 1)); return false;
        case 2:
            levelsBefore = FWPopupMenuLevelCount();
            FWPopupMenuTimer(kFWPopupSubMenuTimer)->Fire();
            levelsAfter = FWPopupMenuLevelCount();
            right = !State(1).opensLeft;
            // Toward the sub-menu, over the item below, within its height.
            Post(WM_MOUSEMOVE, FWPoint(static_cast<int16_t>(ItemPoint(0, 2).h + 20), ItemPoint(0, 2).v));
            return false;
        case 4:
            // The sub-menu's window has had its first paint by now.
            ShootScreen("PopupMenuTest.SubMenuOpen");
            graceCurrent = State(0).current;
            FWPopupMenuTimer(kFWPopupParentTrackingTimer)->Fire();
            Post(WM_MOUSEMOVE, FWPoint(static_cast<int16_t>(ItemPoint(0, 2).h + 21), ItemPoint(0, 2).v));
            return false;
        case 6:
            afterGrace = State(0).current;
            Post(WM_MOUSEMOVE, ItemPoint(0, 1));
            return false;
        case 8:
            FWPopupMenuTimer(kFWPopupSubMenuTimer)->Fire();
            return false;
        case 9:
            Post(WM_MOUSEMOVE, ItemPoint(1, 2));
            return false;
        case 11:
            Post(WM_LBUTTONUP, ItemPoint(1, 2));
            return true;
        default: return false;
        }
    });
    FWUserOp* chosen = nullptr;
    // The index is the one within the sub-menu. In the root menu 2 would be Below, so only the
    // pointer check tells the two apart.
    EXPECT_EQ(Track(popup, at, 0, &chosen), 2);
    EXPECT_EQ(chosen, sub->GetItem(2));
    EXPECT_EQ(levelsBefore, 1);
    EXPECT_EQ(levelsAfter, 2);
    EXPECT_TRUE(right);
    EXPECT_EQ(graceCurrent, 1) << "the parent item stays while the pointer heads for its sub-menu";
    EXPECT_EQ(afterGrace, 2) << "after the grace the item under the pointer takes over";
}

TEST_F(PopupMenuTest, AtTheDisplaysRightEdgeASubMenuOpensToTheLeft)
{
    FWOpMenu* sub = new FWOpMenu("Wide enough submenu");
    sub->AppendItem(new FWOpItem("An item with a long name to be wide"));
    menu->AppendItem(sub);
    FWPopupMenu popup(menu.get(), false);
    int32_t width = 0, height = 0;
    popup.GetSize(width, height);
    FWRect frame;
    FWGetMainFrameRect(frame);
    // The size is known before the menu opens. The point lies the menu's width plus 8 left of the
    // frame's right edge: with an edge at 1000 and a width of 100 it is 892, leaving room for the
    // menu but not for a sub-menu to its right.
    const FWPoint nearEdge(static_cast<int16_t>(frame.right - 6 - width - 2), 150);
    bool left = false;
    Driver driver([&](int32_t step) {
        if (step == 0) {
            Post(WM_MOUSEMOVE, ItemPoint(0, 0));
            return false;
        }
        if (step == 2) {
            FWPopupMenuTimer(kFWPopupSubMenuTimer)->Fire();
            // The count is tested first because State(1) would record a failure if no second level
            // were open.
            left = FWPopupMenuLevelCount() == 2 && State(1).opensLeft;
            FWPopupMenuTimer(kFWPopupMouseStoppedTimer)->Fire();
            return true;
        }
        return false;
    });
    FWUserOp* chosen = nullptr;
    Track(popup, nearEdge, 0, &chosen);
    EXPECT_TRUE(left);
}

TEST_F(PopupMenuTest, ATallMenuScrollsFastBelowItAndSlowlyInItsBand)
{
    for (int32_t i = 0; i < 1000; ++i)
        Add(("Item " + std::to_string(i)).c_str());
    FWPopupMenu popup(menu.get(), false);
    const auto started = std::chrono::steady_clock::now();
    int32_t below = -1, band = -1, firstBefore = -1, firstAfter = -1, mode = -1;
    Driver driver([&](int32_t step) {
        const FWPopupLevelState state = State(0);
        const FWRect level = state.window->GetContentRect();
        int32_t h = 0, v = 0;
        state.window->GetPosition(h, v);
        switch (step) {
        case 0:
            mode = state.scrollMode;
            firstBefore = state.firstVisible;
            Post(WM_MOUSEMOVE, FWPoint(static_cast<int16_t>(h + 30), static_cast<int16_t>(v + level.Height() + 20)));
            return false;
        case 2:
            below = FWPopupMenuScrollInterval();
            // Five ticks are fired by hand instead of waited for. The copy in `state` dates from
            // before them, so the first visible item is asked for again.
            for (int32_t i = 0; i < 5; ++i)
                FWPopupMenuTimer(kFWPopupScrollingTimer)->Fire();
            firstAfter = State(0).firstVisible;
            // Four pixels inside the bottom edge lie in the band, where the interval is 300
            // against 30 below the menu, a tenth of the speed.
            Post(WM_MOUSEMOVE, FWPoint(static_cast<int16_t>(h + 30), static_cast<int16_t>(v + level.Height() - 4)));
            return false;
        case 4:
            band = FWPopupMenuScrollInterval();
            Post(WM_LBUTTONUP, FWPoint(static_cast<int16_t>(h + 30), static_cast<int16_t>(v + level.Height() + 200)));
            return true;
        default: return false;
        }
    });
    FWUserOp* chosen = nullptr;
    EXPECT_EQ(Track(popup, FWPoint(200, 20), -1, &chosen), -1);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(firstBefore, 0);
    EXPECT_EQ(below, 30);
    EXPECT_GT(firstAfter, firstBefore);
    EXPECT_EQ(band, 300);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(PopupMenuTest, AnotherWindowsRepaintWaitsForTheMenuToClose)
{
    Add("Only");
    FWPopupMenu popup(menu.get(), false);
    Driver driver([&](int32_t step) {
        if (step == 0) {
            // The repaint is asked for while the menu is up, and steps 1 to 3 give the loop time
            // in which it could wrongly be done. Had the window painted then, its update region
            // would be empty and GetUpdateRect would answer 0 after Track.
            window->InvalidateRect(nullptr);
            return false;
        }
        if (step < 4)
            return false;
        FWPopupMenuTimer(kFWPopupMouseStoppedTimer)->Fire();
        return true;
    });
    FWUserOp* chosen = nullptr;
    Track(popup, at, 0, &chosen);
    EXPECT_TRUE(GetUpdateRect(window->GetHWND(), nullptr, FALSE)) << "asked to repaint once the menu closed";
    FrameworkTest::PumpPending();
}

TEST(PopupMenuLabelTest, ShortcutsReadCmdOptShift)
{
    FWDynamicString label;
    FWPopupShortcutLabel('K', 0, label);
    EXPECT_STREQ(label.CStr(), "Cmd-K");
    // 0x800 adds Opt and 0x200 adds Shift, in that order, while Cmd is there even with flags of 0.
    // The letter keeps its case, and each call replaces the label's former text.
    FWPopupShortcutLabel('S', 0x800 | 0x200, label);
    EXPECT_STREQ(label.CStr(), "Cmd-Opt-Shift-S");
    FWPopupShortcutLabel('x', 0x200, label);
    EXPECT_STREQ(label.CStr(), "Cmd-Shift-x");
}
