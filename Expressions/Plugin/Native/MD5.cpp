/*
 * Computes a 16-byte digest of input that may arrive in pieces of any size. md5_starts must come
 * first; md5_update gathers bytes in the context's buffer and runs transform whenever 64 are
 * together; md5_finish sends the padding and the length through md5_update as well and then writes
 * out the state. The byte count in total also gives the buffer's fill position, so no separate
 * index is kept.
 */
#include "MD5.h"

#include <cstring>

namespace {

// Put together byte by byte, low byte first, so neither the machine's byte order nor the alignment
// of p matters: 01 02 00 00 gives 0x0201.
uint32_t load32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void store32(uint32_t v, unsigned char* p) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// n must lie in 1 to 31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The four rounds of the RFC's transform: shift amounts and additive constants per step.
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

void transform(md5_context* ctx, const unsigned char block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = load32(block + 4 * i);
  uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int k;
    if (i < 16) {
      f = (b & c) | (~b & d);
      k = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      // Each round reads all 16 words in an order of its own; this one starts 1, 6, 11, 0.
      k = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      k = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      k = (7 * i) % 16;
    }
    uint32_t next = b + rotate(a + f + kSine[i] + x[k], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  ctx->state[0] += a;
  ctx->state[1] += b;
  ctx->state[2] += c;
  ctx->state[3] += d;
}

}  // namespace

void md5_starts(md5_context* ctx) {
  ctx->total[0] = ctx->total[1] = 0;
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xEFCDAB89;
  ctx->state[2] = 0x98BADCFE;
  ctx->state[3] = 0x10325476;
}

void md5_update(md5_context* ctx, const unsigned char* input, size_t length) {
  while (length > 0) {
    uint32_t used = ctx->total[0] & 0x3F;
    size_t room = 64 - used;
    // With 60 bytes waiting and 10 coming, the first pass takes 4 and hashes the block, the second
    // puts 6 at the front.
    size_t n = length < room ? length : room;
    std::memcpy(ctx->buffer + used, input, n);
    uint32_t before = ctx->total[0];
    ctx->total[0] += static_cast<uint32_t>(n);
    // A sum below the old value means the low word wrapped; n is at most 64, so one carry is
    // enough.
    if (ctx->total[0] < before) ++ctx->total[1];
    input += n;
    length -= n;
    if (used + n == 64) transform(ctx, ctx->buffer);
  }
}

void md5_finish(md5_context* ctx, unsigned char digest[16]) {
  // The length in bits, taken before the padding is hashed.
  unsigned char bits[8];
  store32(ctx->total[0] << 3, bits);
  store32((ctx->total[1] << 3) | (ctx->total[0] >> 29), bits + 4);
  uint32_t used = ctx->total[0] & 0x3F;
  // Fills up to 56 modulo 64, leaving 8 bytes for the length, and always adds at least the 0x80
  // byte: used 55 gives 1, used 56 gives 64.
  size_t padding = used < 56 ? 56 - used : 120 - used;
  unsigned char pad[64] = {0x80};
  md5_update(ctx, pad, padding);
  md5_update(ctx, bits, 8);
  for (int i = 0; i < 4; ++i) store32(ctx->state[i], digest + 4 * i);
}

void md5(const void* input, size_t length, unsigned char digest[16]) {
  md5_context ctx;
  md5_starts(&ctx);
  md5_update(&ctx, static_cast<const unsigned char*>(input), length);
  md5_finish(&ctx, digest);
}
