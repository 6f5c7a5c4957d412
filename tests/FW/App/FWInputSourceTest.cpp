// The framework's key, button, pointer and clock readings all come from the installed
// input source; these tests drive them with a script (no window is needed).

#include "FWDisplay.h"
#include "FWInputSource.h"
#include "FWPoint.h"
#include "ScriptedInputSource.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

namespace {

// The script is not in force until a test installs it with a FWInputSourceScope. That scope is a
// local of the test, so it ends before the script, a fixture member, is destroyed. The scale is
// pinned to 1 on both sides, so a test may pin another without affecting the next.
class InputSourceTest : public ::testing::Test {
protected:
    void SetUp() override { FWFixDisplayScale(1.0f); }
    void TearDown() override { FWFixDisplayScale(1.0f); }

    ScriptedInputSource fInput;
};

TEST_F(InputSourceTest, KeysReadTheInstalledSource)
{
    FWInputSourceScope scope(&fInput);
    fInput.Now().Press('A').Press(VK_ESCAPE);
    EXPECT_TRUE(FWIsKeyDown('A'));
    EXPECT_FALSE(FWIsKeyDown('B'));
    EXPECT_TRUE(FWIsEscapeDown());
    fInput.Now().Release(VK_ESCAPE);
    EXPECT_FALSE(FWIsEscapeDown());
}

TEST_F(InputSourceTest, RightButtonCountsAsTheControlClickKeyButNotAsItsModifier)
{
    FWInputSourceScope scope(&fInput);
    fInput.Now().Press(VK_RBUTTON);
    // A right button press answers for the control-click key when that key is asked for, yet
    // leaves its bit out of the modifier word. The bit is set by F1, as the table in the next test
    // shows.
    EXPECT_TRUE(FWIsKeyDown(FWKeyCode(kFWKeyControlClick)));
    EXPECT_FALSE(FWIsKeyDown(FWKeyCode(kFWKeyShift)));
    EXPECT_EQ(FWGetModifierKeys() & kFWModControlClick, 0);
}

TEST_F(InputSourceTest, ModifierWordHasOneBitPerKey)
{
    struct Case {
        int32_t key;
        uint16_t bit;
    };
    const Case cases[] = {
        {VK_SPACE, kFWModSpace},     {VK_CONTROL, kFWModControl}, {VK_SHIFT, kFWModShift},
        {VK_CAPITAL, kFWModCapsLock}, {VK_MENU, kFWModAlt},       {VK_F1, kFWModControlClick},
    };
    FWInputSourceScope scope(&fInput);
    uint16_t all = 0;
    for (const Case& c : cases) {
        // Everything is released first so that the word can hold the bit of this one key and
        // nothing from the previous round.
        fInput.Now().ReleaseAll().Press(c.key);
        EXPECT_EQ(FWGetModifierKeys(), c.bit) << "key " << c.key;
        all |= c.bit;
    }
    fInput.Now().ReleaseAll();
    for (const Case& c : cases)
        fInput.Now().Press(c.key);
    // With all the keys held the word is the union of the single bits, so no key hides another.
    EXPECT_EQ(FWGetModifierKeys(), all);
    fInput.Now().ReleaseAll();
    EXPECT_EQ(FWGetModifierKeys(), 0);
}

TEST_F(InputSourceTest, CapsLockCountsOnlyWhileHeldNotWhileToggled)
{
    FWInputSourceScope scope(&fInput);
    // The toggled state is kept apart from the held state: the lock is on here, but no key is
    // down, so the modifier bit stays clear.
    fInput.Now().Toggle(VK_CAPITAL, true);
    EXPECT_EQ(FWGetModifierKeys(), 0);
    EXPECT_TRUE(FWIsKeyToggled(VK_CAPITAL));
    EXPECT_FALSE(FWIsKeyToggled(VK_NUMLOCK));
}

TEST_F(InputSourceTest, EitherButtonIsTheMouseButton)
{
    FWInputSourceScope scope(&fInput);
    EXPECT_FALSE(FWIsMouseButtonDown());
    EXPECT_FALSE(FWButtonIsDown());
    fInput.Now().Press(VK_LBUTTON);
    EXPECT_TRUE(FWIsMouseButtonDown());
    EXPECT_TRUE(FWButtonIsDown());
    fInput.Now().ReleaseAll().Press(VK_RBUTTON);
    EXPECT_TRUE(FWIsMouseButtonDown());
    fInput.Now().ReleaseAll().Press(VK_MBUTTON);
    EXPECT_FALSE(FWIsMouseButtonDown());
}

TEST_F(InputSourceTest, TicksAreTheSourcesMillisecondsInSixtiethsTruncated)
{
    struct Case {
        int64_t milliseconds;
        int32_t ticks;
    };
    // Ticks are milliseconds x 60 / 1000, rounded down: 16 ms is 0.96 and gives 0, 17 ms is 1.02
    // and gives 1, and 999 ms is 59.94 and gives 59.
    const Case cases[] = {{0, 0}, {16, 0}, {17, 1}, {999, 59}, {1000, 60}, {60000, 3600}};
    FWInputSourceScope scope(&fInput);
    for (const Case& c : cases) {
        fInput.Now().At(c.milliseconds);
        EXPECT_EQ(FWTickCount(), c.ticks) << c.milliseconds << " ms";
    }
}

TEST_F(InputSourceTest, PointerInFrameIsScreenPixelsOverTheScaleWithoutAFrameWindow)
{
    FWInputSourceScope scope(&fInput);
    fInput.Now().MouseAt(101, 57);
    FWPoint where;
    FWGetMouseInFrame(where);
    EXPECT_EQ(where, FWPoint(101, 57));

    FWFixDisplayScale(2.0f);
    FWGetMouseInFrame(where);
    // 101 / 2 = 50.5 and 57 / 2 = 28.5 are both cut to whole units.
    EXPECT_EQ(where, FWPoint(50, 28));
}

TEST_F(InputSourceTest, MovingThePointerGoesToTheSourceTimesTheScale)
{
    FWInputSourceScope scope(&fInput);
    FWFixDisplayScale(1.5f);
    FWSetMouseLocation(FWPoint(11, 20));
    ASSERT_EQ(fInput.Warps().size(), 1u);
    // 11 x 1.5 = 16.5 is cut to 16, while 20 x 1.5 is exactly 30.
    EXPECT_EQ(fInput.Warps()[0].first, 16);
    EXPECT_EQ(fInput.Warps()[0].second, 30);
    FWPoint where;
    // Back at scale 1 the pointer reads as plain screen pixels, which shows where the move really
    // put it.
    FWFixDisplayScale(1.0f);
    FWGetMouseInFrame(where);
    EXPECT_EQ(where, FWPoint(16, 30));
}

TEST_F(InputSourceTest, WaitPlaysTheStepsThenReleasesEverythingAndTheClockRunsOn)
{
    // Now describes the state in force before the first Wait. Each Then adds a step that one Wait
    // plays, and Later is added to the clock at that step.
    fInput.Now().Press(VK_LBUTTON).MouseAt(1, 1).At(100);
    fInput.Then().MouseAt(5, 1).Later(20);
    fInput.Then().Release(VK_LBUTTON).Press(VK_SHIFT).Later(20);
    fInput.SetMillisecondsPerWaitAfterEnd(50);
    FWInputSourceScope scope(&fInput);

    int32_t x = 0;
    int32_t y = 0;
    FWInputSource& input = FWInputSource::Current();
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_TRUE(FWIsMouseButtonDown());
    EXPECT_EQ(input.Milliseconds(), 100);

    // A step changes only what it names: the pointer moves and the clock goes from 100 to 120,
    // while the button stays down.
    input.Wait();
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(input.Milliseconds(), 120);

    input.Wait();
    EXPECT_FALSE(FWIsMouseButtonDown());
    EXPECT_TRUE(FWIsKeyDown(VK_SHIFT));
    // Playing the last step does not yet count as the end; its state holds until the next Wait.
    EXPECT_FALSE(fInput.PastEnd());

    input.Wait();
    EXPECT_TRUE(fInput.PastEnd());
    EXPECT_FALSE(FWIsKeyDown(VK_SHIFT));
    // The clock stood at 140 after both steps. Each Wait past the end adds the 50 ms set above,
    // giving 190 and then 240. A loop that waits for time to pass or for a release can therefore
    // finish.
    EXPECT_EQ(input.Milliseconds(), 190);
    input.Wait();
    EXPECT_EQ(input.Milliseconds(), 240);
    EXPECT_EQ(fInput.WaitCount(), 4);
}

TEST_F(InputSourceTest, APointerMoveHoldsUntilTheNextStep)
{
    fInput.Now().MouseAt(1, 1);
    fInput.Then().MouseAt(9, 9);
    FWInputSourceScope scope(&fInput);
    FWInputSource& input = FWInputSource::Current();
    // The move overrides the scripted position without using up a step, and the next step that
    // places the pointer takes over again.
    input.SetMousePosition(4, 4);
    int32_t x = 0;
    int32_t y = 0;
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 4);
    input.Wait();
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 9);
}

