// The drawing context on windows and views: pixels read back through GDI at display scale
// 1 (and 2 where thickness is the point), the state operations, and the window's content
// insets around contexts made on views.

#include "DrawingTestSupport.h"

#include "FWDrawContext.h"
#include "FWPolygon.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "FWWindow.h"
#include "Win32_FWDrawContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace DrawingTest;
using FrameworkTest::WindowPixels;

namespace {

// Tests draw in content coordinates, whose (0, 0) lies inside the window's frame. They usually
// close the context in an inner block before the pixels are read back, so that its destructor has
// run too.
class DrawContextWindowTest : public ::testing::Test {
protected:
    // Clears the content area to white so that every drawn pixel stands out.
    void SetUp() override
    {
        FWDrawContext context(fWindow.Get());
        context.EraseRect(nullptr, gFWWhite);
    }

    TestWindow fWindow;
};

// A line includes its end point, unlike one drawn by GDI's own LineTo, so going from 0 to 3 sets
// four pixels.
TEST_F(DrawContextWindowTest, LineSetsBothEndsAndNothingElse)
{
    {
        FWDrawContext context(fWindow.Get());
        context.MoveTo(0, 0);
        context.LineTo(3, 0);
    }
    const WindowPixels pixels = fWindow.Pixels();
    for (int32_t h = 0; h <= 3; ++h)
        EXPECT_EQ(kBlack, ContentPixel(pixels, h, 0)) << "h = " << h;
    EXPECT_EQ(kWhite, ContentPixel(pixels, 4, 0));
    EXPECT_NE(kBlack, ContentPixel(pixels, -1, 0)) << "the frame beside the content";
    // The count over the whole content catches stray pixels that the single probes would miss.
    EXPECT_EQ(4, CountContentPixels(pixels, kBlack));
}

// The rule that both ends are drawn still holds at length zero, where the two ends are one pixel.
TEST_F(DrawContextWindowTest, LineToItsOwnStartSetsOnePixel)
{
    {
        FWDrawContext context(fWindow.Get());
        context.MoveTo(5, 6);
        context.LineTo(5, 6);
    }
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(kBlack, ContentPixel(pixels, 5, 6));
    EXPECT_EQ(1, CountContentPixels(pixels, kBlack));
}

// Right and bottom are exclusive: the rectangle (0, 0, 4, 3) covers columns 0 to 3 and rows 0 to
// 2. Of its 12 pixels, (1, 1) and (2, 1) are inside, which leaves 10 for the outline.
TEST_F(DrawContextWindowTest, FrameRectIsTheOutlineOnly)
{
    {
        FWDrawContext context(fWindow.Get());
        context.FrameRect(FWRect(0, 0, 4, 3));
    }
    const WindowPixels pixels = fWindow.Pixels();
    for (int32_t v = 0; v < 3; ++v)
        for (int32_t h = 0; h < 4; ++h) {
            const bool edge = h == 0 || h == 3 || v == 0 || v == 2;
            EXPECT_EQ(edge ? kBlack : kWhite, ContentPixel(pixels, h, v)) << h << "," << v;
        }
    // These probes run from -1 and so touch the window's frame, whose colour is not white; they
    // can only ask that the pixel is not black.
    for (int32_t v = -1; v <= 3; ++v)
        EXPECT_NE(kBlack, ContentPixel(pixels, 4, v)) << "x = 4, v = " << v;
    for (int32_t h = -1; h <= 4; ++h)
        EXPECT_NE(kBlack, ContentPixel(pixels, h, 3)) << "y = 3, h = " << h;
    EXPECT_EQ(10, CountContentPixels(pixels, kBlack));
}

// The first rectangle has no width and the second has its bottom above its top. Neither may leave
// even a single line.
TEST_F(DrawContextWindowTest, EmptyFrameDrawsNothing)
{
    {
        FWDrawContext context(fWindow.Get());
        context.FrameRect(FWRect(5, 5, 5, 9));
        context.FrameRect(FWRect(5, 5, 9, 4));
    }
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(0, CountContentPixels(pixels, kBlack));
}

TEST_F(DrawContextWindowTest, PaintRectFillsItsPixels)
{
    {
        FWDrawContext context(fWindow.Get());
        // The colour given here holds for this one call; the context's foreground is black before
        // and after it.
        context.PaintRect(DrawingTest::Rect(0, 0, 4, 3), gFWRed);
        EXPECT_EQ(FWColor(0, 0, 0, 0), context.GetForeColor()) << "the colour form restores";
    }
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(12, CountContentPixels(pixels, Rgb(gFWRed)));
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 0, 0));
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 3, 2));
}

