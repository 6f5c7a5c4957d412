/*
 * Receives a packet in two calls that share store and ahead: body bytes that arrive with the
 * header land in the store, and the second call fetches only the rest.
 */
#include "RTP_ReceivePacket.h"

#include "Net_Connection.h"

#include <cstring>

RTP_Header RTP_ReceiveHeader(Net_Connection& connection, uint8_t (&bytes)[kRTP_HeaderSize],
                             std::vector<uint8_t>& store, uint32_t& ahead)
{
    ahead = connection.Receive(bytes, kRTP_HeaderSize, store.data(),
                               static_cast<uint32_t>(store.size()));
    return RTP_ParseHeader(bytes);
}

void RTP_ReceiveBody(Net_Connection& connection, std::vector<uint8_t>& store, uint32_t ahead,
                     uint32_t length)
{
    // With length 100 and ahead 140, the 40 bytes from offset 100 belong to what follows; they go
    // back before resize cuts them off.
    if (ahead > length) {
        connection.PutBack(store.data() + length, ahead - length);
        ahead = length;
    }
    store.resize(length);
    if (ahead < length)
        connection.Receive(store.data() + ahead, length - ahead);
}

void RTP_PutBackAhead(Net_Connection& connection, const std::vector<uint8_t>& store,
                      uint32_t ahead)
{
    connection.PutBack(store.data(), ahead);
}

bool RTP_IsPacketAtHand(const Net_Connection& connection, const char (&magic)[8])
{
    uint8_t bytes[kRTP_HeaderSize];
    if (connection.PeekWaiting(bytes, kRTP_HeaderSize) < kRTP_HeaderSize)
        return false;
    const RTP_Header header = RTP_ParseHeader(bytes);
    // With 132 bytes waiting, a body of up to 100 is at hand.
    return std::memcmp(header.magic, magic, 8) == 0 && header.bodyLength <= kRTP_MaxBodySize &&
           connection.GetWaitingSize() - kRTP_HeaderSize >= header.bodyLength;
}
