// MouseTrack: the modal loop and the single step, the axes, wrap-around and the still delay,
// driven through the scripted mouse.

#include "FrameTestSupport.h"

#include "MouseTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FrameTest;

namespace {

// Records the hooks in order, with the points a subclass reads at each move.
class RecordingTrack : public MouseTrack {
public:
    void TrackBegun() override { hooks.push_back("begun"); }
    void MouseMoved() override
    {
        hooks.push_back("moved");
        // The points are copied during the hook because later steps overwrite the fields.
        current.push_back(fCurrent);
        previous.push_back(fPrevious);
        // Kept for each move so that a test can tell the first move, which sees the flag set, from
        // those after it.
        startingAtMove.push_back(fStarting);
    }
    void MouseStill() override { hooks.push_back("still"); }
    void TrackEnded() override { hooks.push_back("ended"); }

    // The accessors open the base class's state to the tests, which check it between steps and
    // after the loop.
    bool IsStill() const { return fStill; }
    bool IsMoving() const { return fMoving; }
    bool IsStarting() const { return fStarting; }
    FWPoint Current() const { return fCurrent; }

    std::vector<std::string> hooks;
    std::vector<FWPoint> current;
    std::vector<FWPoint> previous;
    std::vector<bool> startingAtMove;
};

using Hooks = std::vector<std::string>;

// Content (50, 40) of the test window lies at frame (153, 165).
const FWPoint kStart(50, 40);
// The script places the mouse in frame coordinates while Begin takes content coordinates. These
// two must keep naming the same spot as kStart: 50 + 103 = 153 and 40 + 125 = 165.
constexpr int16_t kStartH = 153;
constexpr int16_t kStartV = 165;

class MouseTrackTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture opens its window.
    static void SetUpTestSuite() { OpenFrameResources(); }
    void SetUp() override { fWindow = OpenStyled(FWWindow::Document); }

    // Presses at the start and moves by the offsets, one step each, then releases.
    void Script(ScriptedInputSource& input, std::initializer_list<FWPoint> offsets)
    {
        // Each offset counts from the start and not from the step before, so (5, 0) twice is one
        // move followed by a rest.
        input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
        for (const FWPoint& offset : offsets)
            input.Then().MouseAtFrame(kStartH + offset.h, kStartV + offset.v).LaterTicks(1);
        input.Then().Release(VK_LBUTTON);
    }

    WindowPtr<> fWindow;
};

} // namespace

TEST_F(MouseTrackTest, WithoutBeginNothingRuns)
{
    RecordingTrack track;
    ScriptedInputSource input;
    Script(input, {FWPoint(5, 0)});
    FWInputSourceScope scope(&input);
    // Without Begin neither way of tracking may run a hook, even though the script holds a press
    // and a move.
    EXPECT_FALSE(track.Track());
    EXPECT_EQ(track.TrackStep(), MouseTrack::kEnded);
    EXPECT_TRUE(track.hooks.empty());
    // A count of zero shows that the loop never waited for input.
    EXPECT_EQ(input.WaitCount(), 0);
}

TEST_F(MouseTrackTest, AReleasedButtonOnlyBeginsAndEnds)
{
    RecordingTrack track;
    ScriptedInputSource input;
    // The script has no press, so the button is already up at the first reading. The pointer lies
    // 10 from the start, yet no move may be reported.
    input.Now().MouseAtFrame(kStartH + 10, kStartV);
    FWInputSourceScope scope(&input);
    track.Begin(fWindow.get(), kStart);
    EXPECT_FALSE(track.Track());
    EXPECT_EQ(track.hooks, (Hooks{"begun", "ended"}));
}

TEST_F(MouseTrackTest, BeginResetsThePointsAndFlags)
{
    RecordingTrack track;
    // No step runs here, so the values checked are those Begin itself sets. Still and moving are
    // both true at this point; readings later set them apart.
    track.Begin(fWindow.get(), kStart);
    EXPECT_EQ(track.Current(), kStart);
    EXPECT_TRUE(track.IsStarting());
    EXPECT_TRUE(track.IsStill());
    EXPECT_TRUE(track.IsMoving());
}

