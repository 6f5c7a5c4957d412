// Several chunk requests in flight on one connection, against a slave that breaks off
// inside the window, answers with a number of another request, or fails a chunk; and the
// bytes on the wire with chunks in flight against those of one chunk at a time.

#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"
#include "RCP_Commands.h"
#include "RCPTestSupport.h"

#include "FS_DateTime.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "RTP_Connection.h"
#include "RTP_Packet.h"
#include "RTP_Request.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"
#include "Thds_Time.h"
#include "ThrownName.h"

#include <winsock2.h>
#include <windows.h>
#undef SetPort
#undef GetMessage

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Quarrix;

namespace {

constexpr int32_t kMaster = 0x0A000001;
const char kJob[] = "Window20040305140709";
constexpr uint32_t kChunk = kRCP_ChunkSize;

FS_Locator LocatorOf(const std::string& path)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    return locator;
}

// The put-chunk requests that reached the slave, and how many of them were short: each short
// one stamps the slave's copy with the file's date.
struct PutChunks {
    std::mutex mutex;
    int32_t count = 0;
    int32_t shortOnes = 0;

    // Records the request and answers the fault that the rule gives for the n-th one (from 1).
    SlaveFault See(const RTP_Request& request, const std::function<SlaveFault(int32_t)>& rule)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        const SlaveFault fault = rule(count);
        // A chunk cut off before it is done was not written; every other one was.
        if (fault.kind != SlaveFault::kCut && fault.kind != SlaveFault::kResultCode &&
            request.GetSize() < kChunk)
            ++shortOnes;
        return fault;
    }
};

class RCPWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSlave();
        char folder[MAX_PATH];
        GetCurrentDirectoryA(sizeof folder, folder);
        fLocal = std::string(folder) + "\\window\\";
        RemoveTree(fLocal);
        MakeFolder(fLocal);
        fSlave = std::make_unique<TestSlave>();
        fMaster = std::make_unique<TestControl>(fSlave->GetAddress(), kMaster);
        fMaster->SetWindow(4);
        fMaster->GetTransport().SetTimeOut(20);
        fMaster->Acquire(kJob, "Shot");
    }
    void TearDown() override
    {
        fMaster.reset();
        fSlave.reset();
        ResetSlave();
        RemoveTree(fLocal);
    }

    // Faults by the number of the put-chunk request; other commands are answered.
    void Faults(std::function<SlaveFault(int32_t)> rule)
    {
        fSlave->SetFault([this, rule](uint8_t code, const RTP_Request& request) {
            return code == kRCP_PutChunkCommand ? fPuts.See(request, rule) : SlaveFault();
        });
    }

    // A file of the size under the name, with a date of its own.
    std::string MakeFile(const std::string& name, uint32_t size)
    {
        const std::string bytes = PatternBytes(size, size);
        WriteWholeFile(fLocal + name, bytes);
        FS_SetModificationDate(LocatorOf(fLocal + name), FS_DateTime(2003, 5, 6, 7, 8, 9));
        return bytes;
    }
    std::string SlaveCopy(const std::string& name)
    {
        return ReadWholeFile(ProgramFolder() + "127_0_0_1\\Shot\\" + name);
    }
    FS_DateTime SlaveDate(const std::string& name)
    {
        return FS_GetModificationDate(LocatorOf(ProgramFolder() + "127_0_0_1\\Shot\\" + name));
    }

    std::string fLocal;
    std::unique_ptr<TestSlave> fSlave;
    std::unique_ptr<TestControl> fMaster;
    PutChunks fPuts;
};

// A relay on 127.0.0.1 in front of the slave that passes every connection on whole and
// keeps what went each way, master to slave and back, connection after connection.
class RecordingRelay {
public:
    explicit RecordingRelay(uint16_t slavePort) : fSlavePort(slavePort)
    {
        fListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof local;
        bind(fListener, reinterpret_cast<sockaddr*>(&local), sizeof local);
        listen(fListener, 4);
        getsockname(fListener, reinterpret_cast<sockaddr*>(&local), &size);
        fPort = ntohs(local.sin_port);
        fThread = std::thread([this] { Run(); });
    }
    ~RecordingRelay()
    {
        fStop = true;
        fThread.join();
        for (std::thread& pass : fPasses)
            pass.join();
        closesocket(fListener);
    }
    Net_Address GetAddress() const { return Net_Address(Net_Address::kLoopback, fPort); }
    // Waits (bounded) until every connection so far has ended both ways.
    void WaitEnded()
    {
        for (int i = 0; i < 1000 && fOpenWays.load() > 0; ++i)
            Sleep(10);
    }
    std::string Up()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fUp;
    }
    std::string Down()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fDown;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fUp.clear();
        fDown.clear();
    }

