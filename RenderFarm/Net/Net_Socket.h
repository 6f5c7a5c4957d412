#ifndef RENDERFARM_NET_SOCKET_H
#define RENDERFARM_NET_SOCKET_H

#include <atomic>
#include <cstdint>
#include <vector>

#include "Net_Address.h"
#include "Net_Piece.h"

// One system socket and its loops. Every socket call costs far more than the bytes it
// moves, so the loops make as few as they can: a receive that has to wait is queued with
// the system and waited for together with the abort signal, so it ends as soon as bytes
// arrive or an abort is asked for; no wait lasts longer than 100 ms without the abort flag
// being looked at again.
class Net_Socket {
public:
    Net_Socket();
    // An accepted socket, recording its listener's address.
    Net_Socket(uintptr_t handle, const Net_Address& address);
    // Closes the handle when there is one.
    ~Net_Socket();

    bool HasHandle() const { return fHandle != 0; }
    const Net_Address& GetAddress() const { return fAddress; }
    void SetAddress(const Net_Address& address) { fAddress = address; }

    // A TCP stream socket in non-blocking mode. Net_ExceptionX when the system refuses.
    void Create();
    void Close();
    void SetBlocking(bool blocking);
    // Binds every interface at the port and listens (backlog 5).
    // Net_BindAddressUnavailableX for a port in use, else Net_ExceptionX.
    void BindAndListen(uint16_t port);
    // In blocking mode; back to non-blocking afterwards. Net_ExceptionX on failure; false,
    // connected or not, when the abort flag was set by the time the system answered (the
    // flag is then clear).
    bool Connect(const Net_Address& address);
    // For a connected socket: small sends go out at once, not coalesced. Failures are
    // ignored.
    void SetNoDelay();
    // The sending direction only; the result is ignored.
    void ShutdownSend();
    uint16_t GetBoundPort() const;

    // The loops answer false when the abort flag ended them (the flag is then clear), true
    // when done. A limit of 0 milliseconds is no limit; running out is Net_TimeOutX. The
    // peer closing during a receive is Net_DisconnectedX; any other socket error
    // Net_ExceptionX.
    bool SendAll(const void* bytes, uint32_t length, uint32_t limit);
    // The pieces one after the other, as one stream of bytes.
    bool SendAll(const Net_Piece* pieces, uint32_t count, uint32_t limit);
    bool ReceiveAll(void* buffer, uint32_t length, uint32_t limit);
    // All length bytes into buffer and, in the same calls, whatever has arrived behind them
    // into ahead, up to its capacity; received tells how many went there. Bytes put back
    // come first; bytes beyond ahead that the same calls bring are kept as put back, so
    // that several messages waiting in the system come in one call.
    bool ReceiveAhead(void* buffer, uint32_t length, void* ahead, uint32_t capacity,
                      uint32_t limit, uint32_t& received);
    // Bytes received that belong to what comes next: the next receive starts with them.
    void PutBack(const void* bytes, uint32_t length);
    // What a receive may take beyond its caller's room (kDefaultReadAhead; 0: nothing).
    static constexpr uint32_t kDefaultReadAhead = 1024 * 1024;
    void SetReadAhead(uint32_t bytes) { fReadAheadBytes = bytes; }
    // How many such bytes wait; a copy of the first of them (up to length), which stay.
    uint32_t GetPutBackSize() const { return fPutBackEnd - fPutBackStart; }
    uint32_t PeekPutBack(void* bytes, uint32_t length) const;
    // The new handle with the peer's address, 0 when the abort flag ended the wait.
    // Net_InitX when accept fails; Net_TimeOutX when a limit (milliseconds, 0 for none)
    // passes first.
    uintptr_t AcceptOne(Net_Address& peer, uint32_t limit = 0);

    // May be called from any thread.
    void Abort();
    // Drops an abort asked for that no wait has taken yet.
    void ClearAbort() { TakeAbort(); }

    Net_Socket(const Net_Socket&) = delete;
    Net_Socket& operator=(const Net_Socket&) = delete;

private:
    // Waits at most 100 ms (or the time left) for the socket to become ready.
    void WaitReady(bool forWriting, uint32_t milliseconds);
    bool TakeAbort();

    struct Span {
        char* bytes;
        uint32_t length;
    };
    // One receive into the spans in turn, waiting for it as long as the limit allows: false
    // when an abort ended it. received is 0 when the peer has closed the connection.
    bool ReceiveOnce(const Span* spans, uint32_t count, uint32_t start, uint32_t limit,
                     uint32_t& received);
    // Waits for a queued receive (the system's record of it) to finish: true when the abort
    // flag ended the wait (only when watched), false when the receive finished or the limit
    // passed (a limit of 0: none).
    bool WaitForReceive(void* receive, bool watchAbort, uint32_t start, uint32_t limit);
    // Bytes put back, moved into the spans in turn; answers how many.
    uint32_t TakePutBack(const Span* spans, uint32_t count);

    uintptr_t fHandle;
    Net_Address fAddress;
    std::atomic<bool> fAbort;
    // The system's events (handles): one that a queued receive signals, one that Abort
    // signals.
    void* fReceived;
    void* fAborted;
    // The bytes put back lie in [fPutBackStart, fPutBackEnd) of the block.
    std::vector<uint8_t> fPutBack;
    uint32_t fPutBackStart;
    uint32_t fPutBackEnd;
    // Where a receive takes what has arrived beyond its caller's room (made on first use).
    std::vector<uint8_t> fReadAhead;
    uint32_t fReadAheadBytes;
};

#endif
