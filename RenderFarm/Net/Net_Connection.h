#ifndef RENDERFARM_NET_CONNECTION_H
#define RENDERFARM_NET_CONNECTION_H

#include <cstdint>
#include <memory>

#include "Net_Address.h"
#include "Net_Piece.h"

class Net_Socket;

// A non-blocking TCP socket with an explicit state. Every wait (send, receive, accept) is
// a loop that waits at most 100 ms at a time for the socket, so Abort, called from another
// thread, ends it within about 100 ms. A connection is used by one thread; Abort is the
// one operation made from another.
//
// States and their operations (any other call: Net_BadStateX, nothing changes):
//   kClosed    Open -> kOpen, Listen -> kListening (each stays kClosed when it fails)
//   kOpen      Connect -> kOutgoing (stays kOpen when it fails), Close -> kClosed
//   kListening Accept (kAccepting while it waits, kListening again on every exit), Close
//   kOutgoing, kIncoming: Send, Receive; Shutdown -> kOpen / kListening
// Net_DisconnectedX out of Send or Receive moves kOutgoing to kOpen and kIncoming to
// kListening. Net_AbortedX closes the socket: the connection is kClosed afterwards.
class Net_Connection {
public:
    enum State : int32_t {
        kClosed = 0,
        kOpen = 1,
        kListening = 2,
        kAccepting = 3,
        kOutgoing = 4,
        kIncoming = 5
    };

    Net_Connection();
    // Closes the socket in any state.
    ~Net_Connection();

    int32_t GetState() const { return fState; }

    // A non-blocking TCP socket recording the address; nothing is bound.
    void Open(const Net_Address& address);
    // Binds every local interface at the address's port (0: one the system picks; see
    // GetBoundPort) and listens with a backlog of 5. Net_BindAddressUnavailableX when the
    // port is in use.
    void Listen(const Net_Address& address);
    void Close();
    // Waits for the connection as the system does: Abort cannot shorten that wait, but an
    // abort asked for before the system answers ends the call with Net_AbortedX (the
    // connection is kClosed then), connected or not.
    void Connect(const Net_Address& address);
    // Shuts the sending direction down; failures are ignored.
    void Shutdown();

    // Sends all bytes, or throws: Net_AbortedX, Net_TimeOutX, Net_DisconnectedX,
    // Net_ExceptionX.
    void Send(const void* bytes, uint32_t length);
    // The pieces one after the other, as Send of their bytes laid end to end.
    void Send(const Net_Piece* pieces, uint32_t count);
    // Receives exactly length bytes, or throws as Send; the peer closing first is
    // Net_DisconnectedX.
    void Receive(void* buffer, uint32_t length);
    // The same, and whatever has already arrived behind those bytes, up to capacity, into
    // ahead in the same system calls; answers how many bytes went there. What does not
    // belong to the caller's message goes back with PutBack.
    uint32_t Receive(void* buffer, uint32_t length, void* ahead, uint32_t capacity);
    // Bytes received that belong to what comes next: the next Receive starts with them.
    // Closing the socket drops them.
    void PutBack(const void* bytes, uint32_t length);
    // The bytes received and not yet taken: how many, and a copy of the first of them.
    uint32_t GetWaitingSize() const;
    uint32_t PeekWaiting(void* bytes, uint32_t length) const;
    // On (the default): a Receive takes from the system up to 1 MiB beyond what its
    // caller asked for, kept for the next ones, so that messages that wait together come in
    // one call; off: never more than asked for. The bytes received are the same either way.
    void SetReadAhead(bool on);
    // Waits for a connection: a new connection in kIncoming owned by the caller, with the
    // peer's address written into peer, or null when the wait was aborted.
    std::unique_ptr<Net_Connection> Accept(Net_Address& peer);
    // The same for at most milliseconds (0: no limit): Net_TimeOutX when no master connected
    // in that time, so that a listener can look after other things between waits.
    std::unique_ptr<Net_Connection> Accept(Net_Address& peer, uint32_t milliseconds);

    // Ends the wait in progress on another thread; a flag set while no wait runs ends the
    // next one after its first socket call.
    void Abort();
    // Drops an abort that no wait has taken yet, so that the next wait runs.
    void ClearAbort();

    // A limit for each Send and Receive in milliseconds, 0 for none (the default). A call
    // that has not finished in time throws Net_TimeOutX and leaves the state as it was;
    // the bytes of an unfinished packet are then lost to the stream.
    void SetTimeOut(uint32_t milliseconds) { fTimeOut = milliseconds; }
    uint32_t GetTimeOut() const { return fTimeOut; }

    // The address recorded by Open or Listen (an accepted connection: its listener's).
    const Net_Address& GetAddress() const;
    // The local port the socket is bound to (a listener on port 0 learns its port here);
    // 0 when it is not bound.
    uint16_t GetBoundPort() const;

    Net_Connection(const Net_Connection&) = delete;
    Net_Connection& operator=(const Net_Connection&) = delete;

private:
    explicit Net_Connection(std::unique_ptr<Net_Socket> accepted);

    void RequireState(int32_t a, int32_t b = -1) const;
    // After an abort: the socket is useless mid-packet, so it goes.
    void CloseAfterAbort();

    std::unique_ptr<Net_Socket> fSocket;
    int32_t fState;
    uint32_t fTimeOut;
};

#endif
