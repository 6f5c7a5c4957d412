/*
 * Pins the byte layout of RCP commands and results by comparing what the builders and writers put
 * into a memory stream with hex strings written by hand, and feeds both well-formed and damaged
 * bytes to the readers. Integers travel big-endian, and strings as a four-byte count followed by
 * the characters without a terminator. Commands open with an eight-byte mark, a version, the
 * master's id and two job names; results open with another mark, a version and a two-byte code. A
 * deliberate change to the wire format has to be made in these strings as well.
 */
#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"
#include "RCP_Commands.h"
#include "RCP_ExceptionX.h"

#include "Env_ExceptionX.h"
#include "FS_DateTime.h"
#include "FS_Exception.h"
#include "FWStr.h"
#include "HexBytes.h"
#include "RTP_Request.h"
#include "Strm_MemoryStream.h"

#include "ThrownName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace Quarrix;

namespace {

std::string Contents(Strm_MemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
}

RCP_CommandHeader MakeHeader(int32_t id, const char* folder, const char* display)
{
    RCP_CommandHeader header;
    header.masterId = id;
    header.jobFolderName.Set(folder);
    header.jobDisplayName.Set(display);
    return header;
}

// Sizes the request's body through the constructor, then fills it in place. The copy is skipped
// for an empty body, because memcpy needs valid pointers even for a length of zero.
RTP_Request MakeRequest(const std::string& body)
{
    RTP_Request request(1, 1, static_cast<uint32_t>(body.size()));
    if (!body.empty())
        std::memcpy(request.GetBody().data(), body.data(), body.size());
    return request;
}

// The name of what the call throws, "" when it returns.
// 192.168.1.20, job "Shot20040305140709" shown as "Shot".
const char kHeaderHex[] =
    "52435020436d6e64 01 c0a80114"
    "00000012 53686f743230303430333035313430373039"
    "00000004 53686f74";

// The same date as kDateHex: the year takes two bytes, 2004 being 07d4, and the other five fields
// one byte each, so 14 becomes 0e.
const FS_DateTime kDate(2004, 2, 4, 14, 7, 9);
const char kDateHex[] = "07d4 02 04 0e 07 09";
constexpr uint32_t kImageType = 0x48564449;  // 'HVDI'

} // namespace

TEST(RCPCommandLayout, EveryBuilderWritesHeaderCodeVersionAndArguments)
{
    const RCP_CommandHeader header = MakeHeader(int32_t(0xC0A80114), "Shot20040305140709", "Shot");
    struct Case {
        const char* what;
        std::function<void(Strm_MemoryStream&)> build;
        std::string argumentsHex;
    };
    const Case cases[] = {
        {"acquire", [&](Strm_MemoryStream& s) { RCP_BuildAcquireCommand(s, header); }, "01 01"},
        {"release", [&](Strm_MemoryStream& s) { RCP_BuildReleaseCommand(s, header); }, "02 01"},
        {"is current",
         [&](Strm_MemoryStream& s) {
             RCP_BuildIsCurrentCommand(s, header, "mat_7", kImageType, 1000, kDate);
         },
         std::string("03 01 00000005 6d61745f37 48564449 000003e8 ") + kDateHex},
        {"put chunk",
         [&](Strm_MemoryStream& s) {
             // The caller gives no chunk size: the builder adds it between index and data length.
             // The expected tail reads 2, then 0003f890, which is 260240, then 3 and the three
             // bytes. The get-chunk builder takes that size as an argument instead.
             RCP_BuildPutChunkCommand(s, header, "mat_7", kImageType, kDate, 2, "xyz", 3);
         },
         std::string("04 01 00000005 6d61745f37 48564449 ") + kDateHex +
             " 00000002 0003f890 00000003 78797a"},
        {"empty put chunk",
         [&](Strm_MemoryStream& s) {
             RCP_BuildPutChunkCommand(s, header, "m", kImageType, kDate, 0, nullptr, 0);
         },
         std::string("04 01 00000001 6d 48564449 ") + kDateHex + " 00000000 0003f890 00000000"},
        {"get chunk",
         [&](Strm_MemoryStream& s) {
             RCP_BuildGetChunkCommand(s, header, "Drovemark_Output.img", kImageType, 3, 260240);
         },
         "05 01 00000014 44726f76656d61726b5f4f75747075742e696d67 48564449 00000003 0003f890"},
        {"render", [&](Strm_MemoryStream& s) { RCP_BuildRenderCommand(s, header); }, "06 01"},
        {"status", [&](Strm_MemoryStream& s) { RCP_BuildStatusCommand(s, header); }, "07 01"},
        {"abort", [&](Strm_MemoryStream& s) { RCP_BuildPlainCommand(s, header, 8); }, "08 01"},
    };
    for (const Case& c : cases) {
        Strm_MemoryStream stream;
        c.build(stream);
        EXPECT_EQ(FromHex(std::string(kHeaderHex) + c.argumentsHex), Contents(stream)) << c.what;
    }
}

