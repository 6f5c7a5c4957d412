// Colour sliders: the track, ramp and slice laid out from the view, the thumb's place, the
// painter of each type, narrow sliders, tracking, the record and damaged records, and a
// picture of a row of them.

#include "WidgetTestSupport.h"

#include "ColorSlice.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "WidgetSupport.h"
#include "FWStreamExceptions.h"
#include "SlicePainters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace WidgetTest;

namespace {

// Gives each test a fresh report window to build sliders in. The window also collects the changes
// and hits that the drag test counts.
class ColorSliderTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    ColorSlider* Make(FWRect rect, int32_t type)
    {
        // The slider joins the window's tree before Init, and the tests never delete the raw
        // pointer they get back.
        ColorSlider* slider = AddToTree<ColorSlider>(*window);
        slider->Init(window.get(), rect, type);
        return slider;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(ColorSliderTest, TheTrackRampAndSliceComeFromTheView)
{
    ColorSlider* slider = Make(FWRect(10, 10, 210, 30), ColorSlider::kRed);
    // FWRect takes left, top, right, bottom. The track is the view less 5 on the left and right,
    // the ramp is the track less 1 on each side, and the slice is 1 smaller again on each side, so
    // the widths are 190, 188 and 186.
    EXPECT_EQ(slider->TrackRect(), FWRect(15, 11, 205, 23));
    EXPECT_EQ(slider->RampRect(), FWRect(16, 12, 204, 22));
    ASSERT_NE(slider->Slice(), nullptr);
    EXPECT_EQ(slider->Slice()->GetWidth(), 186);
    EXPECT_EQ(slider->Slice()->GetHeight(), 8);

    slider->SetRange(0, 255, 255, 0);
    // The thumb travels 187 of the track's 190 pixels, so the maximum of 255 lands on 187 and not
    // on the track's edge.
    EXPECT_EQ(slider->ThumbPosition(), 187);
    slider->SetValue(0);
    EXPECT_EQ(slider->ThumbPosition(), 0);
    // Minimum and maximum are both 40, so scaling by (max - min) would divide by zero.
    slider->SetRange(40, 40, 40, 0);
    EXPECT_EQ(slider->ThumbPosition(), 0) << "an empty range keeps the thumb at the left";

    // The value at a point runs along the track; the thumb's hit area lies under it.
    slider->SetRange(0, 190, 95, 0);
    // The range is as wide as the track, so one pixel is one unit and 95 pixels past the track's
    // left edge reads as 95. This mapping uses the full 190 pixels, not the thumb's 187.
    EXPECT_FLOAT_EQ(slider->ValueAtPoint(FWPoint(15 + 95, 15)), 95);
    const int32_t x = 15 + slider->ThumbPosition();
    // A y of 26 is below the track's bottom at 23, while 20 is inside the track, so only the first
    // point hits.
    EXPECT_TRUE(slider->ThumbHit(FWPoint(static_cast<int16_t>(x), 26)));
    EXPECT_FALSE(slider->ThumbHit(FWPoint(static_cast<int16_t>(x), 20)));
}

TEST_F(ColorSliderTest, EachTypeHasItsPainterAndStartingColour)
{
    struct Case {
        int32_t type;
        FWColor start;
    } const cases[] = {
        {ColorSlider::kGray, FWColor(255, 255, 255, 255)},  {ColorSlider::kRed, FWColor(255, 255, 0, 0)},
        {ColorSlider::kGreen, FWColor(255, 0, 255, 0)},     {ColorSlider::kBlue, FWColor(255, 0, 0, 255)},
        {ColorSlider::kHue, FWColor(255, 255, 255, 255)},   {ColorSlider::kCyan, FWColor(255, 0, 255, 255)},
        {ColorSlider::kMagenta, FWColor(255, 255, 0, 255)}, {ColorSlider::kYellow, FWColor(255, 255, 255, 0)},
        {ColorSlider::kBlackness, FWColor(255, 255, 255, 255)},
    };
    // One slider goes through all the cases, so SetType must replace the base colour each time
    // with nothing left over from the previous type.
    ColorSlider* slider = Make(FWRect(10, 10, 210, 30), 0);
    for (const Case& c : cases) {
        slider->SetType(c.type);
        EXPECT_EQ(slider->GetBaseColor(), c.start) << c.type;
        EXPECT_NE(slider->Painter(), nullptr) << c.type;
    }
    // SetType accepts a type that has no painter; the slice still exists and reads as the default
    // colour.
    slider->SetType(13);
    EXPECT_EQ(slider->Painter(), nullptr);
    EXPECT_EQ(slider->Slice()->ColorAt(5, 2), FWColor()) << "nothing to paint with";

    // The red ramp keeps the other components of the colour it is given.
    slider->SetType(ColorSlider::kRed);
    slider->SetColor(FWColor(255, 9, 100, 50));
    // Column 185 is the last of the 186 and holds full red, column 0 holds none. The 9 given as
    // red is replaced along the ramp, while 100 and 50 stay.
    EXPECT_EQ(slider->Slice()->GetRow32(3)[185], FWColor(255, 255, 100, 50));
    EXPECT_EQ(slider->Slice()->GetRow32(3)[0], FWColor(255, 0, 100, 50));
}

TEST_F(ColorSliderTest, NarrowSlidersNeitherDivideByZeroNorDraw)
{
    // The track is 10 narrower than the view, so these widths leave 5, 2, 0, -7 and -10 pixels for
    // it.
    for (int16_t width : {15, 12, 10, 3, 0}) {
        ColorSlider* slider = Make(FWRect(10, 50, static_cast<int16_t>(10 + width), 70), ColorSlider::kHue);
        slider->SetRange(0, 255, 128, 0);
        const float at = slider->ValueAtPoint(FWPoint(12, 55));
        // A division by a track width of 0 would give infinity or NaN, which isfinite catches. The
        // lower bound is checked on what Constrain returns, not on the raw value.
        EXPECT_TRUE(std::isfinite(at)) << width;
        EXPECT_GE(slider->Constrain(at), 0.0f) << width;
        EXPECT_GE(slider->ThumbPosition(), 0) << width;
        Repaint(*window);
    }
    // 10 wide: a track of no width has its one place at the minimum.
    ColorSlider* ten = Make(FWRect(10, 80, 20, 100), ColorSlider::kGray);
    ten->SetRange(5, 50, 20, 0);
    EXPECT_FLOAT_EQ(ten->ValueAtPoint(FWPoint(15, 85)), 5);
}

TEST_F(ColorSliderTest, DraggingMovesTheValueAlongTheTrack)
{
    ColorSlider* slider = Make(FWRect(10, 10, 210, 30), ColorSlider::kGreen);
    slider->SetRange(0, 190, 0, 0);
    {
        ScriptedInputSource input;
        // MouseDown follows the whole drag before it returns, so the script has to be in place
        // first. The points stand for 0, 95 and, beyond the right end, the maximum of 190.
        ScriptPress(input, *window, {FWPoint(15, 20), FWPoint(110, 22), FWPoint(300, 22)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(15, 20));
        EXPECT_TRUE(slider->MouseDown(press));
    }
    EXPECT_FLOAT_EQ(slider->GetValue(), 190) << "past the end is the maximum";
    ASSERT_EQ(window->changes.size(), 4u);
    // The drag makes several changes, but the press counts as a single hit.
    EXPECT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(slider->ThumbOffset(), slider->ThumbPosition());
}

TEST_F(ColorSliderTest, TheRecordReadsTheTypesOwnBaseColour)
{
    ColorSlider* slider = Make(FWRect(10, 10, 210, 30), ColorSlider::kRed);
    slider->SetRange(0, 255, 30, 0);
    // Green on a red slider makes the colour differ from the type's own, so the read shows which
    // of the two wins.
    slider->SetColor(FWColor(255, 0, 255, 0));
    const Bytes record = RecordOf(*slider);
    const Bytes slider1 = RecordOf(*static_cast<Slider*>(slider));
    std::unique_ptr<ColorSlider> read = ReadBack<ColorSlider>(record);
    EXPECT_EQ(read->GetType(), ColorSlider::kRed);
    EXPECT_EQ(read->GetBaseColor(), FWColor(255, 255, 0, 0)) << "the stored green is not used";
    EXPECT_FLOAT_EQ(read->GetValue(), 30);
    EXPECT_EQ(read->RampRect(), FWRect(16, 12, 204, 22));
    ASSERT_NE(read->Slice(), nullptr);
    EXPECT_EQ(read->Slice()->GetWidth(), 186);
    // Only the sizes are compared: the colour was green at the first writing and is red after
    // reading, so the bytes need not match.
    EXPECT_EQ(RecordOf(*read).size(), record.size());

    Bytes other = record;
    // A first byte of 7 makes the reader fall back to type 0 instead of failing.
    other[0] = 7;
    EXPECT_EQ(ReadBack<ColorSlider>(other)->GetType(), 0);

    // Cut short or with any byte flipped: the read error or a sound slider.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        // Only the read error is caught; any other exception escapes and fails the test.
        try {
            ReadBack<ColorSlider>(cut);
        } catch (const FWReadFailedException&) {
        }
    }
    for (size_t i = 0; i < record.size(); ++i) {
        Bytes flipped = record;
        // XOR with 0xFF inverts all eight bits, so the byte is sure to change. If the read still
        // succeeds, the layout must cope with the damaged numbers.
        flipped[i] = static_cast<unsigned char>(flipped[i] ^ 0xFF);
        try {
            std::unique_ptr<ColorSlider> damaged = ReadBack<ColorSlider>(flipped);
            EXPECT_GE(damaged->ThumbPosition(), 0) << i;
            damaged->ValueAtPoint(FWPoint(50, 20));
        } catch (const FWReadFailedException&) {
        }
    }
}

TEST_F(ColorSliderTest, ARowOfRampsAsTheUserSeesThem)
{
    const int32_t types[] = {ColorSlider::kRed, ColorSlider::kGreen, ColorSlider::kBlue,
                             ColorSlider::kHue, ColorSlider::kSaturation, ColorSlider::kBlack};
    int16_t top = 10;
    for (int32_t type : types) {
        ColorSlider* slider = Make(FWRect(10, top, 260, static_cast<int16_t>(top + 20)), type);
        slider->SetColor(FWColor(255, 200, 120, 40));
        // The value follows the type, which spreads the thumbs out: blue, type 3, stands at 120.
        slider->SetRange(0, 255, static_cast<float>(type * 40), 0);
        top = static_cast<int16_t>(top + 30);
    }
    const FrameworkTest::WindowPixels pixels = Shoot(*window, "ColorSliderTest_ARowOfRampsAsTheUserSeesThem");
    (void)pixels;
}

TEST_F(ColorSliderTest, WindowDescriptionsNameTheColourWidgetsWords)
{
    Bytes record;
    std::string error;
    ASSERT_TRUE(DescriptionRecord(DescribedWindow("view ColorSlider { id 5 rect 10 10 210 30 type 3 range 0 255 value 77 }\n"
                                                  "view ColorButton { id 6 rect 10 40 60 60 color 128 10 20 30 label \"Tint\"\n"
                                                  " no-alpha prompt \"Pick the tint\" }"),
                                  record, error))
        << error;
    ReportWindowPtr closed = OpenReportWindow();
    ASSERT_TRUE(closed->ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    ColorSlider* slider = Widget::Find<ColorSlider>(closed.get(), 5);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetType(), ColorSlider::kBlue);
    EXPECT_FLOAT_EQ(slider->GetMax(), 255);
    EXPECT_FLOAT_EQ(slider->GetValue(), 77);
    ColorButton* button = Widget::Find<ColorButton>(closed.get(), 6);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetColor(), FWColor(128, 10, 20, 30));
    EXPECT_STREQ(button->GetLabel().CStr(), "Tint");
    EXPECT_FALSE(button->GetEditAlpha());
    EXPECT_STREQ(button->GetPrompt().CStr(), "Pick the tint");

    // Type 13 is refused while the text is turned into a record, although SetType takes it on a
    // live slider. The message gives the line within the whole described window.
    EXPECT_FALSE(DescriptionRecord(DescribedWindow("view ColorSlider { type 13 }"), record, error));
    EXPECT_EQ(error, "w.wintdef:3: the value 13 is out of range for type");
    // A colour needs four components, alpha first, so three are refused.
    EXPECT_FALSE(DescriptionRecord(DescribedWindow("view ColorButton { color 1 2 3 }"), record, error));
}
