#include "RTP_Connection.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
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
      fAttempts(3)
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
    } catch (...) {
        throw RTP_CantConnectX();
    }
}

std::unique_ptr<RTP_Response> RTP_Connection::Transact(const void* body, uint32_t length)
{
    const RTP_TimeLimit limit(fTimeOut);
    int32_t attemptsLeft = fAttempts;

    Connect();
    for (;;) {
        try {
            return Attempt(body, length, limit);
        } catch (const Net_AbortedX&) {
            // A stop request, not a failure to try again: the socket is closed already.
            throw;
        } catch (const RTP_ResponseX&) {
        } catch (const Net_ExceptionX&) {
        } catch (const std::bad_alloc&) {
        }
        // The stream may hold the rest of a packet: the next attempt starts afresh.
        try {
            if (IsConnected())
                fConnection->Shutdown();
            if (fConnection->GetState() == Net_Connection::kOpen)
                fConnection->Close();
        } catch (const Net_ExceptionX&) {
        }
        if (--attemptsLeft <= 0)
            throw RTP_RetryLimitX();
        if (limit.HasPassed())
            throw RTP_TimeOutX();
    }
}

std::unique_ptr<RTP_Response> RTP_Connection::Attempt(const void* body, uint32_t length,
                                                      const RTP_TimeLimit& limit)
{
    if (!IsConnected())
        Reconnect();

    const int32_t sequence = fNextSequence++;
    std::vector<uint8_t> packet = RTP_BuildRequest(fConnectionId, sequence, body, length);


    limit.Apply(*fConnection);
    fConnection->Send(packet.data(), static_cast<uint32_t>(packet.size()));

    uint8_t bytes[kRTP_HeaderSize];
    limit.Apply(*fConnection);
    fConnection->Receive(bytes, kRTP_HeaderSize);
    RTP_Header header = RTP_ParseHeader(bytes);
    if (std::memcmp(header.magic, kRTP_ResponseMagic, 8) != 0)
        throw RTP_ResponseX();
    // An announced length beyond any response would have this side allocate whatever a
    // damaged or hostile peer names.
    if (header.bodyLength == 0 || header.bodyLength > kRTP_MaxBodySize)
        throw RTP_ResponseX();

    auto response = std::make_unique<RTP_Response>(header.bodyLength);
    limit.Apply(*fConnection);
    fConnection->Receive(response->GetBody().data(), header.bodyLength);

    if (header.connectionId != fConnectionId || header.sequence != sequence ||
        RTP_Adler32(response->GetBytes(), response->GetSize()) != header.checksum)
        throw RTP_ResponseX();
    return response;
}

void RTP_Connection::Abort()
{
    fConnection->Abort();
}
