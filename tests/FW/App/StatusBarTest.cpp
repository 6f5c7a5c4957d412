// Progress bars and rows: the fill's width, the clamped value, a maximum of 0, the row's
// layout of bar and texts, erasing an old title, and the fill drawn without a usable
// 'PICT' 14.

#include "WidgetTestSupport.h"

#include "FWDrawContext.h"
#include "FWResourceFile.h"
#include "Process.h"
#include "StatusBar.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WidgetTest;

namespace {

// The bars and rows are local objects made for this window, not views in its tree, so the tests
// call their drawing directly.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    ReportWindowPtr window;
};

// Whether the bar's row 5 shows a blue fill over most of its filled part.
bool ShowsFill(const FrameworkTest::WindowPixels& pixels, FWWindow& window, const StatusBar& bar)
{
    const FWRect r = bar.Rect();
    int32_t blue = 0;
    // The first 6 columns and the last 2 of the fill are left out, so its edges do not count. That
    // leaves the filled width minus 8 columns, the number the threshold below uses.
    for (int32_t h = r.left + 6; h < r.left + bar.GetFilledWidth() - 2; ++h) {
        const uint32_t pixel = PixelAt(pixels, window, h, r.top + 5);
        const int32_t red = (pixel >> 16) & 0xFF, b = pixel & 0xFF;
        // Blue has to exceed red by more than 40, so the grey trough, with its equal parts of 187,
        // does not count as fill.
        blue += b > red + 40 ? 1 : 0;
    }
    // For a fill 96 wide, 88 columns are looked at and 88 * 9 / 10 gives 79, so at least 80 of
    // them must be blue.
    return blue > (bar.GetFilledWidth() - 8) * 9 / 10;
}

}  // namespace

TEST_F(StatusBarTest, TheFillIsTheValuesShareOfTheMaximumOverTheBar)
{
    StatusBar bar(window.get(), 0, 10);
    // The bottom of 60 is not kept: the height is fixed, which gives 10 + 14 = 24. The bar is 165
    // wide, and 161 of that is left for the fill.
    bar.SetRect(FWRect(10, 10, 175, 60));
    EXPECT_EQ(bar.Rect(), FWRect(10, 10, 175, 24)) << "always 14 high";
    EXPECT_EQ(bar.BarWidth(), 161);
    bar.SetValue(5);
    // Half of 161 is 80.5, and the fraction is dropped.
    EXPECT_EQ(bar.GetFilledWidth(), 80);

    // The share is the value over the maximum, 50 / 100, and not its place between the two limits,
    // which would give an empty fill here. The minimum only limits the value: 0 becomes 50, as 200
    // becomes 100.
    StatusBar shifted(window.get(), 50, 100);
    shifted.SetRect(FWRect(10, 40, 175, 54));
    shifted.SetValue(50);
    EXPECT_EQ(shifted.GetFilledWidth(), 80) << "the minimum does not shift the fraction";
    shifted.SetValue(200);
    EXPECT_EQ(shifted.GetValue(), 100);
    shifted.SetValue(0);
    EXPECT_EQ(shifted.GetValue(), 50);

    // With a maximum of 0 the fill keeps its width.
    bar.SetMaxAndValue(0, 0);
    EXPECT_EQ(bar.GetFilledWidth(), 80);
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_EQ(bar.ConstrainHandle(2), 6);
    EXPECT_EQ(bar.ConstrainHandle(7), 9);
    EXPECT_EQ(bar.ConstrainHandle(3), 5);
    EXPECT_EQ(bar.ConstrainHandle(11), 11);
}

