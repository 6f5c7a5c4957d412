/*
 * Checks a named block of shared memory and its lock within one thread, between two threads, and
 * against a helper process. A test creates a block under its own id and hands id and size to the
 * peer on the command line, so both sides reach the same bytes. They signal each other through
 * bytes in the block, and the peer's exit code gives the final verdict. Whether the lock is held
 * is asked from the peer, because a try by the holding thread would just nest and succeed.
 */
#include "Comm_ExceptionX.h"
#include "Comm_SharedMem.h"
#include "Comm_SharedMemLock.h"
#include "Thds_Thread.h"
#include "Thds_Time.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

using Quarrix::Thds_Sleep;

namespace {

const char kPeer[] = "CommSharedMemPeer.exe";

// Ids of this run only, so that tests running at the same time in other programs (which
// share the machine's names), or blocks still held by the helpers of an earlier run whose
// process id is reused, never meet these blocks.
int32_t TestId(int32_t n)
{
    // Computed once per run, so that each call with the same n gives the same id.
    static const uint32_t base =
        (GetCurrentProcessId() * 2654435761u ^ GetTickCount()) % 50000000u;
    // Each base owns 20 ids, so n must stay within 0 to 19. Base 3 with n 7 gives 1000067; the
    // largest, 1000999999, still fits in an int32_t.
    return 1000000 + static_cast<int32_t>(base) * 20 + n;
}

int32_t RunPeer(const std::string& arguments)
{
    ChildProcess peer(kPeer, arguments);
    EXPECT_TRUE(peer.Started()) << arguments;
    return peer.Wait(30000);
}

// Args("hold", 5, 16, "700") gives "hold 5 16 700"; without the last argument no trailing space is
// left.
std::string Args(const char* mode, int32_t id, int32_t size, const std::string& more = "")
{
    return std::string(mode) + " " + std::to_string(id) + " " + std::to_string(size) +
           (more.empty() ? "" : " " + more);
}

// Volatile because another process changes the byte: each pass has to read the memory again.
bool WaitForByte(volatile uint8_t* at, uint8_t value)
{
    for (int i = 0; i < 10000 && *at != value; ++i)
        Thds_Sleep(1);
    return *at == value;
}

enum PeerTry { kLockWasFree = 0, kLockWasHeld = 1, kNoAnswer = 2 };

// A peer process that tries the block's lock on request. Started before the test locks:
// opening a block waits for its lock.
class LockProbe {
public:
    // Bytes 8 to 10 of the block carry the talk with the peer, so the block needs at least 11
    // bytes. Byte 10 turns 1 when the peer is ready; returning earlier would let the test lock
    // first and stall the peer's opening.
    LockProbe(Comm_SharedMem& block)
        : fFlags(block.Data()), fPeer(kPeer, Args("probe", block.GetId(), block.Size()))
    {
        EXPECT_TRUE(fPeer.Started());
        EXPECT_TRUE(WaitForByte(fFlags + 10, 1));
    }
    // A 9 as request ends the peer. The bytes must still be mapped here, so declare the probe
    // after its block.
    ~LockProbe()
    {
        fFlags[8] = 9;
        EXPECT_EQ(0, fPeer.Wait(30000));
    }
    PeerTry Try()
    {
        // The old answer is cleared before the request is raised, since the peer may act the
        // moment byte 8 turns 1. The peer sets byte 8 back to 0 when its answer is in byte 9.
        fFlags[9] = 0;
        fFlags[8] = 1;
        if (!WaitForByte(fFlags + 8, 0))
            return kNoAnswer;
        return fFlags[9] == 2 ? kLockWasFree : fFlags[9] == 1 ? kLockWasHeld : kNoAnswer;
    }

private:
    volatile uint8_t* fFlags;
    ChildProcess fPeer;
};

} // namespace

TEST(Comm_SharedMemTest, NamesComeFromTheIdInSignedDecimal)
{
    EXPECT_EQ("Mutex14775", Comm_SharedMem::MutexName(14775));
    EXPECT_EQ("Mem14775", Comm_SharedMem::MappingName(14775));
    EXPECT_EQ("Mem78694", Comm_SharedMem::MappingName(78694));
    EXPECT_EQ("Mem-5", Comm_SharedMem::MappingName(-5));
    EXPECT_EQ("Mutex0", Comm_SharedMem::MutexName(0));
}

TEST(Comm_SharedMemTest, ANewBlockRecordsItsSizeAndIsZeroFilled)
{
    const int32_t id = TestId(1);
    Comm_SharedMem block(536, id);
    EXPECT_EQ(536, block.Size());
    const uint8_t* data = block.Data();
    int nonZero = 0;
    for (int i = 0; i < 536; ++i)
        nonZero += data[i] != 0;
    EXPECT_EQ(0, nonZero);
    // Another process finds it under the names (the default slave's id 14775 is not opened
    // here: the shared control block's own tests use that block), with the size word in
    // front of the data.
    EXPECT_EQ(0, RunPeer(Args("names", id, 536)));
}

