// The render control with its real threads: the local slave (the stand-in renderer beside
// this program) and one remote slave (the slave as its own process) render jobs that the
// producer of jobs wrote, and the control stitches them.
#include "RmControlSupport.h"
#include "RmTestSupport.h"

#include "ChildProcess.h"
#include "Env_ExceptionX.h"
#include "FS_Locator.h"
#include "IPC_Process.h"
#include "ProcessSearch.h"
#include "Jf_FileUtil.h"
#include "Net_Address.h"
#include "Net_Connection.h"
#include "Rs_SlavePrefs.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Thds_Time.h"
#include "Rm_RenderMaster.h"
#include "UnixCommand.h"
#include "Vid_Input.h"
#include "Win32_Windows.h"

#include "RawSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <algorithm>

using namespace Quarrix;

namespace {

constexpr uint16_t kLocalPort = 47331;

// The real remote threads, with a short answer time so that a silent slave fails soon.
class QuickFactory : public Rm_ThreadFactory {
public:
    Comm_QueueThread* MakeRemote(Comm_EventQueue& mainQueue, const Net_Address& slave) override
    {
        auto* thread = new Rm_RenderMaster(mainQueue, slave);
        thread->SetTimeOut(3);
        return thread;
    }
};

// The first pixel of every frame of an image file: the renderer marks it with the frame's
// number.
std::vector<uint32_t> FrameMarks(const std::string& path)
{
    std::vector<uint32_t> marks;
    Vid_Input input(LocatorOf(path, kImageType));
    const int32_t width = input.GetWidth(), height = input.GetHeight();
    for (int32_t n = 1; n <= input.GetFrameCount(); ++n) {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        input.SelectFrame(n, width);
        input.ReadRows(pixels.data(), height, 4 * width);
        input.EndFrame();
        marks.push_back(pixels[0]);
    }
    return marks;
}

// A relay on 127.0.0.1 in front of the slave that passes its first connection's first bytes
// on and then cuts it off inside a packet, as a broken line would; later connections pass
// whole.
class CuttingRelay {
public:
    CuttingRelay(uint16_t slavePort, size_t cutAfter)
        : fSlavePort(slavePort), fCutAfter(cutAfter), fThread([this] { Run(); }) {}
    ~CuttingRelay()
    {
        fStop = true;
        fThread.join();
    }
    uint16_t Port() const { return fListener.Port(); }

private:
    void Run()
    {
        bool first = true;
        // Bounded: the test ends the relay within its own time.
        while (!fStop) {
            RawSocket master = fListener.Accept(200);
            if (!master.IsValid())
                continue;
            RawSocket slave = RawSocket::ConnectTo(fSlavePort);
            Pass(master, slave, first ? fCutAfter : size_t(-1));
            first = false;
        }
    }
    // Both ways until either end closes; master to slave only up to limit bytes.
    void Pass(RawSocket& master, RawSocket& slave, size_t limit)
    {
        size_t sent = 0;
        const DWORD start = GetTickCount();
        while (!fStop && GetTickCount() - start < 60000) {
            const std::string up = master.ReceiveBytes(65536, 5);
            if (!up.empty()) {
                if (sent + up.size() > limit) {
                    slave.SendBytes(up.substr(0, limit - sent));
                    return;  // both closed at once: the packet is cut short
                }
                sent += up.size();
                if (!slave.SendBytes(up))
                    return;
            }
            const std::string down = slave.ReceiveBytes(65536, 5);
            if (!down.empty() && !master.SendBytes(down))
                return;
            if (up.empty() && down.empty() && (master.ReceivesEnd(0) || slave.ReceivesEnd(0)))
                return;
        }
    }

    RawListener fListener;
    uint16_t fSlavePort;
    size_t fCutAfter;
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

// Ends the renderers started from a folder: one whose slave was killed keeps running, since
// nobody tells it that its controller has gone.
void StopRenderersIn(const std::string& folder)
{
    EndProcessesOfProgram(folder + "Pixlor.exe");
}

int32_t CountStarting(const std::vector<std::string>& lines, const std::string& start)
{
    return int32_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.compare(0, start.size(), start) == 0;
    }));
}

