#include <cstring>

#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

// A vertex entry's flags word names the polygon that used the entry's coordinate before this
// one. Flags words are 32-bit, so the polygon is kept as its offset in the model memory; no
// polygon lies at offset 0, which is a group record.
uint32_t PolygonWord(const ModelPolygon* polygon)
{
    if (!polygon)
        return 0;
    return uint32_t(reinterpret_cast<const char*>(polygon) - gModelMemory.bottomBase);
}

ModelPolygon* WordPolygon(uint32_t word)
{
    return word ? reinterpret_cast<ModelPolygon*>(gModelMemory.bottomBase + word) : nullptr;
}

ModelPolygon* Forwarded(const ModelPolygon* polygon)
{
    return reinterpret_cast<ModelPolygon*>(polygon->flags);
}

enum class MergeResult { kNone, kMerged, kGiveUp };

enum class SeamCase { kEdgeOpposite, kEdgeSame, kVertexOpposite, kVertexSame };

void UnitDirection(const ModelCoordinate* from, const ModelCoordinate* to, double d[3])
{
    d[0] = double(to->position[0]) - from->position[0];
    d[1] = double(to->position[1]) - from->position[1];
    d[2] = double(to->position[2]) - from->position[2];
    NormalizeVector(&d[0], &d[1], &d[2]);
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Where Q meets P at P's vertex k: the position i in Q of the shared coordinate, the kind of
// seam, and whether the insertion shifts back to after P's vertex k - 1.
bool FindSeam(ModelPolygon* p, ModelPolygon* q, int32_t k, int32_t* at, SeamCase* seam,
              bool* shifted)
{
    const bool skipAngleTest = CurrentState()->mergeSkipAngleTest != 0;
    const double limit = CollinearLimit();
    ModelCoordinate* v = PolygonVertexAt(p, k)->coordinate;
    ModelCoordinate* a = PolygonVertexAt(p, k + 1)->coordinate;
    ModelCoordinate* b = PolygonVertexAt(p, k - 1)->coordinate;
    const int32_t nq = q->vertexCount;
    for (int32_t i = 1; i <= nq; ++i) {
        if (PolygonVertexAt(q, i)->coordinate != v)
            continue;
        ModelCoordinate* before = PolygonVertexAt(q, i - 1)->coordinate;
        ModelCoordinate* after = PolygonVertexAt(q, i + 1)->coordinate;
        *at = i;
        *shifted = false;
        if (before == a) {
            *seam = SeamCase::kEdgeOpposite;
            return true;
        }
        if (after == a) {
            *seam = SeamCase::kEdgeSame;
            return true;
        }
        if (skipAngleTest || !v || !a || !b || !before || !after)
            continue;
        double da[3], dBefore[3];
        UnitDirection(v, a, da);
        UnitDirection(v, before, dBefore);
        if (Dot(da, dBefore) > limit) {
            *seam = SeamCase::kVertexOpposite;
            return true;
        }
        if (before == b || after == b)
            continue;
        double db[3], dAfter[3];
        UnitDirection(v, b, db);
        UnitDirection(v, after, dAfter);
        if (Dot(db, dAfter) > limit) {
            *seam = SeamCase::kVertexOpposite;
            *shifted = true;
            return true;
        }
        if (Dot(dAfter, da) > limit) {
            *seam = SeamCase::kVertexSame;
            return true;
        }
        if (Dot(db, dBefore) > limit) {
            *seam = SeamCase::kVertexSame;
            *shifted = true;
            return true;
        }
    }
    return false;
}

// `firstAppended`: where the polygons that the step appends begin.
MergeResult TryMerge(ModelPolygon* p, ModelPolygon* candidate, int32_t k, const GroupArea& area,
                     const char* firstAppended)
{
    const TranslationState& s = *CurrentState();
    ModelPolygon* q = candidate;
    while (q->flags != 0)
        q = Forwarded(q);
    if (q == p || q->vertexCount < 3)
        return MergeResult::kNone;
    if (s.mergeSameColourOnly && q->colour != p->colour)
        return MergeResult::kNone;

    int32_t i;
    SeamCase seam;
    bool shifted;
    if (!FindSeam(p, q, k, &i, &seam, &shifted))
        return MergeResult::kNone;

    double np[3], nq[3];
    FacetNormal(p, &np[0], &np[1], &np[2]);
    FacetNormal(q, &nq[0], &nq[1], &nq[2]);
    p->flags = 0;
    q->flags = 0;
    const double d = Dot(np, nq);
    const bool opposite = seam == SeamCase::kEdgeOpposite || seam == SeamCase::kVertexOpposite;
    if (opposite ? !(d > 0.0) : d > 0.0)
        return MergeResult::kNone;
    if (!((d < 0.0 ? -d : d) >= CoplanarLimit()))
        return MergeResult::kNone;

    ModelMemory& memory = gModelMemory;
    const size_t size = PolygonRecordSize(p->vertexCount);
    if (!(size < FreeModelBytes())) {
        ReportMessage(PS("Out of memory merging polygons"));
        return MergeResult::kGiveUp;
    }
    ModelPolygon* merged = reinterpret_cast<ModelPolygon*>(memory.bottom);
    std::memcpy(merged, p, size);
    memory.bottom += size;
    merged->flags = 0;
    ++*area.polygonCount;

    const int32_t others = q->vertexCount - (seam == SeamCase::kEdgeOpposite || seam == SeamCase::kEdgeSame ? 2 : 1);
    const int32_t after = shifted ? k - 1 : k;
    const bool forward = opposite;
    const bool spliced = forward ? SpliceVertices(q, merged, i + 1, after, others)
                                 : SpliceVertices(q, merged, i - 1, after, -others);
    if (!spliced)
        return MergeResult::kGiveUp;

    const int32_t removed = RemoveSpikes(merged);
    memory.bottom -= sizeof(ModelVertex) * size_t(removed);
    if (merged->vertexCount < 3) {
        memory.bottom = reinterpret_cast<char*>(merged);
        --*area.polygonCount;
        return MergeResult::kGiveUp;
    }

    // A merged polygon that is merged again is dead: it only forwards to its successor. When
    // it is the last record, the successor takes its place instead of following it, and so
    // the polygons that forwarded to it reach the successor directly. A run of merges that
    // grows one polygon (a flat mesh) then keeps one copy of it, not one per merge.
    ModelPolygon* home = merged;
    if (reinterpret_cast<const char*>(q) >= firstAppended &&
        reinterpret_cast<char*>(q) + PolygonRecordSize(q->vertexCount) ==
            reinterpret_cast<char*>(merged)) {
        home = q;
        const size_t mergedSize = PolygonRecordSize(merged->vertexCount);
        std::memmove(home, merged, mergedSize);
        memory.bottom = reinterpret_cast<char*>(home) + mergedSize;
        --*area.polygonCount;
    }
    p->flags = reinterpret_cast<uintptr_t>(home);
    for (ModelPolygon* link = candidate; link != home;) {
        ModelPolygon* following = Forwarded(link);
        link->flags = reinterpret_cast<uintptr_t>(home);
        if (link == q)
            break;
        link = following;
    }
    return MergeResult::kMerged;
}

// The earlier polygon that used P's vertex k coordinate before polygon `listed` did.
ModelPolygon* NextListed(const ModelPolygon* listed, const ModelCoordinate* coordinate)
{
    const ModelVertex* v = PolygonVertices(listed);
    for (int32_t j = 0; j < listed->vertexCount; ++j) {
        if (v[j].coordinate == coordinate)
            return WordPolygon(v[j].flags);
    }
    return nullptr;
}

} // namespace