TEST(InputSourceInstall, ScopesNestAndRestoreTheSystemSource)
{
    ScriptedInputSource outer;
    ScriptedInputSource inner;
    // The checks below rely on no source being installed at the start, so the test stops here if
    // one is.
    ASSERT_EQ(&FWInputSource::Current(), &FWInputSource::System());
    {
        FWInputSourceScope first(&outer);
        EXPECT_EQ(&FWInputSource::Current(), &outer);
        {
            FWInputSourceScope second(&inner);
            EXPECT_EQ(&FWInputSource::Current(), &inner);
        }
        EXPECT_EQ(&FWInputSource::Current(), &outer);
    }
    EXPECT_EQ(&FWInputSource::Current(), &FWInputSource::System());
}

TEST(InputSourceInstall, InstallAnswersThePreviousSourceAndNullForTheSystemOne)
{
    ScriptedInputSource scripted;
    // Null stands for the system source in both directions, so the returned value can be passed
    // back to Install to restore what was there before.
    EXPECT_EQ(FWInputSource::Install(&scripted), nullptr);
    EXPECT_EQ(FWInputSource::Install(nullptr), &scripted);
    EXPECT_EQ(&FWInputSource::Current(), &FWInputSource::System());
    // Installing the system source itself is the same as installing none.
    EXPECT_EQ(FWInputSource::Install(&FWInputSource::System()), nullptr);
    EXPECT_EQ(FWInputSource::Install(nullptr), nullptr);
}

