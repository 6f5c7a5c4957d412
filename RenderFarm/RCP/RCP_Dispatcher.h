#ifndef RENDERFARM_RCP_DISPATCHER_H
#define RENDERFARM_RCP_DISPATCHER_H

// The slave's half of the protocol. The slave's transaction with one master reads each
// request, decodes it with RCP_ParseCommand and hands it here; the handler of the command
// answers it exactly once. A master is known by the id its commands declare and the
// address its connection comes from (the peer address of the accepted connection): the
// same id from another address is another master.

#include <cstdint>

class FWString;
class RTP_Request;
class RTP_Server;

// Runs the handler of the code and returns after its answer was sent. Codes outside 1 to 8
// are answered with code 2. Failures of the connection (the RTP_ and Net_ families)
// propagate unanswered; every other failure is answered with its result code.
//
// Between the chunks of a file that a master sends or fetches, the file stays open (kept
// with the server); any other command given to the dispatcher, the file's last chunk and
// the end of the connection close it.
void RCP_DispatchCommand(RTP_Server& server, const RTP_Request& request, uint8_t code,
                         int32_t masterId, const FWString& jobFolderName,
                         const FWString& jobDisplayName, uint32_t peerAddress);

// The master that owns the slave: 0, 0 and an empty name when nobody does.
int32_t RCP_GetOwnerId();
uint32_t RCP_GetOwnerAddress();
void RCP_GetOwnerName(FWString& jobDisplayName);
// True when this master owns the slave; a program that answers commands 6 and 7 itself
// refuses command 6 otherwise, with RCP_SendOwnerBusyResult.
bool RCP_IsOwner(int32_t masterId, uint32_t peerAddress);

// Lets the slave go when this master owns it (a master that vanished without releasing);
// answers whether it did.
bool RCP_ReleaseOwner(int32_t masterId, uint32_t peerAddress);

// Decodes only the command header; RCP_BadRequestX when it is damaged.
int32_t RCP_GetRequestMasterId(const RTP_Request& request);

#endif
