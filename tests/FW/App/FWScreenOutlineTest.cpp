// The screen outline: what it draws on the screen (read back through GDI), one outline at
// a time, and the display scale.

#include "Dependable.h"
#include "FWDisplay.h"
#include "FWWindow.h"
#include "FWRect.h"
#include "FWScreenOutline.h"
#include "FWScreenOutlineException.h"
#include "FrameworkTestApp.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The screen pixels of a frame-window area, in device pixels from the frame's client
// origin.
class ScreenArea {
public:
    static constexpr int32_t kSize = 80;

    ScreenArea()
    {
        const POINT origin = FrameworkTest::FrameClientOrigin();
        HDC screen = GetDC(nullptr);
        fPixels = CapturePixels(screen, origin.x, origin.y, kSize, kSize);
        ReleaseDC(nullptr, screen);
    }

    bool IsEmpty() const { return fPixels.empty(); }

    // The bounding box of the pixels that differ from another capture; empty when none.
    RECT Differences(const ScreenArea& other) const
    {
        RECT box = {kSize, kSize, -1, -1};
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                const size_t i = static_cast<size_t>(y) * kSize + x;
                if (fPixels[i] == other.fPixels[i])
                    continue;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
        }
        return box;
    }

    bool SameAs(const ScreenArea& other) const { return fPixels == other.fPixels; }
    // Whether the 3 x 3 pixels around a point are as in another capture (the outline is
    // dotted: a single pixel of its edge may be a gap).
    bool SameAround(const ScreenArea& other, int32_t x, int32_t y) const
    {
        for (int32_t v = y - 1; v <= y + 1; ++v)
            for (int32_t h = x - 1; h <= x + 1; ++h) {
                const size_t i = static_cast<size_t>(v) * kSize + h;
                if (fPixels[i] != other.fPixels[i])
                    return false;
            }
        return true;
    }

private:
    std::vector<uint32_t> fPixels;
};

class ScreenOutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing may repaint the area while it is compared.
        FrameworkTest::PumpPending();
        fBefore = ScreenArea();
        ASSERT_FALSE(fBefore.IsEmpty());
    }
    void TearDown() override { FWFixDisplayScale(1.0f); }

    // The changed pixels as (left, top, right, bottom), both ends inside.
    RECT Changed() const { return ScreenArea().Differences(fBefore); }
    bool Unchanged() const { return ScreenArea().SameAs(fBefore); }

    ScreenArea fBefore;
};

void ExpectBox(const RECT& box, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
}

TEST_F(ScreenOutlineTest, ShowDrawsTheOutlineAndHideRemovesIt)
{
    FWScreenOutline outline(FWRect(10, 12, 30, 40));
    EXPECT_FALSE(outline.IsShown());
    EXPECT_TRUE(Unchanged());
    outline.Show();
    EXPECT_TRUE(outline.IsShown());
    ExpectBox(Changed(), 10, 12, 29, 39);
    outline.Show();   // shown already: drawn once only
    ExpectBox(Changed(), 10, 12, 29, 39);
    outline.Hide();
    EXPECT_FALSE(outline.IsShown());
    EXPECT_TRUE(Unchanged());
    outline.Hide();
    EXPECT_TRUE(Unchanged());
}

TEST_F(ScreenOutlineTest, EmptyRectangleIsShownWithoutDrawing)
{
    FWScreenOutline outline;
    outline.Show();
    EXPECT_TRUE(outline.IsShown());
    EXPECT_TRUE(outline.GetRect().IsEmpty());
    EXPECT_TRUE(Unchanged());
    outline.SetRect(FWRect(5, 6, 25, 16));
    ExpectBox(Changed(), 5, 6, 24, 15);
}

TEST_F(ScreenOutlineTest, SetRectMovesTheOutlineOnlyWhenItDiffers)
{
    FWScreenOutline outline(nullptr, FWRect(10, 10, 20, 20));
    outline.Show();
    outline.SetRect(FWRect(10, 10, 20, 20));
    ExpectBox(Changed(), 10, 10, 19, 19);
    outline.SetRect(FWRect(40, 30, 60, 50));
    ExpectBox(Changed(), 40, 30, 59, 49);
    EXPECT_EQ(outline.GetRect(), FWRect(40, 30, 60, 50));
    // Hidden, a new rectangle is only kept.
    outline.Hide();
    outline.SetRect(FWRect(1, 1, 9, 9));
    EXPECT_TRUE(Unchanged());
    outline.Show();
    ExpectBox(Changed(), 1, 1, 8, 8);
}

