#include "WeldIndex.h"

#include "ModelCoordinate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Cells whose numbers stay exact integers with room for a neighbour on either side; a
// position beyond them (or a scale that sends it to infinity) is left to the chains.
constexpr float kCellLimit = 4194304.0f;  // 2^22

// A search visits at most 3 blocks along each axis; a tolerance and scale that do not fit
// together (a tolerance of several cells) are left to the chains.
constexpr int32_t kMostBlocksPerAxis = 3;

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int32_t Block(int32_t cell)
{
    return cell >= 0 ? cell / 2 : -((1 - cell) / 2);
}

uint32_t BlockHash(int32_t x, int32_t y, int32_t z)
{
    uint32_t h = 2166136261u;
    for (int32_t value : {x, y, z}) {
        h = (h ^ uint32_t(value)) * 16777619u;
        h ^= h >> 15;
    }
    return h * 0x9E3779B1u;
}

bool CellOf(float value, float s, int32_t* cell)
{
    const float c = std::floor(value * s);
    if (!(std::fabs(c) < kCellLimit))
        return false;
    *cell = int32_t(c);
    return true;
}

// The cells that a coordinate within t of `value` can lie in. The weld compares the rounded
// difference with t, so the true distance may pass t by a rounding of a number below t; the
// slack covers that, and the cell of a position never decreases as the position grows.
bool CellRange(float value, float t, float s, int32_t* low, int32_t* high)
{
    const double slack = double(t) * 1e-6;
    const float infinity = std::numeric_limits<float>::infinity();
    const float below = std::nextafter(float(double(value) - t - slack), -infinity);
    const float above = std::nextafter(float(double(value) + t + slack), infinity);
    return CellOf(below, s, low) && CellOf(above, s, high);
}

}  // namespace

uint32_t HashBucket(float x, float y, float z)
{
    const uint32_t key = Bits(x) + Bits(y) + Bits(z);
    return (key >> 8) & 0xFFFF;
}

WeldIndex::~WeldIndex()
{
    Release();
}

void WeldIndex::Clear(const char* end)
{
    fSlots.Clear(end);
    fUsable = true;
}

void WeldIndex::Release()
{
    Clear(nullptr);
    fSlots.Release();
}

bool WeldIndex::Find(const float position[3], float t, float s, const uint32_t visited[27],
                     ModelCoordinate** best)
{
    *best = nullptr;
    if (!fUsable)
        return false;
    int32_t first[3], last[3];
    for (int axis = 0; axis < 3; ++axis) {
        int32_t low, high;
        if (!CellRange(position[axis], t, s, &low, &high) ||
            Block(high) - Block(low) >= kMostBlocksPerAxis) {
            fUsable = false;
            return false;
        }
        first[axis] = Block(low);
        last[axis] = Block(high);
    }

    ModelCoordinate* found = nullptr;
    auto consider = [&](ModelCoordinate* q) {
        if (found && q >= found)
            return false;
        if (!(std::fabs(q->position[0] - position[0]) < t &&
              std::fabs(q->position[1] - position[1]) < t &&
              std::fabs(q->position[2] - position[2]) < t))
            return false;
        // Only the chains of the visited buckets offer candidates, however the rounding
        // placed the coordinate.
        const uint32_t bucket = HashBucket(std::floor(q->position[0] * s),
                                           std::floor(q->position[1] * s),
                                           std::floor(q->position[2] * s));
        if (std::find(visited, visited + 27, bucket) != visited + 27)
            found = q;
        return false;
    };
    for (int32_t bx = first[0]; bx <= last[0]; ++bx)
        for (int32_t by = first[1]; by <= last[1]; ++by)
            for (int32_t bz = first[2]; bz <= last[2]; ++bz)
                fComparisons += fSlots.ForEach(BlockHash(bx, by, bz), consider);
    *best = found;
    return true;
}

void WeldIndex::Add(ModelCoordinate* coordinate, float s)
{
    if (!fUsable)
        return;
    int32_t cell[3];
    fUsable = CellOf(coordinate->position[0], s, &cell[0]) &&
              CellOf(coordinate->position[1], s, &cell[1]) &&
              CellOf(coordinate->position[2], s, &cell[2]) &&
              fSlots.Add(coordinate, BlockHash(Block(cell[0]), Block(cell[1]), Block(cell[2])));
}
