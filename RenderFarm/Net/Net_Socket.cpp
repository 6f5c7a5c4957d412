#include "Net_Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// The system headers rename SetPort (a printer call) to SetPortA, and GetMessage.
#undef SetPort
#undef GetMessage

#include "Net_ExceptionX.h"
#include "Thds_Time.h"

#include <cstring>

namespace {

constexpr uint32_t kPollMilliseconds = 100;

// Room in the system for a whole chunk packet and more in each direction, so that a sender
// hands over a packet in one call and its receiver takes it in one.
constexpr int kSocketBufferBytes = 1024 * 1024;

SOCKET Handle(uintptr_t handle)
{
    return static_cast<SOCKET>(handle);
}

HANDLE Event(void* event)
{
    return static_cast<HANDLE>(event);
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

// As TimeLeft, but answers 0 instead of throwing once the limit has passed.
uint32_t SliceLeft(uint32_t start, uint32_t limit)
{
    if (limit == 0)
        return kPollMilliseconds;
    const uint32_t elapsed = Quarrix::Thds_CurrentMilliseconds() - start;
    if (elapsed >= limit)
        return 0;
    const uint32_t left = limit - elapsed;
    return left < kPollMilliseconds ? left : kPollMilliseconds;
}

// A single call moves at most this much, so that the length always fits the int that the
// socket calls take.
int Chunk(uint32_t remaining)
{
    return static_cast<int>(remaining < 0x40000000u ? remaining : 0x40000000u);
}

void SetBufferSizes(SOCKET s)
{
    // A system that keeps smaller buffers simply keeps them.
    const int size = kSocketBufferBytes;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
}

} // namespace

Net_Socket::Net_Socket() : Net_Socket(0, Net_Address())
{
}

Net_Socket::Net_Socket(uintptr_t handle, const Net_Address& address)
    : fHandle(handle), fAddress(address), fAbort(false), fReceived(nullptr), fAborted(nullptr),
      fPutBackStart(0), fPutBackEnd(0), fReadAheadBytes(kDefaultReadAhead)
{
    fReceived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    fAborted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!fReceived || !fAborted) {
        // No destructor runs for a socket that did not come about: the handle it was given
        // goes here.
        if (fReceived)
            CloseHandle(Event(fReceived));
        if (fAborted)
            CloseHandle(Event(fAborted));
        if (fHandle != 0)
            closesocket(Handle(fHandle));
        throw Net_ExceptionX();
    }
}

Net_Socket::~Net_Socket()
{
    Close();
    CloseHandle(Event(fReceived));
    CloseHandle(Event(fAborted));
}

