#include "PostProcessing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ByteCopy.h"
#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "ModelGroup.h"
#include "ModelMemory.h"
#include "PString.h"
#include "PostProcessingSteps.h"
#include "ScratchSpace.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

bool EqualTriples(const float a[3], const float b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Polygon p's vertices 2..n against q's, in the same order or (from three vertices on) the
// cycle walked the other way.
bool SameCycle(ModelPolygon* p, ModelPolygon* q)
{
    const int32_t n = p->vertexCount;
    ModelVertex* pv = PolygonVertices(p);
    ModelVertex* qv = PolygonVertices(q);
    bool forward = true;
    for (int32_t i = 1; i < n && forward; ++i)
        forward = SameCoordinate(pv[i].coordinate, qv[i].coordinate);
    if (forward)
        return true;
    if (n < 3)
        return false;
    for (int32_t i = 1; i < n; ++i) {
        if (!SameCoordinate(pv[n - i].coordinate, qv[i].coordinate))
            return false;
    }
    return true;
}

} // namespace

void ClearCoordinateMarks(const GroupArea& area)
{
    for (ModelCoordinate* c = area.FirstCoordinate(); c < area.coordinateEnd; ++c)
        c->link = 0;
}

bool CoordinatesInMeshOrder(const GroupArea& area)
{
    // The edges of the first few thousand polygons: most join coordinates made within a few
    // thousand of each other in a mesh stored row by row, few in one stored in random order.
    constexpr int32_t kPolygons = 4096;
    constexpr ptrdiff_t kClose = 16384;
    int64_t edges = 0, far = 0;
    const ModelPolygon* p = area.firstPolygon;
    const int32_t count = std::min(*area.polygonCount, kPolygons);
    for (int32_t i = 0; i < count; ++i, p = NextPolygon(p)) {
        const ModelVertex* v = PolygonVertices(p);
        const int32_t n = p->vertexCount;
        for (int32_t k = 0; k < n; ++k) {
            const ModelCoordinate* a = v[k].coordinate;
            const ModelCoordinate* b = v[k + 1 == n ? 0 : k + 1].coordinate;
            if (!a || !b)
                continue;
            ++edges;
            const ptrdiff_t apart = a > b ? a - b : b - a;
            far += apart > kClose;
        }
    }
    return far * 4 <= edges;
}

void NormalizeOrZero(float normal[3])
{
    const double x = normal[0], y = normal[1], z = normal[2];
    const double lengthSquared = x * x + y * y + z * z;
    if (!(lengthSquared > 0.0))
        return;
    const double inverse = 1.0 / std::sqrt(lengthSquared);
    normal[0] = float(x * inverse);
    normal[1] = float(y * inverse);
    normal[2] = float(z * inverse);
}

ModelCoordinate* AddCoordinateCopy(const GroupArea& area, const ModelCoordinate* source,
                                   const char* outOfMemoryText)
{
    ModelMemory& memory = gModelMemory;
    // The copy must join the group's run of coordinates, which ends at the top pointer.
    if (memory.top != reinterpret_cast<char*>(area.FirstCoordinate()) ||
        !ModelRoom(sizeof(ModelCoordinate))) {
        ReportError(PS(outOfMemoryText), *area.coordinateCount);
        return nullptr;
    }
    memory.top -= sizeof(ModelCoordinate);
    ModelCoordinate* copy = reinterpret_cast<ModelCoordinate*>(memory.top);
    std::memcpy(copy, source, sizeof *copy);
    ++*area.coordinateCount;
    return copy;
}

