/*
 * Builds packets as plain byte strings with its own number and checksum code, independent of the
 * transport under test. TestPacket writes a 32-byte header and then the body: magic at offset 0,
 * version at 8, connection id at 9, sequence at 13, checksum at 17, length at 21, filler at 25.
 * Checksum and length follow from the body unless a test overrides them.
 */
#ifndef RENDERFARM_TESTS_RTPTESTPACKETS_H
#define RENDERFARM_TESTS_RTPTESTPACKETS_H

// Packets set out field by field, as a foreign peer would write them, damaged on request.

#include <cstdint>
#include <string>

inline std::string BigEndian(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

inline uint32_t ReadBigEndian(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // The cast to uint8_t keeps a byte such as 0xFF from being sign-extended and setting all the
    // higher bits.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Adler-32 the slow way: both sums reduced after every byte.
inline uint32_t SlowAdler32(const std::string& bytes)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // For "ok" a ends at 1 + 111 + 107 = 219 and b at 112 + 219 = 331, giving 0x014B00DB.
    return (b << 16) | a;
}

struct TestPacket {
    std::string magic = "RTPReqst";
    uint8_t version = 1;
    int32_t connectionId = 1;
    int32_t sequence = 1;
    std::string body = "body";
    // Set to override what the header announces.
    bool ownChecksum = false;
    uint32_t checksum = 0;
    bool ownLength = false;
    uint32_t length = 0;
    std::string filler = "1234567";

    std::string Bytes() const
    {
        std::string bytes = magic.substr(0, 8);
        bytes += static_cast<char>(version);
        bytes += BigEndian(static_cast<uint32_t>(connectionId));
        bytes += BigEndian(static_cast<uint32_t>(sequence));
        bytes += BigEndian(ownChecksum ? checksum : SlowAdler32(body));
        bytes += BigEndian(ownLength ? length : static_cast<uint32_t>(body.size()));
        bytes += filler.substr(0, 7);
        return bytes + body;
    }
};

inline TestPacket Response(int32_t connectionId, int32_t sequence, const std::string& body)
{
    TestPacket packet;
    packet.magic = "RTPRspns";
    packet.connectionId = connectionId;
    packet.sequence = sequence;
    packet.body = body;
    return packet;
}

#endif