TEST_F(DrawContextWindowTest, NullRectsCoverTheViewArea)
{
    // The expected size is asked of the window and not written out, so the test does not depend on
    // how large the test window is.
    FWRect area;
    fWindow.Get()->GetViewArea(area);
    {
        FWDrawContext context(fWindow.Get());
        context.PaintRect(nullptr, gFWBlue);
    }
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(area.Width() * area.Height(),
              CountContentPixels(pixels, Rgb(gFWBlue)));
    EXPECT_EQ(Rgb(gFWBlue), ContentPixel(pixels, 0, 0));
    // The area's right and bottom are exclusive, so the last pixel covered is one less each way.
    EXPECT_EQ(Rgb(gFWBlue), ContentPixel(pixels, area.right - 1, area.bottom - 1));
}

// Exclusive-or undoes itself only if each shape touches each of its pixels an odd number of times,
// the same way in both passes. The line and the frame also cross at (7, 4), which is inverted
// twice within one pass.
TEST_F(DrawContextWindowTest, ExclusiveOrDrawingTwiceRestores)
{
    {
        FWDrawContext context(fWindow.Get());
        context.PaintRect(DrawingTest::Rect(0, 0, 20, 10), gFWYellow);
    }
    // The reference is taken after the yellow is painted, so the later comparison covers a ground
    // of two colours, yellow and white.
    const WindowPixels before = fWindow.Pixels();
    {
        FWDrawContext context(fWindow.Get());
        context.SetPenMode(FWDrawContext::kPenXor);
        context.MoveTo(2, 4);
        context.LineTo(30, 4);
        context.FrameRect(FWRect(1, 1, 8, 8));
    }
    const WindowPixels once = fWindow.Pixels();
    // Black in exclusive-or inverts: yellow becomes blue, white black.
    EXPECT_EQ(Rgb(gFWBlue), ContentPixel(once, 2, 4));
    EXPECT_EQ(kBlack, ContentPixel(once, 30, 4)) << "the end pixel is inverted too";
    EXPECT_EQ(kWhite, ContentPixel(once, 31, 4));
    // Two sides meet at each corner. If both drew it, exclusive-or would cancel out and the corner
    // would look untouched.
    for (const FWPoint corner : {FWPoint(1, 1), FWPoint(7, 1), FWPoint(1, 7), FWPoint(7, 7)})
        EXPECT_EQ(Rgb(gFWBlue), ContentPixel(once, corner.h, corner.v))
            << "corner " << corner.h << "," << corner.v << " is inverted once";
    {
        FWDrawContext context(fWindow.Get());
        // The pen mode belongs to the context, so the second context has to be switched to
        // exclusive-or again before it repeats the shapes.
        context.SetPenMode(FWDrawContext::kPenXor);
        context.MoveTo(2, 4);
        context.LineTo(30, 4);
        context.FrameRect(FWRect(1, 1, 8, 8));
    }
    // Compares the captured pixels as a whole, so a leftover anywhere in them fails the test.
    EXPECT_EQ(before.Pixels(), fWindow.Pixels().Pixels());
}

