/*
 * Finds coordinates by exact position through a slot table, hashing the position and comparing the
 * candidates that share the hash. Once an Add fails, Find answers null for everything until Clear,
 * so a null means absence only while CanFind is true. The array of chain ends is allocated on
 * first use and survives Clear.
 */
#include "CoordinateIndex.h"

#include "ModelCoordinate.h"
#include "ModelMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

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
        // Copies the bit pattern, so nearby values that differ in any bit are hashed as different.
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
    fSlots.Clear(end);
    fUsable = true;
    // Lets Tails try its allocation again for the next group.
    fTailsFailed = false;
}

void CoordinateIndex::Release()
{
    Clear(nullptr);
    fSlots.Release();
    delete[] fTails;
    fTails = nullptr;
}

ModelCoordinate* CoordinateIndex::Find(const float position[3])
{
    if (!fUsable)
        return nullptr;
    ModelCoordinate* found = nullptr;
    fComparisons += fSlots.ForEach(PositionHash(position), [&](ModelCoordinate* c) {
        if (!SamePosition(c->position, position))
            return false;
        found = c;
        return true;
    });
    return found;
}

void CoordinateIndex::Add(ModelCoordinate* coordinate)
{
    // A record outside the run, or no memory: only the chains know it.
    if (fUsable && !fSlots.Add(coordinate, PositionHash(coordinate->position)))
        fUsable = false;
}

ModelCoordinate** CoordinateIndex::Tails()
{
    if (!fTails && !fTailsFailed) {
        // The entries start uninitialised, so one may be read only after it has been stored.
        fTails = new (std::nothrow) ModelCoordinate*[kHashBuckets];
        fTailsFailed = !fTails;
    }
    return fTails;
}
