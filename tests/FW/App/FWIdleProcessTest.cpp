// Idle processes: the rotating pass under a budget, starting and stopping (also during a
// pass), and the still-down wait of tracking loops, all on the scripted clock and mouse.

#include "FWDisplay.h"
#include "FWIdleProcess.h"
#include "FWMouseWatch.h"
#include "FWPoint.h"
#include "FWInputSource.h"
#include "ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every call is written to a shared log under the process's name; an optional action runs
// inside the call.
class LoggingProcess : public FWIdleProcess {
public:
    LoggingProcess(std::string name, std::vector<std::string>& log) : fName(std::move(name)), fLog(log) {}
    void Idle() override
    {
        fLog.push_back(fName);
        if (fAction)
            fAction();
    }
    void SetAction(std::function<void()> action) { fAction = std::move(action); }

private:
    std::string fName;
    std::vector<std::string>& fLog;
    std::function<void()> fAction;
};

class IdleProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWFixDisplayScale(1.0f);
        fSavedBudget = FWGetIdleBudget();
        FWSetIdleBudget(30);
        // Late steps of the script: each Wait moves the clock on by a second.
        for (int i = 0; i < 20; ++i)
            fInput.Then().Later(1000);
    }
    void TearDown() override { FWSetIdleBudget(fSavedBudget); }

    std::vector<std::string> Pass()
    {
        fLog.clear();
        FWRunIdleProcesses();
        return fLog;
    }

    ScriptedInputSource fInput{100000};
    FWInputSourceScope fScope{&fInput};
    std::vector<std::string> fLog;
    int32_t fSavedBudget = 30;
};

typedef std::vector<std::string> Calls;

TEST_F(IdleProcessTest, EmptyListPassDoesNothing)
{
    EXPECT_TRUE(Pass().empty());
}

TEST_F(IdleProcessTest, PassUnderBudgetWrapsBackToWhereItBegan)
{
    LoggingProcess a("A", fLog), b("B", fLog);
    a.Start();
    b.Start();
    EXPECT_EQ(Pass(), (Calls{"A", "B", "A"}));
    // The wrap-around call left the cursor on A: the next pass starts there again.
    EXPECT_EQ(Pass(), (Calls{"A", "B", "A"}));
}

TEST_F(IdleProcessTest, BudgetZeroOrLessCallsEveryProcessOnceInOrder)
{
    LoggingProcess a("A", fLog), b("B", fLog), c("C", fLog);
    a.Start();
    b.Start();
    c.Start();
    for (int32_t budget : {0, -5}) {
        FWSetIdleBudget(budget);
        EXPECT_EQ(Pass(), (Calls{"A", "B", "C"})) << "budget " << budget;
    }
}

TEST_F(IdleProcessTest, SpentBudgetEndsThePassAndTheNextGoesOnFromThere)
{
    LoggingProcess a("A", fLog), b("B", fLog), c("C", fLog);
    bool slowOnce = true;
    // A's first call takes a whole second of the scripted clock.
    a.SetAction([&] {
        if (slowOnce) {
            slowOnce = false;
            FWInputSource::Current().Wait();
        }
    });
    a.Start();
    b.Start();
    c.Start();
    EXPECT_EQ(Pass(), (Calls{"A"}));
    // The cursor stands on B: the rotation goes B, C, wraps to A and on to where it began.
    EXPECT_EQ(Pass(), (Calls{"B", "C", "A"}));
}

TEST_F(IdleProcessTest, PassBeginningInTheMiddleCallsTheFirstProcessOnce)
{
    LoggingProcess a("A", fLog), b("B", fLog), c("C", fLog);
    a.SetAction([] { FWInputSource::Current().Wait(); });
    a.Start();
    b.Start();
    c.Start();
    EXPECT_EQ(Pass(), (Calls{"A"}));
    a.SetAction(nullptr);
    b.Stop();
    // Stopping the process at the cursor moved the cursor on to C.
    EXPECT_EQ(Pass(), (Calls{"C", "A"}));
}

