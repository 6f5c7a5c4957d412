#ifndef MD5_H
#define MD5_H

#include <cstddef>
#include <cstdint>

// The message digest of RFC 1321: md5_starts, md5_update as often as the data comes, then
// md5_finish for the 16 digest bytes.
struct md5_context {
  uint32_t total[2];  // bytes hashed, low word first
  uint32_t state[4];
  unsigned char buffer[64];
};

void md5_starts(md5_context* ctx);
void md5_update(md5_context* ctx, const unsigned char* input, size_t length);
void md5_finish(md5_context* ctx, unsigned char digest[16]);

// The digest of one block of bytes.
void md5(const void* input, size_t length, unsigned char digest[16]);

#endif
