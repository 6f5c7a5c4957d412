// The render control with its real threads: the local slave (the stand-in renderer beside
// this program) and one remote slave (the slave as its own process) render jobs that the
// producer of jobs wrote, and the control stitches them.
#include "RmControlSupport.h"
#include "RmTestSupport.h"

#include "ChildProcess.h"
#include "FS_Locator.h"
#include "IPC_Process.h"
#include "Jf_FileUtil.h"
#include "Net_Address.h"
#include "Net_Connection.h"
#include "Rs_SlavePrefs.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quarrix;

namespace {

constexpr uint16_t kLocalPort = 47331;

class RmControlFarm : public ::testing::Test {
protected:
    void SetUp() override
    {
        StopRenderers();
        RemoveTree(JobsFolderPath());
        Rs_WriteSlavePort(kLocalPort);
        fFarm = WorkingFolder() + "slavefarm\\";
        fOut = WorkingFolder() + "renders\\";
        RemoveTree(fFarm);
        RemoveTree(fOut);
        MakeFolders(fFarm + "Preferences");
        MakeFolders(fOut);
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "SlaveTestHost.exe").c_str(),
                              (fFarm + "SlaveTestHost.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "Pixlor.exe").c_str(),
                              (fFarm + "Pixlor.exe").c_str(), FALSE));
        Net_Connection probe;
        probe.Listen(Net_Address(0u, uint16_t(0)));
        fPort = probe.GetBoundPort();
        probe.Close();
        WriteWholeFile(fFarm + "Preferences\\DrovemarkSlavePrefs",
                       std::string("\x00\x00\x00\x01", 4) + char(fPort >> 8) + char(fPort & 0xFF));
    }
    void TearDown() override
    {
        WriteWholeFile(fFarm + "SlaveTestHost.stop", "");
        if (fHost)
            fHost->Wait(20000);
        const FS_Locator renderer = LocatorOf(fFarm + "Pixlor.exe");
        const uint32_t start = Thds_CurrentMilliseconds();
        while (IPC_IsProgramRunning(renderer) && Thds_CurrentMilliseconds() - start < 8000)
            Thds_Sleep(50);
        StopRenderers();
        RemoveTree(JobsFolderPath());
        RemoveTree(fFarm);
        RemoveTree(fOut);
    }

    void Generate(const std::string& arguments)
    {
        ChildProcess jobs("\"" + ProgramFolder() + "farm-jobs.exe\" " + arguments, ProgramFolder(),
                          WorkingFolder() + "farm-jobs.txt");
        ASSERT_TRUE(jobs.Started());
        ASSERT_EQ(0, jobs.Wait(20000)) << ReadWholeFile(WorkingFolder() + "farm-jobs.txt");
    }

    std::string fFarm;
    std::string fOut;
    uint16_t fPort = 0;
    std::unique_ptr<ChildProcess> fHost;
};

TEST_F(RmControlFarm, TheLocalAndARemoteSlaveRenderAnImageJobAndAStripJob)
{
    fHost = std::make_unique<ChildProcess>("\"" + fFarm + "SlaveTestHost.exe\"", fFarm,
                                           fFarm + "host.txt");
    ASSERT_TRUE(fHost->Started());
    const uint32_t start = Thds_CurrentMilliseconds();
    while (ReadWholeFile(fFarm + "host.txt").find("Waiting") == std::string::npos &&
           Thds_CurrentMilliseconds() - start < 10000)
        Thds_Sleep(20);

    Generate("--name Shot --frames 3 --size 32x24 --output \"" + fOut + "shot.img\"");
    Generate("--name Tall --kind strips --frames 3 --size 20x12 --output \"" + fOut + "tall.img\"");

    Fwg_WindowModel model;
    FakeWindow window;
    Rs_ControlBlock block(kLocalPort);
    block.AttachController();
    {
        Rm_DrovemarkControl control(&window, &model, &block);
        ASSERT_EQ(control.JobCount(), 2);
        control.AddSlave(("127.0.0.1:" + std::to_string(fPort)).c_str());
        control.ToggleRendering();
        const uint32_t began = Thds_CurrentMilliseconds();
        auto done = [&] {
            for (int32_t j = 0; j < control.JobCount(); ++j)
                if (control.Job(j).State() != Rm_Job::kDone)
                    return false;
            return true;
        };
        while (!done() && Thds_CurrentMilliseconds() - began < 60000) {
            control.DrainMainQueue();
            Thds_Sleep(20);
        }
        std::string all;
        for (const std::string& line : window.lines)
            all += line + "\n";
        for (int32_t j = 0; j < control.JobCount(); ++j)
            all += "job " + control.Job(j).FolderName() + " state " +
                   std::to_string(control.Job(j).State()) + " done " +
                   std::to_string(control.Job(j).DoneCount()) + "\n";
        for (const std::string& box : window.boxes)
            all += "box " + box + "\n";
        all += "updates " + std::to_string(window.updates) + "\n";
        WriteWholeFile(WorkingFolder() + "farm-messages.txt", all);
        ASSERT_TRUE(done()) << all;
        EXPECT_EQ(model.JobRow(0).columns[2], "100.00 %");
        EXPECT_EQ(model.JobRow(1).columns[2], "100.00 %");
    }
    block.SetControllerAttached(false);

    auto count = [&](const std::string& start) {
        return std::count_if(window.lines.begin(), window.lines.end(), [&](const std::string& l) {
            return l.compare(0, start.size(), start) == 0;
        });
    };
    EXPECT_EQ(count("Finished stitching job Shot"), 1);
    EXPECT_EQ(count("Finished stitching job Tall"), 1);
    EXPECT_EQ(count("Slave local finished rendering frame"), 6 - count("Slave 127.0.0.1:"
                                                                       + std::to_string(fPort) +
                                                                       " finished rendering frame"));
    EXPECT_GE(count("Slave 127.0.0.1:" + std::to_string(fPort) + " finished rendering frame"), 1)
        << ::testing::PrintToString(window.lines);
    EXPECT_EQ(Jf_CountFiles(LocatorOf(JobsFolderPath())), 0) << "the stitched jobs' folders are gone";
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels = ImagePixels(fOut + "shot.img", width, height);
    EXPECT_EQ(32, width);
    EXPECT_EQ(24, height);
    EXPECT_EQ(0xFF000001u, pixels[0]);
    pixels = ImagePixels(fOut + "tall.img", width, height);
    EXPECT_EQ(20, width);
    EXPECT_EQ(12, height);
}

} // namespace