TEST_F(DrawContextWindowTest, ClipRectLimitsDrawingAndComesBack)
{
    {
        FWDrawContext context(fWindow.Get());
        const FWRect clip(2, 2, 6, 5);
        // SetClipRect returns the clip it replaces, so a caller can put it back. The widest
        // rectangle is what a context without a clip reports.
        const FWRect previous = context.SetClipRect(&clip);
        EXPECT_EQ(FWRect(-30000, -30000, 30000, 30000), previous);
        EXPECT_EQ(clip, context.GetClipRect());
        context.PaintRect(DrawingTest::Rect(0, 0, 10, 10));
        // Passing null removes the clip and brings the widest rectangle back.
        EXPECT_EQ(clip, context.SetClipRect(nullptr));
        EXPECT_EQ(FWRect(-30000, -30000, 30000, 30000), context.GetClipRect());
        context.PaintRect(DrawingTest::Rect(20, 20, 22, 22));
    }
    const WindowPixels pixels = fWindow.Pixels();
    // The clip (2, 2, 6, 5) lets 4 x 3 = 12 pixels of the first rectangle through. The second, 2 x
    // 2, lies outside that clip and appears in full because the clip is gone by then.
    EXPECT_EQ(12 + 4, CountContentPixels(pixels, kBlack));
    EXPECT_EQ(kBlack, ContentPixel(pixels, 2, 2));
    EXPECT_EQ(kWhite, ContentPixel(pixels, 1, 2));
    EXPECT_EQ(kWhite, ContentPixel(pixels, 6, 4));
}

TEST_F(DrawContextWindowTest, AnEmptyClipShowsNothing)
{
    {
        FWDrawContext context(fWindow.Get());
        // Right and bottom lie before left and top, which must mean an empty clip. If the sides
        // were swapped into order, 4 x 4 = 16 pixels would show; if it were taken as no clip, 100
        // would.
        const FWRect inverted(6, 6, 2, 2);
        context.SetClipRect(&inverted);
        context.PaintRect(DrawingTest::Rect(0, 0, 10, 10));
    }
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(0, CountContentPixels(pixels, kBlack));
}

// The ends lie far beyond the drawing range of 30000 each way, so the line has to be cut to that
// range without leaving row 7.
TEST_F(DrawContextWindowTest, LinesFarOutsideTheRangeAreClippedNotLost)
{
    {
        FWDrawContext context(fWindow.Get());
        context.MoveTo(-1000000, 7);
        context.LineTo(1000000, 7);
        context.MoveTo(-1000000, -1000000);
        context.LineTo(-900000, 1000000);  // wholly outside the window
    }
    const WindowPixels pixels = fWindow.Pixels();
    FWRect area;
    fWindow.Get()->GetViewArea(area);
    // Looks at every 17th column, which is enough to show that the line spans the whole width.
    for (int32_t h = 0; h < area.right; h += 17)
        EXPECT_EQ(kBlack, ContentPixel(pixels, h, 7)) << "h = " << h;
    // The row below stays white, so clipping has neither moved nor thickened the line.
    EXPECT_EQ(kWhite, ContentPixel(pixels, 10, 8));
}

// The red ground shows which pixels a bevel leaves alone. The green foreground and the
// exclusive-or mode are there to be ignored: with either in force, the edges could not match the
// standard colours, and both must be back afterwards.
TEST_F(DrawContextWindowTest, BevelsTakeTheStandardColours)
{
    const uint32_t dark = Rgb(FWGetStandardColor(2));
    const uint32_t light = Rgb(FWGetStandardColor(1));
    {
        FWDrawContext context(fWindow.Get());
        context.EraseRect(nullptr, gFWRed);
        context.SetForeColor(gFWGreen);
        context.SetPenMode(FWDrawContext::kPenXor);
        // With false the bevel is only the outer edges; with true, as in the second call, a black
        // frame is added inside them.
        context.DrawBevelRect(FWRect(0, 0, 10, 10), false);
        EXPECT_EQ(FWColor(0, 0, 255, 0), context.GetForeColor()) << "foreground restored";
        EXPECT_EQ(FWDrawContext::kPenXor, context.GetPenMode()) << "pen mode restored";
        context.DrawBevelRect(FWRect(20, 0, 30, 10), true);
    }
    const WindowPixels pixels = fWindow.Pixels();
    // The dark path covers 0 to 8 along the top and the left. The light one covers 1 to 9 along
    // the right and the bottom, so (9, 0) belongs to neither and keeps the ground's red.
    for (int32_t i = 0; i <= 8; ++i) {
        EXPECT_EQ(dark, ContentPixel(pixels, i, 0)) << "top " << i;
        EXPECT_EQ(dark, ContentPixel(pixels, 0, i)) << "left " << i;
    }
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 9, 0)) << "the two paths leave this corner";
    for (int32_t i = 1; i <= 9; ++i) {
        EXPECT_EQ(light, ContentPixel(pixels, 9, i)) << "right " << i;
        EXPECT_EQ(light, ContentPixel(pixels, i, 9)) << "bottom " << i;
    }
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 5, 5));
    // Column 10 is the rectangle's exclusive right side, so nothing may be drawn there.
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 10, 5));
    // The inner frame is black, one unit inside the dark edges.
    EXPECT_EQ(kBlack, ContentPixel(pixels, 21, 1));
    // The outer edges run from 20 to 29 across and from 0 to 9 down, so the inner frame's corners
    // are (21, 1) and (28, 8).
    EXPECT_EQ(kBlack, ContentPixel(pixels, 28, 8));
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 25, 5));
    EXPECT_EQ(light, ContentPixel(pixels, 29, 5));
}

