// The render control over fake threads: what it hands out, what it shows, and how it takes
// the reports of its threads.
#include "RmControlSupport.h"
#include "RmTestSupport.h"

#include "Rm_MainEvent.h"
#include "TestFiles.h"
#include "TestFolders.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Drives a render control through a rig of fake threads, a fake window and a settable clock, and
// checks the commands, rows and log lines that come out. A typical test writes job folders, gets
// the rig, switches rendering on with ToggleRendering and reads the threads' commands with Take.
// It then posts the events a thread would send and calls Drain, which makes the control handle
// them. The jobs folder on disk is common to the tests, so it is cleared before and after each
// one. A job written before the rig exists is found when the control is built; one written later
// needs ScanJobs.
class RmControl : public ::testing::Test {
protected:
    // A folder left behind by an interrupted run would add jobs and shift the row numbers and
    // counts that the tests rely on.
    void SetUp() override { RemoveTree(JobsFolderPath()); }
    void TearDown() override
    {
        // The rig goes first, so that no control is alive any more when the job folders are
        // deleted.
        rig.reset();
        RemoveTree(JobsFolderPath());
    }
    ControlRig& Rig()
    {
        // Built at the first call and not in SetUp, so that a test can write its jobs beforehand
        // and have the new control find them.
        if (!rig)
            rig = std::make_unique<ControlRig>();
        return *rig;
    }
    // Two remote slaves besides the local one, which is disabled so that the remote ones
    // take the frames in order.
    ControlRig& RigWithSlaves(int32_t remotes)
    {
        ControlRig& r = Rig();
        // The local slave keeps index 0 although it is disabled, so the remote ones start at index
        // 1.
        r.control->SetSlaveEnabled(0, false);
        for (int32_t i = 0; i < remotes; ++i)
            r.control->AddSlave(("127.0.0." + std::to_string(2 + i)).c_str());
        return r;
    }
    // Looks for a whole line, not a part of one, anywhere in what the window has logged so far.
    // The rig must exist already, since it is used here without going through Rig().
    bool HasLine(const std::string& text)
    {
        for (const std::string& line : rig->window.lines)
            if (line == text)
                return true;
        return false;
    }

    // Null until Rig() is first called.
    std::unique_ptr<ControlRig> rig;
};

TEST_F(RmControl, StartsWithTheLocalSlaveAndGo)
{
    ControlRig& r = Rig();
    EXPECT_EQ(r.control->SlaveCount(), 1);
    // A slave row reads name, frame and state, with bars between them.
    EXPECT_EQ(r.SlaveRow(0), "local|No Frame|Idle");
    EXPECT_TRUE(r.window.updates > 0);
}

TEST_F(RmControl, SlaveAddressesTakeTheDefaultPortOrKeepTheirText)
{
    // A missing port becomes 1616, and the name then gains it. Text after the port's digits is
    // ignored for the number but stays in the name, as in 2000x. Ports 0 and 70000 lie outside 1
    // to 65535, and 99999999999 does not even fit into 32 bits.
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
        const char* name;
    } cases[] = {
        {"127.0.0.5", true, "127.0.0.5", 1616, "127.0.0.5:1616"},
        {"127.0.0.5:2000", true, "127.0.0.5", 2000, "127.0.0.5:2000"},
        {"127.0.0.5:2000x", true, "127.0.0.5", 2000, "127.0.0.5:2000x"},
        {"", false, "", 0, ""},
        {":", false, "", 0, ""},
        {"127.0.0.1:", false, "", 0, ""},
        {"127.0.0.1:0", false, "", 0, ""},
        {"127.0.0.1:70000", false, "", 0, ""},
        {"127.0.0.1:99999999999", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string host, name;
        uint16_t port = 0;
        ASSERT_EQ(Rm_ParseSlaveAddress(c.text, host, port, name), c.ok) << c.text;
        // The outputs are compared just for accepted addresses; what they hold after a refusal is
        // not laid down.
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
            EXPECT_EQ(name, c.name);
        }
    }
    ControlRig& r = Rig();
    // A refused address must throw and leave the slave list as it was.
    EXPECT_ANY_THROW(r.control->AddSlave("127.0.0.1:70000"));
    EXPECT_EQ(r.control->SlaveCount(), 1);
    r.control->AddSlave("127.0.0.5");
    EXPECT_EQ(r.control->SlaveName(1), "127.0.0.5:1616");
    EXPECT_EQ(r.SlaveRow(1), "127.0.0.5:1616|No Frame|Idle");
}

