/*
 * Checks that each side of the render control protocol survives a partner that breaks the rules.
 * In the first half, raw sockets send broken packets and commands to the real slave, which must
 * drop or refuse them and still serve a proper master. In the second half, a scripted slave sends
 * bad, failing, late or refusing answers to the real master client, which must report the right
 * exception and leave local files as they were. The slave runs in the test's own process, so a
 * test can read the owner directly, but only after an answer or an ended connection shows that the
 * request is done.
 */
#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"
#include "RCP_Commands.h"
#include "RCP_Dispatcher.h"
#include "RCP_ExceptionX.h"
#include "RCPTestSupport.h"

#include "FS_DateTime.h"
#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "HexBytes.h"
#include "Net_Connection.h"
#include "Net_ExceptionX.h"
#include "RTP_Packet.h"
#include "RTP_Request.h"
#include "RTP_Server.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

#include "ThrownName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace Quarrix;

namespace {

// Both the hand-built commands and the proper masters use this id, so the owner that the slave
// reports can be compared with it.
constexpr int32_t kMaster = 0x0A000001;

FS_Locator LocatorOf(const std::string& path)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    return locator;
}

// Wraps any body in a well-formed packet, so that a test can damage the command alone. Tests that
// need a damaged packet alter the returned bytes.
std::string RequestPacket(const std::string& body, int32_t sequence = 1)
{
    const std::vector<uint8_t> packet = RTP_BuildRequest(99, sequence, body.data(), uint32_t(body.size()));
    return Bytes(packet.data(), packet.size());
}

// Lets the builder write one command behind a fixed header. The lengths of the two names, 17 and 4
// characters, enter the byte offsets in CommandsCutShortAreBadRequests, so changing a name means
// changing those sums.
std::string Command(const std::function<void(Strm_MemoryStream&, const RCP_CommandHeader&)>& build)
{
    RCP_CommandHeader header;
    header.masterId = kMaster;
    header.jobFolderName.Set("Raw20040305140709");
    header.jobDisplayName.Set("Shot");
    Strm_MemoryStream body;
    build(body, header);
    return Bytes(body.GetBuffer(), body.GetSize());
}

// A peer on a plain socket.
class RawPeer {
public:
    explicit RawPeer(const Net_Address& slave)
    {
        fConnection.Open(Net_Address());
        fConnection.Connect(slave);
        fConnection.SetTimeOut(20000);
    }
    void Send(const std::string& bytes) { fConnection.Send(bytes.data(), uint32_t(bytes.size())); }
    // The body of the next response.
    std::string ReceiveResponse()
    {
        // Reads exactly one header and then exactly the body length it names, so the next call
        // starts at the next response. An empty body is not read at all.
        uint8_t header[kRTP_HeaderSize];
        fConnection.Receive(header, sizeof header);
        const RTP_Header fields = RTP_ParseHeader(header);
        std::string body(fields.bodyLength, '\0');
        if (!body.empty())
            fConnection.Receive(&body[0], uint32_t(body.size()));
        return body;
    }
    // True when the slave closed the connection.
    bool SlaveHungUp()
    {
        // A byte that does arrive is consumed, so after a false result the connection can no
        // longer be read with ReceiveResponse.
        uint8_t byte;
        try {
            fConnection.Receive(&byte, 1);
        } catch (const Net_DisconnectedX&) {
            return true;
        } catch (const Net_ExceptionX&) {
            return true;
        }
        return false;
    }

private:
    Net_Connection fConnection;
};

