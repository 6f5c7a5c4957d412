// The farm under the faults its operators meet, as real processes on 127.0.0.1: Drovemark in a
// folder of its own (its local slave included), two Drovemark Slaves in theirs, each with the
// stand-in renderer beside it. Each case renders one job of six frames while one fault
// strikes; it ends with the job stitched, each frame in the picture once and in order, no
// slave failing for a fault that was not its own, and the time the recovery took in the log.

// The sockets' header before the system's.
#include <winsock2.h>

#include "ChildProcess.h"
#include "Screenshot.h"
#include "PixlorFrame.h"
#include "ProcessSearch.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "UnixCommand.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrames = 6;
constexpr uint32_t kCaseLimit = 90000;  // ms, for one case from Go to the stitched job

std::string Here()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length < sizeof path ? length : 0);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

uint32_t Now() { return GetTickCount(); }

uint16_t FreePort()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
    // Bound to port 0 and closed again: the system's choice, free just now.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(s);
    return ntohs(address.sin_port);
}

bool Listens(uint16_t port)
{
    FreePort();  // sockets started
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    closesocket(s);
    return ok;
}

std::string PortPrefs(uint16_t port)
{
    return std::string("\x00\x00\x00\x01", 4) + char(port >> 8) + char(port & 0xFF);
}

std::string U16(size_t n) { return std::string(1, char(n >> 8)) + char(n & 0xFF); }

// The master's list: the local slave and the remote ones, all enabled.
std::string MasterPrefs(const std::vector<std::string>& slaves)
{
    std::string prefs = std::string("\x00\x00\x00\x02\x01", 5) + U16(slaves.size());
    for (const std::string& name : slaves)
        prefs += U16(name.size()) + name + std::string(1, '\x01');
    return prefs;
}

int32_t Count(const std::string& text, const std::string& part)
{
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The first pixel of each frame of the stitched picture (the renderer marks it with the
// frame's number: red and green 0, blue the number), through farm-frames' pixmaps.
std::vector<uint32_t> FrameMarks(const std::string& folder, const std::string& image)
{
    std::vector<uint32_t> marks;
    ChildProcess frames("\"" + folder + "farm-frames.exe\" \"" + image + "\" \"" + folder + "mark\"",
                        folder, folder + "frames.txt");
    if (!frames.Started() || frames.Wait(30000) != 0)
        return marks;
    for (int32_t n = 1;; ++n) {
        const std::string path = folder + "mark" + std::to_string(n) + ".ppm";
        const std::string bytes = ReadWholeFile(path);
        int w = 0, h = 0, max = 0, used = 0;
        if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 ||
            bytes.size() < size_t(used) + 4)
            break;
        const size_t at = size_t(used) + 1;
        marks.push_back((uint32_t(uint8_t(bytes[at])) << 16) |
                        (uint32_t(uint8_t(bytes[at + 1])) << 8) | uint8_t(bytes[at + 2]));
        DeleteFileA(path.c_str());
    }
    return marks;
}

// The driver's picture of the window (a portable pixmap) as the test's screenshot.
void SaveShot(const std::string& pixmap, const std::string& name)
{
    const std::string bytes = ReadWholeFile(pixmap);
    int w = 0, h = 0, max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 ||
        bytes.size() < size_t(used) + 1 + size_t(w) * size_t(h) * 3)
        return;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    const size_t start = size_t(used) + 1;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t(uint8_t(bytes[start + 3 * i])) << 16) |
                    (uint32_t(uint8_t(bytes[start + 3 * i + 1])) << 8) |
                    uint8_t(bytes[start + 3 * i + 2]);
    Screenshot::Save(name, w, h, pixels);
}

struct Slave {
    std::string name;  // as the master shows it
    std::string folder;
    uint16_t port = 0;
    std::unique_ptr<ChildProcess> process;
    int32_t starts = 0;
};

