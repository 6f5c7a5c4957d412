// The remote render thread against a slave of the tests' own in this process, which answers
// file commands as a slave does and render and status commands as each test says, and
// against the real slave as a process of its own with the stand-in renderer.

#include "RmTestSupport.h"

#include "ChildProcess.h"
#include "RCPTestSupport.h"
#include "Rm_RenderEvent.h"
#include "Rm_RenderMaster.h"

#include "FS_DateTime.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "IPC_Process.h"
#include "FS_FileTypeRegistry.h"
#include "Net_Connection.h"
#include "RCP_Codec.h"
#include "RTP_Packet.h"
#include "RTP_Request.h"
#include "TestFiles.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

using namespace Quarrix;

namespace {

constexpr int32_t kMaster = 0x0A000001;
const char kJob[] = "Shot20040305140709";

std::string Hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(value));
    return text;
}

// The name an input goes under: "mat_", the checksum of its path, its type's extension.
std::string SentName(const std::string& path, const char* extension, uint32_t add = 0)
{
    return "mat_" + Hex8(RTP_Adler32(path.data(), uint32_t(path.size())) + add) + "." + extension;
}

class RmRemote : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSlave();
        fInputs = WorkingFolder() + "inputs\\";
        RemoveTree(fInputs);
        MakeFolders(fInputs);
        fSlave = std::make_unique<TestSlave>();
        fThread = std::make_unique<Rm_RenderMaster>(fLog.Queue(), fSlave->GetAddress(), kMaster);
        fThread->SetTimeOut(3);
    }
    void TearDown() override
    {
        if (fThread) {
            fThread->RequestTerminate();
            fThread->Join(20000);
        }
        fThread.reset();
        fSlave.reset();
        ResetSlave();
        RemoveTree(fInputs);
    }

    std::string Input(const std::string& name, const std::string& bytes)
    {
        WriteWholeFile(fInputs + name, bytes);
        return fInputs + name;
    }
    // A frame of two inputs and the output, and its render event.
    void MakeFrame(RCP_ControlFileEntries entries = {})
    {
        if (entries.empty()) {
            entries.push_back(Entry(Input("scene.txt", "a scene"), kTextType));
            entries.push_back(Entry(fInputs + "out.img", kImageType, 1));
        }
        WriteControlFile(fInputs + "control.ccn", 7, 8, 6, entries);
    }
    Rm_RenderEventRender* RenderEvent(int32_t delay = 0)
    {
        return new Rm_RenderEventRender("Shot", kJob, LocatorOf(fInputs + "control.ccn", kControlType),
                                        LocatorOf(fInputs + "frame.img", kImageType), delay);
    }
    std::string SlaveFolder() { return ProgramFolder() + "127_0_0_1\\Shot\\"; }

    // Render answers 0 and places a picture; status answers rendering for the first polls,
    // then done; everything else as a slave answers it.
    void RendersAfter(int32_t polls)
    {
        fPolls = 0;
        fSlave->SetFault([this, polls](uint8_t code, const RTP_Request&) {
            SlaveFault f;
            if (code == kRCP_RenderCommand) {
                WriteWholeFile(SlaveFolder() + "Drovemark_Output.img", "the rendered frame");
                f.kind = SlaveFault::kResultCode;
                f.code = 0;
            } else if (code == kRCP_StatusCommand) {
                f.kind = SlaveFault::kStatus;
                f.rendering = fPolls < polls;
                f.done = fPolls >= polls;
                ++fPolls;
            }
            return f;
        });
    }

    std::string fInputs;
    EventLog fLog;
    std::unique_ptr<TestSlave> fSlave;
    std::unique_ptr<Rm_RenderMaster> fThread;
    std::atomic<int32_t> fPolls{0};
};

} // namespace

