// Displays: the searches over a display list, the desktop's one-entry list on Win32, and
// the display scale.

#include "FWDisplay.h"
#include "Win32_FWUtils.h"
#include "Win32_Private.h"

#include <gtest/gtest.h>

#include "Win32_Windows.h"

namespace {

// Two displays side by side, the right one main, and a third below the left one.
class FWDisplayListTest : public ::testing::Test {
protected:
    // The rectangles are left, top, right, bottom. The list runs left, right, below, and several
    // expectations depend on that order because ties go to the earlier display. Nothing covers the
    // quarter below the right display, from (640, 480) to (1280, 960).
    void SetUp() override
    {
        Init(left, FWRect(0, 0, 640, 480), false, &right);
        Init(right, FWRect(640, 0, 1280, 480), true, &below);
        Init(below, FWRect(0, 480, 640, 960), false, nullptr);
    }

    // Fills every field the searches may read and links the display to its successor; a null next
    // ends the list. The displays are fixture members, so the links stay valid for the whole test.
    static void Init(FWDisplay& d, const FWRect& bounds, bool isMain, FWDisplay* next)
    {
        d.frame = bounds;
        d.bounds = bounds;
        d.depth = 32;
        d.isMain = isMain;
        d.next = next;
    }

    FWDisplay left;
    FWDisplay right;
    FWDisplay below;
};

} // namespace

// The main flags are switched between calls to show that the list order decides between two main
// displays, and that a list without one answers null instead of falling back to its first entry.
TEST_F(FWDisplayListTest, GetMainAnswersTheFirstMainDisplay)
{
    EXPECT_EQ(FWDisplay::GetMain(&left), &right);
    below.isMain = true;
    EXPECT_EQ(FWDisplay::GetMain(&left), &right);
    right.isMain = false;
    EXPECT_EQ(FWDisplay::GetMain(&left), &below);
    below.isMain = false;
    EXPECT_EQ(FWDisplay::GetMain(&left), nullptr);
    EXPECT_EQ(FWDisplay::GetMain(nullptr), nullptr);
    EXPECT_TRUE(right.Bounds() == FWRect(640, 0, 1280, 480));
    EXPECT_FALSE(left.IsMain());
}

// The three hits need a walk along the whole chain, since the lower display comes last in it.
TEST_F(FWDisplayListTest, FindContainingUsesStrictContainment)
{
    EXPECT_EQ(FWDisplay::FindContaining(&left, FWPoint(100, 100)), &left);
    EXPECT_EQ(FWDisplay::FindContaining(&left, FWPoint(700, 100)), &right);
    EXPECT_EQ(FWDisplay::FindContaining(&left, FWPoint(100, 700)), &below);
    // On the edge shared by two displays: in neither.
    EXPECT_EQ(FWDisplay::FindContaining(&left, FWPoint(640, 100)), nullptr);
    EXPECT_EQ(FWDisplay::FindContaining(&left, FWPoint(900, 900)), nullptr);
    EXPECT_EQ(FWDisplay::FindContaining(nullptr, FWPoint(1, 1)), nullptr);
}

// A point outside every display still gets one. Displays whose left-to-right range holds the point
// come first, and the vertical distance decides between them.
TEST_F(FWDisplayListTest, FindForPointPrefersTheDisplayInThePointsColumn)
{
    enum Which { kLeft, kRight, kBelow };
    FWDisplay* const displays[] = {&left, &right, &below};
    struct Case { int h, v; Which expected; const char* what; };
    // In the third case the point (700, 600) is 120 below the right display and only 60 to the
    // right of the lower one, but it lies in the right one's column, so that one wins. In the
    // fourth, (100, 2000) is 1520 below the left display and 1040 below the lower one, both in its
    // column.
    const Case cases[] = {
        {100, 100, kLeft, "inside the left display"},
        {700, 100, kRight, "inside the right display"},
        {700, 600, kRight, "below the right one, though the lower one is nearer sideways"},
        {100, 2000, kBelow, "far below the left column: the nearer of the two in it"},
        {100, -50, kLeft, "above the left column"},
        {1300, 100, kRight, "beside the right display"},
        {-100, 100, kLeft, "beside the left display"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FWDisplay::FindForPoint(&left, FWPoint(static_cast<int16_t>(c.h),
                                                         static_cast<int16_t>(c.v))),
                  displays[c.expected])
            << c.what;
    }
}

