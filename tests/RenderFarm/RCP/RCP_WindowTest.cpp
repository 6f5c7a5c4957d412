// Several put-chunk requests in flight on one connection, against a slave that breaks off
// inside the window, answers with a number of another request, or fails a chunk.

#include "RCP_Codec.h"
#include "RCPTestSupport.h"

#include "FS_DateTime.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "RTP_Connection.h"
#include "RTP_Request.h"
#include "TestFiles.h"
#include "Thds_Time.h"
#include "ThrownName.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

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
