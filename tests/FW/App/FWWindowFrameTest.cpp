// The window frame: title-strip boxes and their layout, the frame's drawing, the grow box,
// and moving, resizing and zooming driven through the scripted mouse.

#include "FrameTestSupport.h"

#include "FWApp.h"
#include "FWDrawContext.h"
#include "FWEventDispatcher.h"
#include "FWModalDialog.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

using namespace FrameTest;
using FrameworkTest::Rgb;
using FrameworkTest::WindowPixels;

namespace {

// Drops the alpha part and packs the rest, so that a framework colour can be compared with a pixel
// read from the window.
uint32_t Packed(const FWColor& color)
{
    return Rgb(color.red, color.green, color.blue);
}

// A window that counts the frame's calls into its hooks.
class HookWindow : public FWWindow {
public:
    explicit HookWindow(int32_t style = Document) : FWWindow(style) {}

    bool Resized() override
    {
        // Counts the call and answers false. Tests compare the count with an earlier value or with
        // 0, as one change of size may report more than once.
        ++resized;
        return false;
    }
    void ConstrainSize(FWPoint& size, bool heightFixed, bool widthFixed) override
    {
        // The proposal is recorded before it is rounded, so calls holds what the tracking asked
        // for and not what this window made of it.
        calls.push_back({size, heightFixed, widthFixed});
        // Only the tracking's proposals, which fix a dimension; setting the size asks too.
        if (roundTo > 0 && (heightFixed || widthFixed)) {
            // Integer division cuts the remainder off: with roundTo at 10, a proposed 201 becomes
            // 200, while 230 stays as it is.
            size.h = static_cast<int16_t>(size.h / roundTo * roundTo);
            size.v = static_cast<int16_t>(size.v / roundTo * roundTo);
        }
    }

    struct Call {
        FWPoint size;
        bool heightFixed;
        bool widthFixed;
    };
    int32_t resized = 0;
    // At 0 the rounding is off and the window leaves proposed sizes unchanged.
    int32_t roundTo = 0;
    std::vector<Call> calls;
};

class TestBoxHandler : public FWWindow::BoxHandler {
public:
    void WindowDeleted(FWWindow*) override { ++deleted; }
    bool BoxClicked(FWWindow*) override
    {
        ++clicked;
        return answer;
    }
    int32_t deleted = 0;
    int32_t clicked = 0;
    // The value BoxClicked gives back, which a test changes to see whether the window passes it
    // on.
    bool answer = false;
};

class WindowFrameTest : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so the frame's pictures are
    // opened once and shared by its tests.
    static void SetUpTestSuite() { OpenFrameResources(); }

    // Messages still queued from an earlier test's windows are handled first, so that they cannot
    // disturb the window of the next one.
    void SetUp() override { FrameworkTest::PumpPending(); }
};

