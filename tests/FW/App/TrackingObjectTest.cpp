// TrackingObject: the stand-alone tracker's loop, its axis, its still delay in clock units,
// and wrap-around at the frame window's edges with the pointer put back at the start.

#include "FrameTestSupport.h"

#include "TrackingObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FrameTest;

namespace {

// Runs a tracker against a scripted mouse and checks which hooks it calls and with which points.
// RecordingTracker logs its hooks in call order and keeps the points of each move, so that a test
// can compare them once Track has returned. A test scripts the mouse in frame coordinates,
// installs the script through FWInputSourceScope, and, except where the missing call is the point,
// calls Begin with the start in window coordinates before Track. The warps the tracker asks for
// are read back from the input source.
class RecordingTracker : public TrackingObject {
public:
    void TrackBegun() override
    {
        hooks.push_back("begun");
        // The flags are copied inside the hook because the test can look only after Track returns,
        // when they may have changed.
        startingAtBegin = fStarting && fStill && fMoving;
    }
    void MouseMoved() override
    {
        hooks.push_back("moved");
        current.push_back(fCurrent);
        previous.push_back(fPrevious);
    }
    void MouseStill() override { hooks.push_back("still"); }
    void TrackEnded() override { hooks.push_back("ended"); }

    std::vector<std::string> hooks;
    // Runs parallel to previous: the same index in both belongs to the same MouseMoved call.
    std::vector<FWPoint> current;
    std::vector<FWPoint> previous;
    bool startingAtBegin = false;
};

using Hooks = std::vector<std::string>;

const FWPoint kStart(50, 40);   // frame (153, 165) in the test window
// The same point as kStart, in frame coordinates. The offsets 153 - 50 = 103 and 165 - 40 = 125
// depend on where the test window opens, so these constants and kStart must change together.
constexpr int16_t kStartH = 153;
constexpr int16_t kStartV = 165;

class TrackingObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenFrameResources(); }
    void SetUp() override { fWindow = OpenStyled(FWWindow::Document); }

    WindowPtr<> fWindow;
};

std::pair<int32_t, int32_t> Screen(int16_t h, int16_t v)
{
    // POINT has no equality operator, so a pair is returned that EXPECT_EQ can compare with a
    // recorded warp.
    const POINT where = FrameToScreen(h, v);
    return {where.x, where.y};
}

} // namespace

TEST_F(TrackingObjectTest, WithoutBeginNothingRuns)
{
    RecordingTracker tracker;
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
    // Declared after the script, so the scope ends first, while the script it points to still
    // exists.
    FWInputSourceScope scope(&input);
    EXPECT_FALSE(tracker.Track());
    EXPECT_TRUE(tracker.hooks.empty());
    // The button is scripted as down, so a loop that had started would have had a step to wait
    // for; zero waits show that Track returned before that.
    EXPECT_EQ(input.WaitCount(), 0);
}

TEST_F(TrackingObjectTest, OnePassRunsEvenWithTheButtonUp)
{
    RecordingTracker tracker;
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV);
    FWInputSourceScope scope(&input);
    tracker.Begin(fWindow.get(), kStart);
    EXPECT_TRUE(tracker.Track());
    // The button is tested after the pass, not before it, so even a click that is already over
    // gets one rest between begin and end.
    EXPECT_EQ(tracker.hooks, (Hooks{"begun", "still", "ended"}));
    EXPECT_TRUE(tracker.startingAtBegin);
}

TEST_F(TrackingObjectTest, MovesAndRestsCallTheirHooks)
{
    RecordingTracker tracker;
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
    input.Then().MouseAtFrame(kStartH, kStartV);
    input.Then().MouseAtFrame(kStartH + 4, kStartV + 2);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    tracker.Begin(fWindow.get(), kStart);
    // The first two passes find the pointer at the start and the third finds it at (+4, +2), which
    // gives (54, 42) from (50, 40). The release ends the loop without a further rest.
    EXPECT_TRUE(tracker.Track());
    // A still delay of 0: every pass without a move is a rest.
    EXPECT_EQ(tracker.hooks, (Hooks{"begun", "still", "still", "moved", "ended"}));
    ASSERT_EQ(tracker.current.size(), 1u);
    EXPECT_EQ(tracker.current[0], FWPoint(54, 42));
    EXPECT_EQ(tracker.previous[0], kStart);
}

TEST_F(TrackingObjectTest, TheVerticalAxisIgnoresHorizontalDrags)
{
    RecordingTracker tracker;
    tracker.SetConstraint(false, TrackingObject::kVertical);
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
    input.Then().MouseAtFrame(kStartH + 10, kStartV);
    input.Then().MouseAtFrame(kStartH + 30, kStartV);
    input.Then().MouseAtFrame(kStartH + 30, kStartV + 5);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    tracker.Begin(fWindow.get(), kStart);
    EXPECT_TRUE(tracker.Track());
    ASSERT_EQ(tracker.current.size(), 1u) << "only the vertical move counts";
    // The horizontal part stays at the start value of 50 although the pointer is 30 to the right
    // by then; only the 5 down is added to 40.
    EXPECT_EQ(tracker.current[0], FWPoint(50, 45));
}

TEST_F(TrackingObjectTest, TheStillDelayIsInMilliseconds)
{
    struct Case {
        int32_t delay;
        Hooks hooks;
    };
    // Each step is 20 ms later, three steps at rest: 50 ms (3 ticks) are waited out, 200 ms
    // are not before the release.
    const Case cases[] = {
        {50, {"begun", "still", "ended"}},
        {200, {"begun", "ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        RecordingTracker tracker;
        tracker.SetStillDelay(c.delay);
        ScriptedInputSource input;
        input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
        for (int32_t i = 0; i < 3; ++i)
            input.Then().Later(20);
        input.Then().Release(VK_LBUTTON);
        FWInputSourceScope scope(&input);
        tracker.Begin(fWindow.get(), kStart);
        // At the three steps the rest has lasted 20, 40 and 60 ms. A delay of 50 is therefore
        // reached at the third, and one of 200 is not.
        tracker.Track();
        EXPECT_EQ(tracker.hooks, c.hooks);
    }
}

TEST_F(TrackingObjectTest, WrapWarpsAtTheFrameEdgesAndPutsThePointerBack)
{
    FWRect frame;
    FWGetMainFrameRect(frame);
    const int16_t right = static_cast<int16_t>(frame.right - 1);

    RecordingTracker tracker;
    tracker.SetConstraint(true, TrackingObject::kBoth);
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
    input.Then().MouseAtFrame(right, kStartV);
    input.Then().MouseAtFrame(kStartH, 0);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    tracker.Begin(fWindow.get(), kStart);
    EXPECT_TRUE(tracker.Track());

    // The right edge sends the pointer one inside the left edge, the top edge one inside
    // the bottom; at the end the pointer goes back to where the drag began.
    const auto& warps = input.Warps();
    ASSERT_EQ(warps.size(), 3u);
    EXPECT_EQ(warps[0], Screen(1, kStartV));
    EXPECT_EQ(warps[1], Screen(kStartH, static_cast<int16_t>(frame.bottom - 2)));
    EXPECT_EQ(warps[2], Screen(kStartH, kStartV));
    ASSERT_EQ(tracker.current.size(), 2u);
    // A wrapped move is reported as one pixel in the direction of the drag, +1 at the right edge
    // and -1 at the top, not as the jump across the frame.
    EXPECT_EQ(tracker.current[0].h - tracker.previous[0].h, 1);
    EXPECT_EQ(tracker.current[1].v - tracker.previous[1].v, -1);
}
