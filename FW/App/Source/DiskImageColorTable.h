#ifndef DISKIMAGECOLORTABLE_H
#define DISKIMAGECOLORTABLE_H

#include "FWColor.h"

#include <cstdint>

class FWStream;

// A colour table read from image data, checked against its size: entries placed outside it
// are dropped, and an index that names no entry given finds nothing.
class DiskImageColorTable {
public:
    static constexpr int32_t kMaxEntries = 256;

    // The table size for indexed pixels of a depth: 2, 4, 16 or 256 entries for 1, 2, 4, 8
    // bits, none for any other depth.
    static int32_t CapacityForDepth(int32_t depth);

    explicit DiskImageColorTable(int32_t capacity = kMaxEntries);

    int32_t Capacity() const { return fCapacity; }
    void Set(int32_t index, const FWColor& color);
    // The next entry in order.
    void Append(const FWColor& color) { Set(fAppended++, color); }
    bool Get(int32_t index, FWColor& color) const;

    // A Mac colour table: seed (4 bytes) and flags (2), the entry count minus one (2), then
    // per entry its value (2) and red, green, blue (2 each, high byte used), all opaque.
    // By value, each entry goes where its value says; else in order. Every entry is read,
    // kept or not.
    void Read(FWStream& stream, bool byValue);
    // The entries alone, after the count has been read.
    void ReadEntries(FWStream& stream, int32_t count, bool byValue);

private:
    FWColor fEntries[kMaxEntries];
    bool fGiven[kMaxEntries];
    int32_t fCapacity;
    int32_t fAppended;
};

#endif
