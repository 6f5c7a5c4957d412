/*
 * Gives the render master's tests their common ground: set-up for the whole program, a log of main
 * events, and helpers for files and renderer processes. Worker threads post into the log's queue,
 * and nothing is recorded until a test drains it, directly or through the waiting calls. Draining
 * turns each event into a LoggedEvent, stamped and stored under a mutex. Tests then look at copies
 * of that list, or at the one-line descriptions made from it.
 */
#include "RmTestSupport.h"

#include "PixlorFrame.h"

#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FS_Package.h"
#include "FWDynamicString.h"
#include "FWRect.h"
#include "IPC_Process.h"
#include "ImagePixels.h"
#include "ProcessSearch.h"
#include "Jf_FileUtil.h"
#include "Strm_FileStream.h"
#include "Thds_Time.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"
#include "Vid_InventoryList.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

using namespace Quarrix;

namespace {

// The master's file types: its images, its movies, and what the tests feed it.
class MasterEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Jf_Init();
        FS_RegisterFileType(kImageType, FWDynamicString("img"), 0x4856414D);
        FS_RegisterFileType(kMovieType, FWDynamicString("mov"), 0x54564F44);
        FS_RegisterFileType(kTextType, FWDynamicString("txt"), 0x74747874);
        FS_RegisterFileType(0x4150504C, FWDynamicString("exe"), 0x4856414D);  // 'APPL'
        Vid_RegisterStandardInventories();
    }
    // Renderers are processes of their own and could outlive the test program, so they are ended
    // before the registrations they were used with are taken down.
    void TearDown() override
    {
        StopRenderers();
        Vid_ClearInventories();
        Jf_CleanUp();
    }
};

// The constant exists for its initialiser, which runs before main and so registers the environment
// before any test starts. GoogleTest takes ownership of the object; it must not be deleted here.
const bool gEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new MasterEnvironment), true);

} // namespace

// Tests match these texts by their beginning, so a change of wording or field order breaks them.
// Sender and time are left out and must be read from the fields.
std::string LoggedEvent::Describe() const
{
    switch (kind) {
    case kSlaveBusy: return "busy " + std::to_string(ownerId) + " " + text;
    case kFile: return "file " + std::to_string(progress) + " " + text + (toSlave ? " >" : " <");
    case kError: return "error " + text;
    case kFolderStitching: return "folder " + text;
    case kStitching: return "stitching " + std::to_string(progress) + " " + text;
    case kRendering: return "rendering " + std::to_string(progress);
    case kIdle: return "idle";
    }
    return "";
}

// The time is that of draining, not of posting: an event that arrives during a sleep in WaitFor is
// stamped at the following pass.
void EventLog::Add(LoggedEvent event)
{
    event.milliseconds = Thds_CurrentMilliseconds();
    std::lock_guard<std::mutex> lock(fMutex);
    fEvents.push_back(std::move(event));
}

// Like the other handlers, copies what it needs, so the log does not depend on the event
// afterwards. The sender stays a bare pointer: good for comparing, but not to be followed once its
// thread is gone.
void EventLog::HandleSlaveBusy(Rm_MainEventSlaveBusy& e)
{
    LoggedEvent l{LoggedEvent::kSlaveBusy, e.GetSender()};
    l.ownerId = e.GetOwnerId();
    l.text = e.GetOwnerName();
    Add(l);
}

void EventLog::HandleFile(Rm_MainEventFile& e)
{
    LoggedEvent l{LoggedEvent::kFile, e.GetSender()};
    l.progress = e.GetProgress();
    l.text = e.GetFileName();
    l.toSlave = e.IsToSlave();
    Add(l);
}

void EventLog::HandleError(Rm_MainEventError& e)
{
    LoggedEvent l{LoggedEvent::kError, e.GetSender()};
    l.text = e.GetMessage();
    Add(l);
}

void EventLog::HandleFolderStitching(Rm_MainEventFolderStitching& e)
{
    LoggedEvent l{LoggedEvent::kFolderStitching, e.GetSender()};
    l.text = e.GetMessage();
    Add(l);
}

void EventLog::HandleStitching(Rm_MainEventStitching& e)
{
    LoggedEvent l{LoggedEvent::kStitching, e.GetSender()};
    l.progress = e.GetProgress();
    l.text = e.GetJobFolderName();
    Add(l);
}

