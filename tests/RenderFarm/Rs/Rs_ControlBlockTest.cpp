/*
 * Checks the 536-byte shared record through which a render controller and a renderer talk, first
 * within one process and then against a stub process that plays the renderer. The tests set fields
 * through the block's methods or as raw bytes, then compare snapshots taken under the lock or poll
 * the block for the state its fields add up to. The two-process tests keep the block open, start
 * the stub with a list of steps and pace it through bytes it waits for. Tests that pass a port use
 * one no other test uses, so they never meet in the same named memory.
 */
#include "Rs_ControlBlock.h"
#include "Rs_ExceptionX.h"
#include "Rs_RenderPoll.h"
#include "Rs_SlavePrefs.h"
#include "Rs_SlavePrefsX.h"

#include "RendererProcess.h"

#include "Comm_ExceptionX.h"
#include "Comm_SharedMemLock.h"
#include "FS_Locator.h"
#include "FS_Package.h"
#include "FS_Util.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// This test program's file, and a file of the same folder that never runs.
std::string OwnPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}
// Polling for this file finds a running process without starting one: the test program itself
// stands in for the renderer.
const std::string kTestProgram = OwnPath();
const std::string kNoRenderer = OwnPath().substr(0, OwnPath().rfind('\\') + 1) + "NoSuchRenderer.exe";

// Locators of program files need the file-system package.
class FileSystemEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Quarrix::FS_Package::Init(); }
    void TearDown() override { Quarrix::FS_Package::CleanUp(); }
};

// The comma expression turns the registration into an initialiser, so it runs before main.
// googletest takes ownership of the environment object and deletes it.
const bool gEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new FileSystemEnvironment), true);

Quarrix::FS_Locator ProgramLocator(const std::string& path)
{
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, path.c_str());
    return locator;
}

// Puts the length byte in front of the text. The text must have at most 255 characters, since a
// length of 256 would be stored as 0.
std::string PStr(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}

// The pointer borrows the string's memory. In P(PStr("x")) the temporary lives until the end of
// the whole statement, long enough for the call that receives it.
const uint8_t* P(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Copies the record while the lock is held, so that the other process cannot change it halfway.
// The explicit length keeps the zero bytes.
std::string Snapshot(Rs_ControlBlock& block)
{
    Comm_SharedMemLock lock(block);
    return std::string(reinterpret_cast<const char*>(block.Data()), Rs_ControlBlock::kRecordSize);
}

// Writes past the setters, for values they are not asked to produce here, such as a foreign
// version number or a flag of 0x80.
void Poke(Rs_ControlBlock& block, int offset, uint8_t value)
{
    Comm_SharedMemLock lock(block);
    block.Data()[offset] = value;
}

// Gives each case of a table the same starting point, because the cases share one block and would
// otherwise inherit the fields of the case before.
void Clear(Rs_ControlBlock& block)
{
    Comm_SharedMemLock lock(block);
    std::memset(block.Data(), 0, Rs_ControlBlock::kRecordSize);
}

// The offsets at which two snapshots differ, as text ("2 532").
std::string Changed(const std::string& before, const std::string& after)
{
    std::string offsets;
    // Snapshots have one fixed length, so the size of the first also bounds the second. The
    // offsets come out in ascending order.
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            offsets += (offsets.empty() ? "" : " ") + std::to_string(i);
    return offsets;
}

// One answer of Rs_PollRenderer. The tests expect the error text with kFailed, the status text
// with kRendering and an empty text with the other states.
struct PollResult {
    Rs_RenderState state;
    std::string text;
};

// The default renderer is the stub's file, which is what the two-process tests must look for;
// PollDecidesInItsOrder passes other files to choose between found and gone.
PollResult Poll(Rs_ControlBlock& block, const std::string& renderer = RendererProcess::Path())
{
    PollResult result;
    result.state = Rs_PollRenderer(block, ProgramLocator(renderer), result.text);
    return result;
}

// Polls every 20 ms until the state is reached or the time is up; answers the last poll.
// The time is the clock's, not a count of sleeps: a poll looks for the renderer's process,
// which takes long on a loaded machine.
PollResult PollUntil(Rs_ControlBlock& block, Rs_RenderState wanted, unsigned milliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    PollResult result = Poll(block);
    // The first poll is made even with a time of 0. When the time runs out the last state is
    // returned as it is, so callers still have to compare it with the one they wanted.
    while (result.state != wanted && GetTickCount64() < deadline) {
        Sleep(20);
        result = Poll(block);
    }
    return result;
}

// The record's last byte is padding that neither side uses: the tests signal the renderer
// stub through it.
constexpr int kTestStep = Rs_ControlBlock::kRecordSize - 1;

// Builds a stub step: Await(535, 1) gives "await:535:1". The stub gives up after about 10 s and
// exits with code 4, which a later Wait then shows.
std::string Await(int offset, int value)
{
    return "await:" + std::to_string(offset) + ":" + std::to_string(value);
}

// Looks before the first sleep and once more after the last: with 25 ms it reads at 0, 10, 20 and
// 30. Here the time counts sleeps only, so the real wait can be longer.
bool WaitForByte(Rs_ControlBlock& block, int offset, uint8_t value, unsigned milliseconds)
{
    for (unsigned waited = 0;; waited += 10) {
        // A snapshot holds plain chars, which are signed with the usual Windows compilers: without
        // the cast a byte of 0x80 would compare as -128 and never equal 128.
        if (static_cast<uint8_t>(Snapshot(block)[offset]) == value)
            return true;
        if (waited >= milliseconds)
            return false;
        Sleep(10);
    }
}

} // namespace

