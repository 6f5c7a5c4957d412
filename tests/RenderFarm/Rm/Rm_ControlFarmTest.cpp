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
#include "PixlorFrame.h"
#include "RCP_SlaveFiles.h"
#include "Rm_RenderLocal.h"
#include "FS_Util.h"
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
#include <map>
#include <thread>

#include <algorithm>

using namespace Quarrix;

namespace {

constexpr uint16_t kLocalPort = 47331;

// The real remote threads, with a short answer time so that a silent slave fails soon (or
// the one given), under the machine's master id or the one given.
class QuickFactory : public Rm_ThreadFactory {
public:
    explicit QuickFactory(int32_t timeOut = 3, int32_t masterId = 0)
        : fTimeOut(timeOut), fMasterId(masterId) {}
    Comm_QueueThread* MakeRemote(Comm_EventQueue& mainQueue, const Net_Address& slave) override
    {
        auto* thread = fMasterId ? new Rm_RenderMaster(mainQueue, slave, fMasterId)
                                 : new Rm_RenderMaster(mainQueue, slave);
        thread->SetTimeOut(fTimeOut);
        return thread;
    }

private:
    int32_t fTimeOut;
    int32_t fMasterId;
};

// How often each frame was rendered to its end, by the renderers' logs.
std::map<int32_t, int32_t> RendersByFrame(const std::vector<std::string>& logs)
{
    std::map<int32_t, int32_t> renders;
    for (const std::string& log : logs)
        for (const PixlorLogLine& line : PixlorParseLog(ReadWholeFile(log)))
            if (line.event == "done")
                ++renders[line.frame];
    return renders;
}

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
        // A folder of its own for each case: a renderer of an earlier case that Wine has not
        // yet let go of still holds that case's copy of the program.
        fFarm = WorkingFolder() + "slavefarm-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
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
        return RenderWith(address, std::make_unique<QuickFactory>(),
                          during ? std::function<void(Rm_DrovemarkControl&)>(
                                       [&](Rm_DrovemarkControl&) { during(); })
                                 : nullptr);
    }
    // The same with the factory given; each runs at every pass of the control's timer.
    std::vector<std::string> RenderWith(const std::string& address,
                                        std::unique_ptr<Rm_ThreadFactory> factory,
                                        const std::function<void(Rm_DrovemarkControl&)>& during,
                                        const std::function<void(Rm_DrovemarkControl&)>& each =
                                            nullptr,
                                        uint32_t limit = 60000)
    {
        Fwg_WindowModel model;
        FakeWindow window;
        Rs_ControlBlock block(kLocalPort);
        block.AttachController();
        fDisabled.clear();
        {
            Rm_DrovemarkControl control(&window, &model, &block, std::move(factory));
            control.AddSlave(address.c_str());
            control.ToggleRendering();
            const uint32_t began = Thds_CurrentMilliseconds();
            fBegan = began;
            auto done = [&] {
                for (int32_t j = 0; j < control.JobCount(); ++j)
                    if (control.Job(j).State() != Rm_Job::kDone)
                        return false;
                return true;
            };
            bool ran = !during;
            while (!done() && Thds_CurrentMilliseconds() - began < limit) {
                control.DrainMainQueue();
                // The control file has gone over: the slave's renderer is at work.
                if (!ran && CountStarting(window.lines, "Slave " + address +
                                                            " finished receiving file PixlorTemp") > 0) {
                    fDuring = Thds_CurrentMilliseconds();
                    during(control);
                    ran = true;
                }
                if (each)
                    each(control);
                Thds_Sleep(20);
            }
            fDone = done();
            for (int32_t j = 0; j < control.JobCount(); ++j)
                fCompletions.push_back(model.JobRow(j).columns[2]);
            for (int32_t i = 0; i < control.SlaveCount(); ++i)
                if (!control.IsSlaveEnabled(i))
                    fDisabled.push_back(control.SlaveName(i));
        }
        block.SetControllerAttached(false);
        std::string all;
        for (const std::string& line : window.lines)
            all += line + "\n";
        WriteWholeFile(WorkingFolder() + "farm-messages.txt", all);
        return window.lines;
    }
    std::string Messages() const { return ReadWholeFile(WorkingFolder() + "farm-messages.txt"); }
    std::vector<std::string> Logs() const
    {
        return {ProgramFolder() + "Pixlor.log", fFarm + "Pixlor.log"};
    }
    void ClearLogs()
    {
        for (const std::string& log : Logs())
            DeleteFileA(log.c_str());
    }

    std::string fFarm;
    std::string fOut;
    uint16_t fPort = 0;
    std::unique_ptr<ChildProcess> fHost;
    bool fDone = false;
    std::vector<std::string> fCompletions;
    // The slaves disabled when the run ended.
    std::vector<std::string> fDisabled;
    uint32_t fBegan = 0;
    uint32_t fDuring = 0;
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
        // The transport may mend the fault itself: a request cut short goes again on a fresh
        // connection, which the relay passes whole; whether the slave then fails depends on
        // where the cut fell and how soon the slave dropped the broken connection.
        bool mayRecover;
    } cases[] = {
        {"local renderer killed", "crash", nullptr, false, false, false, "local", false},
        {"remote renderer killed", nullptr, "crash", false, false, false, "remote", false},
        {"silent slave", nullptr, nullptr, true, false, false, "remote", false},
        {"slave killed mid-frame", nullptr, "slow 150", false, true, false, "remote", false},
        {"a block cut short on the wire", nullptr, nullptr, false, false, true, "remote", true},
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
        EXPECT_GE(CountStarting(lines, "An error was encountered at slave " + failed + ": "),
                  c.mayRecover ? 0 : 1)
            << ReadWholeFile(WorkingFolder() + "farm-messages.txt");
        EXPECT_EQ(CountStarting(lines, "An error was encountered at slave " + other + ": "), 0)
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

std::string OnlyJobFolder(const std::string& name)
{
    std::vector<std::string> jobs;
    Jf_ListJobs(jobs);
    for (const std::string& job : jobs)
        if (job.compare(0, name.size(), name) == 0)
            return job;
    return std::string();
}

int32_t CountContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return int32_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

// A master killed mid-frame and started again at once: its renderers, local and remote, are
// still at the frames of the master before. The new master's frames meet them busy, try
// again, and every frame is rendered once; no slave is disabled.
TEST_F(RmControlFarm, AMasterStartedAgainMeetsTheEarlierFramesAndDisablesNoSlave)
{
    const int32_t kMasterId = int32_t(0x7F000009);  // 127.0.0.9, the same for both masters
    StartHost();
    ClearLogs();
    WriteWholeFile(ProgramFolder() + "Pixlor.fault", "slow 60");
    WriteWholeFile(fFarm + "Pixlor.fault", "slow 60");
    Generate("--name Again --frames 4 --size 16x24 --output \"" + fOut + "again.img\"");
    // The earlier job in a folder of its own, which the new master does not look at.
    const std::string earlierFolder = fOut + "earlier\\";
    MakeFolders(earlierFolder);
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "farm-jobs.exe").c_str(),
                          (earlierFolder + "farm-jobs.exe").c_str(), FALSE));
    {
        ChildProcess jobs("\"" + earlierFolder + "farm-jobs.exe\" --name Before --frames 9 "
                          "--size 16x80 --output \"" + fOut + "before.img\"",
                          earlierFolder, WorkingFolder() + "farm-jobs.txt");
        ASSERT_TRUE(jobs.Started());
        ASSERT_EQ(0, jobs.Wait(20000)) << ReadWholeFile(WorkingFolder() + "farm-jobs.txt");
    }
    std::string frame9;
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((earlierFolder + "Drovemark Jobs\\Before*").c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        FindClose(search);
        frame9 = earlierFolder + "Drovemark Jobs\\" + found.cFileName +
                 "\\Control Files\\PixlorTemp0000009.ccn";
        ASSERT_TRUE(FileExists(frame9)) << frame9;
    }

    // The master before: frame 9 on the remote slave, through the scripted master that is
    // then killed, and frame 9 on its own renderer, which nobody stops.
    MakeFolders(fOut + "before");
    ChildProcess earlier("\"" + ProgramFolder() + "farm-master.exe\" --slave " + Remote() +
                             " --out \"" + fOut + "before\" --frame 9 --size 16x80 "
                             "--master-id 127.0.0.9",
                         ProgramFolder(), WorkingFolder() + "farm-master.txt");
    ASSERT_TRUE(earlier.Started());
    // The block stays open, as the killed master's would, until the new master has its own.
    Rs_ControlBlock local(kLocalPort);
    local.AttachController();
    {
        FS_Locator copy, renderer;
        RCP_GetRendererControlFile(copy);
        RCP_GetRendererProgram(renderer);
        if (FS_FileExists(copy))
            FS_DeleteFile(copy);
        FS_CopyFile(LocatorOf(frame9, kControlType), copy);
        Comm_EventQueue unused;
        Rm_RenderLocal(unused, local).LocalizeControlFile(copy);
        local.RequestRender();
        IPC_LaunchApplication(renderer);
    }
    auto taken = [](const std::string& log) {
        for (const PixlorLogLine& line : PixlorParseLog(ReadWholeFile(log)))
            if (line.event == "take" && line.frame == 9)
                return true;
        return false;
    };
    const uint32_t start = Thds_CurrentMilliseconds();
    while (!(taken(Logs()[0]) && taken(Logs()[1])) && Thds_CurrentMilliseconds() - start < 20000)
        Thds_Sleep(20);
    ASSERT_TRUE(taken(Logs()[0]) && taken(Logs()[1]))
        << ReadWholeFile(WorkingFolder() + "farm-master.txt") << ReadWholeFile(Logs()[0])
        << ReadWholeFile(Logs()[1]);
    earlier.Kill();

    // The new master, at once.
    const uint32_t restarted = Thds_CurrentMilliseconds();
    const std::vector<std::string> lines =
        RenderWith(Remote(), std::make_unique<QuickFactory>(3, kMasterId), nullptr);
    std::printf("[ recovery ] master started again: job done %u ms after the restart\n",
                unsigned(Thds_CurrentMilliseconds() - restarted));
    EXPECT_TRUE(fDone) << Messages();
    EXPECT_TRUE(fDisabled.empty()) << Messages();
    EXPECT_EQ(CountStarting(lines, "An error was encountered"), 0) << Messages();
    EXPECT_EQ(FrameMarks(fOut + "again.img"),
              (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}));
    std::map<int32_t, int32_t> renders = RendersByFrame(Logs());
    for (int32_t frame = 1; frame <= 4; ++frame)
        EXPECT_EQ(renders[frame], 1) << "frame " << frame << "\n" << Messages();
}

