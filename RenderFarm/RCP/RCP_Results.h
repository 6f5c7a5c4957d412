#ifndef RENDERFARM_RCP_RESULTS_H
#define RENDERFARM_RCP_RESULTS_H

// The slave's answers. Each builds one result body and sends it as the response to the
// request; connection failures propagate.

#include <cstdint>

class FWString;
class RTP_Request;
class RTP_Server;

// A code without data (a failure, or success of a command without result data).
void RCP_SendResult(RTP_Server& server, const RTP_Request& request, uint16_t code);
void RCP_SendOkResult(RTP_Server& server, const RTP_Request& request);
// Success for a chunk that is on the slave's disk: it may go out together with the answers
// to the chunks behind it that have arrived already (RTP_Server::SendResponseSoon).
void RCP_SendChunkStoredResult(RTP_Server& server, const RTP_Request& request);
// Code 3 with the owner's id and job display name.
void RCP_SendBusyResult(RTP_Server& server, const RTP_Request& request, int32_t ownerId,
                        const FWString& ownerName);
// Code 3 with the data of the master that owns the slave now.
void RCP_SendOwnerBusyResult(RTP_Server& server, const RTP_Request& request);
void RCP_SendIsCurrentResult(RTP_Server& server, const RTP_Request& request, bool current);
// Code 0, the byte 1, the rendering flag and the progress in thousandths.
void RCP_SendRenderingStatus(RTP_Server& server, const RTP_Request& request, bool rendering,
                             int16_t progress);
// The answer to the status command: code 12 on error, else 13 when aborted, else 0; the
// rendering flag only while working and neither finished, failed nor aborted; progress
// 1000 when finished, else 0.
void RCP_SendStatusResult(RTP_Server& server, const RTP_Request& request, bool working,
                          bool finished, bool error, bool aborted);

#endif
