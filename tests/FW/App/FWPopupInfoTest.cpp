// The pop-up information window: where it opens, how it looks, the modal handler it
// replaces and gives back, the switch, and the event layer hiding it.

#include "EventTestSupport.h"
#include "FWApp.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWFont.h"
#include "FWInputSource.h"
#include "FWPopupInfo.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWView.h"
#include "FWWindow.h"
#include "FrameworkTestApp.h"
#include "InfoWindow.h"
#include "ScriptedInputSource.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <memory>

using EventTest::DiscardMessages;
using EventTest::NextEvent;
using EventTest::RecordingWindow;

namespace {

// Measured with a default FWFont; the tests add 5 to this to get the width expected of the window.
int32_t TextWidth(const char* text)
{
    return FWFont().TextWidth(FWStr<255>(text));
}

// The pop-up, its switch and the dispatcher are shared by the whole program, so both SetUp and
// TearDown put them back to a known state and one test cannot disturb the next.
class PopupInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiscardMessages();
        // Comes before the hiding, which does nothing while the switch is off.
        FWEnablePopupInfo(true);
        FWHidePopupInfo();
        // The place the expected positions are counted from when a test does not move the mouse
        // itself.
        fInput.Now().MouseAtFrame(200, 150);
    }
    void TearDown() override
    {
        FWEnablePopupInfo(true);
        FWHidePopupInfo();
        // A test may have installed a handler that lives on its own stack, so the dispatcher must
        // not keep it.
        FWEventDispatcher::Instance().RestoreModalHandler(nullptr);
        DiscardMessages();
    }

    // The window's place and size in frame coordinates.
    static FWRect Placement(FWWindow* window)
    {
        int32_t h = 0, v = 0;
        window->GetPosition(h, v);
        // The content's size serves as the window's size, since this kind of window has no insets
        // around its content.
        const FWRect content = window->GetContentRect();
        return FWRect(static_cast<int16_t>(h), static_cast<int16_t>(v),
                      static_cast<int16_t>(h + content.Width()), static_cast<int16_t>(v + content.Height()));
    }

    ScriptedInputSource fInput;
    // Declared after fInput, whose address it takes, so it is destroyed first and the source
    // outlives its use.
    FWInputSourceScope fScope{&fInput};
};

TEST_F(PopupInfoTest, OpensBelowAndRightOfTheMouse)
{
    FWShowPopupInfo("Render queue");
    ASSERT_TRUE(FWIsPopupInfoShown());
    FWWindow* window = FWGetPopupInfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->Style(), FWWindow::PopupMenuStyle);
    EXPECT_FALSE(window->IsMovable());
    EXPECT_EQ(window->TopInset(), 0);
    EXPECT_EQ(window->SideInset(), 0);
    EXPECT_EQ(window->GetViewManager().LastID(), 0);
    const int16_t width = static_cast<int16_t>(TextWidth("Render queue") + 5);
    // The left edge is the mouse's 200 and the top is 150 + 16 = 166; a height of 12 puts the
    // bottom at 178.
    EXPECT_EQ(Placement(window), FWRect(200, 166, static_cast<int16_t>(200 + width), 178));
}

TEST_F(PopupInfoTest, EmptyTextGivesFiveByTwelve)
{
    // An object of its own, apart from the shared pop-up behind the free functions. The text adds
    // no width, which leaves the 5 pixels of margin.
    FWPopupInfo info;
    ASSERT_TRUE(info.Show(""));
    const FWRect placement = Placement(info.GetWindow());
    EXPECT_EQ(placement.Width(), 5);
    EXPECT_EQ(placement.Height(), 12);
    info.Hide();
    EXPECT_EQ(info.GetWindow(), nullptr);
}