TEST(Rs_ControlBlock, IdsFollowThePort)
{
    // The id is the port plus 13159, as in 1616 + 13159 = 14775. The highest port gives 78694,
    // which no longer fits in 16 bits.
    EXPECT_EQ(Rs_ControlBlock::IdForPort(1616), 14775);
    EXPECT_EQ(Rs_ControlBlock::IdForPort(1024), 14183);
    EXPECT_EQ(Rs_ControlBlock::IdForPort(65535), 78694);
    Rs_ControlBlock block(31001);
    EXPECT_EQ(block.GetId(), 31001 + 13159);
    EXPECT_EQ(block.Size(), 536);
}

TEST(Rs_ControlBlock, AFreshBlockIsNobodysAndEmpty)
{
    Rs_ControlBlock block(31002);
    EXPECT_EQ(Snapshot(block), std::string(536, '\0'));
    EXPECT_FALSE(block.IsControllerAttached());
    EXPECT_FALSE(block.IsPixlorRunning());
    EXPECT_FALSE(block.GetRenderRequest());
    EXPECT_FALSE(block.IsFinished());
    EXPECT_FALSE(block.GetAbortRequest());
    EXPECT_FALSE(block.WasAborted());
    // The outputs start out with other values, so a getter that left them untouched would be
    // noticed.
    std::string text = "stale";
    block.GetStatusText(text);
    EXPECT_EQ(text, "");
    int32_t a = 1, b = 1, c = 1;
    block.GetProgress(a, b, c, text);
    EXPECT_EQ(a + b + c, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Poll(block).state, Rs_RenderState::kNothing);
}