TEST_F(DrawContextWindowTest, ColorBevelBlendsTowardWhiteAndBlack)
{
    const FWColor base(255, 100, 60, 200);
    {
        FWDrawContext context(fWindow.Get());
        context.DrawColorBevelRect(FWRect(0, 0, 10, 10), &base);
        context.DrawColorBevelRect(FWRect(20, 0, 30, 10), nullptr);
    }
    const WindowPixels pixels = fWindow.Pixels();
    // Halfway: c + 50 * (t - c) / 100, truncated.
    EXPECT_EQ(FrameworkTest::Rgb(177, 157, 227), ContentPixel(pixels, 0, 0));
    // For red the light edge is 100 + 50 * 155 / 100 = 177.5, cut to 177, and the dark edge is 100
    // - 50 = 50. Light is at the top left here, the reverse of DrawBevelRect above.
    EXPECT_EQ(FrameworkTest::Rgb(50, 30, 100), ContentPixel(pixels, 9, 9));
    // Without a base colour the edges fall back to the standard colours, still with the light one
    // at the top left.
    EXPECT_EQ(Rgb(FWGetStandardColor(1)), ContentPixel(pixels, 20, 0));
    EXPECT_EQ(Rgb(FWGetStandardColor(2)), ContentPixel(pixels, 29, 9));
    EXPECT_EQ(kWhite, ContentPixel(pixels, 5, 5)) << "no inner frame";
}

TEST_F(DrawContextWindowTest, OvalsAndPolygonsStayInsideTheirBounds)
{
    {
        FWDrawContext context(fWindow.Get());
        context.PaintOval(FWRect(0, 0, 20, 10));
        // Centre (40, 10) with radius 5, so the circle starts near column 35.
        context.FrameCircle(40, 10, 5);
        const FWPoint triangle[] = {FWPoint(60, 0), FWPoint(80, 0), FWPoint(60, 20)};
        context.DrawPolygon(FWPolygon(triangle, 3), true);
        const FWPoint open[] = {FWPoint(90, 0), FWPoint(100, 0), FWPoint(100, 10)};
        context.DrawPolygon(FWPolygon(open, 3), false);
    }
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(kBlack, ContentPixel(pixels, 10, 5)) << "the oval's centre is filled";
    EXPECT_EQ(kWhite, ContentPixel(pixels, 0, 0)) << "its corners are not";
    // The strip from column 20 to 34 lies between the oval and the circle, so any black in it has
    // spilled out of one of them. CountPixels takes client coordinates, hence the insets added by
    // hand.
    EXPECT_EQ(0, CountPixels(pixels, kBlack, kSide + 20, kTop, kSide + 34, kTop + 10));
    EXPECT_EQ(kWhite, ContentPixel(pixels, 40, 10)) << "a framed circle is hollow";
    EXPECT_EQ(kBlack, ContentPixel(pixels, 62, 2)) << "the filled triangle";
    // The triangle's long side runs along h + v = 80. The point (78, 18) is within the bounds but
    // adds up to 96, so it is beyond that side, while (62, 2) is inside.
    EXPECT_EQ(kWhite, ContentPixel(pixels, 78, 18));
    // The outline is closed back to its first point: the diagonal from (100,10) to (90,0).
    EXPECT_EQ(kBlack, ContentPixel(pixels, 95, 5));
    // The diagonal is h - v = 90, and (92, 6) lies to its left, outside the triangle.
    EXPECT_EQ(kWhite, ContentPixel(pixels, 92, 6));
}

