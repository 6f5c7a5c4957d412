// Scrollers: the range, the thumb's metrics, presses on the thumb and in the track through
// the scripted mouse, the callback form that reports nothing, the grips, the guarded drag
// of a track without travel, and the record.

#include "WidgetTestSupport.h"

#include "FWStandardColors.h"
#include "Scroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace WidgetTest;

namespace {

// Each test gets a fresh report window from SetUp. The window collects what its scrollers report
// in `changes` and `hits`, so a test can check both what arrived and that nothing did.
class ScrollerTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // The scroller joins the window's tree before Init gives it the rectangle. Tests keep the
    // plain pointer and never delete it.
    Scroller* Make(const FWRect& rect)
    {
        Scroller* scroller = AddToTree<Scroller>(*window);
        scroller->Init(window.get(), &rect);
        return scroller;
    }

    // Presses at the point and drags through the further points.
    void Drag(Scroller* scroller, std::initializer_list<FWPoint> points, Scroller::Callback callback = nullptr,
              void* data = nullptr)
    {
        // The source is declared before the scope that installs it, so it is destroyed after the
        // scope ends. The list needs at least one point, since the first is the press.
        ScriptedInputSource input;
        ScriptPress(input, *window, points);
        FWInputSourceScope scope(&input);
        // With a callback the drag goes straight into Track; without one it takes the normal route
        // through MouseDown, which must also claim the press.
        if (callback) {
            scroller->Track(*points.begin(), callback, data);
        } else {
            FWEvent press = PressEvent(*window, *points.begin());
            EXPECT_TRUE(scroller->MouseDown(press));
        }
    }

    ReportWindowPtr window;
};

// `data` must point to a vector of int32_t; Drag passes it through untouched.
void Collect(int32_t delta, void* data, Scroller*)
{
    static_cast<std::vector<int32_t>*>(data)->push_back(delta);
}

}  // namespace

TEST_F(ScrollerTest, ATallScrollerAfterInit)
{
    // The track is 110 - 10 = 100 long. Page 20 of total 50 gives a thumb of 100 x 20 / 50 = 40,
    // which leaves 60 pixels of travel for a span of 50 - 20 = 30. At value 30 the thumb has moved
    // all 60, from 10 to 70.
    Scroller* scroller = Make(FWRect(10, 10, 22, 110));
    EXPECT_TRUE(scroller->IsVertical());
    EXPECT_EQ(scroller->GetPage(), 20);
    EXPECT_EQ(scroller->GetTotal(), 50);
    EXPECT_EQ(scroller->GetSpan(), 30);
    EXPECT_EQ(scroller->GetThumbLength(), 40);
    EXPECT_EQ(scroller->GetFreeTravel(), 60);
    scroller->SetValue(30);
    EXPECT_EQ(scroller->ThumbRect(), FWRect(10, 70, 22, 110));

    // More page than total: nothing to scroll, a thumb longer than the track, presses do
    // nothing.
    scroller->SetRange(100, 50);
    EXPECT_EQ(scroller->GetSpan(), 0);
    // The value was 30 before the range shrank, so SetRange has to pull it back into the empty
    // span.
    EXPECT_EQ(scroller->GetValue(), 0);
    EXPECT_EQ(scroller->GetThumbLength(), 200);
    Drag(scroller, {FWPoint(15, 30), FWPoint(15, 60)});
    EXPECT_TRUE(window->changes.empty());
    EXPECT_TRUE(window->hits.empty());

    EXPECT_FALSE(Make(FWRect(10, 10, 40, 40))->IsVertical()) << "a square scroller is horizontal";
    // SetTotal replaces the page as well: a total of 500 gives 50, and 5 gives 1 rather than 0.
    scroller->SetTotal(500);
    EXPECT_EQ(scroller->GetPage(), 50);
    scroller->SetTotal(5);
    EXPECT_EQ(scroller->GetPage(), 1);
}

TEST_F(ScrollerTest, DraggingTheThumbSevenPixelsMovesThreeAndReportsEachChange)
{
    Scroller* scroller = Make(FWRect(10, 10, 22, 110));   // thumb 10..50
    // 7 pixels x 30 / 60 is 3.5, cut to 3. The single move still yields three changes, with
    // messages 0, 1 and 2 in that order, and one hit.
    Drag(scroller, {FWPoint(15, 30), FWPoint(15, 37)});
    EXPECT_EQ(scroller->GetValue(), 3);
    EXPECT_EQ(scroller->GetDelta(), 3);
    std::vector<FWViewMessage> messages;
    for (const auto& change : window->changes)
        messages.push_back(change.second);
    EXPECT_EQ(messages, (std::vector<FWViewMessage>{0, 1, 2}));
    EXPECT_EQ(window->hits.size(), 1u);
}

