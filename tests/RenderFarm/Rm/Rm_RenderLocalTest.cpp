// The local render thread with the stand-in renderer beside this program, as the master's
// local slave runs it.

#include "RmTestSupport.h"

#include "Rm_RenderEvent.h"
#include "Rm_RenderLocal.h"

#include "Rs_ControlBlock.h"
#include "Rs_SlavePrefs.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quarrix;

namespace {

constexpr uint16_t kPort = 47321;

class RmLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        StopRenderers();
        Rs_WriteSlavePort(kPort);
        DeleteFileA((ProgramFolder() + "Pixlor.fault").c_str());
        fInputs = WorkingFolder() + "local\\";
        RemoveTree(fInputs);
        MakeFolders(fInputs);
        fBlock = std::make_unique<Rs_ControlBlock>(kPort);
        fBlock->AttachController();
        fThread = std::make_unique<Rm_RenderLocal>(fLog.Queue(), *fBlock);
        ASSERT_TRUE(fThread->Start());
        ASSERT_TRUE(fLog.WaitForEvent("idle"));
        fLog.Clear();
    }
    void TearDown() override
    {
        fThread->RequestTerminate();
        fThread->Join(20000);
        fThread.reset();
        fBlock->SetControllerAttached(false);
        StopRenderers();
        fBlock.reset();
        DeleteFileA((ProgramFolder() + "Pixlor.fault").c_str());
        DeleteFileA((ProgramFolder() + "Pixlor.ccn").c_str());
        DeleteFileA((ProgramFolder() + "Drovemark_Output.img").c_str());
        RemoveTree(fInputs);
    }

    void Fault(const std::string& word)
    {
        if (word.empty())
            DeleteFileA((ProgramFolder() + "Pixlor.fault").c_str());
        else
            WriteWholeFile(ProgramFolder() + "Pixlor.fault", word);
    }
    // A frame whose input is the scene beside the inputs, its output in the job's folder.
    void Render(int32_t frame, int16_t height = 6)
    {
        WriteWholeFile(fInputs + "scene.txt", "the local scene");
        const RCP_ControlFileEntries entries = {Entry(fInputs + "scene.txt", kTextType),
                                                Entry(fInputs + "elsewhere.img", kImageType, 1)};
        const std::string control = fInputs + "control" + std::to_string(frame) + ".ccn";
        WriteControlFile(control, frame, 8, height, entries);
        fThread->PostEvent(new Rm_RenderEventRender("Shot", "Shot20040305140709",
                                                    LocatorOf(control, kControlType),
                                                    LocatorOf(Output(frame), kImageType), 0));
    }
    std::string Output(int32_t frame) { return fInputs + "Frame" + std::to_string(frame) + ".img"; }
    // Waits for the frame's last event: idle after a finished frame, or an error.
    std::string Outcome(uint32_t milliseconds = 30000)
    {
        std::string last;
        fLog.WaitFor([&](const std::vector<LoggedEvent>& e) {
            for (const LoggedEvent& x : e) {
                if (x.kind == LoggedEvent::kIdle || x.kind == LoggedEvent::kError) {
                    last = x.Describe();
                    return true;
                }
            }
            return false;
        }, milliseconds);
        return last;
    }

    std::string fInputs;
    EventLog fLog;
    std::unique_ptr<Rs_ControlBlock> fBlock;
    std::unique_ptr<Rm_RenderLocal> fThread;
};

} // namespace

