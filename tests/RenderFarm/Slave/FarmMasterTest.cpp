// The scripted master against the slave as a process of its own (the test host, with the
// stand-in renderer beside it, in a folder of their own), all real processes on 127.0.0.1.

#include "SlaveTestSupport.h"

#include "ChildProcess.h"

#include "FS_Locator.h"
#include "IPC_Process.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Polls by reading the whole file again every 20 ms, so text written in several pieces is still
// found. The text is looked for once even with a limit of 0.
bool WaitForText(const std::string& file, const std::string& part, uint32_t milliseconds)
{
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    while (!Contains(ReadWholeFile(file), part)) {
        // The unsigned difference stays right when the millisecond counter wraps round: start
        // 0xFFFFFFF0 and now 0x10 give 32.
        if (Quarrix::Thds_CurrentMilliseconds() - start >= milliseconds)
            return false;
        Quarrix::Thds_Sleep(20);
    }
    return true;
}

std::string WindowsPath(std::string path)
{
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

class FarmMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        char current[MAX_PATH];
        GetCurrentDirectoryA(sizeof current, current);
        fFarm = std::string(current) + "\\farm\\";
        // Clears what an interrupted run may have left, such as an old stop or fault file that
        // would steer this one.
        RemoveTree(fFarm);
        CreateDirectoryA(fFarm.c_str(), nullptr);
        CreateDirectoryA((fFarm + "Preferences").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(WindowsPath(SLAVE_TEST_HOST).c_str(), (fFarm + "SlaveTestHost.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(WindowsPath(PIXLOR_PROGRAM).c_str(), (fFarm + "Pixlor.exe").c_str(), FALSE));
        fPort = FreePort();
        // The explicit length 4 is needed because the literal begins with a zero byte and would
        // otherwise give an empty string. The port follows high byte first: 50000 is 0xC350,
        // written as C3 50.
        WriteWholeFile(fFarm + "Preferences\\DrovemarkSlavePrefs",
                       std::string("\x00\x00\x00\x01", 4) + char(fPort >> 8) + char(fPort & 0xFF));
    }
    void TearDown() override { RemoveTree(fFarm); }

    std::string Master(const std::string& arguments) const
    {
        return "\"" + WindowsPath(FARM_MASTER_PROGRAM) + "\" " + arguments;
    }

    // Ends with a backslash, so file names are appended directly.
    std::string fFarm;
    uint16_t fPort = 0;
};

} // namespace

TEST_F(FarmMaster, RendersAFrameThroughASlaveProcess)
{
    const std::string hostOutput = fFarm + "host.txt";
    {
        ChildProcess host("\"" + fFarm + "SlaveTestHost.exe\"", fFarm, hostOutput);
        ASSERT_TRUE(host.Started());
        ASSERT_TRUE(WaitForText(hostOutput, "Status:  Waiting", 10000)) << ReadWholeFile(hostOutput);
        const std::string slave = "--slave 127.0.0.1:" + std::to_string(fPort);

        // No backslash at the end: before the closing quote on the command line it would escape
        // that quote.
        const std::string out = fFarm + "out";
        const std::string masterOutput = fFarm + "master.txt";
        ChildProcess master(Master(slave + " --out \"" + out + "\" --frame 7 --size 40x30 --ppm \"" +
                              out + "\\frame.ppm\""),
                       fFarm, masterOutput);
        EXPECT_EQ(master.Wait(60000), 0) << ReadWholeFile(masterOutput);
        EXPECT_TRUE(Contains(ReadWholeFile(masterOutput), "frame 7 (40 x 30) came back as"))
            << ReadWholeFile(masterOutput);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> pixels = ImagePixels(out + "\\Frame0000007.img", width, height);
        EXPECT_EQ(width, 40);
        EXPECT_EQ(height, 30);
        // The first pixel carries the frame number in its low bits, here 7, which ties the picture
        // to this request.
        EXPECT_EQ(pixels[0], 0xFF000007u);
        EXPECT_EQ(ReadWholeFile(out + "\\frame.ppm").substr(0, 12), "P6\n40 30\n255");

        // A frame that the renderer fails: the master says so, and the slave goes on.
        WriteWholeFile(fFarm + "Pixlor.fault", "fail");
        // The output goes to master.txt2, so text from the first run can't satisfy the check.
        ChildProcess failing(Master(slave + " --out \"" + out + "\" --frame 8"), fFarm, masterOutput + "2");
        EXPECT_EQ(failing.Wait(60000), 1);
        EXPECT_TRUE(Contains(ReadWholeFile(masterOutput + "2"),
                             "farm-master: could not render the frame: RCP_PixlorErrorX"))
            << ReadWholeFile(masterOutput + "2");

        WriteWholeFile(fFarm + "SlaveTestHost.stop", "");
        EXPECT_EQ(host.Wait(10000), 0);
    }
    // Read after the block has closed, when the host has ended and its output is complete. The
    // loop checks that each line is present, not their order.
    const std::string shown = ReadWholeFile(hostOutput);
    for (const char* line : {"Status:  Acquired by a master", "Job:  Demo", "Status:  Rendering",
                             "Status:  Sending file Drovemark_Output.img, block 0",
                             "Status:  Released from last master"})
        EXPECT_TRUE(Contains(shown, line)) << line << " in\n" << shown;
    // The renderer ends by itself once no slave is attached.
    Quarrix::FS_Locator renderer;
    Quarrix::FS_PathToLocator(renderer, (fFarm + "Pixlor.exe").c_str());
    EXPECT_TRUE(WaitFor([&] { return !Quarrix::IPC_IsProgramRunning(renderer); }, 8000));
}

TEST_F(FarmMaster, WrongCommandLinesAndAMissingSlave)
{
    const std::string output = fFarm + "usage.txt";
    {
        ChildProcess usage(Master("--out x"), fFarm, output);
        EXPECT_EQ(usage.Wait(20000), 2);
    }
    EXPECT_TRUE(Contains(ReadWholeFile(output), "usage: farm-master")) << ReadWholeFile(output);
    {
        ChildProcess badSize(Master("--slave 127.0.0.1:1 --out x --size 0x5"), fFarm, output);
        // Exit code 2 marks a bad command line, here a width of 0; a run that fails later gives 1.
        EXPECT_EQ(badSize.Wait(20000), 2);
    }
    {
        // No host was started in this test, so nothing of its own listens on fPort.
        ChildProcess nobody(Master("--slave 127.0.0.1:" + std::to_string(fPort) + " --out \"" + fFarm +
                              "out\""),
                       fFarm, output);
        EXPECT_EQ(nobody.Wait(60000), 1);
    }
    EXPECT_TRUE(Contains(ReadWholeFile(output), "farm-master: could not acquire the slave: RTP_CantConnectX"))
        << ReadWholeFile(output);
}

TEST_F(FarmMaster, AKilledSlaveTakesItsRendererWithIt)
{
    Quarrix::FS_Locator renderer;
    Quarrix::FS_PathToLocator(renderer, (fFarm + "Pixlor.exe").c_str());
    // A frame that the renderer never finishes keeps it busy when its slave is killed.
    WriteWholeFile(fFarm + "Pixlor.fault", "hang");
    const std::string hostOutput = fFarm + "host.txt";
    ChildProcess host("\"" + fFarm + "SlaveTestHost.exe\"", fFarm, hostOutput);
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(WaitForText(hostOutput, "Status:  Waiting", 10000)) << ReadWholeFile(hostOutput);
    ChildProcess master(Master("--slave 127.0.0.1:" + std::to_string(fPort) + " --out \"" + fFarm +
                               "out\" --frame 3"),
                        fFarm, fFarm + "master.txt");
    ASSERT_TRUE(WaitForText(hostOutput, "Status:  Rendering: Hanging on frame 3", 20000))
        << ReadWholeFile(hostOutput);
    // Without this check the last expectation would also pass if the renderer had never run.
    ASSERT_TRUE(Quarrix::IPC_IsProgramRunning(renderer));

    // No stop file is written, so the host gets no chance to end in order.
    host.Kill();
    EXPECT_TRUE(WaitFor([&] { return !Quarrix::IPC_IsProgramRunning(renderer); }, 8000));
}
