// Drovemark Slave as the user runs it: the program with its resource file and the stand-in
// renderer in a folder of their own, a real process on 127.0.0.1, seen from outside
// through its frame window and menu bar. A scripted master renders a frame through it; a
// taken port and a renderer of another version end it after telling the user. Screenshot:
// the program while it renders a frame.

// The raw sockets want the socket header before the system's.
#include "RawSocket.h"
#include "ChildProcess.h"

#include "SlaveTestPlaces.h"

#include "Comm_SharedMemLock.h"
#include "FS_Locator.h"
#include "IPC_Process.h"
#include "Net_Address.h"
#include "Net_Connection.h"
#include "ProcessSearch.h"
#include "Rs_ControlBlock.h"
#include "Rs_SlavePackage.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"
#include "WindowCapture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStartTime = 20000;

std::string WindowsPath(std::string path)
{
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Processor time a process has used so far, in milliseconds, found by its program's path.
// Under Wine the system's own figures for another process stand still, so the host's are
// read (Z:\proc: the Unix process whose command line names the program; its user and
// system ticks, 100 a second); elsewhere the system's. -1 when the process is not found.
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

std::string HostFile(const std::string& path)
{
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

std::string Comparable(std::string path)
{
    if (path.size() > 1 && path[1] == ':')
        path.erase(0, 2);
    for (char& c : path)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

int64_t ProcessorMilliseconds(const std::string& program)
{
    int64_t most = -1;
    if (!UnderWine()) {
        for (uint32_t id : ProcessIdsOfProgram(program)) {
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
            FILETIME created, ended, kernel, user;
            if (process && GetProcessTimes(process, &created, &ended, &kernel, &user)) {
                const auto value = [](const FILETIME& t) {
                    return (int64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000;
                };
                most = std::max(most, value(kernel) + value(user));
            }
            if (process)
                CloseHandle(process);
        }
        return most;
    }
    const std::string wanted = Comparable(program);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return most;
    do {
        if (!std::isdigit(static_cast<unsigned char>(found.cFileName[0])))
            continue;
        const std::string folder = std::string("Z:\\proc\\") + found.cFileName + "\\";
        std::string line = HostFile(folder + "cmdline");
        for (char& c : line)
            c = c == '\0' ? ' ' : c;
        if (!Contains(Comparable(line), wanted))
            continue;
        // The fields after the program's name: state first, user and system ticks 12th and 13th.
        const std::string stat = HostFile(folder + "stat");
        const size_t name = stat.rfind(')');
        if (name == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(name + 1));
        std::string field;
        int64_t ticks = 0;
        for (int i = 0; i < 13 && fields >> field; ++i)
            if (i >= 11)
                ticks += std::atoll(field.c_str());
        most = std::max(most, ticks * 10);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return most;
}

class SlaveProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Rs_SlavePackage::Init(); }
    static void TearDownTestSuite() { Rs_SlavePackage::CleanUp(); }

    void SetUp() override
    {
        char current[MAX_PATH];
        GetCurrentDirectoryA(sizeof current, current);
        fFolder = std::string(current) + "\\Drovemark Slave\\";
        RemoveTree(fFolder);
        CreateDirectoryA(fFolder.c_str(), nullptr);
        CreateDirectoryA((fFolder + "Preferences").c_str(), nullptr);
        const std::string program = WindowsPath(SLAVE_PROGRAM_DIR) + "\\";
        for (const char* file : {"DrovemarkSlave.exe", "DrovemarkSlave.rsrc", "Pixlor.exe"})
            ASSERT_TRUE(CopyFileA((program + file).c_str(), (fFolder + file).c_str(), FALSE)) << file;
        fPort = FreePort();
        fPrefs = std::string("\x00\x00\x00\x01", 4) + char(fPort >> 8) + char(fPort & 0xFF);
        WriteWholeFile(fFolder + "Preferences\\DrovemarkSlavePrefs", fPrefs);
    }
    void TearDown() override
    {
        // The renderer ends by itself two seconds after the slave has gone.
        Quarrix::FS_Locator renderer;
        Quarrix::FS_PathToLocator(renderer, (fFolder + "Pixlor.exe").c_str());
        const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
        while (Quarrix::IPC_IsProgramRunning(renderer) && Quarrix::Thds_CurrentMilliseconds() - start < 8000)
            Quarrix::Thds_Sleep(50);
        EXPECT_FALSE(Quarrix::IPC_IsProgramRunning(renderer));
        RemoveTree(fFolder);
    }

    std::unique_ptr<ChildProcess> Start()
    {
        return std::make_unique<ChildProcess>("\"" + fFolder + "DrovemarkSlave.exe\"", fFolder,
                                              fFolder + "output.txt");
    }
    static HWND FrameOf(ChildProcess& slave)
    {
        return WindowSearch::WaitForProcessWindow(slave.Id(), "FrameWndClass", "Halvorn Drovemark Slave",
                                                  true, kStartTime);
    }
    // The framework's windows in the frame, front first: the slave's window, and a dialog
    // in front of it while one runs.
    static std::vector<HWND> WindowsIn(HWND frame)
    {
        std::vector<HWND> windows;
        for (HWND child = GetTopWindow(frame); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                windows.push_back(child);
        return windows;
    }
    // The program's dialog in front of the slave's window (not other), once it has the
    // keyboard focus: a key sent while the window behind it still has it would be lost.
    static HWND FocusedDialog(HWND frame, HWND other = nullptr)
    {
        HWND found = nullptr;
        WindowSearch::WaitUntil(
            [&] {
                const std::vector<HWND> windows = WindowsIn(frame);
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                if (windows.size() < 2 || !GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info))
                    return false;
                HWND focus = info.hwndFocus;
                while (focus && GetParent(focus) != frame)
                    focus = GetParent(focus);
                if (!focus || focus == other || focus == windows.back())
                    return false;
                found = focus;
                return true;
            },
            kStartTime);
        return found;
    }
    static bool PressInDialog(HWND frame, WPARAM key, HWND other = nullptr)
    {
        HWND dialog = FocusedDialog(frame, other);
        if (!dialog)
            return false;
        PostMessageA(dialog, WM_KEYDOWN, key, 1);
        return true;
    }
    bool Listening() const
    {
        RawSocket probe = RawSocket::ConnectTo(fPort);
        return probe.IsValid();
    }
    std::string Master(const std::string& arguments) const
    {
        return "\"" + WindowsPath(FARM_MASTER_PROGRAM) + "\" --slave 127.0.0.1:" + std::to_string(fPort) + " " +
               arguments;
    }

    std::string fFolder;
    uint16_t fPort = 0;
    std::string fPrefs;
};

} // namespace

TEST_F(SlaveProgram, RendersAFrameForAMasterAndQuitsFromItsMenu)
{
    std::unique_ptr<ChildProcess> slave = Start();
    ASSERT_TRUE(slave->Started());
    HWND frame = FrameOf(*slave);
    ASSERT_NE(frame, nullptr) << ReadWholeFile(fFolder + "output.txt");
    ASSERT_TRUE(WindowSearch::WaitUntil([&] { return Listening(); }, kStartTime));

    // The menu bar is there (its items belong to the program's process: the in-process
    // tests read them).
    ASSERT_NE(GetMenu(frame), nullptr);

    // A frame rendered slowly enough to see the slave at work.
    WriteWholeFile(fFolder + "Pixlor.fault", "slow 40");
    const std::string out = fFolder + "out";
    ChildProcess master(Master("--out \"" + out + "\" --frame 3 --size 64x48 --job Demo"), fFolder,
                        fFolder + "master.txt");
    ASSERT_TRUE(master.Started());
    Quarrix::Thds_Sleep(1500);
    // The slave paints in its own process: on a busy machine its window is read again until
    // the repaint asked for has reached it. It shows its title strip in its own colour (or its
    // active shade).
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int32_t strip = 0;
    const uint32_t shot = Quarrix::Thds_CurrentMilliseconds();
    do {
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Quarrix::Thds_Sleep(100);
        pixels = CaptureWindow(frame, width, height);
        strip = 0;
        for (uint32_t p : pixels)
            strip += p == 0x1E5A5Au || p == 0x153F3Fu;
    } while (strip <= 1000 && Quarrix::Thds_CurrentMilliseconds() - shot < 5000);
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Screenshot::Save("DrovemarkSlave.RenderingAFrame", width, height, pixels));
    EXPECT_GT(strip, 1000) << "no title strip of the slave's colour";

    EXPECT_EQ(master.Wait(60000), 0) << ReadWholeFile(fFolder + "master.txt");
    EXPECT_TRUE(Contains(ReadWholeFile(fFolder + "master.txt"), "frame 3 (64 x 48) came back as"))
        << ReadWholeFile(fFolder + "master.txt");

    // Quit from the menu (the menu bar numbers its commands in order: "Set Port Number..."
    // 0, "Quit" 1): nothing holds the slave, so the program ends at once.
    const UINT quit = 1;
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    PostMessageA(frame, WM_COMMAND, quit, 0);
    while (Listening() && Quarrix::Thds_CurrentMilliseconds() - start < 10000)
        Quarrix::Thds_Sleep(5);
    const uint32_t closed = Quarrix::Thds_CurrentMilliseconds() - start;
    EXPECT_EQ(slave->Wait(10000), 0);
    std::printf("after Quit the port closed in %u ms, the program ended in %u ms\n", unsigned(closed),
                unsigned(Quarrix::Thds_CurrentMilliseconds() - start));
    EXPECT_LT(closed, 2000u);
}

TEST_F(SlaveProgram, IdleItAndItsRendererCostLittleProcessorTime)
{
    std::unique_ptr<ChildProcess> slave = Start();
    ASSERT_TRUE(slave->Started());
    HWND frame = FrameOf(*slave);
    ASSERT_NE(frame, nullptr) << ReadWholeFile(fFolder + "output.txt");
    ASSERT_TRUE(WindowSearch::WaitUntil([&] { return Listening(); }, kStartTime));
    // One frame, so that the renderer is there too, waiting for the next.
    ChildProcess master(Master("--out \"" + fFolder + "out\" --frame 1 --size 32x24 --job Idle"), fFolder,
                        fFolder + "master.txt");
    ASSERT_TRUE(master.Started());
    ASSERT_EQ(master.Wait(60000), 0) << ReadWholeFile(fFolder + "master.txt");
    Quarrix::Thds_Sleep(2000);

    // Idle, the slave's window is woken about once a second and the renderer looks at its
    // block every 50 ms: each costs a few per cent of a core at most, more on a loaded machine
    // where every wake-up's work takes longer; a busy poll would take a whole core.
    const std::string program = fFolder + "DrovemarkSlave.exe";
    const std::string renderer = fFolder + "Pixlor.exe";
    const int64_t slaveBefore = ProcessorMilliseconds(program);
    const int64_t rendererBefore = ProcessorMilliseconds(renderer);
    ASSERT_GE(slaveBefore, 0);
    ASSERT_GE(rendererBefore, 0);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    Quarrix::Thds_Sleep(5000);
    const int64_t slaveUsed = ProcessorMilliseconds(program) - slaveBefore;
    const int64_t rendererUsed = ProcessorMilliseconds(renderer) - rendererBefore;
    const int64_t elapsed = Quarrix::Thds_CurrentMilliseconds() - start;
    std::printf("idle over %d ms: the slave used %d ms of processor time, its renderer %d ms\n", int(elapsed),
                int(slaveUsed), int(rendererUsed));
    EXPECT_LT(slaveUsed * 100, elapsed * 10);
    EXPECT_LT(rendererUsed * 100, elapsed * 10);

    // Still awake for what comes: Quit from the menu ends it promptly.
    PostMessageA(frame, WM_COMMAND, 1, 0);
    EXPECT_EQ(slave->Wait(10000), 0);
}

TEST_F(SlaveProgram, ATakenPortAsksForAnotherWhichTakesEffectAtTheNextStart)
{
    Net_Connection taken;
    taken.Listen(Net_Address(0u, fPort));
    std::unique_ptr<ChildProcess> slave = Start();
    ASSERT_TRUE(slave->Started());
    HWND frame = FrameOf(*slave);
    ASSERT_NE(frame, nullptr);
    // The port dialog, its field holding the stored port, selected: typing replaces it.
    HWND dialog = FocusedDialog(frame);
    ASSERT_NE(dialog, nullptr);
    for (char digit : std::string("8080"))
        PostMessageA(dialog, WM_KEYDOWN, static_cast<WPARAM>(digit), 1);
    PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 1);
    // Then "Please restart Drovemark Slave!", and the program ends once it is answered.
    ASSERT_TRUE(PressInDialog(frame, VK_RETURN, dialog));
    EXPECT_EQ(slave->Wait(kStartTime), 0);
    EXPECT_EQ(ReadWholeFile(fFolder + "Preferences\\DrovemarkSlavePrefs"), std::string("\x00\x00\x00\x01\x1F\x90", 6));
}

