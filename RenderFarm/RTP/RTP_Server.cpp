#include "RTP_Server.h"

#include <cstring>

#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "Net_Piece.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
#include "RTP_ReceivePacket.h"
#include "RTP_Request.h"
#include "RTP_ServerContext.h"
#include "RTP_TimeLimit.h"

RTP_Server::RTP_Server(std::unique_ptr<Net_Connection> connection)
    : fConnection(std::move(connection)), fBatching(true), fTimeOut(300)
{
}

RTP_Server::~RTP_Server() = default;

void RTP_Server::SetContext(std::unique_ptr<RTP_ServerContext> context)
{
    fContext = std::move(context);
}

std::unique_ptr<RTP_ServerContext> RTP_Server::TakeContext()
{
    return std::move(fContext);
}

std::unique_ptr<RTP_Request> RTP_Server::ReceiveRequest()
{
    const RTP_TimeLimit limit(fTimeOut);

    // A damaged packet is dropped and whatever follows it is read as the next header:
    // there is nothing in the stream to find the next packet by.
    for (;;) {
        // What the client waits for goes before anything is waited for here.
        if (!fHeld.empty() && !NextRequestAtHand())
            SendHeld();
        uint8_t bytes[kRTP_HeaderSize];
        std::shared_ptr<std::vector<uint8_t>> store = fStore.Take();
        uint32_t ahead;
        limit.Apply(*fConnection);
        const RTP_Header header = RTP_ReceiveHeader(*fConnection, bytes, *store, ahead);
        if (std::memcmp(header.magic, kRTP_RequestMagic, 8) != 0 || header.bodyLength == 0) {
            RTP_PutBackAhead(*fConnection, *store, ahead);
            continue;
        }
        if (header.bodyLength > kRTP_MaxBodySize) {
            // Reading on would cost the slave whatever memory the peer names, and skipping
            // the body would mean trusting the same number: the connection goes.
            fConnection->Shutdown();
            fConnection->Close();
            throw RTP_RequestX();
        }
        limit.Apply(*fConnection);
        RTP_ReceiveBody(*fConnection, *store, ahead, header.bodyLength);
        auto request = std::make_unique<RTP_Request>(header.connectionId, header.sequence,
                                                     std::move(store), header.bodyLength);
        if (RTP_Adler32(request->GetBytes(), request->GetSize()) != header.checksum)
            continue;
        return request;
    }
}

void RTP_Server::SendResponse(const RTP_Request& request, const void* body, uint32_t length)
{
    SendResponse(request, body, length, nullptr, 0);
}

void RTP_Server::SendResponse(const RTP_Request& request, const void* head, uint32_t headLength,
                              const void* data, uint32_t dataLength)
{
    uint8_t header[kRTP_HeaderSize];
    RTP_WriteHeader(kRTP_ResponseMagic, request.GetConnectionId(), request.GetSequence(),
                    RTP_Adler32Update(RTP_Adler32(head, headLength), data, dataLength),
                    headLength + dataLength, header);
    // A chunk goes out from where it lies, behind whatever was held back.
    const Net_Piece packet[4] = {{fHeld.data(), uint32_t(fHeld.size())},
                                 {header, kRTP_HeaderSize},
                                 {head, headLength},
                                 {data, dataLength}};
    RTP_TimeLimit(fTimeOut).Apply(*fConnection);
    fConnection->Send(packet, 4);
    fHeld.clear();
}

void RTP_Server::SendResponseSoon(const RTP_Request& request, const void* body, uint32_t length)
{
    // Only while small: held bytes are copied.
    constexpr uint32_t kLongestHeld = 4096;
    constexpr size_t kMostHeld = 64 * 1024;
    if (!fBatching || length > kLongestHeld || fHeld.size() >= kMostHeld || !NextRequestAtHand()) {
        SendResponse(request, body, length, nullptr, 0);
        return;
    }
    uint8_t header[kRTP_HeaderSize];
    RTP_WriteHeader(kRTP_ResponseMagic, request.GetConnectionId(), request.GetSequence(),
                    RTP_Adler32(body, length), length, header);
    fHeld.insert(fHeld.end(), header, header + kRTP_HeaderSize);
    const uint8_t* b = static_cast<const uint8_t*>(body);
    fHeld.insert(fHeld.end(), b, b + length);
}

bool RTP_Server::NextRequestAtHand() const
{
    return RTP_IsPacketAtHand(*fConnection, kRTP_RequestMagic);
}

void RTP_Server::SendHeld()
{
    if (fHeld.empty())
        return;
    const Net_Piece packet = {fHeld.data(), uint32_t(fHeld.size())};
    RTP_TimeLimit(fTimeOut).Apply(*fConnection);
    fConnection->Send(&packet, 1);
    fHeld.clear();
}

void RTP_Server::SetBatching(bool on)
{
    fBatching = on;
    fConnection->SetReadAhead(on);
}

void RTP_Server::Abort()
{
    fConnection->Abort();
}
