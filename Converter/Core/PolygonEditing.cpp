/*
 * Edits polygon vertex lists in place and derives a centroid, a dominant axis and a start vertex
 * from them. Records are packed up to gModelMemory.bottom, so inserting entries or deleting a
 * record slides everything above and shifts that pointer; addresses of higher records held by a
 * caller are stale afterwards. SpliceVertices opens a gap with InsertVertices and fills it through
 * CopyVertexRun. StartVertex reads the axis that PolygonAxis stores in the flags word, so
 * PolygonAxis has to run first for a projected result.
 */
#include "PolygonEditing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ModelCoordinate.h"
#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationReporting.h"

namespace {

// 0-based slot of a 1-based cyclic index.
int32_t Slot(int32_t index, int32_t count)
{
    // Most indices are in range: no division for them (the steps ask at every vertex).
    if (index >= 1 && index <= count)
        return index - 1;
    // The remainder keeps the sign of the dividend: with count 4, index 0 gives -1, which becomes
    // slot 3, the last entry. A count of 0 would divide by zero here.
    int32_t slot = (index - 1) % count;
    if (slot < 0)
        slot += count;
    return slot;
}

} // namespace

ModelVertex* PolygonVertexAt(ModelPolygon* polygon, int32_t index)
{
    return PolygonVertices(polygon) + Slot(index, polygon->vertexCount);
}

const ModelVertex* PolygonVertexAt(const ModelPolygon* polygon, int32_t index)
{
    return PolygonVertices(polygon) + Slot(index, polygon->vertexCount);
}

void SetVertexCoordinate(ModelVertex* entry, ModelCoordinate* coordinate)
{
    entry->coordinate = coordinate;
}

void CopyVertexEntry(ModelVertex* destination, const ModelVertex* source)
{
    *destination = *source;
}

void RemoveVertexRange(ModelPolygon* polygon, int32_t first, int32_t last)
{
    const int32_t n = polygon->vertexCount;
    if (first > last || n <= 0)
        return;
    // The range is counted in steps, not by index, so that a range longer than the polygon
    // removes every entry once instead of driving the count below zero.
    const int64_t span = int64_t(last) - first + 1;
    const int32_t removed = span >= n ? n : int32_t(span);
    const int32_t start = Slot(first, n);
    ModelVertex* entries = PolygonVertices(polygon);
    int32_t kept = 0;
    for (int32_t slot = 0; slot < n; ++slot) {
        // Distance of the slot from the start of the range, walking upwards and around. With n = 5
        // and the range 4..6, start is 3 and slots 3, 4, 0 get offsets 0, 1, 2 and go; slots 1 and
        // 2 stay.
        int32_t offset = slot - start;
        if (offset < 0)
            offset += n;
        if (offset < removed)
            continue;
        // kept never passes slot, so packing in place overwrites no entry that is still to be
        // read.
        entries[kept++] = entries[slot];
    }
    polygon->vertexCount = kept;
}

bool InsertVertices(ModelPolygon* polygon, int32_t after, int32_t count)
{
    if (count <= 0)
        return true;
    const int32_t n = polygon->vertexCount;
    // A position outside 0..n stands for the entry it selects cyclically: with n = 4, after = 6
    // inserts behind entry 2.
    if (after < 0 || after > n)
        after = n > 0 ? Slot(after, n) + 1 : 0;
    const size_t bytes = sizeof(ModelVertex) * size_t(count);
    ModelMemory& memory = gModelMemory;
    // Room is checked before anything moves, which is what leaves the polygon intact on failure.
    if (!ModelRoom(bytes)) {
        ReportError(PS("Out of memory extending polygon"), count);
        return false;
    }
    char* insertion = reinterpret_cast<char*>(PolygonVertices(polygon) + after);
    // Source and target overlap whenever the tail is longer than the gap, so this has to be
    // memmove. The tail includes all higher records, not just this polygon's remaining entries.
    std::memmove(insertion + bytes, insertion, size_t(memory.bottom - insertion));
    std::memset(insertion, 0, bytes);
    memory.bottom += bytes;
    polygon->vertexCount = n + count;
    return true;
}

