/*
 * Runs a slave inside the test process and drives it over loopback connections, checking its
 * answers, the files it leaves in its folders and the owner it records. RCPOverTheWire starts a
 * TestSlave for each of its tests; Master makes clients that go through the real client code,
 * while RawMaster gives control over single bytes. The owner is global state, read through
 * functions such as RCP_GetOwnerId, so the fixture resets it around each test. A master has to
 * acquire the slave before file and render commands are honoured. The test of status answers needs
 * no slave and runs a small server on a thread.
 */
#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"
#include "RCP_Commands.h"
#include "RCP_ControlFile.h"
#include "RCP_Dispatcher.h"
#include "RCP_ExceptionX.h"
#include "RCP_Results.h"
#include "RCPTestSupport.h"

#include "FS_DateTime.h"
#include "FS_Exception.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "HexBytes.h"
#include "Net_Connection.h"
#include "RTP_Connection.h"
#include "RTP_Request.h"
#include "RTP_Response.h"
#include "RTP_Server.h"
#include "Strm_FileStream.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

#include "ThrownName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Quarrix;

namespace {

constexpr int32_t kMasterA = 0x0A000001;
constexpr int32_t kMasterB = 0x0A000002;
constexpr uint32_t kChunk = kRCP_ChunkSize;
const char kJobA[] = "ShotA20040305140709";
const char kJobB[] = "ShotB20040305140709";

FS_Locator LocatorOf(const std::string& path)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    return locator;
}

// What the failure is called, "" when there is none.
void SetFileDate(const std::string& path, const FS_DateTime& date)
{
    FS_SetModificationDate(LocatorOf(path), date);
}

// A control file that holds only its header and the section.
std::string ControlFileWith(const RCP_ControlFileEntries& entries)
{
    Strm_MemoryStream file;
    // The size field is 0 and the start field 0x18, or 24, which is also where the header ends, so
    // the writer puts the section directly behind it. The length 8 is passed because the literal
    // starts with zero bytes.
    const std::string header = std::string("HVDC header 0123") + std::string("\0\0\0\0\0\0\0\x18", 8);
    file.Write(header.data(), uint32_t(header.size()));
    RCP_WriteControlFileEntries(file, entries);
    return Bytes(file.GetBuffer(), file.GetSize());
}

// A master that speaks through its own transport client with bodies of its own making,
// for commands the client would never send.
class RawMaster {
public:
    RawMaster(const Net_Address& slave, int32_t id, const char* display)
        : fConnection(slave)
    {
        fConnection.SetTimeOut(30);
        fHeader.masterId = id;
        fHeader.jobFolderName.Set("Raw20040305140709");
        fHeader.jobDisplayName.Set(display);
    }

    const RCP_CommandHeader& Header() const { return fHeader; }

    // The whole result body.
    std::string Exchange(const std::function<void(Strm_MemoryStream&)>& build)
    {
        Strm_MemoryStream body;
        build(body);
        return Exchange(Bytes(body.GetBuffer(), body.GetSize()));
    }
    std::string Exchange(const std::string& body)
    {
        std::unique_ptr<RTP_Response> response = fConnection.Transact(body.data(), uint32_t(body.size()));
        return Bytes(response->GetBytes(), response->GetSize());
    }
    int Code(const std::function<void(Strm_MemoryStream&)>& build)
    {
        return CodeOf(Exchange(build));
    }
    // The code stands big-endian in bytes 9 and 10, after mark and version, so 00 0c gives 12. The
    // casts to uint8_t keep a byte above 0x7F from being sign-extended. A result shorter than 11
    // bytes gives -1, which no 16-bit code can equal.
    static int CodeOf(const std::string& result)
    {
        return result.size() >= 11 ? (uint8_t(result[9]) << 8) | uint8_t(result[10]) : -1;
    }

    // Returns void because ASSERT_EQ leaves the function with a bare return. That ends this method
    // alone, so the calling test goes on after a failed acquire.
    void Acquire()
    {
        ASSERT_EQ(0, Code([&](Strm_MemoryStream& s) { RCP_BuildAcquireCommand(s, fHeader); }));
    }

private:
    RTP_Connection fConnection;
    RCP_CommandHeader fHeader;
};

class RCPOverTheWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests end while the slave is still owned, and the owner is kept outside the
        // fixture, so each test starts from a reset.
        ResetSlave();
        fLocal = WorkingFolder() + "local\\";
        RemoveTree(fLocal);
        MakeFolder(fLocal);
        fSlave = std::make_unique<TestSlave>();
    }
    void TearDown() override
    {
        // The slave goes first, so that it is no longer serving commands when its state is reset
        // and the folder is removed.
        fSlave.reset();
        ResetSlave();
        RemoveTree(fLocal);
    }

    std::unique_ptr<TestControl> Master(int32_t id)
    {
        return std::make_unique<TestControl>(fSlave->GetAddress(), id);
    }
    // The slave names a job folder after the master's address, written with underscores, and the
    // job's display name. The defaults fit a loopback master that acquires under the name "Shot",
    // as many tests here do.
    std::string JobFolder(const char* master = "127_0_0_1", const char* display = "Shot")
    {
        return ProgramFolder() + master + "\\" + display + "\\";
    }

    std::string fLocal;
    std::unique_ptr<TestSlave> fSlave;
};

} // namespace

TEST_F(RCPOverTheWire, AcquireBusyAndRelease)
{
    auto a = Master(kMasterA);
    auto b = Master(kMasterB);
    a->Acquire(kJobA, "ShotA");
    EXPECT_EQ(kMasterA, RCP_GetOwnerId());

    try {
        b->Acquire(kJobB, "ShotB");
        FAIL() << "B acquired an owned slave";
    } catch (const RCP_SlaveIsBusyX& busy) {
        EXPECT_EQ(kMasterA, busy.GetOwnerId());
        EXPECT_STREQ("ShotA", busy.GetOwnerName().CStr());
    }
    EXPECT_EQ("RCP_SlaveIsBusyX", Thrown([&] { b->Release(); }));
    EXPECT_EQ(kMasterA, RCP_GetOwnerId());
    FWDynamicString owner;
    RCP_GetOwnerName(owner);
    EXPECT_STREQ("ShotA", owner.CStr());

    // Acquiring again replaces the names.
    a->Acquire(kJobA, "ShotA again");
    RCP_GetOwnerName(owner);
    EXPECT_STREQ("ShotA again", owner.CStr());

    a->Release();
    EXPECT_EQ(0, RCP_GetOwnerId());
    b->Acquire(kJobB, "ShotB");
    EXPECT_EQ(kMasterB, RCP_GetOwnerId());
    b->Release();
}

TEST_F(RCPOverTheWire, SameIdFromAnotherAddressIsAnotherMaster)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "ShotA");
    // A has acquired from the loopback address; the override makes the second master appear at
    // 192.168.1.20. Ownership is judged by id and address together, so carrying the same id does
    // not help it.
    fSlave->SetPeerOverride(0xC0A80114);
    auto impostor = Master(kMasterA);
    EXPECT_EQ("RCP_SlaveIsBusyX", Thrown([&] { impostor->Acquire(kJobB, "ShotB"); }));
    WriteWholeFile(fLocal + "f", "data");
    EXPECT_EQ("RCP_SlaveIsBusyX", Thrown([&] { impostor->SendFile(LocatorOf(fLocal + "f"), "f"); }));
    EXPECT_EQ("RCP_SlaveIsBusyX", Thrown([&] { impostor->Release(); }));
    EXPECT_EQ(kMasterA, RCP_GetOwnerId());
    EXPECT_EQ(uint32_t(Net_Address::kLoopback), RCP_GetOwnerAddress());
    a->Release();
}

TEST_F(RCPOverTheWire, FileCommandsOfAMasterThatDoesNotOwnTheSlaveAreBusy)
{
    WriteWholeFile(fLocal + "f", "data");
    auto b = Master(kMasterB);
    // With no owner a file command still gets the busy answer, now with id 0 and an empty name: a
    // slave must be acquired before it takes files.
    try {
        b->SendFile(LocatorOf(fLocal + "f"), "f");
        FAIL() << "an unowned slave took a file";
    } catch (const RCP_SlaveIsBusyX& busy) {
        EXPECT_EQ(0, busy.GetOwnerId());
        EXPECT_STREQ("", busy.GetOwnerName().CStr());
    }
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    a->SendFile(LocatorOf(fLocal + "f"), "f");
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { b->SendFile(LocatorOf(fLocal + "f"), "f"); },
             [&] { b->ReceiveFile(LocatorOf(fLocal + "g"), "f"); },
             [&] { b->StartRendering(); }}) {
        EXPECT_EQ("RCP_SlaveIsBusyX", Thrown(call));
    }
    EXPECT_FALSE(PathIsFile(fLocal + "g"));
}