// The master's own output folder refuses the frames for a while (here a file stands where
// the folder was, which refuses every writer, the superuser too): the failure is the
// master's, names the folder, disables no slave and leaves no frame file behind; the frames
// go out again after a delay, and once the folder is back the job is finished.
TEST_F(RmControlFarm, TheMastersOwnOutputFolderRefusingFramesDisablesNoSlave)
{
    StartHost();
    ClearLogs();
    Generate("--name Full --frames 3 --size 16x12 --output \"" + fOut + "full.img\"");
    const std::string job = OnlyJobFolder("Full");
    FS_Locator outputFolder;
    Jf_GetOutputFolder(job.data(), int32_t(job.size()), outputFolder);
    FWDynamicString path;
    FS_LocatorToPath(outputFolder, path, false);
    const std::string output = path.CStr();
    RemoveTree(output + "\\");
    WriteWholeFile(output, "no folder");

    uint32_t freed = 0;
    bool leftovers = false;
    const std::vector<std::string> lines = RenderWith(
        Remote(), std::make_unique<QuickFactory>(), nullptr, [&](Rm_DrovemarkControl&) {
            if (freed)
                return;
            // Both slaves have been refused at least once: the folder comes back.
            if (Thds_CurrentMilliseconds() - fBegan < 9000)
                return;
            DeleteFileA(output.c_str());
            WIN32_FIND_DATAA found;
            HANDLE search = FindFirstFileA((output + "*").c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                leftovers = true;
                FindClose(search);
            }
            CreateDirectoryA(output.c_str(), nullptr);
            freed = Thds_CurrentMilliseconds();
        });
    std::printf("[ recovery ] output folder back: job done %u ms after\n",
                unsigned(Thds_CurrentMilliseconds() - freed));
    EXPECT_TRUE(fDone) << Messages();
    EXPECT_FALSE(leftovers) << "nothing beside the refusing folder";
    EXPECT_TRUE(fDisabled.empty()) << Messages();
    EXPECT_EQ(CountStarting(lines, "An error was encountered at slave"), 0) << Messages();
    EXPECT_GE(CountStarting(lines, "An error was encountered on the master: Couldn't write the "
                                   "frame into the folder " + output),
              2)
        << Messages();
    EXPECT_GE(CountContaining(lines, "Slave local finished rendering"), 1) << Messages();
    EXPECT_EQ(FrameMarks(fOut + "full.img"),
              (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u}));
}

