// Sliders: clamping, snapping from the minimum and rounding to two decimals, the range
// setters, tracking a press through the scripted mouse with its reports, and the record.

#include "WidgetTestSupport.h"

#include "FWStreamExceptions.h"
#include "Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace WidgetTest;

namespace {

// A slider whose value is the point's h and that counts its thumb drawings.
class CountingSlider : public Slider {
public:
    // With the default range of 0 to 100, the h of a scripted point comes through unclamped and
    // becomes the expected value: a press at (60, 30) must leave 60. Two points that differ only
    // in v give the same value.
    float ValueAtPoint(const FWPoint& point) override { return point.h; }
    // The context is ignored and nothing is painted, so the count shows how often the slider asked
    // for its thumb, whatever it was given to draw with.
    void DrawThumb(FWDrawContext*) override { ++thumbs; }
    int thumbs = 0;
};

// One window serves each test and records the changes and hits its views send. The sliders hang in
// its tree, and pressAnswer keeps what the last scripted MouseDown returned.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // The default rectangle has left 20, top 20, right 220 and bottom 40, so a point such as (60,
    // 30) is inside and (300, 200) is outside. The returned pointer is not for the caller to
    // delete.
    CountingSlider* Make(FWRect rect = FWRect(20, 20, 220, 40))
    {
        CountingSlider* slider = AddToTree<CountingSlider>(*window);
        slider->SetWindow(window.get());
        slider->SetRect(rect);
        return slider;
    }

    // The list must hold at least one point, since the first one also becomes the press event.
    // MouseDown follows the rest of the script while the scope is alive. The input is declared
    // before the scope, so it outlives the scope that points to it.
    void Press(Slider* slider, std::initializer_list<FWPoint> points)
    {
        ScriptedInputSource input;
        ScriptPress(input, *window, points);
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, *points.begin());
        pressAnswer = slider->MouseDown(press);
    }

    ReportWindowPtr window;
    bool pressAnswer = false;
};

}  // namespace