TEST_F(RCPOverTheWire, TransfersEndWithAShortChunkAndAreStamped)
{
    struct Case {
        uint32_t size;
        std::vector<int32_t> sendProgress;
        std::vector<int32_t> receiveProgress;
    };
    const int32_t c = int32_t(kChunk);
    // A chunk shorter than kChunk ends a transfer, so a size that is an exact multiple needs an
    // empty one at the end: 2 * kChunk takes three chunks and repeats the last progress value.
    // Sending also reports 0 before the first chunk, while receiving reports once per chunk.
    const Case cases[] = {
        {0, {0, 0}, {0}},
        {1, {0, 1}, {1}},
        {kChunk, {0, c, c}, {c, c}},
        {kChunk + 1, {0, c, c + 1}, {c, c + 1}},
        {2 * kChunk, {0, c, 2 * c, 2 * c}, {c, 2 * c, 2 * c}},
    };
    // Stop-and-wait, and several chunks in flight: the same chunks, progress and copies.
    for (int32_t window : {1, 4}) {
    SCOPED_TRACE(window);
    auto a = Master(kMasterA);
    a->SetWindow(window);
    a->Acquire(kJobA, "Shot");
    uint32_t seed = 1;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.size);
        // The window is part of the name because the slave compares size and date: in the second
        // pass a file of the same name could count as current from the first pass, and no chunks
        // would be sent.
        const std::string name = "mat_" + std::to_string(window) + "_" + std::to_string(t.size);
        const std::string bytes = PatternBytes(t.size, seed++);
        WriteWholeFile(fLocal + name, bytes);
        const FS_DateTime date(2003, 11, 30, 23, 59, 58);
        SetFileDate(fLocal + name, date);

        fSlave->ClearCommands();
        a->calls.clear();
        a->SendFile(LocatorOf(fLocal + name), name.c_str());
        EXPECT_EQ(t.size / kChunk + 1, fSlave->CountCommands(kRCP_PutChunkCommand));
        EXPECT_EQ(t.sendProgress, a->Done());
        for (const auto& call : a->calls) {
            EXPECT_EQ(name, call.name);
            EXPECT_TRUE(call.sending);
            EXPECT_EQ(int32_t(t.size), call.total);
        }
        EXPECT_EQ(bytes, ReadWholeFile(JobFolder() + name));
        // The slave stamps its copy with the date of the master's file. The next send depends on
        // this: it asks whether the copy is current and sends nothing when size and date agree.
        EXPECT_EQ(date, FS_GetModificationDate(LocatorOf(JobFolder() + name)));

        // The slave's copy is current now: nothing more travels.
        fSlave->ClearCommands();
        a->calls.clear();
        a->SendFile(LocatorOf(fLocal + name), name.c_str());
        EXPECT_EQ(std::vector<uint8_t>{kRCP_IsCurrentCommand}, fSlave->GetCommands());
        EXPECT_TRUE(a->calls.empty());

        fSlave->ClearCommands();
        const std::string back = fLocal + "back_" + name;
        a->ReceiveFile(LocatorOf(back), name.c_str());
        EXPECT_EQ(t.size / kChunk + 1, fSlave->CountCommands(kRCP_GetChunkCommand));
        EXPECT_EQ(t.receiveProgress, a->Done());
        for (const auto& call : a->calls) {
            EXPECT_FALSE(call.sending);
            // A get-chunk answer carries a count and the data but no file size, so the receiving
            // side has no total to report and gives 0.
            EXPECT_EQ(0, call.total);
        }
        EXPECT_EQ(bytes, ReadWholeFile(back));
    }
    a->Release();
    }
}

TEST_F(RCPOverTheWire, AnEmptyFileReplacesAStaleCopy)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "f", PatternBytes(5000, 3));
    SetFileDate(fLocal + "f", FS_DateTime(2003, 0, 0, 0, 0, 0));
    a->SendFile(LocatorOf(fLocal + "f"), "f");
    // An empty file still takes one chunk, with index 0 and no data. That chunk has to cut the
    // 5000-byte copy to nothing and stamp it, or the old contents would remain.
    WriteWholeFile(fLocal + "f", "");
    SetFileDate(fLocal + "f", FS_DateTime(2004, 0, 0, 0, 0, 0));
    a->SendFile(LocatorOf(fLocal + "f"), "f");
    EXPECT_EQ(0, FileSize(JobFolder() + "f"));
    EXPECT_EQ(FS_DateTime(2004, 0, 0, 0, 0, 0), FS_GetModificationDate(LocatorOf(JobFolder() + "f")));
}