// DrawPixel also moves the pen, so the line starts at (7, 8) and draws that pixel again; the total
// is 3 and not 4. The pixels are read while the context still lives, so drawing must reach the
// window without waiting for the destructor.
TEST_F(DrawContextWindowTest, PixelAndPen)
{
    FWDrawContext context(fWindow.Get());
    context.DrawPixel(7, 8);
    EXPECT_EQ(FWPoint(7, 8), context.GetPenPosition());
    context.LineTo(9, 8);
    EXPECT_EQ(FWPoint(9, 8), context.GetPenPosition());
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(3, CountContentPixels(pixels, kBlack));
}

TEST_F(DrawContextWindowTest, ScaleTwoDoublesLinesAndFrames)
{
    {
        // Made before the context, so the context sees the new scale when it is built and is gone
        // before the old scale returns.
        ScaleScope scale(2.0f);
        FWDrawContext context(fWindow.Get());
        // The fixture cleared the content at scale 1. At scale 2 the content starts elsewhere in
        // the window, so it has to be cleared again.
        context.EraseRect(nullptr, gFWWhite);
        context.MoveTo(0, 0);
        context.LineTo(2, 0);
        context.FrameRect(FWRect(0, 4, 4, 8));
    }
    const WindowPixels pixels = fWindow.Pixels();
    // At scale 2 content (0, 0) is client (6, 50); a unit is two pixels square.
    const int32_t x0 = 2 * kSide;
    const int32_t y0 = 2 * kTop;
    // The line covers units 0 to 2 with both ends, which makes 3 units: 6 pixels across and 2
    // down.
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(kBlack, pixels.At(x0 + x, y0 + y)) << x << "," << y;
    EXPECT_EQ(kWhite, pixels.At(x0 + 6, y0));
    EXPECT_EQ(kWhite, pixels.At(x0, y0 + 2));
    // The frame of (0,4)-(4,8): outer 8 x 8 pixels, two pixels thick.
    const int32_t top = y0 + 8;
    // The left side fills columns 0 and 1, so column 1 is black and column 2 already belongs to
    // the hole. The probes that follow test the top and the outer right side the same way.
    EXPECT_EQ(kBlack, pixels.At(x0 + 1, top + 4));
    EXPECT_EQ(kWhite, pixels.At(x0 + 2, top + 4));
    EXPECT_EQ(kBlack, pixels.At(x0 + 4, top + 1));
    EXPECT_EQ(kWhite, pixels.At(x0 + 4, top + 2));
    EXPECT_EQ(kBlack, pixels.At(x0 + 6, top + 7));
    EXPECT_EQ(kWhite, pixels.At(x0 + 8, top + 7));
    // The outer square has 64 pixels and the hole inside the two-pixel sides has 4 x 4 = 16, which
    // leaves 48.
    EXPECT_EQ(64 - 16, CountPixels(pixels, kBlack, x0, top, x0 + 8, top + 8));
    // The scope has ended, so the scale must be back at 1 for the tests that follow.
    EXPECT_EQ(1.0f, FWGetDisplayScale());
}

// A context with nothing to draw on keeps its state and ignores drawing.
TEST(DrawContextStateTest, ContextWithoutTargetKeepsState)
{
    FWDrawContext context;
    EXPECT_EQ(nullptr, context.GetWindow());
    FWRect bounds(1, 2, 3, 4);
    // With no target there are no bounds to report, and the caller's rectangle is left as it was.
    context.GetBounds(bounds);
    EXPECT_EQ(FWRect(1, 2, 3, 4), bounds);
    context.MoveTo(3, 4);
    context.LineTo(8, 9);
    context.PaintRect(nullptr);
    context.DrawString("text");
    // The pen follows LineTo even though nothing is drawn, while the string does not advance it.
    EXPECT_EQ(FWPoint(8, 9), context.GetPenPosition());
    context.SetForeColorRGB(1, 2, 3);
    EXPECT_EQ(FWColor(0, 1, 2, 3), context.GetForeColor());
}