TEST_F(RmLocal, AFrameRendersBesideTheProgramAndTheRendererStaysForTheNext)
{
    WriteWholeFile(ProgramFolder() + "Pixlor.ccn", "a stale control file of an earlier frame");
    Render(3);
    ASSERT_EQ("idle", Outcome());
    const std::vector<std::string> d = fLog.Descriptions();
    EXPECT_EQ("rendering 0", d.front());
    EXPECT_EQ("rendering 1000", d[d.size() - 2]);
    int32_t width = 0, height = 0;
    EXPECT_EQ(0xFF000003u, ImagePixels(Output(3), width, height)[0]);
    // The renderer's copy: the output beside the program, every other entry its original.
    const RCP_ControlFileEntries copy = ReadControlFileEntries(ProgramFolder() + "Pixlor.ccn");
    ASSERT_EQ(2u, copy.size());
    FS_Locator local;
    copy[0].GetLocalPath(local);
    EXPECT_EQ(0u, local.GetComponentCount());
    copy[1].GetLocalPath(local);
    EXPECT_STREQ("Drovemark_Output.img", local.GetLastComponent().CStr());
    EXPECT_EQ(1u, RendererIds().size());

    // Already running: the next frame is only asked for.
    fLog.Clear();
    Render(4);
    ASSERT_EQ("idle", Outcome());
    EXPECT_EQ(0xFF000004u, ImagePixels(Output(4), width, height)[0]);
    EXPECT_EQ(1u, RendererIds().size());
}

TEST_F(RmLocal, AFailedFrameLeavesNothingThatStopsTheNextOne)
{
    Fault("fail");
    Render(5);
    EXPECT_EQ("error The frame failed as the side file asks", Outcome());
    // The error text of the failed frame is gone with the next request.
    Fault("");
    fLog.Clear();
    Render(6);
    EXPECT_EQ("idle", Outcome());
    // A renderer that finishes without a picture does not pass the last frame's off as its.
    Fault("nothing");
    fLog.Clear();
    Render(7);
    EXPECT_EQ("error File system error", Outcome());
    EXPECT_FALSE(FileExists(Output(7)));
}

TEST_F(RmLocal, RendererFaultsEndTheFrameWithTheirTexts)
{
    Fault("crash");
    Render(8);
    EXPECT_EQ("error The local Pixlor application crashed.", Outcome());
    StopRenderers();
    fBlock->SetPixlorRunning(false);

    // A renderer that never attaches: the frame fails once the limit has passed.
    Fault("noattach");
    fThread->SetAttachTimeOut(2500);
    fLog.Clear();
    const uint32_t start = Thds_CurrentMilliseconds();
    Render(9);
    EXPECT_EQ("error The Pixlor application couldn't be launched on the local machine", Outcome());
    EXPECT_GE(Thds_CurrentMilliseconds() - start, 2500u);
    EXPECT_LT(Thds_CurrentMilliseconds() - start, 8000u);
}

TEST_F(RmLocal, WhileTheRendererWorksOneEventComesEachSecond)
{
    Fault("slow 400");
    Render(10, 8);
    ASSERT_EQ("idle", Outcome());
    const std::vector<LoggedEvent> rendering = fLog.OfKind(LoggedEvent::kRendering);
    ASSERT_GE(rendering.size(), 4u);
    for (size_t i = 1; i + 1 < rendering.size(); ++i)
        EXPECT_GE(rendering[i].milliseconds - rendering[i - 1].milliseconds, 800u);
}

TEST_F(RmLocal, AStopWhileRenderingAsksTheRendererToAbort)
{
    Fault("slow 500");
    Render(11, 20);
    ASSERT_TRUE(fLog.WaitFor([](const std::vector<LoggedEvent>& e) { return e.size() >= 2; }));
    fThread->RequestTerminate();
    ASSERT_TRUE(fThread->Join(10000));
    EXPECT_TRUE(fBlock->GetAbortRequest());
    fLog.Drain();
    for (const LoggedEvent& e : fLog.Events())
        EXPECT_EQ(LoggedEvent::kRendering, e.kind) << e.Describe();
}

TEST_F(RmLocal, WithoutTheRendererTheFrameFailsAndItsControlFileStays)
{
    const std::string program = ProgramFolder() + "Pixlor.exe";
    ASSERT_TRUE(MoveFileA(program.c_str(), (program + ".away").c_str()));
    Render(12);
    const std::string outcome = Outcome();
    MoveFileA((program + ".away").c_str(), program.c_str());
    EXPECT_EQ("error The Pixlor application couldn't be found on the local machine", outcome);
    EXPECT_TRUE(FileExists(ProgramFolder() + "Pixlor.ccn"));
}