TEST_F(IdleProcessTest, StartingTwiceAddsOneEntry)
{
    LoggingProcess a("A", fLog);
    a.Start();
    a.Start();
    EXPECT_TRUE(a.IsRunning());
    FWSetIdleBudget(0);
    EXPECT_EQ(Pass(), (Calls{"A"}));
}

TEST_F(IdleProcessTest, StoppingTheLastProcessEmptiesTheListAndTheNextStartTakesTheCursor)
{
    {
        LoggingProcess a("A", fLog);
        a.Start();
        a.Stop();
        EXPECT_FALSE(a.IsRunning());
        a.Stop();  // harmless
        EXPECT_TRUE(Pass().empty());
    }
    LoggingProcess b("B", fLog), c("C", fLog);
    b.Start();
    c.Start();
    EXPECT_EQ(Pass(), (Calls{"B", "C", "B"}));
}

TEST_F(IdleProcessTest, DestroyingARunningProcessStopsIt)
{
    LoggingProcess a("A", fLog);
    {
        LoggingProcess b("B", fLog);
        a.Start();
        b.Start();
    }
    FWSetIdleBudget(0);
    EXPECT_EQ(Pass(), (Calls{"A"}));
}

TEST_F(IdleProcessTest, ProcessesStoppedDuringAPassAreSkipped)
{
    struct Case {
        const char* what;
        int32_t budget;
        Calls expected;
    };
    const Case cases[] = {
        {"budget 30", 30, {"A", "C", "A"}},
        {"budget 0", 0, {"A", "C"}},
    };
    for (const Case& test : cases) {
        LoggingProcess a("A", fLog), b("B", fLog), c("C", fLog);
        a.SetAction([&] { b.Stop(); });
        a.Start();
        b.Start();
        c.Start();
        FWSetIdleBudget(test.budget);
        EXPECT_EQ(Pass(), test.expected) << test.what;
    }
}

TEST_F(IdleProcessTest, ProcessThatStopsItselfDoesNotCostTheNextOneItsTurn)
{
    struct Case {
        const char* what;
        int32_t budget;
        Calls expected;
    };
    const Case cases[] = {
        {"budget 0", 0, {"A", "B", "C"}},
        // B stands where the pass began once A is gone: the pass wraps round to it.
        {"budget 30", 30, {"A", "B", "C", "B"}},
    };
    for (const Case& test : cases) {
        LoggingProcess a("A", fLog), b("B", fLog), c("C", fLog);
        a.SetAction([&] { a.Stop(); });
        a.Start();
        b.Start();
        c.Start();
        FWSetIdleBudget(test.budget);
        EXPECT_EQ(Pass(), test.expected) << test.what;
    }
}

TEST_F(IdleProcessTest, ProcessDeletedByAnotherDuringAPassIsNeverCalled)
{
    LoggingProcess a("A", fLog);
    auto b = std::make_unique<LoggingProcess>("B", fLog);
    a.SetAction([&] { b.reset(); });
    a.Start();
    b->Start();
    EXPECT_EQ(Pass(), (Calls{"A", "A"}));
}

TEST_F(IdleProcessTest, ProcessStartedDuringAPassJoinsAtTheEnd)
{
    LoggingProcess a("A", fLog), b("B", fLog), late("L", fLog);
    a.SetAction([&] { late.Start(); });
    a.Start();
    b.Start();
    FWSetIdleBudget(0);
    // A pass over all takes the processes that were running when it began.
    EXPECT_EQ(Pass(), (Calls{"A", "B"}));
    late.Stop();
    FWSetIdleBudget(30);
    // The rotation reaches the newcomer before it wraps.
    EXPECT_EQ(Pass(), (Calls{"A", "B", "L", "A"}));
}