class FaultMatrix : public ::testing::Test {
protected:
    void SetUp() override
    {
        fRoot = WorkingFolder() + "matrix\\";
        RemoveTree(fRoot);
        fMaster = fRoot + "master\\";
        CreateDirectoryA(fRoot.c_str(), nullptr);
        CreateDirectoryA(fMaster.c_str(), nullptr);
        CreateDirectoryA((fMaster + "Preferences").c_str(), nullptr);
        for (const char* file : {"Drovemark.exe", "Drovemark.rsrc", "Pixlor.exe", "farm-jobs.exe",
                                 "farm-driver.exe", "farm-frames.exe"})
            ASSERT_TRUE(CopyFileA((Here() + file).c_str(), (fMaster + file).c_str(), FALSE)) << file;
        WriteWholeFile(fMaster + "Preferences\\DrovemarkSlavePrefs", PortPrefs(FreePort()));
        std::vector<std::string> names;
        for (int i = 0; i < 2; ++i) {
            Slave& slave = fSlaves[i];
            slave.folder = fRoot + (i == 0 ? "slaveA\\" : "slaveB\\");
            CreateDirectoryA(slave.folder.c_str(), nullptr);
            CreateDirectoryA((slave.folder + "Preferences").c_str(), nullptr);
            for (const char* file : {"DrovemarkSlave.exe", "DrovemarkSlave.rsrc", "Pixlor.exe"})
                ASSERT_TRUE(CopyFileA((Here() + file).c_str(), (slave.folder + file).c_str(), FALSE))
                    << file;
            slave.port = FreePort();
            WriteWholeFile(slave.folder + "Preferences\\DrovemarkSlavePrefs", PortPrefs(slave.port));
            // Every frame takes a few seconds, so that each fault meets frames in flight.
            WriteWholeFile(slave.folder + "Pixlor.fault", "slow 120");
            slave.name = "127.0.0.1:" + std::to_string(slave.port);
            names.push_back(slave.name);
        }
        WriteWholeFile(fMaster + "Pixlor.fault", "slow 120");
        WriteWholeFile(fMaster + "Preferences\\DrovemarkPrefs", MasterPrefs(names));
        ChildProcess jobs("\"" + fMaster + "farm-jobs.exe\" --name Matrix --frames " +
                              std::to_string(kFrames) + " --size 16x24 --output \"" + fMaster +
                              "matrix.img\"",
                          fMaster, fMaster + "jobs.txt");
        ASSERT_TRUE(jobs.Started());
        ASSERT_EQ(0, jobs.Wait(20000)) << ReadWholeFile(fMaster + "jobs.txt");
        for (Slave& slave : fSlaves)
            StartSlave(slave);
    }
    void TearDown() override
    {
        for (Slave& slave : fSlaves) {
            SignalProgram(slave.folder + "Pixlor.exe", "CONT");
            SignalProgram(slave.folder + "DrovemarkSlave.exe", "CONT");
        }
        if (fDrovemark)
            Close();
        for (Slave& slave : fSlaves) {
            slave.process.reset();
            EndProcessesOfProgram(slave.folder + "Pixlor.exe");
        }
        EndProcessesOfProgram(fMaster + "Pixlor.exe");
        RemoveTree(fRoot);
    }