// The colour of the centre of a box, as the box's images are blocks of one colour.
uint32_t BoxCentre(const WindowPixels& pixels, const FWRect& box)
{
    // For the document close box (9, 8)-(22, 19) integer division gives (15, 13), well inside the
    // block of colour.
    return pixels.At((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

} // namespace

// --- boxes -----------------------------------------------------------------------------

TEST_F(WindowFrameTest, StylesGetTheirBoxesWithTheStatesOfTheFlags)
{
    struct Case {
        int32_t style;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {FWWindow::Document, {FWWindow::kCloseBox, FWWindow::kZoomBox, FWWindow::kHandlerBox}},
        {FWWindow::FloatingPalette, {FWWindow::kCloseBox, FWWindow::kZoomBox, FWWindow::kHandlerBox}},
        {FWWindow::NoFrame, {FWWindow::kCloseBox, FWWindow::kZoomBox, FWWindow::kHandlerBox}},
        {FWWindow::ModalDialog, {}},
        {FWWindow::PopupMenuStyle, {}},
        {FWWindow::PaletteWithoutBoxes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        FWWindow window(c.style);
        // The count is asserted first, since the loop below uses the position in keys as the box
        // index.
        ASSERT_EQ(window.BoxCount(), static_cast<int32_t>(c.keys.size()));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const FWWindow::TitleBox& box = window.GetBox(static_cast<int32_t>(i));
            EXPECT_EQ(box.key, c.keys[i]);
            // Closable by default, not zoomable, and no handler for the third box.
            EXPECT_EQ(box.enabled != 0, box.key == FWWindow::kCloseBox);
            // The zoom box is laid out from the right end of the strip, the other two from the
            // left.
            EXPECT_EQ(box.rightAligned != 0, box.key == FWWindow::kZoomBox);
            EXPECT_EQ(box.spacing, box.key == FWWindow::kHandlerBox ? 3 : 0);
            EXPECT_NE(box.normal, nullptr) << "the shared image of box " << box.key;
            EXPECT_NE(box.pressed, nullptr);
        }
    }
}

TEST_F(WindowFrameTest, FlagsAndTheHandlerSwitchTheirBoxes)
{
    FWWindow window(FWWindow::Document);
    window.SetZoomable(true);
    window.SetClosable(false);
    EXPECT_TRUE(window.IsZoomable());
    EXPECT_FALSE(window.IsClosable());
    // In a document window, index 0 is the close box, 1 the zoom box and 2 the handler box. The
    // flags switch a box's enabled state and leave the list of boxes unchanged.
    EXPECT_EQ(window.GetBox(1).enabled, 1);
    EXPECT_EQ(window.GetBox(0).enabled, 0);

    TestBoxHandler handler;
    EXPECT_TRUE(window.BoxHandlerClick()) << "without a handler the click counts as handled";
    // Attaching enables the third box and routes the click to the handler, whose answer becomes
    // the result: first false, then true.
    window.AttachBoxHandler(&handler);
    EXPECT_EQ(window.GetBox(2).enabled, 1);
    EXPECT_FALSE(window.BoxHandlerClick());
    handler.answer = true;
    EXPECT_TRUE(window.BoxHandlerClick());
    EXPECT_EQ(handler.clicked, 2);
    // The handler is declared after the window and is destroyed before it, so it is detached while
    // both exist. Its count stays at 2, which shows that later clicks no longer reach it.
    window.DetachBoxHandler();
    EXPECT_EQ(window.GetBox(2).enabled, 0);
    EXPECT_TRUE(window.BoxHandlerClick());
    EXPECT_EQ(handler.clicked, 2);

    // A key that no box has changes nothing.
    window.SetBoxState(-7, true);
    EXPECT_FALSE(window.HasBox(-7));
    EXPECT_TRUE(window.HasBox(FWWindow::kHandlerBox));
    EXPECT_EQ(window.GetBox(0).enabled, 0);
}

TEST_F(WindowFrameTest, AtMostEightBoxes)
{
    ImageBuffer image(FWRect(0, 0, 8, 8));
    // A modal dialog starts without boxes, so the eight places are free for the loop.
    FWWindow window(FWWindow::ModalDialog);
    for (int32_t i = 0; i < 10; ++i)
        window.AddBox(&image, &image, 10 + i, 0, false);
    EXPECT_EQ(window.BoxCount(), FWWindow::kMaxBoxes);
    // Keys 10 to 17 fill the eight places. The ninth and tenth calls, with keys 18 and 19, add
    // nothing and push no earlier box out.
    EXPECT_TRUE(window.HasBox(17));
    EXPECT_FALSE(window.HasBox(18));
}

TEST_F(WindowFrameTest, BoxesAreLaidOutFromBothEnds)
{
    // Document boxes are 13 x 11 (top 13.5 - 5.5), palette boxes 10 x 9 (13.5 - 4.5).
    struct Case {
        int32_t style;
        FWRect close, zoom, handler;
    };
    const Case cases[] = {
        {FWWindow::Document, FWRect(9, 8, 22, 19), FWRect(276, 8, 289, 19), FWRect(25, 8, 38, 19)},
        {FWWindow::FloatingPalette, FWRect(9, 9, 19, 18), FWRect(280, 9, 290, 18),
         FWRect(22, 9, 32, 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto window = OpenStyled(c.style, kBounds, false);
        FWRect rect;
        // The handler box starts 3 after the close box's right edge: 22 + 3 = 25 in a document, 19
        // + 3 = 22 in a palette. The first left box starts at 9 in both.
        window->BoxRect(0, rect);
        EXPECT_EQ(rect, c.close);
        window->BoxRect(1, rect);
        EXPECT_EQ(rect, c.zoom);
        window->BoxRect(2, rect);
        EXPECT_EQ(rect, c.handler);
    }
}

TEST_F(WindowFrameTest, SpacingAndImageSizeMoveTheNextBox)
{
    ImageBuffer wide(FWRect(0, 0, 20, 6));
    ImageBuffer tall(FWRect(0, 0, 7, 16));
    auto window = OpenStyled(FWWindow::ModalDialog, kBounds, false);
    // A box's spacing and width move the next box on the same side, not the box itself: this one
    // stays at 9 in spite of its spacing of 5. The boxes differ in height to show that each is
    // centred on the strip by itself.
    window->AddBox(&wide, &wide, 1, 5, false);
    window->AddBox(&tall, &tall, 2, 0, false);
    window->AddBox(&tall, &tall, 3, 4, true);
    window->AddBox(&wide, &wide, 4, 0, true);
    FWRect rect;
    window->BoxRect(0, rect);
    // The top is 13.5 - 3 = 10.5, cut down to 10. The 16-high image likewise starts at 5.5, cut
    // down to 5.
    EXPECT_EQ(rect, FWRect(9, 10, 29, 16));
    window->BoxRect(1, rect);
    EXPECT_EQ(rect, FWRect(37, 5, 44, 21));   // 9 + 20 + 5 + 3; top 13.5 - 8
    window->BoxRect(2, rect);
    EXPECT_EQ(rect, FWRect(276, 5, 283, 21));
    window->BoxRect(3, rect);
    EXPECT_EQ(rect, FWRect(262, 10, 282, 16));   // 276 - (4 + 7 + 3)
}

TEST_F(WindowFrameTest, BoxAtHitsEnabledBoxesStrictlyInside)
{
    auto window = OpenStyled(FWWindow::Document);
    // BoxAt takes points on the display, so the window's corner is added to the offsets in the
    // window.
    const int16_t h = kBounds.left;
    const int16_t v = kBounds.top;
    // The close box is (9, 8)-(22, 19) in window coordinates.
    EXPECT_EQ(window->BoxAt(FWPoint(h + 10, v + 9)), FWWindow::kCloseBox);
    // One unit inside the right and bottom edges. Together with the point above, which is one unit
    // inside the left and top edges, it spans the area that hits.
    EXPECT_EQ(window->BoxAt(FWPoint(h + 21, v + 18)), FWWindow::kCloseBox);
    EXPECT_EQ(window->BoxAt(FWPoint(h + 9, v + 12)), 0) << "the left edge is not inside";
    EXPECT_EQ(window->BoxAt(FWPoint(h + 15, v + 19)), 0) << "the bottom edge is not inside";
    // The zoom box is there but disabled until the window is zoomable.
    EXPECT_EQ(window->BoxAt(FWPoint(h + 282, v + 13)), 0);
    window->SetZoomable(true);
    EXPECT_EQ(window->BoxAt(FWPoint(h + 282, v + 13)), FWWindow::kZoomBox);
    // Between the boxes the answer is 0, the same as for a disabled box, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(window->BoxAt(FWPoint(h + 150, v + 13)), 0);
}

TEST_F(WindowFrameTest, BoxesWithoutImagesAreNeitherHitNorTracked)
{
    ImageBuffer image(FWRect(0, 0, 12, 12));
    auto window = OpenStyled(FWWindow::ModalDialog);
    // Without an image the box has no width, yet the gap of 3 is still added, so the next box
    // covers columns 12 to 24. Column 11 is before it and column 14 inside.
    window->AddBox(nullptr, nullptr, 5, 0, false);
    window->AddBox(&image, &image, 6, 0, false);
    // The first box still takes its place: 9 + 0 + 3.
    EXPECT_EQ(window->BoxAt(FWPoint(kBounds.left + 11, kBounds.top + 13)), 0);
    EXPECT_EQ(window->BoxAt(FWPoint(kBounds.left + 14, kBounds.top + 13)), 6);
    // A box with no picture and a key that no box has end the same way: the tracking is refused
    // with false.
    EXPECT_FALSE(window->TrackBox(5, FWPoint(0, -10)));
    EXPECT_FALSE(window->TrackBox(99, FWPoint(0, -10)));
}

namespace {

// Reads the centre of a box at every pass of the tracking loop, before the input moves on.
class BoxWatcher : public ScriptedInputSource {
public:
    BoxWatcher(FWWindow* window, const FWRect& box) : fWindow(window), fBox(box) {}
    void Wait() override
    {
        // The pixels are read anew from the window at each wait, and before the base class moves
        // the script on, so a sample shows what the frame drew for the current mouse position.
        seen.push_back(BoxCentre(WindowPixels(fWindow->GetHWND()), fBox));
        ScriptedInputSource::Wait();
    }
    std::vector<uint32_t> seen;

private:
    FWWindow* fWindow;
    FWRect fBox;
};

} // namespace

TEST_F(WindowFrameTest, TrackBoxShowsThePressedImageWhileTheMouseIsOverTheBox)
{
    // These are the block colours of the close box's two images, so one pixel at the centre tells
    // which image is on display.
    const uint32_t normal = Rgb(0xE0, 0x40, 0x40);
    const uint32_t pressed = Rgb(0x80, 0x10, 0x10);
    struct Case {
        const char* name;
        std::vector<FWPoint> path;   // window coordinates
        bool inside;
        std::vector<uint32_t> seen;
    };
    const Case cases[] = {
        {"stays", {FWPoint(15, 13), FWPoint(16, 13)}, true, {pressed, pressed}},
        {"leaves", {FWPoint(15, 13), FWPoint(15, 60)}, false, {pressed, normal}},
        {"leaves and comes back", {FWPoint(15, 13), FWPoint(60, 13), FWPoint(12, 10)}, true,
         {pressed, normal, pressed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = OpenStyled(FWWindow::Document);
        FWDrawContext context(window.get());
        // The frame is drawn beforehand so that the strip and the normal image are in place when
        // tracking begins.
        window->DrawFrame(&context);
        FWRect box;
        window->BoxRect(0, box);
        BoxWatcher input(window.get(), box);
        bool first = true;
        for (const FWPoint& point : c.path) {
            // The first point is the state at the start and the others follow one per wait. The
            // button is pressed in each of these steps, so it stays down along the path.
            ScriptStep& step = first ? input.Now() : input.Then();
            step.MouseAtFrame(kBounds.left + point.h, kBounds.top + point.v).Press(VK_LBUTTON);
            first = false;
        }
        // The release keeps the last position of the path, and that position decides the result:
        // leaving and coming back still counts as a click.
        input.Then().Release(VK_LBUTTON);
        FWInputSourceScope scope(&input);

        // The press arrives in content coordinates: above the content, right of the frame.
        const FWPoint local(c.path.front().h - 3, c.path.front().v - 25);
        EXPECT_EQ(window->TrackBox(FWWindow::kCloseBox, local), c.inside);
        // More samples than listed are allowed, since the pass that finds the button released may
        // add one.
        ASSERT_GE(input.seen.size(), c.seen.size());
        for (size_t i = 0; i < c.seen.size(); ++i)
            EXPECT_EQ(input.seen[i], c.seen[i]) << "pass " << i;
        // The normal image has to come back even where the mouse was still over the box when the
        // button went up.
        EXPECT_EQ(BoxCentre(WindowPixels(window->GetHWND()), box), normal) << "after the release";
        EXPECT_FALSE(window->GetFrameFlag());
    }
}

TEST_F(WindowFrameTest, ADisabledBoxIsNotTracked)
{
    auto window = OpenStyled(FWWindow::Document);
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kBounds.left + 282, kBounds.top + 13).Press(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    // (279, -12) is the centre of the zoom box in content coordinates: 282 - 3 and 13 - 25. The
    // mouse is really there, so the refusal comes from the box being disabled.
    EXPECT_FALSE(window->TrackBox(FWWindow::kZoomBox, FWPoint(279, -12)));
    // With no waits the tracking loop was not entered. The script contains no release that could
    // have ended it.
    EXPECT_EQ(input.WaitCount(), 0);
}

// --- title and frame -------------------------------------------------------------------

TEST_F(WindowFrameTest, TitleRectLeavesRoomForTheEnabledBoxes)
{
    auto window = OpenStyled(FWWindow::Document, kBounds, false);
    FWRect area;
    // Close box only: from its right edge (22) + 6 to the window's right - 3 - 4.
    EXPECT_EQ(window->TitleRect(area), 265);
    EXPECT_EQ(area, FWRect(28, 7, 293, 21));
    window->SetZoomable(true);
    // The zoom box starts at 276, so the area ends 6 before it at 270, and the width returned is
    // 270 - 28 = 242.
    EXPECT_EQ(window->TitleRect(area), 242);
    EXPECT_EQ(area, FWRect(28, 7, 270, 21));
    TestBoxHandler handler;
    window->AttachBoxHandler(&handler);
    window->TitleRect(area);
    // The enabled handler box is now the last one on the left and ends at 38, which puts the start
    // at 38 + 6 = 44.
    EXPECT_EQ(area.left, 44);
    window->SetClosable(false);
    // Besides disabling the box, this separates the window from a handler that is destroyed before
    // it.
    window->DetachBoxHandler();
    window->TitleRect(area);
    EXPECT_EQ(area.left, 9) << "no left box: 3 + 6";
}

TEST_F(WindowFrameTest, TitleBaselineCentresTheFontInTheStrip)
{
    FWWindow window(FWWindow::Document);
    FWDrawContext context;
    const FWFont fonts[] = {FWFont(1, 9, FWFont::kBold), FWFont(2, 24, 0), FWFont(1, 6, 0)};
    for (const FWFont& font : fonts) {
        context.SetFont(font);
        int32_t ascent = 0;
        int32_t descent = 0;
        int32_t leading = 0;
        FWFont::GetMetrics(font, ascent, descent, leading);
        // The text's height, ascent plus descent, is centred on 12.5, and the baseline lies the
        // descent above its bottom. An ascent of 10 and a descent of 3 would give 38 / 2 - 3 = 16.
        // Leading is left out, and dividing by 2.0 keeps the halves.
        EXPECT_DOUBLE_EQ(window.TitleBaseline(&context), (ascent + descent + 25) / 2.0 - descent)
            << font.GetSize();
    }
}

namespace {

// The pixels of the title area that are not the strip's fill: the title text. The area's
// last row is the shaded bottom of the strip's inner bevel (row 20), which is left out.
struct TextExtent {
    int32_t count = 0;
    // The starting values lie beyond either end of a strip, so the first text pixel replaces both.
    // With a count of 0 they mean nothing, so tests check the count as well.
    int32_t left = 100000;
    int32_t right = -1;
    int32_t light = 0;   // near white
};

// The fill must be the colour of the strip in the window's present state. With the other state's
// colour the whole background would count as text.
TextExtent TitleText(const WindowPixels& pixels, const FWRect& area, uint32_t fill)
{
    TextExtent extent;
    constexpr int32_t kInnerBevelBottom = 20;
    // The limit cuts off the shaded row even where the caller's area reaches 21. An area ending at
    // 20 or above is read in full.
    for (int32_t y = area.top; y < std::min<int32_t>(area.bottom, kInnerBevelBottom); ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            const uint32_t pixel = pixels.At(x, y);
            if (pixel == fill)
                continue;
            ++extent.count;
            extent.left = std::min(extent.left, x);
            extent.right = std::max(extent.right, x);
            // Red, green and blue must each be above 200, so that a strong single colour is not
            // taken for white.
            if (((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200)
                ++extent.light;
        }
    }
    return extent;
}

} // namespace

TEST_F(WindowFrameTest, FrameRingsAndTheTitleStrip)
{
    // Active and inactive windows share the outer rings but fill the strip with different colours,
    // so the whole set of pixels is checked for both.
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        auto window = OpenStyled(FWWindow::Document);
        window->SetTitleString("Frame");
        window->Activate(active);
        FWDrawContext context(window.get());
        window->DrawFrame(&context);
        const WindowPixels pixels(window->GetHWND());
        ASSERT_EQ(pixels.Width(), 300);

        const uint32_t white = Rgb(255, 255, 255);
        const uint32_t dark = Packed(FWGetStandardColor(2));
        const uint32_t grey = Packed(FWGetStandardColor(0));
        // The active strip uses the second colour, the inactive one the back colour.
        const FWColor fillColor = active ? window->GetSecondColor() : window->GetBackColor();
        const uint32_t fill = Packed(fillColor);
        FWColor light = fillColor;
        // The bevel inside the strip is derived from the fill, halfway to white on its light side
        // and halfway to black on its shaded side, so its expected colours follow the state too.
        light.Blend(gFWWhite, 50, 100);
        FWColor shade = fillColor;
        shade.Blend(gFWBlack, 50, 100);

        // The outer raised bevel, then two rings of the frame's grey.
        EXPECT_EQ(pixels.At(0, 100), white);
        EXPECT_EQ(pixels.At(150, 0), white);
        EXPECT_EQ(pixels.At(299, 100), dark);
        EXPECT_EQ(pixels.At(150, 199), dark);
        // Columns 1 and 2 are mirrored by 298 and 297, and at the bottom by rows 198 and 197.
        for (const int32_t ring : {1, 2}) {
            EXPECT_EQ(pixels.At(ring, 100), grey);
            EXPECT_EQ(pixels.At(299 - ring, 100), grey);
            EXPECT_EQ(pixels.At(150, 199 - ring), grey);
        }
        // The strip from 3 to 22: a raised bevel, a black ring, a bevel in the fill's shades.
        EXPECT_EQ(pixels.At(3, 12), white);
        EXPECT_EQ(pixels.At(296, 12), dark);
        EXPECT_EQ(pixels.At(4, 12), 0u);
        EXPECT_EQ(pixels.At(295, 12), 0u);
        EXPECT_EQ(pixels.At(200, 21), 0u);
        EXPECT_EQ(pixels.At(5, 12), Packed(light));
        EXPECT_EQ(pixels.At(294, 12), Packed(shade));
        // A point right of the title and clear of the bevel. The zoom box is disabled here and
        // leaves the fill visible at its end of the strip.
        EXPECT_EQ(pixels.At(290, 8), fill);
        // Two grey rows below the strip; the content is left alone.
        EXPECT_EQ(pixels.At(150, 23), grey);
        EXPECT_EQ(pixels.At(150, 24), grey);

        // The title starts at 46. White does not read on the default strips (4.4 : 1 on the
        // active lavender): the title is dark on both.
        FWRect area;
        window->TitleRect(area);
        const TextExtent text = TitleText(pixels, area, fill);
        EXPECT_GT(text.count, 10);
        // The first ink may lie a few columns right of the title's start, because a glyph can have
        // empty columns on its left, hence a range up to 50.
        EXPECT_GE(text.left, 46);
        EXPECT_LE(text.left, 50);
        EXPECT_EQ(text.light, 0);
        EXPECT_FALSE(window->GetFrameFlag());
    }
}

// On a strip white reads on, the active title is white over its black shadow; the inactive
// title keeps its own colour where that reads, and turns black or white where it does not.
TEST_F(WindowFrameTest, TheTitleReadsOnWhateverStripColourTheProgramGives)
{
    // The inactive ink is the packed colour expected for the title, 0x000080 being the dark blue
    // given as the second case's title colour. For the dark strips it is white and not the grey
    // that was given.
    const struct {
        FWColor back, second, title;
        bool activeWhite;
        uint32_t inactiveInk;
    } cases[] = {
        // Dark strips: white while active; the grey title would not read inactive: white.
        {FWColor(255, 30, 90, 90), FWColor(255, 20, 60, 60), FWColor(255, 51, 51, 51), true, 0xFFFFFFu},
        // Light strips: black while active; a dark blue title reads inactive and stays.
        {FWColor(255, 230, 230, 200), FWColor(255, 210, 210, 170), FWColor(255, 0, 0, 128), false, 0x000080u},
    };
    for (const auto& c : cases) {
        for (const bool active : {false, true}) {
            SCOPED_TRACE(std::string(active ? "active" : "inactive") + " on " + std::to_string(c.back.red));
            auto window = OpenStyled(FWWindow::Document);
            window->SetTitleString("Framework title");
            window->SetColors(c.back, c.second);
            window->SetTitleColor(c.title);
            window->Activate(active);
            FWDrawContext context(window.get());
            window->DrawFrame(&context);
            const WindowPixels pixels(window->GetHWND());
            const uint32_t fill = Packed(active ? c.second : c.back);
            FWRect area;
            window->TitleRect(area);
            const TextExtent text = TitleText(pixels, area, fill);
            EXPECT_GT(text.count, 10);
            int32_t inks = 0, blacks = 0;
            // Goes over the same rows as TitleText, stopping before the shaded row, but counts
            // exact colours where TitleText counts whatever differs from the fill.
            for (int32_t y = area.top; y < std::min<int32_t>(area.bottom, 20); ++y)
                for (int32_t x = area.left; x < area.right; ++x) {
                    inks += pixels.At(x, y) == c.inactiveInk;
                    blacks += pixels.At(x, y) == 0u;
                }
            if (active) {
                // Near-white pixels must be present on the dark strip and absent on the light one,
                // so a wrong choice fails in either direction.
                EXPECT_EQ(text.light > 0, c.activeWhite);
                EXPECT_GT(blacks, 0) << (c.activeWhite ? "the shadow" : "the title");
            } else {
                EXPECT_GT(inks, 5) << "the inactive title's ink";
            }
        }
    }
}

TEST_F(WindowFrameTest, ContextStateIsRestoredAfterTheFrame)
{
    auto window = OpenStyled(FWWindow::Document);
    FWDrawContext context(window.get());
    // The colour, pen mode, clip and font are given unusual values first, so that a state merely
    // reset to its defaults by DrawFrame would be noticed.
    context.SetForeColor(gFWRed);
    context.SetPenMode(FWDrawContext::kPenXor);
    const FWRect clip(10, 10, 50, 50);
    context.SetClipRect(&clip);
    const FWFont font(2, 14, FWFont::kBold);
    context.SetFont(font);
    window->DrawFrame(&context);
    EXPECT_EQ(context.GetForeColor(), FWColor(0, 255, 0, 0));
    EXPECT_EQ(context.GetPenMode(), FWDrawContext::kPenXor);
    EXPECT_EQ(context.GetClipRect(), clip);
    EXPECT_EQ(context.GetFont(), font);
}

TEST_F(WindowFrameTest, AModalDialogCentresItsTitle)
{
    auto window = OpenStyled(FWWindow::ModalDialog);
    window->Activate(false);
    window->SetTitleString("Centred title");
    FWDrawContext context(window.get());
    window->DrawFrame(&context);
    const WindowPixels pixels(window->GetHWND());
    // The area searched runs from 6 to 294 and so lies evenly about the middle, 150. The window is
    // inactive, which makes the back colour the fill to leave out.
    const TextExtent text = TitleText(pixels, FWRect(6, 6, 294, 20), Packed(window->GetBackColor()));
    ASSERT_GT(text.count, 10);
    // The tolerance allows for uneven empty columns at the two ends of the text, as the extent
    // measures ink and not the width the font reports.
    EXPECT_NEAR((text.left + text.right) / 2.0, 150.0, 3.0);
}

TEST_F(WindowFrameTest, WideTitlesInNarrowStripsAreLeftOut)
{
    struct Case {
        const char* title;
        bool drawn;
    };
    // The title area of a 60-wide window is 25 wide (28 to 53).
    const Case cases[] = {{"Ab", true}, {"A title far wider than twice its area", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto window = OpenStyled(FWWindow::Document, FWRect(100, 100, 160, 200));
        window->Activate(false);
        window->SetTitleString(c.title);
        FWDrawContext context(window.get());
        window->DrawFrame(&context);
        FWRect area;
        // The window is 60 wide, so the area ends at 60 - 3 - 4 = 53, and 53 - 28 = 25. The
        // assertion makes sure the titles meet the narrow strip the cases assume.
        ASSERT_EQ(window->TitleRect(area), 25);
        // Right of the close box, inside the strip's inner bevel.
        const TextExtent text = TitleText(WindowPixels(window->GetHWND()), FWRect(23, 6, 54, 20),
                                          Packed(window->GetBackColor()));
        // The area searched is wider than the title area at both ends, so a title drawn past its
        // limits would be found too.
        EXPECT_EQ(text.count > 0, c.drawn);
    }
}

TEST_F(WindowFrameTest, PopUpsAndFramelessWindowsDrawNoFrame)
{
    for (const int32_t style : {int32_t(FWWindow::PopupMenuStyle), int32_t(FWWindow::NoFrame)}) {
        SCOPED_TRACE(style);
        // The frameless case is opened as a document window and changed by SetStyle afterwards,
        // while the pop-up style is used from the start.
        auto window = OpenStyled(style == FWWindow::NoFrame ? FWWindow::Document : style);
        window->SetStyle(style);
        FWDrawContext context(window.get());
        // With the frame flag set, the paint covers the whole window from its corner and not just
        // the content. The flag is cleared again so that DrawFrame starts from the usual state.
        window->SetFrameFlag(true);
        const FWRect all(0, 0, 300, 200);
        context.PaintRect(&all, gFWYellow);
        window->SetFrameFlag(false);
        window->DrawFrame(&context);
        const WindowPixels pixels(window->GetHWND());
        const uint32_t yellow = Rgb(255, 255, 0);
        // Any pixel the frame touched would no longer be yellow, so the count must equal the
        // number of pixels in the window.
        EXPECT_EQ(std::count(pixels.Pixels().begin(), pixels.Pixels().end(), yellow),
                  static_cast<std::ptrdiff_t>(pixels.Pixels().size()));
    }
}

TEST_F(WindowFrameTest, BackColourDerivesTheActiveShade)
{
    FWWindow window(FWWindow::Document);
    window.SetBackColor(FWColor(255, 200, 100, 50));
    EXPECT_EQ(window.GetBackColor(), FWColor(255, 200, 100, 50));
    // The active shade is 70 percent of the back colour: 200 gives 140, 100 gives 70 and 50 gives
    // 35. SetColors sets both and derives nothing.
    EXPECT_EQ(window.GetSecondColor(), FWColor(255, 140, 70, 35));
    window.SetColors(FWColor(255, 1, 2, 3), FWColor(255, 4, 5, 6));
    EXPECT_EQ(window.GetBackColor(), FWColor(255, 1, 2, 3));
    EXPECT_EQ(window.GetSecondColor(), FWColor(255, 4, 5, 6));
}

// --- grow box and bevel ----------------------------------------------------------------

TEST_F(WindowFrameTest, GrowBoxRectSitsInTheViewAreasCorner)
{
    auto window = OpenStyled(FWWindow::Document, kBounds, false);
    FWRect rect;
    window->GrowBoxRect(16, 16, rect);
    // The view area is 294 x 172, the window's 300 x 200 less 3 on the left, right and bottom and
    // 25 at the top. The box ends in that corner: 294 - 16 = 278 and 172 - 16 = 156.
    EXPECT_EQ(rect, FWRect(278, 156, 294, 172));
    window->SetBevel(true);
    window->GrowBoxRect(16, 12, rect);
    // With the bevel on, the corner lies one further out, at (295, 173), so a box of 16 x 12
    // starts at (279, 161).
    EXPECT_EQ(rect, FWRect(279, 161, 295, 173));
}

TEST_F(WindowFrameTest, GrowBoxChangesEraseAndInvalidateOnlyWhenTheSizeChanges)
{
    auto window = OpenStyled(FWWindow::Document);
    // The edges are permitted first, so that the answer of IsInGrowArea at this point depends on
    // the grow box alone.
    window->SetResizing(true, nullptr, FWWindow::kAllEdges);
    HWND native = window->GetHWND();
    // Inside the grow box, far from the edges: (285, 185) of the native client area.
    const FWPoint inBox(kBounds.left + 285, kBounds.top + 185);
    EXPECT_FALSE(window->IsInGrowArea(inBox));

    // Emptying the update region first means that whatever is dirty afterwards was caused by the
    // next call.
    ValidateRect(native, nullptr);
    window->SetGrowBox(16, 16);
    RECT dirty;
    ASSERT_TRUE(GetUpdateRect(native, &dirty, FALSE));
    // The update rectangle is in native client coordinates, so the insets are added to the box:
    // 278 + 3 = 281 and 156 + 25 = 181, up to 297 and 197.
    EXPECT_EQ(dirty.left, 281);
    EXPECT_EQ(dirty.top, 181);
    EXPECT_EQ(dirty.right, 297);
    EXPECT_EQ(dirty.bottom, 197);
    EXPECT_TRUE(window->IsInGrowArea(inBox));

    ValidateRect(native, nullptr);
    window->SetGrowBox(16, 16);
    EXPECT_FALSE(GetUpdateRect(native, &dirty, FALSE)) << "the same size redraws nothing";

    // A new size erases the larger of the two boxes.
    window->SetGrowBox(20, 12);
    ASSERT_TRUE(GetUpdateRect(native, &dirty, FALSE));
    // The width comes from the new box, 297 - 20 = 277, and the height from the old one, 197 - 16
    // = 181. Erasing the new box alone would leave the top of the old one on the screen.
    EXPECT_EQ(dirty.left, 277);
    EXPECT_EQ(dirty.top, 181);

    // Below 4 clears it; clearing it again changes nothing.
    ValidateRect(native, nullptr);
    // One dimension below 4 is enough to clear the box, although the other is 20 here.
    window->SetGrowBox(3, 20);
    EXPECT_TRUE(GetUpdateRect(native, &dirty, FALSE));
    EXPECT_FALSE(window->IsInGrowArea(inBox));
    ValidateRect(native, nullptr);
    window->SetGrowBox(20, 2);
    EXPECT_FALSE(GetUpdateRect(native, &dirty, FALSE));
}

TEST_F(WindowFrameTest, TheGrowBoxIsDrawnWithItsPicture)
{
    struct Case {
        int32_t edges;
        int32_t size;
        uint32_t inside;     // the centre of the picture's area
        bool bevelled;
    };
    const uint32_t light = Rgb(0x90, 0x90, 0x90);
    const uint32_t darkSquare = Rgb(0x50, 0x50, 0x50);
    // The picture follows the permitted edges: both directions, width alone or height alone. An
    // inside value of 0 marks the case where the centre may fall on either square of the checker.
    const Case cases[] = {
        {FWWindow::kAllEdges, 16, 0, true},   // the tiled checker: either square
        {FWWindow::kEdgeRight, 16, Rgb(0xF0, 0x20, 0xF0), true},
        {FWWindow::kEdgeBottom, 16, Rgb(0xF0, 0xF0, 0x20), true},
        {FWWindow::kEdgeLeft, 6, Rgb(0xF0, 0x90, 0x20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edges);
        auto window = OpenStyled(FWWindow::Document);
        window->SetResizing(true, nullptr, c.edges);
        window->SetGrowBox(c.size, c.size);
        FWDrawContext context(window.get());
        window->Draw(nullptr, &context);
        const WindowPixels pixels(window->GetHWND());
        // The box in the native client area: the view area's corner plus the insets.
        const int32_t left = 297 - c.size;
        const int32_t top = 197 - c.size;
        EXPECT_EQ(pixels.At(left, top), 0u) << "the black frame";
        EXPECT_EQ(pixels.At(296, 196), 0u);
        if (c.bevelled) {
            EXPECT_EQ(pixels.At(left + 1, top + 5), Rgb(255, 255, 255));
            EXPECT_EQ(pixels.At(295, top + 5), Rgb(153, 153, 153));
        }
        // Half the size from the corner: column 289 for a box of 16, and 294 for one of 6.
        const uint32_t centre = pixels.At(left + c.size / 2, top + c.size / 2);
        if (c.inside == 0) {
            EXPECT_TRUE(centre == light || centre == darkSquare) << std::hex << centre;
        } else {
            EXPECT_EQ(centre, c.inside) << std::hex << centre;
        }
    }
}

TEST_F(WindowFrameTest, TheBevelFramesTheContentInTheFrameRing)
{
    auto window = OpenStyled(FWWindow::Document);
    window->SetBevel(true);
    FWDrawContext context(window.get());
    window->DrawFrame(&context);
    window->Draw(nullptr, &context);
    const WindowPixels pixels(window->GetHWND());
    // The content is (3, 25)-(297, 197); the bevel lies two outside it.
    EXPECT_EQ(pixels.At(1, 100), Rgb(255, 255, 255));
    EXPECT_EQ(pixels.At(150, 23), Rgb(255, 255, 255));
    EXPECT_EQ(pixels.At(298, 100), Packed(FWGetStandardColor(2)));
    EXPECT_EQ(pixels.At(150, 198), Packed(FWGetStandardColor(2)));
    // Column 2 lies between the bevel at column 1 and the content at column 3, and must keep the
    // frame's grey.
    EXPECT_EQ(pixels.At(2, 100), Packed(FWGetStandardColor(0)));
    EXPECT_FALSE(window->GetFrameFlag());
}

// --- resizing --------------------------------------------------------------------------

namespace {

// One drag and its outcome. The press is an offset from the window's corner and the drag an offset
// from the press. The flag resized is expected from both the grow area test and the tracking.
struct ResizeCase {
    const char* name;
    int32_t edges;
    FWPoint press;   // relative to the window's top-left corner (100, 100)
    FWPoint drag;
    bool resized;
    FWRect placement;
};

} // namespace

TEST_F(WindowFrameTest, ResizeEdgesAndCorners)
{
    // The window's outer rectangle is (99, 99)-(401, 301): its content grown by the border.
    const ResizeCase cases[] = {
        {"right edge", FWWindow::kAllEdges, FWPoint(301, 100), FWPoint(40, 10), true,
         FWRect(100, 100, 440, 300)},
        {"right edge, 4 outside", FWWindow::kAllEdges, FWPoint(305, 100), FWPoint(40, 0), true,
         FWRect(100, 100, 440, 300)},
        {"5 from the right edge", FWWindow::kAllEdges, FWPoint(296, 100), FWPoint(40, 0), false,
         FWRect(100, 100, 400, 300)},
        {"12 down the right edge: the corner", FWWindow::kAllEdges, FWPoint(301, 11),
         FWPoint(20, -10), true, FWRect(100, 90, 420, 300)},
        {"13 down the right edge: the edge", FWWindow::kAllEdges, FWPoint(301, 12),
         FWPoint(20, -10), true, FWRect(100, 100, 420, 300)},
        {"bottom-right, right edge only", FWWindow::kEdgeRight, FWPoint(301, 201),
         FWPoint(20, 20), true, FWRect(100, 100, 420, 300)},
        {"bottom-right, bottom edge only", FWWindow::kEdgeBottom, FWPoint(301, 201),
         FWPoint(20, 20), true, FWRect(100, 100, 400, 320)},
        {"bottom-right corner alone", FWWindow::kCornerBottomRight, FWPoint(301, 201),
         FWPoint(20, 20), true, FWRect(100, 100, 420, 320)},
        {"bottom-right, no permission", FWWindow::kEdgeLeft | FWWindow::kEdgeTop,
         FWPoint(301, 201), FWPoint(20, 20), false, FWRect(100, 100, 400, 300)},
        {"left edge moves the window", FWWindow::kAllEdges, FWPoint(-1, 100), FWPoint(-30, 0),
         true, FWRect(70, 100, 400, 300)},
        {"top-left corner", FWWindow::kAllEdges, FWPoint(0, 0), FWPoint(10, 15), true,
         FWRect(110, 115, 400, 300)},
        {"the middle", FWWindow::kAllEdges, FWPoint(150, 100), FWPoint(20, 20), false,
         FWRect(100, 100, 400, 300)},
        {"at least 80 x 75", FWWindow::kAllEdges, FWPoint(301, 201), FWPoint(-1000, -1000), true,
         FWRect(100, 100, 178, 173)},
        {"a left edge stops against the right one", FWWindow::kAllEdges, FWPoint(-1, 100),
         FWPoint(1000, 0), true, FWRect(322, 100, 400, 300)},
    };
    // Sizes are measured on the outer rectangle. The minimum of 80 x 75 from (99, 99) ends at
    // (179, 174), which is a placement ending at (178, 173). A left edge pushed right stops at 401
    // - 80 = 321, a placement starting at 322.
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps one drag's placement from becoming the start of the
        // next.
        WindowPtr<HookWindow> window = OpenWindow<HookWindow>(kBounds, true);
        window->SetResizing(true, nullptr, c.edges);
        ScriptedInputSource input;
        const FWPoint press(kBounds.left + c.press.h, kBounds.top + c.press.v);
        ScriptDrag(input, {press, FWPoint(press.h + c.drag.h, press.v + c.drag.v)});
        FWInputSourceScope scope(&input);

        // The hover test and the tracking must agree on the same point, since otherwise a press
        // could be announced as a resize and then refused, or the reverse.
        EXPECT_EQ(window->IsInGrowArea(press), c.resized);
        FWEvent event = PressAt(window.get(), press.h, press.v);
        EXPECT_EQ(window->TrackResize(event), c.resized);
        EXPECT_EQ(Placement(*window), c.placement);
        // Told at least once: setting the size tells it through the window procedure too.
        EXPECT_EQ(window->resized > 0, c.resized);
        if (c.resized) {
            FWRect area;
            window->GetViewArea(area);
            ASSERT_NE(window->ViewMngr().GetViewTree(), nullptr);
            // The root view has to follow the new size, as it is the root that tells the views
            // below it.
            EXPECT_EQ(window->ViewMngr().GetViewTree()->Rect(), area);
            EXPECT_TRUE(window->IsShown());
        }
    }
}

TEST_F(WindowFrameTest, ResizingHonoursTheLimitsAndTheSizeConstraint)
{
    WindowPtr<HookWindow> window = OpenWindow<HookWindow>(kBounds, true);
    // The rectangle serves as two pairs of numbers and not as a place: left and top are the
    // minimum width and height, right and bottom the maximum.
    const FWRect limits(100, 90, 250, 230);   // minimum 100 x 90, maximum 250 x 230
    window->SetResizing(true, &limits, FWWindow::kAllEdges);
    EXPECT_EQ(window->GetSizeLimits(), limits);
    window->SetSizeLimits(nullptr);
    EXPECT_EQ(window->GetSizeLimits(), limits) << "no limits given keeps them";

    {
        ScriptedInputSource input;
        ScriptDrag(input, {FWPoint(401, 301), FWPoint(700, 700)});
        FWInputSourceScope scope(&input);
        FWEvent event = PressAt(window.get(), 401, 301);
        EXPECT_TRUE(window->TrackResize(event));
        // The limits apply to the outer rectangle: 99 + 250 = 349 and 99 + 230 = 329, which is one
        // more than the placement's right and bottom.
        EXPECT_EQ(Placement(*window), FWRect(100, 100, 348, 328));
    }

    // Only the width moves: the height is fixed; the constraint rounds down to tens.
    window->roundTo = 10;
    // The calls of the first drag are dropped, so that front is the first proposal of the second.
    window->calls.clear();
    ScriptedInputSource input;
    ScriptDrag(input, {FWPoint(349, 200), FWPoint(300, 200)});
    FWInputSourceScope scope(&input);
    FWEvent event = PressAt(window.get(), 349, 200);
    EXPECT_TRUE(window->TrackResize(event));
    ASSERT_FALSE(window->calls.empty());
    EXPECT_TRUE(window->calls.front().heightFixed);
    EXPECT_FALSE(window->calls.front().widthFixed);
    // The mouse at 300 proposes an outer width of 300 - 99 = 201, with the height kept at 230.
    // Rounding to 200 puts the outer right edge at 299 and the placement's at 298.
    EXPECT_EQ(window->calls.front().size, FWPoint(201, 230));
    EXPECT_EQ(Placement(*window), FWRect(100, 100, 298, 328));
}

TEST_F(WindowFrameTest, NoResizingWhileAnotherWindowIsTheModalTarget)
{
    auto window = OpenStyled(FWWindow::Document);
    window->SetResizing(true, nullptr, FWWindow::kAllEdges);
    WindowPtr<FWModalDialog> dialog = OpenWindow<FWModalDialog>(FWRect(500, 100, 700, 200), true);
    // Makes the dialog the target of events. The press below lies on the right edge of the other
    // window, where a resize would begin if the dialog were not in the way.
    FWEventDispatcher::Instance().SetTargetWindow(dialog.get());

    ScriptedInputSource input;
    ScriptDrag(input, {FWPoint(401, 200), FWPoint(450, 200)});
    FWInputSourceScope scope(&input);
    FWEvent event = PressAt(window.get(), 401, 200);
    EXPECT_FALSE(window->TrackResize(event));
    EXPECT_EQ(Placement(*window), kBounds);
    // The dialog was made the dispatcher's target by this test, so it is hidden before its window
    // goes away.
    dialog->Hide();
}

// --- moving ----------------------------------------------------------------------------

TEST_F(WindowFrameTest, DraggingTheTitleMovesTheWindow)
{
    struct Case {
        const char* name;
        std::vector<FWPoint> path;   // frame-window points, the press first
        FWPoint position;
    };
    const Case cases[] = {
        {"by (50, 30)", {FWPoint(150, 110), FWPoint(170, 120), FWPoint(200, 140)}, FWPoint(150, 130)},
        {"a jiggle of one", {FWPoint(150, 110), FWPoint(151, 111)}, FWPoint(100, 100)},
        // The outer top may not rise above the display's top - 1 while the mouse is on it.
        {"not above the top", {FWPoint(150, 110), FWPoint(150, 5)}, FWPoint(100, 0)},
        // 21 columns of the title strip stay on the display, then only 6: the last allowed
        // place is kept.
        {"snaps back", {FWPoint(150, 110), FWPoint(-230, 110), FWPoint(-245, 110)},
         FWPoint(-280, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = OpenStyled(FWWindow::Document);
        ScriptedInputSource input;
        bool first = true;
        for (const FWPoint& point : c.path) {
            ScriptStep& step = first ? input.Now() : input.Then();
            // The points are absolute, and the distance from the press moves the window: (200,
            // 140) less (150, 110) is (50, 30), added to the start at (100, 100).
            step.MouseAtFrame(point.h, point.v).Press(VK_LBUTTON);
            first = false;
        }
        input.Then().Release(VK_LBUTTON);
        FWInputSourceScope scope(&input);
        FWEvent event = PressAt(window.get(), c.path.front().h, c.path.front().v);
        window->DragTitle(event);
        int32_t h = 0;
        int32_t v = 0;
        window->GetPosition(h, v);
        EXPECT_EQ(h, c.position.h);
        EXPECT_EQ(v, c.position.v);
        // A drag must also update the normal rectangle, because zooming back returns the window
        // there.
        EXPECT_EQ(window->GetNormalRect(), Placement(*window)) << "the new place is remembered";
    }
}

TEST_F(WindowFrameTest, AnImmovableWindowIsNotDragged)
{
    auto window = OpenStyled(FWWindow::Document);
    window->SetMovable(false);
    ScriptedInputSource input;
    ScriptDrag(input, {FWPoint(150, 110), FWPoint(250, 210)});
    FWInputSourceScope scope(&input);
    FWEvent event = PressAt(window.get(), 150, 110);
    window->DragTitle(event);
    EXPECT_EQ(Placement(*window), kBounds);
    // No waits means that the drag was refused before any tracking, not tracked and then undone.
    EXPECT_EQ(input.WaitCount(), 0);
}

TEST_F(WindowFrameTest, ConstraintsKeepTheTitleStripOnTheDisplay)
{
    FWWindow window(FWWindow::Document);
    FWRect display;
    FWGetMainFrameRect(display);
    const FWPoint onDisplay(50, 50);
    struct Case {
        // A moved or resized value of an empty rectangle means that the proposal is refused
        // outright.
        FWRect rect;
        FWRect moved;
        FWRect resized;
    };
    // The second case tells the two apart. Moving shifts the whole rectangle down by 29 and keeps
    // its height of 100. Resizing raises the top edge's value to -1 and leaves the bottom at 70.
    const Case cases[] = {
        {FWRect(10, 20, 200, 120), FWRect(10, 20, 200, 120), FWRect(10, 20, 200, 120)},
        {FWRect(10, -30, 200, 70), FWRect(10, -1, 200, 99), FWRect(10, -1, 200, 70)},
        // 10 columns on the display are enough, 9 are not.
        {FWRect(-190, 20, 10, 120), FWRect(-190, 20, 10, 120), FWRect(-190, 20, 10, 120)},
        {FWRect(-191, 20, 9, 120), FWRect(), FWRect()},
        {FWRect(10, static_cast<int16_t>(display.bottom - 9), 200, 400), FWRect(), FWRect()},
    };
    for (const Case& c : cases) {
        // The functions change the rectangle they are given, so each gets its own copy of the
        // case.
        FWRect moved = c.rect;
        window.ConstrainMove(moved, onDisplay);
        EXPECT_EQ(moved, c.moved);
        FWRect resized = c.rect;
        window.ConstrainResize(resized, onDisplay);
        EXPECT_EQ(resized, c.resized);
    }
    // With the mouse off the display, the top may rise (the strip must still overlap).
    FWRect rect(10, -5, 200, 95);
    window.ConstrainMove(rect, FWPoint(-20, 50));
    EXPECT_EQ(rect, FWRect(10, -5, 200, 95));
}

// --- zooming ---------------------------------------------------------------------------

TEST_F(WindowFrameTest, ZoomTogglesBetweenTheDisplayAndTheNormalRectangle)
{
    WindowPtr<HookWindow> window = OpenWindow<HookWindow>(kBounds, true);
    EXPECT_FALSE(window->Zoom()) << "only a resizable window zooms";
    EXPECT_EQ(Placement(*window), kBounds);

    window->SetResizing(true, nullptr, FWWindow::kAllEdges);
    FWRect display;
    FWGetMainFrameRect(display);
    // Each zoom tells the window it was resized (setting the size tells it too).
    int32_t told = window->resized;
    EXPECT_TRUE(window->Zoom());
    EXPECT_EQ(Placement(*window), display);
    EXPECT_GT(window->resized, told);
    told = window->resized;
    EXPECT_TRUE(window->Zoom());
    EXPECT_EQ(Placement(*window), kBounds);
    EXPECT_GT(window->resized, told);

    // Within 4 of the zoomed place counts as zoomed: the normal rectangle comes back.
    window->MoveTo(display.left + 2, display.top + 3);
    // The left and top are now 2 and 3 off, the right and bottom 1 each, and the size 3 and 4
    // short, so no difference exceeds 4.
    window->SetContentSize(display.Width() - 3, display.Height() - 4);
    EXPECT_EQ(window->GetNormalRect(), kBounds) << "a nearly zoomed place is not remembered";
    told = window->resized;
    EXPECT_TRUE(window->Zoom());
    EXPECT_EQ(Placement(*window), kBounds);
    EXPECT_GT(window->resized, told);
}

TEST_F(WindowFrameTest, SetContentSizeRemembersTheUnzoomedPlace)
{
    auto window = OpenStyled(FWWindow::Document);
    window->SetContentSize(200, 150);
    // The corner stays at (100, 100) and the new size is added to it: 100 + 200 and 100 + 150.
    EXPECT_EQ(window->GetNormalRect(), FWRect(100, 100, 300, 250));
    FWRect zoom;
    window->ZoomRect(zoom);
    FWRect display;
    FWGetMainFrameRect(display);
    // Without size limits of its own, the window zooms to the whole display.
    EXPECT_EQ(zoom, display);
}

// --- mouse waits -----------------------------------------------------------------------

TEST_F(WindowFrameTest, WaitStillWaitsForTheTicksOrAMove)
{
    auto window = OpenStyled(FWWindow::Document);
    const FWPoint spot(50, 40);   // content coordinates: frame (153, 165)
    struct Case {
        const char* name;
        std::vector<int32_t> moves;   // per step: 0 rests, else moves that far
        int32_t ticks;
        bool still;
    };
    const Case cases[] = {
        {"no delay", {}, 0, true},
        {"rests long enough", {0, 0, 0, 0}, 3, true},
        {"moves first", {0, 5, 0, 0}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInputSource input;
        // The content point (50, 40) lies at 100 + 3 + 50 and 100 + 25 + 40 in frame coordinates,
        // so the wait begins with the mouse exactly on the spot.
        input.Now().MouseAtFrame(153, 165).Press(VK_LBUTTON);
        for (const int32_t move : c.moves)
            input.Then().MouseAtFrame(153 + move, 165).LaterTicks(1);
        FWInputSourceScope scope(&input);
        // Each step adds one tick. In the resting case three ticks pass with the mouse in place;
        // in the last case it is 5 away at the second step, before the three ticks are up.
        EXPECT_EQ(window->WaitStill(spot, c.ticks), c.still);
        if (c.ticks == 0) {
            EXPECT_EQ(input.WaitCount(), 0);
        }
    }
}

TEST_F(WindowFrameTest, WaitForDragReportsAMoveBeyondTheThreshold)
{
    auto window = OpenStyled(FWWindow::Document);
    const FWPoint start(50, 40);
    {
        ScriptedInputSource input;
        input.Now().MouseAtFrame(153, 165).Press(VK_LBUTTON);
        // This point is exactly 3 away in both directions, which is not beyond the threshold, so
        // the wait goes on. The next one is 4 to the right, giving (54, 40) in content
        // coordinates.
        input.Then().MouseAtFrame(156, 162);
        input.Then().MouseAtFrame(157, 165);
        FWInputSourceScope scope(&input);
        // The impossible start value shows whether the function wrote to the point.
        FWPoint moved(-1, -1);
        EXPECT_TRUE(window->WaitForDrag(start, &moved, false, 3));
        EXPECT_EQ(moved, FWPoint(54, 40));
    }
    {
        ScriptedInputSource input;
        input.Now().MouseAtFrame(153, 165).Press(VK_LBUTTON);
        input.Then().MouseAtFrame(190, 165);
        FWInputSourceScope scope(&input);
        FWPoint moved(-1, -1);
        // With the flag for a single look, the answer is true while the button is down, even
        // though the mouse has not moved yet, and no point is stored. The script's jump to 190 is
        // not waited for.
        EXPECT_TRUE(window->WaitForDrag(start, &moved, true, 3)) << "once: one look";
        EXPECT_EQ(moved, FWPoint(-1, -1));
    }
    {
        ScriptedInputSource input;
        input.Now().MouseAtFrame(153, 165).Press(VK_LBUTTON);
        input.Then().MouseAtFrame(154, 165);
        input.Then().Release(VK_LBUTTON);
        FWInputSourceScope scope(&input);
        FWPoint moved(-1, -1);
        // A release before the threshold is passed makes this a click: the answer is false and the
        // caller's point stays as it was.
        EXPECT_FALSE(window->WaitForDrag(start, &moved, false, 3));
        EXPECT_EQ(moved, FWPoint(-1, -1));
    }
}