TEST_F(IdleProcessTest, ExceptionLeavesThePassAndTheRestWaitForTheNextOne)
{
    LoggingProcess a("A", fLog), b("B", fLog), c("C", fLog);
    bool failOnce = true;
    b.SetAction([&] {
        if (failOnce) {
            failOnce = false;
            throw 42;
        }
    });
    a.Start();
    b.Start();
    c.Start();
    fLog.clear();
    EXPECT_THROW(FWRunIdleProcesses(), int);
    EXPECT_EQ(fLog, (Calls{"A", "B"}));
    // The cursor stayed on B, where the pass was left: the next pass begins there.
    EXPECT_EQ(Pass(), (Calls{"B", "C", "A"}));
}

TEST_F(IdleProcessTest, BudgetIsKept)
{
    FWSetIdleBudget(12);
    EXPECT_EQ(FWGetIdleBudget(), 12);
}

// The still-down wait reads the mouse in frame coordinates without a window; the scale is
// pinned to 1 and there is no frame window, so frame units are screen pixels.
class StillDownMovedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWFixDisplayScale(1.0f);
        FWResetStillDownMoved();
    }
    ScriptedInputSource fInput;
};

TEST_F(StillDownMovedTest, ReturnsAtOnceWhenTheMouseMovedEvenWithTheButtonUp)
{
    fInput.Now().MouseAt(40, 50);
    FWInputSourceScope scope(&fInput);
    int32_t h = 0, v = 0;
    EXPECT_FALSE(FWStillDownMoved(nullptr, h, v));
    EXPECT_EQ(h, 40);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(fInput.WaitCount(), 0);
}

TEST_F(StillDownMovedTest, WaitsWithIdlePassesUntilTheMouseMovesWhileDown)
{
    std::vector<std::string> log;
    LoggingProcess idler("I", log);
    idler.Start();
    fInput.Now().MouseAt(10, 10).Press(VK_LBUTTON);
    fInput.Then();
    fInput.Then();
    fInput.Then().MouseAt(14, 12);
    FWInputSourceScope scope(&fInput);
    int32_t h = 0, v = 0;
    ASSERT_TRUE(FWStillDownMoved(nullptr, h, v));  // the first reading is new
    EXPECT_TRUE(FWStillDownMoved(nullptr, h, v));
    EXPECT_EQ(h, 14);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(fInput.StepIndex(), 3u);
    EXPECT_FALSE(log.empty());
}

TEST_F(StillDownMovedTest, ReleaseWithoutMovingAnswersFalseWithTheLastPosition)
{
    fInput.Now().MouseAt(20, 30).Press(VK_LBUTTON);
    fInput.Then();
    fInput.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&fInput);
    int32_t h = 0, v = 0;
    ASSERT_TRUE(FWStillDownMoved(nullptr, h, v));
    h = v = -1;
    EXPECT_FALSE(FWStillDownMoved(nullptr, h, v));
    EXPECT_EQ(h, 20);
    EXPECT_EQ(v, 30);
}

TEST_F(StillDownMovedTest, ResetForgetsThePosition)
{
    fInput.Now().MouseAt(5, 6);
    FWInputSourceScope scope(&fInput);
    int32_t h = 0, v = 0;
    FWStillDownMoved(nullptr, h, v);
    FWResetStillDownMoved();
    h = v = 0;
    FWStillDownMoved(nullptr, h, v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(fInput.WaitCount(), 0);
}

// The views' and the converter's names for the wait share its one remembered position.
TEST_F(StillDownMovedTest, TheMouseWatchNamesShareOnePosition)
{
    fInput.Now().MouseAt(30, 40).Press(VK_LBUTTON);
    fInput.Then();
    fInput.Then().Release(VK_LBUTTON);
    FWInputSourceScope scope(&fInput);
    FWResetMouseWatch();
    FWPoint point;
    ASSERT_TRUE(FWWaitMouseMove(nullptr, point));
    EXPECT_EQ(point, FWPoint(30, 40));
    int32_t h = 0, v = 0;
    EXPECT_FALSE(FWWaitMouseMoved(nullptr, h, v)) << "released without a move";
    EXPECT_EQ(h, 30);
    EXPECT_EQ(v, 40);
    EXPECT_GE(fInput.WaitCount(), 1);
}

}  // namespace
