#ifndef FWTEXTBUFFER_H
#define FWTEXTBUFFER_H

#include <cstdint>

// Helpers on plain character buffers with an explicit length. They never allocate the
// caller's buffer.

// Replaces the first occurrence of pattern in buffer[0, length) by replacement, updates
// length and writes a zero byte at the new end. The caller provides room for the longer
// text and its terminator. False, with buffer and length untouched, when the pattern does
// not occur or the arguments make no sense (null pointers, negative lengths, an empty
// pattern).
bool FWTextReplaceFirst(char* buffer, int32_t& length, const char* replacement,
                        int32_t replacementLength, const char* pattern, int32_t patternLength);

// Reverses the order of the characters of text[0, length) in place; the bytes of a
// double-byte character keep their order.
void FWTextReverse(char* text, int32_t length);

#endif
