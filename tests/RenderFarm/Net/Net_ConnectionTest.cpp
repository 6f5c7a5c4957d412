/*
 * Drives Net_Connection through its states over real loopback sockets and checks what each
 * operation, abort, time-out and lost peer leaves behind. A client goes from closed to open to
 * outgoing, while a listener hands out separate incoming connections and goes on listening. Calls
 * that wait run on a WorkThread, so the test itself can abort them or feed them; the thread has to
 * be joined before its failure text or results are read. The last test compares reading ahead with
 * plain reading on one generated stream.
 */
#include "Net_Connection.h"
#include "Net_ExceptionX.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using Quarrix::Thds_Sleep;

namespace {

// Brings a fresh connection into a state of the table.
std::unique_ptr<Net_Connection> InState(int32_t state, TestListener& listener,
                                        std::unique_ptr<Net_Connection>& keepAccepted)
{
    // A connection starts out closed, so that case needs no step. There is no case for kAccepting,
    // a state that is seen only while an Accept is waiting.
    auto connection = std::make_unique<Net_Connection>();
    switch (state) {
    case Net_Connection::kClosed:
        break;
    case Net_Connection::kOpen:
        connection->Open(Net_Address());
        break;
    case Net_Connection::kListening:
        connection->Listen(Net_Address(0, 0));
        break;
    case Net_Connection::kOutgoing: {
        connection->Open(Net_Address());
        connection->Connect(Loopback(listener.port));
        Net_Address peer;
        // The caller holds the accepted end. If it were dropped here, its socket would close and
        // the outgoing connection would have no peer.
        keepAccepted = listener.connection.Accept(peer);
        break;
    }
    case Net_Connection::kIncoming: {
        // This client is destroyed when the case ends, so the connection returned has a peer that
        // is already gone. Its state still reads kIncoming, because no call has met the end of the
        // stream yet.
        Net_Connection client;
        client.Open(Net_Address());
        client.Connect(Loopback(listener.port));
        Net_Address peer;
        connection = listener.connection.Accept(peer);
        break;
    }
    }
    return connection;
}

// One row of the state table: a call and the states in which it is permitted. In any other listed
// state it has to throw.
struct Operation {
    const char* name;
    std::function<void(Net_Connection&)> call;
    std::vector<int32_t> allowedIn;
};

} // namespace

// Eight operations in five states make 40 pairs; 12 are permitted and skipped, which leaves 28
// that must throw Net_BadStateX. Each pair gets a fresh connection, so one call cannot spoil the
// state for the next.
TEST(Net_ConnectionTest, EveryOperationOutsideItsStatesIsBadStateAndChangesNothing)
{
    char byte = 0;
    Net_Address peer;
    const Operation operations[] = {
        {"Open", [](Net_Connection& c) { c.Open(Net_Address()); }, {0}},
        {"Listen", [](Net_Connection& c) { c.Listen(Net_Address(0, 0)); }, {0}},
        {"Close", [](Net_Connection& c) { c.Close(); }, {1, 2}},
        {"Connect", [](Net_Connection& c) { c.Connect(Loopback(1)); }, {1}},
        {"Shutdown", [](Net_Connection& c) { c.Shutdown(); }, {4, 5}},
        {"Send", [&](Net_Connection& c) { c.Send(&byte, 1); }, {4, 5}},
        {"Receive", [&](Net_Connection& c) { c.Receive(&byte, 1); }, {4, 5}},
        {"Accept", [&](Net_Connection& c) { c.Accept(peer); }, {2}},
    };
    TestListener listener;
    const int32_t states[] = {0, 1, 2, 4, 5};
    for (const Operation& operation : operations) {
        for (int32_t state : states) {
            bool allowed = false;
            for (int32_t s : operation.allowedIn)
                allowed = allowed || s == state;
            if (allowed)
                continue;
            std::unique_ptr<Net_Connection> accepted;
            auto connection = InState(state, listener, accepted);
            // Makes sure the set-up reached the wanted state; otherwise the exception below would
            // prove nothing about it.
            ASSERT_EQ(state, connection->GetState());
            EXPECT_THROW(operation.call(*connection), Net_BadStateX)
                << operation.name << " in state " << state;
            EXPECT_EQ(state, connection->GetState()) << operation.name << " in state " << state;
        }
    }
}

