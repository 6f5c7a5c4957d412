/*
 * Checks process enumeration, program-name comparison, launching and the two running lookups
 * against real processes. A test that launches builds a ProbeProcess, which clears the marker
 * files of an earlier run, starts its executable and waits for the ".cwd" file before it asks
 * anything. At the end it stops the probe and polls until the name lookup no longer finds it,
 * because several tests share one probe name and its files. Most tests run with FS_Package up; one
 * launches on purpose without it.
 */
#include "IPC_Process.h"

#include "FS_Locator.h"
#include "FS_Package.h"
#include "IPC_Exception.h"
#include "ProbeProcess.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Quarrix;

namespace {

constexpr DWORD kStartLimit = 20000;  // ms
constexpr DWORD kStopLimit = 20000;   // ms

// Used only by tests whose fixture has FS_Package up; the test without the package builds its
// locator component by component.
FS_Locator LocatorOf(const std::string& path)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    return locator;
}

// OwnFolder() and Folder() end in a backslash, while GetCurrentDirectoryA gives a folder below the
// drive root without one. An empty string is left alone, since back() needs at least one
// character.
std::string WithoutTrailingBackslash(std::string folder)
{
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// GoogleTest runs TearDown even after a failed ASSERT in the test body, so Init and CleanUp stay
// paired.
class IPC_ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { FS_Package::Init(); }
    void TearDown() override { FS_Package::CleanUp(); }
};

struct Visit {
    uint32_t id;
    uint16_t task;
    std::string path;
};

// user must point to a std::vector<Visit>, and path must not be null because a std::string is
// built from it. Returning true asks for the next process.
bool Collect(uint32_t id, uint16_t task, const char* path, void* user)
{
    static_cast<std::vector<Visit>*>(user)->push_back({id, task, path});
    return true;
}

bool StopAtFirst(uint32_t id, uint16_t task, const char* path, void* user)
{
    Collect(id, task, path, user);
    return false;
}

} // namespace

TEST(IPC_ProgramNameTest, ComparesTheLeafWithoutItsExtension)
{
    // Only the last extension is cut: "my.app.exe" is compared as "my.app", so "my" does not
    // match.
    const struct {
        const char* path;
        const char* name;
        bool equal;
    } cases[] = {
        {"C:\\Tools\\Viewer.EXE", "Viewer", true},
        {"C:\\Tools\\Viewer.EXE", "viewer", false},
        {"C:\\Tools\\Viewer.EXE", "Viewer.EXE", false},
        {"C:\\Tools\\Viewer.EXE", "View", false},
        {"C:\\Apps\\my.app.exe", "my.app", true},
        {"C:\\Apps\\my.app.exe", "my", false},
        {"Viewer.exe", "Viewer", true},          // no folder
        {"C:\\Tools\\Viewer", "Viewer", true},   // no extension
        {"C:\\Tools.d\\Viewer", "Viewer", true}, // a dot in a folder is not an extension
        // A process that could not be asked has an empty path; it is no program.
        {"", "", false},
        {"C:\\Tools\\", "", false},
        {"C:\\Tools\\.exe", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, IPC_ProgramNameEquals(c.path, c.name, std::strlen(c.name)))
            << c.path << " / " << c.name;
    }
    EXPECT_FALSE(IPC_ProgramNameEquals(nullptr, "x", 1));
}