// Takes each flag through set, a foreign non-zero value and reset. Whole snapshots are compared,
// not just the flag's byte, so a setter that also touched a neighbouring field would fail.
TEST(Rs_ControlBlock, EachFlagSitsAtItsOffset)
{
    Rs_ControlBlock block(31003);
    const struct {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> get;
        int offset;
    } flags[] = {
        {"controller attached", [&](bool v) { block.SetControllerAttached(v); },
         [&] { return block.IsControllerAttached(); }, 1},
        {"abort request", [&](bool v) { block.SetAbortRequest(v); },
         [&] { return block.GetAbortRequest(); }, 2},
        {"renderer running", [&](bool v) { block.SetPixlorRunning(v); },
         [&] { return block.IsPixlorRunning(); }, 4},
        {"aborted", [&](bool v) { block.SetAborted(v); }, [&] { return block.WasAborted(); }, 261},
        {"render request", [&](bool v) { block.SetRenderRequest(v); },
         [&] { return block.GetRenderRequest(); }, 532},
        {"finished", [&](bool v) { block.SetFinished(v); }, [&] { return block.IsFinished(); }, 533},
    };
    for (const auto& flag : flags) {
        // Also wipes what a failed case before this one may have left, so that the differences
        // below belong to this flag alone.
        Clear(block);
        const std::string zero = Snapshot(block);
        flag.set(true);
        const std::string set = Snapshot(block);
        EXPECT_EQ(Changed(zero, set), std::to_string(flag.offset)) << flag.name;
        EXPECT_EQ(set[flag.offset], 1) << flag.name;
        EXPECT_TRUE(flag.get()) << flag.name;
        // Any byte other than 0 reads as set.
        Poke(block, flag.offset, 0x80);
        EXPECT_TRUE(flag.get()) << flag.name;
        // The byte holds 0x80 at this point, so the comparison below shows that resetting stores a
        // full 0 and does not just clear the lowest bit.
        flag.set(false);
        EXPECT_EQ(Snapshot(block), zero) << flag.name;
        EXPECT_FALSE(flag.get()) << flag.name;
    }
}

// Fills both texts to 255 characters, the most a length byte can tell, and checks the bytes around
// them. The status text takes 5 to 260 and the error text 276 to 531, each with its length byte
// first.
TEST(Rs_ControlBlock, TextsAndProgressFillTheirFieldsExactly)
{
    Rs_ControlBlock block(31004);
    // These two flags lie directly behind the two texts. Being 1 beforehand, they would show a
    // text that ran one byte too far or wrote a closing zero.
    block.SetAborted(true);
    block.SetRenderRequest(true);
    const std::string full(255, 's');

    block.SetStatusText(P(PStr(full)));
    std::string after = Snapshot(block);
    EXPECT_EQ(static_cast<uint8_t>(after[5]), 255);
    EXPECT_EQ(after.substr(6, 255), full);
    EXPECT_EQ(after[261], 1); // aborted, just behind the text
    std::string text;
    block.GetStatusText(text);
    EXPECT_EQ(text, full);

    const std::string error(255, 'e');
    block.SetProgress(-1, 0x01020304, 7, P(PStr(error)));
    after = Snapshot(block);
    int32_t values[3];
    // Copying avoids reading integers through a char pointer. Three values of 4 bytes from 264 on
    // end at 276, where the error text's length byte stands.
    std::memcpy(values, after.data() + 264, sizeof values);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], 0x01020304);
    EXPECT_EQ(values[2], 7);
    EXPECT_EQ(static_cast<uint8_t>(after[276]), 255);
    EXPECT_EQ(after.substr(277, 255), error);
    EXPECT_EQ(after[532], 1); // the render request, just behind the error text
    // The two spare bytes bring the integers to 264, a multiple of 4; the two at 534 round the
    // record up to 536. No setter may write to them.
    EXPECT_EQ(after.substr(262, 2), std::string(2, '\0'));
    EXPECT_EQ(after.substr(534, 2), std::string(2, '\0'));

    int32_t a, b, c;
    block.GetProgress(a, b, c, text);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 0x01020304);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(text, error);

    // A shorter text is read by its length byte; null is empty.
    block.SetStatusText(P(PStr("Rendering")));
    block.GetStatusText(text);
    EXPECT_EQ(text, "Rendering");
    block.SetProgress(0, 0, 0, nullptr);
    block.GetProgress(a, b, c, text);
    EXPECT_EQ(text, "");
}

