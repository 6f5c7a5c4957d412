#include "CoordinateIndex.h"

#include "ModelCoordinate.h"
#include "ModelMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A group's first table; small, so that a model of many small groups clears little.
constexpr uint32_t kFirstSlots = 1024;

// Places below the end are counted in the records' alignment, so that a record anywhere in
// the model memory has a place, wherever the run of coordinates was interrupted.
constexpr size_t kUnit = alignof(ModelCoordinate);

bool SamePosition(const float a[3], const float b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

uint32_t PositionHash(const float position[3])
{
    // Adding 0.0f folds -0.0 into 0.0.
    uint32_t h = 2166136261u;
    for (int i = 0; i < 3; ++i) {
        const float value = position[i] + 0.0f;
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        h = (h ^ bits) * 16777619u;
        h ^= h >> 15;
    }
    return h * 0x9E3779B1u;
}

CoordinateIndex::~CoordinateIndex()
{
    Release();
}

void CoordinateIndex::Clear(const char* end)
{
    // A table grown for a large group goes, rather than being cleared for every later one.
    if (fMask + 1 > kFirstSlots) {
        delete[] fSlots;
        fSlots = nullptr;
        fMask = 0;
    } else if (fSlots && fCount > 0) {
        std::fill(fSlots, fSlots + fMask + 1, Slot{0, 0});
    }
    fEnd = end;
    fCount = 0;
    fUsable = true;
    fTailsFailed = false;
}

void CoordinateIndex::Release()
{
    Clear(nullptr);
    delete[] fSlots;
    fSlots = nullptr;
    fMask = 0;
    delete[] fTails;
    fTails = nullptr;
}

ModelCoordinate* CoordinateIndex::At(uint32_t number) const
{
    return reinterpret_cast<ModelCoordinate*>(const_cast<char*>(fEnd) - size_t(number) * kUnit);
}

ModelCoordinate* CoordinateIndex::Find(const float position[3])
{
    if (!fUsable || !fSlots)
        return nullptr;
    const uint32_t hash = PositionHash(position);
    uint64_t compared = 0;
    ModelCoordinate* found = nullptr;
    for (uint32_t slot = hash & fMask; fSlots[slot].number; slot = (slot + 1) & fMask) {
        ++compared;
        if (fSlots[slot].hash != hash)
            continue;
        ModelCoordinate* c = At(fSlots[slot].number);
        if (SamePosition(c->position, position)) {
            found = c;
            break;
        }
    }
    fComparisons += compared;
    return found;
}

void CoordinateIndex::Add(ModelCoordinate* coordinate)
{
    if (!fUsable)
        return;
    const char* const record = reinterpret_cast<const char*>(coordinate);
    const size_t below = fEnd && record < fEnd ? size_t(fEnd - record) : 0;
    if (below == 0 || below % kUnit != 0 || below / kUnit > 0xFFFFFFFFu) {
        // Not a record of the model memory's coordinate run: only the chains know it.
        fUsable = false;
        return;
    }
    // At most half full, so that a search ends after a slot or two.
    if ((uint64_t(fCount) + 1) * 2 > uint64_t(fMask) + 1 || !fSlots) {
        if (!Grow()) {
            fUsable = false;
            return;
        }
    }
    const uint32_t hash = PositionHash(coordinate->position);
    uint32_t slot = hash & fMask;
    while (fSlots[slot].number)
        slot = (slot + 1) & fMask;
    fSlots[slot] = Slot{uint32_t(below / kUnit), hash};
    ++fCount;
}

bool CoordinateIndex::Grow()
{
    const uint64_t size = fSlots ? (uint64_t(fMask) + 1) * 2 : kFirstSlots;
    if (size > 0x80000000ull)
        return false;
    Slot* slots = new (std::nothrow) Slot[size_t(size)];
    if (!slots)
        return false;
    std::fill(slots, slots + size, Slot{0, 0});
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
    delete[] fSlots;
    fSlots = slots;
    fMask = mask;
    return true;
}

ModelCoordinate** CoordinateIndex::Tails()
{
    if (!fTails && !fTailsFailed) {
        fTails = new (std::nothrow) ModelCoordinate*[kHashBuckets];
        fTailsFailed = !fTails;
    }
    return fTails;
}
