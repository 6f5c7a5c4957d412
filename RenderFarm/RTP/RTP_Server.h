#ifndef RENDERFARM_RTP_SERVER_H
#define RENDERFARM_RTP_SERVER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "RTP_BodyStore.h"

class Net_Connection;
class RTP_Request;
class RTP_ServerContext;

// The server end of the transport, the slave's: reads requests from one accepted
// connection, drops damaged ones, and answers each with a response that repeats the
// request's connection id and sequence number. Used by one thread; Abort is the one call
// from another.
class RTP_Server {
public:
    // Takes ownership of an accepted connection (state kIncoming).
    explicit RTP_Server(std::unique_ptr<Net_Connection> connection);
    ~RTP_Server();

    // The next intact request. A packet with a wrong magic, a body length of 0 or a wrong
    // checksum is dropped and the next 32 bytes are read as a header. Throws the Net_
    // family for connection failures (Net_AbortedX after Abort, Net_TimeOutX when the
    // time-out passes first) and RTP_RequestX, with the connection closed, when a header
    // announces a body above kRTP_MaxBodySize. After any throw the connection is not to be
    // used again.
    std::unique_ptr<RTP_Request> ReceiveRequest();
    // Sends one response to the request, after any held back. Connection failures propagate.
    void SendResponse(const RTP_Request& request, const void* body, uint32_t length);
    // The same for the body made of head followed by data, which need not lie together.
    void SendResponse(const RTP_Request& request, const void* head, uint32_t headLength,
                      const void* data, uint32_t dataLength);
    // A short response that may wait while the client's next request has arrived whole
    // already (a client with several requests in flight did not wait for this answer to
    // send it): it goes out with the next response, before the next receive that has to
    // wait for the system, or with SendHeld, so that a window of answers costs one system
    // call. The bytes and their order on the wire are the same as sending it at once. For
    // answers to requests whose followers the layer above serves at once; any other request
    // comes after SendHeld.
    void SendResponseSoon(const RTP_Request& request, const void* body, uint32_t length);
    // Sends the responses held back, if any. Connection failures propagate.
    void SendHeld();
    // On (the default): receives take whatever has arrived beyond the request asked for, and
    // SendResponseSoon holds answers back; off: one receive and one send per packet, as
    // plain as the wire allows. The bytes on the wire are the same either way.
    void SetBatching(bool on);

    void Abort();

    // The longest wait for one whole request, in seconds (300; 0 for no limit). A master
    // polls its slave every 500 ms while it renders, so a connection silent for that long
    // has lost its master.
    void SetTimeOut(int32_t seconds) { fTimeOut = seconds; }
    int32_t GetTimeOut() const { return fTimeOut; }

    Net_Connection& GetConnection() { return *fConnection; }

    // What the layer above keeps with this connection (null for nothing); setting another
    // destroys the one before.
    void SetContext(std::unique_ptr<RTP_ServerContext> context);
    RTP_ServerContext* GetContext() const { return fContext.get(); }
    std::unique_ptr<RTP_ServerContext> TakeContext();

    RTP_Server(const RTP_Server&) = delete;
    RTP_Server& operator=(const RTP_Server&) = delete;

private:
    // The next request lies whole among the bytes received already.
    bool NextRequestAtHand() const;

    std::unique_ptr<Net_Connection> fConnection;
    // Responses held back, as their packets.
    std::vector<uint8_t> fHeld;
    bool fBatching;
    int32_t fTimeOut;
    RTP_BodyStore fStore;
    std::unique_ptr<RTP_ServerContext> fContext;
};

#endif