// The controller refuses a renderer only if its version is not 4 and its running flag is set;
// either condition alone lets it attach. The cases go through these combinations and check the
// fields after success and failure alike.
TEST(Rs_ControlBlock, AttachControllerWritesItsFieldsThenChecksTheRenderer)
{
    Rs_ControlBlock block(31005);
    const struct {
        const char* what;
        uint8_t rendererVersion;
        uint8_t rendererRunning;
        bool fails;
    } cases[] = {
        {"no renderer", 0, 0, false},
        {"renderer 4 running", 4, 1, false},
        {"renderer 3 running", 3, 1, true},
        {"renderer 3 gone", 3, 0, false},
    };
    for (const auto& c : cases) {
        Clear(block);
        Poke(block, 3, c.rendererVersion);
        Poke(block, 4, c.rendererRunning);
        // The fields that attaching must reset are made non-zero first, and so are those it must
        // leave alone; on a cleared record neither effect could be seen.
        block.SetAbortRequest(true);
        block.SetRenderRequest(true);
        block.SetFinished(true);
        block.SetAborted(true);
        block.SetStatusText(P(PStr("kept")));
        if (c.fails)
            EXPECT_THROW(block.AttachController(), Rs_ExceptionX) << c.what;
        else
            EXPECT_NO_THROW(block.AttachController()) << c.what;
        const std::string after = Snapshot(block);
        // Written whether or not the check then fails.
        EXPECT_EQ(after[0], 4) << c.what;
        EXPECT_EQ(after[1], 1) << c.what;
        EXPECT_EQ(after[2], 0) << c.what;
        EXPECT_EQ(after[532], 0) << c.what;
        EXPECT_EQ(after[533], 0) << c.what;
        // Not the controller's to touch.
        EXPECT_EQ(after[261], 1) << c.what;
        // Five bytes are the length byte and the four letters.
        EXPECT_EQ(after.substr(5, 5), PStr("kept")) << c.what;
    }
}

// Attaching the renderer resets what it reports about a frame: aborted, finished, the progress
// values and the error text. The status text and the controller's two requests stay, so a request
// made before the renderer came up is not lost.
TEST(Rs_ControlBlock, AttachRendererClearsItsReportsAndKeepsTheRequests)
{
    Rs_ControlBlock block(31006);
    block.SetStatusText(P(PStr("last frame")));
    block.SetAbortRequest(true);
    block.SetRenderRequest(true);
    block.SetAborted(true);
    block.SetFinished(true);
    block.SetProgress(5, 6, 7, P(PStr("failed")));
    block.AttachRenderer();

    const std::string after = Snapshot(block);
    EXPECT_EQ(after[3], 4);
    EXPECT_EQ(after[4], 1);
    EXPECT_EQ(after[261], 0);
    EXPECT_EQ(after[533], 0);
    int32_t a, b, c;
    std::string text;
    block.GetProgress(a, b, c, text);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(after.substr(5, 11), PStr("last frame"));
    EXPECT_EQ(after[2], 1);
    EXPECT_EQ(after[532], 1);

    // A controller of another version refuses the renderer, after its fields are written.
    Clear(block);
    // Version 5 counts only together with the attached flag in byte 1, which is the mirror image
    // of the controller's check on bytes 3 and 4.
    Poke(block, 0, 5);
    Poke(block, 1, 1);
    EXPECT_THROW(block.AttachRenderer(), Rs_ExceptionX);
    EXPECT_EQ(Snapshot(block)[3], 4);
    // ... but not once it has left.
    Poke(block, 1, 0);
    EXPECT_NO_THROW(block.AttachRenderer());
}

// A new request must remove every trace of the last frame's outcome, since polling would otherwise
// report the old end for the new frame.
TEST(Rs_ControlBlock, RequestRenderStartsEveryFrameClean)
{
    Rs_ControlBlock block(31007);
    block.AttachController();
    block.SetFinished(true);
    block.SetAbortRequest(true);
    block.SetAborted(true);
    block.SetStatusText(P(PStr("status")));
    block.SetProgress(1, 2, 3, P(PStr("the last frame failed")));
    const std::string before = Snapshot(block);
    block.RequestRender();
    const std::string after = Snapshot(block);
    // The changed bytes are the abort request, the aborted flag, the error text's length, the
    // render request and the finished flag. Zeroing the length alone empties the error text; its
    // characters and the progress values 1, 2, 3 stay in the record.
    EXPECT_EQ(Changed(before, after), "2 261 276 532 533");
    EXPECT_EQ(after[532], 1);
    // No renderer has set its running flag here, so with the old outcome gone nothing is left to
    // report.
    EXPECT_EQ(Poll(block).state, Rs_RenderState::kNothing);
}