TEST_F(PopupInfoTest, KeptOnTheDisplayOfTheMouse)
{
    FWRect display;
    FWGetMainFrameRect(display);
    const int16_t width = static_cast<int16_t>(TextWidth("Edge") + 5);
    struct Case {
        const char* what;
        int16_t mouseH, mouseV;
        int16_t left, top;
    };
    // Unconstrained, the window opens at the mouse's h and 16 below its v. With the mouse 10 above
    // the bottom the top would be at bottom + 6, so it moves up to bottom - 12. From -40, -30 it
    // would open at -40, -14, and both are raised to 0.
    const Case cases[] = {
        {"ten above the bottom", 100, static_cast<int16_t>(display.bottom - 10), 100,
         static_cast<int16_t>(display.bottom - 12)},
        {"at the right edge", static_cast<int16_t>(display.right - 3), 100,
         static_cast<int16_t>(display.right - width), 116},
        {"in the bottom-right corner", static_cast<int16_t>(display.right - 1),
         static_cast<int16_t>(display.bottom - 1), static_cast<int16_t>(display.right - width),
         static_cast<int16_t>(display.bottom - 12)},
        {"above and left of the display", -40, -30, 0, 0},
    };
    for (const Case& test : cases) {
        fInput.Now().MouseAtFrame(test.mouseH, test.mouseV);
        FWPopupInfo info;
        ASSERT_TRUE(info.Show("Edge")) << test.what;
        EXPECT_EQ(Placement(info.GetWindow()),
                  FWRect(test.left, test.top, static_cast<int16_t>(test.left + width),
                         static_cast<int16_t>(test.top + 12)))
            << test.what;
    }
}

TEST_F(PopupInfoTest, ReplacesTheModalHandlerAndGivesTheFirstOneBack)
{
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    FWEventHandler before;
    dispatcher.SetModalHandler(&before);
    FWPopupInfo info;
    ASSERT_TRUE(info.Show("one"));
    InfoWindow* first = info.GetWindow();
    // Taken while the first window exists; after the second Show its pointer may no longer be
    // followed, but the handle can still be asked about.
    const HWND firstHandle = first->GetHWND();
    EXPECT_EQ(dispatcher.GetModalHandler(), static_cast<FWEventHandler*>(first));
    // Showing again must not remember the first information window as the handler to give back. If
    // it did, Hide would install a window that is already gone.
    ASSERT_TRUE(info.Show("two"));
    InfoWindow* second = info.GetWindow();
    // The new window may well be given the old one's memory: its native window tells.
    EXPECT_FALSE(IsWindow(firstHandle)) << "the first window is gone";
    EXPECT_EQ(dispatcher.GetModalHandler(), static_cast<FWEventHandler*>(second));
    info.Hide();
    // The pointer is used just as an address to look up, not followed.
    EXPECT_FALSE(FWWindow::IsLiveWindow(second));
    EXPECT_EQ(dispatcher.GetModalHandler(), &before);
    // A second Hide has nothing to give back and must leave the handler as it is.
    info.Hide();
    EXPECT_EQ(dispatcher.GetModalHandler(), &before);
}

TEST_F(PopupInfoTest, EventsThroughTheInformationWindowGoOnToTheApplication)
{
    FWPopupInfo info;
    ASSERT_TRUE(info.Show("chain"));
    FWEvent event(FWEvent::kKeyDown, nullptr, 0);
    // Although the window is the modal handler, it passes events along, so keys still reach the
    // application. The cast makes both sides the same base pointer for the comparison.
    EXPECT_EQ(info.GetWindow()->NextHandler(event),
              static_cast<FWEventHandler*>(&FrameworkTest::Application()));
}

TEST_F(PopupInfoTest, LightYellowWithTheTextDrawnOnce)
{
    FWPopupInfo info;
    ASSERT_TRUE(info.Show("MMMM"));
    FrameworkTest::WindowPixels pixels(info.GetWindow()->GetHWND());
    ASSERT_FALSE(pixels.IsEmpty());
    const uint32_t yellow = FrameworkTest::Rgb(255, 255, 119);
    // Opposite corners are checked for the plain background, which shows that the fill reaches the
    // edges and that the text keeps clear of them.
    EXPECT_EQ(pixels.At(pixels.Width() - 1, pixels.Height() - 1), yellow);
    EXPECT_EQ(pixels.At(0, 0), yellow);
    int32_t inked = 0;
    for (uint32_t pixel : pixels.Pixels())
        inked += (pixel != yellow);
    EXPECT_GT(inked, 0) << "the text was drawn";
}

