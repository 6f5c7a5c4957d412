#include "Rs_SlaveTransaction.h"

#include "Rs_RenderSlot.h"
#include "Rs_ResultCodes.h"
#include "Rs_SlaveEventStatus.h"
#include "Rs_SlaveSettings.h"

#include "Comm_EventQueue.h"
#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "IPC_Process.h"
#include "RCP_Codec.h"
#include "RCP_Dispatcher.h"
#include "RCP_ExceptionX.h"
#include "RCP_FileCommands.h"
#include "RCP_Results.h"
#include "RCP_SlaveFiles.h"
#include "RTP_Request.h"
#include "RTP_Server.h"
#include "RTP_ServerContext.h"
#include "Rs_ControlBlock.h"
#include "Rs_RenderPoll.h"
#include "Thds_Time.h"

#include <cstdio>

using namespace Quarrix;

const char Rs_SlaveTransaction::kAcquired[] = "Acquired by a master";
const char Rs_SlaveTransaction::kReleased[] = "Released from last master";
const char Rs_SlaveTransaction::kRendering[] = "Rendering";
const char Rs_SlaveTransaction::kRenderFailed[] = "Error while commencing/continuing rendering";
const char Rs_SlaveTransaction::kNone[] = "None";

Rs_SlaveTransaction::Rs_SlaveTransaction(Comm_EventQueue& queue,
                                         std::unique_ptr<RTP_Server> connection,
                                         uint32_t peerAddress, Rs_ControlBlock& block,
                                         Rs_TransactionRoster& roster)
    : fQueue(queue),
      fServer(std::move(connection)),
      fPeer(peerAddress),
      fBlock(block),
      fRoster(roster),
      fFinished(false),
      fWaiting(false),
      fWaitingSince(0),
      fHasMaster(false),
      fMasterId(0)
{
}

Rs_SlaveTransaction::~Rs_SlaveTransaction() = default;

void Rs_SlaveTransaction::RequestTerminate()
{
    Thds_Thread::RequestTerminate();
    fServer->Abort();
}

bool Rs_SlaveTransaction::GetMaster(int32_t& masterId) const
{
    if (!fHasMaster.load())
        return false;
    masterId = fMasterId.load();
    return true;
}

bool Rs_SlaveTransaction::IsWaiting(uint32_t& since) const
{
    if (!fWaiting.load())
        return false;
    since = fWaitingSince.load();
    return true;
}

bool Rs_SlaveTransaction::IsOwners() const
{
    int32_t masterId;
    return GetMaster(masterId) && RCP_IsOwner(masterId, fPeer);
}

int32_t Rs_SlaveTransaction::RequestWait() const
{
    const Rs_SlaveSettings& settings = fRoster.GetSettings();
    return IsOwners() ? settings.requestTimeOut : settings.idleTimeOut;
}

std::string Rs_SlaveTransaction::DottedMaster(int32_t masterId)
{
    const uint32_t id = static_cast<uint32_t>(masterId);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", id >> 24, (id >> 16) & 0xFF, (id >> 8) & 0xFF,
                  id & 0xFF);
    return text;
}

void Rs_SlaveTransaction::Post(const std::string& master, const std::string& job,
                               const std::string& state)
{
    fQueue.Post(new Rs_SlaveEventStatus(master, job, state));
}