void EventLog::HandleRendering(Rm_MainEventRendering& e)
{
    LoggedEvent l{LoggedEvent::kRendering, e.GetSender()};
    l.progress = e.GetProgress();
    Add(l);
}

void EventLog::HandleIdle(Rm_MainEventIdle& e)
{
    Add(LoggedEvent{LoggedEvent::kIdle, e.GetSender()});
}

// The queue calls back into the handlers above, which lock fMutex in Add. The mutex is not
// recursive, so a caller must not hold it here.
void EventLog::Drain()
{
    fQueue.Drain(*this);
}

bool EventLog::WaitFor(const std::function<bool(const std::vector<LoggedEvent>&)>& condition,
                       uint32_t milliseconds)
{
    const uint32_t start = Thds_CurrentMilliseconds();
    for (;;) {
        Drain();
        if (condition(Events()))
            return true;
        // The condition is tested before the time, so it gets at least one try even with a limit
        // of 0. The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to
        // 0x10 it is 32.
        if (Thds_CurrentMilliseconds() - start >= milliseconds)
            return false;
        Thds_Sleep(20);
    }
}

// Searches the whole log, so an event from earlier in the test satisfies it at once; call Clear
// first to wait for a new one. As a prefix, "rendering 1" also accepts "rendering 10".
bool EventLog::WaitForEvent(const std::string& start, uint32_t milliseconds)
{
    return WaitFor(
        [&](const std::vector<LoggedEvent>& events) {
            for (const LoggedEvent& e : events) {
                if (e.Describe().compare(0, start.size(), start) == 0)
                    return true;
            }
            return false;
        },
        milliseconds);
}

// Answers a copy made under the lock, so callers can walk it while more events are added. It does
// not drain: events still queued are missing.
std::vector<LoggedEvent> EventLog::Events()
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fEvents;
}

std::vector<std::string> EventLog::Descriptions()
{
    std::vector<std::string> texts;
    for (const LoggedEvent& e : Events())
        texts.push_back(e.Describe());
    return texts;
}

std::vector<LoggedEvent> EventLog::OfKind(LoggedEvent::Kind kind)
{
    std::vector<LoggedEvent> found;
    for (const LoggedEvent& e : Events()) {
        if (e.kind == kind)
            found.push_back(e);
    }
    return found;
}

void EventLog::Clear()
{
    // Draining first discards what was already posted too, rather than letting it turn up after
    // the clear. It has to precede the lock, which Add takes for itself.
    Drain();
    std::lock_guard<std::mutex> lock(fMutex);
    fEvents.clear();
}

FS_Locator LocatorOf(const std::string& path, uint32_t type)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    // Type 0 leaves whatever type the path conversion has set.
    if (type != 0)
        locator.SetFileType(type);
    return locator;
}

void MakeFolders(const std::string& path)
{
    // The search starts at 3 to step over a root such as "C:\". For "C:\a\b" the loop makes "C:\a"
    // and the last call makes "C:\a\b". Results are ignored because a folder that exists already
    // makes the call fail, as happens at the last call when the path ends in a backslash.
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder of that name does not count as a file, and a failed query counts as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<uint32_t> RendererIds()
{
    return ProcessIdsOfProgram(ProgramFolder() + "Pixlor.exe");
}

void StopRenderers()
{
    EndProcessesOfProgram(ProgramFolder() + "Pixlor.exe");
}

void WriteControlFile(const std::string& path, int32_t frame, int16_t width, int16_t height,
                      const RCP_ControlFileEntries& entries, int16_t strip, int16_t strips)
{
    PixlorFrame f;
    f.frame = frame;
    f.width = width;
    f.height = height;
    f.strip = strip;
    f.strips = strips;
    PixlorWriteControlFile(LocatorOf(path, kControlType), f, entries);
}

RCP_ControlFileEntries ReadControlFileEntries(const std::string& path)
{
    Strm_FileStream stream(LocatorOf(path), 0, false);
    RCP_ControlFileEntries entries;
    RCP_ReadControlFileEntries(stream, entries);
    return entries;
}

RCP_ControlFileEntry Entry(const std::string& path, uint32_t type, int32_t flags)
{
    RCP_ControlFileEntry entry;
    entry.SetFlags(flags);
    entry.SetFileType(type);
    entry.SetOriginalPath(LocatorOf(path));
    return entry;
}

std::vector<uint32_t> ImagePixels(const std::string& path, int32_t& width, int32_t& height)
{
    return ImagePixelsOf(path, width, height);
}
