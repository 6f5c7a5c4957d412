#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// The plain merge: every merged polygon's normal taken over the whole fan, its spikes looked
// for along the whole outline, dead copies kept until the end. Tests set it to compare.
bool gPlainMerge = false;
// Bytes appended after which the dead copies go, when the tests set it; 0: DropLimit's.
size_t gDropEvery = 0;

// Whether every coordinate stands for itself while the merge runs (its link word empty or a
// chain of the merge's): then whether three entries make a spike never changes during the
// merge, and a polygon once cleared of spikes stays clear. A link to another coordinate
// (one that stands for several) could be replaced by a chain in the middle of the merge.
bool gOwnCoordinates = false;

bool OwnCoordinates(const GroupArea& area)
{
    const ModelPolygon* p = area.firstPolygon;
    for (int32_t index = 0; index < *area.polygonCount; ++index, p = NextPolygon(p)) {
        const ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            const ModelCoordinate* c = v[k].coordinate;
            if (c && c->link != 0 && (c->link & 0x3) == 0)
                return false;
        }
    }
    return true;
}

// std::isfinite, without a call.
bool Finite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// RemoveSpikes' test of one entry.
bool SpikeAt(ModelVertex* v, int32_t i, int32_t n)
{
    return v[i].coordinate && IsSpike(v[i == 0 ? n - 1 : i - 1], v[i], v[i == n - 1 ? 0 : i + 1]);
}

bool HasSpikes(ModelPolygon* polygon)
{
    ModelVertex* v = PolygonVertices(polygon);
    const int32_t n = polygon->vertexCount;
    for (int32_t i = 0; i < n; ++i) {
        if (SpikeAt(v, i, n))
            return true;
    }
    return false;
}

// RemoveSpikes for a polygon of which only the entries in `dirty` (slots, ascending) can be
// spikes: the two polygons it was spliced from had none, and only the four entries beside
// the splice have new neighbours. Each pass takes the first spike in order, as RemoveSpikes
// does, and only the neighbours of a removed entry can become spikes; so the removals are
// RemoveSpikes' removals without its walks over the rest of the outline.
int32_t RemoveSeamSpikes(ModelPolygon* polygon, std::vector<int32_t>& dirty)
{
    ModelVertex* v = PolygonVertices(polygon);
    int32_t removed = 0;
    for (;;) {
        const int32_t n = polygon->vertexCount;
        if (n < 3)
            return removed;
        size_t at = 0;
        while (at < dirty.size() && !SpikeAt(v, dirty[at], n))
            ++at;
        if (at == dirty.size())
            return removed;
        const int32_t spike = dirty[at];
        // Those before it were looked at and are no spikes; their neighbours stay.
        dirty.erase(dirty.begin(), dirty.begin() + std::ptrdiff_t(at) + 1);
        std::memmove(v + spike, v + spike + 1, sizeof(ModelVertex) * size_t(n - spike - 1));
        polygon->vertexCount = n - 1;
        ++removed;
        for (int32_t& slot : dirty)
            --slot;
        const int32_t before = spike == 0 ? n - 2 : spike - 1;
        const int32_t after = spike == n - 1 ? 0 : spike;
        for (int32_t slot : {before, after}) {
            const auto place = std::lower_bound(dirty.begin(), dirty.end(), slot);
            if (place == dirty.end() || *place != slot)
                dirty.insert(place, slot);
        }
    }
}