TEST_F(StatusBarTest, ARowLaysOutItsBarAndTexts)
{
    Process row(window.get(), "Rendering", 0, 20, "frames");
    row.SetRect(FWRect(4, 4, 191, 48));
    // Rect() is the bar inside the row: 8 in from the row's left, 15 below its top and 14 short of
    // its right. GetRowRect() gives the row back as it was set.
    EXPECT_EQ(row.Rect(), FWRect(12, 19, 177, 33));   // top 19, left 12, bottom 33, right 177
    EXPECT_EQ(row.GetRowRect(), FWRect(4, 4, 191, 48));
    // The three lower texts share one bottom edge, 39 below the row's top at 43.
    EXPECT_EQ(row.GetValueArea().bottom - 1, 42);
    EXPECT_EQ(row.GetMaxArea().bottom - 1, 42);
    EXPECT_EQ(row.GetUnitArea().bottom, 4 + 39);
    EXPECT_EQ(row.GetUnitArea().top, 4 + 39 - FWFont().GetSize());
    EXPECT_EQ(row.GetValueArea().left, 12);
    EXPECT_EQ(row.GetMaxArea().right, 177);
    EXPECT_STREQ(row.GetValueText().CStr(), "0");
    EXPECT_STREQ(row.GetMaxText().CStr(), "20");
    row.Increment();
    row.Increment();
    EXPECT_STREQ(row.GetValueText().CStr(), "2");
    // Two of 20 is a tenth of the bar: 161 / 10 gives 16 in whole numbers.
    EXPECT_EQ(row.GetFilledWidth(), 161 / 10);
    // The text of the maximum changes at once, but the fill is worked out only when a value is
    // set. Until then it stays 16 wide, though 2 of 40 would be 8.
    row.SetMax(40);
    EXPECT_STREQ(row.GetMaxText().CStr(), "40");
    EXPECT_EQ(row.GetFilledWidth(), 161 / 10) << "the fill follows at the next value";
}

TEST_F(StatusBarTest, ANewTitleErasesExactlyTheOldOnesArea)
{
    Process row(window.get(), "A long first title", 0, 10, nullptr);
    row.SetRect(FWRect(4, 4, 191, 48));
    // Copied while the long title is still set, since SetTitle replaces the area with that of the
    // new title.
    const FWRect old = row.GetTitleArea();
    FWDrawContext context(window.get());
    // The long title has to be on the screen before it can be erased. SetTitle is given no context
    // and leaves the old area blank, without the new title in it.
    row.DrawInWindow(&context);
    row.SetTitle("Short");
    FrameworkTest::WindowPixels pixels(window->GetHWND(), true);
    const FWColor back = context.GetBackColor();
    const uint32_t erased = FrameworkTest::Rgb(back.red, back.green, back.blue);
    for (int32_t h = old.left; h < old.right; ++h)
        for (int32_t v = old.top; v < old.bottom; ++v)
            ASSERT_EQ(PixelAt(pixels, *window, h, v), erased) << h << ", " << v;
    EXPECT_NE(row.GetTitleArea(), old);
}

TEST_F(StatusBarTest, ABarFillsWithoutAUsableImageToo)
{
    // Each fixture shadows the application's 'PICT' 14 while it is open.
    const int16_t current = FWResCurResFile();
    // The null entry stands for a pass without a fixture. Its cast is needed because a bare
    // nullptr and the string literals would not give the list a single element type.
    for (const char* fixture : {static_cast<const char*>(nullptr), "fixtures/SmallFill.rsrc", "fixtures/BrokenFill.rsrc"}) {
        SCOPED_TRACE(fixture ? fixture : "the application's fill");
        int16_t file = 0;
        if (fixture) {
            file = FWResOpenResFileCPath(fixture);
            ASSERT_GT(file, 0);
        }
        // Made and drawn while the fixture is open, so that the fixture's picture is the one
        // found.
        StatusBar bar(window.get(), 0, 100);
        bar.SetRect(FWRect(20, 20, 185, 34));
        bar.SetValue(60);
        FWDrawContext context(window.get());
        context.EraseRect(nullptr);
        bar.DrawInWindow(&context);
        FrameworkTest::WindowPixels pixels(window->GetHWND(), true);
        EXPECT_TRUE(ShowsFill(pixels, *window, bar));
        // The trough starts after the fill.
        const uint32_t trough = PixelAt(pixels, *window, 20 + 2 + bar.GetFilledWidth() + 6, 25);
        // Sampled 6 columns past the end of the fill, on the same row 5 as the fill check. At 60
        // of 100 the fill is 96 wide, so the column is 20 + 2 + 96 + 6 = 124.
        EXPECT_EQ(trough, FrameworkTest::Rgb(187, 187, 187));
        // Stays 0 on the pass without a fixture, which has nothing to close. After a fixture the
        // former resource file is made current again, so the next pass starts from the same place.
        if (file) {
            FWResCloseResFile(file);
            FWResUseResFile(current);
        }
    }
}
