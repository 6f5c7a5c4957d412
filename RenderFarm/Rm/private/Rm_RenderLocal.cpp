#include "Rm_RenderLocal.h"

#include "Rm_MainEvent.h"

#include "Comm_EventQueue.h"
#include "FS_Exception.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "IPC_Process.h"
#include "RCP_ControlFile.h"
#include "RCP_ExceptionX.h"
#include "RCP_LocalFile.h"
#include "RCP_SlaveFiles.h"
#include "Rs_ControlBlock.h"
#include "Rs_RenderPoll.h"
#include "Strm_FileStream.h"
#include "Thds_ExceptionX.h"
#include "Thds_Time.h"

#include <algorithm>
#include <string>

using namespace Quarrix;

namespace {

const char kRendererOutput[] = "Drovemark_Output.img";
constexpr uint32_t kImageFileType = 0x48564449;  // 'HVDI'

void DeleteQuietly(const FS_Locator& file)
{
    try {
        if (FS_FileExists(file))
            FS_DeleteFile(file);
    } catch (...) {
    }
}

// A frame that ends with its own text, and no idle report after it.
struct FrameError {
    std::string text;
};

// The renderer still holds an earlier frame's control file (a master before this one left it
// at work): the frame is to be tried again later, which is no failure of this machine.
struct RendererHeld {};

} // namespace

Rm_RenderLocal::Rm_RenderLocal(Comm_EventQueue& mainQueue, Rs_ControlBlock& block)
    : fMainQueue(mainQueue), fBlock(block), fAttachTimeOut(kAttachTimeOut)
{
}

int32_t Rm_RenderLocal::Run()
{
    fMainQueue.Post(new Rm_MainEventIdle(this));
    RunEventLoop(*this);
    return kExitCode;
}

void Rm_RenderLocal::RequestTerminate()
{
    Comm_QueueThread::RequestTerminate();
    PostEvent(new Rm_RenderEventAbort);
}

void Rm_RenderLocal::Abort(Rm_RenderEventAbort&)
{
    RequestTerminate();
}

void Rm_RenderLocal::Pause(uint32_t milliseconds)
{
    const uint32_t start = Thds_CurrentMilliseconds();
    for (;;) {
        CheckTerminate();
        const uint32_t passed = Thds_CurrentMilliseconds() - start;
        if (passed >= milliseconds)
            return;
        Thds_Sleep(std::min<uint32_t>(50, milliseconds - passed));
    }
}

void Rm_RenderLocal::LocalizeControlFile(const FS_Locator& copy)
{
    Strm_FileStream stream(copy, 2, false);
    RCP_ControlFileEntries entries;
    RCP_ReadControlFileEntries(stream, entries);
    for (RCP_ControlFileEntry& entry : entries) {
        CheckTerminate();
        if (entry.GetFlags() == RCP_ControlFileEntry::kOutputFile) {
            FS_GetStandardFolder(kFS_ApplicationDirectoryID, fRendererOutput);
            fRendererOutput.AppendComponent(kRendererOutput);
            fRendererOutput.SetFileType(kImageFileType);
            entry.SetLocalPath(fRendererOutput);
        } else {
            entry.SetLocalPath(FS_Locator());
        }
    }
    RCP_WriteControlFileEntries(stream, entries);
}

void Rm_RenderLocal::Render(Rm_RenderEventRender& event)
{
    try {
        RenderFrame(event);
    } catch (const FrameError& error) {
        fMainQueue.Post(new Rm_MainEventError(this, error.text));
    } catch (const RCP_PixlorNotFoundX&) {
        fMainQueue.Post(new Rm_MainEventError(
            this, "The Pixlor application couldn't be found on the local machine"));
    } catch (const RCP_CantLaunchPixlorX&) {
        fMainQueue.Post(new Rm_MainEventError(
            this, "The Pixlor application couldn't be launched on the local machine"));
    } catch (const RendererHeld&) {
        fMainQueue.Post(new Rm_MainEventSlaveBusy(this, 0, std::string()));
    } catch (const RCP_LocalFileX& local) {
        fMainQueue.Post(new Rm_MainEventError(this,
                                              "Couldn't write the frame into the folder " +
                                                  local.GetFolder() + ": " + local.GetReason(),
                                              Rm_MainEventError::kMasterFault));
    } catch (const FS_Exception&) {
        fMainQueue.Post(new Rm_MainEventError(this, "File system error"));
    } catch (const Thds_TerminateThreadX&) {
        fBlock.SetAbortRequest(true);
        throw;
    } catch (...) {
        fMainQueue.Post(new Rm_MainEventError(this, "Unspecified error"));
        throw;
    }
}

