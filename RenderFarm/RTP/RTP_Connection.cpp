#include "RTP_Connection.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "Net_Piece.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
#include "RTP_ReceivePacket.h"
#include "RTP_Response.h"
#include "RTP_TimeLimit.h"

namespace {

// Process-wide, so that no two connections of one process share an id; a response that
// repeats another connection's id is taken for what it is, a foreign one.
std::atomic<int32_t> gNextConnectionId(1);

} // namespace

RTP_Connection::RTP_Connection(const Net_Address& server)
    : fConnectionId(gNextConnectionId.fetch_add(1)),
      fConnection(std::make_unique<Net_Connection>()),
      fServer(server),
      fNextSequence(1),
      fTimeOut(300),
      fAttempts(3),
      fBatching(true)
{
    try {
        fConnection->Open(Net_Address());
    } catch (const Net_ExceptionX&) {
        // Left closed: the first Connect tries again with a fresh socket.
    }
}

RTP_Connection::~RTP_Connection()
{
    if (fConnection->GetState() == Net_Connection::kOutgoing) {
        try {
            fConnection->Shutdown();
        } catch (...) {
        }
    }
}

bool RTP_Connection::IsConnected() const
{
    return fConnection->GetState() == Net_Connection::kOutgoing;
}

void RTP_Connection::Reconnect()
{
    // A socket whose connect failed, or that was shut down, cannot be connected again:
    // each try gets a fresh one.
    int32_t state = fConnection->GetState();
    if (state == Net_Connection::kOutgoing) {
        fConnection->Shutdown();
        state = fConnection->GetState();
    }
    if (state == Net_Connection::kOpen || state == Net_Connection::kListening)
        fConnection->Close();
    if (fConnection->GetState() == Net_Connection::kClosed)
        fConnection->Open(Net_Address());
    fConnection->Connect(fServer);
}

void RTP_Connection::Connect()
{
    if (IsConnected())
        return;
    try {
        Reconnect();
    } catch (const Net_AbortedX&) {
        // A stop request, not a slave out of reach.
        throw;
    } catch (...) {
        throw RTP_CantConnectX();
    }
}

std::unique_ptr<RTP_Response> RTP_Connection::Transact(const void* body, uint32_t length)
{
    return Transact(body, length, nullptr, 0);
}

std::unique_ptr<RTP_Response> RTP_Connection::Transact(const void* head, uint32_t headLength,
                                                       const void* data, uint32_t dataLength)
{
    return Transact(head, headLength, data, dataLength, nullptr);
}

std::unique_ptr<RTP_Response> RTP_Connection::Transact(const void* head, uint32_t headLength,
                                                       const void* data, uint32_t dataLength,
                                                       const std::function<void()>& meanwhile)
{
    const RTP_TimeLimit limit(fTimeOut);
    const std::function<void()>* pending = meanwhile ? &meanwhile : nullptr;
    std::exception_ptr failure;
    const Net_Piece body[2] = {{head, headLength}, {data, dataLength}};
    // The same for every attempt.
    const uint32_t checksum =
        RTP_Adler32Update(RTP_Adler32(head, headLength), data, dataLength);
    int32_t attemptsLeft = fAttempts;

    Connect();
    for (;;) {
        std::unique_ptr<RTP_Response> response;
        try {
            response = Attempt(body, checksum, limit, pending, failure);
        } catch (const Net_AbortedX&) {
            // A stop request, not a failure to try again: the socket is closed already.
            throw;
        } catch (const RTP_ResponseX&) {
        } catch (const Net_ExceptionX&) {
        } catch (const std::bad_alloc&) {
        }
        if (response) {
            // Outside the attempt: whatever the caller's work threw is not a failed attempt.
            if (failure)
                std::rethrow_exception(failure);
            return response;
        }
        // The stream may hold the rest of a packet: the next attempt starts afresh.
        Drop();
        if (--attemptsLeft <= 0)
            throw RTP_RetryLimitX();
        if (limit.HasPassed())
            throw RTP_TimeOutX();
    }
}