void Net_Socket::Create()
{
    SOCKET s = WSASocketA(AF_INET, SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (s == INVALID_SOCKET)
        throw Net_ExceptionX();
    fHandle = static_cast<uintptr_t>(s);
    fPutBackStart = fPutBackEnd = 0;
    // Before connect or listen: the window offered to the peer is settled then.
    SetBufferSizes(s);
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
    fPutBackStart = fPutBackEnd = 0;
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

bool Net_Socket::Connect(const Net_Address& address)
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
        // An abort asked for while the system tried is the answer: a caller that would try
        // again (an unreachable host costs each try the system's whole wait) stops instead.
        if (TakeAbort())
            return false;
        throw Net_ExceptionX();
    }
    SetBlocking(false);
    SetNoDelay();
    return !TakeAbort();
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

void Net_Socket::Abort()
{
    fAbort.store(true);
    // Wakes a receive that waits; the flag is what the loops go by.
    SetEvent(Event(fAborted));
}

bool Net_Socket::TakeAbort()
{
    if (!fAbort.exchange(false))
        return false;
    ResetEvent(Event(fAborted));
    return true;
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
    const Net_Piece piece = {bytes, length};
    return SendAll(&piece, 1, limit);
}

bool Net_Socket::SendAll(const Net_Piece* pieces, uint32_t count, uint32_t limit)
{
    // All pieces go to the system together, as many as one call takes.
    constexpr uint32_t kMostBuffers = 32;
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    uint32_t first = 0;
    uint32_t offset = 0;  // sent of the first piece not wholly sent
    for (;;) {
        while (first < count && offset == pieces[first].length) {
            ++first;
            offset = 0;
        }
        if (first == count)
            return true;
        WSABUF buffers[kMostBuffers];
        DWORD used = 0;
        for (uint32_t i = first; i < count && used < kMostBuffers; ++i) {
            const uint32_t skip = i == first ? offset : 0;
            if (pieces[i].length == skip)
                continue;
            buffers[used].buf =
                const_cast<char*>(static_cast<const char*>(pieces[i].bytes)) + skip;
            buffers[used].len = static_cast<ULONG>(Chunk(pieces[i].length - skip));
            ++used;
        }
        DWORD sent = 0;
        const int result = WSASend(Handle(fHandle), buffers, used, &sent, 0, nullptr, nullptr);
        if (TakeAbort())
            return false;
        if (result == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                throw Net_ExceptionX();
            WaitReady(true, TimeLeft(start, limit));
            continue;
        }
        // Move on by what went out, piece by piece.
        while (sent > 0) {
            const uint32_t left = pieces[first].length - offset;
            if (sent < left) {
                offset += sent;
                sent = 0;
            } else {
                sent -= left;
                ++first;
                offset = 0;
            }
        }
    }
}

bool Net_Socket::ReceiveOnce(const Span* spans, uint32_t count, uint32_t start, uint32_t limit,
                             uint32_t& received)
{
    WSABUF buffers[3];
    DWORD used = 0;
    for (uint32_t i = 0; i < count && used < 3; ++i) {
        if (spans[i].length == 0)
            continue;
        buffers[used].buf = spans[i].bytes;
        buffers[used].len = static_cast<ULONG>(Chunk(spans[i].length));
        ++used;
    }
    for (;;) {
        // Queued with the system when nothing has arrived yet: one call hands the bytes over
        // as soon as they come, where a try, a wait for readiness and a second try cost
        // three calls.
        WSAOVERLAPPED pending = {};
        pending.hEvent = Event(fReceived);
        DWORD bytes = 0;
        DWORD flags = 0;
        if (WSARecv(Handle(fHandle), buffers, used, &bytes, &flags, &pending, nullptr) == 0) {
            received = bytes;
            return !TakeAbort();
        }
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            // The system takes no more queued receives for now: wait for the bytes instead.
            if (TakeAbort())
                return false;
            WaitReady(false, TimeLeft(start, limit));
            continue;
        }
        if (error != WSA_IO_PENDING)
            throw Net_ExceptionX();

        const bool stopped = WaitForReceive(&pending, true, start, limit);
        const bool timedOut = !stopped && !HasOverlappedIoCompleted(&pending);
        if (stopped || timedOut) {
            CancelIoEx(reinterpret_cast<HANDLE>(fHandle), &pending);
            // The system may write into the buffers until it has finished with the receive.
            WaitForReceive(&pending, false, start, 0);
        }
        const BOOL done = WSAGetOverlappedResult(Handle(fHandle), &pending, &bytes, FALSE, &flags);
        if (TakeAbort())
            return false;
        if (timedOut)
            throw Net_TimeOutX();
        if (!done)
            throw Net_ExceptionX();
        received = bytes;
        return true;
    }
}

bool Net_Socket::WaitForReceive(void* receive, bool watchAbort, uint32_t start, uint32_t limit)
{
    OVERLAPPED* pending = static_cast<OVERLAPPED*>(receive);
    const HANDLE events[2] = {pending->hEvent, Event(fAborted)};
    const DWORD watched = watchAbort ? 2 : 1;
    while (!HasOverlappedIoCompleted(pending)) {
        const uint32_t slice = SliceLeft(start, limit);
        if (slice == 0)
            return false;
        const DWORD woken = WaitForMultipleObjects(watched, events, FALSE, slice);
        if (watchAbort && fAbort.load())
            return true;
        // The signal of an abort whose flag a loop has taken already (Abort sets the flag
        // before it signals, so the two can cross): left set, it would wake every later
        // wait at once and turn it into a spin. An abort that comes meanwhile is either
        // seen by the second look at the flag or signals again after the clearing.
        if (watchAbort && woken == WAIT_OBJECT_0 + 1) {
            ResetEvent(Event(fAborted));
            if (fAbort.load())
                return true;
        }
        // A signal left from an earlier receive: cleared, and the receive looked at again
        // before the next wait, so that its own signal cannot be lost.
        if (woken == WAIT_OBJECT_0 && !HasOverlappedIoCompleted(pending))
            ResetEvent(pending->hEvent);
    }
    return false;
}