TEST_F(ScreenOutlineTest, DestroyingAShownOutlineLeavesNothing)
{
    {
        FWScreenOutline outline(FWRect(10, 10, 50, 50));
        outline.Show();
        ASSERT_FALSE(Unchanged());
    }
    EXPECT_TRUE(Unchanged());
}

TEST_F(ScreenOutlineTest, OneOutlineAtATime)
{
    FWScreenOutline first(FWRect(10, 10, 20, 20));
    EXPECT_THROW(FWScreenOutline second, FWScreenOutlineException);
    EXPECT_THROW(FWScreenOutline second(FWRect(1, 1, 5, 5)), FWScreenOutlineException);
    // The first one still works.
    first.Show();
    ExpectBox(Changed(), 10, 10, 19, 19);
    first.Hide();
    EXPECT_TRUE(Unchanged());
}

TEST_F(ScreenOutlineTest, AnotherOutlineOnceTheFirstIsGone)
{
    { FWScreenOutline first; }
    FWScreenOutline second(FWRect(2, 3, 12, 13));
    second.Show();
    ExpectBox(Changed(), 2, 3, 11, 12);
}

TEST_F(ScreenOutlineTest, EdgesAreScaledAndTruncated)
{
    FWFixDisplayScale(1.5f);
    FWScreenOutline outline(FWRect(10, 10, 20, 20));
    outline.Show();
    // 15, 15, 30, 30 in pixels: the focus rectangle covers 15 to 29.
    ExpectBox(Changed(), 15, 15, 29, 29);
    outline.SetRect(FWRect(11, 11, 21, 21));
    // 16.5 and 31.5 are cut to 16 and 31.
    ExpectBox(Changed(), 16, 16, 30, 30);
}

// Two windows overlap: the outline drawn for the one behind leaves the one in front
// alone, and reaches every other part of the frame; the next outline is unclipped again.
TEST(ScreenOutlineClipTest, ExcludingTheWindowsAboveLeavesThemAlone)
{
    struct Closer {
        void operator()(FWWindow* window) const
        {
            window->BroadcastMessage(Dependable::IsBeingDeleted);
            delete window;
        }
    };
    std::unique_ptr<FWWindow, Closer> behind(new FWWindow(FWWindow::Document));
    std::unique_ptr<FWWindow, Closer> front(new FWWindow(FWWindow::Document));
    ASSERT_TRUE(behind->Open(nullptr, FWRect(5, 5, 50, 50)));
    ASSERT_TRUE(front->Open(nullptr, FWRect(40, 40, 78, 78)));
    behind->Show();
    front->Show();
    FrameworkTest::PumpFor(50);
    FrameworkTest::PumpPending();
    const ScreenArea before;
    ASSERT_FALSE(before.IsEmpty());

    const FWRect crossing(10, 10, 70, 70);
    {
        FWScreenOutline outline(behind.get(), crossing);
        FWOutlineExcludeWindowsAbove(behind.get());
        outline.Show();
        const ScreenArea drawn;
        EXPECT_FALSE(drawn.SameAround(before, 10, 10)) << "the corner over the window behind";
        EXPECT_FALSE(drawn.SameAround(before, 69, 20)) << "the right edge above the front window";
        EXPECT_TRUE(drawn.SameAround(before, 69, 60)) << "the right edge over the front window";
        EXPECT_TRUE(drawn.SameAround(before, 60, 69)) << "the bottom edge over the front window";
        outline.Hide();
        EXPECT_TRUE(ScreenArea().SameAs(before));
    }
    {
        // Excluding what lies above the front window excludes nothing; a new outline is
        // unclipped whatever the last one was.
        FWScreenOutline outline(front.get(), crossing);
        FWOutlineExcludeWindowsAbove(front.get());
        outline.Show();
        EXPECT_FALSE(ScreenArea().SameAround(before, 69, 60));
    }
    {
        FWScreenOutline outline(crossing);
        outline.Show();
        EXPECT_FALSE(ScreenArea().SameAround(before, 69, 60));
    }
    EXPECT_TRUE(ScreenArea().SameAs(before));
}

}  // namespace