TEST(DrawContextStateTest, NewStateAndSetters)
{
    FWDrawContext context;
    EXPECT_EQ(FWColor(0, 0, 0, 0), context.GetForeColor());
    // Colours set up by the context or through the RGB setters carry alpha 0, so the expected
    // values must have it too.
    EXPECT_EQ(FWColor(0, 204, 204, 204), context.GetBackColor());
    EXPECT_EQ(FWFont(), context.GetFont());
    EXPECT_EQ(FWDrawContext::kPenCopy, context.GetPenMode());
    EXPECT_EQ(FWRect(-30000, -30000, 30000, 30000), context.GetClipRect());
    EXPECT_EQ(FWPoint(0, 0), context.GetPenPosition());

    context.SetForeColorRGB(10, 20, 30);
    EXPECT_EQ(FWColor(0, 10, 20, 30), context.GetForeColor());
    EXPECT_EQ(FWColor(0, 10, 20, 30), context.SetForeColor(FWColor(77, 1, 2, 3)))
        << "the previous colour without alpha";
    context.SetBackColorRGB(40, 50, 60);
    EXPECT_EQ(FWColor(0, 40, 50, 60), context.SetBackColor(gFWWhite));

    context.SetPenMode(FWDrawContext::kPenXor);
    EXPECT_EQ(FWDrawContext::kPenXor, context.GetPenMode());
    context.SetPenMode(2);
    EXPECT_EQ(FWDrawContext::kPenXor, context.GetPenMode()) << "other modes change nothing";
    context.PenNormal();
    EXPECT_EQ(FWDrawContext::kPenCopy, context.GetPenMode());

    context.SetFontFamily(2);
    context.SetFontSize(14);
    context.SetFontBold(true);
    EXPECT_EQ(FWFont(2, 14, FWFont::kBold), context.GetFont());
    // Clears only the bold style; family and size stay as they were set.
    context.SetFontBold(false);
    EXPECT_EQ(FWFont(2, 14, 0), context.GetFont());

    // Brings back the starting values after each of them has been changed, so a setting that the
    // reset forgot would show.
    context.ResetState();
    EXPECT_EQ(FWColor(0, 0, 0, 0), context.GetForeColor());
    EXPECT_EQ(FWColor(0, 204, 204, 204), context.GetBackColor());
    EXPECT_EQ(FWFont(), context.GetFont());
}

TEST(DrawContextWindowStateTest, WindowContextTakesTheWindowsFontAndBounds)
{
    TestWindow window;
    FWFont font(2, 11, FWFont::kItalic);
    // Set before the context is made, because the context takes its font from the window when it
    // is built.
    window.Get()->SetTitleFont(font);
    FWDrawContext context(window.Get());
    EXPECT_EQ(window.Get()->GetFont(), context.GetFont());
    FWRect bounds;
    context.GetBounds(bounds);
    EXPECT_EQ(window.Get()->GetContentRect(), bounds);
    EXPECT_EQ(FWPoint(0, 0), context.GetPenPosition());
}

TEST(DrawContextWindowStateTest, WindowWithoutNativeWindowDrawsNothing)
{
    FWWindow window(FWWindow::Document);
    // The window was never opened, so it has no native handle. The test means nothing if that
    // changes.
    ASSERT_EQ(nullptr, window.GetHWND());
    FWDrawContext context(&window);
    context.MoveTo(1, 1);
    context.LineTo(5, 5);
    context.PaintRect(nullptr);
    context.DrawStringAt(2, 20, "no window");
    // DrawStringAt moves the pen to its starting point, and with nothing to draw on, the text adds
    // no width to it.
    EXPECT_EQ(FWPoint(2, 20), context.GetPenPosition());
}