int32_t Rs_SlaveTransaction::Run()
{
    try {
        for (;;) {
            CheckTerminate();
            fServer->SetTimeOut(RequestWait());
            fWaitingSince = Thds_CurrentMilliseconds();
            fWaiting = true;
            std::unique_ptr<RTP_Request> request = fServer->ReceiveRequest();
            fWaiting = false;
            if (!request)
                break;
            int32_t masterId;
            FWDynamicString folderName;
            FWDynamicString displayName;
            uint32_t position;
            const uint8_t code =
                RCP_ParseCommand(*request, masterId, folderName, displayName, position);
            const bool first = !fHasMaster.load();
            fMasterId = masterId;
            fHasMaster = true;
            // A master whose transport tries again comes back on a new connection while its
            // old one may still hold a file open: the old ones end before this is served.
            if (first && (code == kRCP_AcquireCommand || RCP_IsOwner(masterId, fPeer)))
                fRoster.EndOlderTransactions(*this, masterId, fPeer);
            const bool wasOwner = RCP_IsOwner(masterId, fPeer);
            fRoster.HeardFrom(masterId, fPeer);
            const bool goOn = Serve(*request, code, masterId, folderName, displayName, wasOwner);
            // A request that took its time (a render that waited for the renderer) counts to
            // its end.
            fRoster.HeardFrom(masterId, fPeer);
            if (!goOn)
                break;
        }
    } catch (...) {
        // A lost connection, a request that cannot be read or does not come in time, a
        // stop: the transaction ends.
    }
    fWaiting = false;
    // The answers to the last requests are owed even when the transaction ends after them.
    try {
        fServer->SendHeld();
    } catch (...) {
        // The connection is gone, and its answers with it.
    }
    // A transfer cut short must not keep its file open until the listener comes round.
    fServer->SetContext(nullptr);
    fFinished = true;
    return 0;
}

bool Rs_SlaveTransaction::Serve(const RTP_Request& request, uint8_t code, int32_t masterId,
                                const FWString& jobFolderName, const FWString& jobDisplayName,
                                bool wasOwner)
{
    // A render may wait for the renderer: the answers held back go first.
    if (code == kRCP_RenderCommand || code == kRCP_StatusCommand)
        fServer->SendHeld();
    if (code == kRCP_RenderCommand) {
        HandleRender(*fServer, request, masterId);
        return true;
    }
    if (code == kRCP_StatusCommand) {
        HandleStatus(*fServer, request);
        return true;
    }
    RCP_DispatchCommand(*fServer, request, code, masterId, jobFolderName, jobDisplayName, fPeer);
    switch (code) {
    case kRCP_AcquireCommand:
        // Refused: the dispatcher answered that the slave is busy; the window stays as it is.
        if (!RCP_IsOwner(masterId, fPeer))
            return false;
        {
            // A frame still on the renderer now is nobody's to fetch: it is stopped while
            // this master sends its files.
            FS_Locator renderer;
            RCP_GetRendererProgram(renderer);
            fRoster.GetRenderSlot().StopEarlierFrame(renderer);
        }
        Post(DottedMaster(masterId), jobDisplayName.CStr(), kAcquired);
        return true;
    case kRCP_ReleaseCommand:
        if (wasOwner)
            Post(kNone, kNone, kReleased);
        return false;
    case kRCP_PutChunkCommand:
    case kRCP_GetChunkCommand: {
        if (!wasOwner)
            return false;
        FWDynamicString name;
        uint32_t block;
        try {
            RCP_ReadFileCommandBlock(request, name, block);
        } catch (const RCP_BadRequestX&) {
            return true;  // answered as such; nothing went over
        }
        char number[16];
        std::snprintf(number, sizeof number, "%u", block);
        Post("", "",
             std::string(code == kRCP_PutChunkCommand ? "Receiving file " : "Sending file ") +
                 name.CStr() + ", block " + number);
        return true;
    }
    case kRCP_AbortCommand:
        if (wasOwner)
            fBlock.SetAbortRequest(true);
        return false;
    default:
        return true;
    }
}