int32_t DeletePolygon(ModelPolygon* polygon)
{
    const size_t size = PolygonRecordSize(polygon->vertexCount);
    char* start = reinterpret_cast<char*>(polygon);
    ModelMemory& memory = gModelMemory;
    // Afterwards the same address holds the record that followed, if there was one. No polygon
    // count is adjusted here; that is left to the caller.
    std::memmove(start, start + size, size_t(memory.bottom - (start + size)));
    memory.bottom -= size;
    return int32_t(size);
}

void CopyVertexRun(const ModelPolygon* source, ModelPolygon* destination, int32_t sourceIndex,
                   int32_t destinationIndex, int32_t count)
{
    const int32_t step = count >= 0 ? 1 : -1;
    const int32_t total = count >= 0 ? count : -count;
    // Entries are copied one by one in rising destination order, so with overlapping runs in one
    // polygon a later read can see an entry already overwritten.
    for (int32_t i = 0; i < total; ++i) {
        *PolygonVertexAt(destination, destinationIndex + i) =
            *PolygonVertexAt(source, sourceIndex + step * i);
    }
}

bool SpliceVertices(const ModelPolygon* source, ModelPolygon* destination,
                    int32_t sourceIndex, int32_t destinationIndex, int32_t count)
{
    const int32_t n = destination->vertexCount;
    // Brings the index into 1..n: with n = 4, 6 becomes 2, -1 becomes 3, and both 0 and 4 become
    // 4. An empty destination gives 0, the only place to insert.
    int32_t after = n > 0 ? destinationIndex % n : 0;
    if (after < 0)
        after += n;
    if (after == 0)
        after = n;
    const int32_t total = count >= 0 ? count : -count;
    if (!InsertVertices(destination, after, total))
        return false;
    // Only the local pointer is corrected; the caller's own source pointer still holds the old
    // address. When source and destination are the same record its start stays put, and
    // sourceIndex then counts entries as they lie after the insertion.
    if (source > destination) {
        source = reinterpret_cast<const ModelPolygon*>(reinterpret_cast<const char*>(source) +
                                                       sizeof(ModelVertex) * size_t(total));
    }
    CopyVertexRun(source, destination, sourceIndex, after + 1, count);
    return true;
}

void ReverseVertexRange(ModelPolygon* polygon, int32_t first, int32_t last)
{
    // last may exceed the count to reverse a run across the end: with n = 5, the range 4..7 swaps
    // entries 4 and 2, then 5 and 1.
    while (first < last) {
        std::swap(*PolygonVertexAt(polygon, first), *PolygonVertexAt(polygon, last));
        ++first;
        --last;
    }
}

void RotateVertices(ModelPolygon* polygon, int32_t k)
{
    const int32_t n = polygon->vertexCount;
    if (n <= 1)
        return;
    k %= n;
    if (k < 0)
        k += n;
    if (k == 0)
        return;
    ModelVertex* entries = PolygonVertices(polygon);
    // The entry at n - k becomes the first: A B C D with k = 1 turns into D A B C.
    std::rotate(entries, entries + (n - k), entries + n);
}

void PolygonCentroid(const ModelPolygon* polygon, double* x, double* y, double* z)
{
    double sx = 0.0, sy = 0.0, sz = 0.0;
    int32_t present = 0;
    const ModelVertex* entries = PolygonVertices(polygon);
    for (int32_t i = 0; i < polygon->vertexCount; ++i) {
        const ModelCoordinate* c = entries[i].coordinate;
        if (!c)
            continue;
        sx += c->position[0];
        sy += c->position[1];
        sz += c->position[2];
        ++present;
    }
    if (present > 0) {
        sx /= present;
        sy /= present;
        sz /= present;
    }
    *x = sx;
    *y = sy;
    *z = sz;
}

