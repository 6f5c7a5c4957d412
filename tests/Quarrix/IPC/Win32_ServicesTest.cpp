// The platform record's process lookup, open-request queue and media start and stop.

#include "Win32_FWUtils.h"

#include "FS_Locator.h"
#include "FS_Package.h"
#include "IPC_Process.h"
#include "ProbeProcess.h"
#include "QTLayer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Quarrix;

namespace {

FS_Locator LocatorOf(const char* path)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path);
    return locator;
}

class Win32_ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { FS_Package::Init(); }
    void TearDown() override
    {
        // The queue is reached through free functions and outlives the fixture, so requests left
        // by a failed test would reach the next one. They are drained while FS_Package is still
        // up.
        while (!FWNoOpenRequests())
            FWPopOpenRequest();
        FS_Package::CleanUp();
    }
};

} // namespace

TEST_F(Win32_ServicesTest, ProcessLookupIsExactAndCaseSensitive)
{
    ProbeProcess probe("Win32Probe");
    IPC_LaunchApplication(LocatorOf(probe.ExePath().c_str()));
    ASSERT_TRUE(probe.WaitForStart(20000));

    const struct {
        const char* name;
        bool running;
    } cases[] = {
        {"Win32Probe", true},
        {"win32probe", false},
        {"WIN32PROBE", false},
        // Unlike the library's lookup, the name is not cut at its extension.
        {"Win32Probe.exe", false},
        {"Win32Prob", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.running, FWIsApplicationRunning(c.name)) << c.name;
    EXPECT_FALSE(FWIsApplicationRunning(nullptr));
    // The test program finds itself, which shows the lookup working on a process it did not
    // launch.
    EXPECT_TRUE(FWIsApplicationRunning("Win32ServicesTests"));

    probe.Stop();
    EXPECT_TRUE(ProbeProcess::WaitFor([] { return !FWIsApplicationRunning("Win32Probe"); }, 20000));
}

TEST_F(Win32_ServicesTest, OpenRequestsComeOutInTheirOrder)
{
    EXPECT_TRUE(FWNoOpenRequests());
    // Reading an empty queue gives a locator without components, not an error.
    EXPECT_EQ(0u, FWNextOpenRequest().GetComponentCount());
    FWPopOpenRequest();  // nothing to remove
    EXPECT_TRUE(FWNoOpenRequests());

    // The first path comes again at the end: equal requests must not be merged, so four go in and
    // four come out.
    const char* paths[] = {"C:\\Models\\first.fact", "C:\\Models\\second.obj",
                           "D:\\third.3ds", "C:\\Models\\first.fact"};
    for (const char* path : paths)
        FWQueueOpenRequest(LocatorOf(path));
    for (const char* path : paths) {
        ASSERT_FALSE(FWNoOpenRequests());
        EXPECT_TRUE(FWNextOpenRequest() == LocatorOf(path)) << path;
        EXPECT_TRUE(FWNextOpenRequest() == LocatorOf(path));  // reading does not remove
        FWPopOpenRequest();
    }
    EXPECT_TRUE(FWNoOpenRequests());

    // Requests that arrive while others wait join the end.
    FWQueueOpenRequest(LocatorOf("C:\\a"));
    FWQueueOpenRequest(LocatorOf("C:\\b"));
    FWPopOpenRequest();
    FWQueueOpenRequest(LocatorOf("C:\\c"));
    // With "a" popped before "c" was queued, "b" is still at the front and "c" waits behind it.
    EXPECT_STREQ("b", FWNextOpenRequest().GetLastComponent().CStr());
    FWPopOpenRequest();
    EXPECT_STREQ("c", FWNextOpenRequest().GetLastComponent().CStr());
    FWPopOpenRequest();
    EXPECT_TRUE(FWNoOpenRequests());
}

TEST_F(Win32_ServicesTest, QuickTimeStartsAndStops)
{
    EXPECT_TRUE(FWStartQuickTime());
    // The layer is asked directly, so the test does not rest on the start function's own return
    // value.
    EXPECT_TRUE(QTLayer_IsRunning());
    FWStopQuickTime();
    EXPECT_FALSE(QTLayer_IsRunning());
    // A second stop must be harmless and leave the layer down.
    FWStopQuickTime();  // the exit path after a stop
    EXPECT_FALSE(QTLayer_IsRunning());
}
