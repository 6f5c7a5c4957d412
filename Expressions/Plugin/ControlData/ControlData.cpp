/*
 * Reads and writes one growing byte buffer of nested, tagged blocks with numbers in big-endian
 * order. A writer starts with an outer block, puts fields at the current offset, and has each
 * block's size filled in when the block closes; a reader copies the given bytes, checks the outer
 * header and then walks the same layout. Open blocks form a linked list with the innermost first,
 * so they close in the reverse order of opening. When reading, the innermost block bounds what the
 * field functions may take, and a structural error sets a damaged flag that makes later reads
 * fail.
 */
#include "ControlData.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kPREF = 0x50524546;  // 'PREF'
// Extra room added at each growth, so that a run of small fields does not reallocate every time:
// the first 4-byte put into an empty buffer allocates 100004 bytes.
constexpr uint32_t kGrowthSlack = 100000;

uint32_t getBE32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void putBE32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Where the innermost open block ends (the data's end when none is open).
uint32_t limit(const nifty_controldata* cd) {
  return cd->blocks != nullptr && cd->reading ? cd->blocks->end : cd->size;
}

// While writing, size is the buffer's capacity and offset is the length written so far. The sums
// are made in 64 bits so they cannot wrap, and a failed realloc leaves the old buffer and its
// contents in place. Growth may move the data, which is why blocks keep offsets and not pointers.
bool reserve(nifty_controldata* cd, uint32_t n) {
  if (cd->offset + uint64_t(n) <= cd->size) return true;
  uint64_t wanted = uint64_t(cd->offset) + n + kGrowthSlack;
  if (wanted > 0x7FFFFFFFu) return false;
  unsigned char* grown = static_cast<unsigned char*>(std::realloc(cd->data, size_t(wanted)));
  if (grown == nullptr) return false;
  cd->data = grown;
  cd->size = uint32_t(wanted);
  return true;
}

bool put(nifty_controldata* cd, const void* p, uint32_t n) {
  if (cd->reading || !reserve(cd, n)) return false;
  std::memcpy(cd->data + cd->offset, p, n);
  cd->offset += n;
  return true;
}

bool putReversed(nifty_controldata* cd, const void* p, uint32_t n) {
  if (cd->reading || !reserve(cd, n)) return false;
  const unsigned char* src = static_cast<const unsigned char*>(p);
  for (uint32_t i = 0; i < n; ++i) cd->data[cd->offset + i] = src[n - 1 - i];
  cd->offset += n;
  return true;
}

// The bytes at the position when n of them are left in the open block; null otherwise.
const unsigned char* peek(nifty_controldata* cd, uint32_t n) {
  if (!cd->reading || cd->damaged) return nullptr;
  uint32_t end = limit(cd);
  // Comparing n with the difference, once offset is known not to pass end, avoids the overflow
  // that offset + n could have.
  if (cd->offset > end || end - cd->offset < n) return nullptr;
  return cd->data + cd->offset;
}

bool take(nifty_controldata* cd, void* p, uint32_t n) {
  const unsigned char* src = peek(cd, n);
  if (src == nullptr) return false;
  std::memcpy(p, src, n);
  cd->offset += n;
  return true;
}

bool takeReversed(nifty_controldata* cd, void* p, uint32_t n) {
  const unsigned char* src = peek(cd, n);
  if (src == nullptr) return false;
  unsigned char* dst = static_cast<unsigned char*>(p);
  for (uint32_t i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
  cd->offset += n;
  return true;
}

// The 16-bit value 1 has its 1 in the first byte only on a little-endian host.
bool hostIsLittleEndian() {
  const uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// A failed allocation leaves the list as it was and sets damaged, so callers look at the list to
// learn whether the block was opened.
void pushBlock(nifty_controldata* cd, uint32_t start, uint32_t end) {
  nifty_controldatablock* b =
      static_cast<nifty_controldatablock*>(std::malloc(sizeof(nifty_controldatablock)));
  if (b == nullptr) {
    cd->damaged = true;
    return;
  }
  b->next = cd->blocks;
  b->start = start;
  b->end = end;
  cd->blocks = b;
}

}  // namespace

nifty_controldata* nifty_newcontroldata() {
  nifty_controldata* cd = static_cast<nifty_controldata*>(std::calloc(1, sizeof(nifty_controldata)));
  if (cd == nullptr) return nullptr;
  nifty_newcontroldatablock(cd, kPREF, 0);
  if (cd->blocks == nullptr) {
    nifty_freecontroldata(cd);
    return nullptr;
  }
  return cd;
}

nifty_controldata* nifty_readcontroldatabytes(const void* bytes, uint32_t size) {
  // The shortest acceptable data is a bare outer header, which also keeps the size - 8 below from
  // wrapping.
  if (bytes == nullptr || size < kControlDataBlockHeader) return nullptr;
  nifty_controldata* cd = static_cast<nifty_controldata*>(std::calloc(1, sizeof(nifty_controldata)));
  if (cd == nullptr) return nullptr;
  cd->data = static_cast<unsigned char*>(std::malloc(size));
  if (cd->data == nullptr) {
    std::free(cd);
    return nullptr;
  }
  std::memcpy(cd->data, bytes, size);
  cd->size = size;
  cd->reading = true;
  // The outer block of data that was cut short is read as far as the data goes; what it
  // would have held beyond is missing, which the reader is told (cut).
  uint32_t claimed = getBE32(cd->data + 4);
  if (getBE32(cd->data) != kPREF || claimed < 4) {
    nifty_freecontroldata(cd);
    return nullptr;
  }
  uint32_t end = size;
  // The claimed size does not count the tag and size words. For 100 bytes, a claim of 92 ends the
  // block at 8 + 92 = 100, while 93 marks the data as cut and the block ends at 100 anyway.
  if (claimed <= size - 8) end = 8 + claimed;
  else cd->cut = true;
  cd->offset = kControlDataBlockHeader;
  pushBlock(cd, 0, end);
  if (cd->blocks == nullptr) {
    nifty_freecontroldata(cd);
    return nullptr;
  }
  return cd;
}

void nifty_closeallcontroldatablocks(nifty_controldata* cd) {
  while (cd->blocks != nullptr) nifty_closecontroldatablock(cd);
}

void nifty_freecontroldata(nifty_controldata* cd) {
  if (cd == nullptr) return;
  // Closing blocks of a writer stores their sizes into data, so this has to come before data is
  // freed.
  nifty_closeallcontroldatablocks(cd);
  std::free(cd->data);
  std::free(cd);
}

// The size is written as 0 and patched at closing. If part of the header cannot be written the
// offset goes back, so no partial header stays; on a reader the writes are refused and nothing
// changes.
void nifty_newcontroldatablock(nifty_controldata* cd, uint32_t tag, int32_t version) {
  uint32_t start = cd->offset;
  if (!nifty_writecontroldata_ui32(cd, tag) || !nifty_writecontroldata_ui32(cd, 0) ||
      !nifty_writecontroldata_si32(cd, version)) {
    cd->offset = start;
    return;
  }
  pushBlock(cd, start, 0);
}

void nifty_closecontroldatablock(nifty_controldata* cd) {
  nifty_controldatablock* b = cd->blocks;
  if (b == nullptr) return;
  cd->blocks = b->next;
  if (cd->reading) {
    // Whatever the block held that was not read is skipped.
    cd->offset = b->end;
  } else {
    // The size counts the version word and the payload. A block at 0 holding one 32-bit number
    // ends at offset 16 and gets 16 - 0 - 8 = 8.
    putBE32(cd->data + b->start + 4, cd->offset - b->start - 8);
  }
  std::free(b);
}

// Gives the next block's tag without moving or opening anything; 0 when fewer than 4 bytes are
// left or the data is damaged.
uint32_t nifty_peekcontroldatablock(nifty_controldata* cd) {
  const unsigned char* p = peek(cd, 4);
  return p != nullptr ? getBE32(p) : 0;
}

// Opens the next block and returns its payload size. An empty block also returns 0 but is open and
// must be closed, so the tag, not the result, tells it from the end of the enclosing block.
// Reaching that end exactly is no damage; a remainder too short for a header is.
uint32_t nifty_readcontroldatablock(nifty_controldata* cd, uint32_t* tag, uint32_t* size,
                                    int32_t* version) {
  *tag = 0;
  *size = 0;
  *version = 0;
  if (!cd->reading || cd->damaged) return 0;
  uint32_t end = limit(cd);
  if (cd->offset >= end) return 0;
  const unsigned char* p = peek(cd, kControlDataBlockHeader);
  if (p == nullptr) {
    cd->damaged = true;
    return 0;
  }
  uint32_t blockSize = getBE32(p + 4);
  // The size counts the version word and the payload: it must hold the version and stay
  // inside the block around it.
  if (blockSize < 4 || blockSize > end - cd->offset - 8) {
    cd->damaged = true;
    return 0;
  }
  uint32_t start = cd->offset;
  *tag = getBE32(p);
  *version = int32_t(getBE32(p + 8));
  *size = blockSize - 4;
  cd->offset += kControlDataBlockHeader;
  // With start 12 and blockSize 8, the payload begins at 24, the block ends at 28 and the reported
  // size is 4.
  pushBlock(cd, start, start + 8 + blockSize);
  // If the push failed, the top of the list is still the enclosing block, whose start differs.
  if (cd->blocks == nullptr || cd->blocks->start != start) {
    *tag = 0;
    *size = 0;
    return 0;
  }
  return *size;
}

uint32_t nifty_controldatablockbytesleft(nifty_controldata* cd) {
  uint32_t end = limit(cd);
  if (!cd->reading) return 0;
  if (cd->offset > end) {
    cd->offset = end;
    return 0;
  }
  return end - cd->offset;
}

// A field read that merely runs out of bytes returns false without setting this, so a reader has
// to check the results of its reads as well.
bool nifty_controldatadamaged(const nifty_controldata* cd) { return cd->damaged; }

bool nifty_writecontroldata_ui32(nifty_controldata* cd, uint32_t v) {
  unsigned char b[4];
  putBE32(b, v);
  return put(cd, b, 4);
}
bool nifty_writecontroldata_si32(nifty_controldata* cd, int32_t v) {
  return nifty_writecontroldata_ui32(cd, uint32_t(v));
}
bool nifty_writecontroldata_ui16(nifty_controldata* cd, uint16_t v) {
  unsigned char b[2] = {uint8_t(v >> 8), uint8_t(v)};
  return put(cd, b, 2);
}
bool nifty_writecontroldata_ui8(nifty_controldata* cd, uint8_t v) { return put(cd, &v, 1); }
bool nifty_writecontroldata_bool(nifty_controldata* cd, bool v) {
  return nifty_writecontroldata_ui8(cd, v ? 1 : 0);
}
// Doubles are stored big-endian, so the bytes are reversed only on a little-endian host.
bool nifty_writecontroldata_double(nifty_controldata* cd, double v) {
  return hostIsLittleEndian() ? putReversed(cd, &v, 8) : put(cd, &v, 8);
}
bool nifty_writecontroldata_struct(nifty_controldata* cd, const void* p, uint32_t n) {
  return put(cd, p, n);
}
// Reverses the n bytes as one run whatever the host: 1 2 3 4 is stored as 4 3 2 1. A record of
// several fields would have their order reversed too, which the matching read undoes.
bool nifty_writecontroldata_endianstruct(nifty_controldata* cd, const void* p, uint32_t n) {
  return putReversed(cd, p, n);
}
bool nifty_writecontroldata_CStr(nifty_controldata* cd, const char* s, uint32_t n) {
  // Room for length and text is reserved together, so a failed growth cannot leave a length
  // without its text.
  if (!reserve(cd, 4 + n)) return false;
  return nifty_writecontroldata_ui32(cd, n) && put(cd, s, n);
}
bool nifty_writecontroldata_PStr255(nifty_controldata* cd, const unsigned char* s) {
  // The whole 256-byte field is stored whatever the length byte says, so s must point to that many
  // bytes.
  return put(cd, s, 256);
}
bool nifty_writecontroldata_PStr63(nifty_controldata* cd, const unsigned char* s) {
  unsigned char field[64];
  // Zeroing first gives the bytes after the text a defined value; a length of 200 is stored as 63
  // with the first 63 characters.
  std::memset(field, 0, sizeof field);
  uint8_t n = s[0] > 63 ? 63 : s[0];
  field[0] = n;
  std::memcpy(field + 1, s + 1, n);
  return put(cd, field, 64);
}

bool nifty_readcontroldata_ui32(nifty_controldata* cd, uint32_t* v) {
  const unsigned char* p = peek(cd, 4);
  if (p == nullptr) return false;
  *v = getBE32(p);
  // The position moves only after the bytes were found, so a failed read leaves it and the output
  // unchanged.
  cd->offset += 4;
  return true;
}
bool nifty_readcontroldata_si32(nifty_controldata* cd, int32_t* v) {
  uint32_t u;
  if (!nifty_readcontroldata_ui32(cd, &u)) return false;
  *v = int32_t(u);
  return true;
}
bool nifty_readcontroldata_ui16(nifty_controldata* cd, uint16_t* v) {
  const unsigned char* p = peek(cd, 2);
  if (p == nullptr) return false;
  *v = uint16_t((p[0] << 8) | p[1]);
  cd->offset += 2;
  return true;
}
bool nifty_readcontroldata_ui8(nifty_controldata* cd, uint8_t* v) { return take(cd, v, 1); }
bool nifty_readcontroldata_bool(nifty_controldata* cd, bool* v) {
  uint8_t b;
  if (!take(cd, &b, 1)) return false;
  *v = b != 0;
  return true;
}
bool nifty_readcontroldata_double(nifty_controldata* cd, double* v) {
  return hostIsLittleEndian() ? takeReversed(cd, v, 8) : take(cd, v, 8);
}
bool nifty_readcontroldata_struct(nifty_controldata* cd, void* p, uint32_t n) {
  return take(cd, p, n);
}
bool nifty_readcontroldata_endianstruct(nifty_controldata* cd, void* p, uint32_t n) {
  return takeReversed(cd, p, n);
}
bool nifty_peekcontroldata_ui32(nifty_controldata* cd, uint32_t* v) {
  const unsigned char* p = peek(cd, 4);
  if (p == nullptr) return false;
  *v = getBE32(p);
  return true;
}
bool nifty_peekcontroldata_CStr(nifty_controldata* cd, uint32_t* length) {
  uint32_t n;
  if (!nifty_peekcontroldata_ui32(cd, &n)) return false;
  // The peek above proved that at least 4 bytes are left, so the subtraction cannot wrap.
  if (n > nifty_controldatablockbytesleft(cd) - 4) {
    cd->damaged = true;
    return false;
  }
  *length = n;
  return true;
}
bool nifty_readcontroldata_CStr(nifty_controldata* cd, char* s, uint32_t capacity) {
  uint32_t n;
  if (capacity == 0 || !nifty_peekcontroldata_CStr(cd, &n)) return false;
  // One byte of capacity is kept for the terminating 0: a buffer of 16 takes up to 15 characters.
  // A longer text marks the data damaged and is not truncated.
  if (n > capacity - 1) {
    cd->damaged = true;
    return false;
  }
  cd->offset += 4;
  std::memcpy(s, cd->data + cd->offset, n);
  s[n] = 0;
  cd->offset += n;
  return true;
}
bool nifty_readcontroldata_PStr255(nifty_controldata* cd, unsigned char* s) {
  return take(cd, s, 256);
}
bool nifty_readcontroldata_PStr63(nifty_controldata* cd, unsigned char* s) {
  unsigned char field[64];
  if (!take(cd, field, 64)) return false;
  // A length byte above 63 would point past the 64-byte field, so it is lowered before the copy; s
  // must have room for 64 bytes.
  if (field[0] > 63) field[0] = 63;
  std::memcpy(s, field, 64);
  return true;
}