TEST_F(RmRemote, InputsGoUnderNamesUniqueOnTheSlave)
{
    const std::string scene = Input("scene.txt", "a scene");
    const std::string tilde = Input("tex~1.img", "a texture");
    const std::string dollar = Input("a$b.img", "another");
    RCP_ControlFileEntries entries = {
        Entry(scene, kTextType), Entry(scene, kTextType), Entry(tilde, kImageType),
        Entry(tilde, kImageType), Entry(dollar, kImageType),
        Entry(fInputs + "scratch.tmp", kTextType, 0x04), Entry(fInputs + "blur.dll", kTextType, 0x10),
        Entry(fInputs + "out.img", kImageType, 1)};
    MakeFrame(entries);
    RendersAfter(0);
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("rendering 1000"));

    // The frame's control file keeps the names on the slave.
    const RCP_ControlFileEntries written = ReadControlFileEntries(fInputs + "control.ccn");
    ASSERT_EQ(entries.size(), written.size());
    const std::string expected[] = {SentName(scene, "txt"), SentName(scene, "txt", 1), "tex~1.img",
                                    "tex~1.img", "a$b.img", "", "", "Drovemark_Output.img"};
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        FS_Locator local;
        written[i].GetLocalPath(local);
        EXPECT_EQ(expected[i], local.GetComponentCount() ? std::string(local.GetLastComponent().CStr())
                                                         : std::string());
        EXPECT_LE(local.GetComponentCount(), 1u);
    }
    // Both copies of the scene went, under their two names; temporary files and plug-ins
    // stay home.
    EXPECT_EQ("a scene", ReadWholeFile(SlaveFolder() + SentName(scene, "txt")));
    EXPECT_EQ("a scene", ReadWholeFile(SlaveFolder() + SentName(scene, "txt", 1)));
    EXPECT_TRUE(FileExists(SlaveFolder() + "tex~1.img"));
    EXPECT_TRUE(FileExists(SlaveFolder() + "a$b.img"));
    EXPECT_FALSE(FileExists(SlaveFolder() + "scratch.tmp"));
    EXPECT_EQ(6u, fSlave->CountCommands(kRCP_IsCurrentCommand));
}

TEST_F(RmRemote, CollidingChecksumsAndAnUnregisteredTypeGetTheirNames)
{
    // Letters raised by 1, lowered by 2 and raised by 1 in a row keep both sums of the
    // checksum: the two paths collide, and the second takes the next free number.
    const std::string first = Input("xbdb.txt", "first"), second = Input("xcbc.txt", "second");
    ASSERT_EQ(RTP_Adler32(first.data(), uint32_t(first.size())), RTP_Adler32(second.data(), uint32_t(second.size())));
    MakeFrame({Entry(first, kTextType), Entry(second, kTextType), Entry(fInputs + "out.img", kImageType, 1)});
    RendersAfter(0);
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("rendering 1000"));
    EXPECT_EQ("first", ReadWholeFile(SlaveFolder() + SentName(first, "txt")));
    EXPECT_EQ("second", ReadWholeFile(SlaveFolder() + SentName(first, "txt", 1)));
}

TEST_F(RmRemote, AnInputOfAnUnregisteredTypeGoesUnderANameEndingInADot)
{
    FS_RegisterFileType(0x51515151, FWDynamicString(""), 0);  // 'QQQQ': no extension
    const std::string bare = Input("raw.dat", "no extension");
    std::vector<std::string> asked;
    fSlave->SetFault([&](uint8_t code, const RTP_Request& request) {
        if (code == kRCP_IsCurrentCommand)
            asked.push_back(std::string(reinterpret_cast<const char*>(request.GetBytes()), request.GetSize()));
        return SlaveFault();
    });
    MakeFrame({Entry(bare, 0x51515151), Entry(fInputs + "out.img", kImageType, 1)});
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("error"));
    // The slave, which takes only names that the file system keeps as they are, refuses it.
    ASSERT_EQ(1u, asked.size());
    const std::string name = "mat_" + Hex8(RTP_Adler32(bare.data(), uint32_t(bare.size()))) + ".";
    const size_t at = asked[0].find(name);
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string::npos, asked[0].find(name + "dat"));
}

TEST_F(RmRemote, AFrameIsSentPolledEvery500MsFetchedAndTheSlaveReleased)
{
    MakeFrame();
    RendersAfter(3);
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("idle", 20000) && fLog.WaitFor([](const std::vector<LoggedEvent>& e) {
        return std::count_if(e.begin(), e.end(), [](const LoggedEvent& x) { return x.kind == LoggedEvent::kIdle; }) == 2;
    }));
    std::vector<std::string> d = fLog.Descriptions();
    const std::string name = SentName(fInputs + "scene.txt", "txt");
    EXPECT_EQ((std::vector<std::string>{"idle", "file 0 scene.txt >", "file 1000 scene.txt >",
                                        "file 0 control.ccn >", "file 1000 control.ccn >",
                                        "rendering 0", "rendering 0", "rendering 0", "rendering 0",
                                        "file 0 frame.img <", "file 1000 frame.img <",
                                        "rendering 1000", "idle"}),
              d);
    // The polls come 500 ms apart.
    const std::vector<LoggedEvent> rendering = fLog.OfKind(LoggedEvent::kRendering);
    for (size_t i = 2; i + 1 < rendering.size(); ++i)
        EXPECT_GE(rendering[i].milliseconds - rendering[i - 1].milliseconds, 400u);
    EXPECT_EQ("the rendered frame", ReadWholeFile(fInputs + "frame.img"));
    EXPECT_EQ("a scene", ReadWholeFile(SlaveFolder() + name));
    EXPECT_EQ(1u, fSlave->CountCommands(kRCP_ReleaseCommand));
}

