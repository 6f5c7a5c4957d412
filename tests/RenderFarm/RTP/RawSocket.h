/*
 * Gives tests a client socket and a listener that own their Winsock handles and close them on
 * destruction. A test either connects out with ConnectTo or takes a peer from RawListener::Accept,
 * then sends and reads through the same RawSocket. Reads wait with select before each recv, and
 * failures come back as invalid sockets, false or short strings, never as exceptions. Winsock must
 * be started before either class is used.
 */
#ifndef RENDERFARM_TESTS_RAWSOCKET_H
#define RENDERFARM_TESTS_RAWSOCKET_H

// Plain blocking sockets on 127.0.0.1 for playing the other end byte by byte, independent of
// the layer under test. Every call is bounded in time.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <string>

// Can be moved but not copied, so a handle has one owner.
class RawSocket {
public:
    RawSocket() = default;
    explicit RawSocket(SOCKET s) : fSocket(s) {}
    // The source gives up its handle, or its destructor would close the socket now owned here.
    RawSocket(RawSocket&& other) noexcept : fSocket(other.fSocket) { other.fSocket = INVALID_SOCKET; }
    RawSocket& operator=(RawSocket&& other) noexcept
    {
        Close();
        fSocket = other.fSocket;
        other.fSocket = INVALID_SOCKET;
        return *this;
    }
    ~RawSocket() { Close(); }

    static RawSocket ConnectTo(uint16_t port)
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in remote = {};
        remote.sin_family = AF_INET;
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        remote.sin_port = htons(port);
        if (s != INVALID_SOCKET &&
            connect(s, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
            // A failed connect gives back an invalid socket, which callers can test with IsValid.
            closesocket(s);
            s = INVALID_SOCKET;
        }
        return RawSocket(s);
    }

    bool IsValid() const { return fSocket != INVALID_SOCKET; }
    void Close()
    {
        if (fSocket != INVALID_SOCKET)
            closesocket(fSocket);
        // Clearing the handle makes a second Close, or the destructor after it, do nothing.
        fSocket = INVALID_SOCKET;
    }
    void ShutdownSend() { shutdown(fSocket, SD_SEND); }

    bool SendBytes(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // One send may take just part of the data, so the loop goes on from what was accepted.
            // An empty string sends nothing and succeeds.
            int n = send(fSocket, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Up to count bytes, fewer when the peer closes or the time runs out.
    std::string ReceiveBytes(size_t count, uint32_t milliseconds = 10000)
    {
        std::string bytes;
        char buffer[65536];
        const DWORD start = GetTickCount();
        while (bytes.size() < count) {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 gives 32. Each wait gets what remains of the total time.
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= milliseconds || !WaitReadable(milliseconds - elapsed))
                break;
            // Never asks for more than is still missing, so bytes of a following packet stay in
            // the socket for the next call.
            size_t want = count - bytes.size();
            int n = recv(fSocket, buffer, static_cast<int>(want < sizeof buffer ? want : sizeof buffer), 0);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }

    // True when the peer ends the stream (closed or reset) within the time; bytes that come
    // first are read and dropped.
    bool ReceivesEnd(uint32_t milliseconds = 10000)
    {
        char buffer[4096];
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= milliseconds || !WaitReadable(milliseconds - elapsed))
                return false;
            if (recv(fSocket, buffer, sizeof buffer, 0) <= 0)
                return true;
        }
    }

private:
    bool WaitReadable(uint32_t milliseconds)
    {
        // A closed or reset stream counts as readable too; the recv that follows then tells the
        // end from data.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fSocket, &set);
        // Whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000.
        timeval wait = {static_cast<long>(milliseconds / 1000), static_cast<long>((milliseconds % 1000) * 1000)};
        return select(0, &set, nullptr, nullptr, &wait) > 0;
    }

    SOCKET fSocket = INVALID_SOCKET;
};

class RawListener {
public:
    RawListener()
    {
        fSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, which getsockname reads back below.
        local.sin_port = 0;
        bind(fSocket, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        // The backlog lets a client finish connecting before Accept is called.
        listen(fSocket, 5);
        int size = sizeof local;
        getsockname(fSocket, reinterpret_cast<sockaddr*>(&local), &size);
        fPort = ntohs(local.sin_port);
    }
    ~RawListener() { closesocket(fSocket); }

    uint16_t Port() const { return fPort; }

    // An invalid socket when no connection comes within the time.
    RawSocket Accept(uint32_t milliseconds = 10000)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fSocket, &set);
        timeval wait = {static_cast<long>(milliseconds / 1000), static_cast<long>((milliseconds % 1000) * 1000)};
        if (select(0, &set, nullptr, nullptr, &wait) <= 0)
            return RawSocket();
        return RawSocket(accept(fSocket, nullptr, nullptr));
    }

    // A copy would close the same socket twice.
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

private:
    SOCKET fSocket;
    uint16_t fPort = 0;
};

#endif