TEST(Comm_SharedMemTest, LaterOpenersShareTheMemoryAndTheCreatorsSize)
{
    const int32_t id = TestId(2);
    Comm_SharedMem first(536, id);
    first.Data()[0] = 0x5A;
    first.Data()[535] = 0xA5;

    // Asks for less than the creator did and still gets all 536 bytes.
    Comm_SharedMem second(100, id);
    EXPECT_EQ(536, second.Size());
    EXPECT_EQ(0x5A, second.Data()[0]);
    EXPECT_EQ(0xA5, second.Data()[535]);
    second.Data()[7] = 7;
    EXPECT_EQ(7, first.Data()[7]);

    Comm_SharedMem same(536, id);
    EXPECT_EQ(0x5A, same.Data()[0]);
    // One byte more than the creator's size is already refused, while the exact size above is
    // accepted.
    EXPECT_THROW(Comm_SharedMem(537, id), Comm_SharedMemX);
    EXPECT_THROW(Comm_SharedMem(600, id), Comm_SharedMemX);
}

TEST(Comm_SharedMemTest, AnotherProcessReadsAndWritesTheSameBytes)
{
    const int32_t id = TestId(3);
    Comm_SharedMem block(536, id);
    EXPECT_EQ(0, RunPeer(Args("fill", id, 536, "171")));
    int filled = 0;
    for (int i = 0; i < 536; ++i)
        filled += block.Data()[i] == 171;
    EXPECT_EQ(536, filled);
    EXPECT_EQ(0, RunPeer(Args("open", id, 536)));
    // Exit code 3 is the peer's refusal: 600 bytes are more than the 536 created.
    EXPECT_EQ(3, RunPeer(Args("open", id, 600)));
}

TEST(Comm_SharedMemTest, TheBlockEndsWithItsLastOpener)
{
    const int32_t id = TestId(4);
    {
        Comm_SharedMem block(64, id);
        block.Data()[3] = 3;
    }
    // With no opener left, the id starts afresh: the new size counts, and the 3 written before is
    // gone.
    Comm_SharedMem again(32, id);
    EXPECT_EQ(32, again.Size());
    EXPECT_EQ(0, again.Data()[3]);
}

TEST(Comm_SharedMemTest, ImpossibleSizesFail)
{
    EXPECT_THROW(Comm_SharedMem(-1, TestId(5)), Comm_SharedMemX);
    // With the size word in front of the data, the total no longer fits in an int32_t.
    EXPECT_THROW(Comm_SharedMem(INT32_MAX, TestId(6)), Comm_SharedMemX);
}

TEST(Comm_SharedMemTest, NestedLocksHoldTheMutexUntilTheOutermostUnlock)
{
    const int32_t id = TestId(7);
    Comm_SharedMem block(16, id);
    LockProbe probe(block);
    EXPECT_EQ(kLockWasFree, probe.Try());
    block.Lock();
    block.Lock();
    EXPECT_EQ(2, block.GetLockDepth());
    block.Unlock();
    // One level is left after the first unlock, so the mutex must still be held.
    EXPECT_EQ(kLockWasHeld, probe.Try());
    block.Unlock();
    EXPECT_EQ(0, block.GetLockDepth());
    EXPECT_EQ(kLockWasFree, probe.Try());
    // An unlock too many changes nothing.
    block.Unlock();
    EXPECT_EQ(0, block.GetLockDepth());
}

TEST(Comm_SharedMemTest, TryLockNestsWithoutWaiting)
{
    const int32_t id = TestId(8);
    Comm_SharedMem block(16, id);
    LockProbe probe(block);
    ASSERT_TRUE(block.TryLock());
    EXPECT_TRUE(block.TryLock());
    block.Lock();
    EXPECT_EQ(3, block.GetLockDepth());
    block.Unlock();
    block.Unlock();
    // Three locks less two unlocks leave one. Levels taken by TryLock and by Lock count alike.
    EXPECT_EQ(kLockWasHeld, probe.Try());
    block.Unlock();
    EXPECT_EQ(kLockWasFree, probe.Try());
}

TEST(Comm_SharedMemTest, GuardsNestAndUnlockWhenTheOuterOneEnds)
{
    const int32_t id = TestId(9);
    Comm_SharedMem block(16, id);
    LockProbe probe(block);
    {
        Comm_SharedMemLock outer(block);
        {
            Comm_SharedMemLock inner(block);
            EXPECT_EQ(2, block.GetLockDepth());
        }
        // The inner guard's end took the depth from 2 to 1 only.
        EXPECT_EQ(kLockWasHeld, probe.Try());
    }
    EXPECT_EQ(kLockWasFree, probe.Try());
}