TEST_F(IPC_ProcessTest, EnumerationFindsThisProcess)
{
    std::vector<Visit> visits;
    ASSERT_TRUE(IPC_EnumerateProcesses(Collect, &visits));
    bool self = false;
    for (const Visit& visit : visits) {
        if (visit.id == GetCurrentProcessId()) {
            self = true;
            EXPECT_EQ(0, visit.task);
            // 15 is the length of "QuarrixIPCTests"; the length is passed apart from the text.
            EXPECT_TRUE(IPC_ProgramNameEquals(visit.path.c_str(), "QuarrixIPCTests", 15))
                << visit.path;
        }
    }
    EXPECT_TRUE(self);
    EXPECT_GT(visits.size(), 1u);

    std::vector<Visit> first;
    // Ending the walk from the callback still counts as success, and the single entry shows that
    // no further process was visited.
    EXPECT_TRUE(IPC_EnumerateProcesses(StopAtFirst, &first));
    EXPECT_EQ(1u, first.size());

    EXPECT_TRUE(IPC_IsApplicationRunning("QuarrixIPCTests"));
    EXPECT_TRUE(IPC_IsApplicationRunning("QuarrixIPCTests.exe"));
    EXPECT_FALSE(IPC_IsApplicationRunning("quarrixipctests"));
    EXPECT_FALSE(IPC_IsApplicationRunning("NoSuchProgramAnywhere"));
    EXPECT_FALSE(IPC_IsApplicationRunning(nullptr));
    EXPECT_FALSE(IPC_IsApplicationRunning(""));
    // Cutting the extension leaves an empty name, which must not match processes whose path is
    // empty.
    EXPECT_FALSE(IPC_IsApplicationRunning(".exe"));
}

TEST_F(IPC_ProcessTest, LaunchedProbeIsFoundByItsExactName)
{
    ProbeProcess probe("IPCProbe");
    // A probe left running would make the positive checks below pass without the launch having
    // worked.
    ASSERT_FALSE(IPC_IsApplicationRunning("IPCProbe")) << "a probe of an earlier run still runs";
    IPC_LaunchApplication(LocatorOf(probe.ExePath()));
    ASSERT_TRUE(probe.WaitForStart(kStartLimit));

    const struct {
        const char* name;
        bool running;
    } cases[] = {
        {"IPCProbe", true},       {"IPCProbe.exe", true},  {"IPCProbe.bin", true},
        {"ipcprobe", false},      {"IPCPROBE.exe", false}, {"IPCProbe.exe.exe", false},
        {"IPCProb", false},       {"Probe", false},
    };
    // "IPCProbe.exe.exe" loses one extension and asks for "IPCProbe.exe", while the running
    // program is compared as "IPCProbe", so it is not found.
    for (const auto& c : cases)
        EXPECT_EQ(c.running, IPC_IsApplicationRunning(c.name)) << c.name;

    // By its file: the same path in any case; the same name in another folder is another
    // program.
    EXPECT_TRUE(IPC_IsProgramRunning(LocatorOf(probe.ExePath())));
    std::string upper = probe.ExePath();
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    EXPECT_TRUE(IPC_IsProgramRunning(LocatorOf(upper)));
    // The probe lies in the "probe" folder below OwnFolder(), so this path has the right leaf in
    // the wrong folder.
    EXPECT_FALSE(IPC_IsProgramRunning(LocatorOf(ProbeProcess::OwnFolder() + "IPCProbe.exe")));

    probe.Stop();
    // Stop() only creates the ".stop" file; the probe looks for it every 50 ms, so its end has to
    // be polled for.
    EXPECT_TRUE(ProbeProcess::WaitFor([] { return !IPC_IsApplicationRunning("IPCProbe"); },
                                      kStopLimit));
    EXPECT_FALSE(IPC_IsProgramRunning(LocatorOf(probe.ExePath())));
}

TEST_F(IPC_ProcessTest, NameWithTwoDotsIsComparedWithoutItsLastExtension)
{
    ProbeProcess probe("IPC.Probe");
    IPC_LaunchApplication(LocatorOf(probe.ExePath()));
    ASSERT_TRUE(probe.WaitForStart(kStartLimit));
    EXPECT_TRUE(IPC_IsApplicationRunning("IPC.Probe.exe"));
    EXPECT_TRUE(IPC_IsApplicationRunning("IPC.Probe.bin"));
    // Without its extension the asked name loses ".Probe" instead, and asks for "IPC".
    EXPECT_FALSE(IPC_IsApplicationRunning("IPC.Probe"));
    // There is no dot to cut here, and the running program is compared as "IPC.Probe", not by its
    // first part.
    EXPECT_FALSE(IPC_IsApplicationRunning("IPC"));
    probe.Stop();
    // The polled name must carry an extension: "IPC.Probe" would ask for "IPC" and seem gone at
    // once while the probe still runs.
    EXPECT_TRUE(ProbeProcess::WaitFor([] { return !IPC_IsApplicationRunning("IPC.Probe.exe"); },
                                      kStopLimit));
}