TEST_F(ScrollerTest, APressInTheTrackJumpsThenDragsFromThePress)
{
    Scroller* scroller = Make(FWRect(10, 10, 22, 110));   // thumb centre 30
    Drag(scroller, {FWPoint(15, 55), FWPoint(15, 59)});
    // 25 past the centre: 25 x 30 / 60 = 12; then 4 more pixels from the press: 2.
    EXPECT_EQ(scroller->GetValue(), 14);
    ASSERT_GE(window->changes.size(), 2u);
    EXPECT_EQ(window->changes[0].second, 0);

    // Back at 0 the thumb's centre is 30 again, so the press at 105 asks for 75 x 30 / 60 = 37 and
    // is held at 30. Dragging on to 200 must not pass it either.
    scroller->SetValue(0);
    Drag(scroller, {FWPoint(15, 105), FWPoint(15, 200)});
    EXPECT_EQ(scroller->GetValue(), 30) << "clamped to the span";
}

TEST_F(ScrollerTest, TrackedWithACallbackItReportsNothing)
{
    Scroller* scroller = Make(FWRect(10, 10, 22, 110));
    std::vector<int32_t> deltas;
    Drag(scroller, {FWPoint(15, 55), FWPoint(15, 65), FWPoint(15, 67)}, Collect, &deltas);
    // The callback gets increments, not positions: the jump gives 12, the next 10 pixels 5, and
    // the last 2 pixels 1.
    EXPECT_EQ(deltas, (std::vector<int32_t>{12, 5, 1}));
    EXPECT_TRUE(window->changes.empty());
    EXPECT_TRUE(window->hits.empty());
}

TEST_F(ScrollerTest, AMoveAcrossTheAxisIsWaitedOut)
{
    Scroller* scroller = Make(FWRect(10, 10, 22, 110));
    // The two sideways moves leave v at 30 and must neither scroll nor end the tracking; the final
    // 4 pixels down then count as 4 x 30 / 60 = 2.
    Drag(scroller, {FWPoint(15, 30), FWPoint(18, 30), FWPoint(19, 30), FWPoint(19, 34)});
    EXPECT_EQ(scroller->GetValue(), 2);
}

TEST_F(ScrollerTest, ATrackWithoutTravelLeavesThePositionAlone)
{
    // 10 long: the thumb's minimum of 10 fills it, yet there is a span.
    Scroller* scroller = Make(FWRect(10, 10, 20, 18));
    ASSERT_FALSE(scroller->IsVertical());
    ASSERT_EQ(scroller->GetSpan(), 30);
    // Turning pixels into values divides by the free travel, so a travel of zero needs its own
    // path.
    ASSERT_LE(scroller->GetFreeTravel(), 0);
    Drag(scroller, {FWPoint(12, 14), FWPoint(40, 14), FWPoint(-20, 14)});
    EXPECT_EQ(scroller->GetValue(), 0);
    // Starting from 10 shows that the position is really kept and not merely reset to 0.
    scroller->SetValue(10);
    Drag(scroller, {FWPoint(15, 14), FWPoint(30, 14)});
    EXPECT_EQ(scroller->GetValue(), 10);
}

TEST_F(ScrollerTest, ThumbsLongerThanTwentyHaveGrips)
{
    // Track 100, total 100: page 20 gives a thumb of 20, page 21 one of 21.
    Scroller* plain = Make(FWRect(20, 20, 32, 120));
    plain->SetRange(20, 100);
    Scroller* gripped = Make(FWRect(60, 20, 72, 120));
    gripped->SetRange(21, 100);
    ASSERT_EQ(plain->GetThumbLength(), 20);
    ASSERT_EQ(gripped->GetThumbLength(), 21);
    // The grips exist only as drawn pixels, so the window must be painted before its pixels are
    // read.
    Repaint(*window);
    FrameworkTest::WindowPixels pixels(window->GetHWND(), true);
    const FWColor dark = FWGetStandardColor(2);
    const uint32_t grip = FrameworkTest::Rgb(dark.red, dark.green, dark.blue);
    // Looks down one column near the left side of the thumb. Both thumbs start at v 20, so the
    // same rows serve for both and only `left` differs.
    auto hasGrip = [&](int32_t left) {
        // Between the thumb's bevel edges.
        for (int32_t v = 24; v < 37; ++v)
            if (PixelAt(pixels, *window, left + 5, v) == grip)
                return true;
        return false;
    };
    EXPECT_FALSE(hasGrip(20));
    EXPECT_TRUE(hasGrip(60));
}

TEST_F(ScrollerTest, TheRecordHoldsTheSevenValues)
{
    Scroller* scroller = Make(FWRect(10, 10, 22, 110));
    scroller->SetValue(7);
    const Bytes base = BaseRecordOf(*scroller);
    const Bytes record = RecordOf(*scroller);
    // After the version byte and the base record come big-endian longs: page 20, total 50, value
    // 7, span 30, a zero, thumb length 40 and free travel 60.
    EXPECT_EQ(record, Concat({Hex("01"), base,
                              Hex("00000014 00000032 00000007 0000001E 00000000 00000028 0000003C")}));
    std::unique_ptr<Scroller> read = ReadBack<Scroller>(record);
    EXPECT_EQ(read->GetValue(), 7);
    EXPECT_EQ(read->GetFreeTravel(), 60);
    Bytes other = record;
    // With a version other than 1 the scroller's own values are not taken from the record, so span
    // and thumb length stay 0.
    other[0] = 2;
    std::unique_ptr<Scroller> defaults = ReadBack<Scroller>(other);
    EXPECT_EQ(defaults->GetSpan(), 0);
    EXPECT_EQ(defaults->GetThumbLength(), 0);
}
