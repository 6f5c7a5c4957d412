#ifndef RENDERFARM_RTP_RECEIVEPACKET_H
#define RENDERFARM_RTP_RECEIVEPACKET_H

// Both ends read a packet as its header and then its body. A body tends to be as long as
// the one before it (the chunks of a file, the answers to them), so the header is received
// together with that many bytes behind it, into the block that the body is then kept in:
// one system call usually brings a whole packet.

#include <cstdint>
#include <vector>

#include "RTP_Packet.h"

class Net_Connection;

// The next header; ahead tells how many bytes behind it arrived with it, at the start of
// store (as many as store's size at most).
RTP_Header RTP_ReceiveHeader(Net_Connection& connection, uint8_t (&bytes)[kRTP_HeaderSize],
                             std::vector<uint8_t>& store, uint32_t& ahead);
// The body of that header's length into store, which is resized to it; bytes that arrived
// ahead beyond the body go back to the connection.
void RTP_ReceiveBody(Net_Connection& connection, std::vector<uint8_t>& store, uint32_t ahead,
                     uint32_t length);
// For a header that is not taken: what arrived ahead goes back, to be read as what follows.
void RTP_PutBackAhead(Net_Connection& connection, const std::vector<uint8_t>& store,
                      uint32_t ahead);
// Whether a whole packet with the magic, of a length that can be taken, lies among the bytes
// received already, so that reading it needs no call to the system.
bool RTP_IsPacketAtHand(const Net_Connection& connection, const char (&magic)[8]);

#endif
