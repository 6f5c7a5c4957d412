// The slave application's headless part: what its window is told, its start-up failures,
// the port answers and quitting. The slaves here have ports of their own and no renderer.

#include "SlaveTestSupport.h"

#include "Rs_Listener.h"
#include "Rs_ResultCodes.h"
#include "Rs_SlaveEventStatus.h"
#include "Sg_PortAnswer.h"
#include "Sg_SlaveCore.h"
#include "Sg_StatusLines.h"

#include "Comm_SharedMemLock.h"
#include "FS_Exception.h"
#include "FS_Locator.h"
#include "Net_AddressUtil.h"
#include "Net_Connection.h"
#include "RCP_ExceptionX.h"
#include "RawSocket.h"
#include "Rs_SlavePrefs.h"
#include "TestFiles.h"
#include "Thds_Time.h"

#include <gtest/gtest.h>

using namespace Quarrix;

namespace {

// The port comes from a probe that has already closed, so it is free but not reserved. A test that
// needs the number itself keeps the settings, as each call may give another port.
Rs_SlaveSettings OwnPort()
{
    Rs_SlaveSettings settings;
    settings.port = FreePort();
    return settings;
}

} // namespace

TEST(SgSlaveCore, WindowLinesFromStartToEvents)
{
    RecordingView view;
    Sg_SlaveCore core(view, OwnPort());
    // What each line reads before the first status, and the slave line.
    EXPECT_STREQ(Sg_StatusLines::kFirstText, "None");
    // The port differs from run to run, so this check builds its expected text with the same
    // function. The next one fixes the format with known numbers: 0xC0 is 192, 0xA8 is 168, 0x01
    // is 1 and 0x14 is 20.
    EXPECT_EQ(core.GetSlaveLineText(),
              Sg_SlaveLineText(Net_GetLocalAddress(), core.GetPort()));
    EXPECT_EQ(Sg_SlaveLineText(0xC0A80114, 1616), "Slave:  192.168.1.20:1616");

    ASSERT_EQ(core.Start(), Sg_SlaveCore::kRunning);
    EXPECT_EQ(view.shown,
              (std::vector<std::string>{"Master:  No Master", "Job:  No Job", "Status:  Waiting"}));

    // Two events within 20 ms are applied together at the next drain.
    view.shown.clear();
    // A drain interval past the clock: this first drain happens whenever the last one was.
    const uint32_t now = Thds_CurrentMilliseconds() + Sg_SlaveCore::kDrainInterval;
    // Idle answers how many events it applied. This drain also sets the moment from which the next
    // two calls are measured, so they pass times relative to now, not the real clock.
    EXPECT_EQ(core.Idle(now), 0);
    core.GetQueue().Post(new Rs_SlaveEventStatus("10.0.0.1", "Shot", "Acquired by a master"));
    core.GetQueue().Post(new Rs_SlaveEventStatus("", "", "Receiving file mat_1, block 0"));
    // Five milliseconds after the drain is too early: both events stay queued and the view hears
    // nothing. At 25 ms both are applied in one call.
    EXPECT_EQ(core.Idle(now + 5), 0);
    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(core.Idle(now + 25), 2);
    // A status with only a state changes only the state line.
    EXPECT_EQ(view.shown,
              (std::vector<std::string>{"Master:  10.0.0.1", "Job:  Shot",
                                        "Status:  Acquired by a master",
                                        "Status:  Receiving file mat_1, block 0"}));
    // The second event's empty master and job left the first event's texts standing.
    EXPECT_EQ(view.master, "10.0.0.1");
    EXPECT_EQ(view.state, "Receiving file mat_1, block 0");
}

TEST(SgSlaveCore, PortInUseStartsNoListener)
{
    Rs_SlaveSettings settings = OwnPort();
    Net_Connection taken;
    // The connection must outlive Start, since the port is taken only as long as this object
    // listens on it.
    taken.Listen(Net_Address(0u, settings.port));
    RecordingView view;
    Sg_SlaveCore core(view, settings);
    EXPECT_EQ(core.Start(), Sg_SlaveCore::kPortInUse);
    EXPECT_FALSE(core.IsListening());
    EXPECT_STREQ(kSg_PortInUse, "The port number is already in use, please enter another one");
}

TEST(SgSlaveCore, ARendererOfAnotherVersionStopsTheListenerAgain)
{
    Rs_SlaveSettings settings = OwnPort();
    RecordingView view;
    Sg_SlaveCore core(view, settings);
    {
        // A renderer of version 3 is attached: running flag and its version byte.
        Comm_SharedMemLock lock(core.GetControlBlock());
        // Byte 3 is the version and byte 4 the running flag. Both are written under the lock, and
        // the inner block releases it before Start is called.
        core.GetControlBlock().Data()[3] = 3;
        core.GetControlBlock().Data()[4] = 1;
    }
    EXPECT_EQ(core.Start(), Sg_SlaveCore::kOtherRenderer);
    EXPECT_FALSE(core.IsListening());
    EXPECT_STREQ(Sg_SlaveCore::kOtherRendererText,
                 "A Pixlor of another version is running. Quit it and start Drovemark Slave again.");
    // Nobody is listening on the port any more.
    RawSocket master = RawSocket::ConnectTo(settings.port);
    EXPECT_FALSE(master.IsValid());
}