// Each test gets a fresh slave that nobody owns. The owner record does not belong to the slave
// object, so it has to be reset separately.
class RCPBadPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSlave();
        fSlave = std::make_unique<TestSlave>();
    }
    void TearDown() override
    {
        // The slave goes first: its destructor joins the connection threads, so none of them can
        // still write into the folders that are then removed.
        fSlave.reset();
        ResetSlave();
    }

    // Waits (at most 10 s) until the slave has ended this many transactions.
    bool WaitForEnded(int32_t count)
    {
        for (int i = 0; i < 200; ++i) {
            // The count covers all connections since the slave started, so a test with several
            // peers must pass the running total.
            if (fSlave->GetEndedConnections() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The slave still serves a well-behaved master, and holds no file it should not.
    void ExpectSlaveServes()
    {
        TestControl master(fSlave->GetAddress(), kMaster);
        // Taking ownership works only if the broken peers before it left no other owner behind.
        master.Acquire("Good20040305140709", "Good");
        const std::string local = WorkingFolder() + "good";
        WriteWholeFile(local, "good");
        master.SendFile(LocatorOf(local), "good");
        EXPECT_EQ("good", ReadWholeFile(ProgramFolder() + "127_0_0_1\\Good\\good"));
        master.Release();
        DeleteFileA(local.c_str());
    }

    std::unique_ptr<TestSlave> fSlave;
};

} // namespace

TEST_F(RCPBadPeer, PeersThatBreakOffCostOnlyTheirConnection)
{
    const std::string acquire = RequestPacket(Command([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
        RCP_BuildAcquireCommand(s, h);
    }));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The header takes 32 bytes, so 20 bytes stop inside it, while half the packet plus 16 is the
    // header and half the body: a 44-byte body makes 76 bytes, of which 54 are sent. The length
    // cases replace the four bytes from offset 21, big-endian, with 4096 and 2147483647. The
    // explicit count of 4 is needed because a plain literal would end at its first zero byte.
    const Case cases[] = {
        {"nothing at all", ""},
        {"garbage", "GET / HTTP/1.0\r\n\r\n" + std::string(100, '\xFF')},
        {"a short header", acquire.substr(0, 20)},
        {"half a packet", acquire.substr(0, acquire.size() / 2 + 16)},
        {"a length beyond what follows", acquire.substr(0, 21) + std::string("\0\0\x10\0", 4) +
                                              acquire.substr(25)},
        {"a length beyond what any command needs", acquire.substr(0, 21) +
                                                       std::string("\x7F\xFF\xFF\xFF", 4) +
                                                       acquire.substr(25)},
        {"a foreign magic", "RTPRspns" + acquire.substr(8)},
    };
    int32_t ended = 0;
    for (const Case& c : cases) {
        {
            // The inner block closes the socket before the wait. In several cases the slave is
            // still expecting more bytes and ends the connection only when the peer leaves.
            RawPeer peer(fSlave->GetAddress());
            if (!c.bytes.empty())
                peer.Send(c.bytes);
        }
        EXPECT_TRUE(WaitForEnded(++ended)) << c.what;
        // Nobody owns the slave when the id is 0. It is read after the connection has ended, so a
        // late acquire could not slip past the check.
        EXPECT_EQ(0, RCP_GetOwnerId()) << c.what;
    }
    ExpectSlaveServes();
}

TEST_F(RCPBadPeer, DamagedPacketsAreDroppedAndTheNextOneIsAnswered)
{
    const std::string acquire = RequestPacket(Command([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
        RCP_BuildAcquireCommand(s, h);
    }));
    std::string badChecksum = acquire;
    // XOR with a value other than zero changes the byte whatever the checksum was.
    badChecksum[17] ^= 0x55;
    // The garbage is as long as one header, so the read after it starts exactly at the damaged
    // packet. All three pieces travel on one connection, which must outlive the first two.
    RawPeer peer(fSlave->GetAddress());
    // 32 bytes of garbage are read as one bad header; a bad checksum drops its packet.
    peer.Send(std::string(32, 'g') + badChecksum + acquire);
    EXPECT_EQ(FromHex("5243502052736c74 01 0000"), peer.ReceiveResponse());
    EXPECT_EQ(kMaster, RCP_GetOwnerId());
}

// The packet itself is sound, but RCP_ParseCommand finds no command header in the body. There is
// then nothing to answer, so the connection ends; a command with a good header and bad arguments
// gets an answer instead.
TEST_F(RCPBadPeer, ABodyThatIsNoCommandEndsTheTransaction)
{
    RawPeer peer(fSlave->GetAddress());
    peer.Send(RequestPacket("not a render control command"));
    EXPECT_TRUE(peer.SlaveHungUp());
    EXPECT_TRUE(WaitForEnded(1));
    ExpectSlaveServes();
}

TEST_F(RCPBadPeer, CommandsCutShortAreBadRequests)
{
    RawPeer peer(fSlave->GetAddress());
    peer.Send(RequestPacket(Command([](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
        RCP_BuildAcquireCommand(s, h);
    })));
    // The slave is acquired first, so that the refusals below cannot come from a missing owner.
    // Answers ending in 0000 mean success, those ending in 0002 a bad request.
    ASSERT_EQ(FromHex("5243502052736c74 01 0000"), peer.ReceiveResponse());
    const FS_DateTime date(2004, 2, 4, 14, 7, 9);
    const std::string commands[] = {
        Command([&](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
            RCP_BuildIsCurrentCommand(s, h, "f", 0, 10, date);
        }),
        Command([&](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
            RCP_BuildPutChunkCommand(s, h, "f", 0, date, 0, "0123456789", 10);
        }),
        Command([&](Strm_MemoryStream& s, const RCP_CommandHeader& h) {
            RCP_BuildGetChunkCommand(s, h, "f", 0, 0, 100);
        }),
    };
    // The acquire used number 1. Three commands with three cuts and one wrong version each make
    // twelve requests, numbered 2 to 13, all on the same connection.
    int32_t sequence = 2;
    // The long sum is 46 bytes: 42 for the command header with its two names, 2 for the version
    // and 2 of the 4 bytes of the file name's count.
    for (const std::string& command : commands) {
        // Cut inside the arguments, and inside the name's count.
        for (size_t keep : {command.size() - 1, command.size() - 5, size_t(8 + 1 + 4 + 4 + 17 + 4 + 4 + 2 + 2)}) {
            // The packet is built around the shortened body, so its length and checksum are right
            // and only the command is at fault.
            peer.Send(RequestPacket(command.substr(0, keep), sequence++));
            EXPECT_EQ(FromHex("5243502052736c74 01 0002"), peer.ReceiveResponse()) << keep;
        }
        // A wrong command version is a bad request too.
        std::string wrongVersion = command;
        // Offset 43 is the low byte of the two-byte version that follows the 42-byte header.
        wrongVersion[8 + 1 + 4 + 4 + 17 + 4 + 4 + 1] = 2;
        peer.Send(RequestPacket(wrongVersion, sequence++));
        EXPECT_EQ(FromHex("5243502052736c74 01 0002"), peer.ReceiveResponse());
    }
    // One of the commands was a chunk for this file, and a refused chunk must not even create it.
    EXPECT_FALSE(PathIsFile(ProgramFolder() + "127_0_0_1\\Shot\\f"));
}

namespace {

// A slave that answers every request with what the script makes of it.
class FakeSlave {
public:
    using Script = std::function<std::string(const RTP_Request&)>;

    explicit FakeSlave(Script script) : fScript(std::move(script))
    {
        fListener.Listen(Net_Address(0u, uint16_t(0)));
        fThread = std::thread([this] { Serve(); });
    }
    ~FakeSlave()
    {
        // Aborting the listener frees a thread still waiting for a master, and aborting the server
        // frees one waiting for a request. Without them the join would have to wait.
        fListener.Abort();
        if (fServer)
            fServer->Abort();
        fThread.join();
    }
    Net_Address GetAddress() { return Net_Address(Net_Address::kLoopback, fListener.GetBoundPort()); }

private:
    void Serve()
    {
        Net_Address peer;
        std::unique_ptr<Net_Connection> connection = fListener.Accept(peer);
        if (!connection)
            return;
        fServer = std::make_unique<RTP_Server>(std::move(connection));
        fServer->SetTimeOut(20);
        try {
            for (;;) {
                std::unique_ptr<RTP_Request> request = fServer->ReceiveRequest();
                const std::string body = fScript(*request);
                fServer->SendResponse(*request, body.data(), uint32_t(body.size()));
            }
        } catch (...) {
        }
    }

    Script fScript;
    Net_Connection fListener;
    std::unique_ptr<RTP_Server> fServer;
    std::thread fThread;
};

// Builds a successful result from data given as hex digits. Long or plain contents are appended by
// the caller as raw bytes.
std::string Ok(const std::string& dataHex)
{
    return FromHex("5243502052736c74 01 0000 " + dataHex);
}

// The whole header has to be parsed to get at the code. If the body is no command, the exception
// leaves the script and ends the fake slave's connection.
uint8_t CommandCode(const RTP_Request& request)
{
    int32_t id;
    FWDynamicString folder;
    FWDynamicString display;
    uint32_t position;
    return RCP_ParseCommand(request, id, folder, display, position);
}

} // namespace

TEST(RCPBadSlave, MalformedAnswersAreBadResponses)
{
    ResetSlave();
    struct Case {
        const char* what;
        std::string answer;
        std::function<void(TestControl&)> call;
    };
    const std::string local = WorkingFolder() + "fetched";
    auto status = [](TestControl& m) {
        int32_t rendering;
        uint16_t progress;
        m.GetStatus(rendering, progress);
    };
    // SendFile first asks whether the slave's copy is current, so the scripted answer meets that
    // question before any chunk is sent.
    auto isCurrent = [&](TestControl& m) {
        WriteWholeFile(local + ".in", "x");
        m.SendFile(LocatorOf(local + ".in"), "x");
    };
    auto fetch = [&](TestControl& m) { m.ReceiveFile(LocatorOf(local), "frame"); };
    // The slave gives the same answer to every request of a case. The chunk cases begin with a
    // four-byte length: 0003f891 is 260241, one more than the chunk size of 260240; 00000064
    // announces 100 bytes where 10 follow; ffffffff is -1. The busy name claims 16 characters and
    // brings one.
    const Case cases[] = {
        {"ten bytes", FromHex("5243502052736c74 01 00"), [](TestControl& m) { m.Acquire("a", "b"); }},
        {"busy name beyond the answer", FromHex("5243502052736c74 01 0003 00000001 00000010 41"),
         [](TestControl& m) { m.Acquire("a", "b"); }},
        {"busy without owner", FromHex("5243502052736c74 01 0003"),
         [](TestControl& m) { m.Acquire("a", "b"); }},
        {"is-current answer 2", Ok("02"), isCurrent},
        {"is-current without answer", Ok(""), isCurrent},
        {"status first byte 0", Ok("00 01 0000"), status},
        {"status flag 2", Ok("01 02 0000"), status},
        {"status cut short", Ok("01 01 00"), status},
        {"chunk longer than asked", Ok("0003f891") + std::string(kRCP_ChunkSize + 1, 'x'), fetch},
        {"chunk longer than the answer", Ok("00000064") + std::string(10, 'x'), fetch},
        {"negative chunk length", Ok("ffffffff"), fetch},
        {"chunk without length", Ok("0000"), fetch},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so that the check at the end shows whether this very call
        // touched the local file.
        WriteWholeFile(local, "the old frame");
        FakeSlave slave([&](const RTP_Request&) { return c.answer; });
        TestControl master(slave.GetAddress(), kMaster);
        EXPECT_EQ("RCP_BadResponseX", Thrown([&] { c.call(master); })) << c.what;
        EXPECT_EQ("the old frame", ReadWholeFile(local)) << c.what;
    }
    DeleteFileA(local.c_str());
    DeleteFileA((local + ".in").c_str());
    DeleteFileA((local + ".part").c_str());
}

TEST(RCPBadSlave, AFetchThatFailsHalfWayLeavesNoTrace)
{
    int chunk = 0;
    FakeSlave slave([&](const RTP_Request& request) {
        // Only chunk requests count as steps of the transfer; anything else is simply granted.
        if (CommandCode(request) != kRCP_GetChunkCommand)
            return Ok("");
        // The first chunk is full, so the master has to ask for another, and that request gets the
        // error. By then it already holds data it must throw away.
        if (chunk++ == 0)
            return Ok("0003f890") + std::string(kRCP_ChunkSize, 'f');
        return FromHex("5243502052736c74 01 0007");
    });
    TestControl master(slave.GetAddress(), kMaster);
    const std::string local = WorkingFolder() + "halfway";
    for (bool existed : {true, false}) {
        if (existed)
            WriteWholeFile(local, "the old frame");
        // The same slave serves both rounds, so the count starts again to give the second fetch
        // its full first chunk too.
        chunk = 0;
        EXPECT_EQ("FS_ReadErrorX", Thrown([&] { master.ReceiveFile(LocatorOf(local), "frame"); }));
        // A missing file reads as empty here, so the next line checks separately whether the file
        // exists.
        EXPECT_EQ(existed ? "the old frame" : "", ReadWholeFile(local));
        EXPECT_EQ(existed, PathIsFile(local));
        EXPECT_EQ(0, PartialFilesBeside(local));
        DeleteFileA(local.c_str());
    }
}

TEST(RCPBadSlave, ACompleteFetchReplacesTheOldCopyOrKeepsIt)
{
    FakeSlave slave([&](const RTP_Request& request) {
        if (CommandCode(request) != kRCP_GetChunkCommand)
            return Ok("");
        // Nine bytes are less than a full chunk, which tells the master that the file is complete.
        // A further request would get the same bytes again and show up as doubled contents.
        return Ok("00000009") + "new frame";
    });
    TestControl master(slave.GetAddress(), kMaster);
    const std::string local = WorkingFolder() + "replaced";
    // The name under which the master puts the old copy while the new one takes its place.
    const std::string aside = local + ".old";

    // A stale file under the aside name is no obstacle, and nothing is left beside it.
    WriteWholeFile(local, "the old frame");
    WriteWholeFile(aside, "stale");
    master.ReceiveFile(LocatorOf(local), "frame");
    EXPECT_EQ("new frame", ReadWholeFile(local));
    EXPECT_FALSE(PathIsFile(aside));
    EXPECT_EQ(0, PartialFilesBeside(local));

    // When the old copy cannot be moved aside, the fetch fails and the old copy stays.
    WriteWholeFile(local, "the old frame");
    // A folder with a file in it can be neither deleted nor replaced like a stale file, so the old
    // copy has nowhere to go.
    ASSERT_TRUE(CreateDirectoryA(aside.c_str(), nullptr));
    WriteWholeFile(aside + "\\inside", "x");
    // The master's own disk refused: its failure, not the slave's.
    EXPECT_EQ("RCP_LocalFileX", Thrown([&] { master.ReceiveFile(LocatorOf(local), "frame"); }));
    EXPECT_EQ("the old frame", ReadWholeFile(local));
    EXPECT_EQ(0, PartialFilesBeside(local));
    // RemoveDirectoryA takes only empty folders, so the file inside goes first.
    DeleteFileA((aside + "\\inside").c_str());
    RemoveDirectoryA(aside.c_str());
    DeleteFileA(local.c_str());
}

TEST(RCPBadSlave, AbortEndsATransferWhoseSlaveStopsAnswering)
{
    // The slave answers the first chunk and then holds its answer to the second, as a
    // slave on a stalled disk would; the master's render thread is told to stop meanwhile.
    struct Case {
        const char* what;
        std::function<void(TestControl&, const std::string&)> transfer;
    };
    const std::string local = WorkingFolder() + "aborted";
    const Case cases[] = {
        {"send", [](TestControl& m, const std::string& file) { m.SendFile(LocatorOf(file), "in"); }},
        {"receive", [](TestControl& m, const std::string& file) { m.ReceiveFile(LocatorOf(file), "out"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three chunks, so that a second one is sure to be needed and a third would still be due
        // after the abort.
        WriteWholeFile(local, PatternBytes(3 * kRCP_ChunkSize, 4));
        // Atomic because the slave's thread and the test's thread both use them while the transfer
        // runs on a third.
        std::atomic<int> chunks{0};
        std::atomic<bool> release{false};
        FakeSlave slave([&](const RTP_Request& request) {
            const uint8_t code = CommandCode(request);
            // The answer 00 says that the slave's copy is not current, so the master goes on to
            // send the chunks.
            if (code == kRCP_IsCurrentCommand)
                return Ok("00");
            // The first chunk is answered at once. Later ones are held until the test sets
            // release, or for 1000 times 10 ms, so a failed test still comes to an end.
            if (chunks++ > 0) {
                for (int i = 0; i < 1000 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (code == kRCP_GetChunkCommand)
                return Ok("0003f890") + std::string(kRCP_ChunkSize, 'f');
            return Ok("");
        });
        TestControl master(slave.GetAddress(), kMaster);
        std::string failure;
        // The text is written on this thread and read only after the join, so it needs no lock.
        std::thread renderThread([&] { failure = Thrown([&] { c.transfer(master, local); }); });
        // Waits until the second chunk request has reached the script. The pause after it gives
        // the master time to settle into waiting for the answer.
        for (int i = 0; i < 1000 && chunks < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto start = std::chrono::steady_clock::now();
        master.Abort();
        renderThread.join();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // Lets the script return now. The slave's destructor joins its thread and would otherwise
        // sit out the rest of the hold.
        release = true;
        // Exactly two chunk requests: the aborted master neither repeated the second nor went on
        // to a third.
        EXPECT_EQ(2, chunks.load());
        EXPECT_EQ("Net_AbortedX", failure);
        // Far below the transport's time-out of 30 s that the test master runs with.
        EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
        // A fetch cut short leaves the local file as it was.
        EXPECT_EQ(PatternBytes(3 * kRCP_ChunkSize, 4), ReadWholeFile(local));
        EXPECT_EQ(0, PartialFilesBeside(local));
    }
    DeleteFileA(local.c_str());
}

// Every request carries the job's display name, so the names the slave sees show when the master
// forgets them.
TEST(RCPBadSlave, ReleaseKeepsTheJobNamesUntilTheSlaveAgrees)
{
    std::vector<std::string> displayNames;
    int releases = 0;
    FakeSlave slave([&](const RTP_Request& request) {
        int32_t id;
        FWDynamicString folder;
        FWDynamicString display;
        uint32_t position;
        const uint8_t code = RCP_ParseCommand(request, id, folder, display, position);
        displayNames.push_back(display.CStr());
        // The count is reached only for release commands, so the first release is refused and the
        // second granted, whatever comes between them.
        if (code == kRCP_ReleaseCommand && releases++ == 0)
            return FromHex("5243502052736c74 01 0001");
        // One answer serves all other commands. Read as a status it means not rendering, with
        // progress 0.
        return Ok("01 00 0000");
    });
    TestControl master(slave.GetAddress(), kMaster);
    int32_t rendering;
    uint16_t progress;
    master.GetStatus(rendering, progress);
    master.Acquire("Shot20040305140709", "Shot");
    EXPECT_EQ("RCP_ExceptionX", Thrown([&] { master.Release(); }));
    master.Release();
    master.GetStatus(rendering, progress);
    // In order: the status before the acquire has no name, then come the acquire, the refused
    // release and the repeated release, all with the name, and the last status has none again. Had
    // the refused release dropped the names, the fourth entry would be empty.
    EXPECT_EQ((std::vector<std::string>{"", "Shot", "Shot", "Shot", ""}), displayNames);
}
