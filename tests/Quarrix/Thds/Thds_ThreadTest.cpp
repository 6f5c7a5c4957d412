/*
 * Runs small worker threads through their whole life: start, request to stop, exception, join.
 * Stopping is cooperative: RequestTerminate only leaves a mark, and the worker ends when its own
 * CheckTerminate sees it and throws, which unwinds Run. A worker blocked in a wait therefore has
 * to be woken as well. Workers report through atomic members that the test reads while they run or
 * after Join.
 */
#include "Thds_Thread.h"

#include "Thds_ExceptionX.h"
#include "Thds_Mutex.h"
#include "Thds_MutexLock.h"
#include "Thds_Semaphore.h"
#include "Thds_Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Quarrix;

namespace {

constexpr uint32_t kJoinLimit = 10000;  // ms; a worker that is not back by then has hung

// Works in small steps until asked to stop, holding the lock while it works, and notes
// that its scoped objects were unwound.
class SteppingWorker : public Thds_Thread {
public:
    explicit SteppingWorker(Thds_Mutex& mutex) : fMutex(mutex) {}

    std::atomic<int> steps{0};
    std::atomic<bool> unwound{false};
    std::atomic<bool> finishedNormally{false};

    int32_t Run() override
    {
        struct Witness {
            std::atomic<bool>& flag;
            // Runs on a normal return too, so only together with finishedNormally still being
            // false does it prove that an exception unwound Run.
            ~Witness() { flag = true; }
        } witness{unwound};
        // At 1 ms a step the loop takes some 20 s, longer than kJoinLimit, so a worker that
        // ignored the request would fail the join.
        for (int i = 0; i < 20000; ++i) {
            // Taken before the check, so that the stop is thrown while the mutex is held and the
            // unwinding has to release it.
            Thds_MutexLock lock(fMutex);
            CheckTerminate();
            ++steps;
            Thds_Sleep(1);
        }
        finishedNormally = true;
        return 0;
    }

private:
    Thds_Mutex& fMutex;
};

// Lets a copy of the given exception escape from Run; ran shows that the thread got that far.
template <typename Exception>
class ThrowingWorker : public Thds_Thread {
public:
    explicit ThrowingWorker(Exception e) : fException(e) {}
    std::atomic<bool> ran{false};
    int32_t Run() override
    {
        ran = true;
        throw fException;
    }

private:
    Exception fException;
};

class ReturningWorker : public Thds_Thread {
public:
    int32_t Run() override { return 42; }
};

// Waits for work on a semaphore, as the render farm's queue consumers do.
class WaitingWorker : public Thds_Thread {
public:
    Thds_Semaphore work;
    std::atomic<int> handled{0};
    int32_t Run() override
    {
        for (int i = 0; i < 1000; ++i) {
            // The check comes between waking and counting, so a signal sent just to deliver the
            // stop request is not counted as work.
            work.Wait();
            CheckTerminate();
            ++handled;
        }
        return 0;
    }
};

} // namespace

TEST(Thds_ThreadTest, CheckTerminateThrowsOnceAsked)
{
    ReturningWorker thread;
    EXPECT_FALSE(thread.IsTerminateRequested());
    // Without a request it returns false; it can be called on a thread that was never started.
    EXPECT_FALSE(thread.CheckTerminate());
    EXPECT_FALSE(thread.CheckTerminate());
    thread.RequestTerminate();
    EXPECT_TRUE(thread.IsTerminateRequested());
    // The request stays set after it has been thrown, so each further check throws again.
    for (int i = 0; i < 3; ++i) {
        try {
            thread.CheckTerminate();
            ADD_FAILURE() << "no stop request seen";
        } catch (const Thds_ExceptionX& e) {
            EXPECT_STREQ("Thds_TerminateThreadX", e.GetName());
            EXPECT_NE(nullptr, dynamic_cast<const Thds_TerminateThreadX*>(&e));
        }
    }
}

