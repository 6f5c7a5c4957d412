// The slave's listener with real connections, and peers that do not behave: raw sockets on
// 127.0.0.1 against the run's slave.

#include "SlaveTestSupport.h"

#include "Rs_Listener.h"

#include "FS_DateTime.h"
#include "FS_Locator.h"
#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"
#include "RCP_Commands.h"
#include "RCP_Dispatcher.h"
#include "RCP_ExceptionX.h"
#include "RTP_Connection.h"
#include "RTP_Packet.h"
#include "RTP_Response.h"
#include "RawSocket.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Quarrix;

namespace {

int32_t Transactions()
{
    return Slave().GetListener()->CountTransactions();
}

std::string Bytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

RCP_CommandHeader Header(int32_t id, const char* display = "Shot")
{
    RCP_CommandHeader header;
    header.masterId = id;
    header.jobFolderName.Set("Shot20040305140709");
    header.jobDisplayName.Set(display);
    return header;
}

std::string Packet(const std::function<void(Strm_MemoryStream&)>& build, int32_t sequence = 1)
{
    Strm_MemoryStream body;
    build(body);
    const std::vector<uint8_t> packet = RTP_BuildRequest(77, sequence, body.GetBuffer(), body.GetSize());
    return Bytes(packet.data(), packet.size());
}

// The result code of the response that comes back on a raw socket, -1 for none in time.
int ResponseCode(RawSocket& socket)
{
    const std::string head = socket.ReceiveBytes(32, 10000);
    if (head.size() < 32)
        return -1;
    const uint32_t length = (uint8_t(head[21]) << 24) | (uint8_t(head[22]) << 16) |
                            (uint8_t(head[23]) << 8) | uint8_t(head[24]);
    const std::string body = socket.ReceiveBytes(length, 10000);
    return body.size() > 10 ? (uint8_t(body[9]) << 8) | uint8_t(body[10]) : -1;
}

// The transport of a master, to send single commands on.
class Connection {
public:
    explicit Connection(int32_t id) : fTransport(SlaveAddress()), fHeader(Header(id))
    {
        fTransport.SetTimeOut(30);
    }
    int Code(const std::function<void(Strm_MemoryStream&, const RCP_CommandHeader&)>& build)
    {
        Strm_MemoryStream body;
        build(body, fHeader);
        std::unique_ptr<RTP_Response> response = fTransport.Transact(body.GetBuffer(), body.GetSize());
        return response->GetSize() > 10 ? (response->GetBytes()[9] << 8) | response->GetBytes()[10] : -1;
    }

private:
    RTP_Connection fTransport;
    RCP_CommandHeader fHeader;
};

class SlaveListener : public ::testing::Test {
protected:
    void SetUp() override { ResetSlave(); }
    void TearDown() override { ResetSlave(); }
};

} // namespace

TEST_F(SlaveListener, MastersAreServedInParallelAndEndedOnesAreReaped)
{
    ASSERT_TRUE(WaitFor([] { return Transactions() == 0; }));
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    // While A holds its connection, B is answered on its own and refused.
    TestMaster b(kMasterB);
    EXPECT_EQ(Thrown([&] { b.Acquire("Other20040305140709", "Other"); }), "RCP_SlaveIsBusyX");
    int32_t rendering;
    uint16_t progress;
    a.GetStatus(rendering, progress);
    // The refused master's transaction has ended and is deleted; A's goes on.
    EXPECT_TRUE(WaitFor([] { return Transactions() == 1; }, 3000));
    a.Release();
    EXPECT_TRUE(WaitFor([] { return Transactions() == 0; }, 3000));
}

TEST_F(SlaveListener, AFloodOfConnectionsIsBounded)
{
    std::vector<RawSocket> flood;
    int32_t connected = 0;
    for (int i = 0; i < 20; ++i) {
        flood.push_back(RawSocket::ConnectTo(SlavePort()));
        connected += flood.back().IsValid();
    }
    ASSERT_GT(connected, 16);
    // Sixteen are served; the rest are closed as they come.
    EXPECT_TRUE(WaitFor([] { return Transactions() == 16; }, 3000));
    // The refused ones end soon, but under a loaded machine not within a fixed few milliseconds:
    // look again until they have or 5 s have passed (well before the idle time-out of the rest).
    std::vector<bool> seenEnd(flood.size(), false);
    int32_t ended = 0;
    const uint32_t start = Thds_CurrentMilliseconds();
    while (connected - ended > 16 && Thds_CurrentMilliseconds() - start < 5000) {
        for (size_t i = 0; i < flood.size(); ++i)
            if (!seenEnd[i] && flood[i].IsValid() && flood[i].ReceivesEnd(20)) {
                seenEnd[i] = true;
                ++ended;
            }
    }
    EXPECT_EQ(connected - ended, 16);
    EXPECT_EQ(Transactions(), 16);
    flood.clear();
    EXPECT_TRUE(WaitFor([] { return Transactions() == 0; }, 5000));
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    a.Release();
}

