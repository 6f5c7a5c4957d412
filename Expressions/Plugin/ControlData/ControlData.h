#ifndef CONTROLDATA_H
#define CONTROLDATA_H

#include <cstdint>

// The typed block buffer in which a plug-in instance keeps its data in the host's project:
// nested blocks of a four-character tag, a big-endian 32-bit size that counts the bytes after
// it, and a version word, then the block's items, all big-endian.
//
// The saved bytes come from a project file, so reading trusts none of them: a block whose
// size is below 4 or runs past the block around it, or an item longer than the bytes left,
// marks the buffer damaged and reads nothing more (see nifty_controldatadamaged).

struct nifty_controldatablock {
  nifty_controldatablock* next;  // the block around this one
  uint32_t start;                // offset of the block's tag
  uint32_t end;                  // reading: offset just behind the block
};

struct nifty_controldata {
  uint32_t plugintype;
  int32_t pluginversion;
  unsigned char pluginname[256];
  uint32_t size;    // writing: capacity; reading: the length of the data
  uint32_t offset;  // writing or reading position
  unsigned char* data;
  nifty_controldatablock* blocks;  // innermost first
  bool reading;
  bool damaged;  // reading met bytes that do not fit; nothing more is read
  bool cut;      // the data ends before its outer block does
};

constexpr uint32_t kControlDataBlockHeader = 12;

// An empty buffer with an open 'PREF' block of version 0; null when memory runs out.
nifty_controldata* nifty_newcontroldata();
// A reading buffer over a copy of size bytes. When they begin with a 'PREF' block header, it
// is open (up to the end of the data, when the data ends first: cut) and the buffer is
// answered; otherwise null.
nifty_controldata* nifty_readcontroldatabytes(const void* bytes, uint32_t size);
// Closes every open block and frees the buffer.
void nifty_freecontroldata(nifty_controldata* cd);
void nifty_closeallcontroldatablocks(nifty_controldata* cd);

// Blocks.
void nifty_newcontroldatablock(nifty_controldata* cd, uint32_t tag, int32_t version);
void nifty_closecontroldatablock(nifty_controldata* cd);
// The next block's tag without moving; 0 at the end of the open block or when damaged.
uint32_t nifty_peekcontroldatablock(nifty_controldata* cd);
// Reads a block header and opens the block; answers the payload length after the version.
// At the end of the data, or for a header that does not fit, answers three zeros and opens
// nothing (the latter also marks the buffer damaged).
uint32_t nifty_readcontroldatablock(nifty_controldata* cd, uint32_t* tag, uint32_t* size,
                                    int32_t* version);
uint32_t nifty_controldatablockbytesleft(nifty_controldata* cd);
bool nifty_controldatadamaged(const nifty_controldata* cd);

// Writers; the buffer grows as needed. False when memory ran out (nothing written).
bool nifty_writecontroldata_ui32(nifty_controldata* cd, uint32_t v);
bool nifty_writecontroldata_si32(nifty_controldata* cd, int32_t v);
bool nifty_writecontroldata_ui16(nifty_controldata* cd, uint16_t v);
bool nifty_writecontroldata_ui8(nifty_controldata* cd, uint8_t v);
bool nifty_writecontroldata_bool(nifty_controldata* cd, bool v);
bool nifty_writecontroldata_double(nifty_controldata* cd, double v);
bool nifty_writecontroldata_struct(nifty_controldata* cd, const void* p, uint32_t n);
bool nifty_writecontroldata_endianstruct(nifty_controldata* cd, const void* p, uint32_t n);
bool nifty_writecontroldata_CStr(nifty_controldata* cd, const char* s, uint32_t n);
bool nifty_writecontroldata_PStr255(nifty_controldata* cd, const unsigned char* s);
bool nifty_writecontroldata_PStr63(nifty_controldata* cd, const unsigned char* s);

// Readers: each answers false, leaving its target unchanged and the position where it was,
// when the open block holds fewer bytes than it needs.
bool nifty_readcontroldata_ui32(nifty_controldata* cd, uint32_t* v);
bool nifty_readcontroldata_si32(nifty_controldata* cd, int32_t* v);
bool nifty_readcontroldata_ui16(nifty_controldata* cd, uint16_t* v);
bool nifty_readcontroldata_ui8(nifty_controldata* cd, uint8_t* v);
bool nifty_readcontroldata_bool(nifty_controldata* cd, bool* v);
bool nifty_readcontroldata_double(nifty_controldata* cd, double* v);
bool nifty_readcontroldata_struct(nifty_controldata* cd, void* p, uint32_t n);
bool nifty_readcontroldata_endianstruct(nifty_controldata* cd, void* p, uint32_t n);
// A C string of at most capacity - 1 characters into s, zero-ended; a longer one, or one
// whose length passes the block's end, marks the buffer damaged.
bool nifty_readcontroldata_CStr(nifty_controldata* cd, char* s, uint32_t capacity);
bool nifty_readcontroldata_PStr255(nifty_controldata* cd, unsigned char* s);
// 64 bytes; the length byte is clamped to 63.
bool nifty_readcontroldata_PStr63(nifty_controldata* cd, unsigned char* s);
bool nifty_peekcontroldata_ui32(nifty_controldata* cd, uint32_t* v);
// The length of the C string that follows, when it fits the block.
bool nifty_peekcontroldata_CStr(nifty_controldata* cd, uint32_t* length);

#endif
