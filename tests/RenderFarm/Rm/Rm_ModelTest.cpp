// The job and slave records, the main events and the worker threads' common loop.

#include "RmTestSupport.h"

#include "Rm_Job.h"
#include "Rm_MainEvent.h"
#include "Rm_RenderEvent.h"
#include "Rm_RenderLocal.h"
#include "Rm_RenderMaster.h"
#include "Rm_Slave.h"
#include "Rm_Stitcher.h"
#include "Rm_StitcherEvent.h"

#include "Net_Address.h"
#include "Rs_ControlBlock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Rm_Job ThreeFrames()
{
    return Rm_Job("Shot20040305140709", "Shot", "20040305140709",
                  {{7, true}, {8, false}, {9, false}});
}

} // namespace

TEST(RmModel, AJobCountsItsFramesAndMovesThemBetweenStates)
{
    Rm_Job job = ThreeFrames();
    EXPECT_EQ(3, job.FrameCount());
    EXPECT_EQ(1u, job.DoneCount());
    EXPECT_EQ(2u, job.WaitingCount());
    EXPECT_EQ(Rm_Job::kWaiting, job.State());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, job.DoneFraction());
    EXPECT_FALSE(job.IsDisabled());
    EXPECT_EQ(8, job.FrameNumber(1));

    // Every row of the transition table: from, to, then done and waiting counts.
    struct Step {
        int32_t index, to;
        uint32_t done, waiting;
        int32_t jobState;
    } const steps[] = {
        {1, 1, 1, 1, Rm_Job::kRendering},  // waiting -> assigned
        {1, 0, 2, 1, Rm_Job::kRendering},  // assigned -> done
        {1, 2, 1, 2, Rm_Job::kRendering},  // done -> waiting
        {2, 0, 2, 1, Rm_Job::kRendering},  // waiting -> done
        {2, 1, 1, 1, Rm_Job::kRendering},  // done -> assigned
        {2, 2, 1, 2, Rm_Job::kRendering},  // assigned -> waiting
        {2, 2, 1, 2, Rm_Job::kRendering},  // the same state: nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.index << " to " << s.to);
        job.SetFrameState(s.index, s.to);
        EXPECT_EQ(s.to, job.FrameState(s.index));
        EXPECT_EQ(s.done, job.DoneCount());
        EXPECT_EQ(s.waiting, job.WaitingCount());
        EXPECT_EQ(s.jobState, job.State());
    }
    // Asking for assigned makes the job Rendering even when the frame already is.
    job.SetFrameState(1, 1);
    job.SetState(Rm_Job::kWaiting);
    job.SetFrameState(1, 1);
    EXPECT_EQ(Rm_Job::kRendering, job.State());
    // Outside the frames nothing changes.
    job.SetFrameState(3, 0);
    job.SetFrameState(-1, 0);
    EXPECT_EQ(-1, job.FrameState(3));
    EXPECT_EQ(1u, job.DoneCount() + 0u * job.WaitingCount());
}

