#include "RTP_Packet.h"

#include <cstring>

const char kRTP_RequestMagic[8] = {'R', 'T', 'P', 'R', 'e', 'q', 's', 't'};
const char kRTP_ResponseMagic[8] = {'R', 'T', 'P', 'R', 's', 'p', 'n', 's'};

namespace {

constexpr uint32_t kAdlerModulus = 65521;
// The most bytes after which the sums, started below the modulus, still fit in 32 bits.
constexpr uint32_t kAdlerBlock = 5552;

const char kFiller[7] = {'1', '2', '3', '4', '5', '6', '7'};

void PutLong(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t GetLong(const uint8_t* at)
{
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | static_cast<uint32_t>(at[3]);
}

std::vector<uint8_t> Build(const char (&magic)[8], int32_t connectionId, int32_t sequence,
                           const void* body, uint32_t length)
{
    std::vector<uint8_t> packet(kRTP_HeaderSize + static_cast<size_t>(length));
    uint8_t* p = packet.data();
    std::memcpy(p, magic, 8);
    p[8] = 1;
    PutLong(p + 9, static_cast<uint32_t>(connectionId));
    PutLong(p + 13, static_cast<uint32_t>(sequence));
    PutLong(p + 17, RTP_Adler32(body, length));
    PutLong(p + 21, length);
    std::memcpy(p + 25, kFiller, sizeof kFiller);
    if (length > 0)
        std::memcpy(p + kRTP_HeaderSize, body, length);
    return packet;
}

} // namespace

uint32_t RTP_Adler32Update(uint32_t initial, const void* bytes, uint32_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t s1 = initial & 0xFFFFu;
    uint32_t s2 = initial >> 16;
    while (length > 0) {
        uint32_t block = length < kAdlerBlock ? length : kAdlerBlock;
        length -= block;
        // Eight bytes at a time in closed form (s2 gains 8 * s1 and each byte weighted by
        // how many sums it enters), which spares the chain of dependent additions; the
        // sums at the end of each group are those of the byte-by-byte rule, so the block
        // bound holds as it does for that rule.
        for (; block >= 8; block -= 8, p += 8) {
            s2 += 8 * s1 + 8u * p[0] + 7u * p[1] + 6u * p[2] + 5u * p[3] + 4u * p[4] +
                  3u * p[5] + 2u * p[6] + p[7];
            s1 += static_cast<uint32_t>(p[0]) + p[1] + p[2] + p[3] + p[4] + p[5] + p[6] + p[7];
        }
        for (; block > 0; --block) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= kAdlerModulus;
        s2 %= kAdlerModulus;
    }
    return (s2 << 16) | s1;
}

uint32_t RTP_Adler32(const void* bytes, uint32_t length)
{
    return RTP_Adler32Update(1, bytes, length);
}

std::vector<uint8_t> RTP_BuildRequest(int32_t connectionId, int32_t sequence, const void* body,
                                      uint32_t length)
{
    return Build(kRTP_RequestMagic, connectionId, sequence, body, length);
}

std::vector<uint8_t> RTP_BuildResponse(int32_t connectionId, int32_t sequence,
                                       const void* body, uint32_t length)
{
    return Build(kRTP_ResponseMagic, connectionId, sequence, body, length);
}

RTP_Header RTP_ParseHeader(const uint8_t (&bytes)[kRTP_HeaderSize])
{
    RTP_Header header;
    std::memcpy(header.magic, bytes, 8);
    header.connectionId = static_cast<int32_t>(GetLong(bytes + 9));
    header.sequence = static_cast<int32_t>(GetLong(bytes + 13));
    header.checksum = GetLong(bytes + 17);
    header.bodyLength = GetLong(bytes + 21);
    return header;
}