TEST_F(RmControl, IdleSlavesTakeWaitingFramesInOrderByNumber)
{
    // Written out of order: frames still go out by number.
    std::string folder = WriteJob("shot", {9, 7, 8});
    // The job has to be written before this call, because the test does no ScanJobs of its own.
    ControlRig& r = RigWithSlaves(2);
    ASSERT_EQ(r.control->JobCount(), 1);
    EXPECT_EQ(r.JobRow(0), "shot|Waiting|0.00 %");
    r.control->ToggleRendering();
    // A render command carries the frame number and a delay, here none. Take also empties the
    // thread's list, so a later Take shows just what came since.
    EXPECT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 7 0"});
    EXPECT_EQ(r.Slave(2)->Take(), std::vector<std::string>{"render 8 0"});
    EXPECT_TRUE(r.Slave(0)->Take().empty());
    EXPECT_EQ(r.control->Job(0).State(), Rm_Job::kRendering);

    // A finished frame frees the slave; its thread's idle report brings the next frame.
    r.Post(new Rm_MainEventRendering(r.Slave(1), 1000));
    r.Drain();
    EXPECT_TRUE(HasLine("Slave 127.0.0.2:1616 finished rendering frame 7 of job shot"));
    // The finish alone must not bring a new frame; that waits for the idle report.
    EXPECT_TRUE(r.Slave(1)->Take().empty());
    r.Post(new Rm_MainEventIdle(r.Slave(1)));
    r.Drain();
    EXPECT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 9 0"});
    // These are the last two frames, 8 and 9. The stitch may start only when both are done, and
    // the percentage then begins again at 0 for the stitching.
    r.Post(new Rm_MainEventRendering(r.Slave(2), 1000));
    r.Post(new Rm_MainEventRendering(r.Slave(1), 1000));
    r.Drain();
    EXPECT_EQ(r.stitcher->Take(), std::vector<std::string>{"stitch " + folder});
    EXPECT_EQ(r.JobRow(0), "shot|Stitching|0.00 %");

    r.Post(new Rm_MainEventStitching(r.stitcher, 0, folder));
    // 450 thousandths show as 45.00 %.
    r.Post(new Rm_MainEventStitching(r.stitcher, 450, folder));
    r.Drain();
    EXPECT_EQ(r.JobRow(0), "shot|Stitching|45.00 %");
    EXPECT_TRUE(HasLine("Started stitching job shot"));
    r.Post(new Rm_MainEventStitching(r.stitcher, 1000, folder));
    r.Drain();
    EXPECT_TRUE(HasLine("Finished stitching job shot"));
    EXPECT_EQ(r.JobRow(0), "shot|Done|100.00 %");
    // A finished stitch removes the job folder, while the job's row stays and reads Done.
    EXPECT_FALSE(FileExists(JobsFolderPath() + folder));
    // A late report for a folder gone adds nothing.
    size_t lines = r.window.lines.size();
    r.Post(new Rm_MainEventStitching(r.stitcher, 1000, "gone20200101000000"));
    r.Drain();
    EXPECT_EQ(r.window.lines.size(), lines);
}

TEST_F(RmControl, FinishedJobsWaitForGoAndEmptyJobsAreNeverStitched)
{
    ControlRig& r = RigWithSlaves(0);
    // The third argument marks both frames as done already, so this job needs nothing but its
    // stitch; the last one makes that a substitch.
    std::string strips = WriteJob("strips", {1, 2}, {1, 2}, true);
    std::string empty = WriteJob("empty", {});
    r.control->ScanJobs();
    ASSERT_EQ(r.control->JobCount(), 2);
    EXPECT_TRUE(r.stitcher->Take().empty());
    // Both jobs turn up in the same scan and their order is not assumed, so the row is found by
    // folder name. With two rows, the other one is 1 - stripsRow.
    int32_t stripsRow = r.control->Job(0).FolderName() == strips ? 0 : 1;
    EXPECT_EQ(r.JobRow(1 - stripsRow), "empty|Waiting|0.00 %");
    r.control->ToggleRendering();
    EXPECT_EQ(r.stitcher->Take(), std::vector<std::string>{"substitch " + strips});
    EXPECT_EQ(r.JobRow(stripsRow), "strips|Stitching|0.00 %");
    EXPECT_EQ(r.control->Job(1 - stripsRow).State(), Rm_Job::kWaiting);
}