TEST(RmModel, JobsSortByTheirStampAndTextsNameTheStates)
{
    std::vector<Rm_Job> jobs = {
        Rm_Job("A20040306000000", "A", "20040306000000", {}),
        Rm_Job("Z20040305000000", "Z", "20040305000000", {}),
    };
    std::sort(jobs.begin(), jobs.end());
    EXPECT_EQ("Z", jobs.front().DisplayName());
    // A job without frames has nothing left to do.
    EXPECT_FLOAT_EQ(1.0f, jobs.front().DoneFraction());

    const char* const jobTexts[] = {"Waiting", "Rendering", "Stitching", "Error", "Done"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(jobTexts[i], Rm_JobStateText(i));
    EXPECT_STREQ("", Rm_JobStateText(5));
    const char* const slaveTexts[] = {"Transferring File", "Rendering", "Idle", "Error", "Busy"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(slaveTexts[i], Rm_SlaveStateText(i));
    EXPECT_STREQ("", Rm_SlaveStateText(-1));

    Rm_Slave slave("10.0.0.5:1616", nullptr);
    EXPECT_EQ(Rm_Slave::kIdle, slave.State());
    EXPECT_EQ(-1, slave.JobIndex());
    EXPECT_STREQ("Idle", Rm_SlaveStateText(slave.State()));
    slave.Assign(2, 5);
    EXPECT_EQ(Rm_Slave::kRendering, slave.State());
    EXPECT_EQ(5, slave.FrameIndex());
    slave.SetState(Rm_Slave::kBusy);
    slave.ClearJob();
    EXPECT_EQ(Rm_Slave::kBusy, slave.State());
    EXPECT_STREQ("Busy", Rm_SlaveStateText(slave.State()));
    slave.Assign(1, 1);
    slave.Release();
    EXPECT_EQ(Rm_Slave::kIdle, slave.State());
    EXPECT_EQ(-1, slave.JobIndex());
}

TEST(RmMainEvents, FileProgressIsInThousandthsAndEachEventReachesItsHandler)
{
    EXPECT_EQ(250, Rm_MainEventFile::PerMille(500, 2000));
    EXPECT_EQ(0, Rm_MainEventFile::PerMille(0, 0));
    EXPECT_EQ(1000, Rm_MainEventFile::PerMille(2000, 2000));
    // Sizes whose product with 1000 leaves 32 bits.
    EXPECT_EQ(999, Rm_MainEventFile::PerMille(4294000000ll, 4294967295ll));

    EventLog log;
    Comm_QueueThread* sender = reinterpret_cast<Comm_QueueThread*>(&log);
    log.Queue().Post(new Rm_MainEventSlaveBusy(sender, 7, "Other"));
    log.Queue().Post(new Rm_MainEventFile(sender, 250, "scene.txt", true));
    log.Queue().Post(new Rm_MainEventError(sender, "Unknown error"));
    log.Queue().Post(new Rm_MainEventFolderStitching(sender, "Stitching..."));
    log.Queue().Post(new Rm_MainEventStitching(sender, 500, "Job20040305140709"));
    log.Queue().Post(new Rm_MainEventRendering(sender, 1000));
    log.Queue().Post(new Rm_MainEventIdle(sender));
    log.Drain();
    EXPECT_EQ((std::vector<std::string>{"busy 7 Other", "file 250 scene.txt >", "error Unknown error",
                                        "folder Stitching...", "stitching 500 Job20040305140709",
                                        "rendering 1000", "idle"}),
              log.Descriptions());
    for (const LoggedEvent& e : log.Events())
        EXPECT_EQ(sender, e.sender);
}

TEST(RmWorkers, EachWorkerEndsWithItsExitCode)
{
    EventLog log;
    Rm_RenderMaster remote(log.Queue(), Net_Address(Net_Address::kLoopback, 1), 0x0A000001);
    Rs_ControlBlock block(47123);
    Rm_RenderLocal local(log.Queue(), block);
    Rm_Stitcher stitcher(log.Queue());
    // Asked to stop before they run: the render threads still report idle first.
    remote.RequestTerminate();
    local.RequestTerminate();
    stitcher.RequestTerminate();
    EXPECT_EQ(13, remote.Run());
    EXPECT_EQ(14, local.Run());
    EXPECT_EQ(15, stitcher.Run());
    log.Drain();
    EXPECT_EQ((std::vector<std::string>{"idle", "idle"}), log.Descriptions());
}

TEST(RmWorkers, AStartedWorkerEndsOnTheAbortEventAndSurvivesAFailingEvent)
{
    EventLog log;
    Rm_Stitcher stitcher(log.Queue());
    ASSERT_TRUE(stitcher.Start());
    // A job that is not there fails, and the thread goes on with the next event.
    stitcher.PostEvent(new Rm_StitcherEventStitch("Missing20040305140709"));
    stitcher.PostEvent(new Rm_StitcherEventSubframeStitch("Missing20040305140709"));
    EXPECT_TRUE(log.WaitFor([](const std::vector<LoggedEvent>& e) { return e.size() == 2; }));
    for (const LoggedEvent& e : log.Events())
        EXPECT_EQ(LoggedEvent::kError, e.kind);
    // The stitcher's own stop wakes nobody; the control posts the abort first.
    stitcher.PostEvent(new Rm_StitcherEventAbort);
    EXPECT_TRUE(stitcher.Join(10000));
}