TEST_F(MouseTrackTest, MovesAndRestsCallTheirHooks)
{
    RecordingTrack track;
    ScriptedInputSource input;
    // Traced: the press at the start is a rest, the first offset a move, its repeat a rest, (5, 3)
    // a move, and the release ends the loop.
    Script(input, {FWPoint(5, 0), FWPoint(5, 0), FWPoint(5, 3)});
    FWInputSourceScope scope(&input);
    track.Begin(fWindow.get(), kStart);
    // The answer is true because at least one move was seen.
    EXPECT_TRUE(track.Track());
    // With a still delay of 0 every pass without a move is a rest.
    EXPECT_EQ(track.hooks, (Hooks{"begun", "still", "moved", "still", "moved", "ended"}));
    ASSERT_EQ(track.current.size(), 2u);
    // Content (50, 40) plus the offset (5, 0). The second move's previous point must be this one,
    // so each move carries on from the last.
    EXPECT_EQ(track.current[0], FWPoint(55, 40));
    EXPECT_EQ(track.previous[0], kStart);
    EXPECT_EQ(track.current[1], FWPoint(55, 43));
    EXPECT_EQ(track.previous[1], FWPoint(55, 40));
    EXPECT_TRUE(track.startingAtMove[0]);
    EXPECT_FALSE(track.startingAtMove[1]);
    // The last reading before the release was a move, and the flags keep that state after the end.
    EXPECT_FALSE(track.IsStill());
    EXPECT_TRUE(track.IsMoving());

    // A second loop without a move answers false again.
    ScriptedInputSource again;
    Script(again, {});
    FWInputSourceScope scope2(&again);
    // The same object is used again, so Begin must also clear the earlier loop's result.
    track.Begin(fWindow.get(), kStart);
    EXPECT_FALSE(track.Track());
}

