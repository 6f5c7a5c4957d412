#ifndef RENDERFARM_RTP_PACKET_H
#define RENDERFARM_RTP_PACKET_H

// The transport's packet: a 32-byte header, then the body, which this layer does not read.
//   0  8  magic "RTPReqst" (request) or "RTPRspns" (response), no terminator
//   8  1  version 1 (written, never checked)
//   9  4  connection id        (all integers big-endian)
//  13  4  sequence number
//  17  4  Adler-32 of the body
//  21  4  body length
//  25  7  filler "1234567" (written, never read)
//  32     body

#include <cstdint>
#include <vector>

constexpr uint32_t kRTP_HeaderSize = 32;
// The largest body either side accepts: a put-chunk command (260240 data bytes and its
// header and arguments) fits with room to spare. A larger announcement ends the connection.
constexpr uint32_t kRTP_MaxBodySize = 1024 * 1024;

extern const char kRTP_RequestMagic[8];   // "RTPReqst"
extern const char kRTP_ResponseMagic[8];  // "RTPRspns"

// The Adler-32 checksum: initial holds s1 in its low and s2 in its high 16 bits.
uint32_t RTP_Adler32Update(uint32_t initial, const void* bytes, uint32_t length);
// From the initial value 1: the checksum of nothing is 1.
uint32_t RTP_Adler32(const void* bytes, uint32_t length);

// The header of a packet whose body has this checksum and length.
void RTP_WriteHeader(const char (&magic)[8], int32_t connectionId, int32_t sequence,
                     uint32_t checksum, uint32_t bodyLength, uint8_t (&header)[kRTP_HeaderSize]);

// The whole packet, header and body.
std::vector<uint8_t> RTP_BuildRequest(int32_t connectionId, int32_t sequence,
                                      const void* body, uint32_t length);
std::vector<uint8_t> RTP_BuildResponse(int32_t connectionId, int32_t sequence,
                                       const void* body, uint32_t length);

// A header as read from the wire.
struct RTP_Header {
    char magic[8];
    int32_t connectionId;
    int32_t sequence;
    uint32_t checksum;
    uint32_t bodyLength;
};

// Reads the fields of a 32-byte header (no check of any of them).
RTP_Header RTP_ParseHeader(const uint8_t (&bytes)[kRTP_HeaderSize]);

#endif
