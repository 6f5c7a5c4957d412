/*
 * Pins the packet format and the checksum against fixed values, and the names the exceptions
 * report. Checksums are compared both with literal results and with SlowAdler32, the plain
 * reference sum. Packets built by RTP_BuildRequest and RTP_BuildResponse are compared as whole
 * byte strings, while RTP_ParseHeader is fed bytes made by TestPacket, so building and parsing are
 * tested apart.
 */
#include "RTP_ExceptionX.h"
#include "RTP_Packet.h"

#include "HexBytes.h"
#include "RTPTestPackets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(RTP_PacketTest, Adler32OfKnownTexts)
{
    // The low half is 1 plus the byte sum, the high half the sum of the low halves after each
    // byte. For "abc" the low half runs 98, 196, 295 (0x127), and the high half ends at 589
    // (0x24D).
    const struct {
        std::string text;
        uint32_t checksum;
    } cases[] = {
        {"", 1u},
        {"a", 0x00620062u},
        {"abc", 0x024D0127u},
        {"Wikipedia", 0x11E60398u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.checksum, RTP_Adler32(c.text.data(), static_cast<uint32_t>(c.text.size())))
            << c.text;
    // A null pointer is allowed with length 0 and yields the starting value 1.
    EXPECT_EQ(1u, RTP_Adler32(nullptr, 0));
}

TEST(RTP_PacketTest, Adler32OfLongRunsMatchesTheSumsReducedAfterEveryByte)
{
    // All 0xFF is the worst case for the deferred reduction; the lengths straddle its block.
    for (size_t length : {5551u, 5552u, 5553u, 11104u, 260240u, 1048576u}) {
        const std::string ones(length, '\xFF');
        EXPECT_EQ(SlowAdler32(ones), RTP_Adler32(ones.data(), static_cast<uint32_t>(length)))
            << length;
    }
    std::string mixed(300000, '\0');
    // Varied bytes make the result depend on their order, which a run of equal bytes can't show.
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<char>(i * 131 + i / 7);
    EXPECT_EQ(SlowAdler32(mixed), RTP_Adler32(mixed.data(), static_cast<uint32_t>(mixed.size())));
    // Continuing from a running value equals one pass over the whole.
    const uint32_t head = RTP_Adler32(mixed.data(), 100000);
    EXPECT_EQ(SlowAdler32(mixed),
              RTP_Adler32Update(head, mixed.data() + 100000, static_cast<uint32_t>(mixed.size() - 100000)));
}

TEST(RTP_PacketTest, RequestAndResponseAreLaidOutByteForByte)
{
    const std::string body = "Wikipedia";
    // The header takes 32 bytes: 8 magic, 1 version, four 4-byte big-endian numbers and 7 filler,
    // with the body right behind it.
    EXPECT_EQ(FromHex("52 54 50 52 65 71 73 74"  // RTPReqst
                      "01"
                      "00 00 00 01"               // connection id
                      "00 00 00 02"               // sequence number
                      "11 E6 03 98"               // Adler-32 of the body
                      "00 00 00 09"               // body length
                      "31 32 33 34 35 36 37") +   // 1234567
                  body,
              AsString(RTP_BuildRequest(1, 2, body.data(), 9)));
    // A negative id goes out in two's complement, and an empty body has checksum 1, not 0.
    EXPECT_EQ(FromHex("52 54 50 52 73 70 6E 73"  // RTPRspns
                      "01"
                      "FF FF FF FE"
                      "7F FF FF FF"
                      "00 00 00 01"
                      "00 00 00 00"
                      "31 32 33 34 35 36 37"),
              AsString(RTP_BuildResponse(-2, 0x7FFFFFFF, nullptr, 0)));
}

TEST(RTP_PacketTest, AHeaderReadsBackItsFields)
{
    TestPacket packet;
    packet.connectionId = -7;
    packet.sequence = 123456789;
    packet.body = std::string(300, 'x');
    const std::string bytes = packet.Bytes();
    uint8_t header[kRTP_HeaderSize];
    std::copy(bytes.begin(), bytes.begin() + kRTP_HeaderSize, header);
    RTP_Header parsed = RTP_ParseHeader(header);
    // The length is passed because the 8 magic bytes fill their field with no terminator to rely
    // on.
    EXPECT_EQ("RTPReqst", std::string(parsed.magic, 8));
    EXPECT_EQ(-7, parsed.connectionId);
    EXPECT_EQ(123456789, parsed.sequence);
    EXPECT_EQ(SlowAdler32(packet.body), parsed.checksum);
    EXPECT_EQ(300u, parsed.bodyLength);
}

TEST(RTP_ExceptionTest, EachClassAnswersItsName)
{
    const RTP_ExceptionX base;
    const RTP_CantConnectX cantConnect;
    const RTP_RetryLimitX retryLimit;
    const RTP_TimeOutX timeOut;
    const RTP_RequestX request;
    const RTP_ResponseX response;
    const struct {
        const RTP_ExceptionX* exception;
        const char* name;
    } cases[] = {
        {&base, "RTP_ExceptionX"},         {&cantConnect, "RTP_CantConnectX"},
        {&retryLimit, "RTP_RetryLimitX"},  {&timeOut, "RTP_TimeOutX"},
        {&request, "RTP_RequestX"},        {&response, "RTP_ResponseX"},
    };
    // The call goes through a base pointer, so a class that fails to override GetName shows up
    // here.
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, c.exception->GetName());
    RTP_RetryLimitX copy(retryLimit);
    copy = retryLimit;
    EXPECT_STREQ("RTP_RetryLimitX", copy.GetName());
}
