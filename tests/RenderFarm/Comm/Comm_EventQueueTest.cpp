/*
 * Checks how posted events travel through a queue to a handler, both through a queue's own Drain
 * and through a thread's event loop. Each event's Dispatch narrows the general handler to the
 * family it needs and calls one operation there, and RecordingHandler answers by logging,
 * throwing, posting again or noting a stop. Events are made with new and handed over by posting;
 * an atomic counter raised in their destructor shows when they die. The log is a plain vector, so
 * the thread tests read it only after a join, while the atomic delivery count is what they poll
 * before that.
 */
#include "Comm_Event.h"
#include "Comm_EventHandler.h"
#include "Comm_EventQueue.h"
#include "Comm_ExceptionX.h"
#include "Comm_QueueThread.h"
#include "Thds_Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using Quarrix::Thds_Sleep;
using Quarrix::Thds_Thread;

namespace {

// Declared ahead because the handler's operations name the event types, while the events' Dispatch
// bodies need the complete handler.
class RecordEvent;
class ThrowEvent;
class PostAgainEvent;
class StopEvent;

// The test family: one operation per event type.
class TestHandler : public Comm_EventHandler {
public:
    virtual void HandleRecord(RecordEvent& event) = 0;
    virtual void HandleThrow(ThrowEvent& event) = 0;
    virtual void HandlePostAgain(PostAgainEvent& event) = 0;
    virtual void HandleStop(StopEvent& event) = 0;
};

// Counts its deletions, so that a test sees who deleted what.
class CountedEvent : public Comm_Event {
public:
    // The counter is borrowed and must outlive the event; null means that the test does not count
    // this one.
    explicit CountedEvent(std::atomic<int>* deleted) : fDeleted(deleted) {}
    ~CountedEvent() override
    {
        if (fDeleted)
            ++*fDeleted;
    }

private:
    std::atomic<int>* fDeleted;
};

class RecordEvent : public CountedEvent {
public:
    RecordEvent(std::string label, std::atomic<int>* deleted = nullptr)
        : CountedEvent(deleted), fLabel(std::move(label))
    {
    }
    // Double dispatch: the queue knows only the base event and base handler, so the event itself
    // picks the operation. The narrowing throws Comm_ExceptionX when the handler is of another
    // family.
    void Dispatch(Comm_EventHandler& handler) override
    {
        Comm_FamilyHandler<TestHandler>(handler).HandleRecord(*this);
    }
    const std::string& Label() const { return fLabel; }

private:
    std::string fLabel;
};

class ThrowEvent : public CountedEvent {
public:
    using CountedEvent::CountedEvent;
    void Dispatch(Comm_EventHandler& handler) override
    {
        Comm_FamilyHandler<TestHandler>(handler).HandleThrow(*this);
    }
};

// Posts a record event, and itself again while count is above 1, to the queue it names.
class PostAgainEvent : public CountedEvent {
public:
    // Holds the queue by reference, so the queue must outlive every event posted to it. No counter
    // is passed on, so these deletions go uncounted.
    PostAgainEvent(Comm_EventQueue& queue, int count) : CountedEvent(nullptr), fQueue(queue), fCount(count) {}
    void Dispatch(Comm_EventHandler& handler) override
    {
        Comm_FamilyHandler<TestHandler>(handler).HandlePostAgain(*this);
    }
    Comm_EventQueue& Queue() { return fQueue; }
    int Count() const { return fCount; }

private:
    Comm_EventQueue& fQueue;
    int fCount;
};

// Asks the receiving thread to stop from inside a delivery.
class StopEvent : public CountedEvent {
public:
    using CountedEvent::CountedEvent;
    void Dispatch(Comm_EventHandler& handler) override
    {
        Comm_FamilyHandler<TestHandler>(handler).HandleStop(*this);
    }
};

// An event of a family that the test handler does not implement.
class ForeignHandler : public Comm_EventHandler {
public:
    virtual void HandleForeign() = 0;
};

// With a RecordingHandler the delivery fails in the narrowing, before HandleForeign could be
// reached.
class ForeignEvent : public CountedEvent {
public:
    using CountedEvent::CountedEvent;
    void Dispatch(Comm_EventHandler& handler) override
    {
        Comm_FamilyHandler<ForeignHandler>(handler).HandleForeign();
    }
};

class RecordingHandler : public TestHandler {
public:
    void HandleRecord(RecordEvent& event) override
    {
        // Logged before it is counted, so whoever sees the count reach n knows that the n entries
        // are complete.
        log.push_back(event.Label());
        ++delivered;
    }
    void HandleThrow(ThrowEvent&) override { throw Comm_ExceptionX(); }
    void HandlePostAgain(PostAgainEvent& event) override
    {
        log.push_back("again" + std::to_string(event.Count()));
        // A count of 3 logs "again3" and posts a 2, which logs "again2" and posts a 1, which logs
        // "again1" and posts nothing.
        if (event.Count() > 1)
            event.Queue().Post(new PostAgainEvent(event.Queue(), event.Count() - 1));
    }
    void HandleStop(StopEvent&) override { stopRequested = true; }

