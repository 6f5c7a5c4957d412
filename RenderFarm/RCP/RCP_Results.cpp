/*
 * Turns each outcome of a command into response bytes: a memory stream receives the result header
 * with the code, then the data that belongs to that result, and the server sends the whole buffer
 * as the answer to the given request. Only the answer for a stored chunk goes out through
 * SendResponseSoon. The functions keep no state of their own; the owner's busy answer takes its
 * data from RCP_Owner.
 */
#include "RCP_Results.h"

#include "RCP_Codec.h"
#include "RCP_Owner.h"

#include "FWDynamicString.h"
#include "RTP_Server.h"
#include "Strm_MemoryStream.h"
#include "Strm_StreamUtil.h"

using namespace Quarrix;

namespace {

void Send(RTP_Server& server, const RTP_Request& request, Strm_MemoryStream& body)
{
    server.SendResponse(request, body.GetBuffer(), body.GetSize());
}

// The three data fields follow the header whatever the code is, so an error or abort answer has
// the same layout as a successful one.
void SendStatus(RTP_Server& server, const RTP_Request& request, uint16_t code, bool rendering,
                int16_t progress)
{
    Strm_MemoryStream body;
    RCP_WriteResultHeader(body, code);
    Strm_PutByte(body, 1);
    Strm_PutByte(body, rendering ? 1 : 0);
    Strm_PutShort(body, progress);
    Send(server, request, body);
}

} // namespace

void RCP_SendResult(RTP_Server& server, const RTP_Request& request, uint16_t code)
{
    Strm_MemoryStream body;
    RCP_WriteResultHeader(body, code);
    Send(server, request, body);
}

void RCP_SendOkResult(RTP_Server& server, const RTP_Request& request)
{
    RCP_SendResult(server, request, kRCP_Success);
}

void RCP_SendChunkStoredResult(RTP_Server& server, const RTP_Request& request)
{
    Strm_MemoryStream body;
    RCP_WriteResultHeader(body, kRCP_Success);
    server.SendResponseSoon(request, body.GetBuffer(), body.GetSize());
}

void RCP_SendBusyResult(RTP_Server& server, const RTP_Request& request, int32_t ownerId,
                        const FWString& ownerName)
{
    Strm_MemoryStream body;
    RCP_WriteResultHeader(body, kRCP_Busy);
    Strm_PutLong(body, ownerId);
    RCP_WriteString(body, ownerName);
    Send(server, request, body);
}

void RCP_SendOwnerBusyResult(RTP_Server& server, const RTP_Request& request)
{
    int32_t id;
    FWDynamicString displayName;
    FWDynamicString folderName;
    // One call fetches id and name together; the folder name comes along but is not sent.
    RCP_Owner::Get(id, displayName, folderName);
    RCP_SendBusyResult(server, request, id, displayName);
}

void RCP_SendIsCurrentResult(RTP_Server& server, const RTP_Request& request, bool current)
{
    Strm_MemoryStream body;
    RCP_WriteResultHeader(body, kRCP_Success);
    Strm_PutByte(body, current ? 1 : 0);
    Send(server, request, body);
}

void RCP_SendRenderingStatus(RTP_Server& server, const RTP_Request& request, bool rendering,
                             int16_t progress)
{
    SendStatus(server, request, kRCP_Success, rendering, progress);
}

void RCP_SendStatusResult(RTP_Server& server, const RTP_Request& request, bool working,
                          bool finished, bool error, bool aborted)
{
    const uint16_t code = error ? kRCP_PixlorError : aborted ? kRCP_PixlorWasAborted : kRCP_Success;
    const bool rendering = working && !finished && !error && !aborted;
    // Progress depends on finished alone: finished with error gives kRCP_PixlorError, flag 0 and
    // still 1000, while working alone gives kRCP_Success, flag 1 and 0.
    SendStatus(server, request, code, rendering, finished ? 1000 : 0);
}