TEST_F(RmControl, BusySlavesAbandonRetryOrPassTheirFrameOn)
{
    WriteJob("busy", {1});
    ControlRig& r = RigWithSlaves(1);
    // Not rendering: the frame is abandoned.
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    // Switches rendering off while slave 1 still holds frame 1, so that the busy report finds no
    // reason to try again.
    r.control->ToggleRendering();
    r.Post(new Rm_MainEventSlaveBusy(r.Slave(1), 7, "other"));
    r.Drain();
    EXPECT_TRUE(HasLine("Slave 127.0.0.2:1616 was busy with another job"));
    EXPECT_TRUE(HasLine("127.0.0.2:1616 abandoned frame 1"));
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kIdle);
    EXPECT_EQ(r.control->Job(0).WaitingCount(), 1u);

    // Rendering, no other slave: the same slave again after the delay.
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    r.Post(new Rm_MainEventSlaveBusy(r.Slave(1), 7, "other"));
    r.Drain();
    // The command goes out at once with the delay of 3000 inside it, and the slave counts as busy
    // meanwhile.
    EXPECT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 3000"});
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kBusy);

    // Another idle slave takes it; the busy one is Idle again once the delay is over.
    r.control->SetSlaveEnabled(0, true);
    r.Post(new Rm_MainEventSlaveBusy(r.Slave(1), 7, "other"));
    r.Drain();
    EXPECT_TRUE(HasLine("Frame was reassigned to local"));
    std::vector<std::string> local = r.Slave(0)->Take();
    // Must stop the test here, since back() on an empty vector is undefined. Just the last command
    // is compared, so earlier ones in the list do not matter.
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(local.back(), "render 1 0");
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kBusy);
    // The clock stands still unless the test moves it: 2999 is one short of the delay, and the
    // next step completes the 3000.
    r.now += 2999;
    r.Drain();
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kBusy);
    r.now += 1;
    r.Drain();
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kIdle);
}

TEST_F(RmControl, ErrorsDisableTheSlaveAndGiveItsFrameToAnother)
{
    WriteJob("err", {1});
    ControlRig& r = RigWithSlaves(2);
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    // Without a fault kind the error counts as the slave's own. Slave 2 is idle, as the job has a
    // single frame, and gets that frame within the same Drain.
    r.Post(new Rm_MainEventError(r.Slave(1), "Lost"));
    r.Drain();
    EXPECT_TRUE(HasLine("An error was encountered at slave 127.0.0.2:1616: Lost"));
    EXPECT_EQ(r.SlaveRow(1), "127.0.0.2:1616|No Frame|Error");
    EXPECT_FALSE(r.model.SlaveEnabled(1));
    EXPECT_EQ(r.Slave(2)->Take(), std::vector<std::string>{"render 1 0"});
    // Enabling the slave again also clears its error state.
    r.control->SetSlaveEnabled(1, true);
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kIdle);
    // An error without a thread belongs to no slave, so the message names none.
    r.Post(new Rm_MainEventError(nullptr, "Disk full"));
    r.Drain();
    EXPECT_TRUE(HasLine("An error was encountered: Disk full"));
}

