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
