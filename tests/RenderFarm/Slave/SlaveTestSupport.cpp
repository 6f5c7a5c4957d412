/*
 * Runs one slave for the whole test program and gives the tests the means to drive it as a master
 * would. A global test environment prepares the folder, the preferences and the port, starts the
 * core and keeps it with its view in file-level pointers that the accessors hand out, so those
 * work only between set-up and tear-down. Queued slave events are applied when Idle is called, so
 * the waiting helpers pump while they wait. Frame files are written to disk, listed in a control
 * file and sent over a real connection, and their checksum is worked out from the same bytes.
 */
#include "SlaveTestSupport.h"

#include "Rs_Listener.h"
#include "Rs_SlavePackage.h"
#include "Sg_StatusLines.h"

#include "Env_ExceptionX.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "FWRect.h"
#include "IPC_Process.h"
#include "ImagePixels.h"
#include "ProcessSearch.h"
#include "Net_Connection.h"
#include "RCP_ControlFile.h"
#include "RCP_Dispatcher.h"
#include "RTP_Connection.h"
#include "Rs_SlavePrefs.h"
#include "Strm_FileStream.h"
#include "SlaveFolders.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Thds_Time.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace Quarrix;

namespace {

constexpr uint32_t kText = 0x54455854;   // 'TEXT'
constexpr uint32_t kImage = 0x48564449;  // 'HVDI'
constexpr uint32_t kControl = 0x48564443;  // 'HVDC'

// Set-up writes these texts into the slave's folders and FrameFiles adds them to its checksum,
// both without the closing zero. They are never sent.
const char kPlugInBytes[] = "the slave's own blur plug-in";
const char kShaderBytes[] = "the slave's own wood shader";

RecordingView* gView = nullptr;
// Null before the core is made and after it is deleted. ResetSlave runs at both of those times, so
// it tests this pointer before it pumps.
Sg_SlaveCore* gCore = nullptr;
uint16_t gPort = 0;

std::vector<uint32_t> RendererIds()
{
    return ProcessIdsOfProgram(ProgramFolder() + "Pixlor.exe");
}

// A type of 0 leaves the locator's file type as the path conversion made it.
FS_Locator LocatorOf(const std::string& path, uint32_t type = 0)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    if (type != 0)
        locator.SetFileType(type);
    return locator;
}

// One slave for the run: its listener's port is bound once, as a real slave's is, and the
// renderer beside this program finds the same port in the preferences.
class SlaveEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The mutex has a name, so other processes see it too: runs that share the slave's folder
        // take turns, each waiting up to ten minutes.
        fRunLock = CreateMutexA(nullptr, FALSE, "RenderFarmSlaveTests.SlaveFolder");
        if (fRunLock)
            WaitForSingleObject(fRunLock, 10 * 60 * 1000);
        Rs_SlavePackage::Init();
        // Renderers left from an earlier run are ended before their files are removed. The port
        // goes into the preferences before the core starts, so both sides use the same one.
        StopRendererProcesses();
        gPort = FreePort();
        Rs_WriteSlavePort(gPort);
        ResetSlave();
        for (const char* folder : {"ZA Dodurar", "HV Shaders"}) {
            RemoveTree(ProgramFolder() + folder);
            CreateDirectoryA((ProgramFolder() + folder).c_str(), nullptr);
        }
        WriteWholeFile(ProgramFolder() + "ZA Dodurar\\blur.dll", kPlugInBytes);
        WriteWholeFile(ProgramFolder() + "HV Shaders\\wood.shd", kShaderBytes);
        // The view comes first because the core is given a reference to it; tear-down deletes them
        // in the opposite order.
        gView = new RecordingView;
        Rs_SlaveSettings settings;
        settings.port = gPort;
        settings.requestTimeOut = 30;  // a stuck test fails instead of hanging
        settings.idleTimeOut = 5;
        settings.releaseTimeOut = 4000;
        gCore = new Sg_SlaveCore(*gView, settings);
        ASSERT_EQ(gCore->Start(), Sg_SlaveCore::kRunning);
    }

    void TearDown() override
    {
        delete gCore;
        // Cleared at once, so that the ResetSlave below does not pump a deleted core.
        gCore = nullptr;
        delete gView;
        gView = nullptr;
        // The renderer ends two seconds after the slave has gone; nothing is left running.
        const uint32_t start = Thds_CurrentMilliseconds();
        // Gives the renderers up to five seconds to end by themselves; the call after the loop
        // ends those that remain.
        while (!RendererIds().empty() && Thds_CurrentMilliseconds() - start < 5000)
            Thds_Sleep(50);
        StopRendererProcesses();
        ResetSlave();
        for (const char* folder : {"ZA Dodurar", "HV Shaders", "Preferences"})
            RemoveTree(ProgramFolder() + folder);
        RemoveTree(ProgramFolder() + "frames");
        Rs_SlavePackage::CleanUp();
        // Released last, so that a waiting run gets the folder only after it has been cleaned.
        if (fRunLock) {
            ReleaseMutex(fRunLock);
            CloseHandle(fRunLock);
        }
    }

    static void StopRendererProcesses() { EndProcessesOfProgram(ProgramFolder() + "Pixlor.exe"); }