private:
    void Run()
    {
        while (!fStop) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fListener, &set);
            timeval wait = {0, 100 * 1000};
            if (select(0, &set, nullptr, nullptr, &wait) <= 0)
                continue;
            const SOCKET master = accept(fListener, nullptr, nullptr);
            const SOCKET slave = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in remote = {};
            remote.sin_family = AF_INET;
            remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            remote.sin_port = htons(fSlavePort);
            connect(slave, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
            // Each way ends on its own, and the last to end closes both sockets.
            auto sockets = std::make_shared<std::pair<SOCKET, SOCKET>>(master, slave);
            auto ways = std::make_shared<std::atomic<int>>(2);
            fOpenWays += 2;
            for (bool up : {true, false}) {
                fPasses.emplace_back([this, sockets, ways, up] {
                    Pass(up ? sockets->first : sockets->second,
                         up ? sockets->second : sockets->first, up);
                    if (--*ways == 0) {
                        closesocket(sockets->first);
                        closesocket(sockets->second);
                    }
                    --fOpenWays;
                });
            }
        }
    }
    // From one socket to the other until the sender ends, within the test's time.
    void Pass(SOCKET from, SOCKET to, bool up)
    {
        const DWORD limit = 60000;
        setsockopt(from, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
        std::vector<char> buffer(65536);
        for (;;) {
            const int n = recv(from, buffer.data(), int(buffer.size()), 0);
            if (n <= 0)
                break;
            {
                std::lock_guard<std::mutex> lock(fMutex);
                (up ? fUp : fDown).append(buffer.data(), size_t(n));
            }
            for (int sent = 0; sent < n;) {
                const int m = send(to, buffer.data() + sent, n - sent, 0);
                if (m <= 0)
                    return;
                sent += m;
            }
        }
        shutdown(to, SD_SEND);
    }

    uint16_t fSlavePort;
    uint16_t fPort = 0;
    SOCKET fListener;
    std::atomic<bool> fStop{false};
    std::atomic<int> fOpenWays{0};
    std::mutex fMutex;
    std::string fUp, fDown;
    std::thread fThread;
    std::vector<std::thread> fPasses;
};

// The packets of a recorded stream, each header's connection id left out (every client has
// an id of its own); the rest of the header, numbers and checksums included, stays.
std::vector<std::string> Packets(const std::string& stream)
{
    std::vector<std::string> packets;
    size_t at = 0;
    while (at + kRTP_HeaderSize <= stream.size()) {
        uint8_t bytes[kRTP_HeaderSize];
        std::memcpy(bytes, stream.data() + at, kRTP_HeaderSize);
        const RTP_Header header = RTP_ParseHeader(bytes);
        std::string packet = stream.substr(at, kRTP_HeaderSize + header.bodyLength);
        packet.replace(9, 4, 4, '\0');
        packets.push_back(packet);
        at += kRTP_HeaderSize + header.bodyLength;
    }
    EXPECT_EQ(stream.size(), at) << "a packet cut short";
    return packets;
}

// The body of a get-chunk request as this test's master sends it.
std::string GetChunkBody(const std::string& name, int32_t index)
{
    RCP_CommandHeader header;
    header.masterId = kMaster;
    header.jobFolderName.Set(kJob);
    header.jobDisplayName.Set("Shot");
    Strm_MemoryStream stream;
    RCP_BuildGetChunkCommand(stream, header, name.c_str(), 0, index, int32_t(kChunk));
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetPosition());
}

SlaveFault Fault(SlaveFault::Kind kind, uint16_t code = 0)
{
    SlaveFault fault;
    fault.kind = kind;
    fault.code = code;
    return fault;
}

} // namespace