TEST(Net_ConnectionTest, AClientGoesOpenConnectedAndBackToOpenAfterShutdown)
{
    TestListener listener;
    ASSERT_EQ(Net_Connection::kListening, listener.connection.GetState());
    ASSERT_NE(0, listener.port);

    Net_Connection client;
    EXPECT_EQ(Net_Connection::kClosed, client.GetState());
    client.Open(Net_Address());
    EXPECT_EQ(Net_Connection::kOpen, client.GetState());
    client.Connect(Loopback(listener.port));
    EXPECT_EQ(Net_Connection::kOutgoing, client.GetState());

    Net_Address peer;
    std::unique_ptr<Net_Connection> server = listener.connection.Accept(peer);
    ASSERT_TRUE(server);
    EXPECT_EQ(Net_Connection::kIncoming, server->GetState());
    EXPECT_EQ(Net_Connection::kListening, listener.connection.GetState());
    EXPECT_EQ(Net_Address::kLoopback, peer.GetAddress());
    // The port reported for the peer is the one the system gave the client, which ties this
    // accepted connection to that client.
    EXPECT_EQ(client.GetBoundPort(), peer.GetPort());

    client.Shutdown();
    EXPECT_EQ(Net_Connection::kOpen, client.GetState());
    client.Close();
    EXPECT_EQ(Net_Connection::kClosed, client.GetState());
    server->Shutdown();
    // An incoming connection falls back to listening after Shutdown, where an outgoing one falls
    // back to open.
    EXPECT_EQ(Net_Connection::kListening, server->GetState());
    listener.connection.Close();
    EXPECT_EQ(Net_Connection::kClosed, listener.connection.GetState());
}

TEST(Net_ConnectionTest, ListeningOnAPortInUseFailsAndStaysClosed)
{
    TestListener listener;
    Net_Connection second;
    EXPECT_THROW(second.Listen(Net_Address(0, listener.port)), Net_BindAddressUnavailableX);
    EXPECT_EQ(Net_Connection::kClosed, second.GetState());
    // Nothing half-made is left behind: the same object listens elsewhere.
    second.Listen(Net_Address(0, 0));
    EXPECT_EQ(Net_Connection::kListening, second.GetState());
}

TEST(Net_ConnectionTest, ConnectingWhereNobodyListensFailsAndStaysOpen)
{
    uint16_t freePort;
    {
        // The listener is destroyed at the end of the block, which leaves a valid port number with
        // no listener of this test behind it.
        TestListener gone;
        freePort = gone.port;
    }
    Net_Connection client;
    client.Open(Net_Address());
    EXPECT_THROW(client.Connect(Loopback(freePort)), Net_ExceptionX);
    EXPECT_EQ(Net_Connection::kOpen, client.GetState());
}

TEST(Net_ConnectionTest, BytesTravelWholeInBothDirections)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.server);
    // Larger than the sockets' buffers, so that both loops meet "would block".
    std::vector<uint8_t> sent(3 * 1024 * 1024 + 17);
    // The first term alone would repeat after 256 bytes; the second shifts it, so a lost or moved
    // block shows. For example byte 0 is 0, but byte 256 is 1792 + 1, which is 1 in eight bits.
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<uint8_t>(i * 7 + i / 251);
    std::vector<uint8_t> received(sent.size());
    // The reader needs its own thread: Send cannot finish before somebody empties the buffers, and
    // on one thread Receive would never get its turn.
    WorkThread reader([&] { pair.server->Receive(received.data(), static_cast<uint32_t>(received.size())); });
    ASSERT_TRUE(reader.Start());
    pair.client.Send(sent.data(), static_cast<uint32_t>(sent.size()));
    // Only after the join has the reader finished writing, so the comparison must not come
    // earlier.
    ASSERT_TRUE(reader.Join(30000));
    EXPECT_EQ("", reader.failure);
    EXPECT_TRUE(sent == received);

    const char answer[] = "answer";
    // The size includes the closing zero, so seven bytes travel and the result can be compared as
    // a string.
    pair.server->Send(answer, sizeof answer);
    char back[sizeof answer] = {};
    pair.client.Receive(back, sizeof back);
    EXPECT_STREQ(answer, back);
    // Zero bytes move at once, in both directions.
    pair.client.Send(answer, 0);
    pair.client.Receive(back, 0);
}

TEST(Net_ConnectionTest, APeerClosingDuringReceiveIsDisconnectedAndEndsTheConnection)
{
    {
        ConnectedPair pair;
        // Two of the four wanted bytes come before the end of the stream. The call fails as a
        // whole, yet those two are already in the buffer.
        pair.server->Send("ab", 2);
        pair.server.reset();
        char buffer[4];
        EXPECT_THROW(pair.client.Receive(buffer, sizeof buffer), Net_DisconnectedX);
        EXPECT_EQ(Net_Connection::kOpen, pair.client.GetState());
        EXPECT_EQ('a', buffer[0]);
        EXPECT_EQ('b', buffer[1]);
    }
    {
        ConnectedPair pair;
        pair.client.Shutdown();
        char buffer[1];
        EXPECT_THROW(pair.server->Receive(buffer, 1), Net_DisconnectedX);
        // The accepted side ends in listening and not in open, just as it does after its own
        // Shutdown.
        EXPECT_EQ(Net_Connection::kListening, pair.server->GetState());
    }
}