TEST(SgSlaveCore, QuittingIsPromptWithoutAMasterAndWithASilentOne)
{
    RecordingView view;
    Sg_SlaveCore core(view, OwnPort());
    ASSERT_EQ(core.Start(), Sg_SlaveCore::kRunning);
    // Gives the listener a moment to settle into waiting, so that Stop is timed against a waiting
    // listener and not one still starting.
    Thds_Sleep(50);
    uint32_t start = Thds_CurrentMilliseconds();
    core.Stop();
    const uint32_t alone = Thds_CurrentMilliseconds() - start;
    std::printf("quitting without a master took %u ms\n", unsigned(alone));
    EXPECT_LT(alone, 1000u);
    EXPECT_FALSE(core.IsListening());

    // A master that connected and keeps silent does not hold the slave for the time-out.
    RecordingView other;
    Rs_SlaveSettings settings = OwnPort();
    Sg_SlaveCore silent(other, settings);
    ASSERT_EQ(silent.Start(), Sg_SlaveCore::kRunning);
    RawSocket master = RawSocket::ConnectTo(settings.port);
    ASSERT_TRUE(master.IsValid());
    // A connect can succeed before the listener has taken the connection up, so the test waits for
    // the transaction to be counted before it times Stop. WaitFor pumps the run's shared slave,
    // not this one, which is why the listener is asked directly.
    ASSERT_TRUE(WaitFor([&] { return silent.GetListener()->CountTransactions() == 1; }));
    start = Thds_CurrentMilliseconds();
    silent.Stop();
    const uint32_t held = Thds_CurrentMilliseconds() - start;
    std::printf("quitting with a silent master took %u ms\n", unsigned(held));
    EXPECT_LT(held, 2000u);
    // The master's side must see the connection end, not just the slave's side return from Stop.
    EXPECT_TRUE(master.ReceivesEnd(2000));
}

TEST(SgSlaveCore, PortAnswers)
{
    // The accepted range is 1024 to 65535, with both ends and their outer neighbours tried. Blanks
    // around the number and text after it are ignored, but length counts: "0008080" is refused
    // though its value is 8080. The long number is 4294967296 + 8080, so it would pass as 8080 if
    // it wrapped.
    const struct {
        const char* answer;
        bool stored;
        uint16_t port;
    } cases[] = {
        {"", false, 0},        {"abc", false, 0},      {"-5", false, 0},
        {"1023", false, 0},    {"65536", false, 0},    {"123456", false, 0},
        // Six digits whose 32-bit wrap would land in the range.
        {"4294975376", false, 0}, {"0008080", false, 0},
        {"1024", true, 1024},  {"65535", true, 65535}, {" 8080 ", true, 8080},
        {"8080abc", true, 8080},
    };
    FS_Locator prefs;
    Rs_SlavePrefsLocation(prefs);
    FWDynamicString path;
    FS_LocatorToPath(prefs, path, false);
    // The preferences belong to the whole run, so their bytes are kept here and written back at
    // the end.
    const std::string before = ReadWholeFile(path.CStr());
    for (const auto& c : cases) {
        // Each case starts from 1616, which none of the answers gives, so a refused answer shows
        // by leaving 1616 in place.
        Rs_WriteSlavePort(1616);
        const char* message = nullptr;
        const Sg_PortResult result = Sg_TakePortAnswer(c.answer, message);
        EXPECT_EQ(result == Sg_PortResult::kStored, c.stored) << '"' << c.answer << '"';
        EXPECT_STREQ(message, c.stored ? "Please restart Drovemark Slave!" : "Invalid Port Number!")
            << c.answer;
        EXPECT_EQ(Rs_ReadSlavePort(), c.stored ? c.port : 1616) << c.answer;
    }
    Rs_WriteSlavePort(1616);
    EXPECT_EQ(Sg_CurrentPortText(), "1616");
    const char* message;
    Sg_TakePortAnswer("8080", message);
    // The length is given because the text begins with zero bytes, at which a plain literal would
    // end. The last two bytes are the port, high byte first: 0x1F90 is 8080.
    EXPECT_EQ(ReadWholeFile(path.CStr()), std::string("\x00\x00\x00\x01\x1F\x90", 6));
    EXPECT_STREQ(kSg_PortQuestion, "Enter the port number");
    // The run's slave and renderer keep their port.
    WriteWholeFile(path.CStr(), before);
    EXPECT_EQ(Rs_ReadSlavePort(), SlavePort());
}

TEST(RsResultCodes, RenderFailuresByClassName)
{
    // Keeps the pointer and not a copy, which is enough for the literals used here. It lets one
    // type stand for any exception name.
    struct Named : Env_ExceptionX {
        explicit Named(const char* n) : name(n) {}
        const char* GetName() const override { return name; }
        const char* name;
    };
    // A name without a code of its own, the empty one included, gives 1, and several names may
    // share a code.
    const struct {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"FS_FileNotFoundX", 4},      {"FS_DirectoryNotFoundX", 4}, {"FS_DiskFullX", 5},
        {"FS_EndOfDataX", 6},         {"FS_ReadErrorX", 7},         {"FS_WriteErrorX", 8},
        {"FS_DuplicateFileX", 8},     {"FS_DuplicateDirectoryX", 8}, {"FS_InvalidPrivilegeX", 9},
        {"FS_InvalidAccessX", 9},     {"FS_Exception", 1},          {"FS_BadPathNameX", 1},
        {"RCP_SlaveIsBusyX", 3},      {"RCP_PixlorNotFoundX", 10},  {"RCP_CantLaunchPixlorX", 11},
        {"RCP_PixlorErrorX", 12},     {"RCP_PixlorWasAbortedX", 13}, {"RCP_BadFileNameX", 1},
        {"Vid_ParsingX", 1},          {"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rs_ResultCodeFor(Named(c.name)), c.code) << c.name;
    // Two real exceptions, to show that their own names agree with the spellings in the table.
    EXPECT_EQ(Rs_ResultCodeFor(FS_DirectoryNotFoundX()), 4);
    EXPECT_EQ(Rs_ResultCodeFor(RCP_CantLaunchPixlorX()), 11);
}
