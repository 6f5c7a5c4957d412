/*
 * Checks the semaphore, the mutex and the millisecond clock. The semaphore is tested on one thread
 * through waits with a time limit; the mutex needs a second thread, whose progress is read from
 * atomic flags. The clock's conversion from counts is also tested directly, with values no real
 * wait could reach.
 */
#include "Thds_Mutex.h"
#include "Thds_MutexLock.h"
#include "Thds_Semaphore.h"
#include "Thds_Thread.h"
#include "Thds_Time.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Quarrix;

namespace {

// Sets one flag before it asks for the mutex and another once it has it, so the test can tell a
// waiting worker from one that has not begun.
class LockingWorker : public Thds_Thread {
public:
    explicit LockingWorker(Thds_Mutex& mutex) : fMutex(mutex) {}
    std::atomic<bool> started{false};
    std::atomic<bool> locked{false};
    int32_t Run() override
    {
        started = true;
        Thds_MutexLock lock(fMutex);
        locked = true;
        return 0;
    }

private:
    Thds_Mutex& fMutex;
};

} // namespace

TEST(Thds_SyncTest, SemaphoreLetsExactlyAsManyWaitsThroughAsSignals)
{
    Thds_Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait(0));
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    // Takes the first of the three signals; the two calls below take the others without waiting.
    semaphore.Wait();
    EXPECT_TRUE(semaphore.TryWait(0));
    EXPECT_TRUE(semaphore.TryWait(0));
    // The fourth blocks.
    EXPECT_FALSE(semaphore.TryWait(100));
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWait(0));
}

TEST(Thds_SyncTest, SemaphoreCountStopsAtItsMaximum)
{
    Thds_Semaphore semaphore;
    // Five more signals than the maximum of 10000; the surplus is dropped, not saved up.
    for (int i = 0; i < 10005; ++i)
        semaphore.Signal();
    int taken = 0;
    for (int i = 0; i < 10005 && semaphore.TryWait(0); ++i)
        ++taken;
    EXPECT_EQ(10000, taken);
}

TEST(Thds_SyncTest, MutexIsRecursiveForItsOwnerAndExcludesOthers)
{
    Thds_Mutex mutex;
    mutex.Lock();
    {
        Thds_MutexLock again(mutex);  // the owner may lock again
    }
    LockingWorker worker(mutex);
    ASSERT_TRUE(worker.Start());
    for (int i = 0; i < 5000 && !worker.started; ++i)
        Thds_Sleep(1);
    // The started flag is set before the lock is tried, so the worker gets time to reach it.
    Thds_Sleep(50);
    // Still held once by this thread: the worker waits.
    EXPECT_FALSE(worker.locked);
    mutex.Unlock();
    EXPECT_TRUE(worker.Join(10000));
    EXPECT_TRUE(worker.locked);
}

TEST(Thds_SyncTest, MillisecondsFollowTheClock)
{
    const uint32_t before = Thds_CurrentMilliseconds();
    Thds_Sleep(100);
    // Unsigned subtraction gives the right span even if the counter wraps in between.
    const uint32_t elapsed = Thds_CurrentMilliseconds() - before;
    EXPECT_GE(elapsed, 90u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Thds_SyncTest, MillisecondsGrowBy1000PerSecondOverTheWholeRange)
{
    // A second later is always 1000 ms later by unsigned difference: where the C run
    // time's clock would stop (2^31 ms), where 32 bits wrap (2^32 ms), and far beyond.
    const uint64_t frequencies[] = {1000, 3579545, 10000000};
    for (uint64_t frequency : frequencies) {
        // The third start lies 500 ms before the 32-bit wrap, so the second straddles it. The
        // last, 2^60, would overflow 64 bits if simply multiplied by 1000.
        const uint64_t starts[] = {0,
                                   (uint64_t{1} << 31) * frequency / 1000,
                                   ((uint64_t{1} << 32) - 500) * frequency / 1000,
                                   uint64_t{1} << 60};
        for (uint64_t start : starts) {
            const uint32_t a = Thds_MillisecondsFromCounts(start, frequency);
            const uint32_t b = Thds_MillisecondsFromCounts(start + frequency, frequency);
            EXPECT_EQ(1000u, static_cast<uint32_t>(b - a)) << frequency << " " << start;
        }
    }
    EXPECT_EQ(1500u, Thds_MillisecondsFromCounts(15000000, 10000000));
    // At 1000 counts per millisecond this is 2^32 + 5 ms, of which the low 32 bits are 5.
    EXPECT_EQ(5u, Thds_MillisecondsFromCounts(((uint64_t{1} << 32) + 5) * 1000, 1000000));
    // A frequency of 0 answers 0 instead of dividing by it.
    EXPECT_EQ(0u, Thds_MillisecondsFromCounts(12345, 0));
}