TEST_F(RmRemote, ABusySlaveIsReportedOnceAndNotReleased)
{
    MakeFrame();
    TestControl other(fSlave->GetAddress(), 0x0A000009);
    other.Acquire("Other20040305140709", "Other");
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("busy"));
    Thds_Sleep(300);
    fLog.Drain();
    EXPECT_EQ((std::vector<std::string>{"idle", "busy " + std::to_string(0x0A000009) + " Other"}),
              fLog.Descriptions());
    EXPECT_EQ(0u, fSlave->CountCommands(kRCP_ReleaseCommand));
    other.Release();
}

TEST_F(RmRemote, AnUnreachableSlaveCannotBeAccessed)
{
    uint16_t port;
    {
        Net_Connection probe;
        probe.Listen(Net_Address(0u, uint16_t(0)));
        port = probe.GetBoundPort();
    }
    fThread = std::make_unique<Rm_RenderMaster>(fLog.Queue(), Net_Address(Net_Address::kLoopback, port), kMaster);
    MakeFrame();
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("error"));
    EXPECT_EQ((std::vector<std::string>{"idle", "error Couldn't access slave machine"}), fLog.Descriptions());
}

TEST_F(RmRemote, ARenderingErrorIsReportedAndTheSlaveReleased)
{
    MakeFrame();
    fSlave->SetFault([](uint8_t code, const RTP_Request&) {
        SlaveFault f;
        if (code == kRCP_RenderCommand || code == kRCP_StatusCommand) {
            f.kind = SlaveFault::kResultCode;
            f.code = code == kRCP_RenderCommand ? 0 : 12;
        }
        return f;
    });
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("error"));
    EXPECT_TRUE(fLog.WaitFor([&](const std::vector<LoggedEvent>&) {
        return fSlave->CountCommands(kRCP_ReleaseCommand) == 1;
    }));
    EXPECT_EQ("error An error occurred while rendering", fLog.Descriptions().back());
    EXPECT_EQ(0u, fLog.OfKind(LoggedEvent::kIdle).size() - 1);
}

TEST_F(RmRemote, ASlaveThatFallsSilentCostsOneShortReleaseAndTheThreadGoesOn)
{
    MakeFrame();
    fSlave->SetFault([](uint8_t code, const RTP_Request&) {
        SlaveFault f;
        if (code == kRCP_RenderCommand) {
            f.kind = SlaveFault::kResultCode;
            f.code = 0;
        } else if (code == kRCP_StatusCommand || code == kRCP_ReleaseCommand) {
            f.kind = SlaveFault::kSilent;
        }
        return f;
    });
    ASSERT_TRUE(fThread->Start());
    const uint32_t start = Thds_CurrentMilliseconds();
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitForEvent("error"));
    // The status poll is the heartbeat: no answer within its time is the slave's failure.
    EXPECT_EQ("error The slave stopped answering (no status within 3 s)",
              fLog.Descriptions().back());
    // The next frame is taken once the one short release has failed: a slave that answers
    // nothing holds the thread for the exchange's limit and one more, not for minutes.
    fSlave->SetFault(nullptr);
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitFor([&](const std::vector<LoggedEvent>&) {
        return fSlave->CountCommands(kRCP_AcquireCommand) == 2;
    }));
    EXPECT_LT(Thds_CurrentMilliseconds() - start, 9000u);
    EXPECT_EQ(1u, fSlave->CountCommands(kRCP_ReleaseCommand));
}

TEST_F(RmRemote, AStopWhilePollingReleasesTheSlaveAndReportsNothing)
{
    MakeFrame();
    RendersAfter(1000);
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    ASSERT_TRUE(fLog.WaitFor([](const std::vector<LoggedEvent>& e) {
        return std::count_if(e.begin(), e.end(), [](const LoggedEvent& x) { return x.Describe() == "rendering 0"; }) >= 2;
    }));
    fThread->RequestTerminate();
    ASSERT_TRUE(fThread->Join(10000));
    const size_t before = fLog.Events().size();
    fLog.Drain();
    EXPECT_LE(fLog.Events().size(), before + 1);
    for (const LoggedEvent& e : fLog.Events())
        EXPECT_NE(LoggedEvent::kError, e.kind) << e.Describe();
    EXPECT_EQ(1u, fSlave->CountCommands(kRCP_ReleaseCommand));
}