namespace {

uint64_t Mix(uint64_t h, uint64_t value)
{
    h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

uint64_t RepresentativeKey(ModelCoordinate* c)
{
    return reinterpret_cast<uintptr_t>(c ? RepresentativeCoordinate(c) : nullptr);
}

// The same for a polygon and for every polygon that counts as its duplicate: the vertex
// count, the first vertex's representative, and the representatives of vertices i and
// n + 2 - i as unordered pairs, so that the cycle walked either way gives the same key.
uint64_t CycleKey(ModelPolygon* p)
{
    const int32_t n = p->vertexCount;
    ModelVertex* v = PolygonVertices(p);
    uint64_t h = Mix(uint64_t(n), RepresentativeKey(v[0].coordinate));
    for (int32_t i = 1, j = n - 1; i <= j; ++i, --j) {
        const uint64_t a = RepresentativeKey(v[i].coordinate);
        const uint64_t b = RepresentativeKey(v[j].coordinate);
        h = Mix(Mix(h, a < b ? a : b), a < b ? b : a);
    }
    return h;
}

struct DuplicateBucket {
    uint64_t key;
    ModelPolygon* head;  // kept polygons of this key, linked through their flags words
};

} // namespace

void RemoveDuplicatePolygons(const GroupArea& area)
{
    for (ModelCoordinate* c = area.FirstCoordinate(); c < area.coordinateEnd; ++c) {
        if (c->link & kCoordinateChainBit)
            c->link = 0;
    }

    // Kept polygons are listed by a key that duplicates share, so that a polygon is compared
    // only with the few that could repeat it, however many polygons begin at one vertex.
    // Without room for the table in the free space they are listed from the first vertex's
    // representative (its link word, low bit set), which gives the same result more slowly.
    const int32_t count = *area.polygonCount;
    uint32_t buckets = 1;
    while (buckets < uint32_t(count) * 2u)
        buckets <<= 1;
    ScratchSpace scratch(sizeof(DuplicateBucket) * buckets, ScratchSpace::Source::kFreeSpaceOnly);
    DuplicateBucket* table = static_cast<DuplicateBucket*>(scratch.Data());
    if (table) {
        for (uint32_t i = 0; i < buckets; ++i)
            table[i] = DuplicateBucket{0, nullptr};
    }
    const uint32_t mask = buckets - 1;

    ModelMemory& memory = gModelMemory;
    char* out = reinterpret_cast<char*>(area.firstPolygon);
    char* in = out;
    int32_t kept = 0;
    for (int32_t index = 0; index < count; ++index) {
        if (IsAborted())
            return;
        if ((index & 0xFF) == 0)
            YieldProgress();
        ModelPolygon* p = reinterpret_cast<ModelPolygon*>(in);
        const size_t size = PolygonRecordSize(p->vertexCount);
        in += size;

        ModelCoordinate* head = p->vertexCount > 0 ? PolygonVertices(p)[0].coordinate : nullptr;
        ModelCoordinate* representative = head ? RepresentativeCoordinate(head) : nullptr;
        DuplicateBucket* bucket = nullptr;
        uintptr_t listHead = 0;
        if (table && representative) {
            const uint64_t key = CycleKey(p);
            uint32_t slot = uint32_t(key ^ (key >> 32)) & mask;
            while (table[slot].head && table[slot].key != key)
                slot = (slot + 1) & mask;
            bucket = &table[slot];
            bucket->key = key;
            listHead = reinterpret_cast<uintptr_t>(bucket->head);
        } else if (representative && (representative->link & kCoordinateChainBit)) {
            listHead = representative->link & ~kCoordinateChainBit;
        }

        bool duplicate = false;
        for (uintptr_t q = listHead; q && !duplicate; q = reinterpret_cast<ModelPolygon*>(q)->flags) {
            ModelPolygon* other = reinterpret_cast<ModelPolygon*>(q);
            duplicate = other->vertexCount == p->vertexCount &&
                        SameCoordinate(PolygonVertices(other)[0].coordinate, head) &&
                        SameCycle(p, other);
        }
        if (duplicate)
            continue;

        if (bucket) {
            p->flags = listHead;
            bucket->head = reinterpret_cast<ModelPolygon*>(out);
        } else if (representative) {
            p->flags = listHead;
            representative->link = reinterpret_cast<uintptr_t>(out) | kCoordinateChainBit;
        }
        if (out != reinterpret_cast<char*>(p))
            CopyBytes(out, p, size);
        out += size;
        ++kept;
    }
    memory.bottom = out;
    *area.polygonCount = kept;

    // The list links would otherwise stay behind as stale addresses in the kept polygons.
    ModelPolygon* p = area.firstPolygon;
    for (int32_t index = 0; index < kept; ++index, p = NextPolygon(p))
        p->flags = 0;
}

void ShareEqualCoordinates(const GroupArea& area, bool normalsGiven, bool textureGiven,
                           bool coloursGiven)
{
    int32_t index = 0;
    for (ModelCoordinate* c = area.FirstCoordinate(); c < area.coordinateEnd; ++c, ++index) {
        if ((index & 0xFF) == 0) {
            if (IsAborted())
                return;
            YieldProgress();
        }
        const uintptr_t link = c->link;
        if (link == 0 || (link & kCoordinateChainBit)) {
            c->link = reinterpret_cast<uintptr_t>(c);
            continue;
        }
        const ModelCoordinate* r = reinterpret_cast<const ModelCoordinate*>(link);
        const bool keep = (!normalsGiven || EqualTriples(c->normal, r->normal)) &&
                          (!textureGiven || EqualTriples(c->texture, r->texture)) &&
                          (!coloursGiven || c->colour == r->colour);
        if (!keep)
            c->link = reinterpret_cast<uintptr_t>(c);
    }

    ModelPolygon* p = area.firstPolygon;
    PolygonLookAhead ahead(p, *area.polygonCount);
    for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
        ahead.Advance();
        if ((i & 0xFF) == 0) {
            if (IsAborted())
                return;
            YieldProgress();
        }
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            if (v[k].coordinate)
                v[k].coordinate = reinterpret_cast<ModelCoordinate*>(v[k].coordinate->link);
        }
    }
}

