#ifndef RENDERFARM_RCP_HANDLERS_H
#define RENDERFARM_RCP_HANDLERS_H

// The dispatcher's handlers, one per command. Each answers its request exactly once. A
// sender is the id its command declares and the address its connection comes from.

#include <cstdint>

class FWString;
class RTP_Request;
class RTP_Server;

void RCP_HandleAcquire(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                       uint32_t peerAddress, const FWString& jobFolderName,
                       const FWString& jobDisplayName);
void RCP_HandleRelease(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                       uint32_t peerAddress);
void RCP_HandleIsCurrent(RTP_Server& server, const RTP_Request& request, uint32_t peerAddress);
void RCP_HandlePutChunk(RTP_Server& server, const RTP_Request& request, uint32_t peerAddress);
void RCP_HandleGetChunk(RTP_Server& server, const RTP_Request& request, uint32_t peerAddress);
void RCP_HandleRender(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                      uint32_t peerAddress);
void RCP_HandleStatus(RTP_Server& server, const RTP_Request& request);
void RCP_HandleAbort(RTP_Server& server, const RTP_Request& request, int32_t masterId,
                     uint32_t peerAddress);

#endif