TEST(RCPCommandLayout, EmptyNamesAreFourZeroBytes)
{
    Strm_MemoryStream stream;
    RCP_BuildAcquireCommand(stream, MakeHeader(0, "", ""));
    EXPECT_EQ(FromHex("52435020436d6e64 01 00000000 00000000 00000000 01 01"), Contents(stream));
}

TEST(RCPStrings, ReadKeepsWhatTheStringHolds)
{
    const std::string text(300, 'k');
    Strm_MemoryStream stream;
    // The full count of 300 is written while the target holds 255 characters. The reader must
    // still step over the remaining 45; otherwise the second read would take four 'k' bytes for a
    // count and never reach "next".
    RCP_WriteCString(stream, text.c_str());
    RCP_WriteCString(stream, "next");
    stream.SetPosition(0);
    FWStr<255> cut;
    RCP_ReadString(stream, cut);
    EXPECT_EQ(std::string(255, 'k'), cut.CStr());
    FWStr<255> next("old");
    RCP_ReadString(stream, next);
    EXPECT_STREQ("next", next.CStr());
}

TEST(RCPStrings, CountsTheBodyCannotHoldEndTheData)
{
    // The counts promise more than follows: 0xffffffff with nothing behind it, 5 with two bytes,
    // 0x7fffffff with one. The large ones would overflow 32-bit arithmetic if they were simply
    // added to a position.
    for (const char* hex : {"ffffffff", "00000005 6162", "7fffffff 61"}) {
        const std::string bytes = FromHex(hex);
        Strm_MemoryStream stream(const_cast<char*>(bytes.data()), uint32_t(bytes.size()));
        FWStr<255> text("untouched");
        EXPECT_THROW(RCP_ReadString(stream, text), FS_EndOfDataX) << hex;
    }
}

TEST(RCPDates, SevenBytesRoundTrip)
{
    Strm_MemoryStream stream;
    RCP_WriteDate(stream, kDate);
    EXPECT_EQ(FromHex(kDateHex), Contents(stream));
    stream.SetPosition(0);
    FS_DateTime date;
    RCP_ReadDate(stream, date);
    EXPECT_EQ(kDate, date);
}

TEST(RCPResults, HeaderLayout)
{
    Strm_MemoryStream stream;
    RCP_WriteResultHeader(stream, 13);
    EXPECT_EQ(FromHex("5243502052736c74 01 000d"), Contents(stream));
}

TEST(RCPResults, HeaderChecks)
{
    struct Case {
        const char* hex;
        const char* thrown;
    };
    // A result header is 11 bytes: eight of mark, one of version, two of code. The failing cases
    // are one byte short, empty, wrong in the fifth byte, and of version 2. On success the
    // position must stand at 11, where the data behind the header begins.
    const Case cases[] = {
        {"5243502052736c74 01 0000", ""},
        {"5243502052736c74 01 00", "RCP_BadResponseX"},
        {"", "RCP_BadResponseX"},
        {"5243502043736c74 01 0000", "RCP_BadResponseX"},
        {"5243502052736c74 02 0000", "RCP_BadResponseX"},
    };
    for (const Case& c : cases) {
        const std::string body = FromHex(c.hex);
        uint32_t position = 0;
        EXPECT_EQ(c.thrown, Thrown([&] {
                      RCP_ReadResultHeader(reinterpret_cast<const uint8_t*>(body.data()),
                                           uint32_t(body.size()), position);
                  }))
            << c.hex;
        if (*c.thrown == 0) {
            EXPECT_EQ(11u, position);
        }
    }
}

