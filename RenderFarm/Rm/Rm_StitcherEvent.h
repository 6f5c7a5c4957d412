/*
 * Defines the requests a stitcher thread takes from its queue and the handler interface that
 * answers them. Each event keeps its own copy of what the work needs, so the poster's strings and
 * locators need not outlive the call. The event's type alone selects the operation, through
 * Dispatch.
 */
#ifndef RM_STITCHEREVENT_H
#define RM_STITCHEREVENT_H

#include "Comm_Event.h"
#include "Comm_EventHandler.h"

#include "FS_Locator.h"

#include <cstdint>
#include <string>

// The handler's operations name the events before their classes are defined.
class Rm_StitcherEventAbort;
class Rm_StitcherEventFolderStitch;
class Rm_StitcherEventStitch;
class Rm_StitcherEventSubframeStitch;

// The work of the stitcher: a finished job's frames into its output, a job's strips into
// one image, a folder of frames into a movie, and the order to stop.
class Rm_StitcherEventHandler : public Comm_EventHandler {
public:
    virtual void SubframeStitch(Rm_StitcherEventSubframeStitch& event) = 0;
    virtual void FolderStitch(Rm_StitcherEventFolderStitch& event) = 0;
    virtual void Abort(Rm_StitcherEventAbort& event) = 0;
    virtual void Stitch(Rm_StitcherEventStitch& event) = 0;
};

// Asks for a finished job's frames to be stitched; the job is named by its folder, not by a list
// position that could shift while the event waits.
class Rm_StitcherEventStitch : public Comm_Event {
public:
    explicit Rm_StitcherEventStitch(const std::string& jobFolderName)
        : fJobFolderName(jobFolderName) {}
    void Dispatch(Comm_EventHandler& handler) override;
    const std::string& GetJobFolderName() const { return fJobFolderName; }

private:
    std::string fJobFolderName;
};

// Carries the same data as the plain stitch; being a type of its own is what leads it to
// SubframeStitch.
class Rm_StitcherEventSubframeStitch : public Comm_Event {
public:
    explicit Rm_StitcherEventSubframeStitch(const std::string& jobFolderName)
        : fJobFolderName(jobFolderName) {}
    void Dispatch(Comm_EventHandler& handler) override;
    const std::string& GetJobFolderName() const { return fJobFolderName; }

private:
    std::string fJobFolderName;
};

// Works on a folder instead of a job, so it brings its own source, target and frame rate.
class Rm_StitcherEventFolderStitch : public Comm_Event {
public:
    Rm_StitcherEventFolderStitch(const Quarrix::FS_Locator& framesFolder,
                                 const Quarrix::FS_Locator& movieFile, int32_t framesPerSecond)
        : fFramesFolder(framesFolder), fMovieFile(movieFile), fFramesPerSecond(framesPerSecond) {}
    void Dispatch(Comm_EventHandler& handler) override;
    const Quarrix::FS_Locator& GetFramesFolder() const { return fFramesFolder; }
    const Quarrix::FS_Locator& GetMovieFile() const { return fMovieFile; }
    int32_t GetFramesPerSecond() const { return fFramesPerSecond; }

private:
    Quarrix::FS_Locator fFramesFolder;
    Quarrix::FS_Locator fMovieFile;
    int32_t fFramesPerSecond;
};

// Carries no data: its arrival is the whole message.
class Rm_StitcherEventAbort : public Comm_Event {
public:
    void Dispatch(Comm_EventHandler& handler) override;
};

#endif