TEST_F(RCPOverTheWire, ChangedFilesAreSentAgain)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "f", "first");
    SetFileDate(fLocal + "f", FS_DateTime(2003, 0, 0, 0, 0, 0));
    a->SendFile(LocatorOf(fLocal + "f"), "f");

    struct Change {
        const char* contents;
        FS_DateTime date;
    };
    // The steps build on one another: the first changes the date alone, the second the contents
    // alone, and the third the length, from 5 to 6, with the date kept. Size and date are what is
    // compared, so the first and third are sent and the second is not, which leaves "first" on the
    // slave until "longer" arrives.
    for (const Change& change : {Change{"first", FS_DateTime(2003, 0, 0, 0, 0, 1)},
                                 Change{"other", FS_DateTime(2003, 0, 0, 0, 0, 1)},
                                 Change{"longer", FS_DateTime(2003, 0, 0, 0, 0, 1)}}) {
        WriteWholeFile(fLocal + "f", change.contents);
        SetFileDate(fLocal + "f", change.date);
        fSlave->ClearCommands();
        a->SendFile(LocatorOf(fLocal + "f"), "f");
        // Same size and date count as current: "other" is not sent again.
        const bool sameAsBefore = std::string(change.contents) == "other";
        EXPECT_EQ(sameAsBefore ? 0u : 1u, fSlave->CountCommands(kRCP_PutChunkCommand))
            << change.contents;
    }
    EXPECT_EQ("longer", ReadWholeFile(JobFolder() + "f"));
}

TEST_F(RCPOverTheWire, JobFolderIsNamedAfterTheMastersAddress)
{
    // Set before the master connects. 0xC0A80114 becomes the folder 192_168_1_20, which comes from
    // the peer address and not from the id kMasterA in the command header.
    fSlave->SetPeerOverride(0xC0A80114);
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "mat_1", "input");
    a->SendFile(LocatorOf(fLocal + "mat_1"), "mat_1");
    EXPECT_EQ("input", ReadWholeFile(ProgramFolder() + "192_168_1_20\\Shot\\mat_1"));
    EXPECT_TRUE(PathIsFolder(ProgramFolder() + "192_168_1_20\\Shot\\Temp"));
    EXPECT_FALSE(PathIsFolder(ProgramFolder() + "127_0_0_1"));
}

TEST_F(RCPOverTheWire, EveryFileCommandEmptiesTemp)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "f", "data");
    a->SendFile(LocatorOf(fLocal + "f"), "f");
    const std::string scratch = JobFolder() + "Temp\\scratch";
    struct Step {
        const char* what;
        std::function<void()> run;
        uint8_t command;
    };
    const Step steps[] = {
        {"is current", [&] { a->SendFile(LocatorOf(fLocal + "f"), "f"); }, kRCP_IsCurrentCommand},
        {"get chunk", [&] { a->ReceiveFile(LocatorOf(fLocal + "g"), "f"); }, kRCP_GetChunkCommand},
        {"put chunk",
         [&] {
             // The length goes from 4 to 12, so the slave's copy is out of date and a chunk is
             // sent. The first step leaves the file unchanged, so there the is-current command
             // travels alone.
             WriteWholeFile(fLocal + "f", "changed data");
             a->SendFile(LocatorOf(fLocal + "f"), "f");
         },
         kRCP_PutChunkCommand},
    };
    for (const Step& step : steps) {
        WriteWholeFile(scratch, "scratch");
        fSlave->ClearCommands();
        step.run();
        EXPECT_GT(fSlave->CountCommands(step.command), 0u) << step.what;
        EXPECT_FALSE(PathIsFile(scratch)) << step.what;
    }
}

TEST_F(RCPOverTheWire, NamesThatLeaveTheJobFolderAreRefusedWithCode1)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "f", "data");
    WriteWholeFile(fLocal + "kept", "kept");
    // These are parent folders, the folder itself, separators, drive and colon forms, Windows
    // device names and the empty name. "nul.img" is among them because Windows can take a device
    // name for the device even with an extension. The refusal is the general code 1, which the
    // client raises as RCP_ExceptionX.
    for (const char* name : {"..\\..\\escaped", "..", ".", "a/b", "C:\\escaped", "x:y", "CON",
                             "nul.img", ""}) {
        EXPECT_EQ("RCP_ExceptionX", Thrown([&] { a->SendFile(LocatorOf(fLocal + "f"), name); }))
            << name;
        EXPECT_EQ("RCP_ExceptionX", Thrown([&] { a->ReceiveFile(LocatorOf(fLocal + "kept"), name); }))
            << name;
    }
    EXPECT_EQ("kept", ReadWholeFile(fLocal + "kept"));
    EXPECT_FALSE(PathIsFile(ProgramFolder() + "escaped"));
    EXPECT_FALSE(PathIsFile(ProgramFolder() + "127_0_0_1\\escaped"));
    EXPECT_FALSE(PathIsFile(JobFolder() + "a"));
}

