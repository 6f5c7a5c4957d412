#ifndef RENDERFARM_RTP_CONNECTION_H
#define RENDERFARM_RTP_CONNECTION_H

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "Net_Address.h"
#include "RTP_BodyStore.h"

class Net_Connection;
struct Net_Piece;
class RTP_Response;
class RTP_TimeLimit;

// The client end of the transport, the master's: it connects to a slave on first use,
// sends one request per Transact, checks that the response belongs to it and is intact,
// and tries again up to three times on a fresh connection. Used by one thread; Abort is
// the one call from another.
class RTP_Connection {
public:
    // Takes the next connection id of the process (1 for the first). Nothing is connected
    // yet.
    explicit RTP_Connection(const Net_Address& server);
    // Shuts an established connection down (failures ignored) and closes it.
    ~RTP_Connection();

    int32_t GetConnectionId() const { return fConnectionId; }
    const Net_Address& GetServerAddress() const { return fServer; }
    bool IsConnected() const;
    // Connects when not connected; any failure is RTP_CantConnectX, but for Net_AbortedX
    // when an abort was asked for meanwhile.
    void Connect();

    // One checked exchange. RTP_CantConnectX when the first connect fails (before any
    // attempt); RTP_RetryLimitX when three attempts failed; RTP_TimeOutX when the time-out
    // has passed; Net_AbortedX when Abort ended it, with the connection closed.
    std::unique_ptr<RTP_Response> Transact(const void* body, uint32_t length);
    // The same for the body made of head followed by data, which need not lie together: a
    // chunk goes from the caller's buffer as it is.
    std::unique_ptr<RTP_Response> Transact(const void* head, uint32_t headLength,
                                           const void* data, uint32_t dataLength);
    // The same, and meanwhile is done while the server works on the request: once, right
    // after the first request that went out, before its answer is waited for. Its own
    // failure comes out when the exchange has succeeded; a failed exchange throws its own.
    std::unique_ptr<RTP_Response> Transact(const void* head, uint32_t headLength,
                                           const void* data, uint32_t dataLength,
                                           const std::function<void()>& meanwhile);

    // Several requests in flight, for a caller that keeps the order of their answers and does
    // its own retrying: Post sends one request (connecting first when not connected) and
    // answers its sequence number (its bytes stay where they are until its answer has come
    // or the connection is dropped); Collect receives the next response and checks that it
    // answers that number of this connection and is intact (RTP_ResponseX otherwise); Drop
    // ends the connection after a failure, so that the next Post starts afresh. Their waits
    // stay within limit; connection failures propagate as the Net_ family. With batching on,
    // the requests posted go out together, in order, when Collect has to wait for the system
    // (a failure to send them comes out of Collect then), and a receive takes every answer
    // that has arrived: a window of requests costs one call each way.
    int32_t Post(const void* head, uint32_t headLength, const void* data, uint32_t dataLength,
                 const RTP_TimeLimit& limit);
    std::unique_ptr<RTP_Response> Collect(int32_t sequence, const RTP_TimeLimit& limit);
    void Drop();
    // On by default; off: every Post sends at once and a receive takes no more than its
    // packet. The bytes on the wire are the same either way.
    void SetBatching(bool on);

    // Ends a Transact in progress on another thread (Net_AbortedX there); a call while
    // none runs ends the next one.
    void Abort();
    // Drops an abort that no Transact has taken yet: a stopping master still says goodbye.
    void ClearAbort();

    // The time limit of one Transact, in seconds (300); it bounds every wait inside it.
    void SetTimeOut(int32_t seconds) { fTimeOut = seconds; }
    int32_t GetTimeOut() const { return fTimeOut; }
    // The attempts of one Transact (3); 1 or more.
    void SetAttempts(int32_t attempts) { fAttempts = attempts < 1 ? 1 : attempts; }
    int32_t GetAttempts() const { return fAttempts; }
    // The number the next request will carry (1 after construction).
    int32_t GetNextSequence() const { return fNextSequence; }

    RTP_Connection(const RTP_Connection&) = delete;
    RTP_Connection& operator=(const RTP_Connection&) = delete;

private:
    // One try, within the transaction's time limit.
    // meanwhile is done, and cleared, once the request has gone out; its failure lands in
    // failure.
    std::unique_ptr<RTP_Response> Attempt(const Net_Piece (&body)[2], uint32_t checksum,
                                          const RTP_TimeLimit& limit,
                                          const std::function<void()>*& meanwhile,
                                          std::exception_ptr& failure);
    void Reconnect();
    // Sends the requests posted and not yet sent.
    void SendPosted(const RTP_TimeLimit& limit);

    int32_t fConnectionId;
    std::unique_ptr<Net_Connection> fConnection;
    Net_Address fServer;
    int32_t fNextSequence;
    int32_t fTimeOut;
    int32_t fAttempts;
    RTP_BodyStore fStore;
    bool fBatching;
    // The requests posted and not yet sent: their headers lie one after the other in
    // fPostedHeaders.
    struct Posted {
        const void* head;
        uint32_t headLength;
        const void* data;
        uint32_t dataLength;
    };
    std::vector<Posted> fPosted;
    std::vector<uint8_t> fPostedHeaders;
};

#endif