class RmControlFarm : public ::testing::Test {
protected:
    void SetUp() override
    {
        StopRenderers();
        DeleteFileA((ProgramFolder() + "Pixlor.fault").c_str());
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
        ReleaseSlaveRenderers();
        StopRenderers();
        DeleteFileA((ProgramFolder() + "Pixlor.fault").c_str());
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

    void StartHost()
    {
        fHost = std::make_unique<ChildProcess>("\"" + fFarm + "SlaveTestHost.exe\"", fFarm,
                                               fFarm + "host.txt");
        ASSERT_TRUE(fHost->Started());
        const uint32_t start = Thds_CurrentMilliseconds();
        while (ReadWholeFile(fFarm + "host.txt").find("Waiting") == std::string::npos &&
               Thds_CurrentMilliseconds() - start < 10000)
            Thds_Sleep(20);
    }
    // The slave process ends at once. Its renderer would wait for it for ever: the block
    // they share is told that the controller has gone, as the slave would have said on exit.
    void KillSlave()
    {
        fHost->Kill();
        Rs_ControlBlock block(fPort);
        block.SetControllerAttached(false);
    }
    // Whatever became of the slave, its renderer is told that nobody controls it any more
    // (it then ends by itself) and ended.
    void ReleaseSlaveRenderers()
    {
        Rs_ControlBlock block(fPort);
        block.SetControllerAttached(false);
        StopRenderersIn(fFarm);
    }
    std::string Remote() const { return "127.0.0.1:" + std::to_string(fPort); }
    // Renders with the local slave and the remote one at address until every job is done
    // (at most a minute); during runs once the remote slave's renderer is at a frame. Answers the
    // messages.
    std::vector<std::string> Render(const std::string& address,
                                    const std::function<void()>& during = nullptr)
    {
        Fwg_WindowModel model;
        FakeWindow window;
        Rs_ControlBlock block(kLocalPort);
        block.AttachController();
        {
            Rm_DrovemarkControl control(&window, &model, &block, std::make_unique<QuickFactory>());
            control.AddSlave(address.c_str());
            control.ToggleRendering();
            const uint32_t began = Thds_CurrentMilliseconds();
            auto done = [&] {
                for (int32_t j = 0; j < control.JobCount(); ++j)
                    if (control.Job(j).State() != Rm_Job::kDone)
                        return false;
                return true;
            };
            bool ran = !during;
            while (!done() && Thds_CurrentMilliseconds() - began < 60000) {
                control.DrainMainQueue();
                // The control file has gone over: the slave's renderer is at work.
                if (!ran && CountStarting(window.lines, "Slave " + address +
                                                            " finished receiving file PixlorTemp") > 0) {
                    during();
                    ran = true;
                }
                Thds_Sleep(20);
            }
            fDone = done();
            for (int32_t j = 0; j < control.JobCount(); ++j)
                fCompletions.push_back(model.JobRow(j).columns[2]);
        }
        block.SetControllerAttached(false);
        std::string all;
        for (const std::string& line : window.lines)
            all += line + "\n";
        WriteWholeFile(WorkingFolder() + "farm-messages.txt", all);
        return window.lines;
    }

    std::string fFarm;
    std::string fOut;
    uint16_t fPort = 0;
    std::unique_ptr<ChildProcess> fHost;
    bool fDone = false;
    std::vector<std::string> fCompletions;
};

TEST_F(RmControlFarm, TheLocalAndARemoteSlaveRenderAnImageJobAndAStripJob)
{
    StartHost();

    Generate("--name Shot --frames 3 --size 32x24 --output \"" + fOut + "shot.img\"");
    Generate("--name Tall --kind strips --frames 3 --size 20x12 --output \"" + fOut + "tall.img\"");
    Generate("--name Clip --kind movie --frames 3 --size 16x12 --rate 10 --output \"" + fOut +
             "clip.mov\"");

    const std::vector<std::string> lines = Render(Remote());
    ASSERT_TRUE(fDone) << ReadWholeFile(WorkingFolder() + "farm-messages.txt");
    EXPECT_EQ(fCompletions, std::vector<std::string>(3, "100.00 %"));

    auto count = [&](const std::string& start) { return CountStarting(lines, start); };
    EXPECT_EQ(count("Finished stitching job Shot"), 1);
    EXPECT_EQ(count("Finished stitching job Tall"), 1);
    EXPECT_EQ(count("Slave local finished rendering frame"), 9 - count("Slave 127.0.0.1:"
                                                                       + std::to_string(fPort) +
                                                                       " finished rendering frame"));
    EXPECT_GE(count("Slave 127.0.0.1:" + std::to_string(fPort) + " finished rendering frame"), 1)
        << ReadWholeFile(WorkingFolder() + "farm-messages.txt");
    EXPECT_EQ(Jf_CountFiles(LocatorOf(JobsFolderPath())), 0) << "the stitched jobs' folders are gone";
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels = ImagePixels(fOut + "shot.img", width, height);
    EXPECT_EQ(32, width);
    EXPECT_EQ(24, height);
    EXPECT_EQ(0xFF000001u, pixels[0]);
    EXPECT_EQ(FrameMarks(fOut + "shot.img"),
              (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u}));
    pixels = ImagePixels(fOut + "tall.img", width, height);
    EXPECT_EQ(20, width);
    EXPECT_EQ(12, height);
    std::string probe;
    ASSERT_EQ(0, RunUnixCommand("ffprobe -v error -select_streams v:0 -count_frames "
                                "-show_entries stream=nb_read_frames,r_frame_rate -of "
                                "default=noprint_wrappers=1 '" + UnixPath(fOut + "clip.mov") + "'",
                                probe))
        << probe;
    EXPECT_NE(std::string::npos, probe.find("nb_read_frames=3")) << probe;
    EXPECT_NE(std::string::npos, probe.find("r_frame_rate=10/1")) << probe;
}