uint32_t Net_Socket::TakePutBack(const Span* spans, uint32_t count)
{
    uint32_t taken = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t available = fPutBackEnd - fPutBackStart;
        const uint32_t n = available < spans[i].length ? available : spans[i].length;
        if (n == 0)
            break;
        std::memcpy(spans[i].bytes, fPutBack.data() + fPutBackStart, n);
        fPutBackStart += n;
        taken += n;
    }
    // The block stays, for the next bytes put back or read ahead.
    if (fPutBackStart == fPutBackEnd)
        fPutBackStart = fPutBackEnd = 0;
    return taken;
}

uint32_t Net_Socket::PeekPutBack(void* bytes, uint32_t length) const
{
    const uint32_t n = length < GetPutBackSize() ? length : GetPutBackSize();
    if (n > 0)
        std::memcpy(bytes, fPutBack.data() + fPutBackStart, n);
    return n;
}

void Net_Socket::PutBack(const void* bytes, uint32_t length)
{
    if (length == 0)
        return;
    // Ahead of whatever is still waiting from an earlier put-back: most often into the room
    // that the bytes taken from it left.
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (fPutBackStart >= length) {
        fPutBackStart -= length;
        std::memcpy(fPutBack.data() + fPutBackStart, p, length);
        return;
    }
    const uint32_t waiting = fPutBackEnd - fPutBackStart;
    if (fPutBack.size() < size_t(waiting) + length) {
        std::vector<uint8_t> larger(size_t(waiting) + length);
        std::memcpy(larger.data() + length, fPutBack.data() + fPutBackStart, waiting);
        fPutBack.swap(larger);
    } else {
        std::memmove(fPutBack.data() + length, fPutBack.data() + fPutBackStart, waiting);
    }
    std::memcpy(fPutBack.data(), p, length);
    fPutBackStart = 0;
    fPutBackEnd = waiting + length;
}

bool Net_Socket::ReceiveAll(void* buffer, uint32_t length, uint32_t limit)
{
    uint32_t received;
    return ReceiveAhead(buffer, length, nullptr, 0, limit, received);
}

bool Net_Socket::ReceiveAhead(void* buffer, uint32_t length, void* ahead, uint32_t capacity,
                              uint32_t limit, uint32_t& received)
{
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    Span spans[3] = {{static_cast<char*>(buffer), length}, {static_cast<char*>(ahead), capacity},
                     {nullptr, 0}};
    // Moves the spans on by n bytes; answers the bytes that went into the second.
    auto advance = [&spans](uint32_t n) {
        uint32_t into[3] = {};
        for (int i = 0; i < 3; ++i) {
            into[i] = n < spans[i].length ? n : spans[i].length;
            spans[i].bytes += into[i];
            spans[i].length -= into[i];
            n -= into[i];
        }
        return into[1];
    };
    received = advance(TakePutBack(spans, 2));
    if (spans[0].length == 0)
        return true;
    // Whatever the system holds beyond the caller's room comes in the same calls.
    if (fReadAhead.size() < fReadAheadBytes)
        fReadAhead.resize(fReadAheadBytes);
    spans[2] = {reinterpret_cast<char*>(fReadAhead.data()), fReadAheadBytes};
    while (spans[0].length > 0) {
        uint32_t got = 0;
        if (!ReceiveOnce(spans, 3, start, limit, got))
            return false;
        if (got == 0)
            throw Net_DisconnectedX();
        received += advance(got);
    }
    // Nothing was put back when a receive was needed: the bytes read ahead are all there is,
    // and their block becomes the put-back block (the two trade places, nothing is copied).
    const uint32_t extra = fReadAheadBytes - spans[2].length;
    if (extra > 0) {
        fPutBack.swap(fReadAhead);
        fPutBackStart = 0;
        fPutBackEnd = extra;
    }
    return true;
}

uintptr_t Net_Socket::AcceptOne(Net_Address& peer, uint32_t limit)
{
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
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
        WaitReady(false, TimeLeft(start, limit));
    }
    TakeAbort();
    return 0;
}