// The test gets the device context and releases it. The context in between may draw on it and clip
// it, but must hand it back usable and without its clip.
TEST(DrawContextWindowStateTest, BorrowedDeviceContextIsLeftToItsOwner)
{
    TestWindow window;
    HDC dc = GetDC(window.Handle());
    ASSERT_NE(nullptr, dc);
    {
        FWDrawContext context(window.Get(), dc);
        ASSERT_NE(nullptr, context.GetPlatformData());
        EXPECT_EQ(dc, context.GetPlatformData()->dc);
        EXPECT_EQ(CWin32DCStuff::kBorrowedDC, context.GetPlatformData()->kind);
        // Painted before the clip is set, so all four pixels appear; the check of (1, 1) at the
        // end relies on that order.
        context.PaintRect(DrawingTest::Rect(0, 0, 2, 2));
        const FWRect clip(0, 0, 1, 1);
        context.SetClipRect(&clip);
    }
    // Still usable, and no longer clipped to the context's rectangle.
    EXPECT_NE(CLR_INVALID, SetPixel(dc, kSide + 10, kTop + 10, RGB(255, 0, 0)));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, kSide + 10, kTop + 10));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, kSide + 1, kTop + 1));
    ReleaseDC(window.Handle(), dc);
}

// Contexts made on views move the window's content origin to the view while they live.
class ViewContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A child origin shifts the children of the view that holds it. The inner view therefore
        // lies at (10, 20) and the leaf at (10 + 5, 20 + 7) = (15, 27).
        fOuter.SetChildOrigin(FWPoint(10, 20));
        fInner.SetChildOrigin(FWPoint(5, 7));
        fOuter.AppendChild(&fInner);
        fInner.AppendChild(&fLeaf);
        for (FWView* view : {&fOuter, &fInner, &fLeaf})
            view->SetWindow(fWindow.Get());
        FWDrawContext context(fWindow.Get());
        context.EraseRect(nullptr, gFWWhite);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so the children would go before their parents.
        // Detaching them first leaves no parent holding a view that has gone.
        fInner.Detach();
        fLeaf.Detach();
    }

    // Reads the window's current inset, which contexts on views shift, while kTop and kSide are
    // the values at rest.
    int16_t Top() const { return fWindow.Get()->GetContentTop(); }
    int16_t Side() const { return fWindow.Get()->GetContentLeft(); }

    TestWindow fWindow;
    FWView fOuter;
    FWView fInner;
    FWView fLeaf;
};

TEST_F(ViewContextTest, DrawsInTheViewsCoordinates)
{
    {
        FWDrawContext context(&fLeaf);  // offset (15, 27)
        EXPECT_EQ(fWindow.Get(), context.GetWindow());
        EXPECT_EQ(&fLeaf, context.GetView());
        EXPECT_EQ(FWPoint(0, 0), context.GetPenPosition());
        context.PaintRect(DrawingTest::Rect(0, 0, 1, 1));
        // The shift is kept in the window's own insets, so it can be seen from outside the context
        // until the context is destroyed.
        EXPECT_EQ(kTop + 27, Top());
        EXPECT_EQ(kSide + 15, Side());
    }
    EXPECT_EQ(kTop, Top());
    EXPECT_EQ(kSide, Side());
    const WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(kBlack, ContentPixel(pixels, 15, 27));
    EXPECT_EQ(1, CountContentPixels(pixels, kBlack));
}

// Locals are destroyed in reverse order, so the later context goes first; the test below covers
// the other order.
TEST_F(ViewContextTest, NestedContextsLeaveTheInsetsAsTheyWere)
{
    {
        FWDrawContext outer(&fInner);
        FWDrawContext inner(&fLeaf);
    }
    EXPECT_EQ(kTop, Top());
    EXPECT_EQ(kSide, Side());
}