TEST(RCPResults, EveryCodeRaisesItsException)
{
    struct Case {
        uint16_t code;
        const char* thrown;
    };
    // Code 3 is left out because it needs owner data after the header; the tests below cover it.
    // Codes without a class of their own, such as 14 and 65535, must still throw the base
    // RCP_ExceptionX, so that an unknown failure is not taken for success.
    const Case cases[] = {
        {0, ""},
        {1, "RCP_ExceptionX"},
        {2, "RCP_BadRequestX"},
        {4, "FS_FileNotFoundX"},
        {5, "FS_DiskFullX"},
        {6, "FS_EndOfDataX"},
        {7, "FS_ReadErrorX"},
        {8, "FS_WriteErrorX"},
        {9, "FS_InvalidPrivilegeX"},
        {10, "RCP_PixlorNotFoundX"},
        {11, "RCP_CantLaunchPixlorX"},
        {12, "RCP_PixlorErrorX"},
        {13, "RCP_PixlorWasAbortedX"},
        {14, "RCP_ExceptionX"},
        {65535, "RCP_ExceptionX"},
    };
    for (const Case& c : cases) {
        Strm_MemoryStream body;
        RCP_WriteResultHeader(body, c.code);
        uint32_t position;
        EXPECT_EQ(c.thrown, Thrown([&] {
                      RCP_ReadResultHeader(body.GetBuffer(), body.GetSize(), position);
                  }))
            << c.code;
    }
}

TEST(RCPResults, BusyCarriesOwnerIdAndName)
{
    // After code 3 come the owner's id in four bytes and a counted name. This id has its top bit
    // set and is negative as int32_t, which is why the expected value is cast.
    const std::string body = FromHex("5243502052736c74 01 0003 c0a80114 00000004 53686f74");
    try {
        uint32_t position;
        RCP_ReadResultHeader(reinterpret_cast<const uint8_t*>(body.data()),
                             uint32_t(body.size()), position);
        FAIL() << "no exception";
    } catch (const RCP_SlaveIsBusyX& busy) {
        EXPECT_EQ(int32_t(0xC0A80114), busy.GetOwnerId());
        EXPECT_STREQ("Shot", busy.GetOwnerName().CStr());
        EXPECT_STREQ("RCP_SlaveIsBusyX", busy.GetName());
    }
}

TEST(RCPResults, BusyNameIsCutTo255)
{
    Strm_MemoryStream body;
    RCP_WriteResultHeader(body, 3);
    const std::string name(300, 'n');
    // This is the owner id 7; the length is given because the literal starts with zero bytes.
    // RCP_ThrowForResult is then called directly, with 11 as the position just past the header.
    body.Write("\0\0\0\7", 4);
    RCP_WriteCString(body, name.c_str());
    try {
        RCP_ThrowForResult(3, body.GetBuffer(), body.GetSize(), 11);
        FAIL() << "no exception";
    } catch (const RCP_SlaveIsBusyX& busy) {
        EXPECT_EQ(7, busy.GetOwnerId());
        EXPECT_EQ(std::string(255, 'n'), busy.GetOwnerName().CStr());
    }
}

