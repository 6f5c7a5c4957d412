/*
 * Stores position p as bit p % 32 of word p / 32, so 70 is bit 6 of word 2.
 */
#include "REPositionSet.h"

#include <cstring>

void REPositionSet::Clear()
{
    std::memset(fBits, 0, sizeof fBits);
}

void REPositionSet::Add(int32_t position)
{
    if (position >= 0 && position < kCapacity)
        fBits[position / 32] |= 1u << (position % 32);
}

bool REPositionSet::Contains(int32_t position) const
{
    return position >= 0 && position < kCapacity && (fBits[position / 32] >> (position % 32)) & 1u;
}

void REPositionSet::Union(const REPositionSet& other)
{
    for (int32_t w = 0; w < kWords; ++w)
        fBits[w] |= other.fBits[w];
}

bool REPositionSet::IsEmpty() const
{
    for (int32_t w = 0; w < kWords; ++w)
        if (fBits[w])
            return false;
    return true;
}

void REPositionSet::SetOnly(int32_t position)
{
    Clear();
    Add(position);
}

// The words have no padding and one bit per position, so equal bytes mean equal sets.
bool REPositionSet::operator==(const REPositionSet& other) const
{
    return std::memcmp(fBits, other.fBits, sizeof fBits) == 0;
}

// Equal sets hash alike, but different sets may too, so a match still has to be confirmed with
// operator==.
uint64_t REPositionSet::Hash() const
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t w = 0; w < kWords; ++w) {
        h ^= fBits[w];
        h *= 1099511628211ull;
    }
    return h;
}
