#ifndef COORDINATESLOTS_H
#define COORDINATESLOTS_H

#include "ModelCoordinate.h"

#include <cstddef>
#include <cstdint>

// The table both coordinate indexes keep beside the hash chains: coordinates of the model
// memory's run by a 32-bit hash of the index's choosing, with open addressing, sized to
// their number. A coordinate is kept by its place below the end of the run, beside its
// hash, so that neither a search nor a growth of the table has to visit coordinates that
// merely share a slot's neighbourhood.
//
// Memory comes from the heap, a table at a time as the group grows; a table grown for a
// large group is put aside when it is cleared, rather than being cleared for every later
// group. The memory put aside (the two largest tables) serves the later growths: a fresh
// page costs far more than clearing a resident one, and a model of many large groups would
// otherwise take every growth of every group fresh from the system.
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

    // A search that may be followed by an Add of the same hash: ForEach's answer, and where
    // the walk stopped (the free slot that Add would take if the table does not grow first).
    struct Search {
        uint64_t looked;
        uint32_t stop;
        ModelCoordinate* found;  // null when visit accepted none
    };
    template <class F>
    Search Find(uint32_t hash, F visit) const
    {
        Search s{0, 0, nullptr};
        if (!fSlots)
            return s;
        uint32_t slot = hash & fMask;
        for (; fSlots[slot].number; slot = (slot + 1) & fMask) {
            ++s.looked;
            if (fSlots[slot].hash == hash) {
                ModelCoordinate* c = At(fSlots[slot].number);
                if (visit(c)) {
                    s.found = c;
                    break;
                }
            }
        }
        s.stop = slot;
        return s;
    }
    // Add, for a coordinate whose hash the search `s` (of nothing found) was made for with
    // no change to the table since: the free slot it stopped at is taken without a walk.
    bool AddAfter(const Search& s, const ModelCoordinate* coordinate, uint32_t hash);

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

    // For the tests: every table taken fresh from the heap and freed when it is done with, so
    // that a table built on memory put aside can be compared with it.
    void SetPlain(bool plain) { fPlain = plain; }

    // For the tests: a fresh table cleared by this thread alone (the plain way), however large.
    void SetClearedByOneThread(bool one) { fOneThread = one; }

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

    // Memory for a table: slots for at least `size` entries, none of them cleared yet.
    struct Room {
        Slot* slots = nullptr;
        uint64_t capacity = 0;
        bool fresh = false;  // just taken from the heap: its pages not yet written
    };

    bool Grow();
    bool GrowTo(uint64_t size);
    bool TakesRecord(const ModelCoordinate* coordinate, uint32_t* number) const;
    bool NeedsGrowth() const;
    void ClearSlots(Slot* slots, uint64_t size, bool fresh) const;
    // Places below the end are counted in the records' alignment.
    ModelCoordinate* At(uint32_t number) const
    {
        return reinterpret_cast<ModelCoordinate*>(const_cast<char*>(fEnd) -
                                                   size_t(number) * alignof(ModelCoordinate));
    }
    Room TakeRoom(uint64_t size);
    void PutAside(Room room);

    const char* fEnd = nullptr;
    Slot* fSlots = nullptr;
    uint32_t fMask = 0;  // slot count - 1; 0 without slots
    uint32_t fCount = 0;
    uint64_t fCapacity = 0;  // of the memory fSlots lies in
    Room fAside[2];          // the largest first
    bool fPlain = false;
    bool fOneThread = false;
};

#endif