// A failure of the master's own disk: no slave is disabled, no slave gets the frame until
// the delay has passed, then it goes out again (and again, for as long as the disk refuses).
TEST_F(RmControl, TheMastersOwnFailureDisablesNoSlaveAndHoldsTheFrameBackAWhile)
{
    // Two frames keep slave 2 occupied with frame 2 throughout, so slave 1 is the free one when
    // frame 1 comes due again.
    WriteJob("full", {1, 2});
    ControlRig& r = RigWithSlaves(2);
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    ASSERT_EQ(r.Slave(2)->Take(), std::vector<std::string>{"render 2 0"});
    // The second round shows that a repeated failure starts the full delay anew.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        r.Post(new Rm_MainEventError(r.Slave(1), "Couldn't write the frame into the folder X: the disk is full",
                                     Rm_MainEventError::kMasterFault));
        r.Drain();
        EXPECT_TRUE(HasLine("An error was encountered on the master: Couldn't write the frame "
                            "into the folder X: the disk is full; frame 1 of job full will be "
                            "tried again in 5 s"));
        EXPECT_TRUE(r.model.SlaveEnabled(1));
        EXPECT_EQ(r.SlaveRow(1), "127.0.0.2:1616|No Frame|Idle");
        EXPECT_EQ(r.control->Job(0).WaitingCount(), 1u);
        EXPECT_TRUE(r.Slave(1)->Take().empty());
        // Up to the last tick before the delay ends the frame must stay back; the tick after it
        // releases the frame.
        r.now += Rm_DrovemarkControl::kMasterRetryDelay - 1;
        r.Drain();
        EXPECT_TRUE(r.Slave(1)->Take().empty());
        r.now += 1;
        r.Drain();
        EXPECT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    }
    // The slave's own failure still disables it.
    r.Post(new Rm_MainEventError(r.Slave(2), "An error occurred while rendering"));
    r.Drain();
    EXPECT_FALSE(r.model.SlaveEnabled(2));
}

// A stitch that fails shows its failure in the job's row, and Go stitches it again.
TEST_F(RmControl, AFailedStitchShowsInTheJobRowAndGoStitchesAgain)
{
    ControlRig& r = RigWithSlaves(0);
    std::string folder = WriteJob("seam", {1}, {1});
    r.control->ScanJobs();
    r.control->ToggleRendering();
    ASSERT_EQ(r.stitcher->Take(), std::vector<std::string>{"stitch " + folder});
    EXPECT_EQ(r.JobRow(0), "seam|Stitching|0.00 %");
    // The folder name tells the control which job the failed stitch belongs to.
    r.Post(new Rm_MainEventError(r.stitcher, "Stitching error: file system error",
                                 Rm_MainEventError::kMasterFault, folder));
    r.Drain();
    // With the stitch given up, the percentage is that of the frames again, and the only frame is
    // done.
    EXPECT_EQ(r.JobRow(0), "seam|Error|100.00 %");
    EXPECT_TRUE(HasLine("An error was encountered while stitching job seam: Stitching error: "
                        "file system error; press Go to stitch it again"));
    // Rendering is still on after the failure, so the first call switches it off and the second is
    // the Go that stitches again.
    r.control->ToggleRendering();
    r.control->ToggleRendering();
    EXPECT_EQ(r.stitcher->Take(), std::vector<std::string>{"stitch " + folder});
    EXPECT_EQ(r.JobRow(0), "seam|Stitching|0.00 %");
}

// A removed slave's thread is told to stop at once, and the job it had a frame of is
// stitched only once that thread has ended.
TEST_F(RmControl, ARemovedSlavesThreadStopsAndTheStitchWaitsForItsEnd)
{
    std::string folder = WriteJob("gone", {1});
    ControlRig& r = RigWithSlaves(2);
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    // The pointer is taken before the removal, because the test goes on using this thread
    // afterwards.
    FakeThread* removed = r.Slave(1);
    // Keeps the fake thread from ending when told to, so the time between the request and the real
    // end can be checked.
    removed->lingers = true;
    r.control->RemoveSlave(1);
    EXPECT_TRUE(removed->IsTerminateRequested());
    EXPECT_EQ(r.Slave(2)->Take(), std::vector<std::string>{"render 1 0"});
    // The retired thread's late report counts for nothing.
    r.Post(new Rm_MainEventRendering(removed, 1000));
    r.Post(new Rm_MainEventRendering(r.Slave(2), 1000));
    r.Drain();
    EXPECT_TRUE(HasLine("Slave 127.0.0.3:1616 finished rendering frame 1 of job gone"));
    // The frame is done, yet the job waits: the retired thread holds the stitch back.
    EXPECT_EQ(r.JobRow(0), "gone|Waiting|100.00 %");
    EXPECT_TRUE(r.stitcher->Take().empty()) << "no stitch while an old thread may still write";
    EXPECT_EQ(r.control->RetiredThreadCount(), 1);
    removed->lingers = false;
    // Gives up after 200 rounds of 10 ms, about two seconds, so a thread that never ends fails the
    // check below and does not hang the test.
    for (int i = 0; i < 200 && r.control->RetiredThreadCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.Drain();
    }
    EXPECT_EQ(r.control->RetiredThreadCount(), 0);
    EXPECT_EQ(r.stitcher->Take(), std::vector<std::string>{"stitch " + folder});
}