TEST_F(FWDisplayListTest, FindForPointTakesTheFirstOfEquallyNearDisplays)
{
    // Equally far from the left and the right display, sideways.
    Init(left, FWRect(0, 0, 100, 100), false, &right);
    // Ending the list here leaves the lower display out; it would contain the point (150, 500) and
    // win. The two that remain are each 50 away sideways and 400 above the point, so only the list
    // order can decide.
    Init(right, FWRect(200, 0, 300, 100), true, nullptr);
    EXPECT_EQ(FWDisplay::FindForPoint(&left, FWPoint(150, 500)), &left);
}

// With one entry the position cannot matter: corners, edges and points near the limits of 16-bit
// coordinates all answer it. Distances from such points can exceed 16 bits.
TEST(FWDisplaySingleTest, FindForPointWithOneDisplayAlwaysAnswersIt)
{
    FWDisplay only;
    only.bounds = FWRect(0, 0, 800, 600);
    only.isMain = true;
    const FWPoint points[] = {FWPoint(10, 10), FWPoint(0, 0),     FWPoint(800, 600),
                              FWPoint(0, 300), FWPoint(-900, 9000), FWPoint(32000, -32000)};
    for (const FWPoint& p : points)
        EXPECT_EQ(FWDisplay::FindForPoint(&only, p), &only) << p.h << ", " << p.v;
    EXPECT_EQ(FWDisplay::FindForPoint(nullptr, FWPoint(1, 1)), nullptr);
}

// The first rectangle is 400 wide, with 40 on the left display and 360 on the right one. The
// second is 500 high, with 80 on the left display and 420 on the lower one. The tie has 100 on
// each side of the shared edge.
TEST_F(FWDisplayListTest, FindLargestOverlap)
{
    EXPECT_EQ(FWDisplay::FindLargestOverlap(&left, FWRect(600, 10, 1000, 20)), &right);
    EXPECT_EQ(FWDisplay::FindLargestOverlap(&left, FWRect(10, 400, 20, 900)), &below);
    // Equal shares: the first display wins.
    EXPECT_EQ(FWDisplay::FindLargestOverlap(&left, FWRect(540, 10, 740, 20)), &left);
    // Nowhere: the first display.
    EXPECT_EQ(FWDisplay::FindLargestOverlap(&left, FWRect(2000, 2000, 2100, 2100)), &left);
    EXPECT_EQ(FWDisplay::FindLargestOverlap(nullptr, FWRect(0, 0, 10, 10)), nullptr);
}

// Coverage adds up over the list, so a rectangle can be fully covered without lying inside a
// single display: the second case has 40 of its width on the left display and 60 on the right one.
// The third loses only the 60 by 20 corner beyond (640, 480), which is enough to make it partial.
TEST_F(FWDisplayListTest, CoverageTellsFullNoneAndPartial)
{
    struct Case { FWRect rect; int coverage; };
    const Case cases[] = {
        {FWRect(10, 10, 100, 100), FWDisplay::kCoverageFull},
        {FWRect(600, 10, 700, 100), FWDisplay::kCoverageFull},     // across two displays
        {FWRect(600, 400, 700, 500), FWDisplay::kCoveragePartial}, // one corner is off
        {FWRect(1200, 10, 1360, 100), FWDisplay::kCoveragePartial},// half on a display
        {FWRect(700, 500, 800, 600), FWDisplay::kCoverageNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FWDisplay::Coverage(&left, c.rect), c.coverage)
            << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom;
}

// The union is the bounding rectangle, so it includes the quarter that no display covers.
TEST_F(FWDisplayListTest, DisplaysUnion)
{
    FWRect u(1, 1, 1, 1);
    FWGetDisplaysUnion(&left, u);
    EXPECT_TRUE(u == FWRect(0, 0, 1280, 960));
    // Starting at the right display skips the left one, yet the result is the same: the lower
    // display gives the left and bottom edges, the right one the top and right edges.
    FWGetDisplaysUnion(&right, u);
    EXPECT_TRUE(u == FWRect(0, 0, 1280, 960));
    // An empty list must clear the rectangle, which still holds the union from the call before.
    FWGetDisplaysUnion(nullptr, u);
    EXPECT_TRUE(u == FWRect());
}

// ---- The desktop on Win32 -----------------------------------------------------------

TEST(FWDesktopTest, OneMainDisplayWhoseBoundsAreTheFrame)
{
    FWDisplay* desktop = FWGetDesktopBounds();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->next, nullptr);
    EXPECT_TRUE(desktop->IsMain());
    EXPECT_TRUE(desktop->frame == desktop->bounds);
    EXPECT_GT(desktop->depth, 0);
    EXPECT_EQ(FWGetDesktopBounds(), desktop);   // one static record, refreshed
    // The forms without a list argument search the desktop's own list.
    EXPECT_EQ(FWDisplay::GetMain(), desktop);
    EXPECT_EQ(FWDisplay::FindForPoint(FWPoint(5, 5)), desktop);
}

