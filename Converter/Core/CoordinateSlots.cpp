#include "CoordinateSlots.h"

#include "ModelCoordinate.h"
#include "PagedParts.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A group's first table; small, so that a model of many small groups clears little.
constexpr uint32_t kFirstSlots = 1024;

// Places below the end are counted in the records' alignment, so that a record anywhere in
// the model memory has a place, wherever the run of coordinates was interrupted.
constexpr size_t kUnit = alignof(ModelCoordinate);

// A fresh table at least this large is cleared by a few threads: its first write of each page
// is a fault of the system's, and those overlap on several threads (a table reserved for a few
// million coordinates is tens of megabytes).
constexpr uint64_t kSharedClearSlots = uint64_t(1) << 19;
constexpr unsigned kClearThreads = 4;

}  // namespace

CoordinateSlots::~CoordinateSlots()
{
    Release();
}

void CoordinateSlots::Clear(const char* end)
{
    if (fMask + 1 > kFirstSlots) {
        PutAside(Room{fSlots, fCapacity});
        fSlots = nullptr;
        fMask = 0;
        fCapacity = 0;
    } else if (fSlots && fCount > 0) {
        std::fill(fSlots, fSlots + fMask + 1, Slot{0, 0});
    }
    fEnd = end;
    fCount = 0;
}

void CoordinateSlots::Release()
{
    Clear(nullptr);
    delete[] fSlots;
    fSlots = nullptr;
    fMask = 0;
    fCapacity = 0;
    for (Room& room : fAside) {
        delete[] room.slots;
        room = Room{};
    }
}

CoordinateSlots::Room CoordinateSlots::TakeRoom(uint64_t size)
{
    // The smallest put aside that holds the table, so that the larger stays for a larger one.
    for (int i = 1; i >= 0 && !fPlain; --i) {
        if (fAside[i].slots && fAside[i].capacity >= size) {
            const Room room = fAside[i];
            if (i == 0)
                fAside[0] = fAside[1];
            fAside[1] = Room{};
            return room;
        }
    }
    Slot* slots = new (std::nothrow) Slot[size_t(size)];
    return slots ? Room{slots, size, true} : Room{};
}

void CoordinateSlots::PutAside(Room room)
{
    if (!room.slots || fPlain) {
        delete[] room.slots;
        return;
    }
    // The smallest of the three goes.
    if (!fAside[0].slots || room.capacity > fAside[0].capacity)
        std::swap(room, fAside[0]);
    if (!fAside[1].slots || room.capacity > fAside[1].capacity)
        std::swap(room, fAside[1]);
    delete[] room.slots;
}

bool CoordinateSlots::TakesRecord(const ModelCoordinate* coordinate, uint32_t* number) const
{
    const char* const record = reinterpret_cast<const char*>(coordinate);
    const size_t below = fEnd && record < fEnd ? size_t(fEnd - record) : 0;
    if (below == 0 || below % kUnit != 0 || below / kUnit > 0xFFFFFFFFu)
        return false;
    *number = uint32_t(below / kUnit);
    return true;
}

bool CoordinateSlots::NeedsGrowth() const
{
    // At most half full, so that a search ends after a slot or two.
    return (uint64_t(fCount) + 1) * 2 > uint64_t(fMask) + 1 || !fSlots;
}

bool CoordinateSlots::Add(const ModelCoordinate* coordinate, uint32_t hash)
{
    uint32_t number = 0;
    if (!TakesRecord(coordinate, &number))
        return false;
    if (NeedsGrowth()) {
        if (!Grow())
            return false;
    }
    uint32_t slot = hash & fMask;
    while (fSlots[slot].number)
        slot = (slot + 1) & fMask;
    fSlots[slot] = Slot{number, hash};
    ++fCount;
    return true;
}

bool CoordinateSlots::AddAfter(const Search& s, const ModelCoordinate* coordinate, uint32_t hash)
{
    // A table that grows first is walked anew, as Add walks it.
    if (!fSlots || NeedsGrowth() || s.found)
        return Add(coordinate, hash);
    uint32_t number = 0;
    if (!TakesRecord(coordinate, &number))
        return false;
    fSlots[s.stop] = Slot{number, hash};
    ++fCount;
    return true;
}

void CoordinateSlots::Reserve(uint64_t more)
{
    if (more == 0)
        return;
    // The size that Add's doublings would reach: at most half full after the last of them.
    const uint64_t wanted = (uint64_t(fCount) + more) * 2;
    uint64_t size = fSlots ? uint64_t(fMask) + 1 : kFirstSlots;
    while (size < wanted && size <= 0x80000000ull)
        size *= 2;
    if (size > (fSlots ? uint64_t(fMask) + 1 : 0) && size <= 0x80000000ull)
        GrowTo(size);
}

bool CoordinateSlots::Grow()
{
    return GrowTo(fSlots ? (uint64_t(fMask) + 1) * 2 : kFirstSlots);
}

bool CoordinateSlots::GrowTo(uint64_t size)
{
    if (size > 0x80000000ull)
        return false;
    const Room room = TakeRoom(size);
    Slot* const slots = room.slots;
    if (!slots)
        return false;
    ClearSlots(slots, size, room.fresh);
    const uint32_t mask = uint32_t(size - 1);
    for (uint32_t i = 0; fSlots && i <= fMask; ++i) {
        const Slot entry = fSlots[i];
        if (!entry.number)
            continue;
        uint32_t slot = entry.hash & mask;
        while (slots[slot].number)
            slot = (slot + 1) & mask;
        slots[slot] = entry;
    }
    PutAside(Room{fSlots, fCapacity});
    fSlots = slots;
    fMask = mask;
    fCapacity = room.capacity;
    return true;
}

void CoordinateSlots::ClearSlots(Slot* slots, uint64_t size, bool fresh) const
{
    const unsigned workers =
        !fresh || fOneThread || size < kSharedClearSlots
            ? 1u
            : std::max(1u, std::min(kClearThreads, std::thread::hardware_concurrency()));
    constexpr uint64_t kPageSlots = 4096 / sizeof(Slot);
    RunInPageParts(size, kPageSlots, workers, [slots](uint64_t from, uint64_t to) {
        std::fill(slots + from, slots + to, Slot{0, 0});
    });
}