TEST_F(SlaveListener, AMasterThatVanishesIsReleasedAfterTheTimeOut)
{
    {
        TestMaster a(kMasterA);
        a.Acquire("Shot20040305140709", "Shot");
    }  // gone without a release
    EXPECT_EQ(RCP_GetOwnerId(), kMasterA);
    const uint32_t start = Thds_CurrentMilliseconds();
    ASSERT_TRUE(WaitFor([] { return RCP_GetOwnerId() == 0; }, 15000));
    EXPECT_GE(Thds_CurrentMilliseconds() - start, 3000u);
    // The release is posted to the view after the claim is cleared: the pump that saw the
    // claim gone may have come before it.
    EXPECT_TRUE(WaitFor([] { return SlaveView().state == "Released from last master"; }, 3000));
    EXPECT_EQ(SlaveView().state, "Released from last master");
    EXPECT_EQ(SlaveView().master, "None");
    TestMaster b(kMasterB);
    b.Acquire("Other20040305140709", "Other");
    b.Release();
}

TEST_F(SlaveListener, ATransferGoesOnWhenItsMasterComesBackOnANewConnection)
{
    const std::string chunk = std::string(kRCP_ChunkSize, 'a');
    const FS_DateTime date(2004, 2, 4, 14, 7, 9);
    auto put = [&](int32_t index, const std::string& data) {
        return [=](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
            RCP_BuildPutChunkCommand(s, h, "big", 0, date, index, data.data(), uint32_t(data.size()));
        };
    };
    Connection first(kMasterA);
    ASSERT_EQ(first.Code([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
        RCP_BuildAcquireCommand(s, h);
    }), 0);
    // A full chunk leaves the file open for the next one on this connection...
    ASSERT_EQ(first.Code(put(0, chunk)), 0);
    // ...but the master's transport starts again on a new connection, from chunk 0.
    Connection retry(kMasterA);
    EXPECT_EQ(retry.Code(put(0, chunk)), 0);
    EXPECT_EQ(retry.Code(put(1, "end")), 0);
    EXPECT_EQ(ReadWholeFile(JobFolder("Shot") + "big"), chunk + "end");
    EXPECT_EQ(retry.Code([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
        RCP_BuildReleaseCommand(s, h);
    }), 0);
}

TEST_F(SlaveListener, BadPeersGetTheirCodesAndTheSlaveGoesOn)
{
    // Garbage, then a request: the garbage is dropped and the request answered.
    {
        RawSocket peer = RawSocket::ConnectTo(SlavePort());
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.SendBytes(std::string(32, '\x5A')));
        ASSERT_TRUE(peer.SendBytes(Packet([](Strm_MemoryStream& s) {
            RCP_BuildStatusCommand(s, Header(kMasterA));
        })));
        EXPECT_EQ(ResponseCode(peer), 0);
    }
    // Half a header, then the peer goes: the transaction ends.
    {
        RawSocket peer = RawSocket::ConnectTo(SlavePort());
        ASSERT_TRUE(peer.SendBytes("RTPReqst\x01"));
    }
    // A bad command header ends the connection without an answer.
    {
        RawSocket peer = RawSocket::ConnectTo(SlavePort());
        ASSERT_TRUE(peer.SendBytes(Packet([](Strm_MemoryStream& s) { s.Write("RCP Nope", 8); })));
        EXPECT_TRUE(peer.ReceivesEnd(5000));
    }
    // Render before acquire: nobody's data; no control file placed.
    {
        RawSocket peer = RawSocket::ConnectTo(SlavePort());
        ASSERT_TRUE(peer.SendBytes(Packet([](Strm_MemoryStream& s) {
            RCP_BuildRenderCommand(s, Header(kMasterA));
        })));
        EXPECT_EQ(ResponseCode(peer), 3);
        EXPECT_FALSE(PathIsFile(ProgramFolder() + "Pixlor.ccn"));
    }
    // Names that would reach outside the slave's folders are refused; nothing is written.
    {
        Connection master(kMasterA);
        ASSERT_EQ(master.Code([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
            RCP_BuildAcquireCommand(s, h);
        }), 0);
        const FS_DateTime date(2004, 2, 4, 14, 7, 9);
        for (const char* name : {"..\\..\\evil.txt", "C:\\evil.txt", "CON", "..", ""}) {
            EXPECT_EQ(master.Code([&](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
                RCP_BuildPutChunkCommand(s, h, name, 0, date, 0, "evil", 4);
            }), 1) << name;
        }
        EXPECT_FALSE(PathIsFile(ProgramFolder() + "..\\evil.txt"));
        EXPECT_FALSE(PathIsFile(ProgramFolder() + "evil.txt"));
        EXPECT_FALSE(PathIsFile(ProgramFolder() + "127_0_0_1\\evil.txt"));
        EXPECT_EQ(master.Code([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
            RCP_BuildReleaseCommand(s, h);
        }), 0);
    }
    EXPECT_TRUE(WaitFor([] { return Transactions() == 0; }, 5000));
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    a.Release();
}