std::unique_ptr<RTP_Response> RTP_Connection::Attempt(const Net_Piece (&body)[2],
                                                      uint32_t checksum,
                                                      const RTP_TimeLimit& limit,
                                                      const std::function<void()>*& meanwhile,
                                                      std::exception_ptr& failure)
{
    if (!IsConnected())
        Reconnect();

    const int32_t sequence = fNextSequence++;
    uint8_t requestHeader[kRTP_HeaderSize];
    RTP_WriteHeader(kRTP_RequestMagic, fConnectionId, sequence, checksum,
                    body[0].length + body[1].length, requestHeader);
    SendPosted(limit);
    const Net_Piece packet[3] = {{requestHeader, kRTP_HeaderSize}, body[0], body[1]};
    limit.Apply(*fConnection);
    fConnection->Send(packet, 3);
    if (meanwhile) {
        const std::function<void()>& work = *meanwhile;
        meanwhile = nullptr;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }

    return Collect(sequence, limit);
}

std::unique_ptr<RTP_Response> RTP_Connection::Collect(int32_t sequence, const RTP_TimeLimit& limit)
{
    // The requests this answer may wait for go out first.
    if (!fPosted.empty() && !RTP_IsPacketAtHand(*fConnection, kRTP_ResponseMagic))
        SendPosted(limit);
    uint8_t bytes[kRTP_HeaderSize];
    std::shared_ptr<std::vector<uint8_t>> store = fStore.Take();
    uint32_t ahead;
    limit.Apply(*fConnection);
    const RTP_Header header = RTP_ReceiveHeader(*fConnection, bytes, *store, ahead);
    // A bad header costs the attempt, and the connection with it: what came ahead need not
    // be kept.
    if (std::memcmp(header.magic, kRTP_ResponseMagic, 8) != 0)
        throw RTP_ResponseX();
    // An announced length beyond any response would have this side allocate whatever a
    // damaged or hostile peer names.
    if (header.bodyLength == 0 || header.bodyLength > kRTP_MaxBodySize)
        throw RTP_ResponseX();

    limit.Apply(*fConnection);
    RTP_ReceiveBody(*fConnection, *store, ahead, header.bodyLength);
    auto response = std::make_unique<RTP_Response>(std::move(store), header.bodyLength);

    if (header.connectionId != fConnectionId || header.sequence != sequence ||
        RTP_Adler32(response->GetBytes(), response->GetSize()) != header.checksum)
        throw RTP_ResponseX();
    return response;
}

int32_t RTP_Connection::Post(const void* head, uint32_t headLength, const void* data,
                             uint32_t dataLength, const RTP_TimeLimit& limit)
{
    if (!IsConnected())
        Reconnect();
    const int32_t sequence = fNextSequence++;
    const uint32_t checksum = RTP_Adler32Update(RTP_Adler32(head, headLength), data, dataLength);
    uint8_t requestHeader[kRTP_HeaderSize];
    RTP_WriteHeader(kRTP_RequestMagic, fConnectionId, sequence, checksum, headLength + dataLength,
                    requestHeader);
    fPostedHeaders.insert(fPostedHeaders.end(), requestHeader, requestHeader + kRTP_HeaderSize);
    fPosted.push_back({head, headLength, data, dataLength});
    if (!fBatching)
        SendPosted(limit);
    return sequence;
}

void RTP_Connection::SendPosted(const RTP_TimeLimit& limit)
{
    if (fPosted.empty())
        return;
    std::vector<Net_Piece> pieces;
    pieces.reserve(fPosted.size() * 3);
    for (size_t i = 0; i < fPosted.size(); ++i) {
        pieces.push_back({fPostedHeaders.data() + i * kRTP_HeaderSize, kRTP_HeaderSize});
        pieces.push_back({fPosted[i].head, fPosted[i].headLength});
        pieces.push_back({fPosted[i].data, fPosted[i].dataLength});
    }
    // Sent or not, they are gone: a send cut short leaves the connection to be dropped.
    try {
        limit.Apply(*fConnection);
        fConnection->Send(pieces.data(), uint32_t(pieces.size()));
    } catch (...) {
        fPosted.clear();
        fPostedHeaders.clear();
        throw;
    }
    fPosted.clear();
    fPostedHeaders.clear();
}

void RTP_Connection::SetBatching(bool on)
{
    fBatching = on;
    fConnection->SetReadAhead(on);
}

void RTP_Connection::Drop()
{
    fPosted.clear();
    fPostedHeaders.clear();
    try {
        if (IsConnected())
            fConnection->Shutdown();
        if (fConnection->GetState() == Net_Connection::kOpen)
            fConnection->Close();
    } catch (const Net_ExceptionX&) {
    }
}

void RTP_Connection::ClearAbort()
{
    fConnection->ClearAbort();
}

void RTP_Connection::Abort()
{
    fConnection->Abort();
}
