#ifndef RM_RENDERLOCAL_H
#define RM_RENDERLOCAL_H

#include "Rm_RenderEvent.h"

#include "Comm_QueueThread.h"
#include "FS_Locator.h"

#include <cstdint>

class Comm_EventQueue;
class Rs_ControlBlock;

// The render thread of the master's own machine: the frame's control file goes beside the
// renderer as "Pixlor.ccn", pointing at the inputs where they are and at one output file
// beside the program; the renderer is started unless it runs, and the shared block is read
// once a second until the frame is finished, failed or the renderer is gone.
class Rm_RenderLocal : public Comm_QueueThread, public Rm_RenderEventHandler {
public:
    // kLetGoLimit: how long, in milliseconds, a renderer still at an earlier frame may take
    // to let go of its control file before the frame is handed back as busy.
    enum : int32_t {
        kExitCode = 14,
        kPollInterval = 1000,
        kAttachTimeOut = 60000,
        kLetGoLimit = 5000
    };

    // The block stays the application's.
    Rm_RenderLocal(Comm_EventQueue& mainQueue, Rs_ControlBlock& block);

    int32_t Run() override;
    void RequestTerminate() override;

    void Abort(Rm_RenderEventAbort& event) override;
    void Render(Rm_RenderEventRender& event) override;

    // Points the copy's output entry at the renderer's output beside the program and leaves
    // every other entry its original path, which is valid on this machine.
    void LocalizeControlFile(const Quarrix::FS_Locator& copy);

    // How long, in milliseconds, a renderer may take to attach before the frame fails
    // (kAttachTimeOut).
    void SetAttachTimeOut(uint32_t milliseconds) { fAttachTimeOut = milliseconds; }
    const Quarrix::FS_Locator& GetRendererOutput() const { return fRendererOutput; }

private:
    void RenderFrame(Rm_RenderEventRender& event);
    void PlaceControlFile(const Quarrix::FS_Locator& control, const Quarrix::FS_Locator& copy);
    void Pause(uint32_t milliseconds);

    Comm_EventQueue& fMainQueue;
    Rs_ControlBlock& fBlock;
    Quarrix::FS_Locator fRendererOutput;
    uint32_t fAttachTimeOut;
};

#endif
