#include "Net_Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// The system headers rename SetPort (a printer call) to SetPortA.
#undef SetPort

#include "Net_ExceptionX.h"
#include "Thds_Time.h"

namespace {

constexpr uint32_t kPollMilliseconds = 100;

SOCKET Handle(uintptr_t handle)
{
    return static_cast<SOCKET>(handle);
}

// Milliseconds left of a limit that began at start; kPollMilliseconds stands for "no
// limit". Throws Net_TimeOutX once the limit has passed.
uint32_t TimeLeft(uint32_t start, uint32_t limit)
{
    if (limit == 0)
        return kPollMilliseconds;
    uint32_t elapsed = Quarrix::Thds_CurrentMilliseconds() - start;
    if (elapsed >= limit)
        throw Net_TimeOutX();
    uint32_t left = limit - elapsed;
    return left < kPollMilliseconds ? left : kPollMilliseconds;
}

// A single call moves at most this much, so that the length always fits the int that the
// socket calls take.
int Chunk(uint32_t remaining)
{
    return static_cast<int>(remaining < 0x40000000u ? remaining : 0x40000000u);
}

} // namespace

Net_Socket::Net_Socket() : fHandle(0), fAbort(false)
{
}

Net_Socket::Net_Socket(uintptr_t handle, const Net_Address& address)
    : fHandle(handle), fAddress(address), fAbort(false)
{
}

Net_Socket::~Net_Socket()
{
    Close();
}

void Net_Socket::Create()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        throw Net_ExceptionX();
    fHandle = static_cast<uintptr_t>(s);
    try {
        SetBlocking(false);
    } catch (...) {
        Close();
        throw;
    }
}

void Net_Socket::Close()
{
    if (fHandle != 0) {
        closesocket(Handle(fHandle));
        fHandle = 0;
    }
}

void Net_Socket::SetBlocking(bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    if (ioctlsocket(Handle(fHandle), FIONBIO, &nonBlocking) == SOCKET_ERROR)
        throw Net_ExceptionX();
}

void Net_Socket::BindAndListen(uint16_t port)
{
    // Without it another program could bind the same port beside the slave and take its
    // connections; a system that does not know the option simply keeps its default.
    BOOL exclusive = TRUE;
    setsockopt(Handle(fHandle), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof exclusive);

    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (bind(Handle(fHandle), reinterpret_cast<const sockaddr*>(&local), sizeof local) ==
        SOCKET_ERROR) {
        int error = WSAGetLastError();
        if (error == WSAEADDRINUSE || error == WSAEACCES)
            throw Net_BindAddressUnavailableX();
        throw Net_ExceptionX();
    }
    if (listen(Handle(fHandle), 5) == SOCKET_ERROR)
        throw Net_ExceptionX();
}

void Net_Socket::Connect(const Net_Address& address)
{
    SetBlocking(true);
    sockaddr_in remote = {};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(address.GetAddress());
    remote.sin_port = htons(address.GetPort());
    if (connect(Handle(fHandle), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) ==
        SOCKET_ERROR) {
        try {
            SetBlocking(false);
        } catch (const Net_ExceptionX&) {
            // The connect's own failure is the one to report.
        }
        throw Net_ExceptionX();
    }
    SetBlocking(false);
    SetNoDelay();
}

void Net_Socket::SetNoDelay()
{
    // Every message goes out in one send; holding its tail back for an acknowledgement
    // only delays the answer that the peer waits for.
    BOOL noDelay = TRUE;
    setsockopt(Handle(fHandle), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
}

void Net_Socket::ShutdownSend()
{
    shutdown(Handle(fHandle), SD_SEND);
}

uint16_t Net_Socket::GetBoundPort() const
{
    if (fHandle == 0)
        return 0;
    sockaddr_in local = {};
    int size = sizeof local;
    if (getsockname(Handle(fHandle), reinterpret_cast<sockaddr*>(&local), &size) == SOCKET_ERROR)
        return 0;
    return ntohs(local.sin_port);
}

void Net_Socket::WaitReady(bool forWriting, uint32_t milliseconds)
{
    // A ready socket ends the wait at once, which keeps a busy transfer at the network's
    // pace; the bound keeps the abort flag looked at every 100 ms.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(Handle(fHandle), &set);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(Handle(fHandle), &failed);
    timeval wait;
    wait.tv_sec = static_cast<long>(milliseconds / 1000);
    wait.tv_usec = static_cast<long>((milliseconds % 1000) * 1000);
    select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, &failed, &wait);
}

bool Net_Socket::SendAll(const void* bytes, uint32_t length, uint32_t limit)
{
    const char* data = static_cast<const char*>(bytes);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    uint32_t position = 0;
    while (position < length) {
        int sent = send(Handle(fHandle), data + position, Chunk(length - position), 0);
        if (TakeAbort())
            return false;
        if (sent == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                throw Net_ExceptionX();
            WaitReady(true, TimeLeft(start, limit));
            continue;
        }
        position += static_cast<uint32_t>(sent);
    }
    return true;
}

bool Net_Socket::ReceiveAll(void* buffer, uint32_t length, uint32_t limit)
{
    char* data = static_cast<char*>(buffer);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    uint32_t position = 0;
    while (position < length) {
        int received = recv(Handle(fHandle), data + position, Chunk(length - position), 0);
        if (TakeAbort())
            return false;
        if (received == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                throw Net_ExceptionX();
            WaitReady(false, TimeLeft(start, limit));
            continue;
        }
        if (received == 0)
            throw Net_DisconnectedX();
        position += static_cast<uint32_t>(received);
    }
    return true;
}

uintptr_t Net_Socket::AcceptOne(Net_Address& peer)
{
    while (!fAbort.load()) {
        sockaddr_in remote = {};
        int size = sizeof remote;
        SOCKET s = accept(Handle(fHandle), reinterpret_cast<sockaddr*>(&remote), &size);
        if (s != INVALID_SOCKET) {
            peer.SetAddress(ntohl(remote.sin_addr.s_addr));
            peer.SetPort(ntohs(remote.sin_port));
            return static_cast<uintptr_t>(s);
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            throw Net_InitX();
        WaitReady(false, kPollMilliseconds);
    }
    fAbort.store(false);
    return 0;
}
