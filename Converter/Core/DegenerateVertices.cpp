#include <cstring>

#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "PostProcessingSteps.h"
#include "ScratchSpace.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

bool SamePosition(const ModelCoordinate* a, const ModelCoordinate* b)
{
    return a->position[0] == b->position[0] && a->position[1] == b->position[1] &&
           a->position[2] == b->position[2];
}

void UnitDirection(const ModelCoordinate* from, const ModelCoordinate* to, double d[3])
{
    d[0] = double(to->position[0]) - from->position[0];
    d[1] = double(to->position[1]) - from->position[1];
    d[2] = double(to->position[2]) - from->position[2];
    NormalizeVector(&d[0], &d[1], &d[2]);
}

// A vertex that repeats its predecessor, or lies on the straight line through (or is the tip
// of a spike between) its two neighbours.
bool Redundant(const ModelCoordinate* before, const ModelCoordinate* at, const ModelCoordinate* after,
               bool shareCoordinates, double collinearLimit)
{
    if (!before || !at || !after)
        return false;
    if (at == before)
        return true;
    if (!shareCoordinates && SamePosition(at, before))
        return true;
    double d1[3], d2[3];
    UnitDirection(before, at, d1);
    UnitDirection(at, after, d2);
    double dot = d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2];
    if (dot < 0.0)
        dot = -dot;
    return dot > collinearLimit;
}

constexpr int32_t kScanEnd = -1;
constexpr int32_t kPendingCapacity = 8;

// Removes the first redundant vertex, in index order, again and again until none is left (or
// fewer than three vertices remain), and answers the vertices kept. A removal changes only
// its two neighbours, so the scan goes on where it stands and only those neighbours that lie
// behind it are looked at again. `links` holds 2n words of scratch.
int32_t RemoveRedundant(ModelVertex* v, int32_t n, int32_t* links, bool share, double limit)
{
    int32_t* prev = links;
    int32_t* next = links + n;
    for (int32_t i = 0; i < n; ++i) {
        prev[i] = i == 0 ? n - 1 : i - 1;
        next[i] = i == n - 1 ? 0 : i + 1;
    }
    int32_t alive = n;
    int32_t firstAlive = 0;
    // Every vertex before `scan` in index order is known not to be redundant, except those
    // pending.
    int32_t scan = 0;
    int32_t pending[kPendingCapacity];
    int32_t pendingCount = 0;

    while (alive >= 3) {
        int32_t candidate = scan;
        int32_t slot = -1;
        for (int32_t k = 0; k < pendingCount; ++k) {
            if (candidate == kScanEnd || pending[k] < candidate) {
                candidate = pending[k];
                slot = k;
            }
        }
        if (candidate == kScanEnd)
            break;
        if (slot >= 0)
            pending[slot] = pending[--pendingCount];
        else
            scan = candidate == prev[firstAlive] ? kScanEnd : next[candidate];

        const int32_t before = prev[candidate];
        const int32_t after = next[candidate];
        if (!Redundant(v[before].coordinate, v[candidate].coordinate, v[after].coordinate,
                       share, limit))
            continue;

        next[before] = after;
        prev[after] = before;
        --alive;
        v[candidate].coordinate = nullptr;
        if (candidate == firstAlive)
            firstAlive = after;
        const int32_t neighbours[2] = {before, after};
        for (int32_t neighbour : neighbours) {
            if (scan != kScanEnd && neighbour >= scan)
                continue;
            bool listed = false;
            for (int32_t k = 0; k < pendingCount; ++k)
                listed = listed || pending[k] == neighbour;
            if (listed)
                continue;
            if (pendingCount == kPendingCapacity) {
                // Starting the scan over is always right, only slower.
                pendingCount = 0;
                scan = firstAlive;
                break;
            }
            pending[pendingCount++] = neighbour;
        }
    }

    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (v[i].coordinate)
            v[kept++] = v[i];
    }
    return kept;
}

// The same without scratch memory: one pass per removal.
int32_t RemoveRedundantInPlace(ModelVertex* v, int32_t n, bool share, double limit)
{
    bool removed = true;
    while (removed && n >= 3) {
        removed = false;
        for (int32_t i = 0; i < n; ++i) {
            const ModelCoordinate* before = v[i == 0 ? n - 1 : i - 1].coordinate;
            const ModelCoordinate* after = v[i == n - 1 ? 0 : i + 1].coordinate;
            if (Redundant(before, v[i].coordinate, after, share, limit)) {
                std::memmove(v + i, v + i + 1, sizeof(ModelVertex) * size_t(n - i - 1));
                --n;
                removed = true;
                break;
            }
        }
    }
    return n;
}

} // namespace

void RemoveDegenerateVertices(const GroupArea& area)
{
    const bool share = CurrentState()->shareCoordinates != 0;
    const double limit = CollinearLimit();
    ModelMemory& memory = gModelMemory;
    char* out = reinterpret_cast<char*>(area.firstPolygon);
    char* in = out;
    const int32_t count = *area.polygonCount;
    int32_t kept = 0;
    for (int32_t index = 0; index < count; ++index) {
        if (IsAborted())
            return;
        if ((index & 0xFF) == 0)
            YieldProgress();
        ModelPolygon* p = reinterpret_cast<ModelPolygon*>(in);
        const int32_t n = p->vertexCount;
        in += PolygonRecordSize(n);
        if (n >= 3) {
            bool usable = true;
            ModelVertex* v = PolygonVertices(p);
            for (int32_t k = 0; k < n && usable; ++k)
                usable = v[k].coordinate != nullptr;
            if (usable) {
                ScratchSpace links(sizeof(int32_t) * 2 * size_t(n));
                p->vertexCount = links.Data()
                    ? RemoveRedundant(v, n, static_cast<int32_t*>(links.Data()), share, limit)
                    : RemoveRedundantInPlace(v, n, share, limit);
                if (p->vertexCount < 3)
                    continue;
            }
        }
        const size_t size = PolygonRecordSize(p->vertexCount);
        if (out != reinterpret_cast<char*>(p))
            std::memmove(out, p, size);
        out += size;
        ++kept;
    }
    memory.bottom = out;
    *area.polygonCount = kept;
}
