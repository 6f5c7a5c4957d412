#ifndef RENDERFARM_NET_SOCKET_H
#define RENDERFARM_NET_SOCKET_H

#include <atomic>
#include <cstdint>

#include "Net_Address.h"

// One system socket and its loops. The loops never block in a socket call: when the call
// would block they wait at most 100 ms for the socket to become ready and look at the
// abort flag again, so an abort from another thread ends them within about 100 ms.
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
    // In blocking mode; back to non-blocking afterwards. Net_ExceptionX on failure.
    void Connect(const Net_Address& address);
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
    bool ReceiveAll(void* buffer, uint32_t length, uint32_t limit);
    // The new handle with the peer's address, 0 when the abort flag ended the wait.
    // Net_InitX when accept fails.
    uintptr_t AcceptOne(Net_Address& peer);

    void Abort() { fAbort.store(true); }

    Net_Socket(const Net_Socket&) = delete;
    Net_Socket& operator=(const Net_Socket&) = delete;

private:
    // Waits at most 100 ms (or the time left) for the socket to become ready.
    void WaitReady(bool forWriting, uint32_t milliseconds);
    bool TakeAbort() { return fAbort.exchange(false); }

    uintptr_t fHandle;
    Net_Address fAddress;
    std::atomic<bool> fAbort;
};

#endif