namespace {

// The answer to the owner itself while the renderer has not let go of an earlier frame: the
// busy answer with its own data, which its master takes as "try again".
[[noreturn]] void ThrowRendererBusy()
{
    FWDynamicString ownerName;
    RCP_GetOwnerName(ownerName);
    throw RCP_SlaveIsBusyX(RCP_GetOwnerId(), ownerName);
}

// The job folder made ready and the renderer's control file put in place. A renderer that
// has just let go of its last frame may hold its files a moment longer: a file in use is
// tried again while that renderer runs, until the render request's wait is over.
void PlaceFrame(const FS_Locator& renderer, uint32_t start, uint32_t wait)
{
    for (;;) {
        try {
            FS_Locator jobFolder;
            RCP_PrepareJobFolder(jobFolder);
            RCP_PlaceRendererControlFile(jobFolder);
            return;
        } catch (const FS_InvalidAccessX&) {
            if (!IPC_IsProgramRunning(renderer))
                throw;
        }
        if (Thds_CurrentMilliseconds() - start >= wait)
            ThrowRendererBusy();
        Thds_Sleep(20);
    }
}

} // namespace

void Rs_SlaveTransaction::HandleRender(RTP_Server& server, const RTP_Request& request,
                                       int32_t masterId)
{
    try {
        if (!RCP_IsOwner(masterId, fPeer)) {
            FWDynamicString ownerName;
            RCP_GetOwnerName(ownerName);
            throw RCP_SlaveIsBusyX(RCP_GetOwnerId(), ownerName);
        }
        Rs_RenderSlot& slot = fRoster.GetRenderSlot();
        std::lock_guard<std::mutex> lock(slot.GetMutex());
        const uint32_t start = Thds_CurrentMilliseconds();
        FS_Locator renderer;
        RCP_GetRendererProgram(renderer);
        // An earlier frame still on the renderer (its master gone) is stopped first: its
        // files are the ones this frame needs, and its end would be taken for this frame's.
        if (!slot.LetGo(renderer))
            ThrowRendererBusy();
        PlaceFrame(renderer, start, slot.GetLetGoWait());
        // A renderer that the block shows attached but whose process is gone crashed on an
        // earlier frame: it would never take the request, so it is started again. Asked
        // before the request, so that a renderer that fails on this very request is reported
        // as crashed by the status, not replaced behind the master's back.
        const bool crashed = fBlock.IsPixlorRunning() && !IPC_IsProgramRunning(renderer);
        fBlock.RequestRender();
        slot.Requested();
        if (crashed || !fBlock.IsPixlorRunning()) {
            if (!FS_FileExists(renderer))
                throw RCP_PixlorNotFoundX();
            // The renderer is this slave's: it must not outlive a slave that is killed. A
            // system under load that refuses the start once is asked once more before the
            // master hears a failure that takes this slave out of its farm.
            for (int attempt = 0;; ++attempt) {
                try {
                    IPC_LaunchApplication(renderer, IPC_Lifetime::kEndsWithLauncher);
                    break;
                } catch (...) {
                    if (fBlock.IsPixlorRunning())
                        break;
                    if (attempt > 0)
                        throw RCP_CantLaunchPixlorX();
                }
                Thds_Sleep(250);
            }
        }
    } catch (const RCP_SlaveIsBusyX& busy) {
        Post("", "", kRenderFailed);
        RCP_SendBusyResult(server, request, busy.GetOwnerId(), busy.GetOwnerName());
        return;
    } catch (const Env_ExceptionX& failure) {
        Post("", "", kRenderFailed);
        RCP_SendResult(server, request, Rs_ResultCodeFor(failure));
        return;
    } catch (...) {
        Post("", "", kRenderFailed);
        RCP_SendResult(server, request, kRCP_Failure);
        return;
    }
    RCP_SendOkResult(server, request);
    Post("", "", kRendering);
}

void Rs_SlaveTransaction::HandleStatus(RTP_Server& server, const RTP_Request& request)
{
    FS_Locator renderer;
    RCP_GetRendererProgram(renderer);
    std::string text;
    const Rs_RenderState state = Rs_PollRenderer(fBlock, renderer, text);
    const bool rendering = state == Rs_RenderState::kRendering;
    RCP_SendStatusResult(server, request, rendering, state == Rs_RenderState::kFinished,
                         state == Rs_RenderState::kFailed || state == Rs_RenderState::kCrashed,
                         state == Rs_RenderState::kAborted);
    if (rendering)
        Post("", "", "Rendering: " + text);
}