TEST_F(RmControl, FileAndProgressReportsShowInTheSlaveRow)
{
    WriteJob("files", {4});
    ControlRig& r = RigWithSlaves(1);
    r.control->ToggleRendering();
    // The last argument gives the direction: true shows as ->, false as <-.
    r.Post(new Rm_MainEventFile(r.Slave(1), 250, "scene.txt", true));
    r.Drain();
    EXPECT_EQ(r.SlaveRow(1), "127.0.0.2:1616|4|-> scene.txt");
    r.Post(new Rm_MainEventFile(r.Slave(1), 1000, "out.img", false));
    r.Drain();
    EXPECT_EQ(r.SlaveRow(1), "127.0.0.2:1616|4|<- out.img");
    EXPECT_TRUE(HasLine("Slave 127.0.0.2:1616 finished sending file out.img"));
    // A rendering report below 1000 finishes nothing; it just replaces the file name in the row
    // with Rendering.
    r.Post(new Rm_MainEventRendering(r.Slave(1), 10));
    r.Drain();
    EXPECT_EQ(r.SlaveRow(1), "127.0.0.2:1616|4|Rendering");
}

TEST_F(RmControl, RemovalsKeepEveryFrameAndEveryJobReferenceRight)
{
    ControlRig& r = RigWithSlaves(2);
    r.control->RemoveSlave(0);
    ASSERT_EQ(r.window.boxes.size(), 1u);
    EXPECT_EQ(r.window.boxes[0], "You can't remove the local slave.  Please disable it instead.");

    // A scan after each job fixes the order: first is row 0 and second is row 1.
    WriteJob("first", {1});
    r.control->ScanJobs();
    WriteJob("second", {1, 2});
    r.control->ScanJobs();
    ASSERT_EQ(r.control->JobCount(), 2);
    // First job done by slave 1, then slave 2 holds a frame of the second job.
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    // This is frame 1 of the second job, since the first job has just one frame and slave 1 holds
    // it.
    ASSERT_EQ(r.Slave(2)->Take(), std::vector<std::string>{"render 1 0"});
    r.control->RemoveJob(0);
    EXPECT_EQ(r.window.boxes.back(),
              "To remove a Drovemark job, you must stop rendering and, if necessary, wait till "
              "no slave machine is rendering from that job.");
    r.control->ToggleRendering();
    r.Post(new Rm_MainEventRendering(r.Slave(1), 1000));
    r.Drain();
    // Drops whatever the stitcher was told, which is not the point here.
    r.stitcher->Take();
    // Allowed now although slave 2 is still rendering, because its frame belongs to the other job.
    // That job moves from row 1 to row 0.
    r.control->RemoveJob(0);
    ASSERT_EQ(r.control->JobCount(), 1);
    // The report now marks the second job's frame, at its new position.
    r.Post(new Rm_MainEventRendering(r.Slave(2), 1000));
    r.Drain();
    EXPECT_EQ(r.control->Job(0).DoneCount(), 1u);
    EXPECT_TRUE(HasLine("Slave 127.0.0.3:1616 finished rendering frame 1 of job second"));

    // A slave removed while transferring gives its frame back; its thread is reaped.
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 2 0"});
    r.Post(new Rm_MainEventFile(r.Slave(1), 10, "scene.txt", true));
    r.Drain();
    r.control->RemoveSlave(1);
    EXPECT_EQ(r.control->Job(0).WaitingCount(), 0u);  // went straight to slave 2
    EXPECT_EQ(r.Slave(2)->Take(), std::vector<std::string>{"render 2 0"});
    EXPECT_EQ(r.control->RetiredThreadCount(), 1);
    r.threads[1]->RequestTerminate();
    for (int i = 0; i < 200 && r.control->RetiredThreadCount() > 0; ++i) {
        r.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(r.control->RetiredThreadCount(), 0);
}

TEST_F(RmControl, DisabledJobsWaitAndDamagedFoldersAreReportedOnce)
{
    WriteJob("a", {1});
    ControlRig& r = RigWithSlaves(1);
    r.control->ToggleJobEnabled(0);
    EXPECT_FALSE(r.control->IsJobEnabled(0));
    EXPECT_FALSE(r.model.JobEnabled(0));
    r.control->ToggleRendering();
    // Rendering is on, but a disabled job hands out no frame. Enabling it below is enough to send
    // the frame, without another Go.
    EXPECT_TRUE(r.Slave(1)->Take().empty());
    r.control->ToggleJobEnabled(0);
    EXPECT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});

    // A job folder without its control files.
    std::string broken = WriteJob("broken", {1});
    RemoveTree(JobsFolderPath() + broken + "\\Control Files\\");
    // Two scans meet the same damaged folder, yet one message box is expected and the folder does
    // not become a job.
    r.control->ScanJobs();
    r.control->ScanJobs();
    ASSERT_EQ(r.window.boxes.size(), 1u);
    EXPECT_EQ(r.window.boxes[0],
              "There are errors in the Drovemark control files generated by HV.  You may wish to "
              "exit Drovemark, delete the Drovemark Jobs directory and regenerate the jobs in "
              "order to receive best performance.");
    EXPECT_EQ(r.control->JobCount(), 1);
}