TEST(RCPResults, BusyOwnerDataThatDoesNotFitIsABadResponse)
{
    // In order: no owner data, three bytes of the id, an id without a name, three bytes of the
    // name's count, a count of 5 with two characters, and a count of 0xffffffff with one.
    // RCP_ReadString alone reports such counts as FS_EndOfDataX, but a caller reading a result
    // must see RCP_BadResponseX.
    for (const char* data : {"", "000007", "00000007", "00000007 000000", "00000007 00000005 4142",
                             "00000007 ffffffff 41"}) {
        const std::string body = FromHex(std::string("5243502052736c74 01 0003 ") + data);
        uint32_t position;
        EXPECT_EQ("RCP_BadResponseX", Thrown([&] {
                      RCP_ReadResultHeader(reinterpret_cast<const uint8_t*>(body.data()),
                                           uint32_t(body.size()), position);
                  }))
            << data;
    }
}

TEST(RCPParseCommand, ReadsHeaderAndCode)
{
    Strm_MemoryStream stream;
    RCP_BuildGetChunkCommand(stream, MakeHeader(0x7F000001, "Job12345678901234", "Job"), "f", 0,
                             1, 260240);
    const RTP_Request request = MakeRequest(Contents(stream));
    int32_t id = 0;
    FWStr<255> folder;
    FWStr<255> display;
    uint32_t position = 0;
    EXPECT_EQ(5, RCP_ParseCommand(request, id, folder, display, position));
    EXPECT_EQ(0x7F000001, id);
    EXPECT_STREQ("Job12345678901234", folder.CStr());
    EXPECT_STREQ("Job", display.CStr());
    // The terms are mark, version, id, folder count, folder, display count, display and command
    // code, 42 in all. Parsing stops just after the code, at the command's own version byte, and
    // leaves the arguments unread.
    EXPECT_EQ(8u + 1 + 4 + 4 + 17 + 4 + 3 + 1, position);
}

TEST(RCPParseCommand, DamagedHeadersAreBadRequests)
{
    Strm_MemoryStream good;
    RCP_BuildAcquireCommand(good, MakeHeader(1, "a", "b"));
    const std::string whole = Contents(good);
    // The whole command is 25 bytes. Byte 4 lies in the mark, byte 8 is the version, and byte 13
    // is the high byte of the folder name's count, which becomes 0x7F000001. The cuts at 5 and 20
    // fall inside the mark and inside the display name's count; dropping the last two bytes
    // removes the command code and its version.
    std::string wrongMagic = whole;
    wrongMagic[4] = 'X';
    std::string wrongVersion = whole;
    wrongVersion[8] = 2;
    std::string hugeName = whole;
    hugeName[13] = char(0x7F);
    const std::string cases[] = {wrongMagic, wrongVersion, hugeName, whole.substr(0, 5),
                                 whole.substr(0, 20), whole.substr(0, whole.size() - 2), ""};
    for (const std::string& body : cases) {
        const RTP_Request request = MakeRequest(body);
        int32_t id;
        FWStr<255> folder;
        FWStr<255> display;
        uint32_t position;
        EXPECT_THROW(RCP_ParseCommand(request, id, folder, display, position), RCP_BadRequestX)
            << body.size();
    }
}

TEST(RCPExceptions, NamesAreTheClassNames)
{
    // Objects and names are matched by index, so the two arrays must keep the same order. GetName
    // is called and the objects are deleted through base pointers, so both GetName and the
    // destructor have to be virtual.
    const RCP_ExceptionX* all[] = {new RCP_ExceptionX,        new RCP_BadRequestX,
                                   new RCP_BadResponseX,      new RCP_SlaveIsBusyX,
                                   new RCP_BadFileNameX,      new RCP_PixlorNotFoundX,
                                   new RCP_CantLaunchPixlorX, new RCP_PixlorErrorX,
                                   new RCP_PixlorWasAbortedX};
    const char* names[] = {"RCP_ExceptionX",        "RCP_BadRequestX",  "RCP_BadResponseX",
                           "RCP_SlaveIsBusyX",      "RCP_BadFileNameX", "RCP_PixlorNotFoundX",
                           "RCP_CantLaunchPixlorX", "RCP_PixlorErrorX", "RCP_PixlorWasAbortedX"};
    for (size_t i = 0; i < sizeof all / sizeof all[0]; ++i) {
        EXPECT_STREQ(names[i], all[i]->GetName());
        delete all[i];
    }
}
