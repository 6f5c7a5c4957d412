/*
 * Runs RTP_Server against a raw socket that plays the master, so the tests decide exactly which
 * bytes arrive and when. They cover good requests, damaged packets that are passed over, oversized
 * lengths, peers that stop half-way, time outs, aborts and answers held back for batching. Where a
 * receive has to wait while something else happens, one side runs on a WorkThread, whose failure
 * text names the exception that ended it.
 */
#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"
#include "RTP_Request.h"
#include "RTP_Server.h"

#include "HexBytes.h"
#include "RTPTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Quarrix::Thds_Sleep;

namespace {

// A server over an accepted connection, and the plain socket at the other end that plays
// the master.
struct ServerAndPeer {
    TestListener listener;
    RawSocket peer;
    std::unique_ptr<RTP_Server> server;
    ServerAndPeer()
    {
        // The connect completes against the listener's backlog, so one thread can connect first
        // and accept afterwards. In the opposite order the accept would wait for a peer that never
        // comes.
        peer = RawSocket::ConnectTo(listener.port);
        Net_Address address;
        server = std::make_unique<RTP_Server>(listener.connection.Accept(address));
    }
};

std::string BodyOf(const RTP_Request& request)
{
    return std::string(request.GetBody().begin(), request.GetBody().end());
}

TestPacket Request(int32_t sequence, const std::string& body)
{
    TestPacket packet;
    // Four different bytes make a wrong byte order in the echoed id visible.
    packet.connectionId = 0x01020304;
    packet.sequence = sequence;
    packet.body = body;
    return packet;
}

} // namespace

TEST(RTP_ServerTest, AnswersARequestWithItsIdAndSequenceByteForByte)
{
    ServerAndPeer link;
    ASSERT_TRUE(link.peer.SendBytes(Request(9, "ping").Bytes()));
    std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
    EXPECT_EQ(0x01020304, request->GetConnectionId());
    EXPECT_EQ(9, request->GetSequence());
    EXPECT_EQ("ping", BodyOf(*request));
    // The size counts the body alone, without the 32 header bytes.
    EXPECT_EQ(4u, request->GetSize());

    link.server->SendResponse(*request, "Wikipedia", 9);
    EXPECT_EQ(FromHex("52 54 50 52 73 70 6E 73 01  01 02 03 04  00 00 00 09  11 E6 03 98"
                      "00 00 00 09  31 32 33 34 35 36 37") +
                  "Wikipedia",
              link.peer.ReceiveBytes(41));
}

TEST(RTP_ServerTest, NeitherTheVersionNorTheFillerIsChecked)
{
    ServerAndPeer link;
    TestPacket packet = Request(1, "v7");
    packet.version = 7;
    // The replacement is 7 characters like the usual filler, so the header keeps its 32 bytes and
    // the body its place.
    packet.filler = "abcdefg";
    ASSERT_TRUE(link.peer.SendBytes(packet.Bytes()));
    EXPECT_EQ("v7", BodyOf(*link.server->ReceiveRequest()));
}

namespace {

// The bytes come from a function, so each packet is built when its case runs.
struct DamagedRequest {
    const char* name;
    std::function<std::string()> bytes;
};

// Each entry has to leave the stream at the start of a header, or the good request behind it would
// be read out of step. A packet without a body takes 32 bytes. The foreign magic is followed by 32
// body bytes, which count as a second bad header. The wrong checksum is found after its 12 body
// bytes have been read.
const DamagedRequest kDamagedRequests[] = {
    {"a bad magic and no body", [] {
         TestPacket p = Request(1, "");
         p.magic = "XXXXXXXX";
         return p.Bytes();
     }},
    {"a foreign magic whose body is read as the next header", [] {
         // The next 32 bytes are read as a header: here they are garbage.
         TestPacket p = Request(1, std::string(32, 'g'));
         p.magic = "RTPRspns";
         return p.Bytes();
     }},
    {"a body length of 0", [] { return Request(1, "").Bytes(); }},
    {"a wrong checksum", [] {
         TestPacket p = Request(1, "damaged body");
         p.ownChecksum = true;
         p.checksum = 12345;
         return p.Bytes();
     }},
};

} // namespace