TEST(FWDesktopTest, WithoutAFrameWindowTheFrameIsEmpty)
{
    // The frame window is held in a process-wide object, so it is cleared here instead of relying
    // on what ran before.
    Win32_Private::Instance().SetFrameHWND(nullptr);
    // Starting from a non-empty rectangle shows that the call overwrites it even without a window.
    FWRect frame(1, 2, 3, 4);
    FWGetMainFrameRect(frame);
    EXPECT_TRUE(frame == FWRect());
    EXPECT_TRUE(FWGetDesktopBounds()->bounds == FWRect());
}

TEST(FWDesktopTest, TheFrameIsTheClientAreaInFrameworkUnits)
{
    HWND window = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 301, 203, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    // Without a display no window can be made, and this test cannot pass.
    ASSERT_NE(window, nullptr) << "no window could be made: window tests need a display";
    // Expectations come from the client area that Windows reports, not from the size asked for
    // above.
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    Win32_Private::Instance().SetFrameHWND(window);

    // Two device pixels per unit: odd pixel counts show the truncation.
    FWSetDisplayScale(2.0f);
    ASSERT_EQ(FWGetDisplayScale(), 2.0f);
    FWRect frame;
    FWGetMainFrameRect(frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    // Integer division drops the half unit: a client width of 301 gives 150.
    EXPECT_EQ(frame.right, client.right / 2);
    EXPECT_EQ(frame.bottom, client.bottom / 2);
    // The display list follows the frame on every call.
    EXPECT_TRUE(FWGetDesktopBounds()->bounds == frame);

    // Resizing the same window, without setting it again, shows that the size is read on each
    // call. A client area of 151 by 99 would give 75 by 49.
    SetWindowPos(window, nullptr, 0, 0, 151, 99, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(GetClientRect(window, &client));
    FWGetMainFrameRect(frame);
    EXPECT_EQ(frame.right, client.right / 2);
    EXPECT_EQ(frame.bottom, client.bottom / 2);
    EXPECT_TRUE(FWGetDesktopBounds()->frame == frame);

    // The handle is taken out before the window is destroyed, so that later tests do not measure a
    // window that is gone. The display scale stays raised for the rest of the process.
    Win32_Private::Instance().SetFrameHWND(nullptr);
    DestroyWindow(window);
}

TEST(FWDesktopTest, ScreenResolutionIsPlausible)
{
    // The value depends on the machine, so only a wide range can be checked.
    const int32_t dpi = FWGetScreenResolution();
    EXPECT_GE(dpi, 50);
    EXPECT_LE(dpi, 1000);
}

// ---- Display scale ------------------------------------------------------------------

// The scale is process-wide and can only be raised above 1.0, so this test works from
// whatever value it finds.
TEST(FWDisplayScaleTest, NeverDropsBelowOne)
{
    const float start = FWGetDisplayScale();
    EXPECT_GE(start, 1.0f);
    // Values up to 1.0 are ignored, not clamped: if an earlier test left the scale at 2.0, it must
    // still be 2.0 after each of these three calls.
    FWSetDisplayScale(0.5f);
    EXPECT_EQ(FWGetDisplayScale(), start);
    FWSetDisplayScale(1.0f);
    EXPECT_EQ(FWGetDisplayScale(), start);
    FWSetDisplayScale(-3.0f);
    EXPECT_EQ(FWGetDisplayScale(), start);

    // The start is at least 1.0, so this sum is above 1.0 and must be accepted.
    FWSetDisplayScale(start + 1.5f);
    EXPECT_EQ(FWGetDisplayScale(), start + 1.5f);
    // Any value above 1.0 is taken, also a smaller one.
    FWSetDisplayScale(1.5f);
    EXPECT_EQ(FWGetDisplayScale(), 1.5f);
}