TEST_F(IPC_ProcessTest, LaunchedProgramRunsInTheLaunchersFolder)
{
    ProbeProcess probe("IPCProbe");
    IPC_LaunchApplication(LocatorOf(probe.ExePath()));
    ASSERT_TRUE(probe.WaitForStart(kStartLimit));
    const std::string launcherFolder = WithoutTrailingBackslash(ProbeProcess::OwnFolder());
    const std::string probeFolder = WithoutTrailingBackslash(probe.Folder());
    char current[MAX_PATH + 1];
    GetCurrentDirectoryA(MAX_PATH, current);

    const std::string cwd = probe.CurrentFolder();
    EXPECT_EQ(launcherFolder, cwd);
    // Neither the program's own folder nor the launcher's current folder.
    EXPECT_NE(probeFolder, cwd);
    // Together with the first check this needs the tests to be started from a current folder other
    // than their own; otherwise the two expectations contradict each other.
    EXPECT_NE(std::string(current), cwd);
    probe.Stop();
    EXPECT_TRUE(ProbeProcess::WaitFor([] { return !IPC_IsApplicationRunning("IPCProbe"); },
                                      kStopLimit));
}

// A plain TEST, so no fixture calls FS_Package::Init() first.
TEST(IPC_LaunchWithoutPackageTest, FallsBackToTheLaunchersOwnFolder)
{
    // Before the file-system package is up the registry cannot be asked.
    ProbeProcess probe("IPCProbe");
    FS_Locator program;
    program.AppendComponent(ProbeProcess::OwnFolder().substr(0, 2).c_str());  // drive
    // Skips the drive, its colon and the backslash, so the path must begin like "C:\".
    std::string rest = probe.ExePath().substr(3);
    // For "T\probe\IPCProbe.exe" the ends are 1, 7 and 20, giving three components. The last end
    // is the string's size, so start becomes 21 and the loop stops.
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos)
            end = rest.size();
        program.AppendComponent(rest.substr(start, end - start).c_str());
        start = end + 1;
    }
    IPC_LaunchApplication(program);
    ASSERT_TRUE(probe.WaitForStart(kStartLimit));
    EXPECT_EQ(WithoutTrailingBackslash(ProbeProcess::OwnFolder()), probe.CurrentFolder());
    probe.Stop();
    EXPECT_TRUE(ProbeProcess::WaitFor([] { return !IPC_IsApplicationRunning("IPCProbe"); },
                                      kStopLimit));
}

TEST_F(IPC_ProcessTest, LaunchFailures)
{
    const std::string folder = ProbeProcess::OwnFolder();
    try {
        IPC_LaunchApplication(LocatorOf(folder + "probe\\NoSuchProgram.exe"));
        ADD_FAILURE() << "a missing program was launched";
    } catch (const FWException& e) {
        // Caught by the base class, so that a wrong exception type shows up as a failed check
        // here.
        EXPECT_NE(nullptr, dynamic_cast<const IPC_ApplicationNotFoundX*>(&e));
        EXPECT_STREQ("the application was not found", e.GetMessage());
    }

    // A file that is there but is no program: the system refuses to start it.
    const std::string text = folder + "probe\\NotAProgram.exe";
    WriteWholeFile(text, "this is text, not a program");
    try {
        IPC_LaunchApplication(LocatorOf(text));
        // This handler stands before the general one so that a "not found" report is told apart
        // from a refused start.
        ADD_FAILURE() << "a text file was started";
    } catch (const IPC_ApplicationNotFoundX&) {
        ADD_FAILURE() << "the file exists";
    } catch (const IPC_Exception& e) {
        EXPECT_STREQ("an I/O error occurred", e.GetMessage());
    }
    DeleteFileA(text.c_str());
}