TEST_F(SlaveListener, IdlePeersNeitherLockTheOwnerOutNorStay)
{
    ASSERT_TRUE(WaitFor([] { return Transactions() == 0; }));
    // Sixteen peers take every place and never send a request.
    std::vector<RawSocket> idle;
    for (int i = 0; i < 16; ++i) {
        idle.push_back(RawSocket::ConnectTo(SlavePort()));
        ASSERT_TRUE(idle.back().IsValid());
    }
    ASSERT_TRUE(WaitFor([] { return Transactions() == 16; }, 5000));
    // A master still claims the free slave at once.
    TestMaster a(kMasterA);
    ASSERT_EQ(Thrown([&] { a.Acquire("Shot20040305140709", "Shot"); }), "");
    // More of them while it owns the slave, and one that stops half-way through a header:
    // the owner's connection keeps its place.
    for (int i = 0; i < 16; ++i)
        idle.push_back(RawSocket::ConnectTo(SlavePort()));
    idle.push_back(RawSocket::ConnectTo(SlavePort()));
    ASSERT_TRUE(idle.back().SendBytes("RTPReqst\x01"));
    int32_t rendering;
    uint16_t progress;
    EXPECT_EQ(Thrown([&] { a.GetStatus(rendering, progress); }), "");
    // Within the idle time-out every silent peer has been closed, while the owner, asking
    // every half second, keeps its connection and its claim.
    const uint32_t start = Thds_CurrentMilliseconds();
    size_t open = idle.size();
    while (open > 0 && Thds_CurrentMilliseconds() - start < 20000) {
        open = 0;
        for (RawSocket& s : idle)
            open += s.IsValid() && !s.ReceivesEnd(10);
        EXPECT_EQ(Thrown([&] { a.GetStatus(rendering, progress); }), "");
        WaitFor([] { return false; }, 500);
    }
    EXPECT_EQ(open, 0u);
    EXPECT_EQ(RCP_GetOwnerId(), kMasterA);
    EXPECT_EQ(Thrown([&] { a.Release(); }), "");
}

TEST_F(SlaveListener, OnlyTheOwnersRequestsRenewItsClaim)
{
    TestMaster b(kMasterB);
    // Connections from the owner's address that do not speak for it: idle ones, and another
    // master trying the slave.
    std::vector<RawSocket> others;
    auto knock = [&] {
        if (others.size() >= 4)
            others.erase(others.begin());
        others.push_back(RawSocket::ConnectTo(SlavePort()));
        return Thrown([&] { b.Acquire("Other20040305140709", "Other"); });
    };
    uint32_t lastHeard;
    {
        TestMaster a(kMasterA);
        a.Acquire("Shot20040305140709", "Shot");
        // While the owner keeps asking, it keeps the slave past the release time-out.
        const uint32_t start = Thds_CurrentMilliseconds();
        while (Thds_CurrentMilliseconds() - start < 6000) {
            int32_t rendering;
            uint16_t progress;
            a.GetStatus(rendering, progress);
            EXPECT_EQ(knock(), "RCP_SlaveIsBusyX");
            WaitFor([] { return false; }, 300);
        }
        lastHeard = Thds_CurrentMilliseconds();
        int32_t rendering;
        uint16_t progress;
        a.GetStatus(rendering, progress);
    }  // gone without a release
    // Then its claim lapses, however often its address knocks.
    std::string acquired = "not tried";
    const uint32_t start = Thds_CurrentMilliseconds();
    while (!acquired.empty() && Thds_CurrentMilliseconds() - start < 15000) {
        acquired = knock();
        if (!acquired.empty())
            WaitFor([] { return false; }, 250);
    }
    EXPECT_EQ(acquired, "");
    EXPECT_GE(Thds_CurrentMilliseconds() - lastHeard, 3000u);
    EXPECT_EQ(RCP_GetOwnerId(), kMasterB);
    b.Release();
}
