#ifndef WELDINDEX_H
#define WELDINDEX_H

#include "CoordinateSlots.h"

#include <cstddef>
#include <cstdint>

struct ModelCoordinate;

// The bucket of the coordinate hash that a position (or, when welding, a cell) falls in: the
// sum of the three bit patterns, bits 8 to 23.
uint32_t HashBucket(float x, float y, float z);

// What spares the welding hash its walks while a group is built. A weld looks for the most
// recent chained coordinate within the tolerance in the 27 buckets of the cells around the
// new position; with a fixed number of buckets those chains grow with the group, so walking
// them makes a large group cost the square of its size. Beside the chains, which stay exactly
// as they are, this keeps the chained coordinates by blocks of 2 x 2 x 2 cells, sized to
// their number. A search visits every block that a coordinate within the tolerance can lie
// in, whatever the rounding of the cell arithmetic, and takes only what the chains would
// offer (within the tolerance and chained in one of the 27 buckets), so it finds what the
// walk finds.
//
// When memory runs out, or a position lies beyond the cells that fit its keys, the index
// stops answering until it is cleared, and the caller walks the chains instead.
class WeldIndex {
public:
    WeldIndex() = default;
    ~WeldIndex();
    WeldIndex(const WeldIndex&) = delete;
    WeldIndex& operator=(const WeldIndex&) = delete;

    // Forgets every coordinate. The coordinates to come lie below `end` (the top end of the
    // model memory).
    void Clear(const char* end);
    // Clear, and the memory goes back too.
    void Release();

    bool CanFind() const { return fUsable; }
    // The candidate of the weld for `position`, tolerance t and cell scale s (null when there
    // is none), given the buckets the rule visits. False when the index cannot answer; it then
    // stays unable until the next Clear.
    bool Find(const float position[3], float t, float s, const uint32_t visited[27],
              ModelCoordinate** best);
    // Indexes a coordinate that was just chained in the bucket of its cell.
    void Add(ModelCoordinate* coordinate, float s);

    // Earlier coordinates looked at for a new one since the program started.
    uint64_t Comparisons() const { return fComparisons; }
    void CountComparisons(uint64_t count) { fComparisons += count; }

private:
    CoordinateSlots fSlots;  // by the hash of the block of cells
    bool fUsable = true;
    uint64_t fComparisons = 0;
};

#endif
