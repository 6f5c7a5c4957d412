#ifndef RM_RENDEREVENT_H
#define RM_RENDEREVENT_H

#include "Comm_Event.h"
#include "Comm_EventHandler.h"

#include "FS_Locator.h"

#include <cstdint>
#include <string>

class Rm_RenderEventAbort;
class Rm_RenderEventRender;

// The work of a render thread: frames to render and the order to stop.
class Rm_RenderEventHandler : public Comm_EventHandler {
public:
    virtual void Abort(Rm_RenderEventAbort& event) = 0;
    virtual void Render(Rm_RenderEventRender& event) = 0;
};

// One frame: the job's names, the frame's control file and output file in the job folder,
// and how long to wait first (3000 ms when a busy slave is asked again).
class Rm_RenderEventRender : public Comm_Event {
public:
    Rm_RenderEventRender(const std::string& displayName, const std::string& jobFolderName,
                         const Quarrix::FS_Locator& controlFile,
                         const Quarrix::FS_Locator& outputFile, int32_t delay)
        : fDisplayName(displayName),
          fJobFolderName(jobFolderName),
          fControlFile(controlFile),
          fOutputFile(outputFile),
          fDelay(delay) {}
    void Dispatch(Comm_EventHandler& handler) override;

    const std::string& GetDisplayName() const { return fDisplayName; }
    const std::string& GetJobFolderName() const { return fJobFolderName; }
    const Quarrix::FS_Locator& GetControlFile() const { return fControlFile; }
    const Quarrix::FS_Locator& GetOutputFile() const { return fOutputFile; }
    int32_t GetDelay() const { return fDelay; }

private:
    std::string fDisplayName;
    std::string fJobFolderName;
    Quarrix::FS_Locator fControlFile;
    Quarrix::FS_Locator fOutputFile;
    int32_t fDelay;
};

class Rm_RenderEventAbort : public Comm_Event {
public:
    void Dispatch(Comm_EventHandler& handler) override;
};

#endif