TEST(Thds_ThreadTest, StopProtocolUnwindsTheWorker)
{
    Thds_Mutex mutex;
    SteppingWorker worker(mutex);
    ASSERT_TRUE(worker.Start());
    for (int i = 0; i < 5000 && worker.steps < 3; ++i)
        Thds_Sleep(1);
    ASSERT_GE(worker.steps, 3);

    worker.RequestTerminate();
    ASSERT_TRUE(worker.Join(kJoinLimit));
    worker.Join();  // a second join returns at once
    EXPECT_TRUE(worker.unwound);
    EXPECT_FALSE(worker.finishedNormally);
    // The stop came out of the locked section without leaving the mutex held.
    Thds_MutexLock lock(mutex);
}

TEST(Thds_ThreadTest, JoinAfterTheThreadThrew)
{
    ThrowingWorker<std::runtime_error> standard(std::runtime_error("worker failed"));
    ThrowingWorker<int> other(7);
    // Braces are needed here: with parentheses the line would declare a function instead of an
    // object.
    ThrowingWorker<Thds_MutexX> library{Thds_MutexX()};
    // A standard exception, a plain int and the library's own kind: none may escape the thread and
    // end the program, and Join must still succeed.
    Thds_Thread* threads[] = {&standard, &other, &library};
    for (Thds_Thread* thread : threads)
        ASSERT_TRUE(thread->Start());
    for (Thds_Thread* thread : threads)
        EXPECT_TRUE(thread->Join(kJoinLimit));
    EXPECT_TRUE(standard.ran && other.ran && library.ran);
}

TEST(Thds_ThreadTest, ThreadMainAnswersRunsResult)
{
    ReturningWorker returning;
    // Called directly on the test's own thread, which makes the result visible without starting a
    // worker.
    EXPECT_EQ(42u, Thds_Thread::ThreadMain(returning));
    ThrowingWorker<int> throwing(1);
    EXPECT_EQ(Thds_Thread::kExceptionExitCode, Thds_Thread::ThreadMain(throwing));
}

TEST(Thds_ThreadTest, StartsOnceAndNeverStartedIsHarmless)
{
    {
        ReturningWorker never;
        never.Join();
        // With no thread to wait for, Join answers true even with a limit of 0.
        EXPECT_TRUE(never.Join(0));
    }  // destroying it closes nothing
    ReturningWorker once;
    ASSERT_TRUE(once.Start());
    EXPECT_FALSE(once.Start());
    EXPECT_TRUE(once.Join(kJoinLimit));
}

TEST(Thds_ThreadTest, WorkerBlockedInAWaitStopsWhenWoken)
{
    WaitingWorker worker;
    ASSERT_TRUE(worker.Start());
    worker.work.Signal();
    worker.work.Signal();
    // Both signals must be used up before the stop is requested, or the worker could see the
    // request on a wake meant for work.
    for (int i = 0; i < 5000 && worker.handled < 2; ++i)
        Thds_Sleep(1);
    EXPECT_EQ(2, worker.handled);

    // Blocked in Wait, the worker does not see the request ...
    worker.RequestTerminate();
    EXPECT_FALSE(worker.Join(50));
    // ... until the owner wakes it.
    worker.work.Signal();
    EXPECT_TRUE(worker.Join(kJoinLimit));
    // Still 2: the third signal woke the worker only to stop it.
    EXPECT_EQ(2, worker.handled);
}

TEST(Thds_ExceptionTest, FamilyNamesAndBases)
{
    const Thds_ExceptionX base;
    const Thds_MutexX mutex;
    const Thds_TerminateThreadX terminate;
    const struct {
        // Names are asked for through the environment's base type, so they must come from the
        // object's actual class.
        const Env_ExceptionX* exception;
        const char* name;
    } cases[] = {{&base, "Thds_ExceptionX"}, {&mutex, "Thds_MutexX"},
                 {&terminate, "Thds_TerminateThreadX"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(c.name, c.exception->GetName());
        EXPECT_NE(nullptr, dynamic_cast<const Thds_ExceptionX*>(c.exception)) << c.name;
    }
    try {
        throw Thds_MutexX();
    } catch (const Env_ExceptionX& e) {
        EXPECT_STREQ("Thds_MutexX", e.GetName());
    }
}