TEST_F(MouseTrackTest, AnAxisIgnoresTheOtherDirection)
{
    struct Case {
        int32_t axis;
        FWPoint offset;
        bool moved;
        FWPoint seen;   // the current point at the move
    };
    // The offset on the ignored axis is dropped from the point: (6, 7) held to the horizontal
    // gives (56, 40), and (7, -4) held to the vertical gives (50, 36). The empty points belong to
    // cases without a move and are not compared.
    const Case cases[] = {
        {MouseTrack::kHorizontal, FWPoint(0, 7), false, FWPoint()},
        {MouseTrack::kHorizontal, FWPoint(6, 7), true, FWPoint(56, 40)},
        {MouseTrack::kVertical, FWPoint(7, 0), false, FWPoint()},
        {MouseTrack::kVertical, FWPoint(7, -4), true, FWPoint(50, 36)},
        {MouseTrack::kBoth, FWPoint(7, -4), true, FWPoint(57, 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        RecordingTrack track;
        // The first argument turns wrap-around on or off, the second picks the axis.
        track.SetConstraint(false, c.axis);
        ScriptedInputSource input;
        // The offset is given twice so that staying in place is tested too: the second reading
        // must not count as another move.
        Script(input, {c.offset, c.offset});
        FWInputSourceScope scope(&input);
        track.Begin(fWindow.get(), kStart);
        EXPECT_EQ(track.Track(), c.moved);
        // This has to stop the test on a mismatch, because the first element is read next.
        ASSERT_EQ(track.current.size(), c.moved ? 1u : 0u);
        if (c.moved) {
            EXPECT_EQ(track.current[0], c.seen);
        }
    }
}

TEST_F(MouseTrackTest, WrapPutsThePointerInsideTheOppositeEdge)
{
    FWRect displays;
    FWGetDisplaysUnion(displays);
    // The pointer should land 2 left of the right bound: with a bound of 1920 that is 1918.
    const int16_t rightInside = static_cast<int16_t>(displays.right - 2);

    RecordingTrack track;
    track.SetConstraint(true, MouseTrack::kBoth);
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
    // Column 1 is next to the edge and must not wrap; column 0 is the edge and must, which makes
    // exactly one warp.
    input.Then().MouseAtFrame(1, kStartV);
    input.Then().MouseAtFrame(0, kStartV);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    track.Begin(fWindow.get(), kStart);
    EXPECT_TRUE(track.Track());

    ASSERT_EQ(input.Warps().size(), 1u);
    // The warps are recorded in screen coordinates, so the expected point is converted before the
    // comparison.
    const POINT target = FrameToScreen(rightInside, kStartV);
    EXPECT_EQ(input.Warps()[0], std::make_pair(static_cast<int32_t>(target.x),
                                               static_cast<int32_t>(target.y)));
    // The move across the edge is one step to the left, not the jump.
    ASSERT_EQ(track.current.size(), 2u);
    // The previous point has to shift along with the warp. Otherwise a drag that adds up
    // differences would see a jump across all displays in place of -1.
    EXPECT_EQ(track.current[1].h - track.previous[1].h, -1);
    FWPoint global = track.current[1];
    // LocalToGlobal changes its argument in place, which is why a copy is passed.
    fWindow->LocalToGlobal(global);
    EXPECT_EQ(global, FWPoint(rightInside, kStartV));
}

TEST_F(MouseTrackTest, WithoutWrapThePointerStays)
{
    RecordingTrack track;
    ScriptedInputSource input;
    input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
    // The same edge column as in the wrapping test, but with the constraint left at its default.
    input.Then().MouseAtFrame(0, kStartV);
    input.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&input);
    track.Begin(fWindow.get(), kStart);
    EXPECT_TRUE(track.Track());
    EXPECT_TRUE(input.Warps().empty());
}

TEST_F(MouseTrackTest, TheStillHookWaitsForTheDelay)
{
    struct Case {
        const char* name;
        std::vector<int32_t> moves;   // per step; 0 rests
        Hooks hooks;
    };
    // Each step is a tick later; the delay is 2 ticks.
    const Case cases[] = {
        {"rests two ticks", {0, 0, 0}, {"begun", "still", "ended"}},
        {"moves before the delay", {0, 4, 4}, {"begun", "moved", "ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTrack track;
        track.SetStillDelay(2);
        ScriptedInputSource input;
        input.Now().MouseAtFrame(kStartH, kStartV).Press(VK_LBUTTON);
        for (const int32_t move : c.moves)
            input.Then().MouseAtFrame(kStartH + move, kStartV).LaterTicks(1);
        input.Then().Release(VK_LBUTTON);
        FWInputSourceScope scope(&input);
        track.Begin(fWindow.get(), kStart);
        // The answer differs between the cases, so only the hooks are compared.
        track.Track();
        EXPECT_EQ(track.hooks, c.hooks);
    }
}

TEST_F(MouseTrackTest, TrackStepAnswersEachReadingAndRunsNoMoveHooks)
{
    RecordingTrack track;
    ScriptedInputSource input;
    Script(input, {FWPoint(3, 0), FWPoint(3, 0)});
    FWInputSourceScope scope(&input);
    track.Begin(fWindow.get(), kStart);

    // The first step runs the begun hook and then answers the reading, which is still at the
    // start.
    EXPECT_EQ(track.TrackStep(), MouseTrack::kStill);
    EXPECT_EQ(track.hooks, (Hooks{"begun"}));
    // The step reports the move but leaves the move hook alone: a caller with its own loop acts on
    // the answer instead.
    EXPECT_EQ(track.TrackStep(), MouseTrack::kMoved);
    EXPECT_TRUE(track.IsStarting()) << "a move is applied by the next step";
    EXPECT_EQ(track.TrackStep(), MouseTrack::kStill);
    EXPECT_FALSE(track.IsStarting());
    EXPECT_TRUE(track.IsMoving());
    // The step after the move has brought the current point up to date: 50 + 3 = 53.
    EXPECT_EQ(track.Current(), FWPoint(53, 40));
    // The release runs the ended hook, while the flags keep the state of the last reading, a rest.
    EXPECT_EQ(track.TrackStep(), MouseTrack::kEnded);
    EXPECT_TRUE(track.IsStill());
    EXPECT_FALSE(track.IsMoving());
    EXPECT_EQ(track.hooks, (Hooks{"begun", "ended"}));
}