// Each of the first cases drops the condition that won the one before, which leaves the next in
// rank to decide: finished, error, aborted, running. The running flag alone is not enough: the
// renderer's process must also be found, or the state is kCrashed.
TEST(Rs_ControlBlock, PollDecidesInItsOrder)
{
    Rs_ControlBlock block(31008);
    const struct {
        const char* what;
        bool finished, aborted, running;
        const char* error;
        std::string renderer;
        Rs_RenderState state;
        const char* text;
    } cases[] = {
        {"finished beats an error", true, true, true, "bad", kTestProgram,
         Rs_RenderState::kFinished, ""},
        {"an error beats aborted", false, true, true, "bad", kTestProgram, Rs_RenderState::kFailed,
         "bad"},
        {"aborted beats running", false, true, true, "", kTestProgram, Rs_RenderState::kAborted,
         ""},
        {"running and found", false, false, true, "", kTestProgram, Rs_RenderState::kRendering,
         "Frame 12"},
        {"running but gone", false, false, true, "", kNoRenderer,
         Rs_RenderState::kCrashed, ""},
        {"not running", false, false, false, "", kTestProgram, Rs_RenderState::kNothing, ""},
    };
    for (const auto& c : cases) {
        Clear(block);
        block.SetFinished(c.finished);
        block.SetAborted(c.aborted);
        block.SetPixlorRunning(c.running);
        block.SetProgress(0, 0, 0, P(PStr(c.error)));
        // The status text is there in all cases, so an empty result shows that only kRendering
        // hands it on.
        block.SetStatusText(P(PStr("Frame 12")));
        const PollResult result = Poll(block, c.renderer);
        EXPECT_EQ(result.state, c.state) << c.what;
        EXPECT_EQ(result.text, c.text) << c.what;
    }
}

TEST(Rs_ControlBlock, AnExistingSmallerBlockIsRefused)
{
    // This block must stay alive during the second construction: Windows drops a named mapping
    // with its last handle, and then a new one of full size would be made.
    Comm_SharedMem small(100, Rs_ControlBlock::IdForPort(31009));
    EXPECT_THROW(Rs_ControlBlock block(31009), Comm_SharedMemX);
}

// For the tests in which the block takes its port from the stored preferences. The file is removed
// before and after each test, so none sees a port stored by another.
class Rs_ControlBlockPrefs : public testing::Test {
protected:
    void SetUp() override
    {
        // The package counts its users, so this pair nests within the one of
        // FileSystemEnvironment. The locator is filled only after it, and the file is deleted
        // before CleanUp.
        Quarrix::FS_Package::Init();
        Rs_SlavePrefsLocation(fPrefs);
        DeletePrefs();
    }
    void TearDown() override
    {
        DeletePrefs();
        Quarrix::FS_Package::CleanUp();
    }
    void DeletePrefs()
    {
        if (Quarrix::FS_FileExists(fPrefs))
            Quarrix::FS_DeleteFile(fPrefs);
    }
    Quarrix::FS_Locator fPrefs;
};

TEST_F(Rs_ControlBlockPrefs, TheBlockIsNamedAfterTheStoredPort)
{
    Rs_WriteSlavePort(1024);
    // The constructor without a port reads the preferences, so the port has to be stored first.
    // 1024 + 13159 gives 14183, the number in both names below.
    Rs_ControlBlock block;
    EXPECT_EQ(block.GetId(), 14183);
    // Opening the objects by their literal names, past the class, pins down what another process
    // has to open to reach the same record.
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "Mem14183");
    EXPECT_NE(mapping, nullptr);
    if (mapping)
        CloseHandle(mapping);
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Mutex14183");
    EXPECT_NE(mutex, nullptr);
    if (mutex)
        CloseHandle(mutex);
}