// A slave frozen for good (its process and its renderer stopped): the status poll gets no
// answer within the heartbeat's seconds, the slave fails, and its frame goes to the local
// slave long before the exchange's own time-out.
TEST_F(RmControlFarm, AFrozenSlaveLosesItsFrameWithinTheHeartbeat)
{
    StartHost();
    ClearLogs();
    WriteWholeFile(fFarm + "Pixlor.fault", "slow 200");
    Generate("--name Frozen --frames 3 --size 16x24 --output \"" + fOut + "frozen.img\"");
    const std::string address = Remote();
    uint32_t failed = 0;
    const std::vector<std::string> lines = RenderWith(
        address, std::make_unique<QuickFactory>(120),
        [&](Rm_DrovemarkControl&) {
            // Once its renderer has taken the frame, so that the render request has been
            // answered: a slave frozen inside that request is caught by the exchange's own
            // limit, not by the heartbeat.
            for (int i = 0; i < 500; ++i) {
                bool taken = false;
                for (const PixlorLogLine& line : PixlorParseLog(ReadWholeFile(fFarm + "Pixlor.log")))
                    taken = taken || line.event == "take";
                if (taken)
                    break;
                Thds_Sleep(20);
            }
            fDuring = Thds_CurrentMilliseconds();
            SignalProgram(fFarm + "SlaveTestHost.exe", "STOP");
            SignalProgram(fFarm + "Pixlor.exe", "STOP");
        },
        [&](Rm_DrovemarkControl&) {}, 60000);
    SignalProgram(fFarm + "Pixlor.exe", "CONT");
    SignalProgram(fFarm + "SlaveTestHost.exe", "CONT");
    (void)failed;
    std::printf("[ recovery ] frozen slave: job done %u ms after the freeze\n",
                unsigned(Thds_CurrentMilliseconds() - fDuring));
    EXPECT_TRUE(fDone) << Messages();
    EXPECT_EQ(CountStarting(lines, "An error was encountered at slave " + address +
                                       ": The slave stopped answering"),
              1)
        << Messages();
    EXPECT_EQ(fDisabled, std::vector<std::string>{address}) << "its own failure";
    EXPECT_EQ(CountStarting(lines, "Slave local finished rendering frame"), 3) << Messages();
    EXPECT_EQ(FrameMarks(fOut + "frozen.img"),
              (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u}));
    std::map<int32_t, int32_t> renders = RendersByFrame(Logs());
    for (int32_t frame = 1; frame <= 3; ++frame)
        EXPECT_EQ(renders[frame], 1) << "frame " << frame << "\n" << Messages();
}