TEST(Net_ConnectionTest, AbortEndsAWaitingAcceptWithinAboutATenthOfASecond)
{
    TestListener listener;
    std::unique_ptr<Net_Connection> accepted;
    // Set only if Accept returns normally. Together with the empty pointer it shows that an
    // aborted Accept gives back nothing instead of throwing, unlike an aborted Receive or Send.
    bool returned = false;
    WorkThread acceptor([&] {
        Net_Address peer;
        accepted = listener.connection.Accept(peer);
        returned = true;
    });
    ASSERT_TRUE(acceptor.Start());
    // Waits up to about five seconds for the other thread to enter Accept, so that the abort meets
    // a real wait and not one that has yet to start.
    for (int i = 0; i < 5000 && listener.connection.GetState() != Net_Connection::kAccepting; ++i)
        Thds_Sleep(1);
    EXPECT_EQ(Net_Connection::kAccepting, listener.connection.GetState());
    Thds_Sleep(150);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    listener.connection.Abort();
    ASSERT_TRUE(acceptor.Join(5000));
    // The bound is far above the expected tenth of a second, to leave room for a busy machine.
    EXPECT_LT(MillisecondsSince(start), 600u);
    EXPECT_TRUE(returned);
    EXPECT_EQ("", acceptor.failure);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Net_Connection::kListening, listener.connection.GetState());
    // The flag was used up: the listener still takes connections.
    Net_Connection client;
    client.Open(Net_Address());
    client.Connect(Loopback(listener.port));
    Net_Address peer;
    EXPECT_TRUE(listener.connection.Accept(peer));
}

TEST(Net_ConnectionTest, AcceptWithALimitEndsWithATimeOutAndStillListens)
{
    TestListener listener;
    Net_Address peer;
    EXPECT_THROW(listener.connection.Accept(peer, 150), Net_TimeOutX);
    EXPECT_EQ(Net_Connection::kListening, listener.connection.GetState());
    Net_Connection client;
    client.Open(Net_Address());
    // Connect can return before anybody calls Accept, because the system completes connections for
    // a listening socket and queues them. That is why one thread can do both in turn.
    client.Connect(Loopback(listener.port));
    std::unique_ptr<Net_Connection> accepted = listener.connection.Accept(peer, 5000);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Net_Connection::kIncoming, accepted->GetState());
}

TEST(Net_ConnectionTest, AbortEndsAWaitingReceiveWithAnExceptionAndClosesTheConnection)
{
    ConnectedPair pair;
    std::string failure;
    WorkThread receiver([&] {
        char buffer[64];
        pair.client.Receive(buffer, sizeof buffer);
    });
    // Only 4 of the 64 wanted bytes are sent, so Receive has begun its work but must go on waiting
    // when the abort comes.
    pair.server->Send("part", 4);
    ASSERT_TRUE(receiver.Start());
    Thds_Sleep(250);
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    pair.client.Abort();
    ASSERT_TRUE(receiver.Join(5000));
    EXPECT_LT(MillisecondsSince(start), 600u);
    EXPECT_EQ("Net_AbortedX", receiver.failure);
    EXPECT_EQ(Net_Connection::kClosed, pair.client.GetState());
}

TEST(Net_ConnectionTest, AbortEndsASendThatThePeerDoesNotReadWithAnException)
{
    ConnectedPair pair;
    // Far more than the two sockets' buffers hold while nobody reads.
    std::vector<uint8_t> bytes(64 * 1024 * 1024);
    WorkThread sender([&] { pair.client.Send(bytes.data(), static_cast<uint32_t>(bytes.size())); });
    ASSERT_TRUE(sender.Start());
    Thds_Sleep(300);
    // Shows that Send is still held up after 300 ms; had it finished, the abort would have nothing
    // to end.
    EXPECT_FALSE(sender.Join(0));
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    pair.client.Abort();
    ASSERT_TRUE(sender.Join(5000));
    EXPECT_LT(MillisecondsSince(start), 600u);
    // Not success: the peer holds part of the bytes only.
    EXPECT_EQ("Net_AbortedX", sender.failure);
    EXPECT_EQ(Net_Connection::kClosed, pair.client.GetState());
}