private:
    HANDLE fRunLock = nullptr;
};

// The comma expression registers the environment as a side effect of initialising this constant,
// before the tests run. The test library takes ownership of the object.
const bool gEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new SlaveEnvironment), true);

} // namespace

// Only changed lines are recorded, in the order of the lines, while the three current texts are
// copied each time. Without the final ClearChanged the next call would record the same lines
// again.
void RecordingView::ShowStatus(Sg_StatusLines& lines)
{
    for (int32_t i = 0; i < Sg_StatusLines::kLineCount; ++i) {
        const auto line = static_cast<Sg_StatusLines::Line>(i);
        if (lines.IsChanged(line))
            shown.push_back(lines.LineText(line));
    }
    master = lines.GetText(Sg_StatusLines::kMaster);
    job = lines.GetText(Sg_StatusLines::kJob);
    state = lines.GetText(Sg_StatusLines::kState);
    lines.ClearChanged();
}

std::string JobFolder(const std::string& display)
{
    return ProgramFolder() + "127_0_0_1\\" + display + "\\";
}

bool PathIsFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Sg_SlaveCore& Slave()
{
    return *gCore;
}

RecordingView& SlaveView()
{
    return *gView;
}

uint16_t SlavePort()
{
    return gPort;
}

Net_Address SlaveAddress()
{
    return Net_Address(Net_Address::kLoopback, gPort);
}

// Uses the real clock, so a call that comes too soon after the last drain may apply nothing.
// WaitFor repeats it for that reason.
void PumpEvents()
{
    Slave().Idle(Thds_CurrentMilliseconds());
}

// The condition is asked after each pump and at least once, even with a time of 0. The unsigned
// difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
bool WaitFor(const std::function<bool()>& condition, uint32_t milliseconds)
{
    const uint32_t start = Thds_CurrentMilliseconds();
    for (;;) {
        PumpEvents();
        if (condition())
            return true;
        if (Thds_CurrentMilliseconds() - start >= milliseconds)
            return false;
        Thds_Sleep(20);
    }
}

std::vector<std::string> LinesShownWhile(const std::function<void()>& action)
{
    // A condition that is never true turns WaitFor into plain pumping for the given time. These 60
    // ms let lines of earlier events arrive before the count is taken, so they are not credited to
    // the action.
    WaitFor([] { return false; }, 60);
    // An index and not an iterator, because the view's vector may move its storage as it grows.
    const size_t before = SlaveView().shown.size();
    action();
    WaitFor([] { return false; }, 150);
    return std::vector<std::string>(SlaveView().shown.begin() + long(before), SlaveView().shown.end());
}

void ResetSlave()
{
    // A master of an earlier test may still own the slave.
    int32_t id = RCP_GetOwnerId();
    // The release passes the id and address of the current owner, whichever master that was.
    if (id != 0)
        RCP_ReleaseOwner(id, RCP_GetOwnerAddress());
    RemoveSlaveFiles(ProgramFolder());
    SetRendererFault("");
    ClearRendererLog();
    // Lets the events of the release reach the view now and not in the middle of the next test.
    if (gCore)
        WaitFor([] { return false; }, 40);
}

void SetRendererFault(const std::string& text)
{
    const std::string path = ProgramFolder() + kPixlorFaultFile;
    if (text.empty())
        DeleteFileA(path.c_str());
    else
        WriteWholeFile(path, text);
}

void StopRenderers()
{
    // The processes are ended from outside, so the running mark in the control block is cleared
    // separately.
    SlaveEnvironment::StopRendererProcesses();
    if (gCore)
        Slave().GetControlBlock().SetPixlorRunning(false);
}

int32_t CountRenderers()
{
    return int32_t(RendererIds().size());
}

TestMaster::TestMaster(int32_t id, const Net_Address& slave) : RCP_RenderControl(slave, id)
{
    // The same 30 as the slave's request time-out in set-up.
    GetTransport().SetTimeOut(30);
}