TEST_F(RmControl, AnUnreadableDescriptorAtTheLastFrameIsReportedAndGoStitchesAgain)
{
    std::string folder = WriteJob("lost", {1});
    ControlRig& r = RigWithSlaves(1);
    r.control->ToggleRendering();
    r.Slave(1)->Take();
    const std::string descriptor = JobsFolderPath() + folder + "\\Drovemark_temp.dvt";
    // Kept so that the descriptor can be put back before the second attempt.
    const std::string saved = ReadWholeFile(descriptor);
    WriteWholeFile(descriptor, "x");
    // The job's last frame is done, which is when the control turns to the stitch and meets the
    // spoilt descriptor. The slave must still come free, and the job goes back to waiting.
    r.Post(new Rm_MainEventRendering(r.Slave(1), 1000));
    r.Drain();
    EXPECT_TRUE(r.stitcher->Take().empty());
    EXPECT_EQ(r.control->Job(0).State(), Rm_Job::kWaiting);
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kIdle);
    EXPECT_FALSE(r.window.lines.empty());
    WriteWholeFile(descriptor, saved);
    // Off and on again: with the descriptor restored, this Go gets the stitch out without
    // rendering the frame anew.
    r.control->ToggleRendering();
    r.control->ToggleRendering();
    EXPECT_EQ(r.stitcher->Take(), std::vector<std::string>{"stitch " + folder});
}

} // namespace

namespace {

TEST_F(RmControl, AThreadsFirstIdleReportDoesNotTakeTheFrameItWasGivenBeforeIt)
{
    WriteJob("race", {1, 2});
    ControlRig& r = RigWithSlaves(1);
    r.control->ToggleRendering();
    ASSERT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 1 0"});
    // This report stands for a thread that announces itself idle after the control has already
    // given it frame 1. Taking it at its word would free the slave and send frame 2 too early.
    r.Post(new Rm_MainEventIdle(r.Slave(1)));
    r.Drain();
    EXPECT_TRUE(r.Slave(1)->Take().empty());
    EXPECT_EQ(r.control->Slave(1).State(), Rm_Slave::kRendering);
    r.Post(new Rm_MainEventRendering(r.Slave(1), 1000));
    // After the finish the same kind of report does count, and brings frame 2.
    r.Post(new Rm_MainEventIdle(r.Slave(1)));
    r.Drain();
    EXPECT_EQ(r.Slave(1)->Take(), std::vector<std::string>{"render 2 0"});
}

} // namespace
