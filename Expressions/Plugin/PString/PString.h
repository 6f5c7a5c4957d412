#ifndef PSTRING_H
#define PSTRING_H

#include <cstdint>

// Length-prefixed strings: byte 0 holds the length (0 to 255), bytes 1 to length the
// characters, no terminator. The host interface passes names this way, so the plug-in keeps
// them so and converts to C strings only at the edges.
//
// Positions are 1-based. Every function that builds a length-prefixed string clips it to 255
// characters and never writes past index 255 of it.
//
// Results described as "scratch" lie in a ring of 20 static 256-byte buffers (PStrNext). Such
// a result stays valid until 20 further scratch buffers have been taken, which lets calls nest
// in one statement; copy anything needed for longer. The ring has no lock: the functions that
// hand out scratch buffers serve one thread at a time.
//
// Where a destination may be null, null means "use a scratch buffer". Other pointer
// arguments must not be null.

typedef unsigned char PStr255[256];

constexpr int kPStrMaxLength = 255;
constexpr int kPStrScratchCount = 20;

// C strings
uint32_t CStrLength(const char* s);
// 0-based index of the first ch in s, -1 when absent; a zero ch is never found.
int32_t CStrIn(char ch, const char* s);
// Copies src with its terminator; the two may overlap.
void CStrCpy(char* dst, const char* src);

// Conversions
unsigned char* PStrNext();
// In place: the C string in s becomes a length-prefixed string of at most 255 characters.
unsigned char* PStrC2P(char* s);
// In place: the length-prefixed string in p becomes a C string.
char* PStrP2C(unsigned char* p);
unsigned char* CToPString(const char* s, unsigned char* dst);
// dst needs 256 bytes; it may be p itself.
char* PToCString(const unsigned char* p, char* dst);
// Always a scratch result.
char* PToCString(const unsigned char* p);
unsigned char* PS(const char* s);  // scratch
char* CS(const unsigned char* p);  // scratch

// Number texts (all scratch)
unsigned char* PStrType(uint32_t code);  // four characters, high byte first
unsigned char* PStrIntToStr(int32_t n);
unsigned char* PStrLongStr(int32_t n);
unsigned char* PStrULongStr(uint32_t n);
unsigned char* CharToPStr(unsigned char ch);
// Negative precision keeps the point and the trailing zeros; otherwise trailing zeros and a
// bare point are dropped.
unsigned char* PStrRealStr(double value, int32_t precision);
unsigned char* PStrGroupedLongStr(int32_t n);  // 1234567 -> 1,234,567
unsigned char* PStrKBytes(uint32_t byteCount);
unsigned char* PStrKBytesSigned(int32_t byteCount);
unsigned char* PStrDuration(int32_t seconds);
// Clock time with a day word (relative to reference) or a date. A reference of 1 means now;
// a time of 0 means the reference, or now when the reference is 0 too. A time that cannot be
// broken into local calendar fields gives an empty text.
unsigned char* PStrDateTime(int64_t time, int64_t reference);
const char* BoolDigit(bool value);

// Comparison and search
// -1 or 1 at the first differing (unsigned) byte, else length(a) - length(b).
int32_t PStrCompare(const unsigned char* a, const unsigned char* b);
uint32_t PStrIn(unsigned char ch, const unsigned char* p);  // 0 when absent
// 0 when absent; an empty pattern is found at 1 in a non-empty p and nowhere in an empty p.
uint32_t PStrPos(const unsigned char* pattern, const unsigned char* p);

// Copying and editing. Source and destination may be the same string.
unsigned char* PStrCpy(unsigned char* dst, const unsigned char* src);
// Appends as much of src as fits; a null dst gives a scratch copy of src.
unsigned char* PStrAppend(unsigned char* dst, const unsigned char* src);
unsigned char* PStrAppendChar(unsigned char* dst, unsigned char ch);
// Scratch: first with every further string appended; the list ends with a null pointer.
unsigned char* PStrConcat(const unsigned char* first, ...);
// A start below 1 counts as 1; a start past the end gives or removes nothing.
unsigned char* PStrSub(const unsigned char* p, int32_t start, int32_t count);  // scratch
void PStrDelete(unsigned char* p, int32_t start, int32_t count);
unsigned char* PStrDeleteCopy(const unsigned char* p, int32_t start, int32_t count);
// Inserts src before position (0 or 1: front; past the end: appended). When the result would
// exceed 255 characters the tail of dst is cut so that src fits whole.
void PStrInsert(const unsigned char* src, unsigned char* dst, int32_t position);
unsigned char* PStrInsertCopy(const unsigned char* src, const unsigned char* p,
                              int32_t position);  // scratch
void PStrStrip(unsigned char* p);  // removes every blank; other white space stays
void PStrUpperCase(unsigned char* p);  // a-z only
unsigned char* PStrUpperCopy(const unsigned char* p);  // scratch

#endif
