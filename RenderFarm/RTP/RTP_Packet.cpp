#include "RTP_Packet.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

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
    uint8_t header[kRTP_HeaderSize];
    RTP_WriteHeader(magic, connectionId, sequence, RTP_Adler32(body, length), length, header);
    std::memcpy(packet.data(), header, kRTP_HeaderSize);
    if (length > 0)
        std::memcpy(packet.data() + kRTP_HeaderSize, body, length);
    return packet;
}

#if defined(__SSE2__)
// Bytes per vector step, and the most steps between two reductions: the lanes that add up
// the weighted bytes (at most 32640 per lane and step) then stay far inside 32 bits.
constexpr uint32_t kVectorRun = 32;
constexpr uint32_t kStepsPerReduction = 2048;

// For the steps of one run, starting from s1 and s2: s1 gains the sum of all bytes; s2
// gains 32 * s1 per step, 32 times the bytes of all earlier steps of the run, and each
// byte weighted by its distance from the step's end (32 for the first byte, 1 for the
// last). The lanes hold these three in parts (bytes and earlier in two 64-bit lanes each,
// weighted in four 32-bit ones), added up and reduced here in 64 bits.
void ReduceRun(uint32_t& s1, uint32_t& s2, uint32_t run, __m128i bytes, __m128i earlier,
               __m128i weighted)
{
    alignas(16) uint64_t sums[2];
    alignas(16) uint64_t before[2];
    alignas(16) uint32_t weights[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), bytes);
    _mm_store_si128(reinterpret_cast<__m128i*>(before), earlier);
    _mm_store_si128(reinterpret_cast<__m128i*>(weights), weighted);
    const uint64_t newS2 = uint64_t(s2) + uint64_t(run) * kVectorRun * s1 +
                           kVectorRun * (before[0] + before[1]) + uint64_t(weights[0]) +
                           weights[1] + weights[2] + weights[3];
    const uint64_t newS1 = uint64_t(s1) + sums[0] + sums[1];
    s1 = static_cast<uint32_t>(newS1 % kAdlerModulus);
    s2 = static_cast<uint32_t>(newS2 % kAdlerModulus);
}

// Weighs each byte by widening it to 16 bits.
void Adler32Vector(uint32_t& s1, uint32_t& s2, const uint8_t* p, uint32_t length)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights1 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
    const __m128i weights2 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weights3 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weights4 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    for (uint32_t steps = length / kVectorRun; steps > 0;) {
        const uint32_t run = steps < kStepsPerReduction ? steps : kStepsPerReduction;
        steps -= run;
        __m128i bytes = zero;
        __m128i earlier = zero;
        __m128i weightedA = zero;
        __m128i weightedB = zero;
        for (uint32_t i = 0; i < run; ++i, p += kVectorRun) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            earlier = _mm_add_epi64(earlier, bytes);
            bytes = _mm_add_epi64(bytes, _mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
            weightedA = _mm_add_epi32(
                weightedA, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a, zero), weights1),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), weights2)));
            weightedB = _mm_add_epi32(
                weightedB, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(b, zero), weights3),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), weights4)));
        }
        ReduceRun(s1, s2, run, bytes, earlier, _mm_add_epi32(weightedA, weightedB));
    }
}

// The same with the byte-by-byte multiply that most processors have, a third faster.
__attribute__((target("ssse3"))) void Adler32VectorMultiply(uint32_t& s1, uint32_t& s2,
                                                           const uint8_t* p, uint32_t length)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i weights1 =
        _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weights2 = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    for (uint32_t steps = length / kVectorRun; steps > 0;) {
        const uint32_t run = steps < kStepsPerReduction ? steps : kStepsPerReduction;
        steps -= run;
        __m128i bytes = zero;
        __m128i earlier = zero;
        __m128i weightedA = zero;
        __m128i weightedB = zero;
        for (uint32_t i = 0; i < run; ++i, p += kVectorRun) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            earlier = _mm_add_epi64(earlier, bytes);
            bytes = _mm_add_epi64(bytes, _mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
            weightedA = _mm_add_epi32(weightedA, _mm_madd_epi16(_mm_maddubs_epi16(a, weights1), ones));
            weightedB = _mm_add_epi32(weightedB, _mm_madd_epi16(_mm_maddubs_epi16(b, weights2), ones));
        }
        ReduceRun(s1, s2, run, bytes, earlier, _mm_add_epi32(weightedA, weightedB));
    }
}

bool HasByteMultiply()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

uint32_t RTP_Adler32Update(uint32_t initial, const void* bytes, uint32_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t s1 = initial & 0xFFFFu;
    uint32_t s2 = initial >> 16;
#if defined(__SSE2__)
    // Both ends checksum every chunk they move, so this runs over every byte of a transfer.
    if (length >= kVectorRun) {
        const uint32_t vectored = length / kVectorRun * kVectorRun;
        if (HasByteMultiply())
            Adler32VectorMultiply(s1, s2, p, vectored);
        else
            Adler32Vector(s1, s2, p, vectored);
        p += vectored;
        length -= vectored;
    }
#endif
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

void RTP_WriteHeader(const char (&magic)[8], int32_t connectionId, int32_t sequence,
                     uint32_t checksum, uint32_t bodyLength, uint8_t (&header)[kRTP_HeaderSize])
{
    std::memcpy(header, magic, 8);
    header[8] = 1;
    PutLong(header + 9, static_cast<uint32_t>(connectionId));
    PutLong(header + 13, static_cast<uint32_t>(sequence));
    PutLong(header + 17, checksum);
    PutLong(header + 21, bodyLength);
    std::memcpy(header + 25, kFiller, sizeof kFiller);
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
