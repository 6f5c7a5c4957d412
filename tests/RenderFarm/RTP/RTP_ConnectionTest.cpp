/*
 * Runs RTP_Connection as a client against two kinds of peer: the real RTP_Server on a worker
 * thread, and a ScriptedServer that answers with handmade bytes or not at all. The tests pin down
 * the request's layout, the retries after a bad answer, the time-out, the failed connect and the
 * effect of Abort. Server scripts run on another thread, so their results are read after the
 * thread has been joined. Where a retry must not happen, the abort tests let the server take a
 * second connection, so that a retry would show in its count.
 */
#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "RTP_Connection.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
#include "RTP_Request.h"
#include "RTP_Response.h"
#include "RTP_Server.h"

// The socket headers go before the system's main header.
#include "RTPTestSupport.h"
#include "../Comm/ChildProcess.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Quarrix::Thds_Sleep;

namespace {

// Copies the body by its iterators, so zero bytes inside it survive the comparison.
std::string BodyOf(const RTP_Response& response)
{
    return std::string(response.GetBody().begin(), response.GetBody().end());
}

std::unique_ptr<RTP_Response> Transact(RTP_Connection& connection, const std::string& body)
{
    return connection.Transact(body.data(), static_cast<uint32_t>(body.size()));
}

// Answers a raw request the way a sound server does.
std::string GoodAnswer(const RawRequest& request, const std::string& body)
{
    // Both numbers are copied from the request, because a response carrying another connection id
    // or sequence number counts as damaged.
    return Response(request.ConnectionId(), request.Sequence(), body).Bytes();
}

} // namespace

TEST(RTP_ConnectionTest, ExchangesRequestsWithAServerOverOneConnection)
{
    TestListener listener;
    std::vector<int32_t> sequences;
    WorkThread serverThread([&] {
        Net_Address peer;
        RTP_Server server(listener.connection.Accept(peer));
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<RTP_Request> request = server.ReceiveRequest();
            sequences.push_back(request->GetSequence());
            // Sending the body back reversed shows that the server really read it: "hello" has to
            // return as "olleh".
            std::string body(request->GetBody().rbegin(), request->GetBody().rend());
            server.SendResponse(*request, body.data(), static_cast<uint32_t>(body.size()));
        }
        // The client's end of the connection is the end of the stream.
        server.ReceiveRequest();
    });
    ASSERT_TRUE(serverThread.Start());
    {
        // The inner scope destroys the client before the join. That ends the connection and lets
        // the server's fourth ReceiveRequest fail with Net_DisconnectedX, the failure expected
        // below.
        RTP_Connection client(Loopback(listener.port));
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(300, client.GetTimeOut());
        EXPECT_EQ(3, client.GetAttempts());
        EXPECT_EQ("olleh", BodyOf(*Transact(client, "hello")));
        EXPECT_TRUE(client.IsConnected());
        EXPECT_EQ("cba", BodyOf(*Transact(client, "abc")));
        EXPECT_EQ("x", BodyOf(*Transact(client, "x")));
        // Three exchanges used the numbers 1 to 3, so the next one is 4.
        EXPECT_EQ(4, client.GetNextSequence());
    }
    ASSERT_TRUE(serverThread.Join(30000));
    EXPECT_EQ("Net_DisconnectedX", serverThread.failure);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), sequences);
}

TEST(RTP_ConnectionTest, ConnectionIdsFollowEachOther)
{
    // Constructing a connection opens no socket, so nothing has to listen on this port.
    RTP_Connection a(Loopback(1));
    RTP_Connection b(Loopback(1));
    EXPECT_EQ(a.GetConnectionId() + 1, b.GetConnectionId());
}

TEST(RTP_ConnectionTest, AFreshProcessHandsOutIdsOneThenTwo)
{
    // Ids are counted per process and other tests here use them up, so the starting value can only
    // be checked in a new process. An exit code of 15, for example, would mean that the first id
    // was 5.
    ChildProcess child("RTPFreshIds.exe", "");
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(0, child.Wait(30000));
}