    // Neither the log nor stopRequested is guarded: with a running thread, read them after the
    // join. Only delivered may be polled meanwhile.
    std::vector<std::string> log;
    std::atomic<int> delivered{0};
    bool stopRequested = false;
};

// Thread and handler in one object: the loop delivers to the thread itself, so the handler
// operations run on that thread.
class TestQueueThread : public Comm_QueueThread, public RecordingHandler {
public:
    static constexpr int32_t kExitCode = 13;
    std::atomic<bool> running{false};

    int32_t Run() override
    {
        // Tells only that the loop is about to begin, not that the thread already waits in it.
        running = true;
        RunEventLoop(*this);
        return kExitCode;
    }
    // Runs inside a delivery on the receiving thread, so no waking event is needed: the loop reads
    // the flag before it would wait again.
    void HandleStop(StopEvent& event) override
    {
        RecordingHandler::HandleStop(event);
        RequestTerminate();
    }
    // The owner's protocol: the flag, then one event to wake the thread.
    void Stop() { RequestTerminate(), PostEvent(new RecordEvent("wake")); }
};

// The flag is read before each wait only, so a stop asked before the thread first looks at
// it ends the thread before its first event: the tests let the thread take its events first.
bool WaitForDeliveries(const RecordingHandler& handler, int count)
{
    // Gives up after 30000 sleeps of a millisecond, about half a minute or more, so a lost event
    // fails the test instead of hanging it.
    for (int i = 0; i < 30000 && handler.delivered < count; ++i)
        Thds_Sleep(1);
    // Equality, not "at least": a surplus delivery fails as well.
    return handler.delivered == count;
}

bool WaitUntil(const std::atomic<bool>& flag, int milliseconds)
{
    for (int i = 0; i < milliseconds && !flag; ++i)
        Thds_Sleep(1);
    // Reads the flag once more, so one set during the last sleep still counts.
    return flag;
}

// Deletes what a test left queued on purpose.
void DeleteQueued(Comm_EventQueue& queue)
{
    // The event is deleted while its pointer still stands at the front, so no consumer may be
    // running on the queue. The bound ends the loop even if PopFront removed nothing.
    for (int i = 0; i < 100000 && !queue.IsEmpty(); ++i) {
        delete queue.Front();
        queue.PopFront();
    }
}

// Builds the log's own type, so that EXPECT_EQ can compare the two and print both on a mismatch.
std::vector<std::string> Labels(std::initializer_list<const char*> labels)
{
    return std::vector<std::string>(labels.begin(), labels.end());
}

} // namespace

TEST(Comm_QueueThreadTest, DeliversInPostingOrderAndEndsAfterTheWakingEvent)
{
    TestQueueThread thread;
    // Posted before the thread starts: the events must simply stay queued until its loop comes to
    // them.
    thread.PostEvent(new RecordEvent("A"));
    thread.PostEvent(new RecordEvent("B"));
    thread.PostEvent(new RecordEvent("C"));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitForDeliveries(thread, 3));
    thread.Stop();
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(Labels({"A", "B", "C", "wake"}), thread.log);
    EXPECT_FALSE(thread.HasEvent());
}

TEST(Comm_QueueThreadTest, AWaitingThreadEndsOnlyAfterOneMoreEvent)
{
    TestQueueThread thread;
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitUntil(thread.running, 5000));
    // Time for the thread to get from setting running into its wait. If the flag were raised
    // earlier, the loop could end without any event and the next check would fail.
    Thds_Sleep(50);
    thread.RequestTerminate();
    // The flag is read before each wait, so the waiting thread does not see it yet.
    EXPECT_FALSE(thread.Join(200));
    thread.PostEvent(new RecordEvent("wake"));
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(Labels({"wake"}), thread.log);
}

TEST(Comm_QueueThreadTest, StopRequestedDuringADeliveryEndsBeforeTheNextWait)
{
    TestQueueThread thread;
    std::atomic<int> deleted{0};
    // The loop delivers and deletes this one, then finds the flag raised and ends, leaving "after"
    // in the queue.
    thread.PostEvent(new StopEvent(&deleted));
    thread.PostEvent(new RecordEvent("after", &deleted));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_TRUE(thread.stopRequested);
    EXPECT_TRUE(thread.log.empty());
    // The stop event was deleted after its delivery; the one behind it is still queued.
    EXPECT_EQ(1, deleted.load());
    EXPECT_TRUE(thread.HasEvent());
    // The queue does not delete what it still holds, so the test does, after the join, when nobody
    // else uses the queue.
    DeleteQueued(thread.GetQueue());
}

