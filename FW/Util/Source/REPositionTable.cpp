/*
 * Numbers positions in the order they are requested and files each under its character, so the
 * lists stay ascending.
 */
#include "REPositionTable.h"

#include "REExceptions.h"

REPositionTable& REPositionTable::Shared()
{
    static REPositionTable table;
    return table;
}

int32_t REPositionTable::Add(uint8_t c)
{
    if (fCount >= kMaxPositions)
        throw RETooManyPositions();
    fLists[c].push_back(static_cast<int16_t>(fCount));
    return fCount++;
}

int32_t REPositionTable::AddRange(uint8_t lo, uint8_t hi)
{
    // The test is on the last position and precedes any change: with 2045 taken, a-c fits and a-d
    // throws.
    if (hi < lo || fCount + (hi - lo) >= kMaxPositions)
        throw RETooManyPositions();
    const int32_t first = fCount;
    for (int32_t c = lo; c <= hi; ++c) {
        fLists[c].push_back(static_cast<int16_t>(fCount));
        ++fCount;
    }
    return first;
}

void REPositionTable::Clear()
{
    for (std::vector<int16_t>& list : fLists)
        list.clear();
    fCount = 0;
}
