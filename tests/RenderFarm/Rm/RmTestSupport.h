#ifndef RMTESTSUPPORT_H
#define RMTESTSUPPORT_H

// What the render master's tests share: the packages and file types the master registers, a
// log of the main events that the worker threads post, files beside this program, and the
// stand-in renderer's processes.

#include "Rm_MainEvent.h"
#include "RCPTestSupport.h"

#include "Comm_EventQueue.h"
#include "FS_Locator.h"
#include "RCP_ControlFile.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class Comm_QueueThread;

// One main event as the control would see it, with the time it was drained.
struct LoggedEvent {
    enum Kind { kSlaveBusy, kFile, kError, kFolderStitching, kStitching, kRendering, kIdle };
    LoggedEvent(Kind k, Comm_QueueThread* from) : kind(k), sender(from) {}

    Kind kind;
    Comm_QueueThread* sender;
    int32_t progress = 0;
    std::string text;
    bool toSlave = false;
    int32_t ownerId = 0;
    uint32_t milliseconds = 0;

    // "rendering 0", "file 250 scene.txt >", "error Unknown error", "idle", ...
    std::string Describe() const;
};

// Drains a main queue as the control's timer does and keeps every event.
class EventLog : public Rm_MainEventHandler {
public:
    void HandleSlaveBusy(Rm_MainEventSlaveBusy& event) override;
    void HandleFile(Rm_MainEventFile& event) override;
    void HandleError(Rm_MainEventError& event) override;
    void HandleFolderStitching(Rm_MainEventFolderStitching& event) override;
    void HandleStitching(Rm_MainEventStitching& event) override;
    void HandleRendering(Rm_MainEventRendering& event) override;
    void HandleIdle(Rm_MainEventIdle& event) override;

    Comm_EventQueue& Queue() { return fQueue; }
    void Drain();
    // Drains until the condition over the events holds (true) or the time is up.
    bool WaitFor(const std::function<bool(const std::vector<LoggedEvent>&)>& condition,
                 uint32_t milliseconds = 20000);
    // Drains until an event of the kind comes whose description starts with the text.
    bool WaitForEvent(const std::string& start, uint32_t milliseconds = 20000);
    std::vector<LoggedEvent> Events();
    std::vector<std::string> Descriptions();
    // The events of one kind.
    std::vector<LoggedEvent> OfKind(LoggedEvent::Kind kind);
    void Clear();

private:
    void Add(LoggedEvent event);

    Comm_EventQueue fQueue;
    std::mutex fMutex;
    std::vector<LoggedEvent> fEvents;
};

Quarrix::FS_Locator LocatorOf(const std::string& path, uint32_t type = 0);
void MakeFolders(const std::string& path);
bool FileExists(const std::string& path);

// The stand-in renderer's processes started from this program's folder.
std::vector<uint32_t> RendererIds();
void StopRenderers();

// A frame's control file for the stand-in renderer: its header and entries.
void WriteControlFile(const std::string& path, int32_t frame, int16_t width, int16_t height,
                      const RCP_ControlFileEntries& entries, int16_t strip = 0,
                      int16_t strips = 1);
RCP_ControlFileEntries ReadControlFileEntries(const std::string& path);
// An entry of a file on this machine: an input (flags 0) or the output (1).
RCP_ControlFileEntry Entry(const std::string& path, uint32_t type, int32_t flags = 0);

// Every pixel of the first frame of an image file; width and height set.
std::vector<uint32_t> ImagePixels(const std::string& path, int32_t& width, int32_t& height);

constexpr uint32_t kImageType = 0x48564449;    // 'HVDI'
constexpr uint32_t kTextType = 0x54455854;     // 'TEXT'
constexpr uint32_t kControlType = 0x48564443;  // 'HVDC'
constexpr uint32_t kMovieType = 0x4D6F6F56;    // 'MooV'

#endif