// Each fault costs the slave it hits; every frame still reaches the output once, in order,
// rendered by the other slave, and the failure is in the messages.
TEST_F(RmControlFarm, FaultsCostTheirSlaveButNoFrame)
{
    struct Case {
        const char* name;
        const char* localFault;   // beside this program: the local slave's renderer
        const char* remoteFault;  // beside the slave
        bool silent;              // the remote address answers nothing
        bool killSlave;           // the slave process ends mid-frame
        bool cut;                 // a relay cuts the first connection inside a packet
        const char* failed;       // the slave whose failure is reported
    } cases[] = {
        {"local renderer killed", "crash", nullptr, false, false, false, "local"},
        {"remote renderer killed", nullptr, "crash", false, false, false, "remote"},
        {"silent slave", nullptr, nullptr, true, false, false, "remote"},
        {"slave killed mid-frame", nullptr, "slow 150", false, true, false, "remote"},
        {"a block cut short on the wire", nullptr, nullptr, false, false, true, "remote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
        RemoveTree(JobsFolderPath());
        DeleteFileA((ProgramFolder() + "Pixlor.fault").c_str());
        DeleteFileA((fFarm + "Pixlor.fault").c_str());
        DeleteFileA((fOut + "shot.img").c_str());
        if (c.localFault)
            WriteWholeFile(ProgramFolder() + "Pixlor.fault", c.localFault);
        if (c.remoteFault)
            WriteWholeFile(fFarm + "Pixlor.fault", c.remoteFault);
        Generate("--name Shot --frames 3 --size 16x12 --output \"" + fOut + "shot.img\"");

        Net_Connection silent;
        std::string address = Remote();
        if (c.silent) {
            silent.Listen(Net_Address(Net_Address::kLoopback, uint16_t(0)));
            address = "127.0.0.1:" + std::to_string(silent.GetBoundPort());
        } else {
            StartHost();
        }
        std::unique_ptr<CuttingRelay> relay;
        if (c.cut) {
            relay = std::make_unique<CuttingRelay>(fPort, 200);
            address = "127.0.0.1:" + std::to_string(relay->Port());
        }
        fCompletions.clear();
        const std::vector<std::string> lines =
            Render(address, c.killSlave ? std::function<void()>([&] { KillSlave(); })
                                        : std::function<void()>());
        EXPECT_TRUE(fDone) << ReadWholeFile(WorkingFolder() + "farm-messages.txt");
        EXPECT_EQ(FrameMarks(fOut + "shot.img"),
                  (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u}));
        const std::string failed = std::string(c.failed) == "local" ? "local" : address;
        const std::string other = std::string(c.failed) == "local" ? address : "local";
        // A packet cut short is sent again on a fresh connection: the transfer may mend it
        // without costing the slave its frame.
        if (!c.cut)
            EXPECT_GE(CountStarting(lines, "An error was encountered at slave " + failed + ": "), 1)
                << ReadWholeFile(WorkingFolder() + "farm-messages.txt");
        EXPECT_EQ(CountStarting(lines, "Slave " + other + " finished rendering frame") +
                      CountStarting(lines, "Slave " + failed + " finished rendering frame"),
                  3);
        if (fHost) {
            WriteWholeFile(fFarm + "SlaveTestHost.stop", "");
            fHost->Wait(20000);
            fHost.reset();
            DeleteFileA((fFarm + "SlaveTestHost.stop").c_str());
        }
        ReleaseSlaveRenderers();
        if (c.silent)
            silent.Close();
        relay.reset();
        StopRenderers();
        } catch (const Quarrix::Env_ExceptionX& e) {
            ADD_FAILURE() << c.name << ": " << e.GetName();
        }
    }
}

} // namespace
