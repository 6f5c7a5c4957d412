#ifndef RENDERFARM_TESTS_RTPTESTSUPPORT_H
#define RENDERFARM_TESTS_RTPTESTSUPPORT_H

// A scripted server for the client's tests: it accepts connections one after another on a
// plain socket and lets each test decide, per connection, what the client gets back.

#include "RawSocket.h"
#include "RTPTestPackets.h"
#include "../Net/NetTestSupport.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// A request as it came off the wire; empty when the client sent none in time.
struct RawRequest {
    std::string header;
    std::string body;
    bool complete = false;
    int32_t ConnectionId() const { return static_cast<int32_t>(ReadBigEndian(header, 9)); }
    int32_t Sequence() const { return static_cast<int32_t>(ReadBigEndian(header, 13)); }
};

inline RawRequest ReadRawRequest(RawSocket& socket, uint32_t milliseconds = 10000)
{
    RawRequest request;
    request.header = socket.ReceiveBytes(32, milliseconds);
    if (request.header.size() != 32)
        return request;
    const uint32_t length = ReadBigEndian(request.header, 21);
    request.body = socket.ReceiveBytes(length, milliseconds);
    request.complete = request.body.size() == length;
    return request;
}

class ScriptedServer {
public:
    // Called for each accepted connection with its index (from 0); the script reads and
    // answers as it likes. The server stops after maxConnections or when none comes in time.
    using Script = std::function<void(RawSocket&, int)>;

    ScriptedServer(int maxConnections, Script script)
        : fThread([this, maxConnections, script] {
              for (int i = 0; i < maxConnections; ++i) {
                  RawSocket socket = fListener.Accept(fAcceptWait);
                  if (!socket.IsValid())
                      break;
                  ++connections;
                  script(socket, i);
              }
          })
    {
        fThread.Start();
    }
    ~ScriptedServer() { fThread.Join(30000); }

    uint16_t Port() const { return fListener.Port(); }
    Net_Address Address() const { return Loopback(fListener.Port()); }
    bool Finish(uint32_t milliseconds = 30000) { return fThread.Join(milliseconds); }

    std::atomic<int> connections{0};
    // Written by the script, read after Finish.
    std::vector<RawRequest> requests;

private:
    RawListener fListener;
    uint32_t fAcceptWait = 1500;
    WorkThread fThread;
};

#endif