TEST(Comm_QueueThreadTest, FailedDeliveriesCostOnlyTheirEvent)
{
    TestQueueThread thread;
    std::atomic<int> deleted{0};
    // Two of the four fail in different places: this one inside the handler, the foreign one in
    // the narrowing. The loop must survive both and still delete them.
    thread.PostEvent(new ThrowEvent(&deleted));
    thread.PostEvent(new RecordEvent("A", &deleted));
    thread.PostEvent(new ForeignEvent(&deleted));
    thread.PostEvent(new RecordEvent("B", &deleted));
    ASSERT_TRUE(thread.Start());
    // Two, not four, because only record events raise the count.
    ASSERT_TRUE(WaitForDeliveries(thread, 2));
    thread.Stop();
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(Labels({"A", "B", "wake"}), thread.log);
    // The four posted above; the waking event carries no counter.
    EXPECT_EQ(4, deleted.load());
}

TEST(Comm_QueueThreadTest, DeliversEveryEventBeyondTheSemaphoresCount)
{
    // More events than the semaphore counts: a consumer trusting the count alone would
    // wait for ever with events still queued.
    const int kEvents = 10050;
    TestQueueThread thread;
    for (int i = 0; i < kEvents; ++i)
        thread.PostEvent(new RecordEvent("e"));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitForDeliveries(thread, kEvents));
    thread.Stop();
    ASSERT_TRUE(thread.Join(30000));
    // One more than was posted here, for the waking event.
    EXPECT_EQ(kEvents + 1, thread.delivered.load());
    EXPECT_FALSE(thread.HasEvent());
}

namespace {

// Labels its events "id:index", such as "2:17", so that the receiver can tell the posters apart
// and check the order of each.
class Poster : public Thds_Thread {
public:
    Poster(Comm_QueueThread& target, int id, int count) : fTarget(target), fId(id), fCount(count) {}
    int32_t Run() override
    {
        for (int i = 0; i < fCount; ++i)
            fTarget.PostEvent(new RecordEvent(std::to_string(fId) + ":" + std::to_string(i)));
        return 0;
    }

private:
    Comm_QueueThread& fTarget;
    int fId;
    int fCount;
};

} // namespace

TEST(Comm_QueueThreadTest, EventsFromSeveralThreadsAllArriveInEachPostersOrder)
{
    const int kPosters = 4;
    const int kEach = 500;
    TestQueueThread thread;
    ASSERT_TRUE(thread.Start());
    // Declared after the thread, so the posters, which refer to it, are destroyed first.
    std::vector<std::unique_ptr<Poster>> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.push_back(std::make_unique<Poster>(thread, p, kEach));
        ASSERT_TRUE(posters.back()->Start());
    }
    for (auto& poster : posters)
        ASSERT_TRUE(poster->Join(30000));
    ASSERT_TRUE(WaitForDeliveries(thread, kPosters * kEach));
    thread.Stop();
    ASSERT_TRUE(thread.Join(30000));

    ASSERT_EQ(static_cast<size_t>(kPosters * kEach + 1), thread.log.size());
    // Holds the index due next from each poster. Posters may interleave freely, but "2:17" is
    // right only while next[2] is 17, and then makes it 18.
    std::vector<int> next(kPosters, 0);
    for (const std::string& label : thread.log) {
        if (label == "wake")
            continue;
        const int poster = std::stoi(label.substr(0, label.find(':')));
        const int index = std::stoi(label.substr(label.find(':') + 1));
        EXPECT_EQ(next[poster], index) << label;
        // Set from the index received rather than counted up, so one gap reports one failure and
        // not one for every later event.
        next[poster] = index + 1;
    }
}