TEST_F(Rs_ControlBlockPrefs, UnreadablePreferencesFailTheBlock)
{
    Rs_WriteSlavePort(1024);
    FWDynamicString path;
    Quarrix::FS_GetPathName(fPrefs, path);
    // The length of 6 is given because the text would otherwise end at its first zero byte. The
    // bytes are version 2 and port 0x0400, that is 1024, so only the version is wrong.
    WriteWholeFile(path.CStr(), std::string("\0\0\0\2\4\0", 6));
    EXPECT_THROW(Rs_ControlBlock block, Rs_SlavePrefsX);
}

// ---- with the renderer in a process of its own

TEST(Rs_ControlBlockTwoProcesses, TheRenderersWritesLandAtTheirOffsets)
{
    Rs_ControlBlock block(31101);
    block.AttachController();
    // Both requests are set before the stub attaches, so the checks at the end also show that
    // attaching from another process keeps them.
    block.SetAbortRequest(true);
    block.SetRenderRequest(true);
    ASSERT_EQ(RunRenderer(31101, {"attach", "status:Rendering frame 12", "error:Out of memory",
                                  "aborted", "finish"}),
              0);
    const std::string after = Snapshot(block);
    EXPECT_EQ(after[3], 4);
    EXPECT_EQ(after[4], 1);
    // The 18 characters and their length byte make 19 bytes.
    EXPECT_EQ(after.substr(5, 19), PStr("Rendering frame 12"));
    EXPECT_EQ(after[261], 1);
    int32_t values[3];
    std::memcpy(values, after.data() + 264, sizeof values);
    // The stub's error step sends 11, 22 and 33 as its fixed progress values.
    EXPECT_EQ(values[0], 11);
    EXPECT_EQ(values[1], 22);
    EXPECT_EQ(values[2], 33);
    EXPECT_EQ(after.substr(276, 14), PStr("Out of memory"));
    EXPECT_EQ(after[533], 1);
    // The controller's fields are as it left them.
    EXPECT_EQ(after[0], 4);
    EXPECT_EQ(after[1], 1);
    EXPECT_EQ(after[2], 1);
    EXPECT_EQ(after[532], 1);
}

TEST(Rs_ControlBlockTwoProcesses, EachSideRefusesTheOthersVersion)
{
    {
        // A controller of version 3 is attached: the renderer refuses to work with it.
        Rs_ControlBlock block(31102);
        Poke(block, 0, 3);
        Poke(block, 1, 1);
        // Exit code 3 is the stub's answer when AttachRenderer throws. Its version is in the
        // record all the same, because the fields are written before the check.
        EXPECT_EQ(RunRenderer(31102, {"attach"}), 3);
        EXPECT_EQ(Snapshot(block)[3], 4);
    }
    {
        // A running renderer of version 3: the controller refuses it.
        Rs_ControlBlock block(31103);
        // The stub that wrote these bytes has ended, yet byte 4 still says running. The refusal
        // below thus rests on the record, not on a live process.
        ASSERT_EQ(RunRenderer(31103, {"poke:3:3", "poke:4:1"}), 0);
        EXPECT_THROW(block.AttachController(), Rs_ExceptionX);
        // Attaching overwrites version 3 with 4, so the controller now accepts a renderer whose
        // running flag is still set. The failed attach above had already stored the controller's
        // version 4, which lets the stub in.
        ASSERT_EQ(RunRenderer(31103, {"attach"}), 0);
        EXPECT_NO_THROW(block.AttachController());
    }
}