void MergeCoplanarPolygons(const GroupArea& area)
{
    const int32_t initial = *area.polygonCount;
    const char* firstAppended = gModelMemory.bottom;
    ModelPolygon* p = area.firstPolygon;
    for (int32_t index = 0; index < *area.polygonCount; ++index, p = NextPolygon(p)) {
        if (IsAborted())
            return;
        YieldProgress();
        ModelVertex* v = PolygonVertices(p);
        if (index < initial) {
            for (int32_t k = 0; k < p->vertexCount; ++k) {
                ModelCoordinate* c = v[k].coordinate;
                if (!c)
                    continue;
                v[k].flags = c->link ? PolygonWord(reinterpret_cast<ModelPolygon*>(c->link & ~kCoordinateChainBit)) : 0;
                c->link = reinterpret_cast<uintptr_t>(p) | kCoordinateChainBit;
            }
            p->flags = 0;
        }
        // A line or a point has no plane to share; it stays as it is.
        if (p->flags != 0 || p->vertexCount < 3)
            continue;
        bool done = false;
        for (int32_t k = 1; k <= p->vertexCount && !done; ++k) {
            const ModelCoordinate* c = PolygonVertexAt(p, k)->coordinate;
            if (!c)
                continue;
            for (ModelPolygon* listed = WordPolygon(PolygonVertexAt(p, k)->flags); listed && !done;
                 listed = NextListed(listed, c)) {
                const MergeResult result = TryMerge(p, listed, k, area, firstAppended);
                done = result != MergeResult::kNone;
                if (IsAborted())
                    return;
            }
        }
    }

    // Merged polygons go; the others keep their place in order.
    ModelMemory& memory = gModelMemory;
    char* out = reinterpret_cast<char*>(area.firstPolygon);
    char* in = out;
    const int32_t count = *area.polygonCount;
    int32_t kept = 0;
    for (int32_t index = 0; index < count; ++index) {
        ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(in);
        const size_t size = PolygonRecordSize(polygon->vertexCount);
        in += size;
        if (polygon->flags != 0)
            continue;
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t k = 0; k < polygon->vertexCount; ++k)
            v[k].flags = 0;
        if (out != reinterpret_cast<char*>(polygon))
            std::memmove(out, polygon, size);
        out += size;
        ++kept;
    }
    memory.bottom = out;
    *area.polygonCount = kept;
    ClearCoordinateMarks(area);
}