uintptr_t PolygonAxis(ModelPolygon* polygon, double* nx, double* ny, double* nz)
{
    double sx = 0.0, sy = 0.0, sz = 0.0;
    const int32_t n = polygon->vertexCount;
    const ModelVertex* entries = PolygonVertices(polygon);
    if (n == 3) {
        if (entries[0].coordinate && entries[1].coordinate && entries[2].coordinate) {
            double x, y, z;
            if (PlaneNormal(entries[0].coordinate->position, entries[1].coordinate->position,
                            entries[2].coordinate->position, &x, &y, &z)) {
                sx = x;
                sy = y;
                sz = z;
            }
        }
    } else if (n > 0) {
        double cx, cy, cz;
        PolygonCentroid(polygon, &cx, &cy, &cz);
        const float centre[3] = {float(cx), float(cy), float(cz)};
        // Index n + 1 wraps to the first vertex, so the closing edge is included. Edges with a
        // missing coordinate or without a plane normal add nothing.
        for (int32_t i = 1; i <= n; ++i) {
            const ModelCoordinate* a = PolygonVertexAt(polygon, i)->coordinate;
            const ModelCoordinate* b = PolygonVertexAt(polygon, i + 1)->coordinate;
            if (!a || !b)
                continue;
            double x, y, z;
            if (PlaneNormal(a->position, centre, b->position, &x, &y, &z)) {
                sx += x;
                sy += y;
                sz += z;
            }
        }
    }

    uintptr_t axis;
    if (sx == 0.0 && sy == 0.0 && sz == 0.0) {
        sz = 1.0;
        axis = kAxisXY;
    } else {
        // Ties prefer z, then y: (1, 1, 1) gives kAxisXY and (1, 1, 0) gives kAxisXZ.
        const double ax = std::fabs(sx), ay = std::fabs(sy), az = std::fabs(sz);
        if (az >= std::max(ax, ay))
            axis = kAxisXY;
        else if (ax > ay)
            axis = kAxisZY;
        else
            axis = kAxisXZ;
    }
    // Replaces only the axis bits; the other flags survive.
    polygon->flags = (polygon->flags & ~kPolygonAxisMask) | axis;
    *nx = sx;
    *ny = sy;
    *nz = sz;
    return axis;
}

int32_t StartVertex(const ModelPolygon* polygon)
{
    const int32_t n = polygon->vertexCount;
    const ModelVertex* entries = PolygonVertices(polygon);
    const uintptr_t axis = polygon->flags & 0x3;
    int32_t best = 1;
    const ModelCoordinate* bestCoordinate = n > 0 ? entries[0].coordinate : nullptr;

    if (axis == kAxisNone) {
        if (!bestCoordinate)
            return 1;
        const float* origin = bestCoordinate->position;
        double farthest = 0.0;
        for (int32_t i = 1; i < n; ++i) {
            const ModelCoordinate* c = entries[i].coordinate;
            if (!c)
                continue;
            const double dx = double(c->position[0]) - origin[0];
            const double dy = double(c->position[1]) - origin[1];
            const double dz = double(c->position[2]) - origin[2];
            const double distance = dx * dx + dy * dy + dz * dz;
            // Squared distances suffice for ranking. The strict comparison keeps the earliest of
            // equally far vertices, and vertex 1 when all coincide.
            if (distance > farthest) {
                farthest = distance;
                best = i + 1;
            }
        }
        return best;
    }

    // The first component decides, the second breaks ties.
    int primary, secondary;
    switch (axis) {
    case kAxisXY: primary = 1; secondary = 0; break;
    case kAxisZY: primary = 1; secondary = 2; break;
    default: primary = 2; secondary = 0; break;
    }
    for (int32_t i = 1; i < n; ++i) {
        const ModelCoordinate* c = entries[i].coordinate;
        if (!c)
            continue;
        // Vertex 1 had no coordinate, so the first vertex that has one becomes the starting
        // candidate.
        if (!bestCoordinate) {
            best = i + 1;
            bestCoordinate = c;
            continue;
        }
        const float* p = c->position;
        const float* q = bestCoordinate->position;
        // The tie-break avoids a vertex in the middle of a straight top edge: for (0, 2), (1, 2),
        // (2, 2) under kAxisXY, y is equal and the larger x picks the end (2, 2).
        if (p[primary] > q[primary] || (p[primary] == q[primary] && p[secondary] > q[secondary])) {
            best = i + 1;
            bestCoordinate = c;
        }
    }
    return best;
}