void Rm_RenderLocal::PlaceControlFile(const FS_Locator& control, const FS_Locator& copy)
{
    const uint32_t start = Thds_CurrentMilliseconds();
    for (bool asked = false;;) {
        try {
            if (FS_FileExists(copy))
                FS_DeleteFile(copy);
            FS_CopyFile(control, copy);
            return;
        } catch (const FS_Exception&) {
            if (!fBlock.IsPixlorRunning())
                throw;
        }
        // The renderer is at an earlier frame and holds its control file: that frame is
        // stopped, and this one waits a little for the renderer to let go.
        if (!asked) {
            fBlock.SetAbortRequest(true);
            asked = true;
        }
        if (Thds_CurrentMilliseconds() - start >= kLetGoLimit)
            throw RendererHeld();
        Pause(100);
    }
}

void Rm_RenderLocal::RenderFrame(Rm_RenderEventRender& event)
{
    FS_Locator copy;
    RCP_GetRendererControlFile(copy);
    PlaceControlFile(event.GetControlFile(), copy);

    FS_Locator renderer;
    RCP_GetRendererProgram(renderer);
    if (!FS_FileExists(renderer))
        throw RCP_PixlorNotFoundX();
    LocalizeControlFile(copy);
    // The last frame's picture must not pass for this one's when the renderer writes none.
    DeleteQuietly(fRendererOutput);

    // A failed or aborted frame leaves its error text and aborted flag behind, and a stale
    // abort request would stop this frame at once: the request clears them all.
    fBlock.RequestRender();
    if (!fBlock.IsPixlorRunning()) {
        try {
            IPC_LaunchApplication(renderer);
        } catch (...) {
            if (!fBlock.IsPixlorRunning())
                throw RCP_CantLaunchPixlorX();
        }
    }
    fMainQueue.Post(new Rm_MainEventRendering(this, 0));

    const uint32_t requested = Thds_CurrentMilliseconds();
    for (;;) {
        CheckTerminate();
        Pause(kPollInterval);
        std::string text;
        switch (Rs_PollRenderer(fBlock, renderer, text)) {
        case Rs_RenderState::kFinished:
            break;
        case Rs_RenderState::kFailed:
            throw FrameError{text};
        case Rs_RenderState::kAborted:
            throw FrameError{"The pixlor application was terminated"};
        case Rs_RenderState::kCrashed:
            throw FrameError{"The local Pixlor application crashed."};
        case Rs_RenderState::kRendering:
            fMainQueue.Post(new Rm_MainEventRendering(this, 0));
            continue;
        case Rs_RenderState::kNothing:
            // A renderer that never attaches would keep the thread here for good.
            if (Thds_CurrentMilliseconds() - requested >= fAttachTimeOut)
                throw RCP_CantLaunchPixlorX();
            continue;
        }
        break;
    }

    // The frame's file appears whole or not at all: a full or read-only output folder is
    // the master's failure and leaves no empty or partial frame behind.
    if (!FS_FileExists(fRendererOutput))
        throw FS_FileNotFoundX();
    const FS_Locator& output = event.GetOutputFile();
    const FS_Locator partial = RCP_PartialFileFor(output);
    try {
        RCP_LocalFileStep(partial, [&] { FS_CopyFile(fRendererOutput, partial); });
        RCP_LocalFileStep(output, [&] { FS_ReplaceFile(partial, output); });
    } catch (...) {
        DeleteQuietly(partial);
        throw;
    }
    fMainQueue.Post(new Rm_MainEventRendering(this, 1000));
    fMainQueue.Post(new Rm_MainEventIdle(this));
}
