/*
 * Guards opening, connecting, transfers and closing by a state, hands the work to the one socket
 * it owns, and moves the state on once the socket has succeeded, so an error that simply passes
 * through leaves the state as it was. The socket's loops report an abort as false, or as handle 0
 * from an accept; here that becomes Net_AbortedX on a closed socket, or a null pointer with the
 * listener still listening. Connections from Accept own a socket of their own and start in
 * kIncoming.
 */
#include "Net_Connection.h"

#include "Net_ExceptionX.h"
#include "Net_Socket.h"

Net_Connection::Net_Connection()
    : fSocket(std::make_unique<Net_Socket>()), fState(kClosed), fTimeOut(0)
{
}

Net_Connection::Net_Connection(std::unique_ptr<Net_Socket> accepted)
    : fSocket(std::move(accepted)), fState(kIncoming), fTimeOut(0)
{
}

Net_Connection::~Net_Connection() = default;

void Net_Connection::RequireState(int32_t a, int32_t b) const
{
    // The default b of -1 equals no state, so a call with one argument allows that state alone.
    if (fState != a && fState != b)
        throw Net_BadStateX();
}

void Net_Connection::CloseAfterAbort()
{
    fSocket->Close();
    fState = kClosed;
}

void Net_Connection::Open(const Net_Address& address)
{
    RequireState(kClosed);
    fSocket->Create();
    fSocket->SetAddress(address);
    fState = kOpen;
}

void Net_Connection::Listen(const Net_Address& address)
{
    RequireState(kClosed);
    fSocket->Create();
    try {
        fSocket->BindAndListen(address.GetPort());
    } catch (...) {
        // Create has already stored a handle, and a later Create would overwrite it without
        // closing it, so a failed bind must give it up here.
        fSocket->Close();
        throw;
    }
    fSocket->SetAddress(address);
    fState = kListening;
}

void Net_Connection::Close()
{
    RequireState(kOpen, kListening);
    fSocket->Close();
    fState = kClosed;
}

void Net_Connection::Connect(const Net_Address& address)
{
    RequireState(kOpen);
    if (!fSocket->Connect(address)) {
        CloseAfterAbort();
        throw Net_AbortedX();
    }
    fState = kOutgoing;
}

void Net_Connection::Shutdown()
{
    RequireState(kOutgoing, kIncoming);
    fSocket->ShutdownSend();
    // Close refuses the connected states, so this step back is what lets an orderly end go on to
    // Close.
    fState = fState == kOutgoing ? kOpen : kListening;
}

void Net_Connection::Send(const void* bytes, uint32_t length)
{
    const Net_Piece piece = {bytes, length};
    Send(&piece, 1);
}

void Net_Connection::Send(const Net_Piece* pieces, uint32_t count)
{
    RequireState(kOutgoing, kIncoming);
    bool done;
    try {
        done = fSocket->SendAll(pieces, count, fTimeOut);
    } catch (const Net_DisconnectedX&) {
        fState = fState == kOutgoing ? kOpen : kListening;
        throw;
    }
    // A send cut short leaves the peer with part of a packet: nothing sensible can follow
    // on this socket, and the caller must not wait for an answer to it.
    if (!done) {
        CloseAfterAbort();
        throw Net_AbortedX();
    }
}

void Net_Connection::Receive(void* buffer, uint32_t length)
{
    Receive(buffer, length, nullptr, 0);
}

uint32_t Net_Connection::Receive(void* buffer, uint32_t length, void* ahead, uint32_t capacity)
{
    RequireState(kOutgoing, kIncoming);
    bool done;
    uint32_t received = 0;
    try {
        // Counts only what went into ahead: with length 8, capacity 100 and 20 bytes arriving at
        // once, buffer gets 8 and the answer is 12. Net_TimeOutX is not caught here, so the
        // connection stays connected.
        done = fSocket->ReceiveAhead(buffer, length, ahead, capacity, fTimeOut, received);
    } catch (const Net_DisconnectedX&) {
        fState = fState == kOutgoing ? kOpen : kListening;
        throw;
    }
    // A buffer filled only in part is not a damaged packet but a stop request.
    if (!done) {
        CloseAfterAbort();
        throw Net_AbortedX();
    }
    return received;
}

uint32_t Net_Connection::GetWaitingSize() const
{
    return fSocket ? fSocket->GetPutBackSize() : 0;
}

uint32_t Net_Connection::PeekWaiting(void* bytes, uint32_t length) const
{
    return fSocket ? fSocket->PeekPutBack(bytes, length) : 0;
}

void Net_Connection::SetReadAhead(bool on)
{
    fSocket->SetReadAhead(on ? Net_Socket::kDefaultReadAhead : 0);
}

void Net_Connection::PutBack(const void* bytes, uint32_t length)
{
    fSocket->PutBack(bytes, length);
}

std::unique_ptr<Net_Connection> Net_Connection::Accept(Net_Address& peer)
{
    return Accept(peer, 0);
}

std::unique_ptr<Net_Connection> Net_Connection::Accept(Net_Address& peer, uint32_t milliseconds)
{
    RequireState(kListening);
    fState = kAccepting;
    uintptr_t handle;
    try {
        handle = fSocket->AcceptOne(peer, milliseconds);
    } catch (...) {
        fState = kListening;
        throw;
    }
    fState = kListening;
    if (handle == 0)
        return nullptr;
    // From here the new socket object owns the handle and closes it if a later step throws.
    auto socket = std::make_unique<Net_Socket>(handle, fSocket->GetAddress());
    // Normally inherited from the listener; made sure of, as every loop relies on it.
    socket->SetBlocking(false);
    socket->SetNoDelay();
    return std::unique_ptr<Net_Connection>(new Net_Connection(std::move(socket)));
}

void Net_Connection::ClearAbort()
{
    fSocket->ClearAbort();
}

void Net_Connection::Abort()
{
    // Leaves fState alone: the thread that waits sees the flag and changes the state itself.
    fSocket->Abort();
}

const Net_Address& Net_Connection::GetAddress() const
{
    return fSocket->GetAddress();
}

uint16_t Net_Connection::GetBoundPort() const
{
    return fSocket->GetBoundPort();
}