TEST_F(RCPWindow, ABrokenConnectionOrAForeignNumberInsideTheWindowIsMended)
{
    struct Case {
        const char* what;
        SlaveFault::Kind kind;
        int32_t at;  // the put-chunk request that fails, once
    } const cases[] = {
        {"cut at the third chunk", SlaveFault::kCut, 3},
        {"cut at the first chunk", SlaveFault::kCut, 1},
        {"foreign number at the second chunk", SlaveFault::kForeignNumber, 2},
        {"foreign number at the fourth chunk", SlaveFault::kForeignNumber, 4},
    };
    const uint32_t size = 5 * kChunk + 1234;  // five full chunks and a short one
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const std::string name = std::string("f") + std::to_string(&t - cases);
        const std::string bytes = MakeFile(name, size);
        fPuts.count = fPuts.shortOnes = 0;
        bool faulted = false;
        Faults([&](int32_t n) {
            if (n == t.at && !faulted) {
                faulted = true;
                return Fault(t.kind);
            }
            return SlaveFault();
        });
        fMaster->calls.clear();
        EXPECT_EQ("", Thrown([&] { fMaster->SendFile(LocatorOf(fLocal + name), name.c_str()); }));
        EXPECT_TRUE(faulted);
        EXPECT_EQ(bytes, SlaveCopy(name));
        EXPECT_EQ(1, fPuts.shortOnes);
        EXPECT_GT(fPuts.count, 6);
        EXPECT_EQ(FS_DateTime(2003, 5, 6, 7, 8, 9), SlaveDate(name));
        const int32_t c = int32_t(kChunk);
        EXPECT_EQ((std::vector<int32_t>{0, c, 2 * c, 3 * c, 4 * c, 5 * c, int32_t(size)}),
                  fMaster->Done());
    }
    // The connection serves the next command as ever.
    Faults(nullptr);
    int32_t rendering = 0;
    uint16_t progress = 0;
    fMaster->GetStatus(rendering, progress);
}

TEST_F(RCPWindow, AFailedChunkStopsTheSendingAndLeavesTheConnectionInStep)
{
    const std::string bytes = MakeFile("g", 6 * kChunk + 10);
    Faults([](int32_t n) { return n == 2 ? Fault(SlaveFault::kResultCode, 5) : SlaveFault(); });
    EXPECT_EQ("FS_DiskFullX", Thrown([&] { fMaster->SendFile(LocatorOf(fLocal + "g"), "g"); }));
    // No more than the window went, and never the stamping chunk.
    EXPECT_LE(fPuts.count, 5);
    EXPECT_EQ(0, fPuts.shortOnes);
    // The answers in flight were read: the next exchange gets its own answer.
    Faults(nullptr);
    int32_t rendering = 0;
    uint16_t progress = 0;
    EXPECT_EQ("", Thrown([&] { fMaster->GetStatus(rendering, progress); }));
    fMaster->Release();
}

TEST_F(RCPWindow, ASlaveThatAlwaysBreaksOffUsesUpTheAttempts)
{
    MakeFile("h", 3 * kChunk);
    Faults([](int32_t n) { return n >= 2 ? Fault(SlaveFault::kCut) : SlaveFault(); });
    const uint32_t start = Thds_CurrentMilliseconds();
    EXPECT_EQ("RTP_RetryLimitX", Thrown([&] { fMaster->SendFile(LocatorOf(fLocal + "h"), "h"); }));
    EXPECT_LT(Thds_CurrentMilliseconds() - start, 15000u);
    // The first chunk's first sending and its two resends after it.
    EXPECT_LE(fPuts.count, 1 + 3 * 4);
}