TEST_F(RCPOverTheWire, AJobDisplayNameThatLeavesTheFolderFailsEveryFileCommand)
{
    auto a = Master(kMasterA);
    // Acquiring under such a name succeeds. The name becomes part of a path when a file command
    // needs the job folder, so the refusal shows there and not here.
    a->Acquire(kJobA, "..\\..\\Shot");
    WriteWholeFile(fLocal + "f", "data");
    EXPECT_EQ("RCP_ExceptionX", Thrown([&] { a->SendFile(LocatorOf(fLocal + "f"), "f"); }));
    EXPECT_EQ("RCP_ExceptionX", Thrown([&] { a->ReceiveFile(LocatorOf(fLocal + "g"), "f"); }));
    EXPECT_FALSE(PathIsFolder(ProgramFolder() + "..\\Shot"));
    EXPECT_FALSE(PathIsFile(ProgramFolder() + "..\\Shot\\f"));
}

TEST_F(RCPOverTheWire, FetchingAMissingFileLeavesTheLocalFileAlone)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "frame", "the old frame");
    EXPECT_EQ("FS_FileNotFoundX", Thrown([&] { a->ReceiveFile(LocatorOf(fLocal + "frame"), "missing"); }));
    EXPECT_EQ("the old frame", ReadWholeFile(fLocal + "frame"));
    EXPECT_EQ(0, PartialFilesBeside(fLocal + "frame"));
    EXPECT_EQ("FS_FileNotFoundX", Thrown([&] { a->ReceiveFile(LocatorOf(fLocal + "new"), "missing"); }));
    EXPECT_FALSE(PathIsFile(fLocal + "new"));
    EXPECT_EQ(0, PartialFilesBeside(fLocal + "new"));
}

TEST_F(RCPOverTheWire, PutChunkTakesOnlyWhatAMasterSends)
{
    RawMaster raw(fSlave->GetAddress(), kMasterA, "Shot");
    raw.Acquire();
    const FS_DateTime date(2003, 5, 6, 7, 8, 9);
    const std::string data = PatternBytes(1000, 9);
    auto put = [&](int32_t index, const std::string& bytes) {
        return raw.Code([&](Strm_MemoryStream& s) {
            RCP_BuildPutChunkCommand(s, raw.Header(), "p", 0, date, index, bytes.data(),
                                     uint32_t(bytes.size()));
        });
    };
    // The same command with one field changed: chunk size, index, data length.
    auto patched = [&](size_t fromEnd, uint32_t value, size_t cut = 0) {
        // The fields before the data are index, chunk size and data length, four bytes each, so
        // they start 12, 8 and 4 bytes before it. The value is patched in big-endian, and cut then
        // drops bytes from the end of the data without changing the stated length.
        Strm_MemoryStream s;
        RCP_BuildPutChunkCommand(s, raw.Header(), "p", 0, date, 0, data.data(), uint32_t(data.size()));
        std::string body = Bytes(s.GetBuffer(), s.GetSize());
        const size_t at = body.size() - data.size() - fromEnd;
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        body.replace(at, 4, bytes, 4);
        return RawMaster::CodeOf(raw.Exchange(body.substr(0, body.size() - cut)));
    };
    EXPECT_EQ(2, patched(8, 1000)) << "chunk size other than 260240";
    EXPECT_EQ(2, patched(8, 0)) << "chunk size 0";
    EXPECT_EQ(2, patched(12, 0xFFFFFFFF)) << "negative index";
    // The byte position is index times chunk size. INT32_MAX / 260240 is 8251, and index 8252
    // would give 2147500480, which no longer fits a signed 32-bit number.
    EXPECT_EQ(2, patched(12, INT32_MAX / kChunk + 1)) << "index past the largest position";
    EXPECT_EQ(2, patched(4, 1001)) << "length beyond the body";
    EXPECT_EQ(2, patched(4, 0x80000000)) << "negative length";
    EXPECT_EQ(2, patched(4, 1000, 1)) << "body one byte short";
    EXPECT_FALSE(PathIsFile(JobFolder() + "p"));

    // The copy does not exist yet, so chunk 1 would start past its end and leave a gap. It is
    // refused before a file is created.
    EXPECT_EQ(2, put(1, data)) << "a chunk beyond the end of the copy";
    EXPECT_FALSE(PathIsFile(JobFolder() + "p"));
    EXPECT_EQ(2, put(0, std::string(kChunk + 1, 'x'))) << "more data than a chunk";

    EXPECT_EQ(0, put(0, std::string(kChunk, 'a')));
    EXPECT_EQ(0, put(1, data));
    EXPECT_EQ(int64_t(kChunk) + 1000, FileSize(JobFolder() + "p"));
    EXPECT_EQ(date, FS_GetModificationDate(LocatorOf(JobFolder() + "p")));
    // Chunk 0 of a new transfer replaces the old copy; an empty one leaves an empty file.
    EXPECT_EQ(0, put(0, ""));
    EXPECT_EQ(0, FileSize(JobFolder() + "p"));
}