TEST(RTP_ServerTest, ADamagedRequestIsDroppedAndTheNextOneServed)
{
    for (const DamagedRequest& damage : kDamagedRequests) {
        SCOPED_TRACE(damage.name);
        ServerAndPeer link;
        // Both packets go out together, and a single ReceiveRequest has to pass over the first and
        // return the second.
        ASSERT_TRUE(link.peer.SendBytes(damage.bytes() + Request(42, "good").Bytes()));
        std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
        EXPECT_EQ(42, request->GetSequence());
        EXPECT_EQ("good", BodyOf(*request));
    }
}

TEST(RTP_ServerTest, AfterABadMagicTheFollowingBytesAreReadAsAHeaderNotSkipped)
{
    ServerAndPeer link;
    // The rejected header announces a body; what follows it is a whole request, which the
    // server finds because it does not skip the announced length.
    TestPacket inner = Request(7, "inner");
    // The announced body is 37 bytes, the whole inner request. A server that skipped it would have
    // nothing left to read and would wait until its time out.
    TestPacket outer = Request(1, inner.Bytes());
    outer.magic = "BADMAGIC";
    ASSERT_TRUE(link.peer.SendBytes(outer.Bytes()));
    std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
    EXPECT_EQ(7, request->GetSequence());
    EXPECT_EQ("inner", BodyOf(*request));
}

TEST(RTP_ServerTest, BodiesUpToTheCapAreAccepted)
{
    ServerAndPeer link;
    const std::string body(kRTP_MaxBodySize, 'c');
    // The send blocks once the socket buffers are full, so it needs its own thread while this one
    // reads. Sending first on the same thread could wait forever.
    WorkThread writer([&] { link.peer.SendBytes(Request(3, body).Bytes()); });
    ASSERT_TRUE(writer.Start());
    std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
    EXPECT_EQ(kRTP_MaxBodySize, request->GetSize());
    ASSERT_TRUE(writer.Join(30000));
}

TEST(RTP_ServerTest, ABodyAnnouncedBeyondTheCapDropsTheConnection)
{
    // One byte over the cap tests the limit itself, and the largest 32-bit value tests that adding
    // to the length doesn't wrap it into range.
    for (uint32_t length : {kRTP_MaxBodySize + 1, 0xFFFFFFFFu}) {
        ServerAndPeer link;
        TestPacket packet = Request(1, "");
        packet.ownLength = true;
        packet.length = length;
        ASSERT_TRUE(link.peer.SendBytes(packet.Bytes() + "some bytes"));
        EXPECT_THROW(link.server->ReceiveRequest(), RTP_RequestX);
        // Unlike a wrong magic or checksum, an oversized length ends the connection, and the peer
        // must notice it too.
        EXPECT_EQ(Net_Connection::kClosed, link.server->GetConnection().GetState());
        EXPECT_TRUE(link.peer.ReceivesEnd());
    }
}