// CopyVertexRun's entries, into consecutive slots from `to`.
void CopyRun(const ModelPolygon* source, ModelVertex* to, int32_t sourceIndex, int32_t count)
{
    const int32_t n = source->vertexCount;
    const ModelVertex* from = PolygonVertices(source);
    int32_t slot = (sourceIndex - 1) % n;
    if (slot < 0)
        slot += n;
    if (count >= 0) {
        for (int32_t t = 0; t < count; ++t) {
            to[t] = from[slot];
            if (++slot == n)
                slot = 0;
        }
    } else {
        for (int32_t t = 0; t < -count; ++t) {
            to[t] = from[slot];
            if (--slot < 0)
                slot = n - 1;
        }
    }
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
    const ModelVertex* entries = PolygonVertices(q);
    for (int32_t i = 1; i <= nq; ++i) {
        if (entries[i - 1].coordinate != v)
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

void Normal(ModelPolygon* polygon, double* nx, double* ny, double* nz)
{
    if (gPlainMerge)
        FacetNormal(polygon, nx, ny, nz);
    else
        QuickFacetNormal(polygon, nx, ny, nz);
}

// `firstAppended`: where the polygons that the step appends begin. Every polygon appended
// was cleared of spikes when it was made.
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
    Normal(p, &np[0], &np[1], &np[2]);
    Normal(q, &nq[0], &nq[1], &nq[2]);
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
    // A merge that finds the memory full grows it as a run again with more memory would have.
    if (gPlainMerge ? !(size < FreeModelBytes()) : !ModelRoom(size)) {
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
    int32_t removed;
    if (gPlainMerge) {
        const bool spliced = forward ? SpliceVertices(q, merged, i + 1, after, others)
                                     : SpliceVertices(q, merged, i - 1, after, -others);
        if (!spliced)
            return MergeResult::kGiveUp;
        removed = RemoveSpikes(merged);
    } else {
        // SpliceVertices' insertion: after entry `after` of P, 0 meaning the last.
        const int32_t n = p->vertexCount;
        const int32_t at = after == 0 ? n : after;
        if (!InsertVertices(merged, at, others))
            return MergeResult::kGiveUp;
        CopyRun(q, PolygonVertices(merged) + at, forward ? i + 1 : i - 1, forward ? others : -others);
        const bool clear = gOwnCoordinates &&
                           (reinterpret_cast<const char*>(p) >= firstAppended || !HasSpikes(p)) &&
                           (reinterpret_cast<const char*>(q) >= firstAppended || !HasSpikes(q));
        if (clear) {
            // The entries with new neighbours: both ends of P's part and of Q's run.
            const int32_t total = merged->vertexCount;
            static std::vector<int32_t> dirty;
            dirty.assign({at - 1, at, at + others - 1, (at + others) % total});
            std::sort(dirty.begin(), dirty.end());
            dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
            removed = RemoveSeamSpikes(merged, dirty);
        } else {
            removed = RemoveSpikes(merged);
        }
    }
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

// Takes the dead polygons out of those appended so far, keeping the order of the others. A
// forward always points to a polygon higher up (the merged one is made above both), so a walk
// from the top points every dead polygon at its live end; then the forwards of the original
// polygons the loop has passed are renewed for the places the live ones move to. Answers the
// loop's polygon after the move (the first live one from it on) and renews its index.
constexpr uintptr_t kNewPlace = 1;

ModelPolygon* DropDeadCopies(const GroupArea& area, int32_t initial, char* firstAppended,
                             ModelPolygon* p, int32_t* index)
{
    ModelMemory& memory = gModelMemory;
    static std::vector<ModelPolygon*> records;
    static std::vector<char*> places;
    records.clear();
    for (char* at = firstAppended; at < memory.bottom;) {
        ModelPolygon* r = reinterpret_cast<ModelPolygon*>(at);
        records.push_back(r);
        at += PolygonRecordSize(r->vertexCount);
    }
    for (size_t j = records.size(); j-- > 0;) {
        ModelPolygon* r = records[j];
        if (r->flags != 0 && Forwarded(r)->flags != 0)
            r->flags = Forwarded(r)->flags;
    }
    // Each live polygon holds its new place in its flags word while the forwards are renewed
    // (tagged: places are 8-aligned); a dead one its live end's old place.
    places.resize(records.size());
    char* out = firstAppended;
    int32_t live = 0;
    int32_t liveBeforeP = 0;
    for (size_t j = 0; j < records.size(); ++j) {
        places[j] = out;
        ModelPolygon* r = records[j];
        if (r == p)
            liveBeforeP = live;
        if (r->flags == 0) {
            r->flags = reinterpret_cast<uintptr_t>(out) | kNewPlace;
            out += PolygonRecordSize(r->vertexCount);
            ++live;
        }
    }
    auto newPlace = [](const ModelPolygon* old) {
        uintptr_t word = old->flags;
        if ((word & kNewPlace) == 0)
            word = Forwarded(old)->flags;
        return word & ~kNewPlace;
    };
    ModelPolygon* o = area.firstPolygon;
    const int32_t passed = std::min(*index, initial);
    for (int32_t j = 0; j < passed; ++j, o = NextPolygon(o)) {
        if (o->flags != 0)
            o->flags = newPlace(Forwarded(o));
    }
    ModelPolygon* next = p;
    if (reinterpret_cast<char*>(p) >= firstAppended) {
        for (size_t j = 0; j < records.size(); ++j) {
            if (records[j] == p) {
                next = reinterpret_cast<ModelPolygon*>(places[j]);
                break;
            }
        }
        *index = initial + liveBeforeP;
    }
    for (size_t j = 0; j < records.size(); ++j) {
        ModelPolygon* r = records[j];
        if ((r->flags & kNewPlace) == 0)
            continue;
        if (places[j] != reinterpret_cast<char*>(r))
            std::memmove(places[j], r, PolygonRecordSize(r->vertexCount));
        reinterpret_cast<ModelPolygon*>(places[j])->flags = 0;
    }
    memory.bottom = out;
    *area.polygonCount = initial + live;
    return next;
}

// Appended bytes past which the dead copies go: the work of a drop is paid for by the dead
// bytes since the last, so the merge's memory grows with the model, not with the merges.
size_t DropLimit(const GroupArea& area, const char* firstAppended)
{
    const size_t originals = size_t(firstAppended - reinterpret_cast<const char*>(area.firstPolygon));
    const size_t appended = size_t(gModelMemory.bottom - firstAppended);
    if (gDropEvery)
        return appended + gDropEvery;
    return 2 * appended + originals + 4096;
}

} // namespace

void SetPlainCoplanarMerge(bool plain)
{
    gPlainMerge = plain;
}

void SetCoplanarDropBytes(size_t bytes)
{
    gDropEvery = bytes;
}

// The centroid of such a polygon has its z exactly (n equal floats add up exactly in a
// double), so each fan triangle's cross product has no x or y part; with no two neighbours
// at one position no fan triangle has all three corners at one point, so none is 0/0. The
// sum over the fan then always gives the x-y axis, and what is left of FacetNormal is the
// start vertex for that axis and the edge cross product there.
void QuickFacetNormal(ModelPolygon* polygon, double* nx, double* ny, double* nz)
{
    const int32_t n = polygon->vertexCount;
    const ModelVertex* v = PolygonVertices(polygon);
    if (n <= 3 || !v[n - 1].coordinate) {
        FacetNormal(polygon, nx, ny, nz);
        return;
    }
    const float* previous = v[n - 1].coordinate->position;
    const float z = previous[2];
    const float* top = nullptr;
    int32_t best = 0;
    bool flat = Finite(z);
    // The coordinates of a large polygon lie all over the model: ask for them a little ahead.
    constexpr int32_t kAhead = 8;
    for (int32_t i = 0; i < n && flat; ++i) {
        if (i + kAhead < n && v[i + kAhead].coordinate)
            __builtin_prefetch(v[i + kAhead].coordinate->position);
        const ModelCoordinate* c = v[i].coordinate;
        if (!c) {
            flat = false;
            break;
        }
        const float* at = c->position;
        flat = at[2] == z && Finite(at[0]) && Finite(at[1]) &&
               !(at[0] == previous[0] && at[1] == previous[1]);
        // StartVertex for the x-y axis: the greatest y, then the greatest x, the first of equals.
        if (!top || at[1] > top[1] || (at[1] == top[1] && at[0] > top[0])) {
            best = i;
            top = at;
        }
        previous = at;
    }
    if (!flat) {
        FacetNormal(polygon, nx, ny, nz);
        return;
    }
    polygon->flags = (polygon->flags & ~kPolygonAxisMask) | kAxisXY;
    const int32_t s = best + 1;
    EdgeCrossProduct(PolygonVertexAt(polygon, s - 1)->coordinate->position,
                     PolygonVertexAt(polygon, s)->coordinate->position,
                     PolygonVertexAt(polygon, s + 1)->coordinate->position, nx, ny, nz);
    NormalizeVector(nx, ny, nz);
}


void MergeCoplanarPolygons(const GroupArea& area)
{
    const int32_t initial = *area.polygonCount;
    char* firstAppended = gModelMemory.bottom;
    gOwnCoordinates = !gPlainMerge && OwnCoordinates(area);
    size_t dropAt = DropLimit(area, firstAppended);
    ModelPolygon* p = area.firstPolygon;
    for (int32_t index = 0; index < *area.polygonCount; ++index, p = NextPolygon(p)) {
        if (IsAborted())
            return;
        YieldProgress();
        if (!gPlainMerge && size_t(gModelMemory.bottom - firstAppended) > dropAt) {
            p = DropDeadCopies(area, initial, firstAppended, p, &index);
            dropAt = DropLimit(area, firstAppended);
            if (index >= *area.polygonCount)
                break;
        }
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