TEST_F(SlaveProgram, SetPortNumberRefusesAPortOutOfRangeAndQuitsForOneInIt)
{
    std::unique_ptr<ChildProcess> slave = Start();
    ASSERT_TRUE(slave->Started());
    HWND frame = FrameOf(*slave);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WindowSearch::WaitUntil([&] { return Listening(); }, kStartTime));
    const auto answer = [&](const std::string& digits) {
        // "Set Port Number..." is the menu bar's first command.
        PostMessageA(frame, WM_COMMAND, 0, 0);
        HWND dialog = FocusedDialog(frame);
        if (!dialog)
            return false;
        for (char digit : digits)
            PostMessageA(dialog, WM_KEYDOWN, static_cast<WPARAM>(digit), 1);
        PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 1);
        // The message that follows, answered.
        return PressInDialog(frame, VK_RETURN, dialog);
    };
    // "Invalid Port Number!": nothing stored, the slave serves on.
    ASSERT_TRUE(answer("1023"));
    ASSERT_TRUE(WindowSearch::WaitUntil([&] { return WindowsIn(frame).size() == 1; }, kStartTime));
    EXPECT_EQ(slave->Wait(500), -1);
    EXPECT_TRUE(Listening());
    EXPECT_EQ(ReadWholeFile(fFolder + "Preferences\\DrovemarkSlavePrefs"), fPrefs);
    // "Please restart Drovemark Slave!": stored, and the program ends.
    ASSERT_TRUE(answer("8080"));
    EXPECT_EQ(slave->Wait(kStartTime), 0);
    EXPECT_EQ(ReadWholeFile(fFolder + "Preferences\\DrovemarkSlavePrefs"), std::string("\x00\x00\x00\x01\x1F\x90", 6));
}

TEST_F(SlaveProgram, ARendererOfAnotherVersionIsReportedAndTheProgramEnds)
{
    Rs_ControlBlock block(fPort);
    {
        // A renderer of version 3 is attached: its running flag and version byte.
        Comm_SharedMemLock lock(block);
        block.Data()[3] = 3;
        block.Data()[4] = 1;
    }
    std::unique_ptr<ChildProcess> slave = Start();
    ASSERT_TRUE(slave->Started());
    HWND frame = FrameOf(*slave);
    ASSERT_NE(frame, nullptr);
    // The message box is in front of the slave's window until it is answered.
    ASSERT_TRUE(PressInDialog(frame, VK_RETURN));
    EXPECT_EQ(slave->Wait(kStartTime), 0);
    EXPECT_FALSE(Listening());
}