TEST(RoundToPrecision, KeepsTwoDecimalsInTheShortestForm)
{
    // Each result is the nearest multiple of 0.01: 37.4567 lies between 37.45 and 37.46 and is
    // closer to the second, while 0.004 is less than half a hundredth and falls to 0.
    struct Case {
        double in, out;
    } const cases[] = {{37.4567, 37.46}, {12.001, 12}, {0.004, 0}, {-3.14159, -3.14}, {250, 250},
                       {1e12, 1e12}};
    // The tolerance grows with the size of the expected value, because the spacing of doubles does
    // too. The added 1 keeps it above zero when the expected value is 0.
    for (const Case& c : cases)
        EXPECT_NEAR(RoundToPrecision(0.01, c.in), c.out, 1e-9 * (1 + std::fabs(c.out))) << c.in;
    // Not a number and the infinities come back at once, as they are.
    EXPECT_TRUE(std::isnan(RoundToPrecision(0.01, std::nan(""))));
    // An infinity equals itself, so a plain comparison works here. Not a number is unequal even to
    // itself and needs isnan.
    EXPECT_EQ(RoundToPrecision(0.01, std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
    // A precision of 0 gives no grid to round to, so the value comes back unchanged.
    EXPECT_EQ(RoundToPrecision(0.0, 5.5), 5.5);
}

TEST_F(SliderTest, TheRangeClampsSnapsAndRounds)
{
    struct Case {
        const char* what;
        float min, max, value;
        // Counts the positions on the grid with both ends included, not the gaps: 0 to 10 with 3
        // steps gives 0, 5 and 10. With 0 there is no snapping, only the rounding to two decimals.
        int32_t steps;
        float expected;
    } const cases[] = {
        {"clamped to the maximum", 0, 255, 300, 0, 255},
        {"three steps of 5", 0, 10, 3.3f, 3, 5},
        // The grid runs from the minimum: 1, 6, 11.
        {"the minimum is a step", 1, 11, 1, 3, 1},
        {"snapped from the minimum", 1, 11, 5, 3, 6},
        {"the last step", 1, 11, 10, 3, 11},
        {"an empty range does not snap", 2, 2, 7, 5, 2},
        {"two decimals", 0, 100, 37.4567f, 0, 37.46f},
        {"nearly whole", 0, 100, 12.001f, 0, 12},
        {"nearly zero", 0, 100, 0.004f, 0, 0},
        {"not a number is the minimum", 3, 9, std::nanf(""), 0, 3},
        {"infinity is the maximum", 3, 9, std::numeric_limits<float>::infinity(), 4, 9},
    };
    // A new slider for each case keeps one case's range and value from reaching the next.
    for (const Case& c : cases) {
        CountingSlider* slider = Make();
        // In the case of 5 between 1 and 11, the value is 4 above the minimum, or 0.8 of a step of
        // 5. That rounds to one step and gives 6; a grid counted from zero would have left it at
        // 5.
        slider->SetRange(c.min, c.max, c.value, c.steps);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected) << c.what;
    }
    CountingSlider* steps = Make();
    steps->SetRange(0, 10, 3.3f, 3);
    // The step is the range divided by the gaps between positions: 10 / (3 - 1) = 5.
    EXPECT_FLOAT_EQ(steps->GetStep(), 5);
}

TEST_F(SliderTest, SettersRedrawTheThumbOnlyWhenTheyChangeSomething)
{
    CountingSlider* slider = Make();
    // The maximum and the value both change here, yet the thumb is drawn once for the whole call.
    slider->SetRange(0, 255, 300, 0);
    EXPECT_EQ(slider->thumbs, 1);
    slider->SetValue(255);
    EXPECT_EQ(slider->thumbs, 1) << "the same value draws nothing";
    slider->SetValue(10);
    EXPECT_EQ(slider->thumbs, 2);
    slider->SetSteps(0);
    EXPECT_EQ(slider->thumbs, 2);

    slider->SetRange(0, 100, 50, 0);
    // A minimum above the maximum pushes the maximum up with it, and the value has to follow: 0 to
    // 100 becomes 150 to 150. SetMax(-5) below does the same in the other direction.
    slider->SetMin(150);
    EXPECT_FLOAT_EQ(slider->GetMin(), 150);
    EXPECT_FLOAT_EQ(slider->GetMax(), 150);
    EXPECT_FLOAT_EQ(slider->GetValue(), 150);
    // The range has shrunk to the single value 150, so it is opened again before the other end is
    // tried.
    slider->SetRange(0, 100, 50, 0);
    slider->SetMax(-5);
    EXPECT_FLOAT_EQ(slider->GetMin(), -5);
    EXPECT_FLOAT_EQ(slider->GetMax(), -5);
    EXPECT_FLOAT_EQ(slider->GetValue(), -5);

    slider->SetVisible(false);
    // Read after hiding, so a drawing made by SetVisible itself would not count. The value is
    // already -5, which makes SetMin(-10) the call that really changes something while hidden.
    const int before = slider->thumbs;
    slider->SetValue(-5);
    slider->SetMin(-10);
    EXPECT_EQ(slider->thumbs, before) << "a hidden slider draws nothing";
}

TEST_F(SliderTest, AClickWithoutMovementBeginsAndEndsAndHits)
{
    CountingSlider* slider = Make();
    Press(slider, {FWPoint(60, 30)});
    EXPECT_TRUE(pressAnswer);
    // A press without a move still opens and closes the track. The new value 60 comes with the
    // first report and needs none of its own.
    ASSERT_EQ(window->changes.size(), 2u);
    EXPECT_EQ(window->changes[0].second, kFWViewTrackBegins);
    EXPECT_EQ(window->changes[1].second, kFWViewChosen);
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(window->hits[0], slider);
    EXPECT_FLOAT_EQ(slider->GetValue(), 60);
    EXPECT_FALSE(slider->IsTracking());
}

TEST_F(SliderTest, DraggingReportsEachNewValueAndAPressOutsideIsNotTheSliders)
{
    CountingSlider* slider = Make();
    Press(slider, {FWPoint(30, 30), FWPoint(40, 30), FWPoint(40, 31), FWPoint(90, 30)});
    // Only the messages are compared. The 0 opens the track at 30, the two 1s stand for the new
    // values 40 and 90, and the 2 closes it.
    std::vector<FWViewMessage> messages;
    for (const auto& change : window->changes)
        messages.push_back(change.second);
    // The move from (40, 30) to (40, 31) gives the same value: no report.
    EXPECT_EQ(messages, (std::vector<FWViewMessage>{0, 1, 1, 2}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 90);

    // The lists keep growing from press to press, so they are emptied before checking that the
    // outside press adds nothing.
    window->changes.clear();
    window->hits.clear();
    Press(slider, {FWPoint(300, 200)});
    EXPECT_FALSE(pressAnswer);
    EXPECT_TRUE(window->changes.empty());
    EXPECT_TRUE(window->hits.empty());
}

TEST_F(SliderTest, TheRecordKeepsTheFieldsAndOtherVersionsKeepDefaults)
{
    CountingSlider* slider = Make();
    // Six steps from -2 to 8 are 10 / 5 = 2 apart: -2, 0, 2, 4, 6, 8. The value 3 lies halfway
    // between 2 and 4 and goes up to 4, which is what the record then holds.
    slider->SetRange(-2, 8, 3, 6);
    const Bytes record = RecordOf(*slider);
    // The version, the view's block, 1 + 8 + 1 + 8 + 1 + 1 + 8 + 1 + 1 + 12 + 8 + 1 + 16.
    EXPECT_EQ(record.size(), 1 + BaseRecordOf(*slider).size() + 67);
    std::unique_ptr<Slider> read = ReadBack<Slider>(record);
    EXPECT_FLOAT_EQ(read->GetMin(), -2);
    EXPECT_FLOAT_EQ(read->GetMax(), 8);
    EXPECT_FLOAT_EQ(read->GetValue(), 4);
    EXPECT_EQ(read->GetSteps(), 6);
    EXPECT_FLOAT_EQ(read->GetStep(), 2);
    // Writing the read slider again must give the same bytes, which also covers the fields that
    // have no getter checked here.
    EXPECT_EQ(RecordOf(*read), record);

    Bytes other = record;
    // The first byte is the version. With an unknown one the slider's own fields are left at the
    // defaults: 0 to 100, value 0, no steps and a step of 1.
    other[0] = 2;
    std::unique_ptr<Slider> old = ReadBack<Slider>(other);
    EXPECT_FLOAT_EQ(old->GetMin(), 0);
    EXPECT_FLOAT_EQ(old->GetMax(), 100);
    EXPECT_FLOAT_EQ(old->GetValue(), 0);
    EXPECT_EQ(old->GetSteps(), 0);
    EXPECT_FLOAT_EQ(old->GetStep(), 1);

    // Each shorter beginning of the record is tried, from the empty one up to one byte short.
    // Reading may succeed or throw FWReadFailedException; another exception would leave the loop
    // and fail the test.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            ReadBack<Slider>(cut);
        } catch (const FWReadFailedException&) {
        }
    }
}
