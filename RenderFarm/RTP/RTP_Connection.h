#ifndef RENDERFARM_RTP_CONNECTION_H
#define RENDERFARM_RTP_CONNECTION_H

#include <cstdint>
#include <memory>

#include "Net_Address.h"

class Net_Connection;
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
    // Connects when not connected; any failure is RTP_CantConnectX.
    void Connect();

    // One checked exchange. RTP_CantConnectX when the first connect fails (before any
    // attempt); RTP_RetryLimitX when three attempts failed; RTP_TimeOutX when the time-out
    // has passed; Net_AbortedX when Abort ended it, with the connection closed.
    std::unique_ptr<RTP_Response> Transact(const void* body, uint32_t length);

    // Ends a Transact in progress on another thread (Net_AbortedX there); a call while
    // none runs ends the next one.
    void Abort();

    // The time limit of one Transact, in seconds (300); it bounds every wait inside it.
    void SetTimeOut(int32_t seconds) { fTimeOut = seconds; }
    int32_t GetTimeOut() const { return fTimeOut; }
    int32_t GetAttempts() const { return fAttempts; }
    // The number the next request will carry (1 after construction).
    int32_t GetNextSequence() const { return fNextSequence; }

    RTP_Connection(const RTP_Connection&) = delete;
    RTP_Connection& operator=(const RTP_Connection&) = delete;

private:
    // One try, within the transaction's time limit.
    std::unique_ptr<RTP_Response> Attempt(const void* body, uint32_t length,
                                          const RTP_TimeLimit& limit);
    void Reconnect();

    int32_t fConnectionId;
    std::unique_ptr<Net_Connection> fConnection;
    Net_Address fServer;
    int32_t fNextSequence;
    int32_t fTimeOut;
    int32_t fAttempts;
};

#endif
