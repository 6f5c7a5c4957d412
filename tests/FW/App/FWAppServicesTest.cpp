// What the application offers programs beyond the File menu: picking a window with a
// click, dragging an outline with the mouse, and the miniature map of all windows.

#include "ApplicationTestSupport.h"
#include "ScriptedInputSource.h"

#include "FWDrawContext.h"
#include "FWEventDispatcher.h"
#include "FWInputSource.h"
#include "FWStandardColors.h"
#include "ImageBuffer.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace AppTest;
using FrameworkTest::Application;

namespace {

// Drawing through GDI leaves the alpha byte alone: compare the colour only.
uint32_t Rgb(const FWColor& color)
{
    // Copying the bytes avoids reading the colour through a pointer of another type. The mask then
    // clears the top byte, which holds the alpha: FWColor(255, 82, 82, 82) gives 0x00525252.
    uint32_t word = 0;
    std::memcpy(&word, &color, sizeof word);
    return word & 0x00FFFFFFu;
}

class MappedWindow : public FWWindow {
public:
    MappedWindow() : FWWindow(FWWindow::Document) {}
    // Notes the rectangle it is given and paints nothing. The window map test relies on this when
    // it expects the background colour inside the miniature.
    void DrawMiniature(const FWRect& rect, FWDrawContext*) override
    {
        ++fDrawn;
        fMiniature = rect;
    }
    int fDrawn = 0;
    FWRect fMiniature;
};

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseEverything();
        fWindow = new MappedWindow;
        ASSERT_TRUE(fWindow->Open(nullptr, FWRect(100, 120, 400, 320)));
        fWindow->Show();
        FrameworkTest::PumpPending();
    }
    void TearDown() override
    {
        // Clears the modal handler even when a test ended halfway, before the windows are closed.
        FWEventDispatcher::Instance().RestoreModalHandler(nullptr);
        CloseEverything();
    }
    MappedWindow* fWindow = nullptr;
};

TEST_F(AppServicesTest, PickingAnswersTheClickedWindowOrNullForAKey)
{
    HWND native = fWindow->GetHWND();
    // The click is posted first because PickWindow waits for input itself and returns only with an
    // answer. The point is in client coordinates, inside the 300 by 200 window.
    PostMessageA(native, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 80));
    EXPECT_EQ(Application().PickWindow(), fWindow);
    EXPECT_EQ(FWEventDispatcher::Instance().GetModalHandler(), nullptr) << "the handler before comes back";
    // A key press ends the picking as well, and the answer is then null although the message went
    // to a window.
    PostMessageA(native, WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(Application().PickWindow(), nullptr);
}

TEST_F(AppServicesTest, TheOutlineFollowsTheMouseUntilTheButtonIsReleased)
{
    ScriptedInputSource input;
    // The script presses the button at (150, 170), moves by 30 and 20 to (180, 190), and releases
    // it in the last step, which ends the drag.
    input.Now().MouseAtFrame(150, 170).Press(VK_LBUTTON);
    input.Then().MouseAtFrame(180, 190);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    FWPoint anchor;
    fWindow->GetMouse(anchor);
    // DragOutline moves the anchor along with the outline, so the starting point is kept for the
    // comparison.
    const FWPoint start = anchor;
    FWRect rect(10, 20, 60, 80);
    Application().DragOutline(rect, anchor, fWindow);
    // Each edge moves by the mouse's way: left 10 + 30 = 40, top 20 + 20 = 40, right 60 + 30 = 90,
    // bottom 80 + 20 = 100.
    EXPECT_EQ(rect, FWRect(40, 40, 90, 100));
    EXPECT_EQ(anchor, FWPoint(static_cast<int16_t>(start.h + 30), static_cast<int16_t>(start.v + 20)));

    // With the button up nothing moves.
    FWRect still(1, 2, 3, 4);
    Application().DragOutline(still, anchor, fWindow);
    EXPECT_EQ(still, FWRect(1, 2, 3, 4));
}

TEST_F(AppServicesTest, TheWindowMapShowsTheFrameAndEachWindowInMiniature)
{
    ImageBuffer image(FWRect(0, 0, 300, 300), 32);
    // Black differs from the grey checked below, so a pixel the map left untouched cannot pass for
    // its frame lines.
    image.Fill(FWColor(255, 0, 0, 0));
    FWDrawContext* context = image.GetDrawContext();
    ASSERT_NE(context, nullptr);
    Application().DrawWindowMap(context);

    FWRect frame;
    FWGetMainFrameRect(frame);
    // The scale makes the frame's width 160 pixels on the map; a frame 1600 wide would give 0.1.
    const float scale = 160.0f / frame.Width();
    FWRect window = fWindow->GetContentRect();
    int32_t h = 0;
    int32_t v = 0;
    fWindow->GetPosition(h, v);
    // The map leaves a margin of 200 unscaled pixels to the left of and above the frame. The
    // offset is applied before scaling, so the margin shrinks with everything else.
    window.Offset(static_cast<int16_t>(h + 200), static_cast<int16_t>(v + 200));
    window.Scale(scale);
    ASSERT_EQ(fWindow->fDrawn, 1);
    // The miniature starts 7 rows below the scaled top and 1 column in from the left, which leaves
    // room for the grey frame and the line under the top.
    EXPECT_EQ(fWindow->fMiniature.top, window.top + 7);
    EXPECT_EQ(fWindow->fMiniature.left, window.left + 1);
    const FWColor background = FWGetStandardColor(0);
    // The frame's corner lies at 200 * scale on the map, so this pixel is 5 to the left of it and
    // 5 above, within the margin.
    EXPECT_EQ(Rgb(image.GetRow32(static_cast<int32_t>(200 * scale) - 5)[static_cast<int32_t>(200 * scale) - 5]), Rgb(background))
        << "the frame's outset area";
    const uint32_t grey = Rgb(FWColor(255, 82, 82, 82));
    EXPECT_EQ(Rgb(image.GetRow32(window.top + 2)[window.left]), grey) << "the window's grey frame";
    EXPECT_EQ(Rgb(image.GetRow32(window.top + 5)[window.left + 3]), grey) << "the line below its top";
    // Row 3 lies between the window's top edge and the grey line in row 5, and shows the
    // background.
    EXPECT_EQ(Rgb(image.GetRow32(window.top + 3)[window.left + 3]), Rgb(background)) << "its content";
}

} // namespace