// A slave removed while its renderer is at a frame: its thread ends at once (it neither
// waits for the frame nor fetches it), the frame goes to the other slave, and the job is
// stitched from frames each written once.
TEST_F(RmControlFarm, ASlaveRemovedMidFrameEndsItsThreadAtOnce)
{
    StartHost();
    ClearLogs();
    WriteWholeFile(fFarm + "Pixlor.fault", "slow 250");
    Generate("--name Removed --frames 3 --size 16x24 --output \"" + fOut + "removed.img\"");
    uint32_t removed = 0, ended = 0;
    const std::vector<std::string> lines = RenderWith(
        Remote(), std::make_unique<QuickFactory>(),
        [&](Rm_DrovemarkControl& control) {
            control.RemoveSlave(1);
            removed = Thds_CurrentMilliseconds();
        },
        [&](Rm_DrovemarkControl& control) {
            if (removed && !ended && control.RetiredThreadCount() == 0)
                ended = Thds_CurrentMilliseconds();
        });
    std::printf("[ recovery ] slave removed: its thread ended %u ms after\n",
                unsigned(ended - removed));
    EXPECT_TRUE(fDone) << Messages();
    ASSERT_NE(removed, 0u);
    ASSERT_NE(ended, 0u);
    // The renderer needs 6 s for the frame: a thread that waited for it would end far later.
    EXPECT_LT(ended - removed, 2500u);
    EXPECT_TRUE(fDisabled.empty());
    EXPECT_EQ(CountStarting(lines, "Slave local finished rendering frame"), 3) << Messages();
    EXPECT_EQ(FrameMarks(fOut + "removed.img"),
              (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u}));
}

} // namespace
