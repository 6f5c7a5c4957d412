#ifndef COORDINATEINDEX_H
#define COORDINATEINDEX_H

#include "CoordinateSlots.h"
#include "ModelCoordinate.h"

#include <cstddef>
#include <cstdint>

struct ModelCoordinate;

// The hash of a position that both tables of coordinates by position use: positions that
// compare equal (-0.0 and 0.0 among them) hash alike.
uint32_t PositionHash(const float position[3]);

// What spares the coordinate hash its walks while a group is built. The hash table has a
// fixed number of buckets, so its chains grow with the group and a walk along them would
// make a large group cost the square of its size. Beside the chains, which stay exactly as
// they are, this keeps the last coordinate of each chain (where the next one is linked on)
// and an index of the chained coordinates by position, sized to their number: the one
// coordinate of equal position in a chain is the one the index finds.
//
// When memory runs out the index stops answering until it is cleared, and the caller walks
// the chains instead.
class CoordinateIndex {
public:
    CoordinateIndex() = default;
    ~CoordinateIndex();
    CoordinateIndex(const CoordinateIndex&) = delete;
    CoordinateIndex& operator=(const CoordinateIndex&) = delete;

    // Forgets every coordinate and every chain end, for the buckets that were just cleared.
    // The coordinates to come lie below `end` (the top end of the model memory).
    void Clear(const char* end);
    // Clear, and the memory goes back too.
    void Release();

    bool CanFind() const { return fUsable; }
    // The indexed coordinate whose position compares equal, or null.
    ModelCoordinate* Find(const float position[3]);
    // Fetches the slot where Find will start for the position into the cache.
    void Prefetch(const float position[3]) const
    {
        if (fUsable)
            fSlots.Prefetch(PositionHash(position));
    }
    // Indexes a coordinate that Find did not find.
    void Add(ModelCoordinate* coordinate);

    // Find and Add in one walk of the table, for a coordinate at `position` (its own): the
    // search is made, and when it finds nothing, `chain` is called (the caller links the
    // coordinate on its chain) and the coordinate is indexed at the slot the search stopped
    // at. The same answer, the same table and the same calls as Find, chain, Add.
    template <class Chain>
    ModelCoordinate* FindOrAdd(ModelCoordinate* coordinate, Chain chain);

    // For the tests: FindOrAdd makes the separate Find and Add of before (the plain way), and
    // a table is cleared by one thread.
    void SetPlain(bool plain)
    {
        fPlain = plain;
        fSlots.SetClearedByOneThread(plain);
    }
    // At most `more` coordinates are about to be added: room for them at once.
    void Reserve(uint64_t more)
    {
        if (fUsable)
            fSlots.Reserve(more);
    }
    // Until the next Clear the index cannot stand for the chains (a chain was given a
    // coordinate by some other rule than equal position).
    void StopFinding() { fUsable = false; }

    // The last coordinate of a bucket's chain, for buckets whose chain is not empty; null
    // when there was no memory for the ends.
    ModelCoordinate** Tails();

    // Earlier coordinates looked at for a new one (in the index or along the chains) since
    // the program started.
    uint64_t Comparisons() const { return fComparisons; }
    void CountComparisons(uint64_t count) { fComparisons += count; }

private:
    CoordinateSlots fSlots;
    bool fUsable = true;
    bool fPlain = false;
    ModelCoordinate** fTails = nullptr;
    bool fTailsFailed = false;
    uint64_t fComparisons = 0;
};

template <class Chain>
ModelCoordinate* CoordinateIndex::FindOrAdd(ModelCoordinate* coordinate, Chain chain)
{
    if (fPlain || !fUsable) {
        if (ModelCoordinate* q = Find(coordinate->position))
            return q;
        chain();
        Add(coordinate);
        return nullptr;
    }
    const float* p = coordinate->position;
    const uint32_t hash = PositionHash(p);
    const CoordinateSlots::Search s = fSlots.Find(hash, [p](ModelCoordinate* c) {
        return c->position[0] == p[0] && c->position[1] == p[1] && c->position[2] == p[2];
    });
    fComparisons += s.looked;
    if (s.found)
        return s.found;
    chain();
    // A record outside the run, or no memory: only the chains know it.
    if (!fSlots.AddAfter(s, coordinate, hash))
        fUsable = false;
    return nullptr;
}

#endif