TEST(Net_ConnectionTest, AnAbortWhileNothingWaitsEndsTheNextWait)
{
    ConnectedPair pair;
    // No call is waiting, so the request is remembered. The next Receive throws even though a byte
    // has been sent to it.
    pair.client.Abort();
    pair.server->Send("x", 1);
    char buffer[1];
    EXPECT_THROW(pair.client.Receive(buffer, 1), Net_AbortedX);
    EXPECT_EQ(Net_Connection::kClosed, pair.client.GetState());
    // Used up: the connection opens and connects again.
    pair.client.Open(Net_Address());
    // The pair's listener still exists, so the new connection can be queued there without an
    // Accept.
    pair.client.Connect(Loopback(pair.listener.port));
    EXPECT_EQ(Net_Connection::kOutgoing, pair.client.GetState());
}

TEST(Net_ConnectionTest, AnAbortAskedForBeforeAConnectEndsItWhetherOrNotItSucceeds)
{
    // A caller that would try again after a failed connect must learn of the stop request.
    uint16_t freePort;
    {
        TestListener gone;
        freePort = gone.port;
    }
    TestListener listener;
    // The first port would take the connection and the second would refuse it; the abort has to
    // win over both outcomes.
    for (uint16_t port : {listener.port, freePort}) {
        SCOPED_TRACE(port);
        Net_Connection client;
        client.Open(Net_Address());
        client.Abort();
        EXPECT_THROW(client.Connect(Loopback(port)), Net_AbortedX);
        // An abort closes the connection, where an ordinary failed connect leaves it open. The
        // caller can tell the two apart by the state as well as by the exception.
        EXPECT_EQ(Net_Connection::kClosed, client.GetState());
        // Used up: the next try is an ordinary one.
        client.Open(Net_Address());
        if (port == freePort) {
            EXPECT_THROW(client.Connect(Loopback(port)), Net_ExceptionX);
            EXPECT_EQ(Net_Connection::kOpen, client.GetState());
        } else {
            client.Connect(Loopback(port));
            EXPECT_EQ(Net_Connection::kOutgoing, client.GetState());
        }
    }
}

TEST(Net_ConnectionTest, AReceiveThatRunsOutOfTimeFailsAndKeepsTheState)
{
    ConnectedPair pair;
    pair.client.SetTimeOut(300);
    char buffer[8];
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    EXPECT_THROW(pair.client.Receive(buffer, sizeof buffer), Net_TimeOutX);
    const uint32_t elapsed = MillisecondsSince(start);
    // The lower bound is 50 ms under the limit, to allow for coarse clocks, and still proves that
    // the call waited.
    EXPECT_GE(elapsed, 250u);
    EXPECT_LT(elapsed, 2000u);
    // Running out of time does not end the connection, unlike an abort or a lost peer, so the same
    // object can receive again below.
    EXPECT_EQ(Net_Connection::kOutgoing, pair.client.GetState());
    // Without a limit the same call waits for the bytes.
    pair.client.SetTimeOut(0);
    pair.server->Send("12345678", 8);
    pair.client.Receive(buffer, sizeof buffer);
    EXPECT_EQ('8', buffer[7]);
}

TEST(Net_ConnectionTest, ASocketIsClosedWithItsConnectionInAnyState)
{
    TestListener listener;
    // One open connection and one connected one, each destroyed without Close or Shutdown, so the
    // destructor has to deal with both.
    for (int32_t state : {1, 4}) {
        std::unique_ptr<Net_Connection> accepted;
        auto connection = InState(state, listener, accepted);
        connection.reset();
    }
    // An accepted connection whose peer object is gone reads the end of the stream.
    std::unique_ptr<Net_Connection> accepted;
    auto client = InState(Net_Connection::kOutgoing, listener, accepted);
    ASSERT_TRUE(accepted);
    client.reset();
    char byte;
    EXPECT_THROW(accepted->Receive(&byte, 1), Net_DisconnectedX);
}