TEST(Comm_EventQueueTest, WaitForEventReturnsAtOnceWhileEventsAreQueued)
{
    Comm_EventQueue queue;
    queue.Post(new RecordEvent("A"));
    queue.Post(new RecordEvent("B"));
    EXPECT_EQ(2, queue.Size());
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    queue.WaitForEvent();
    // The wait took nothing out: the first event is still at the front.
    EXPECT_EQ("A", static_cast<RecordEvent*>(queue.Front())->Label());
    EXPECT_LT(Quarrix::Thds_CurrentMilliseconds() - start, 1000u);
    DeleteQueued(queue);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(Comm_EventQueueTest, DestroyingAQueueLeavesItsEventsAlive)
{
    std::atomic<int> deleted{0};
    RecordEvent* a = new RecordEvent("A", &deleted);
    RecordEvent* b = new RecordEvent("B", &deleted);
    {
        // The queue ends with two events inside and must not delete them: they remain the poster's
        // to delete.
        Comm_EventQueue queue;
        queue.Post(a);
        queue.Post(b);
    }
    EXPECT_EQ(0, deleted.load());
    delete a;
    delete b;
    EXPECT_EQ(2, deleted.load());
}

TEST(Comm_EventQueueTest, DrainDeliversEventsPostedWhileItRuns)
{
    Comm_EventQueue queue;
    RecordingHandler handler;
    queue.Post(new RecordEvent("A"));
    queue.Post(new PostAgainEvent(queue, 3));
    queue.Post(new RecordEvent("B"));
    // Again2 is posted while B is still queued, so it lands behind B; again1 follows it. Three
    // posted events and two added ones make five.
    EXPECT_EQ(5, queue.Drain(handler));
    EXPECT_EQ(Labels({"A", "again3", "B", "again2", "again1"}), handler.log);
    EXPECT_TRUE(queue.IsEmpty());
    // An empty queue gives zero at once instead of waiting for a post.
    EXPECT_EQ(0, queue.Drain(handler));
}

TEST(Comm_EventQueueTest, DrainDropsFailedDeliveriesAndDeletesEveryEvent)
{
    Comm_EventQueue queue;
    RecordingHandler handler;
    std::atomic<int> deleted{0};
    queue.Post(new ThrowEvent(&deleted));
    queue.Post(new ForeignEvent(&deleted));
    queue.Post(new RecordEvent("A", &deleted));
    // The result counts the events taken out, failed deliveries included; only one of the three
    // reached the log.
    EXPECT_EQ(3, queue.Drain(handler));
    EXPECT_EQ(Labels({"A"}), handler.log);
    EXPECT_EQ(3, deleted.load());
}

namespace {

class Drainer : public Thds_Thread {
public:
    Drainer(Comm_EventQueue& queue, RecordingHandler& handler) : fQueue(queue), fHandler(handler) {}
    // The number drained becomes the thread's exit code.
    int32_t Run() override { return fQueue.Drain(fHandler); }

private:
    Comm_EventQueue& fQueue;
    RecordingHandler& fHandler;
};

} // namespace

TEST(Comm_EventQueueTest, DrainNeverWaitsEvenBeyondTheSemaphoresCount)
{
    // Drained on a worker so that a drain stuck on the semaphore fails the test instead of
    // hanging it. Each event passes the semaphore through the wineserver: a few seconds
    // alone, far longer while the whole suite shares it; the bound only tells a drain that
    // never ends.
    const int kEvents = 10050;
    Comm_EventQueue queue;
    RecordingHandler handler;
    for (int i = 0; i < kEvents; ++i)
        queue.Post(new RecordEvent("e"));
    // Declared after the queue and the handler it refers to, so it is destroyed before them.
    Drainer drainer(queue, handler);
    ASSERT_TRUE(drainer.Start());
    ASSERT_TRUE(drainer.Join(240000));
    EXPECT_EQ(kEvents, handler.delivered.load());
    EXPECT_TRUE(queue.IsEmpty());
    // The count did not outlive the events: a consumer now waits for the next post.
    queue.Post(new RecordEvent("next"));
    EXPECT_EQ(1, queue.Drain(handler));
}

TEST(Comm_EventTest, ADispatchToAForeignHandlerThrowsTheModulesException)
{
    RecordingHandler handler;
    // May live on the stack because Dispatch is called directly: no queue takes it over and
    // deletes it.
    ForeignEvent event(nullptr);
    EXPECT_THROW(event.Dispatch(handler), Comm_ExceptionX);
}

TEST(Comm_ExceptionTest, EachClassAnswersItsName)
{
    const Comm_ExceptionX base;
    const Comm_TerminateThreadX terminate;
    const Comm_SharedMemX sharedMem;
    // The pointers are of the base type, so the right names come back only if GetName is virtual.
    const struct {
        const Quarrix::Env_ExceptionX* exception;
        const char* name;
    } cases[] = {
        {&base, "Comm_ExceptionX"},
        {&terminate, "Comm_TerminateThreadX"},
        {&sharedMem, "Comm_SharedMemX"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, c.exception->GetName());
    // Both classes must be catchable as the module's base exception, which lets one handler cover
    // them.
    EXPECT_THROW(throw Comm_SharedMemX(), Comm_ExceptionX);
    EXPECT_THROW(throw Comm_TerminateThreadX(), Comm_ExceptionX);
}