TEST(Rs_ControlBlockTwoProcesses, AFailedFrameDoesNotFailTheNext)
{
    Rs_ControlBlock block(31104);
    block.AttachController();
    RendererProcess renderer;
    // One renderer run for two frames: the first fails, the second renders.
    // The renderer goes on only once the test has seen each state (the record's spare byte
    // kTestStep is the signal), so no state can pass unseen on a slow machine.
    ASSERT_TRUE(renderer.Start(31104, {"attach", "await:532:1", "take", "error:Disk full",
                                       "await:532:1", "take", "status:Frame 2",
                                       Await(kTestStep, 1), "finish", Await(kTestStep, 2),
                                       "running:0"}));
    // Byte 4 becomes 1 when the stub attaches, so the time the process needs to start does not
    // count against the polls below.
    ASSERT_TRUE(WaitForByte(block, 4, 1, 10000));
    block.RequestRender();
    // After its error the stub waits for the next request, so the failed state stays in the record
    // until RequestRender is called again.
    PollResult result = PollUntil(block, Rs_RenderState::kFailed, 10000);
    ASSERT_EQ(result.state, Rs_RenderState::kFailed);
    EXPECT_EQ(result.text, "Disk full");

    block.RequestRender();
    result = Poll(block);
    EXPECT_NE(result.state, Rs_RenderState::kFailed);
    result = PollUntil(block, Rs_RenderState::kRendering, 10000);
    EXPECT_EQ(result.state, Rs_RenderState::kRendering);
    EXPECT_EQ(result.text, "Frame 2");
    // Value 1 releases the stub's finish step; value 2 below lets it clear its running flag and
    // exit. An exit code of 0 then proves that none of its waits ran out of time.
    Poke(block, kTestStep, 1);
    result = PollUntil(block, Rs_RenderState::kFinished, 10000);
    EXPECT_EQ(result.state, Rs_RenderState::kFinished);
    Poke(block, kTestStep, 2);
    EXPECT_EQ(renderer.Wait(10000), 0);
}

TEST(Rs_ControlBlockTwoProcesses, AnAbortedFrameDoesNotAbortTheNext)
{
    Rs_ControlBlock block(31105);
    block.AttachController();
    RendererProcess renderer;
    ASSERT_TRUE(renderer.Start(31105, {"attach", "await:532:1", "take", "status:Frame 1",
                                       "await:2:1", "aborted", "await:532:1", "take",
                                       "finish"}));
    ASSERT_TRUE(WaitForByte(block, 4, 1, 10000));
    block.RequestRender();
    ASSERT_EQ(PollUntil(block, Rs_RenderState::kRendering, 10000).state,
              Rs_RenderState::kRendering);
    // Sets byte 2, which the stub is waiting for, and the stub answers by setting its aborted
    // flag. That flag stays until the next request, because the stub then waits for byte 532.
    block.SetAbortRequest(true);
    ASSERT_EQ(PollUntil(block, Rs_RenderState::kAborted, 10000).state, Rs_RenderState::kAborted);

    block.RequestRender();
    // Were the old abort request still set, a renderer could take it as meant for the new frame.
    EXPECT_FALSE(block.GetAbortRequest());
    EXPECT_NE(Poll(block).state, Rs_RenderState::kAborted);
    // The stub may have exited by now with its running flag still set. Finished is decided before
    // running, so this does not turn into kCrashed.
    EXPECT_EQ(PollUntil(block, Rs_RenderState::kFinished, 10000).state,
              Rs_RenderState::kFinished);
    EXPECT_EQ(renderer.Wait(10000), 0);
}

TEST(Rs_ControlBlockTwoProcesses, ARendererThatDiesIsFoundOut)
{
    Rs_ControlBlock block(31106);
    block.AttachController();
    RendererProcess renderer;
    ASSERT_TRUE(renderer.Start(31106, {"attach", "status:Frame 1", Await(kTestStep, 1)}));
    ASSERT_TRUE(WaitForByte(block, 4, 1, 10000));
    block.RequestRender();
    const PollResult rendering = PollUntil(block, Rs_RenderState::kRendering, 10000);
    EXPECT_EQ(rendering.state, Rs_RenderState::kRendering);
    EXPECT_EQ(rendering.text, "Frame 1");
    // Once seen rendering, it ends without clearing its running flag.
    Poke(block, kTestStep, 1);
    EXPECT_EQ(renderer.Wait(10000), 0);
    // The stub's steps contain no "running:0", so the flag outlives the process. With no error and
    // no aborted or finished flag, only the missing process tells this state from kRendering.
    EXPECT_TRUE(block.IsPixlorRunning());
    EXPECT_EQ(PollUntil(block, Rs_RenderState::kCrashed, 5000).state, Rs_RenderState::kCrashed);
}
