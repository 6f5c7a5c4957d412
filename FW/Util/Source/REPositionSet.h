#ifndef REPOSITIONSET_H
#define REPOSITIONSET_H

#include <cstdint>

// A set of pattern positions 0..2047, as fixed bits so that the automaton builder can unite
// and compare sets with word loops and no allocation.
class REPositionSet {
public:
    static constexpr int32_t kCapacity = 2048;

    REPositionSet() { Clear(); }

    void Clear();
    // Positions outside 0..2047 are ignored by Add and never contained.
    void Add(int32_t position);
    bool Contains(int32_t position) const;
    void Union(const REPositionSet& other);
    bool IsEmpty() const;
    // Replaces the contents by the one position.
    void SetOnly(int32_t position);
    bool operator==(const REPositionSet& other) const;
    bool operator!=(const REPositionSet& other) const { return !(*this == other); }

    // Calls f(position) for every member below limit, in ascending order.
    template <typename F>
    void ForEach(int32_t limit, F f) const
    {
        if (limit > kCapacity)
            limit = kCapacity;
        const int32_t words = (limit + 31) / 32;
        for (int32_t w = 0; w < words; ++w) {
            uint32_t bits = fBits[w];
            while (bits) {
                const int32_t p = w * 32 + __builtin_ctz(bits);
                if (p >= limit)
                    return;
                f(p);
                bits &= bits - 1;
            }
        }
    }

    uint64_t Hash() const;

private:
    static constexpr int32_t kWords = kCapacity / 32;
    uint32_t fBits[kWords];
};

#endif