TEST(Comm_SharedMemTest, TryLockFailsWhileAnotherProcessHoldsTheLockAndLockWaitsForIt)
{
    const int32_t id = TestId(10);
    Comm_SharedMem block(16, id);
    volatile uint8_t* flags = block.Data();
    ChildProcess peer(kPeer, Args("hold", id, 16, "700"));
    ASSERT_TRUE(peer.Started());
    // Byte 0 turns 1 once the peer holds the lock; without this wait, TryLock could get in first.
    ASSERT_TRUE(WaitForByte(flags, 1));
    EXPECT_FALSE(block.TryLock());
    EXPECT_EQ(0, block.GetLockDepth());
    block.Lock();
    // Granted only after the peer let go.
    EXPECT_EQ(2, flags[0]);
    block.Unlock();
    EXPECT_EQ(0, peer.Wait(30000));
}

TEST(Comm_SharedMemTest, APeerHoldingTheLockTwoDeepReleasesItOnlyAtItsLastUnlock)
{
    const int32_t id = TestId(11);
    Comm_SharedMem block(16, id);
    volatile uint8_t* flags = block.Data();
    ChildProcess peer(kPeer, Args("nest", id, 16));
    ASSERT_TRUE(peer.Started());
    // The peer reports in byte 0: at 1 it holds the lock, at 2 it has let go. The test answers in
    // byte 1, with 1 to go on and 2 to finish.
    ASSERT_TRUE(WaitForByte(flags, 1));
    EXPECT_FALSE(block.TryLock());
    flags[1] = 1;
    ASSERT_TRUE(WaitForByte(flags, 2));
    EXPECT_TRUE(block.TryLock());
    block.Unlock();
    flags[1] = 2;
    EXPECT_EQ(0, peer.Wait(30000));
}

TEST(Comm_SharedMemTest, ALockLeftBehindByAnEndedProcessIsTakenOver)
{
    const int32_t id = TestId(12);
    Comm_SharedMem block(16, id);
    EXPECT_EQ(0, RunPeer(Args("die", id, 16)));
    EXPECT_EQ(1, block.Data()[0]);
    // Windows hands an abandoned mutex to the next waiter with a result of its own, which has to
    // count as success here.
    ASSERT_TRUE(block.TryLock());
    block.Unlock();
}

TEST(Comm_SharedMemTest, DestroyingALockedObjectGivesTheLockBack)
{
    const int32_t id = TestId(14);
    Comm_SharedMem block(16, id);
    LockProbe probe(block);
    {
        // Closing a handle does not release a mutex its thread owns, and the first object keeps
        // the mutex alive, so the destructor must undo both levels itself.
        Comm_SharedMem second(16, id);
        second.Lock();
        second.Lock();
        EXPECT_EQ(kLockWasHeld, probe.Try());
    }
    EXPECT_EQ(kLockWasFree, probe.Try());
}

namespace {

// Tries a stray unlock, then takes the lock and keeps it until told to release. The atomic flags
// let the test follow each step.
class LockingThread : public Quarrix::Thds_Thread {
public:
    explicit LockingThread(Comm_SharedMem& block) : fBlock(block) {}
    std::atomic<bool> strayUnlockDone{false};
    std::atomic<bool> locked{false};
    std::atomic<bool> release{false};
    std::atomic<int32_t> depthWhileLocked{-1};

    int32_t Run() override
    {
        // Not the holder: this must not release the other thread's lock.
        fBlock.Unlock();
        strayUnlockDone = true;
        fBlock.Lock();
        // Stored before locked is raised, because the test reads it as soon as it sees that flag.
        depthWhileLocked = fBlock.GetLockDepth();
        locked = true;
        // Bounded, so a test that stops early does not leave the lock held for ever.
        for (int i = 0; i < 10000 && !release; ++i)
            Thds_Sleep(1);
        fBlock.Unlock();
        return 0;
    }

private:
    Comm_SharedMem& fBlock;
};

} // namespace

TEST(Comm_SharedMemTest, AnotherThreadOfTheProcessWaitsForTheLockOnTheSameObject)
{
    const int32_t id = TestId(13);
    Comm_SharedMem block(16, id);
    LockProbe probe(block);
    block.Lock();
    LockingThread thread(block);
    ASSERT_TRUE(thread.Start());
    for (int i = 0; i < 5000 && !thread.strayUnlockDone; ++i)
        Thds_Sleep(1);
    // Leaves the thread time to reach Lock, and to raise locked if it were wrongly let in.
    Thds_Sleep(200);
    EXPECT_FALSE(thread.locked);
    // Still 1, so the other thread's stray unlock took no level away.
    EXPECT_EQ(1, block.GetLockDepth());
    EXPECT_EQ(kLockWasHeld, probe.Try());

    block.Unlock();
    for (int i = 0; i < 5000 && !thread.locked; ++i)
        Thds_Sleep(1);
    EXPECT_TRUE(thread.locked);
    EXPECT_EQ(1, thread.depthWhileLocked.load());
    // Held by the other thread now: this one neither nests nor takes it.
    EXPECT_EQ(0, block.GetLockDepth());
    EXPECT_FALSE(block.TryLock());
    thread.release = true;
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_TRUE(block.TryLock());
    block.Unlock();
}