    void StartSlave(Slave& slave)
    {
        ++slave.starts;
        slave.process = std::make_unique<ChildProcess>(
            "\"" + slave.folder + "DrovemarkSlave.exe\"", slave.folder,
            slave.folder + "slave" + std::to_string(slave.starts) + ".txt");
        ASSERT_TRUE(slave.process->Started());
        const uint32_t start = Now();
        while (!Listens(slave.port) && Now() - start < 20000)
            Sleep(50);
        ASSERT_TRUE(Listens(slave.port)) << slave.name;
    }
    // Drovemark started, and Go pressed through its window.
    void StartMaster()
    {
        ++fMasterStarts;
        fDrovemark = std::make_unique<ChildProcess>(
            "\"" + fMaster + "Drovemark.exe\"", fMaster,
            fMaster + "master" + std::to_string(fMasterStarts) + ".txt");
        ASSERT_TRUE(fDrovemark->Started());
        Drive("--window \"Halvorn Drovemark\" 30 --click 65 41");
    }
    void Drive(const std::string& steps)
    {
        ChildProcess driver("\"" + fMaster + "farm-driver.exe\" " + steps, fMaster,
                            fMaster + "driver.txt");
        ASSERT_TRUE(driver.Started());
        ASSERT_EQ(0, driver.Wait(60000)) << ReadWholeFile(fMaster + "driver.txt");
    }
    void Close()
    {
        ChildProcess driver("\"" + fMaster + "farm-driver.exe\" --window \"Halvorn Drovemark\" 10 "
                            "--close",
                            fMaster, fMaster + "driver.txt");
        driver.Wait(30000);
        if (fDrovemark->Wait(20000) < 0)
            fDrovemark->Kill();
        fDrovemark.reset();
    }
    // Every master's messages so far, each run's after the one before.
    std::string Messages() const
    {
        std::string all;
        for (int32_t i = 1; i <= fMasterStarts; ++i)
            all += ReadWholeFile(fMaster + "master" + std::to_string(i) + ".txt");
        return all;
    }
    std::vector<std::string> Logs() const
    {
        return {fMaster + "Pixlor.log", fSlaves[0].folder + "Pixlor.log",
                fSlaves[1].folder + "Pixlor.log"};
    }
    // Has the renderer of a folder taken a frame (of this run, after the count given)?
    int32_t Taken(const std::string& folder) const
    {
        int32_t n = 0;
        for (const PixlorLogLine& line : PixlorParseLog(ReadWholeFile(folder + "Pixlor.log")))
            n += line.event == "take";
        return n;
    }
    std::map<int32_t, int32_t> Renders() const
    {
        std::map<int32_t, int32_t> renders;
        for (const std::string& log : Logs())
            for (const PixlorLogLine& line : PixlorParseLog(ReadWholeFile(log)))
                if (line.event == "done")
                    ++renders[line.frame];
        return renders;
    }
    bool Stitched() const
    {
        return Messages().find("Finished stitching job Matrix") != std::string::npos;
    }
    // Waits, within the case's limit, for the condition; false when the time ran out.
    bool WaitFor(const std::function<bool()>& condition, uint32_t limit = kCaseLimit)
    {
        const uint32_t start = Now();
        while (!condition()) {
            if (Now() - start >= limit)
                return false;
            Sleep(50);
        }
        return true;
    }
    // The end every case shares: stitched, each frame once and in order in the picture and
    // written once into the job (the masters' reports of frames they fetched and kept), no
    // failure of a slave the fault did not strike; every frame rendered (the renderers' logs),
    // at most the figure given: a frame whose render the fault cut off, or whose finished
    // picture nobody fetched (its master was killed), is rendered again.
    void ExpectStitched(const std::vector<std::string>& mayFail, int32_t mostRenders = 1)
    {
        const bool stitched = WaitFor([&] { return Stitched(); });
        std::printf("[ recovery ] %s: stitched %u ms after the fault\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    unsigned(Now() - fFaultAt));
        EXPECT_TRUE(stitched) << Messages();
        std::vector<uint32_t> expected;
        for (int32_t n = 1; n <= kFrames; ++n)
            expected.push_back(uint32_t(n));
        EXPECT_EQ(FrameMarks(fMaster, fMaster + "matrix.img"), expected);
        const std::string messages = Messages();
        for (const std::string& name : {std::string("local"), fSlaves[0].name, fSlaves[1].name}) {
            if (std::find(mayFail.begin(), mayFail.end(), name) != mayFail.end())
                continue;
            EXPECT_EQ(Count(messages, "An error was encountered at slave " + name + ":"), 0)
                << name << "\n" << messages;
        }
        for (int32_t n = 1; n <= kFrames; ++n)
            EXPECT_EQ(Count(messages, " finished rendering frame " + std::to_string(n) +
                                          " of job Matrix"),
                      1)
                << "frame " << n << "\n" << messages;
        std::map<int32_t, int32_t> renders = Renders();
        for (int32_t n = 1; n <= kFrames; ++n) {
            EXPECT_GE(renders[n], 1) << "frame " << n;
            EXPECT_LE(renders[n], mostRenders) << "frame " << n << "\n" << messages;
        }
    }

    std::string fRoot, fMaster;
    Slave fSlaves[2];
    std::unique_ptr<ChildProcess> fDrovemark;
    int32_t fMasterStarts = 0;
    uint32_t fFaultAt = 0;
};

// Killed 0.7 s into a round, started again at once: the renderers are still at the frames of
// the master before; the new one meets them busy and tries again, and no slave fails.
TEST_F(FaultMatrix, MasterKilledAndStartedAgainAtOnce)
{
    StartMaster();
    ASSERT_TRUE(WaitFor([&] { return Taken(fSlaves[0].folder) > 0 && Taken(fSlaves[1].folder) > 0; },
                        30000))
        << Messages();
    Sleep(700);
    fDrovemark->Kill();
    fFaultAt = Now();
    StartMaster();
    ExpectStitched({}, 2);
}

// A slave killed mid-frame (its renderer ends with it) and started again: its frame goes to
// another slave; only the killed slave fails.
TEST_F(FaultMatrix, SlaveKilledAndStartedAgain)
{
    StartMaster();
    ASSERT_TRUE(WaitFor([&] { return Taken(fSlaves[0].folder) > 0; }, 30000)) << Messages();
    fSlaves[0].process->Kill();
    fFaultAt = Now();
    StartSlave(fSlaves[0]);
    ExpectStitched({fSlaves[0].name});
}

// A slave's renderer killed mid-frame: that slave fails, its frame goes to another.
TEST_F(FaultMatrix, RendererKilled)
{
    StartMaster();
    ASSERT_TRUE(WaitFor([&] { return Taken(fSlaves[0].folder) > 0; }, 30000)) << Messages();
    EndProcessesOfProgram(fSlaves[0].folder + "Pixlor.exe");
    fFaultAt = Now();
    ExpectStitched({fSlaves[0].name});
}

// A slave frozen for good, with its renderer: the status poll's heartbeat gives its frame to
// another within seconds.
TEST_F(FaultMatrix, SlaveFrozenForGood)
{
    StartMaster();
    ASSERT_TRUE(WaitFor([&] { return Taken(fSlaves[1].folder) > 0; }, 30000)) << Messages();
    SignalProgram(fSlaves[1].folder + "DrovemarkSlave.exe", "STOP");
    SignalProgram(fSlaves[1].folder + "Pixlor.exe", "STOP");
    fFaultAt = Now();
    ExpectStitched({fSlaves[1].name});
    EXPECT_EQ(Count(Messages(), "An error was encountered at slave " + fSlaves[1].name +
                                    ": The slave stopped answering"),
              1)
        << Messages();
}

// The master's output folder refuses every frame (a file stands in its place, which refuses
// the superuser too) for 8 s, then is back: the master's failure, no slave fails, and the
// frames go out again until they are kept. A refused frame is rendered again.
TEST_F(FaultMatrix, OutputFolderRefusingThenFreed)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((fMaster + "Drovemark Jobs\\Matrix*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    const std::string output = fMaster + "Drovemark Jobs\\" + found.cFileName + "\\Output";
    RemoveTree(output + "\\");
    WriteWholeFile(output, "no folder");
    StartMaster();
    fFaultAt = Now();
    // At least 8 s, and until a frame has met the refusing folder: on a loaded machine the
    // first frame may come later than that.
    Sleep(8000);
    EXPECT_TRUE(WaitFor([&] {
        return Count(Messages(), "An error was encountered on the master: Couldn't write the "
                                 "frame into the folder ") >= 1;
    })) << Messages();
    DeleteFileA(output.c_str());
    CreateDirectoryA(output.c_str(), nullptr);
    const uint32_t freed = Now();
    ExpectStitched({}, 100);
    std::printf("[ recovery ] output folder back: stitched %u ms after\n", unsigned(Now() - freed));
    EXPECT_GE(Count(Messages(), "An error was encountered on the master: Couldn't write the frame "
                                "into the folder "),
              1)
        << Messages();
}

// A slave removed through the window while its renderer is at a frame: its thread ends at
// once and the frame goes to another slave; nobody fails.
TEST_F(FaultMatrix, SlaveRemovedMidFrame)
{
    StartMaster();
    ASSERT_TRUE(WaitFor([&] { return Taken(fSlaves[0].folder) > 0; }, 30000)) << Messages();
    // The first remote slave's row, then the slaves' Remove button.
    const std::string shot = WorkingFolder() + "matrix-removal.ppm";
    Drive("--window \"Halvorn Drovemark\" 10 --shot \"" + shot + "\" --click 460 128 --sleep 200 "
          "--click 690 71");
    fFaultAt = Now();
    SaveShot(shot, "FaultMatrix_SlaveRemovedMidFrame");
    // The removed slave's renderer finishes its frame unless someone stops it; the frame is
    // rendered again elsewhere, and only that copy is kept.
    ExpectStitched({}, 2);
    EXPECT_EQ(Count(Messages(), fSlaves[0].name + " finished rendering frame"), 0) << Messages();
}

} // namespace