TEST_F(RCPWindow, ChunksInFlightPutTheSameBytesOnTheWireAsOneChunkAtATime)
{
    RecordingRelay relay(fSlave->GetPort());
    struct Run {
        std::vector<std::string> up, down;
        std::vector<TestControl::Call> calls;
        std::string fetched;
    };
    // One master's whole session through the relay: claim, the file each way, goodbye.
    auto session = [&](int32_t window, const std::string& name, bool fetch) {
        relay.Clear();
        Run run;
        {
            TestControl master(relay.GetAddress(), kMaster);
            master.SetWindow(window);
            master.Acquire(kJob, "Shot");
            if (fetch)
                master.ReceiveFile(LocatorOf(fLocal + name + ".back"), name.c_str());
            else
                master.SendFile(LocatorOf(fLocal + name), name.c_str());
            master.Release();
            run.calls = master.calls;
        }
        relay.WaitEnded();
        run.up = Packets(relay.Up());
        run.down = Packets(relay.Down());
        if (fetch)
            run.fetched = ReadWholeFile(fLocal + name + ".back");
        return run;
    };
    auto sameCalls = [](const std::vector<TestControl::Call>& a, const std::vector<TestControl::Call>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].name != b[i].name || a[i].sending != b[i].sending || a[i].done != b[i].done ||
                a[i].total != b[i].total)
                return false;
        }
        return true;
    };
    // Empty, shorter than a chunk, exactly a chunk, several chunks and a short one, a
    // multiple of the chunk size.
    const uint32_t sizes[] = {0, 100, kChunk, 5 * kChunk + 1234, 3 * kChunk};
    for (uint32_t size : sizes) {
        const std::string name = "wire" + std::to_string(size);
        const std::string bytes = MakeFile(name, size);
        const std::string copy = ProgramFolder() + "127_0_0_1\\Shot\\" + name;
        DeleteFileA(copy.c_str());
        const Run plainSend = session(1, name, false);
        ASSERT_EQ(bytes, SlaveCopy(name));
        const Run plainFetch = session(1, name, true);
        EXPECT_EQ(bytes, plainFetch.fetched);
        for (int32_t window : {2, 4, 8}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", window " + std::to_string(window));
            DeleteFileA(copy.c_str());
            const Run sent = session(window, name, false);
            EXPECT_EQ(bytes, SlaveCopy(name));
            EXPECT_EQ(FS_DateTime(2003, 5, 6, 7, 8, 9), SlaveDate(name));
            EXPECT_TRUE(sent.up == plainSend.up);
            EXPECT_TRUE(sent.down == plainSend.down);
            EXPECT_TRUE(sameCalls(sent.calls, plainSend.calls));

            const Run fetched = session(window, name, true);
            EXPECT_EQ(bytes, fetched.fetched);
            EXPECT_TRUE(sameCalls(fetched.calls, plainFetch.calls));
            // The requests and answers of one chunk at a time, then up to window - 1 for
            // chunks past the end of the file, answered with no bytes or the end-of-data
            // code; then the goodbye as ever.
            ASSERT_GE(fetched.up.size(), plainFetch.up.size());
            const size_t extra = fetched.up.size() - plainFetch.up.size();
            EXPECT_LE(extra, size_t(window - 1));
            ASSERT_EQ(fetched.up.size(), fetched.down.size());
            const size_t before = plainFetch.up.size() - 1;  // all but the goodbye
            const int32_t lastIndex = int32_t(size / kChunk);
            for (size_t i = 0; i < fetched.up.size(); ++i) {
                SCOPED_TRACE(i);
                if (i < before) {
                    EXPECT_TRUE(fetched.up[i] == plainFetch.up[i]);
                    EXPECT_TRUE(fetched.down[i] == plainFetch.down[i]);
                } else if (i < before + extra) {
                    const int32_t index = lastIndex + 1 + int32_t(i - before);
                    EXPECT_EQ(GetChunkBody(name, index), fetched.up[i].substr(kRTP_HeaderSize));
                    uint32_t data = 0;
                    const std::string& answer = fetched.down[i];
                    const uint8_t* body = reinterpret_cast<const uint8_t*>(answer.data()) + kRTP_HeaderSize;
                    EXPECT_EQ("FS_EndOfDataX", Thrown([&] {
                        RCP_ReadResultHeader(body, uint32_t(answer.size() - kRTP_HeaderSize), data);
                    }));
                } else {
                    // The goodbye, numbered after the requests past the end.
                    const std::string plain = plainFetch.up[i - extra];
                    EXPECT_EQ(plain.substr(kRTP_HeaderSize), fetched.up[i].substr(kRTP_HeaderSize));
                }
            }
        }
    }
}

