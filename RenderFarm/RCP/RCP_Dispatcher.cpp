/*
 * Routes each decoded command to its handler, after settling what the previous command left on the
 * connection: an open file and answers held back. The remaining functions give the rest of the
 * program access to the ownership state kept in RCP_Owner, which the dispatcher itself does not
 * check.
 */
#include "RCP_Dispatcher.h"

#include "RCP_Codec.h"
#include "RCP_Handlers.h"
#include "RCP_Owner.h"
#include "RCP_Results.h"

#include "FWDynamicString.h"
#include "RTP_Server.h"
#include "RTP_ServerContext.h"

void RCP_DispatchCommand(RTP_Server& server, const RTP_Request& request, uint8_t code,
                         int32_t masterId, const FWString& jobFolderName,
                         const FWString& jobDisplayName, uint32_t peerAddress)
{
    // A file that was going over this connection ends with any other command.
    if (code != kRCP_PutChunkCommand && code != kRCP_GetChunkCommand)
        server.SetContext(nullptr);
    // Answers held back wait only for chunks, which are served at once: the client is not
    // kept waiting while a command of another kind takes its time.
    if (code != kRCP_PutChunkCommand)
        server.SendHeld();
    // By this point a put-chunk has left both the open file and the held answers alone, a
    // get-chunk has kept the file but sent the answers, and any other code has dropped the file
    // and sent them.
    switch (code) {
    case kRCP_AcquireCommand:
        RCP_HandleAcquire(server, request, masterId, peerAddress, jobFolderName, jobDisplayName);
        break;
    case kRCP_ReleaseCommand: RCP_HandleRelease(server, request, masterId, peerAddress); break;
    // No master id is passed for the file commands; their parsers in RCP_FileCommands read it
    // again from the request.
    case kRCP_IsCurrentCommand: RCP_HandleIsCurrent(server, request, peerAddress); break;
    case kRCP_PutChunkCommand: RCP_HandlePutChunk(server, request, peerAddress); break;
    case kRCP_GetChunkCommand: RCP_HandleGetChunk(server, request, peerAddress); break;
    case kRCP_RenderCommand: RCP_HandleRender(server, request, masterId, peerAddress); break;
    case kRCP_StatusCommand: RCP_HandleStatus(server, request); break;
    case kRCP_AbortCommand: RCP_HandleAbort(server, request, masterId, peerAddress); break;
    default: RCP_SendResult(server, request, kRCP_BadRequest); break;
    }
}

int32_t RCP_GetOwnerId()
{
    return RCP_Owner::GetId();
}

uint32_t RCP_GetOwnerAddress()
{
    return RCP_Owner::GetPeer();
}

void RCP_GetOwnerName(FWString& jobDisplayName)
{
    RCP_Owner::GetName(jobDisplayName);
}

bool RCP_IsOwner(int32_t masterId, uint32_t peerAddress)
{
    return RCP_Owner::IsOwnedBy(masterId, peerAddress);
}

// The ownership test and the release are one call, so a caller need not ask RCP_IsOwner first.
bool RCP_ReleaseOwner(int32_t masterId, uint32_t peerAddress)
{
    return RCP_Owner::ReleaseIfOwnedBy(masterId, peerAddress);
}

int32_t RCP_GetRequestMasterId(const RTP_Request& request)
{
    int32_t masterId;
    FWDynamicString folderName;
    FWDynamicString displayName;
    uint32_t position;
    // The parser fills in the names and the position as well, but they are dropped here. A damaged
    // header leaves by exception, before the id is returned.
    RCP_ParseCommand(request, masterId, folderName, displayName, position);
    return masterId;
}
