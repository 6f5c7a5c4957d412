// Timers: one Windows timer per object, one-shot timers, timers that died before their
// message arrived, and the id map behind them.

#include "FrameworkTestApp.h"

#include "FWIdleTimer.h"
#include "Win32_FWIdleTimerManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FrameworkTest;

namespace {

// What every test timer's Fire saw, kept outside the timers so that a dead timer's firing
// would still show.
struct FireLog {
    int32_t fires = 0;
    // Holds one entry per fire, in firing order, so a test can ask about a particular fire by
    // index.
    std::vector<bool> runningDuringFire;
};

// Each Fire notes whether the manager still counts the timer as running at that moment, which Fire
// alone can observe. The log is held by reference and must outlive the timer; the fixture's log
// does, because the timers are locals of the test bodies.
class CountingTimer : public FWIdleTimer {
public:
    explicit CountingTimer(FireLog& log, int32_t restarts = 0) : fLog(log), fRestarts(restarts) {}
    void Fire() override
    {
        ++fLog.fires;
        fLog.runningDuringFire.push_back(FWIdleTimerManagerPACNT::IsRunning(this));
        // Counting down before the restart ends the chain: with restarts at 1 the first fire
        // starts the timer again and the second does not, two fires in all.
        if (fRestarts > 0) {
            --fRestarts;
            FWIdleTimer::StartOnce(this, 1);
        }
    }

private:
    FireLog& fLog;
    int32_t fRestarts;
};

class IdleTimerTest : public ::testing::Test {
protected:
    // By now the test's own timers are destroyed, so messages they left in the queue are used up
    // here and not in the next test.
    void TearDown() override { PumpPending(); }
    FireLog fLog;
};

TEST_F(IdleTimerTest, IdsAreNewForEveryTimerAndForgottenWhenItDies)
{
    int32_t firstId = 0;
    {
        CountingTimer first(fLog);
        CountingTimer second(fLog);
        firstId = first.GetId();
        EXPECT_GT(second.GetId(), first.GetId());
        EXPECT_TRUE(FWTimerExists(first.GetId()));
        EXPECT_TRUE(FWTimerExists(second.GetId()));
    }
    EXPECT_FALSE(FWTimerExists(firstId));
    CountingTimer later(fLog);
    // The second timer's id was at least firstId + 1, so a larger one here means that neither dead
    // timer's id was handed out again.
    EXPECT_GT(later.GetId(), firstId + 1);
}

TEST_F(IdleTimerTest, StartingARepeatingTimerTwiceLeavesOneWindowsTimer)
{
    CountingTimer timer(fLog);
    // Counts are compared with this starting value because the application has a timer of its own.
    const int32_t before = FWIdleTimerManagerPACNT::TimerCount();
    FWIdleTimer::Start(&timer, 5);
    EXPECT_EQ(FWIdleTimerManagerPACNT::TimerCount(), before + 1);
    FWIdleTimer::Start(&timer, 5);
    EXPECT_EQ(FWIdleTimerManagerPACNT::TimerCount(), before + 1);
    EXPECT_TRUE(FWIdleTimerManagerPACNT::IsRunning(&timer));

    EXPECT_TRUE(PumpUntil([&] { return fLog.fires >= 3; }, 3000));
    EXPECT_TRUE(FWIdleTimerManagerPACNT::IsRunning(&timer));

    FWIdleTimer::Stop(&timer);
    EXPECT_FALSE(FWIdleTimerManagerPACNT::IsRunning(&timer));
    EXPECT_EQ(FWIdleTimerManagerPACNT::TimerCount(), before);
    // A message may already be queued when Stop is called, so the queue is drained before the
    // count is noted. The 50 ms that follow would fit several 5 ms periods.
    PumpPending();
    const int32_t fires = fLog.fires;
    PumpFor(50);
    EXPECT_EQ(fLog.fires, fires);
}

TEST_F(IdleTimerTest, AOneShotTimerIsGoneBeforeItFiresSoFireMayStartItAgain)
{
    CountingTimer timer(fLog, 1);
    FWIdleTimer::StartOnce(&timer, 1);
    EXPECT_TRUE(PumpUntil([&] { return fLog.fires >= 2; }, 3000));
    // A third fire would need a further restart; this wait gives one the time to show up.
    PumpFor(60);
    EXPECT_EQ(fLog.fires, 2);
    ASSERT_EQ(fLog.runningDuringFire.size(), 2u);
    EXPECT_FALSE(fLog.runningDuringFire[0]);
    EXPECT_FALSE(fLog.runningDuringFire[1]);
    EXPECT_FALSE(FWIdleTimerManagerPACNT::IsRunning(&timer));
}

TEST_F(IdleTimerTest, ATimerThatDiedFiresNothingAndItsWindowsTimerGoes)
{
    const int32_t before = FWIdleTimerManagerPACNT::TimerCount();
    uintptr_t windowsId = 0;
    {
        CountingTimer timer(fLog);
        FWIdleTimer::Start(&timer, 1);
        // The id has to be read while the timer lives, since the lookup takes the object. It is
        // used below to play a message that arrives late.
        windowsId = FWIdleTimerManagerPACNT::WindowsTimerId(&timer);
        ASSERT_NE(windowsId, 0u);
    }
    FWIdleTimerManagerPACNT::TimerFired(windowsId);
    EXPECT_EQ(fLog.fires, 0);
    EXPECT_EQ(FWIdleTimerManagerPACNT::TimerCount(), before);
    PumpFor(30);
    EXPECT_EQ(fLog.fires, 0);
}

TEST_F(IdleTimerTest, StoppingATimerWithoutOneChangesNothing)
{
    CountingTimer running(fLog);
    CountingTimer idle(fLog);
    FWIdleTimer::Start(&running, 1000);
    const int32_t count = FWIdleTimerManagerPACNT::TimerCount();
    FWIdleTimer::Stop(&idle);
    FWIdleTimer::Stop(nullptr);
    EXPECT_EQ(FWIdleTimerManagerPACNT::TimerCount(), count);
    EXPECT_TRUE(FWIdleTimerManagerPACNT::IsRunning(&running));
    FWIdleTimer::Stop(&running);
}

TEST_F(IdleTimerTest, AnUnknownTimerMessageIsIgnored)
{
    CountingTimer timer(fLog);
    FWIdleTimer::Start(&timer, 100000);
    FWIdleTimerManagerPACNT::TimerFired(FWIdleTimerManagerPACNT::WindowsTimerId(&timer) + 977);
    FWIdleTimerManagerPACNT::TimerFired(0);
    EXPECT_EQ(fLog.fires, 0);
    FWIdleTimer::Stop(&timer);
}

TEST_F(IdleTimerTest, ATimerMessageToTheFrameWindowFiresToo)
{
    CountingTimer timer(fLog);
    // The long delay leaves the message sent below as the one cause of a fire. SendMessageA
    // returns after the window has handled it, so no pumping is needed.
    FWIdleTimer::StartOnce(&timer, 100000);
    const uintptr_t id = FWIdleTimerManagerPACNT::WindowsTimerId(&timer);
    SendMessageA(FrameWindow(), WM_TIMER, static_cast<WPARAM>(id), 0);
    EXPECT_EQ(fLog.fires, 1);
    EXPECT_FALSE(FWIdleTimerManagerPACNT::IsRunning(&timer));
}

TEST_F(IdleTimerTest, TheApplicationsIdleTimerRuns)
{
    // The application starts one repeating timer of its own.
    EXPECT_GE(FWIdleTimerManagerPACNT::TimerCount(), 1);
}

} // namespace