FrameFiles::FrameFiles(const PixlorFrame& frame, const OutputEntry& output)
    : fFrame(frame), fChecksum(1)
{
    CreateDirectoryA((ProgramFolder() + "frames").c_str(), nullptr);
    fFolder = ProgramFolder() + "frames\\" + std::to_string(frame.frame) + "\\";
    // The folder is named by frame number alone, so a second FrameFiles with the same number
    // replaces the files of the first.
    RemoveTree(fFolder);
    CreateDirectoryA(fFolder.c_str(), nullptr);
    const std::string scene = "scene of frame " + std::to_string(frame.frame);
    // The leading zero byte needs the explicit length: two bytes and the seven letters of
    // "texture" make 9.
    const std::string texture = std::string("\x00\x05texture", 9) + std::to_string(frame.frame);
    WriteWholeFile(fFolder + "scene.txt", scene);
    WriteWholeFile(fFolder + "texture.img", texture);
    // The sum starts at 1 and is carried from one file to the next, so the order matters: scene,
    // texture, plug-in, shader.
    for (const std::string& bytes :
         {scene, texture, std::string(kPlugInBytes), std::string(kShaderBytes)})
        fChecksum = PixlorChecksum(fChecksum, bytes.data(), uint32_t(bytes.size()));

    struct Entry {
        int32_t flags;
        uint32_t type;
        std::vector<const char*> original;
        std::vector<const char*> local;
    };
    const Entry layout[] = {
        {0, kText, {"C:", "Scenes", "scene.txt"}, {SceneName().c_str()}},
        {0, kImage, {"C:", "Scenes", "texture.img"}, {"C:", "Masters", TextureName().c_str()}},
        // Kept as the plug-in's: the temporary bit stays; no local path: the original's name.
        {0x14, 0, {"C:", "Plugins", "blur.dll"}, {}},
        {0x20, 0, {"C:", "Shaders", "wood.shd"}, {"wood.shd"}},
        {0x04, 0, {"C:", "Temp", "pixlor.tmp"}, {}},
        {output.flags, output.type, {"C:", "Renders", "frame.img"}, {output.name.c_str()}},
    };
    RCP_ControlFileEntries entries;
    for (const Entry& e : layout) {
        RCP_ControlFileEntry entry;
        entry.SetFlags(e.flags);
        entry.SetFileType(e.type);
        FS_Locator original, local;
        for (const char* c : e.original)
            original.AppendComponent(c);
        for (const char* c : e.local)
            local.AppendComponent(c);
        entry.SetOriginalPath(original);
        entry.SetLocalPath(local);
        entries.push_back(entry);
    }
    PixlorWriteControlFile(LocatorOf(ControlFilePath(), kControl), frame, entries);
}

std::string FrameFiles::SceneName() const
{
    return "mat_scene" + std::to_string(fFrame.frame);
}

std::string FrameFiles::TextureName() const
{
    return "mat_texture" + std::to_string(fFrame.frame);
}

std::string FrameFiles::ControlFilePath() const
{
    return fFolder + "control.ccn";
}

// The control file goes last, when the inputs it lists have been sent. The plug-in and the shader
// are not sent, as the slave has its own.
void FrameFiles::Send(TestMaster& master) const
{
    master.SendFile(LocatorOf(fFolder + "scene.txt", kText), SceneName().c_str());
    master.SendFile(LocatorOf(fFolder + "texture.img", kImage), TextureName().c_str());
    master.SendFile(LocatorOf(ControlFilePath(), kControl), "Pixlor_temp");
}

std::string RenderToEnd(TestMaster& master, uint32_t milliseconds)
{
    const uint32_t start = Thds_CurrentMilliseconds();
    while (Thds_CurrentMilliseconds() - start < milliseconds) {
        int32_t rendering = 0;
        uint16_t progress = 0;
        // Thrown turns an exception into its name, and a failure is answered before the progress
        // is looked at.
        const std::string failure = Thrown([&] { master.GetStatus(rendering, progress); });
        if (!failure.empty())
            return failure;
        if (progress >= 1000)
            return "";
        // Pumps the slave's events between two polls, so the view keeps up during a long render.
        WaitFor([] { return false; }, 100);
    }
    return "timeout";
}

// Reads the file anew on each call, so a test sees what the renderer has logged up to now.
std::vector<PixlorLogLine> RendererLog()
{
    return PixlorParseLog(ReadWholeFile(ProgramFolder() + kPixlorLogFile));
}

void ClearRendererLog()
{
    DeleteFileA((ProgramFolder() + kPixlorLogFile).c_str());
}

// With lines for frames 1, 2 and 1, asking for frame 1 gives the first and third events.
std::vector<std::string> RendererEvents(int32_t frame)
{
    std::vector<std::string> events;
    for (const PixlorLogLine& line : RendererLog()) {
        if (line.frame == frame)
            events.push_back(line.event);
    }
    return events;
}

std::vector<uint32_t> ImagePixels(const std::string& path, int32_t& width, int32_t& height)
{
    return ImagePixelsOf(path, width, height);
}