TEST(InputSourceSystem, TheSystemClockRunsForward)
{
    FWInputSource& system = FWInputSource::System();
    const int64_t before = system.Milliseconds();
    system.Wait();
    // Equality is allowed, since the wait may be shorter than the clock can resolve.
    EXPECT_GE(system.Milliseconds(), before);
    EXPECT_GE(before, 0);
}

// Pixel checks pin the scale so that nothing else can change it.
TEST(DisplayScalePin, SettingIsIgnoredWhilePinnedAndWorksAgainAfterwards)
{
    FWFixDisplayScale(2.0f);
    EXPECT_FLOAT_EQ(FWGetDisplayScale(), 2.0f);
    FWSetDisplayScale(3.0f);
    EXPECT_FLOAT_EQ(FWGetDisplayScale(), 2.0f);
    // A pinned scale below 1 is raised to 1.
    FWFixDisplayScale(0.5f);
    EXPECT_FLOAT_EQ(FWGetDisplayScale(), 1.0f);
    FWUnfixDisplayScale();
    // Unpinning keeps the current value. The 3.0 set while pinned was dropped and not stored for
    // later, or it would appear here.
    EXPECT_FLOAT_EQ(FWGetDisplayScale(), 1.0f);
    FWSetDisplayScale(1.25f);
    EXPECT_FLOAT_EQ(FWGetDisplayScale(), 1.25f);
    // Pins the scale to 1 again, so the tests that run afterwards do not inherit 1.25.
    FWFixDisplayScale(1.0f);
    EXPECT_FLOAT_EQ(FWGetDisplayScale(), 1.0f);
}

} // namespace
