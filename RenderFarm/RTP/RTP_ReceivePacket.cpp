#include "RTP_ReceivePacket.h"

#include "Net_Connection.h"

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