TEST_F(RCPOverTheWire, GetChunkAtTheEndAndBeyond)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "f", PatternBytes(100, 5));
    a->SendFile(LocatorOf(fLocal + "f"), "f");

    // The raw master uses A's id and address on a connection of its own, so the slave takes it for
    // the owner without another acquire.
    RawMaster raw(fSlave->GetAddress(), kMasterA, "Shot");
    auto get = [&](int32_t index, int32_t size) {
        return raw.Exchange([&](Strm_MemoryStream& s) {
            RCP_BuildGetChunkCommand(s, raw.Header(), "f", 0, index, size);
        });
    };
    // The position is index times size, and a get may ask for less than kChunk, which a put may
    // not. In a file of 100 bytes, 1 * 100 is exactly the end and gives an empty chunk, 1 * 99
    // leaves the last byte, and 2 * 100 lies past the end and fails with code 6.
    EXPECT_EQ(FromHex("5243502052736c74 01 0000 00000000"), get(1, 100));
    EXPECT_EQ(FromHex("5243502052736c74 01 0000 00000001") + PatternBytes(100, 5).substr(99),
              get(1, 99));
    EXPECT_EQ(6, RawMaster::CodeOf(get(2, 100))) << "beyond the end";
    EXPECT_EQ(2, RawMaster::CodeOf(get(0, 0))) << "chunk size 0";
    EXPECT_EQ(2, RawMaster::CodeOf(get(0, int32_t(kChunk) + 1))) << "larger than one answer";
    EXPECT_EQ(2, RawMaster::CodeOf(get(-1, 100))) << "negative index";
    EXPECT_EQ(4, RawMaster::CodeOf(raw.Exchange([&](Strm_MemoryStream& s) {
        RCP_BuildGetChunkCommand(s, raw.Header(), "missing", 0, 0, 100);
    })));
}

TEST_F(RCPOverTheWire, PlainCommands)
{
    RawMaster a(fSlave->GetAddress(), kMasterA, "Shot");
    RawMaster b(fSlave->GetAddress(), kMasterB, "Other");
    auto plain = [](RawMaster& m, uint8_t code) {
        return m.Exchange([&](Strm_MemoryStream& s) { RCP_BuildPlainCommand(s, m.Header(), code); });
    };
    // Status needs no ownership: B gets it before the slave is acquired and again while A owns it.
    // The last bytes are rendering 1 and progress 01f4, or 500.
    EXPECT_EQ(FromHex("5243502052736c74 01 0000 01 01 01f4"), plain(b, kRCP_StatusCommand));
    for (uint8_t unknown : {0, 9, 200})
        EXPECT_EQ(FromHex("5243502052736c74 01 0002"), plain(a, unknown)) << int(unknown);
    // A slave that nobody owns honours nobody's abort; an owner of id 0 would read as nobody.
    EXPECT_EQ(FromHex("5243502052736c74 01 0003 00000000 00000000"), plain(a, kRCP_AbortCommand));
    RawMaster nobody(fSlave->GetAddress(), 0, "Zero");
    EXPECT_EQ(FromHex("5243502052736c74 01 0002"), plain(nobody, kRCP_AcquireCommand));
    EXPECT_EQ(0, RCP_GetOwnerId());
    a.Acquire();
    EXPECT_EQ(FromHex("5243502052736c74 01 0003 0a000001 00000004 53686f74"),
              plain(b, kRCP_AbortCommand));
    EXPECT_EQ(FromHex("5243502052736c74 01 0003 0a000001 00000004 53686f74"),
              plain(b, kRCP_AcquireCommand));
    EXPECT_EQ(FromHex("5243502052736c74 01 0000"), plain(a, kRCP_AbortCommand));
    EXPECT_EQ(FromHex("5243502052736c74 01 0000 01 01 01f4"), plain(b, kRCP_StatusCommand));
    EXPECT_EQ(FromHex("5243502052736c74 01 0000"), plain(a, kRCP_ReleaseCommand));
    EXPECT_EQ(FromHex("5243502052736c74 01 0000"), plain(b, kRCP_ReleaseCommand))
        << "releasing a slave that nobody owns";
}