TEST_F(RCPWindow, AFetchWithChunksInFlightReportsWhatFailsAndLeavesTheConnectionInStep)
{
    const std::string bytes = MakeFile("k", 6 * kChunk + 10);
    fMaster->SetWindow(1);
    fMaster->SendFile(LocatorOf(fLocal + "k"), "k");
    fMaster->SetWindow(4);
    struct Case {
        const char* what;
        std::function<SlaveFault(int32_t)> rule;  // by the number of the get-chunk request
        const char* thrown;
    } const cases[] = {
        {"read error at the third chunk",
         [](int32_t n) { return n == 3 ? Fault(SlaveFault::kResultCode, kRCP_ReadError) : SlaveFault(); },
         "FS_ReadErrorX"},
        {"a file that is not there",
         [](int32_t n) { return n == 1 ? Fault(SlaveFault::kResultCode, kRCP_FileNotFound) : SlaveFault(); },
         "FS_FileNotFoundX"},
        {"cut at the second chunk, once", [](int32_t n) { return n == 2 ? Fault(SlaveFault::kCut) : SlaveFault(); },
         ""},
        {"a foreign number at the fifth chunk, once",
         [](int32_t n) { return n == 5 ? Fault(SlaveFault::kForeignNumber) : SlaveFault(); }, ""},
    };
    const std::string local = fLocal + "k.back";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile(local, "before");
        std::mutex mutex;
        int32_t gets = 0;
        fSlave->SetFault([&](uint8_t code, const RTP_Request&) {
            if (code != kRCP_GetChunkCommand)
                return SlaveFault();
            std::lock_guard<std::mutex> lock(mutex);
            return c.rule(++gets);
        });
        EXPECT_EQ(c.thrown, Thrown([&] { fMaster->ReceiveFile(LocatorOf(local), "k"); }));
        // A failed fetch leaves the local file as it was; a mended one brings the file.
        EXPECT_EQ(*c.thrown ? std::string("before") : bytes, ReadWholeFile(local));
        fSlave->SetFault(nullptr);
        int32_t rendering = 0;
        uint16_t progress = 0;
        EXPECT_EQ("", Thrown([&] { fMaster->GetStatus(rendering, progress); }));
    }
}