TEST(RTP_ConnectionTest, TheRequestIsLaidOutByteForByte)
{
    ScriptedServer server(1, [&](RawSocket& socket, int) {
        server.requests.push_back(ReadRawRequest(socket));
        socket.SendBytes(GoodAnswer(server.requests.back(), "ok"));
    });
    RTP_Connection client(server.Address());
    EXPECT_EQ("ok", BodyOf(*Transact(client, "Wikipedia")));
    ASSERT_TRUE(server.Finish());
    ASSERT_EQ(1u, server.requests.size());
    // The first nine bytes are "RTPReqst" and version 1. The connection id depends on the tests
    // run before, so it is inserted at run time. Then come sequence 1, the Adler-32 of "Wikipedia"
    // (0x11E60398), length 9 and the filler "1234567".
    EXPECT_EQ(FromHex("52 54 50 52 65 71 73 74 01") + BigEndian(client.GetConnectionId()) +
                  FromHex("00 00 00 01  11 E6 03 98  00 00 00 09  31 32 33 34 35 36 37"),
              server.requests[0].header);
    EXPECT_EQ("Wikipedia", server.requests[0].body);
}

namespace {

struct DamagedResponse {
    const char* name;
    std::function<std::string(const RawRequest&)> answer;
};

// Each packet made by Response has a single fault and otherwise matches the request, so a
// rejection can be put down to that fault.
const DamagedResponse kDamagedResponses[] = {
    {"request magic", [](const RawRequest& r) {
         TestPacket p = Response(r.ConnectionId(), r.Sequence(), "ok");
         p.magic = "RTPReqst";
         return p.Bytes();
     }},
    {"foreign magic", [](const RawRequest& r) {
         TestPacket p = Response(r.ConnectionId(), r.Sequence(), "ok");
         p.magic = "RCP Rslt";
         return p.Bytes();
     }},
    {"empty body", [](const RawRequest& r) { return Response(r.ConnectionId(), r.Sequence(), "").Bytes(); }},
    {"another connection's id",
     [](const RawRequest& r) { return Response(r.ConnectionId() + 1, r.Sequence(), "ok").Bytes(); }},
    {"an earlier sequence number",
     [](const RawRequest& r) { return Response(r.ConnectionId(), r.Sequence() - 1, "ok").Bytes(); }},
    {"wrong checksum", [](const RawRequest& r) {
         TestPacket p = Response(r.ConnectionId(), r.Sequence(), "ok");
         p.ownChecksum = true;
         // Flipping the lowest bit turns 0x014B00DB into 0x014B00DA, the smallest possible error.
         p.checksum = SlowAdler32("ok") ^ 1;
         return p.Bytes();
     }},
    {"body beyond the cap", [](const RawRequest& r) {
         TestPacket p = Response(r.ConnectionId(), r.Sequence(), "");
         p.ownLength = true;
         // Only the header claims one byte more than the cap; no body follows. The client
         // therefore has to refuse on the announced length, without waiting for the data.
         p.length = kRTP_MaxBodySize + 1;
         return p.Bytes();
     }},
    {"garbage", [](const RawRequest&) {
         // A hundred bytes are more than a full 32-byte header, so the client fails on the content
         // and not on a short read.
         std::string bytes(100, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(i * 37 + 11);
         return bytes;
     }},
};

} // namespace

// Runs each damaged answer against a fresh server and client. The first connection gets the
// damaged packet and the second a good one, so Transact has to hide the failure and return "fine".
TEST(RTP_ConnectionTest, ADamagedResponseCostsOneAttemptAndTheNextGoesOverAFreshConnection)
{
    for (const DamagedResponse& damage : kDamagedResponses) {
        SCOPED_TRACE(damage.name);
        bool firstConnectionEnded = false;
        ScriptedServer server(2, [&](RawSocket& socket, int index) {
            server.requests.push_back(ReadRawRequest(socket));
            if (index == 0) {
                socket.SendBytes(damage.answer(server.requests.back()));
                // The client gives this connection up before it tries again.
                firstConnectionEnded = socket.ReceivesEnd();
            } else {
                socket.SendBytes(GoodAnswer(server.requests.back(), "fine"));
            }
        });
        RTP_Connection client(server.Address());
        EXPECT_EQ("fine", BodyOf(*Transact(client, "request")));
        // Joining the server thread comes first, since the script writes the flag and the request
        // list checked below.
        ASSERT_TRUE(server.Finish());
        EXPECT_EQ(2, server.connections.load());
        EXPECT_TRUE(firstConnectionEnded);
        ASSERT_EQ(2u, server.requests.size());
        EXPECT_EQ(1, server.requests[0].Sequence());
        // Every attempt carries a number of its own.
        EXPECT_EQ(2, server.requests[1].Sequence());
        EXPECT_EQ("request", server.requests[1].body);
    }
}

namespace {

struct FailingPeer {
    const char* name;
    ScriptedServer::Script script;
};

const FailingPeer kFailingPeers[] = {
    {"answers garbage", [](RawSocket& socket, int) {
         ReadRawRequest(socket);
         socket.SendBytes(std::string(64, '\x5A'));
         socket.ReceivesEnd();
     }},
    {"sends a short header and closes", [](RawSocket& socket, int) {
         ReadRawRequest(socket);
         // The explicit length of 11 is needed because the literal contains zero bytes; without it
         // the string would end after the ninth.
         socket.SendBytes(std::string("RTPRspns\x01\0\0", 11));
     }},
    {"announces more body than it sends and closes", [](RawSocket& socket, int) {
         RawRequest r = ReadRawRequest(socket);
         TestPacket p = Response(r.ConnectionId(), r.Sequence(), "half");
         p.ownLength = true;
         // The header promises 100 bytes but only the 4 of "half" are sent, so the body read ends
         // early.
         p.length = 100;
         socket.SendBytes(p.Bytes());
     }},
    {"closes without a word", [](RawSocket&, int) {}},
    {"reads the request and closes", [](RawSocket& socket, int) { ReadRawRequest(socket); }},
};

} // namespace

// The server takes three connections, as many as the client's default number of attempts, and each
// one fails. The 20-second bound lies far below the default time-out of 300 seconds, so waiting
// that out would fail the test.
TEST(RTP_ConnectionTest, ThreeFailedAttemptsGiveUpLongBeforeTheTimeOut)
{
    for (const FailingPeer& peer : kFailingPeers) {
        SCOPED_TRACE(peer.name);
        ScriptedServer server(3, peer.script);
        RTP_Connection client(server.Address());
        const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
        EXPECT_THROW(Transact(client, "request"), RTP_RetryLimitX);
        EXPECT_LT(MillisecondsSince(start), 20000u);
        ASSERT_TRUE(server.Finish());
        EXPECT_EQ(3, server.connections.load());
    }
}

TEST(RTP_ConnectionTest, AServerThatNeverAnswersEndsInATimeOut)
{
    ScriptedServer server(1, [&](RawSocket& socket, int) {
        server.requests.push_back(ReadRawRequest(socket));
        // Holding the connection open without answering makes silence the only reason for the
        // failure; closing it would count as a failed attempt.
        socket.ReceivesEnd(20000);
    });
    RTP_Connection client(server.Address());
    client.SetTimeOut(1);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    EXPECT_THROW(Transact(client, "request"), RTP_TimeOutX);
    const uint32_t elapsed = MillisecondsSince(start);
    // The time-out is one second; the lower bound leaves 100 ms for timer inaccuracy.
    EXPECT_GE(elapsed, 900u);
    EXPECT_LT(elapsed, 5000u);
    ASSERT_TRUE(server.Finish());
    EXPECT_EQ(1, server.connections.load());
}

TEST(RTP_ConnectionTest, NobodyListeningIsCantConnectBeforeAnyAttempt)
{
    uint16_t freePort;
    {
        // The listener lives only in this block, so its port was valid a moment ago but has nobody
        // listening when the client tries it.
        TestListener gone;
        freePort = gone.port;
    }
    RTP_Connection client(Loopback(freePort));
    EXPECT_THROW(client.Connect(), RTP_CantConnectX);
    EXPECT_THROW(Transact(client, "request"), RTP_CantConnectX);
    // A failed connect uses up no sequence number, unlike an attempt that got as far as sending.
    EXPECT_EQ(1, client.GetNextSequence());
    EXPECT_FALSE(client.IsConnected());
}

TEST(RTP_ConnectionTest, AbortEndsAnExchangeWaitingForItsResponseWithoutRetrying)
{
    ScriptedServer server(2, [&](RawSocket& socket, int) {
        ReadRawRequest(socket);
        socket.ReceivesEnd(20000);
    });
    RTP_Connection client(server.Address());
    WorkThread exchange([&] { Transact(client, "request"); });
    ASSERT_TRUE(exchange.Start());
    for (int i = 0; i < 5000 && server.connections == 0; ++i)
        Thds_Sleep(1);
    // An accepted connection does not mean the request has been sent yet, so this pause gives the
    // client time to reach its wait for the response.
    Thds_Sleep(300);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    client.Abort();
    ASSERT_TRUE(exchange.Join(5000));
    EXPECT_LT(MillisecondsSince(start), 600u);
    EXPECT_EQ("Net_AbortedX", exchange.failure);
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(server.Finish());
    EXPECT_EQ(1, server.connections.load());
}

TEST(RTP_ConnectionTest, AbortDuringSendEndsTheExchangeInsteadOfWaitingForAnAnswer)
{
    // Made before the server starts, whose wait for a connection is short: filling this
    // much memory can take longer than that on a loaded machine.
    const std::string body(64 * 1024 * 1024, 'b');
    // The server takes the connection and reads nothing, so a large request stalls in Send.
    ScriptedServer server(2, [&](RawSocket& socket, int) { socket.ReceiveBytes(0); Thds_Sleep(1000); });
    RTP_Connection client(server.Address());
    WorkThread exchange([&] { Transact(client, body); });
    ASSERT_TRUE(exchange.Start());
    Thds_Sleep(500);
    // A join with no waiting time has to fail here, which shows that the exchange is still stalled
    // when Abort is called.
    EXPECT_FALSE(exchange.Join(0));
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    client.Abort();
    ASSERT_TRUE(exchange.Join(5000));
    EXPECT_LT(MillisecondsSince(start), 600u);
    // The exception's type matters: the server drops the connection after its one-second sleep,
    // and that must not pass for the abort.
    EXPECT_EQ("Net_AbortedX", exchange.failure);
    ASSERT_TRUE(server.Finish());
    EXPECT_EQ(1, server.connections.load());
}

TEST(RTP_ConnectionTest, AnAbortBetweenExchangesEndsTheNextOne)
{
    ScriptedServer server(1, [&](RawSocket& socket, int) {
        RawRequest r = ReadRawRequest(socket, 2000);
        // The script would answer a request that did arrive, so Transact can only throw if the
        // earlier Abort is still in force.
        if (r.complete)
            socket.SendBytes(GoodAnswer(r, "late"));
    });
    RTP_Connection client(server.Address());
    client.Abort();
    EXPECT_THROW(Transact(client, "request"), Net_AbortedX);
}

TEST(RTP_ConnectionTest, AnAbortWhileTheSlaveIsOutOfReachIsAStopNotAFailedConnect)
{
    uint16_t freePort;
    {
        TestListener gone;
        freePort = gone.port;
    }
    RTP_Connection client(Loopback(freePort));
    // With both an abort pending and an unreachable port, the abort has to win. The second
    // Transact then reports the real connect failure.
    client.Abort();
    EXPECT_THROW(Transact(client, "request"), Net_AbortedX);
    // The request was used up by that exchange.
    EXPECT_THROW(Transact(client, "request"), RTP_CantConnectX);
    EXPECT_EQ(1, client.GetNextSequence());
}

TEST(RTP_ConnectionTest, BodiesUpToTheCapTravelBothWays)
{
    TestListener listener;
    WorkThread serverThread([&] {
        Net_Address peer;
        RTP_Server server(listener.connection.Accept(peer));
        std::unique_ptr<RTP_Request> request = server.ReceiveRequest();
        server.SendResponse(*request, request->GetBytes(), request->GetSize());
    });
    ASSERT_TRUE(serverThread.Start());
    std::string body(kRTP_MaxBodySize, '\0');
    // The pattern repeats every 253 bytes, out of step with power-of-two buffers: offset 256 holds
    // 3, not 0, so a block that is moved or repeated shows up.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i % 253);
    RTP_Connection client(Loopback(listener.port));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both huge bodies, as EXPECT_EQ
    // would.
    EXPECT_TRUE(body == BodyOf(*Transact(client, body)));
    ASSERT_TRUE(serverThread.Join(30000));
    EXPECT_EQ("", serverThread.failure);
}