TEST(Net_ConnectionTest, ReadingAheadReceivesTheSameBytesAsReadingOnlyWhatIsAskedFor)
{
    // A stream of messages of many sizes, sent in bursts with pauses between some, so that
    // the receiver meets them whole, split and several at once.
    std::vector<uint8_t> stream;
    std::vector<uint32_t> bursts;
    // Fixed start values make every run send the same stream and ask in the same way, so a failure
    // can be repeated.
    uint32_t state = 2024;
    auto next = [&state](uint32_t below) {
        // The multiplication wraps at 32 bits on purpose. The lowest bits of such a generator
        // repeat after a few steps, so the result is taken from bit 8 upwards.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    // About one message in four has up to 300000 bytes, the others up to 2000. The last one may
    // carry the stream past 3 MiB, so later checks use its real size.
    while (stream.size() < 3u * 1024u * 1024u) {
        const uint32_t length = next(4) == 0 ? 1 + next(300000) : 1 + next(2000);
        for (uint32_t i = 0; i < length; ++i)
            stream.push_back(static_cast<uint8_t>(stream.size() * 13 + stream.size() / 509));
        bursts.push_back(length);
    }
    // What the receiver asks for each time: a length, room behind it, and how much of what
    // came ahead it gives back.
    struct Ask {
        // The value giveBack is a choice and not a count: 0 keeps all that came ahead, 1 returns
        // all of it, 2 returns about half.
        uint32_t length, capacity, giveBack;
    };
    std::vector<Ask> asks;
    state = 7;
    // Braces evaluate their values from left to right, so the calls of next come in a fixed order
    // and the list is the same everywhere. Lengths run from 1 to 270000.
    for (int i = 0; i < 400; ++i)
        asks.push_back({next(3) == 0 ? 32u : 1 + next(270000), next(2) ? next(300000) : 0,
                        next(3)});

    // The same stream and the same asks run in both modes, so a difference can come only from the
    // way of reading.
    for (bool readAhead : {true, false}) {
        SCOPED_TRACE(readAhead ? "reading ahead" : "reading what is asked for");
        ConnectedPair pair;
        ASSERT_TRUE(pair.server);
        pair.server->SetReadAhead(readAhead);
        // A receiver that loses bytes would wait without end; the limit turns that into a failure.
        pair.server->SetTimeOut(20000);
        WorkThread sender([&] {
            size_t at = 0;
            for (size_t i = 0; i < bursts.size(); ++i) {
                pair.client.Send(stream.data() + at, bursts[i]);
                at += bursts[i];
                if (i % 16 == 15)
                    Thds_Sleep(2);
            }
            // Ends the stream, which is the receiver's only sign that nothing more will come.
            pair.client.Shutdown();
        });
        ASSERT_TRUE(sender.Start());
        std::vector<uint8_t> received;
        std::vector<uint8_t> buffer, ahead;
        bool ended = false;
        // The list of asks is used again from its start when it runs out. The upper bound ends the
        // loop if the end of the stream is never reported.
        for (size_t i = 0; !ended && i < 100000; ++i) {
            const Ask& ask = asks[i % asks.size()];
            buffer.assign(ask.length, 0);
            ahead.assign(ask.capacity, 0);
            uint32_t got = 0;
            try {
                got = pair.server->Receive(buffer.data(), ask.length, ahead.data(), ask.capacity);
            } catch (const Net_DisconnectedX&) {
                ended = true;
                break;
            }
            // A call that returns has filled the whole length asked for; got counts only the extra
            // bytes that went into the second buffer.
            received.insert(received.end(), buffer.begin(), buffer.end());
            // Part of what came ahead is kept, the rest goes back to be received again.
            const uint32_t keep = ask.giveBack == 0 ? got : ask.giveBack == 1 ? 0 : got / 2;
            // With 10 bytes ahead, the three choices keep 10, 0 or 5 of them.
            received.insert(received.end(), ahead.begin(), ahead.begin() + keep);
            // Only the tail behind the kept part goes back. Returning anything already added to
            // the result would make it appear twice.
            pair.server->PutBack(ahead.data() + keep, got - keep);
            // The bytes given back are the first to wait.
            std::vector<uint8_t> peeked(got - keep < 64 ? got - keep : 64);
            // Peeking must not use the bytes up: the next Receive has to deliver them again, or
            // the final comparison would show a gap. At most 64 are compared.
            EXPECT_EQ(peeked.size(), pair.server->PeekWaiting(peeked.data(), uint32_t(peeked.size())));
            EXPECT_TRUE(std::equal(peeked.begin(), peeked.end(), ahead.begin() + keep));
            // Not an exact match, since more bytes may be waiting behind those just put back.
            EXPECT_GE(pair.server->GetWaitingSize(), got - keep);
        }
        ASSERT_TRUE(sender.Join(30000));
        EXPECT_EQ("", sender.failure);
        EXPECT_TRUE(ended);
        // Everything before the end came in order; the last ask wanted more than was left,
        // and what of it had come is not counted.
        ASSERT_LE(received.size(), stream.size());
        EXPECT_TRUE(std::equal(received.begin(), received.end(), stream.begin()));
        // The failed ask wanted at most 270000 bytes and more than were left, so fewer than 270000
        // can be missing. An ask for 32 bytes, for example, can leave out at most 31.
        EXPECT_GT(received.size(), stream.size() - 270000);
    }
}