TEST_F(RCPWindow, AnAbortEndsAFetchWithChunksInFlight)
{
    MakeFile("m", 40 * kChunk + 5);
    fMaster->SetWindow(1);
    fMaster->SendFile(LocatorOf(fLocal + "m"), "m");
    fMaster->SetWindow(4);
    // The slave holds back its answers, so that the abort comes while requests wait.
    fSlave->SetFault([](uint8_t code, const RTP_Request&) {
        if (code == kRCP_GetChunkCommand)
            Sleep(20);
        return SlaveFault();
    });
    std::thread stopper([&] {
        Sleep(150);
        fMaster->Abort();
    });
    const uint32_t start = Thds_CurrentMilliseconds();
    EXPECT_EQ("Net_AbortedX", Thrown([&] { fMaster->ReceiveFile(LocatorOf(fLocal + "m.back"), "m"); }));
    stopper.join();
    EXPECT_LT(Thds_CurrentMilliseconds() - start, 5000u);
    // Neither the file nor any partial one of it stays.
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((fLocal + "m.back*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    fSlave->SetFault(nullptr);
}

TEST_F(RCPWindow, BatchedCallsPutTheSameBytesOnTheWireAndGiveTheSameResultsAsOneCallAPacket)
{
    RecordingRelay relay(fSlave->GetPort());
    struct Run {
        std::vector<std::string> up, down;
        std::vector<TestControl::Call> calls;
        std::string thrown;
        std::string copy;  // the slave's copy after a send, the local file after a fetch
    };
    // One master's session through the relay: claim, the file one way, goodbye; the slave
    // answers the put-chunk or get-chunk request numbered `faultAt` (from 1) with `code`.
    auto session = [&](bool batching, int32_t window, const std::string& name, bool fetch,
                       int32_t faultAt, uint16_t code) {
        relay.Clear();
        fSlave->SetBatching(batching);
        std::mutex mutex;
        int32_t seen = 0;
        fSlave->SetFault([&](uint8_t command, const RTP_Request&) {
            if (command != (fetch ? kRCP_GetChunkCommand : kRCP_PutChunkCommand))
                return SlaveFault();
            std::lock_guard<std::mutex> lock(mutex);
            return ++seen == faultAt ? Fault(SlaveFault::kResultCode, code) : SlaveFault();
        });
        const std::string copy = ProgramFolder() + "127_0_0_1\\Shot\\" + name;
        const std::string back = fLocal + name + ".back";
        if (fetch)
            WriteWholeFile(back, "before");
        else
            DeleteFileA(copy.c_str());
        Run run;
        {
            TestControl master(relay.GetAddress(), kMaster);
            master.GetTransport().SetBatching(batching);
            master.SetWindow(window);
            master.Acquire(kJob, "Shot");
            run.thrown = Thrown([&] {
                if (fetch)
                    master.ReceiveFile(LocatorOf(back), name.c_str());
                else
                    master.SendFile(LocatorOf(fLocal + name), name.c_str());
            });
            master.Release();
            run.calls = master.calls;
        }
        relay.WaitEnded();
        fSlave->SetFault(nullptr);
        run.up = Packets(relay.Up());
        run.down = Packets(relay.Down());
        run.copy = ReadWholeFile(fetch ? back : copy);
        return run;
    };
    auto same = [](const Run& a, const Run& b) {
        EXPECT_EQ(a.thrown, b.thrown);
        EXPECT_EQ(a.up.size(), b.up.size());
        EXPECT_TRUE(a.up == b.up);
        EXPECT_EQ(a.down.size(), b.down.size());
        EXPECT_TRUE(a.down == b.down);
        EXPECT_TRUE(a.copy == b.copy);
        ASSERT_EQ(a.calls.size(), b.calls.size());
        for (size_t i = 0; i < a.calls.size(); ++i) {
            EXPECT_EQ(a.calls[i].name, b.calls[i].name);
            EXPECT_EQ(a.calls[i].sending, b.calls[i].sending);
            EXPECT_EQ(a.calls[i].done, b.calls[i].done);
            EXPECT_EQ(a.calls[i].total, b.calls[i].total);
        }
    };
    struct Case {
        uint32_t size;
        int32_t faultAt;  // 0: none
        uint16_t code;
    } const cases[] = {
        {0, 0, 0},
        {100, 0, 0},
        {kChunk, 0, 0},
        {3 * kChunk, 0, 0},
        {12 * kChunk + 7, 0, 0},
        {7 * kChunk + 99, 3, kRCP_WriteError},
        {7 * kChunk + 99, 1, kRCP_DiskFull},
        {7 * kChunk + 99, 5, kRCP_ReadError},
    };
    for (const Case& c : cases) {
        const std::string name = "batch" + std::to_string(c.size) + "_" + std::to_string(c.faultAt);
        const std::string bytes = MakeFile(name, c.size);
        for (int32_t window : {1, 8}) {
            SCOPED_TRACE("size " + std::to_string(c.size) + ", fault at " +
                         std::to_string(c.faultAt) + ", window " + std::to_string(window));
            const Run plainSend = session(false, window, name, false, c.faultAt, c.code);
            const Run batchedSend = session(true, window, name, false, c.faultAt, c.code);
            same(batchedSend, plainSend);
            EXPECT_EQ(c.faultAt != 0, batchedSend.thrown != "");
            if (c.faultAt == 0) {
                EXPECT_EQ(bytes, batchedSend.copy);
            }
            // The fetches find the file whole on the slave.
            fSlave->SetBatching(true);
            {
                TestControl master(fSlave->GetAddress(), kMaster);
                master.Acquire(kJob, "Shot");
                master.SendFile(LocatorOf(fLocal + name), name.c_str());
                master.Release();
            }
            const Run plainFetch = session(false, window, name, true, c.faultAt, c.code);
            const Run batchedFetch = session(true, window, name, true, c.faultAt, c.code);
            same(batchedFetch, plainFetch);
            EXPECT_EQ(c.faultAt != 0, batchedFetch.thrown != "");
            EXPECT_EQ(c.faultAt == 0 ? bytes : std::string("before"), batchedFetch.copy);
        }
    }
}