namespace {

// The peer's part is a function on the socket, as a case may send, close or shut down one
// direction.
struct BrokenPeer {
    const char* name;
    std::function<void(RawSocket&)> play;
};

// Each peer leaves the server in the middle of a header or body, or before the first one.
const BrokenPeer kBrokenPeers[] = {
    {"closes at once", [](RawSocket& s) { s.Close(); }},
    {"sends a short header and closes", [](RawSocket& s) {
         // 20 of the 32 header bytes arrive.
         s.SendBytes(Request(1, "body").Bytes().substr(0, 20));
         s.Close();
     }},
    {"announces more than it sends and closes", [](RawSocket& s) {
         TestPacket p = Request(1, std::string(50, 'h'));
         p.ownLength = true;
         // The header promises 100 bytes and 50 follow, so the close comes inside the body.
         p.length = 100;
         s.SendBytes(p.Bytes());
         s.Close();
     }},
    {"announces less than it sends and closes", [](RawSocket& s) {
         TestPacket p = Request(1, std::string(20, 'l'));
         p.ownLength = true;
         // The server takes 10 of the 20 body bytes, which must not pass as a request. The 10 left
         // over are too few for a header.
         p.length = 10;
         s.SendBytes(p.Bytes());
         s.Close();
     }},
    {"sends garbage and closes", [](RawSocket& s) {
         // Read as headers, 10000 bytes make 312 whole ones with 16 bytes over, so the close falls
         // inside the last.
         std::string bytes(10000, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(i * 91 + i / 13);
         s.SendBytes(bytes);
         s.Close();
     }},
    {"shuts its sending side half-way", [](RawSocket& s) {
         // The whole packet is 36 bytes, so 34 end it two bytes into the body. The socket stays
         // open for receiving, and the server still has to see the end of the stream.
         s.SendBytes(Request(1, "body").Bytes().substr(0, 34));
         s.ShutdownSend();
     }},
};

} // namespace

TEST(RTP_ServerTest, APeerThatClosesHalfWayEndsTheRequestWithAConnectionFailure)
{
    for (const BrokenPeer& broken : kBrokenPeers) {
        SCOPED_TRACE(broken.name);
        ServerAndPeer link;
        broken.play(link.peer);
        link.server->SetTimeOut(10);
        const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
        try {
            link.server->ReceiveRequest();
            ADD_FAILURE() << "a request was returned";
        } catch (const Net_ExceptionX&) {
            // Disconnected or reset, depending on what was still unread.
        }
        // The time out is 10 seconds, so ending within 5 shows that the close was noticed and not
        // merely waited out.
        EXPECT_LT(MillisecondsSince(start), 5000u);
    }
}

TEST(RTP_ServerTest, APeerThatSendsNothingEndsInATimeOut)
{
    ServerAndPeer link;
    link.server->SetTimeOut(1);
    EXPECT_EQ(1, link.server->GetTimeOut());
    const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
    EXPECT_THROW(link.server->ReceiveRequest(), Net_TimeOutX);
    const uint32_t elapsed = MillisecondsSince(start);
    // The time out is set in seconds. The lower bound proves that the server really waited, with
    // 100 ms of slack for a coarse clock.
    EXPECT_GE(elapsed, 900u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(RTP_ServerTest, TheTimeOutBoundsAPeerThatKeepsSendingDamagedPackets)
{
    ServerAndPeer link;
    link.server->SetTimeOut(1);
    std::atomic<bool> stop{false};
    WorkThread flood([&] {
        TestPacket p = Request(1, "x");
        p.magic = "NOTMAGIC";
        // A packet every 10 ms keeps any single read from waiting a full second, so the time out
        // must cover the whole receive and not restart with each packet. The loop count ends the
        // thread after about 10 seconds even if stop is never set.
        for (int i = 0; i < 1000 && !stop; ++i) {
            link.peer.SendBytes(p.Bytes());
            Thds_Sleep(10);
        }
    });
    ASSERT_TRUE(flood.Start());
    EXPECT_THROW(link.server->ReceiveRequest(), Net_TimeOutX);
    stop = true;
    ASSERT_TRUE(flood.Join(10000));
}

TEST(RTP_ServerTest, AbortEndsAWaitingReceiveInsteadOfReadingOn)
{
    // The receive is interrupted once before any byte and once 10 bytes into the 32-byte header.
    for (const char* partial : {"", "RTPReqst\x01\x02"}) {
        SCOPED_TRACE(partial);
        ServerAndPeer link;
        link.peer.SendBytes(partial);
        WorkThread receiver([&] { link.server->ReceiveRequest(); });
        ASSERT_TRUE(receiver.Start());
        Thds_Sleep(300);
        // Still running after 300 ms means the receiver is waiting, so the abort below meets a
        // blocked call and not one yet to begin.
        EXPECT_FALSE(receiver.Join(0));
        const uint32_t start = Quarrix::Thds_CurrentMilliseconds();
        link.server->Abort();
        ASSERT_TRUE(receiver.Join(5000));
        EXPECT_LT(MillisecondsSince(start), 600u);
        EXPECT_EQ("Net_AbortedX", receiver.failure);
        EXPECT_EQ(Net_Connection::kClosed, link.server->GetConnection().GetState());
    }
}

TEST(RTP_ServerTest, ServesRequestsOneAfterAnother)
{
    ServerAndPeer link;
    std::string all;
    // The requests arrive in one run, so each receive must stop at the end of its own packet and
    // leave the rest for the next.
    for (int i = 1; i <= 5; ++i)
        all += Request(i, "request " + std::to_string(i)).Bytes();
    ASSERT_TRUE(link.peer.SendBytes(all));
    for (int i = 1; i <= 5; ++i) {
        std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
        EXPECT_EQ(i, request->GetSequence());
        EXPECT_EQ("request " + std::to_string(i), BodyOf(*request));
        link.server->SendResponse(*request, "ok", 2);
    }
    // Each answer is 32 header bytes plus the 2 of "ok".
    std::string answers = link.peer.ReceiveBytes(5 * 34);
    ASSERT_EQ(5u * 34u, answers.size());
    // The sequence number follows 8 magic bytes, 1 version byte and the 4-byte id, hence offset
    // 13.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<uint32_t>(i + 1), ReadBigEndian(answers, i * 34 + 13));
}

TEST(RTP_ServerTest, AFailedSendPropagates)
{
    ServerAndPeer link;
    ASSERT_TRUE(link.peer.SendBytes(Request(1, "x").Bytes()));
    std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
    link.server->Abort();
    // The first send after the abort reports the abort itself; the next finds a connection that is
    // no longer usable.
    EXPECT_THROW(link.server->SendResponse(*request, "ok", 2), Net_AbortedX);
    EXPECT_THROW(link.server->SendResponse(*request, "ok", 2), Net_BadStateX);
}

namespace {

// How the server answers one request of a pipeline: a short answer that may wait for the
// requests behind it, a long one through the same call (never held), or one sent at once.
struct Answering {
    enum Kind { kSoon, kSoonLong, kAtOnce } kind;
    size_t length;
};

// The first letter moves by 7 with each sequence number, 'h' for 1 and 'o' for 2, so neighbouring
// answers that change places are noticed even at equal length.
std::string AnswerBody(int32_t sequence, size_t length)
{
    std::string body(length, '\0');
    for (size_t i = 0; i < length; ++i)
        body[i] = static_cast<char>('a' + (sequence * 7 + i) % 26);
    return body;
}

} // namespace

TEST(RTP_ServerTest, AnswersHeldBackGoOutInOrderBeforeTheServerWaitsAndWithBatchingOffTheSame)
{
    struct Case {
        const char* what;
        std::vector<Answering> answers;  // one per good request, in order
        bool damagedInBetween;           // a request with a wrong checksum after the second
    };
    const Answering soon = {Answering::kSoon, 2};
    const Answering soonBig = {Answering::kSoon, 3000};
    const Answering soonLong = {Answering::kSoonLong, 5000};
    const Answering atOnce = {Answering::kAtOnce, 9};
    // Each case must give the same bytes in the same order with batching on and off. An answer
    // sent at once may not overtake those held before it. The 40 answers of 3000 bytes come to
    // 121280 bytes with their headers, which forces a send while requests are still waiting.
    const Case cases[] = {
        {"five short answers", {soon, soon, soon, soon, soon}, false},
        {"short, then one at once, then short", {soon, soon, soon, atOnce, soon, soon}, false},
        {"too long to be held", {soonLong, soon, soonLong}, false},
        {"a damaged request among them", {soon, soon, soon, soon}, true},
        {"more than may be held", std::vector<Answering>(40, soonBig), false},
        {"one alone", {soon}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pipeline;
        std::string expected;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            const int32_t sequence = int32_t(i) + 1;
            pipeline += Request(sequence, "request " + std::to_string(sequence)).Bytes();
            if (c.damagedInBetween && i == 1) {
                // No answer is added to the expected bytes for number 99, so any reply to the
                // damaged packet would break the comparison.
                TestPacket damaged = Request(99, "damaged");
                damaged.ownChecksum = true;
                damaged.checksum = 7;
                pipeline += damaged.Bytes();
            }
            expected +=
                Response(0x01020304, sequence, AnswerBody(sequence, c.answers[i].length)).Bytes();
        }
        for (bool batching : {true, false}) {
            SCOPED_TRACE(batching ? "batching" : "plain");
            ServerAndPeer link;
            link.server->SetBatching(batching);
            // This is longer than the 10 seconds the peer waits for answers, so held answers that
            // never leave show up as missing bytes, not as a server time out.
            link.server->SetTimeOut(20);
            WorkThread serving([&] {
                for (const Answering& answer : c.answers) {
                    std::unique_ptr<RTP_Request> request = link.server->ReceiveRequest();
                    const std::string body = AnswerBody(request->GetSequence(), answer.length);
                    if (answer.kind == Answering::kAtOnce)
                        link.server->SendResponse(*request, body.data(), uint32_t(body.size()));
                    else
                        link.server->SendResponseSoon(*request, body.data(), uint32_t(body.size()));
                }
                // Nothing more comes: what is held must have gone before this waits.
                link.server->ReceiveRequest();
            });
            ASSERT_TRUE(serving.Start());
            ASSERT_TRUE(link.peer.SendBytes(pipeline));
            const std::string answers = link.peer.ReceiveBytes(expected.size(), 10000);
            link.server->Abort();
            ASSERT_TRUE(serving.Join(10000));
            // The abort must have ended the last receive; another name would mean the server
            // failed earlier.
            EXPECT_EQ("Net_AbortedX", serving.failure);
            EXPECT_EQ(expected.size(), answers.size());
            // Compared as a plain truth value, so a failure doesn't print up to 121280 bytes.
            EXPECT_TRUE(expected == answers);
        }
    }
}

TEST(RTP_ServerTest, AnAnswerHeldBackGoesOutWithSendHeldAndNothingGoesTwice)
{
    ServerAndPeer link;
    ASSERT_TRUE(link.peer.SendBytes(Request(1, "first").Bytes() + Request(2, "second").Bytes()));
    std::unique_ptr<RTP_Request> first = link.server->ReceiveRequest();
    // Both requests came in one send, so the second is at hand: the answer waits.
    EXPECT_EQ(38u, link.server->GetConnection().GetWaitingSize());
    link.server->SendResponseSoon(*first, "ok", 2);
    // Silence for 200 ms shows that the answer is really held. The 34 bytes are the header and
    // "ok".
    EXPECT_EQ("", link.peer.ReceiveBytes(34, 200));
    link.server->SendHeld();
    EXPECT_EQ(Response(0x01020304, 1, "ok").Bytes(), link.peer.ReceiveBytes(34, 5000));
    // With nothing held this must send nothing; a repeated first answer would be read below in
    // place of the second.
    link.server->SendHeld();
    std::unique_ptr<RTP_Request> second = link.server->ReceiveRequest();
    EXPECT_EQ(2, second->GetSequence());
    link.server->SendResponse(*second, "yes", 3);
    EXPECT_EQ(Response(0x01020304, 2, "yes").Bytes(), link.peer.ReceiveBytes(35, 5000));
}
