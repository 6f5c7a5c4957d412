#ifndef RECHARACTERSET_H
#define RECHARACTERSET_H

#include <cstdint>
#include <cstring>

// The character codes that the patterns of one tokenizer can match; only these get a class
// in the automaton.
class RECharacterSet {
public:
    RECharacterSet() { Clear(); }

    void Clear() { std::memset(fBits, 0, sizeof fBits); }
    void Add(uint8_t c) { fBits[c / 32] |= 1u << (c % 32); }
    bool Contains(uint8_t c) const { return (fBits[c / 32] >> (c % 32)) & 1u; }

private:
    uint32_t fBits[8];
};

#endif