TEST_F(PopupInfoTest, SwitchOffMakesShowAndHideDoNothing)
{
    FWEnablePopupInfo(false);
    FWShowPopupInfo("off");
    EXPECT_FALSE(FWIsPopupInfoShown());
    EXPECT_EQ(FWGetPopupInfoWindow(), nullptr);
    FWEnablePopupInfo(true);
    FWShowPopupInfo("on");
    ASSERT_TRUE(FWIsPopupInfoShown());
    // Turning the switch off does not close a window already showing; it also stops Hide, so the
    // window stays until the switch is on again.
    FWEnablePopupInfo(false);
    FWHidePopupInfo();
    EXPECT_TRUE(FWIsPopupInfoShown());
    FWEnablePopupInfo(true);
    FWHidePopupInfo();
    EXPECT_FALSE(FWIsPopupInfoShown());
    FWHidePopupInfo();
}

TEST_F(PopupInfoTest, MessagesForWindowsHideTheInformation)
{
    RecordingWindow window("W");
    ASSERT_TRUE(window.OpenAt(400, 300, 600, 450));
    // Clears what opening the window left in the queue, so that NextEvent gets the message posted
    // below.
    DiscardMessages();
    struct Case {
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_KEYDOWN, VK_HOME}, {WM_SYSCHAR, 'k'}};
    for (const Case& test : cases) {
        FWShowPopupInfo("gone soon");
        ASSERT_TRUE(FWIsPopupInfoShown());
        // Sent to the ordinary window and not to the information window. The last argument is a
        // repeat count of one for the key messages and the point 1, 0 for the button.
        PostMessageA(window.GetHWND(), test.message, test.wParam, 1);
        // Fetching the event is enough to hide the information; the test does not dispatch it
        // itself.
        NextEvent();
        EXPECT_FALSE(FWIsPopupInfoShown()) << test.message;
        // Empties the queue so that leftovers do not hide the next case's window too early.
        DiscardMessages();
    }
    // The window lives on the stack, so its dependents are told of its end while it still exists.
    Dependable::Broadcast(&window, Dependable::IsBeingDeleted);
}

TEST_F(PopupInfoTest, MovingTheMouseOverAWindowHidesTheInformation)
{
    RecordingWindow window("W");
    ASSERT_TRUE(window.OpenAt(400, 300, 600, 450));
    FWPoint over(50, 50);
    // The scripted mouse works in frame coordinates, so the point inside the window is converted
    // first.
    window.LocalToGlobal(over);
    fInput.Now().MouseAtFrame(over.h, over.v);
    FWEventDispatcher::Instance().TrackMouse();
    // The mouse rests over the window long enough for its information to be asked for;
    // only a move after that rest hides it.
    FWEventDispatcher::Instance().TrackMouse();
    // Lets 60 ticks pass with the mouse unmoved, so that the next call sees it at rest.
    fInput.Now().LaterTicks(60);
    FWEventDispatcher::Instance().TrackMouse();
    FWShowPopupInfo("tracked");
    ASSERT_TRUE(FWIsPopupInfoShown());
    // Five pixels sideways stays over the same window, and the information opens 16 pixels lower,
    // so the mouse is not over that.
    fInput.Now().MouseAtFrame(over.h + 5, over.v);
    FWEventDispatcher::Instance().TrackMouse();
    EXPECT_FALSE(FWIsPopupInfoShown());
    // Hiding through the event layer gives back the handler too; there was none before, hence
    // null.
    EXPECT_EQ(FWEventDispatcher::Instance().GetModalHandler(), nullptr);
    Dependable::Broadcast(&window, Dependable::IsBeingDeleted);
}

TEST_F(PopupInfoTest, ViewShowsItsInfoText)
{
    RecordingWindow window("W");
    ASSERT_TRUE(window.OpenAt(400, 300, 600, 450));
    FWView* view = new FWView();
    view->SetWindow(&window);
    view->SetRect(FWRect(10, 10, 80, 40));
    window.GetViewManager().GetViewTree()->AppendChild(view);
    view->SetInfoText("About this view");
    EXPECT_TRUE(view->ShowInfo());
    ASSERT_TRUE(FWIsPopupInfoShown());
    // Hidden first, so that the last check can tell whether the view without a text showed
    // something itself.
    FWHidePopupInfo();
    // Without a text nothing is shown.
    FWView* quiet = new FWView();
    quiet->SetWindow(&window);
    window.GetViewManager().GetViewTree()->AppendChild(quiet);
    quiet->ShowInfo();
    EXPECT_FALSE(FWIsPopupInfoShown());
    Dependable::Broadcast(&window, Dependable::IsBeingDeleted);
}

}  // namespace