TEST_F(RmRemote, AnAbortBehindAFrameTakesEffectOnceTheFrameIsDone)
{
    MakeFrame();
    RendersAfter(1);
    ASSERT_TRUE(fThread->Start());
    fThread->PostEvent(RenderEvent());
    fThread->PostEvent(new Rm_RenderEventAbort);
    ASSERT_TRUE(fThread->Join(20000));
    fLog.Drain();
    const std::vector<std::string> d = fLog.Descriptions();
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ("rendering 1000", d[d.size() - 2]);
    EXPECT_EQ("idle", d.back());
}

// The real slave, as its own process beside the stand-in renderer.
class RmRemoteSlaveProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFarm = WorkingFolder() + "farm\\";
        RemoveTree(fFarm);
        MakeFolders(fFarm + "Preferences");
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "SlaveTestHost.exe").c_str(), (fFarm + "SlaveTestHost.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "Pixlor.exe").c_str(), (fFarm + "Pixlor.exe").c_str(), FALSE));
        Net_Connection probe;
        probe.Listen(Net_Address(0u, uint16_t(0)));
        fPort = probe.GetBoundPort();
        probe.Close();
        WriteWholeFile(fFarm + "Preferences\\DrovemarkSlavePrefs",
                       std::string("\x00\x00\x00\x01", 4) + char(fPort >> 8) + char(fPort & 0xFF));
        fInputs = WorkingFolder() + "frameinputs\\";
        RemoveTree(fInputs);
        MakeFolders(fInputs);
    }
    void TearDown() override
    {
        // The renderer ends by itself once its slave has gone.
        const FS_Locator renderer = LocatorOf(fFarm + "Pixlor.exe");
        const uint32_t start = Thds_CurrentMilliseconds();
        while (IPC_IsProgramRunning(renderer) && Thds_CurrentMilliseconds() - start < 8000)
            Thds_Sleep(50);
        RemoveTree(fInputs);
        RemoveTree(fFarm);
    }

    std::string fFarm;
    std::string fInputs;
    uint16_t fPort = 0;
};

TEST_F(RmRemoteSlaveProcess, AFrameComesBackFromTheRealSlave)
{
    ChildProcess host("\"" + fFarm + "SlaveTestHost.exe\"", fFarm, fFarm + "host.txt");
    ASSERT_TRUE(host.Started());
    const uint32_t start = Thds_CurrentMilliseconds();
    while (ReadWholeFile(fFarm + "host.txt").find("Waiting") == std::string::npos &&
           Thds_CurrentMilliseconds() - start < 10000)
        Thds_Sleep(20);

    WriteWholeFile(fInputs + "scene.txt", "a scene for the real slave");
    WriteWholeFile(fInputs + "look~up.txt", "a table");
    RCP_ControlFileEntries entries = {Entry(fInputs + "scene.txt", kTextType),
                                      Entry(fInputs + "look~up.txt", kTextType),
                                      Entry(fInputs + "out.img", kImageType, 1)};
    WriteControlFile(fInputs + "control.ccn", 12, 16, 10, entries);

    EventLog log;
    Rm_RenderMaster thread(log.Queue(), Net_Address(Net_Address::kLoopback, fPort), 0x7F000001);
    thread.SetTimeOut(20);
    ASSERT_TRUE(thread.Start());
    thread.PostEvent(new Rm_RenderEventRender("Real", "Real20040305140709",
                                              LocatorOf(fInputs + "control.ccn", kControlType),
                                              LocatorOf(fInputs + "Frame0000012.img", kImageType), 0));
    EXPECT_TRUE(log.WaitFor([](const std::vector<LoggedEvent>& e) {
        return std::count_if(e.begin(), e.end(), [](const LoggedEvent& x) { return x.kind != LoggedEvent::kFile && x.kind != LoggedEvent::kRendering; }) >= 2;
    }, 60000)) << ::testing::PrintToString(log.Descriptions());
    thread.RequestTerminate();
    thread.Join(20000);
    const std::vector<std::string> d = log.Descriptions();
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ("rendering 1000", d[d.size() - 2]) << ::testing::PrintToString(d);
    EXPECT_EQ("file 1000 Frame0000012.img <", d[d.size() - 3]);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = ImagePixels(fInputs + "Frame0000012.img", width, height);
    EXPECT_EQ(16, width);
    EXPECT_EQ(10, height);
    EXPECT_EQ(0xFF00000Cu, pixels[0]);
    // What the slave keeps: the inputs under their names and the frame's control file.
    const std::string job = fFarm + "127_0_0_1\\Real\\";
    EXPECT_TRUE(FileExists(job + SentName(fInputs + "scene.txt", "txt")));
    EXPECT_TRUE(FileExists(job + "look~up.txt"));
    WriteWholeFile(fFarm + "SlaveTestHost.stop", "");
    EXPECT_EQ(0, host.Wait(20000));
}
