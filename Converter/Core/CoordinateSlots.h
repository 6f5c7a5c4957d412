#ifndef COORDINATESLOTS_H
#define COORDINATESLOTS_H

#include <cstddef>
#include <cstdint>

struct ModelCoordinate;

// The table both coordinate indexes keep beside the hash chains: coordinates of the model
// memory's run by a 32-bit hash of the index's choosing, with open addressing, sized to
// their number. A coordinate is kept by its place below the end of the run, beside its
// hash, so that neither a search nor a growth of the table has to visit coordinates that
// merely share a slot's neighbourhood.
//
// Memory comes from the heap, a table at a time as the group grows; a table grown for a
// large group goes when it is cleared, rather than being cleared for every later group.
class CoordinateSlots {
public:
    CoordinateSlots() = default;
    ~CoordinateSlots();
    CoordinateSlots(const CoordinateSlots&) = delete;
    CoordinateSlots& operator=(const CoordinateSlots&) = delete;

    // Forgets every coordinate; the coordinates to come lie below `end`.
    void Clear(const char* end);
    // Clear, and the memory goes back too.
    void Release();

    // Makes the table as large as `more` further coordinates would grow it, in one step
    // rather than by doubling as they come; nothing changes when there is no memory for it.
    void Reserve(uint64_t more);

    // False, with nothing kept, for a record outside the run below the end or when there is
    // no memory for a larger table.
    bool Add(const ModelCoordinate* coordinate, uint32_t hash);

    // Calls visit(coordinate) for each coordinate kept under `hash`, until it answers true;
    // answers the slots looked at.
    template <class F>
    uint64_t ForEach(uint32_t hash, F visit) const
    {
        uint64_t looked = 0;
        if (!fSlots)
            return looked;
        for (uint32_t slot = hash & fMask; fSlots[slot].number; slot = (slot + 1) & fMask) {
            ++looked;
            if (fSlots[slot].hash == hash && visit(At(fSlots[slot].number)))
                break;
        }
        return looked;
    }

    // Fetches the slot where a search for `hash` starts into the cache.
    void Prefetch(uint32_t hash) const
    {
        if (fSlots)
            __builtin_prefetch(&fSlots[hash & fMask], 1);
    }

private:
    struct Slot {
        uint32_t number;  // place below the end; 0: free
        uint32_t hash;
    };

    bool Grow();
    bool GrowTo(uint64_t size);
    ModelCoordinate* At(uint32_t number) const;

    const char* fEnd = nullptr;
    Slot* fSlots = nullptr;
    uint32_t fMask = 0;  // slot count - 1; 0 without slots
    uint32_t fCount = 0;
};

#endif
