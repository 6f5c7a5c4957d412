#ifndef REPOSITIONTABLE_H
#define REPOSITIONTABLE_H

#include <cstdint>
#include <vector>

// The positions of the patterns being added to a tokenizer, listed by the character that
// labels them (code 0 labels the end markers). One table serves the whole process, so only
// one tokenizer at a time may be between its Reset and its Compile.
class REPositionTable {
public:
    static constexpr int32_t kMaxPositions = 2048;

    static REPositionTable& Shared();

    // A new position labelled c; RETooManyPositions when all 2048 are taken.
    int32_t Add(uint8_t c);
    // New consecutive positions for lo..hi (lo <= hi), returning the first;
    // RETooManyPositions when they do not all fit.
    int32_t AddRange(uint8_t lo, uint8_t hi);
    void Clear();

    int32_t Count() const { return fCount; }
    const std::vector<int16_t>& PositionsOf(uint8_t c) const { return fLists[c]; }

private:
    int32_t fCount = 0;
    std::vector<int16_t> fLists[256];
};

#endif
