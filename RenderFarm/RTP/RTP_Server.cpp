#include "RTP_Server.h"

#include <cstring>

#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
#include "RTP_Request.h"
#include "RTP_TimeLimit.h"

RTP_Server::RTP_Server(std::unique_ptr<Net_Connection> connection)
    : fConnection(std::move(connection)), fTimeOut(300)
{
}

RTP_Server::~RTP_Server() = default;

std::unique_ptr<RTP_Request> RTP_Server::ReceiveRequest()
{
    const RTP_TimeLimit limit(fTimeOut);

    // A damaged packet is dropped and whatever follows it is read as the next header:
    // there is nothing in the stream to find the next packet by.
    for (;;) {
        uint8_t bytes[kRTP_HeaderSize];
        limit.Apply(*fConnection);
        fConnection->Receive(bytes, kRTP_HeaderSize);
        RTP_Header header = RTP_ParseHeader(bytes);
        if (std::memcmp(header.magic, kRTP_RequestMagic, 8) != 0 || header.bodyLength == 0)
            continue;
        if (header.bodyLength > kRTP_MaxBodySize) {
            // Reading on would cost the slave whatever memory the peer names, and skipping
            // the body would mean trusting the same number: the connection goes.
            fConnection->Shutdown();
            fConnection->Close();
            throw RTP_RequestX();
        }
        auto request =
            std::make_unique<RTP_Request>(header.connectionId, header.sequence, header.bodyLength);
        limit.Apply(*fConnection);
        fConnection->Receive(request->GetBody().data(), header.bodyLength);
        if (RTP_Adler32(request->GetBytes(), request->GetSize()) != header.checksum)
            continue;
        return request;
    }
}

void RTP_Server::SendResponse(const RTP_Request& request, const void* body, uint32_t length)
{
    std::vector<uint8_t> packet =
        RTP_BuildResponse(request.GetConnectionId(), request.GetSequence(), body, length);
    RTP_TimeLimit(fTimeOut).Apply(*fConnection);
    fConnection->Send(packet.data(), static_cast<uint32_t>(packet.size()));
}

void RTP_Server::Abort()
{
    fConnection->Abort();
}