TEST_F(ViewContextTest, AContextDestroyedFirstTakesBackOnlyItsOwnShift)
{
    // On the heap, so that the first context can be destroyed before the second, which locals of
    // one block cannot do.
    FWDrawContext* first = new FWDrawContext(&fInner);  // offset (10, 20)
    FWDrawContext* second = new FWDrawContext(&fLeaf);  // offset (15, 27)
    // Each context adds its view's full offset to whatever the insets are at that moment, so the
    // two shifts add up.
    EXPECT_EQ(kTop + 20 + 27, Top());
    delete first;
    // The first context subtracts its own 20 and leaves 27. If it wrote back the inset it had
    // found instead, the second would then subtract 27 from kTop and leave the window's content
    // too high.
    EXPECT_EQ(kTop + 27, Top());
    EXPECT_EQ(kSide + 15, Side());
    delete second;
    EXPECT_EQ(kTop, Top());
    EXPECT_EQ(kSide, Side());
}

TEST_F(ViewContextTest, InsetsReadAsZeroAreNotWrittenBackAsZero)
{
    // While this flag is set the top inset reads as 0. The context is made and destroyed in that
    // state, and must not store that reading as the real inset.
    fWindow.Get()->SetFrameFlag(true);
    {
        FWDrawContext context(&fLeaf);
        EXPECT_EQ(0, fWindow.Get()->TopInset());
    }
    fWindow.Get()->SetFrameFlag(false);
    EXPECT_EQ(kTop, fWindow.Get()->TopInset());
    EXPECT_EQ(kSide, fWindow.Get()->SideInset());
}

TEST_F(ViewContextTest, RetargetingAtAnImageGivesTheInsetsBack)
{
    ImageBuffer image(FWRect(0, 0, 4, 4));
    FWDrawContext context(&fLeaf);
    // The shift is undone as soon as the target changes, not when the context is destroyed, and
    // the window is dropped as a target.
    context.SetImageBuffer(&image);
    EXPECT_EQ(kTop, Top());
    EXPECT_EQ(kSide, Side());
    EXPECT_EQ(nullptr, context.GetWindow());
    EXPECT_EQ(&image, context.GetImage());
}

TEST_F(ViewContextTest, ViewWithoutWindowHasNoTarget)
{
    // This view was never given a window, so the context has nothing to draw on and the fixture's
    // window must keep its insets.
    FWView lonely;
    FWDrawContext context(&lonely);
    EXPECT_EQ(nullptr, context.GetWindow());
    context.PaintRect(nullptr);
    EXPECT_EQ(kTop, Top());
}

TEST(DrawContextClipLineTest, ClipsToTheDrawingRange)
{
    struct Case {
        double x0, y0, x1, y1;
        bool visible;
        double cx0, cy0, cx1, cy1;
    };
    // The range runs to 30000 each way with its edges included. From (-60000, 0) to (0, 60000) the
    // line is v = h + 60000 and touches the range only at (-30000, 30000); it still counts as
    // visible, with both ends at that corner.
    const Case cases[] = {
        {0, 0, 10, 10, true, 0, 0, 10, 10},
        {-40000, 0, 40000, 0, true, -30000, 0, 30000, 0},
        {0, -50000, 0, 50000, true, 0, -30000, 0, 30000},
        {0, 0, 60000, 60000, true, 0, 0, 30000, 30000},
        {-60000, 0, 0, 60000, true, -30000, 30000, -30000, 30000},
        {40000, 0, 50000, 10, false, 0, 0, 0, 0},
        {0, -40000, 10, -35000, false, 0, 0, 0, 0},
        {-40000, 35000, -31000, 50000, false, 0, 0, 0, 0},
        {30000, 30000, -30000, -30000, true, 30000, 30000, -30000, -30000},
    };
    for (const Case& c : cases) {
        // The function writes the clipped ends into its arguments, so it works on copies and the
        // case stays intact for the message.
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        EXPECT_EQ(c.visible, FWClipLineToDrawingRange(x0, y0, x1, y1))
            << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
        // A line outside the range has no clipped ends, so its last four numbers are not compared.
        if (!c.visible)
            continue;
        EXPECT_DOUBLE_EQ(c.cx0, x0);
        EXPECT_DOUBLE_EQ(c.cy0, y0);
        EXPECT_DOUBLE_EQ(c.cx1, x1);
        EXPECT_DOUBLE_EQ(c.cy1, y1);
    }
}

} // namespace