TEST_F(RCPOverTheWire, StatusThroughTheClient)
{
    auto a = Master(kMasterA);
    int32_t rendering = -1;
    uint16_t progress = 0;
    a->GetStatus(rendering, progress);
    EXPECT_EQ(1, rendering);
    EXPECT_EQ(500, progress);
}

TEST_F(RCPOverTheWire, DefaultRenderHandler)
{
    auto a = Master(kMasterA);
    auto b = Master(kMasterB);
    EXPECT_EQ("RCP_SlaveIsBusyX", Thrown([&] { a->StartRendering(); })) << "nobody owns it";
    a->Acquire(kJobA, "Shot");
    EXPECT_EQ("FS_FileNotFoundX", Thrown([&] { a->StartRendering(); })) << "no control file";

    // A control file with one input, one output, one temporary file and one plug-in.
    RCP_ControlFileEntries entries(4);
    // The flags decide where a local path ends up: 0x00 and 0x01 in the job folder, 0x04 in its
    // Temp folder, 0x10 in the plug-in folder under the program folder. The leading "C:" is
    // dropped and the file name kept, as the expected paths below show.
    const int32_t flags[] = {0x00, 0x01, 0x04, 0x10};
    const char* names[] = {"mat_1", "Drovemark_Output.img", "scratch", "blur.dll"};
    for (int i = 0; i < 4; ++i) {
        entries[i].SetFlags(flags[i]);
        FS_Locator local;
        local.AppendComponent("C:");
        local.AppendComponent(names[i]);
        entries[i].SetLocalPath(local);
    }
    WriteWholeFile(fLocal + "control.ccn", ControlFileWith(entries));
    a->SendFile(LocatorOf(fLocal + "control.ccn"), "Pixlor_temp");
    EXPECT_TRUE(PathIsFile(JobFolder() + "Pixlor_temp.ccn"));
    // Every frame's control file has that name: the slave's copy is never current.
    fSlave->ClearCommands();
    a->SendFile(LocatorOf(fLocal + "control.ccn"), "Pixlor_temp");
    EXPECT_EQ(1u, fSlave->CountCommands(kRCP_PutChunkCommand));

    EXPECT_EQ("RCP_SlaveIsBusyX", Thrown([&] { b->StartRendering(); }));
    EXPECT_FALSE(PathIsFile(ProgramFolder() + "Pixlor.ccn"));

    // The last frame's image goes before the next frame, so that a renderer that writes
    // nothing is not answered with it.
    WriteWholeFile(JobFolder() + "Drovemark_Output.img", "the last frame");
    // There is no renderer in the program folder, so the start fails, but after the old image has
    // been deleted and Pixlor.ccn written. That order lets the test examine both.
    EXPECT_EQ("RCP_PixlorNotFoundX", Thrown([&] { a->StartRendering(); }));
    EXPECT_FALSE(PathIsFile(JobFolder() + "Drovemark_Output.img"));
    // The renderer's copy points into the slave's folders.
    Strm_FileStream stream(LocatorOf(ProgramFolder() + "Pixlor.ccn"), 0, false);
    RCP_ControlFileEntries repointed;
    RCP_ReadControlFileEntries(stream, repointed);
    ASSERT_EQ(4u, repointed.size());
    const std::string expected[] = {JobFolder() + "mat_1", JobFolder() + "Drovemark_Output.img",
                                    JobFolder() + "Temp\\scratch",
                                    ProgramFolder() + "ZA Dodurar\\blur.dll"};
    for (int i = 0; i < 4; ++i) {
        FS_Locator local;
        repointed[i].GetLocalPath(local);
        FWDynamicString text;
        FS_LocatorToPath(local, text, false);
        EXPECT_EQ(expected[i], text.CStr()) << i;
    }
    // The temporary-file flag 0x04 is gone from the renderer's copy, where the path already points
    // into Temp.
    EXPECT_EQ(0, repointed[2].GetFlags());
}