void AverageVertexColours(const GroupArea& area)
{
    for (ModelCoordinate* c = area.FirstCoordinate(); c < area.coordinateEnd; ++c) {
        c->link = 0;
        c->colour = 0;
    }
    ModelPolygon* p = area.firstPolygon;
    for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
        if (IsAborted())
            return;
        if ((i & 0xFF) == 0)
            YieldProgress();
        if (p->vertexCount < 3)
            continue;
        const uint32_t colour = p->colour;
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            ModelCoordinate* c = v[k].coordinate;
            if (!c)
                continue;
            const uintptr_t seen = c->link;
            if (seen == 0) {
                c->colour = colour;
            } else {
                uint32_t mixed = 0;
                for (int shift = 24; shift >= 0; shift -= 8) {
                    const uint32_t own = (c->colour >> shift) & 0xFF;
                    const uint32_t added = (colour >> shift) & 0xFF;
                    const uint32_t byte = seen == 1 ? (own + added) >> 1
                                                    : uint32_t((own * seen + added) / (seen + 1));
                    mixed |= (byte & 0xFF) << shift;
                }
                c->colour = mixed;
            }
            c->link = seen + 1;
        }
    }
    ClearCoordinateMarks(area);
}

bool ProcessGroup(ModelGroup* group, ModelPolygon* firstPolygon, ModelCoordinate* coordinateEnd,
                  int32_t* polygonCount, int32_t* coordinateCount)
{
    const TranslationState& s = *CurrentState();
    const GroupArea area{group, firstPolygon, coordinateEnd, polygonCount, coordinateCount};

    const uint32_t flags = group->info.flags;
    bool normalsGiven = (flags & kGroupHasNormals) != 0;
    bool coloursGiven = (flags & kGroupHasColours) != 0;
    const bool textureGiven = (flags & kGroupHasTexture) != 0;
    const bool averageColours = (group->attributes.flags & kAttributeAverageColours) != 0;
    bool consistent = true;

    if (s.removeDuplicates && !IsAborted())
        RemoveDuplicatePolygons(area);
    if (averageColours)
        coloursGiven = false;
    if (!normalsGiven || s.alwaysRecomputeNormals) {
        // With smoothing, sharing and final normals on, nothing reads these normals before
        // the final pass clears them to add up its own: the pass would be work thrown away
        // (on a large model the greater part of the normals' time).
        const bool thrownAway = s.smoothing && s.shareCoordinates && !s.skipNormals;
        if (!thrownAway && !IsAborted())
            ComputeVertexNormals(area);
        group->info.flags |= kGroupHasNormals;
        normalsGiven = true;
    }
    if (s.smoothing)
        normalsGiven = false;
    if (s.shareCoordinates && !IsAborted())
        ShareEqualCoordinates(area, normalsGiven, textureGiven, coloursGiven);
    if (!IsAborted())
        ClearCoordinateMarks(area);
    if (s.mergeCoplanar && !IsAborted())
        MergeCoplanarPolygons(area);
    if ((s.orientPolygons || !s.skipNormals) && !normalsGiven && !IsAborted())
        consistent = OrientByEdges(area);
    if (s.removeDegenerate && !IsAborted())
        RemoveDegenerateVertices(area);
    if (!IsAborted())
        FixCones(area);
    // The final normals' sums are gathered on the smoothing's walk where the final pass would
    // follow it directly and find no normals to keep, and where the coordinates lie in mesh
    // order: the sums are indexed by coordinate, and out of order each would cost a miss
    // that the final pass's own walk does not.
    const bool finishWithSmoothing = s.shareCoordinates && !s.skipNormals && !normalsGiven &&
                                     !averageColours && CoordinatesInMeshOrder(area);
    bool normalsFinished = false;
    if (s.smoothing && !s.skipNormals && s.smoothingAngle > 0.0 && !IsAborted()) {
        if (finishWithSmoothing)
            normalsFinished = SmoothCoordinatesAndFinishNormals(area, consistent);
        else
            SmoothCoordinates(area, consistent);
    }
    if (averageColours && !IsAborted())
        AverageVertexColours(area);
    if (s.shareCoordinates && !s.skipNormals && !normalsFinished && !IsAborted())
        FinishVertexNormals(area, normalsGiven, consistent);

    group->info.flags |= kGroupHasNormals;
    return consistent;
}