TEST_F(RCPOverTheWire, ARendererThatCannotStartIsCode11)
{
    auto a = Master(kMasterA);
    a->Acquire(kJobA, "Shot");
    WriteWholeFile(fLocal + "control.ccn", ControlFileWith({}));
    a->SendFile(LocatorOf(fLocal + "control.ccn"), "Pixlor_temp");

    const std::string renderer = ProgramFolder() + "Pixlor";
    // A file of the right name that is not a program gets past the search for the renderer and
    // fails at launch, which raises a different exception from a missing one. It is deleted
    // afterwards because DefaultRenderHandler expects to find none.
    WriteWholeFile(renderer, "not a program");
    EXPECT_EQ("RCP_CantLaunchPixlorX", Thrown([&] { a->StartRendering(); }));
    DeleteFileA(renderer.c_str());
}

TEST(RCPStatusAnswer, ReportsTheRenderersStateAsTheMasterReadsIt)
{
    // working, finished, error, aborted: what a slave program that watches the renderer
    // knows, and what its master makes of the answer.
    struct Case {
        bool working, finished, error, aborted;
        const char* body;
        const char* thrown;
        int32_t rendering;
        uint16_t progress;
    };
    // Error wins over aborted, and aborted over success, giving codes 12, 13 and 0. Rendering is 1
    // when working is set and none of the others is. Progress is 03e8, or 1000, when finished is
    // set, even beside an error.
    const Case cases[] = {
        {false, false, false, false, "0000 01 00 0000", "", 0, 0},
        {true, false, false, false, "0000 01 01 0000", "", 1, 0},
        {true, true, false, false, "0000 01 00 03e8", "", 0, 1000},
        {false, true, false, false, "0000 01 00 03e8", "", 0, 1000},
        {true, false, true, false, "000c 01 00 0000", "RCP_PixlorErrorX", 0, 0},
        {true, false, false, true, "000d 01 00 0000", "RCP_PixlorWasAbortedX", 0, 0},
        {true, false, true, true, "000c 01 00 0000", "RCP_PixlorErrorX", 0, 0},
        {true, true, true, false, "000c 01 00 03e8", "RCP_PixlorErrorX", 0, 0},
    };
    Net_Connection listener;
    // Port 0 lets the system choose a free port, and the client asks the listener for its number.
    // Listening starts before the thread does, so the client can connect even if the thread has
    // not yet reached Accept.
    listener.Listen(Net_Address(0u, uint16_t(0)));
    std::string slaveFailure;
    std::thread slave([&] {
        // Thrown catches what the server code throws, since an exception that leaves a
        // std::thread's function ends the process. The name is handed over in slaveFailure, which
        // is read after the join.
        slaveFailure = Thrown([&] {
            Net_Address peer;
            RTP_Server server(listener.Accept(peer));
            server.SetTimeOut(30);
            // Each case is asked for twice: once for the bytes, once through the client.
            for (const Case& c : cases) {
                for (int i = 0; i < 2; ++i) {
                    std::unique_ptr<RTP_Request> request = server.ReceiveRequest();
                    // The answer is chosen by the loop and not by what the request says, so both
                    // sides must walk the cases in the same order with two requests per case.
                    RCP_SendStatusResult(server, *request, c.working, c.finished, c.error,
                                         c.aborted);
                }
            }
        });
    });
    {
        TestControl master(Net_Address(Net_Address::kLoopback, listener.GetBoundPort()), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.body);
            const std::unique_ptr<RTP_Response> raw = master.GetTransport().Transact("status", 6);
            EXPECT_EQ(FromHex(std::string("5243502052736c74 01 ") + c.body),
                      Bytes(raw->GetBytes(), raw->GetSize()));
            int32_t rendering = -1;
            uint16_t progress = 9999;
            EXPECT_EQ(c.thrown, Thrown([&] { master.GetStatus(rendering, progress); }));
            if (*c.thrown == 0) {
                EXPECT_EQ(c.rendering, rendering);
                EXPECT_EQ(c.progress, progress);
            }
        }
    }
    slave.join();
    EXPECT_EQ("", slaveFailure);
}
