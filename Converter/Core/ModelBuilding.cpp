#include "ModelMemory.h"

#include "CoordinateIndex.h"
#include "GroupBuilding.h"
#include "WeldIndex.h"
#include "MacTime.h"
#include "ModelGeometry.h"
#include "ModelMatrix.h"
#include "PostProcessing.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "PString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>


namespace {

ModelMemory& M()
{
    return gModelMemory;
}

TranslationState& S()
{
    return *CurrentState();
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t Bucket(float x, float y, float z)
{
    return HashBucket(x, y, z);
}

ModelCoordinate* ChainNext(const ModelCoordinate* c)
{
    return (c->link & kCoordinateChainBit)
               ? reinterpret_cast<ModelCoordinate*>(c->link & ~kCoordinateChainBit)
               : nullptr;
}

CoordinateIndex gIndex;
WeldIndex gWeldIndex;

// The run of coordinates NewCoordinate has made since the hash was last cleared, one below
// the other from `end` down, and whether the exact hash with its table matched every one.
struct MatchedRun {
    const ModelCoordinate* end = nullptr;
    int32_t count = 0;
    bool exact = false;
};
MatchedRun gRun;

// The buckets that were given a chain since the table was last cleared, so that clearing it
// after a small group touches only those: a model of many small groups (a drawing of
// thousands of layers) would otherwise clear the whole table for every group. Beyond the
// list's size, or when nobody knows what the table holds, all of it is cleared.
constexpr int32_t kTouchedBucketLimit = 4096;
constexpr int32_t kTouchedUnknown = kTouchedBucketLimit + 1;
uint32_t gTouchedBuckets[kTouchedBucketLimit];
int32_t gTouchedCount = kTouchedUnknown;

void AppendToChain(uint32_t bucket, ModelCoordinate* coordinate)
{
    ModelCoordinate*& head = M().hashTable[bucket];
    ModelCoordinate** tails = gIndex.Tails();
    if (!head) {
        if (gTouchedCount < kTouchedBucketLimit)
            gTouchedBuckets[gTouchedCount++] = bucket;
        else
            gTouchedCount = kTouchedUnknown;
        head = coordinate;
        if (tails)
            tails[bucket] = coordinate;
        return;
    }
    ModelCoordinate* last = head;
    if (tails) {
        last = tails[bucket];
        tails[bucket] = coordinate;
    } else {
        while (ModelCoordinate* next = ChainNext(last))
            last = next;
    }
    last->link = reinterpret_cast<uintptr_t>(coordinate) | kCoordinateChainBit;
}

// Room for bytes more at the bottom, leaving the free space non-empty.
bool FitsAtBottom(size_t bytes)
{
    return M().bottom && ModelRoom(bytes);
}

// The polygon ends at the bottom pointer; its tail entries from `count` on are given back.
void ShrinkPolygonTo(ModelPolygon* polygon, int32_t count)
{
    polygon->vertexCount = count;
    M().bottom = reinterpret_cast<char*>(polygon) + PolygonRecordSize(count);
}

void DropPolygon(ModelPolygon** polygon, int32_t* polygonCount)
{
    M().bottom = reinterpret_cast<char*>(*polygon);
    --*polygonCount;
    *polygon = nullptr;
}

// Whether the corner at v, between p before it and s after it, is far from folding back: the
// angle between the two directions from v has a cosine clearly below 1, which settles it
// without the two square roots of IsSpike's full test. Zero directions (which NormalizeVector
// turns into (0, 0, 1)) and nearly parallel ones answer false and take that test. IsSpike
// and the quick filing below share it, so that both decide every corner alike.
inline bool FarFromFoldingBack(const float* p, const float* v, const float* s)
{
    const double ux = double(v[0]) - p[0], uy = double(v[1]) - p[1], uz = double(v[2]) - p[2];
    const double wx = double(v[0]) - s[0], wy = double(v[1]) - s[1], wz = double(v[2]) - s[2];
    const double uu = ux * ux + uy * uy + uz * uz;
    const double ww = wx * wx + wy * wy + wz * wz;
    const double uw = ux * wx + uy * wy + uz * wz;
    return uu > 0.0 && ww > 0.0 && (uw <= 0.0 || uw * uw < 0.998 * uu * ww);
}

}  // namespace

bool IsSpike(const ModelVertex& before, const ModelVertex& at, const ModelVertex& after)
{
    if (SameCoordinate(at.coordinate, before.coordinate))
        return true;
    if (!before.coordinate || !after.coordinate)
        return false;
    const float* v = at.coordinate->position;
    const float* p = before.coordinate->position;
    const float* s = after.coordinate->position;
    // Most corners are far from folding back.
    if (FarFromFoldingBack(p, v, s))
        return false;
    double ux = double(v[0]) - p[0], uy = double(v[1]) - p[1], uz = double(v[2]) - p[2];
    double wx = double(v[0]) - s[0], wy = double(v[1]) - s[1], wz = double(v[2]) - s[2];
    NormalizeVector(&ux, &uy, &uz);
    NormalizeVector(&wx, &wy, &wz);
    return 1.0 - (ux * wx + uy * wy + uz * wz) < 1e-12;
}

namespace {

// Rotates the entries so that the one of the oldest coordinate (highest address) comes first.
void RotateToOldestVertex(ModelPolygon* polygon)
{
    ModelVertex* v = PolygonVertices(polygon);
    const int32_t n = polygon->vertexCount;
    int32_t oldest = 0;
    ModelCoordinate* best = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        ModelCoordinate* r = v[i].coordinate ? RepresentativeCoordinate(v[i].coordinate) : nullptr;
        if (r && (!best || r > best)) {
            best = r;
            oldest = i;
        }
    }
    if (oldest == 0)
        return;
    // The entries in front of the oldest pass through the free space.
    const size_t bytes = sizeof(ModelVertex) * size_t(oldest);
    if (!ModelRoom(bytes)) {
        ReportError(PS("Out of memory sorting polygon"), int32_t(bytes));
        return;
    }
    std::rotate(v, v + oldest, v + n);
}

bool FilePolygon(ModelPolygon** place, int32_t* polygonCount)
{
    ModelPolygon* polygon = *place;
    if (IsAborted() || polygon->vertexCount <= 0) {
        DropPolygon(place, polygonCount);
        return false;
    }
    ModelVertex* v = PolygonVertices(polygon);
    const int32_t n = polygon->vertexCount;
    if (n == 1) {
        if (!v[0].coordinate) {
            DropPolygon(place, polygonCount);
            return false;
        }
        return true;
    }
    if (n == 2) {
        if (!v[0].coordinate || !v[1].coordinate) {
            DropPolygon(place, polygonCount);
            return false;
        }
        if (SameCoordinate(v[0].coordinate, v[1].coordinate))
            ShrinkPolygonTo(polygon, 1);
        return true;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!v[i].coordinate) {
            DropPolygon(place, polygonCount);
            return false;
        }
    }
    // Each vertex is compared with its predecessor as built, so the keep flags are decided
    // before anything moves.
    int32_t kept = n;
    bool keep[256];
    std::vector<bool> keepMany;
    const bool small = n <= 256;
    if (!small)
        keepMany.assign(size_t(n), true);
    for (int32_t i = 0; i < n; ++i) {
        const bool same = SameCoordinate(v[i].coordinate, v[i == 0 ? n - 1 : i - 1].coordinate);
        if (small)
            keep[i] = !same;
        else
            keepMany[size_t(i)] = !same;
        if (same && --kept < 3) {
            DropPolygon(place, polygonCount);
            return false;
        }
    }
    if (kept < n) {
        int32_t to = 0;
        for (int32_t i = 0; i < n; ++i)
            if (small ? keep[i] : keepMany[size_t(i)])
                v[to++] = v[i];
        ShrinkPolygonTo(polygon, kept);
    }
    RemoveSpikes(polygon);
    ShrinkPolygonTo(polygon, polygon->vertexCount);
    if (polygon->vertexCount < 3) {
        DropPolygon(place, polygonCount);
        return false;
    }
    return true;
}

bool gPlainPolygonFiling = false;

// Polygons of up to this many vertices may be filed the quick way.
constexpr int32_t kQuickFilingVertices = 64;

// The filing of the polygon that nearly every reader files: of 3 to kQuickFilingVertices
// vertices, each with a coordinate, no two neighbours at one place (by representative) and
// no corner near folding back, whose rotation to its oldest coordinate fits in the free
// space. Such a polygon loses no vertex: RotateToOldestVertex and FilePolygon would only
// rotate it, after a room test that passes. This makes that rotation with one look at each
// vertex and answers true. Any other polygon is left untouched (false) for the plain way,
// which reports, drops and shrinks as it always has. Which corners neighbour which does not
// change in a rotation, so they are judged before it.
bool FileCommonPolygon(ModelPolygon* polygon)
{
    const int32_t n = polygon->vertexCount;
    if (n < 3 || n > kQuickFilingVertices)
        return false;
    ModelVertex* v = PolygonVertices(polygon);
    ModelCoordinate* representative[kQuickFilingVertices];
    int32_t oldest = 0;
    for (int32_t i = 0; i < n; ++i) {
        ModelCoordinate* c = v[i].coordinate;
        if (!c)
            return false;
        representative[i] = RepresentativeCoordinate(c);
        // The first of the highest address, as RotateToOldestVertex picks it.
        if (representative[i] > representative[oldest])
            oldest = i;
    }
    const float* before = v[n - 1].coordinate->position;
    const float* at = v[0].coordinate->position;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t previous = i == 0 ? n - 1 : i - 1;
        const int32_t next = i == n - 1 ? 0 : i + 1;
        const float* after = v[next].coordinate->position;
        if (representative[i] == representative[previous] ||
            !FarFromFoldingBack(before, at, after))
            return false;
        before = at;
        at = after;
    }
    if (oldest == 0)
        return true;
    // RotateToOldestVertex's room test, without its report: short of room, the plain way
    // asks ModelRoom, which grows the memory or reports.
    if (!(uint64_t(sizeof(ModelVertex) * size_t(oldest)) < uint64_t(FreeModelBytes())))
        return false;
    // The same rotation as RotateToOldestVertex's, so that even the entries' padding bytes
    // move alike.
    std::rotate(v, v + oldest, v + n);
    return true;
}

// Builds the record of a description at the bottom; the caller has checked the room.
ModelPolygon* BuildQuad(int32_t n, uint32_t colour)
{
    ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(M().bottom);
    polygon->vertexCount = n;
    polygon->colour = colour;
    polygon->flags = 0;
    polygon->reserved = 0;
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < n; ++i) {
        v[i].flags = 0;
        v[i].coordinate = nullptr;
    }
    M().bottom += PolygonRecordSize(n);
    return polygon;
}

bool ValidQuadCount(int32_t n)
{
    return n >= 1 && n <= 4;
}

void CopyName(unsigned char* name, const unsigned char* text, int32_t limit)
{
    const int32_t length = std::min<int32_t>(text[0], limit);
    std::memmove(name + 1, text + 1, size_t(length));
    name[0] = (unsigned char)length;
}

void SpanBounds(float bounds[6], const float p[3], bool first)
{
    for (int a = 0; a < 3; ++a) {
        if (first || p[a] < bounds[a])
            bounds[a] = p[a];
        if (first || p[a] > bounds[3 + a])
            bounds[3 + a] = p[a];
    }
}

void MergeBounds(float into[6], const float from[6])
{
    for (int a = 0; a < 3; ++a) {
        into[a] = std::min(into[a], from[a]);
        into[3 + a] = std::max(into[3 + a], from[3 + a]);
    }
}

std::string UpperKey(const unsigned char* name)
{
    std::string key(reinterpret_cast<const char*>(name + 1), name[0]);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

// How many coordinates of the group's run lie in the block, at most its count.
int32_t CoordinatesInBlock(const ModelGroup* group)
{
    const char* end = reinterpret_cast<const char*>(group->coordinates);
    if (!end || end > M().topBase || end < M().top)
        return 0;
    const int32_t fit = int32_t(size_t(end - M().top) / kCoordinateRecordSize);
    return std::max(0, std::min(group->info.coordinateCount, fit));
}

// The union of two groups' local and world bounds, for the range unions of FinishGroups.
struct BothBounds {
    float local[6];
    float world[6];
};

void MergeBoth(BothBounds& into, const BothBounds& from)
{
    MergeBounds(into.local, from.local);
    MergeBounds(into.world, from.world);
}

}  // namespace

ModelCoordinate* RepresentativeCoordinate(ModelCoordinate* c)
{
    if (!c || c->link == 0 || (c->link & 0x3) != 0)
        return c;
    return reinterpret_cast<ModelCoordinate*>(c->link);
}

bool SameCoordinate(ModelCoordinate* a, ModelCoordinate* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return RepresentativeCoordinate(a) == RepresentativeCoordinate(b);
}

bool NormaliseFinite(float* value)
{
    const uint32_t bits = Bits(*value);
    if (bits == 0x80000000u) {
        *value = 0.0f;
        return true;
    }
    return (bits & 0x7F800000u) != 0x7F800000u;
}

void CountPolygonKinds(const ModelGroup* group, int32_t counts[5])
{
    const char* p = reinterpret_cast<const char*>(group->polygons);
    for (int32_t i = 0; i < group->info.polygonCount; ++i) {
        if (!p || p < M().bottomBase || size_t(M().bottom - p) < sizeof(ModelPolygon))
            return;
        const ModelPolygon* polygon = reinterpret_cast<const ModelPolygon*>(p);
        const int32_t n = polygon->vertexCount;
        if (n < 0 || PolygonRecordSize(n) > size_t(M().bottom - p))
            return;
        if (n >= 1)
            ++counts[std::min(n, 5) - 1];
        p += PolygonRecordSize(n);
        if ((i & 0xFF) == 0xFF)
            YieldProgress();
    }
}

void CopyVector3(float* destination, const float* source)
{
    std::memmove(destination, source, 3 * sizeof(float));
}

int32_t RemoveSpikes(ModelPolygon* polygon)
{
    // Pass after pass, the first spike in order goes. A removal changes only the neighbours
    // of its two adjacent vertices, so each pass resumes just before the last removal (and
    // looks at the first vertex again when the last one went): the same removals as scanning
    // from the start every time, in linear time.
    int32_t removed = 0;
    int32_t from = 0;
    bool checkFirst = false;
    ModelVertex* v = PolygonVertices(polygon);
    auto spikeAt = [&](int32_t i, int32_t n) {
        return v[i].coordinate &&
               IsSpike(v[i == 0 ? n - 1 : i - 1], v[i], v[i == n - 1 ? 0 : i + 1]);
    };
    for (;;) {
        const int32_t n = polygon->vertexCount;
        if (n < 3)
            return removed;
        int32_t spike = -1;
        if (checkFirst && spikeAt(0, n))
            spike = 0;
        for (int32_t i = std::max(from, 0); spike < 0 && i < n; ++i)
            if (spikeAt(i, n))
                spike = i;
        if (spike < 0)
            return removed;
        std::memmove(v + spike, v + spike + 1, sizeof(ModelVertex) * size_t(n - spike - 1));
        polygon->vertexCount = n - 1;
        ++removed;
        checkFirst = spike == n - 1;
        from = spike - 1;
    }
}

void ClearCoordinateHash()
{
    if (M().hashTable) {
        if (gTouchedCount < kTouchedUnknown) {
            for (int32_t i = 0; i < gTouchedCount; ++i)
                M().hashTable[gTouchedBuckets[i]] = nullptr;
        } else {
            std::fill(M().hashTable, M().hashTable + kHashBuckets, nullptr);
        }
        gTouchedCount = 0;
    }
    gIndex.Clear(M().topBase);
    gWeldIndex.Clear(M().topBase);
    gRun = MatchedRun{reinterpret_cast<const ModelCoordinate*>(M().top), 0, M().hashTable != nullptr};
}

bool CoordinatesMatchedExactly(const ModelCoordinate* end, int32_t count)
{
    return gRun.exact && end == gRun.end && count == gRun.count;
}

void ReleaseCoordinateIndex()
{
    // The table goes or is replaced with it: the next clear must not trust the list.
    gTouchedCount = kTouchedUnknown;
    gIndex.Release();
    gWeldIndex.Release();
}

void SetPlainCoordinateHash(bool plain)
{
    gIndex.SetPlain(plain);
}

uint64_t ExactHashComparisons()
{
    return gIndex.Comparisons();
}

uint64_t WeldHashComparisons()
{
    return gWeldIndex.Comparisons();
}

ModelCoordinate* HashCoordinateExact(ModelCoordinate* c)
{
    if (!M().hashTable)
        return nullptr;
    const float* p = c->position;
    const uint32_t bucket = Bucket(p[0], p[1], p[2]);
    ModelCoordinate* const head = M().hashTable[bucket];
    if (!head) {
        AppendToChain(bucket, c);
        gIndex.Add(c);
        return nullptr;
    }
    // Positions that compare equal have the same bits but for the sign of a zero, which
    // does not reach the bucket: the index's match is the chain's.
    if (gIndex.CanFind())
        return gIndex.FindOrAdd(c, [bucket, c]() { AppendToChain(bucket, c); });
    uint64_t compared = 0;
    for (ModelCoordinate* q = head; q; q = ChainNext(q)) {
        ++compared;
        if (q->position[0] == p[0] && q->position[1] == p[1] && q->position[2] == p[2]) {
            gIndex.CountComparisons(compared);
            return q;
        }
    }
    gIndex.CountComparisons(compared);
    AppendToChain(bucket, c);
    return nullptr;
}

bool WeldingInEffect()
{
    const float t = float(S().weldTolerance);
    const float s = float(S().weldScale);
    // Without a usable cell size every coordinate would share one cell and no two would
    // weld: exact matching does what remains of the job, without the one endless chain.
    return !S().exactMatching && t > 0.0f && s > 0.0f && std::isfinite(s);
}

ModelCoordinate* HashCoordinateWeld(ModelCoordinate* c)
{
    const float t = float(S().weldTolerance);
    const float s = float(S().weldScale);
    if (!WeldingInEffect())
        return HashCoordinateExact(c);
    if (!M().hashTable)
        return nullptr;
    const float* p = c->position;
    const float cell[3] = {std::floor(p[0] * s), std::floor(p[1] * s), std::floor(p[2] * s)};
    static const float kSteps[3] = {-1.0f, 1.0f, 0.0f};
    uint32_t visited[27];
    int n = 0;
    for (float dx : kSteps)
        for (float dy : kSteps)
            for (float dz : kSteps)
                visited[n++] = Bucket(cell[0] + dx, cell[1] + dy, cell[2] + dz);
    ModelCoordinate* best = nullptr;
    if (!gWeldIndex.Find(p, t, s, visited, &best)) {
        uint64_t compared = 0;
        for (uint32_t bucket : visited) {
            for (ModelCoordinate* q = M().hashTable[bucket]; q; q = ChainNext(q)) {
                ++compared;
                if (std::fabs(q->position[0] - p[0]) < t &&
                    std::fabs(q->position[1] - p[1]) < t &&
                    std::fabs(q->position[2] - p[2]) < t && (!best || q < best))
                    best = q;
            }
        }
        gWeldIndex.CountComparisons(compared);
    }
    if (!best) {
        // Chained by its cell, not its position: the exact index no longer knows every chain.
        gIndex.StopFinding();
        AppendToChain(Bucket(cell[0], cell[1], cell[2]), c);
        gWeldIndex.Add(c, s);
    }
    return best;
}

namespace {

// Basis k of the model is gBases[k - 1].
std::vector<std::array<float, 9>> gBases;

struct NoBasis {
    float words[9];
    NoBasis()
    {
        std::memset(words, 0, sizeof words);
        std::memcpy(&words[0], &kBasisUnset, sizeof kBasisUnset);
    }
};
const NoBasis kNoBasis;

}  // namespace

const float* VertexBasis(const ModelCoordinate& c)
{
    if (c.basisNumber == 0 || c.basisNumber > gBases.size())
        return kNoBasis.words;
    return gBases[c.basisNumber - 1].data();
}

bool SetVertexBasis(ModelCoordinate& c, const float basis[9])
{
    if (gBases.size() >= size_t(UINT32_MAX))
        return false;
    try {
        gBases.emplace_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(gBases.back().data(), basis, 9 * sizeof(float));
    c.basisNumber = uint32_t(gBases.size());
    return true;
}

void ForgetVertexBases()
{
    std::vector<std::array<float, 9>>().swap(gBases);
}

bool MakeGroup(ModelGroup** group, char** groupBase, ModelCoordinate** coordinateStart,
               ModelPolygon** polygonStart, int32_t* coordinateCount, int32_t* polygonCount)
{
    if (IsAborted())
        return false;
    if (!FitsAtBottom(kGroupRecordSize)) {
        ReportError(PS("Out of memory making group"), S().groupCount);
        return false;
    }
    ClearCoordinateHash();
    *groupBase = M().bottom;
    *coordinateStart = reinterpret_cast<ModelCoordinate*>(M().top);
    if (S().singleGroup && M().lastGroup) {
        *group = M().lastGroup;
    } else {
        ++S().groupCount;
        ModelGroup* g = reinterpret_cast<ModelGroup*>(M().bottom);
        M().bottom += kGroupRecordSize;
        std::memset(g, 0, kGroupRecordSize);
        InitGroupInformation(&g->info);
        InitGroupAttributes(&g->attributes);
        g->attributes.groupColour = kGroupColourUnset;
        g->displayName[0] = 0;
        g->coordinates = reinterpret_cast<ModelCoordinate*>(M().top);
        g->polygons = reinterpret_cast<ModelPolygon*>(M().bottom);
        *group = g;
    }
    *polygonStart = reinterpret_cast<ModelPolygon*>(M().bottom);
    *coordinateCount = 0;
    *polygonCount = 0;
    return true;
}

ModelCoordinate* NewCoordinate(int32_t* coordinateCount, float x, float y, float z)
{
    if (IsAborted())
        return nullptr;
    if (!NormaliseFinite(&x) || !NormaliseFinite(&y) || !NormaliseFinite(&z))
        return nullptr;
    if (!M().top || !ModelRoom(kCoordinateRecordSize)) {
        ReportError(PS("Out of memory creating coordinate"), *coordinateCount);
        return nullptr;
    }
    M().top -= kCoordinateRecordSize;
    ModelCoordinate* c = reinterpret_cast<ModelCoordinate*>(M().top);
    ++*coordinateCount;
    c->link = 0;
    c->colour = 0xFFFFFFFFu;
    c->position[0] = c->texture[0] = x;
    c->position[1] = c->texture[1] = y;
    c->position[2] = c->texture[2] = z;
    c->normal[0] = c->normal[1] = c->normal[2] = 0.0f;
    ClearVertexBasis(*c);
    const bool exact = S().exactMatching || !WeldingInEffect();
    ModelCoordinate* equal = exact ? HashCoordinateExact(c) : HashCoordinateWeld(c);
    c->link = reinterpret_cast<uintptr_t>(equal);
    gRun.exact = gRun.exact && exact && M().hashTable && c == gRun.end - (gRun.count + 1);
    ++gRun.count;
    return c;
}

ModelCoordinate* RepeatCoordinate(int32_t* coordinateCount, const ModelCoordinate* earlier)
{
    const bool exact = S().exactMatching || !WeldingInEffect();
    if (!exact || !M().hashTable)
        return NewCoordinate(coordinateCount, earlier->position[0], earlier->position[1],
                             earlier->position[2]);
    if (IsAborted())
        return nullptr;
    if (!M().top || !ModelRoom(kCoordinateRecordSize)) {
        ReportError(PS("Out of memory creating coordinate"), *coordinateCount);
        return nullptr;
    }
    // The exact hash answers a position it has seen with the first coordinate of that
    // position: the earlier one itself when the hash chained it (its link is then a chain
    // link or 0), else the one its link names. Nothing in the hash changes for a match.
    const uintptr_t link = earlier->link;
    const uintptr_t first = link == 0 || (link & kCoordinateChainBit)
                                ? reinterpret_cast<uintptr_t>(earlier)
                                : link;
    M().top -= kCoordinateRecordSize;
    ModelCoordinate* c = reinterpret_cast<ModelCoordinate*>(M().top);
    ++*coordinateCount;
    c->link = first;
    c->colour = 0xFFFFFFFFu;
    for (int k = 0; k < 3; ++k) {
        c->position[k] = c->texture[k] = earlier->position[k];
        c->normal[k] = 0.0f;
    }
    ClearVertexBasis(*c);
    gRun.exact = gRun.exact && c == gRun.end - (gRun.count + 1);
    ++gRun.count;
    return c;
}

namespace {

// What the exact hash will touch for a position a few coordinates on: its index slot, its
// bucket's chain end and (nearer) the record at that end, which gets the next link. Each is
// a cache miss in a large group, and only a hint: nothing is changed.
void PrefetchExactMatch(const float* p, bool chainEnd)
{
    if (!M().hashTable)
        return;
    const uint32_t bucket = Bucket(p[0], p[1], p[2]);
    ModelCoordinate** tails = gIndex.Tails();
    if (!chainEnd) {
        gIndex.Prefetch(p);
        __builtin_prefetch(&M().hashTable[bucket], 0);
        if (tails)
            __builtin_prefetch(&tails[bucket], 0);
    } else if (tails) {
        // The entry of an empty bucket is stale; prefetching it costs nothing.
        __builtin_prefetch(tails[bucket], 1);
    }
}

}  // namespace

void ExpectCoordinates(uint64_t count)
{
    if (M().hashTable && (S().exactMatching || !WeldingInEffect()))
        gIndex.Reserve(count);
}

int32_t NewCoordinates(int32_t* coordinateCount, const float (*positions)[3], int32_t count,
                       ModelCoordinate** coordinates)
{
    constexpr int32_t kAhead = 16;
    const bool exact = S().exactMatching || !WeldingInEffect();
    for (int32_t i = 0; i < count; ++i) {
        if (exact && i + kAhead < count)
            PrefetchExactMatch(positions[i + kAhead], false);
        if (exact && i + kAhead / 2 < count)
            PrefetchExactMatch(positions[i + kAhead / 2], true);
        coordinates[i] =
            NewCoordinate(coordinateCount, positions[i][0], positions[i][1], positions[i][2]);
        if (IsAborted())
            return i + 1;
    }
    return count;
}

bool PtrQuadPoly(int32_t* polygonCount, const PtrQuad& quad)
{
    if (IsAborted() || !ValidQuadCount(quad.vertexCount))
        return false;
    const int32_t n = quad.vertexCount;
    if (!FitsAtBottom(PolygonRecordSize(n))) {
        ReportError(PS("Out of memory creating PtrQuadPoly"), *polygonCount);
        return false;
    }
    ModelPolygon* polygon = BuildQuad(n, quad.colour);
    for (int32_t i = 0; i < n; ++i)
        PolygonVertices(polygon)[i].coordinate = quad.vertices[i];
    return InsertPolygon(&polygon, polygonCount);
}

bool CoordQuadPoly(int32_t* coordinateCount, int32_t* polygonCount, const CoordQuad& quad)
{
    if (IsAborted() || !ValidQuadCount(quad.vertexCount))
        return false;
    const int32_t n = quad.vertexCount;
    if (!FitsAtBottom(PolygonRecordSize(n) + kCoordinateRecordSize * size_t(n))) {
        ReportError(PS("Out of memory creating CoordQuadPoly"), *coordinateCount);
        return false;
    }
    ModelCoordinate* vertices[4];
    for (int32_t i = 0; i < n; ++i)
        vertices[i] = NewCoordinate(coordinateCount, quad.x[i], quad.y[i], quad.z[i]);
    ModelPolygon* polygon = BuildQuad(n, quad.colour);
    for (int32_t i = 0; i < n; ++i)
        PolygonVertices(polygon)[i].coordinate = vertices[i];
    return InsertPolygon(&polygon, polygonCount);
}

bool IndexQuadPoly(ModelCoordinate* const* table, int32_t tableLength, int32_t* polygonCount,
                   const IndexQuad& quad)
{
    if (IsAborted() || !ValidQuadCount(quad.vertexCount))
        return false;
    const int32_t n = quad.vertexCount;
    if (!FitsAtBottom(PolygonRecordSize(n))) {
        ReportError(PS("Out of memory creating IndexQuadPoly"), *polygonCount);
        return false;
    }
    ModelPolygon* polygon = BuildQuad(n, quad.colour);
    for (int32_t i = 0; i < n; ++i) {
        int32_t index = quad.indices[i];
        if (index < 0 || index >= tableLength) {
            ReportError(PS("Vertex out of range"), index);
            index = 0;
        }
        PolygonVertices(polygon)[i].coordinate =
            table && index < tableLength ? table[index] : nullptr;
    }
    return InsertPolygon(&polygon, polygonCount);
}

bool InsertPolygon(ModelPolygon** polygon, int32_t* polygonCount)
{
    if (IsAborted() || !polygon || !*polygon)
        return false;
    // Only the record that ends at the bottom pointer can be filed; anything else would have
    // the polygon area point past what was built.
    char* const start = reinterpret_cast<char*>(*polygon);
    if (start < M().bottomBase || start > M().bottom ||
        size_t(M().bottom - start) < sizeof(ModelPolygon) || (*polygon)->vertexCount < 0 ||
        PolygonRecordSize((*polygon)->vertexCount) > size_t(M().bottom - start)) {
        if (start >= M().bottomBase && start <= M().bottom)
            M().bottom = start;
        *polygon = nullptr;
        return false;
    }
    M().bottom = start + PolygonRecordSize((*polygon)->vertexCount);
    ++*polygonCount;
    if (!gPlainPolygonFiling && FileCommonPolygon(*polygon))
        return true;
    RotateToOldestVertex(*polygon);
    return FilePolygon(polygon, polygonCount);
}

void SetPlainPolygonFiling(bool plain)
{
    gPlainPolygonFiling = plain;
}

ModelGroupChunk* AddGroupChunk(ModelGroup* group, uint32_t id, int32_t size, void** data)
{
    if (data)
        *data = nullptr;
    if (IsAborted() || !group)
        return nullptr;
    const size_t bytes = kChunkHeaderSize + ArenaSize(size_t(size < 0 ? 0 : size));
    if (size < 0 || !FitsAtBottom(bytes)) {
        ReportError(PS("Out of memory adding chunk"), int32_t(int64_t(size) + int64_t(kChunkHeaderSize)));
        return nullptr;
    }
    ModelGroupChunk* chunk = reinterpret_cast<ModelGroupChunk*>(M().bottom);
    M().bottom += bytes;
    group->polygons =
        reinterpret_cast<ModelPolygon*>(reinterpret_cast<char*>(group->polygons) + bytes);
    chunk->next = nullptr;
    chunk->id = id;
    chunk->size = size;
    chunk->reserved = 0;
    std::memset(ChunkData(chunk), 0, bytes - kChunkHeaderSize);
    if (group->lastChunk)
        group->lastChunk->next = chunk;
    else
        group->firstChunk = chunk;
    group->lastChunk = chunk;
    if (data)
        *data = ChunkData(chunk);
    return chunk;
}

void CloseGroup(ModelGroup* group, char* groupBase, ModelCoordinate* coordinateStart,
                ModelPolygon* polygonStart, int32_t* coordinateCount, int32_t* polygonCount,
                const unsigned char* defaultName)
{
    (void)groupBase;
    if (!group)
        return;
    TranslationState& s = S();
    if (IsAborted())
        *polygonCount = 0;
    if (*polygonCount == 0) {
        const size_t own = size_t(std::max(*coordinateCount, 0)) * kCoordinateRecordSize;
        M().top += std::min(own, size_t(M().topBase - M().top));
        *coordinateCount = 0;
    }

    const bool consistent =
        ProcessGroup(group, polygonStart, coordinateStart, polygonCount, coordinateCount);
    if (consistent && (!M().firstGroup || (group->info.flags & kGroupConsistentlyOriented)))
        group->info.flags |= kGroupConsistentlyOriented;
    else
        group->info.flags &= ~kGroupConsistentlyOriented;

    if (!(s.singleGroup && M().firstGroup)) {
        if (group != M().lastGroup) {
            if (!M().firstGroup)
                M().firstGroup = group;
            else {
                M().lastGroup->next = group;
                group->previous = M().lastGroup;
            }
            M().lastGroup = group;
        }
        group->coordinates = coordinateStart;
        group->polygons = polygonStart;
        group->info.coordinateCount += *coordinateCount;
        group->info.polygonCount += *polygonCount;

        if (group->info.groupNumber == 0 && s.groupCount < 0x10000)
            group->info.groupNumber = int16_t(s.groupCount);

        uint32_t& flags = group->info.flags;
        if (s.largePolygonNormals)
            flags |= kGroupLargePolygonNormals;
        else
            flags &= ~kGroupLargePolygonNormals;
        if (group->attributes.flags & kAttributeAverageColours)
            flags |= kGroupHasColours;
        flags |= kGroupHasNormals;
        if (flags & kGroupHasTexture)
            flags |= kGroupHasBasis;
        else
            flags &= ~kGroupHasBasis;

        unsigned char* name = group->info.name;
        if (s.singleGroup) {
            CopyName(name, s.inputName, 31);
        } else if (name[0] == 0) {
            const unsigned char* text = defaultName;
            if (!text || text[0] == 0) {
                unsigned char* built = PStrCpy(nullptr, s.inputName);
                PStrAppend(built, PS(" "));
                PStrAppend(built, PStrLongStr(s.groupCount));
                text = built;
            }
            CopyName(name, text, 31);
        } else if (name[0] > 31) {
            name[0] = 31;
        }
        if (!s.singleGroup && name[0] > 2 && name[1] == '~' && name[2] == '~') {
            std::memmove(name + 1, name + 3, size_t(name[0] - 2));
            name[0] = (unsigned char)(name[0] - 2);
            flags |= kGroupTildeName;
        }
        if (group->info.polygonCount == 0) {
            if (name[0] == 0 || name[1] != '(') {
                name[0] = (unsigned char)std::min<int>(name[0], 30);
                std::memmove(name + 2, name + 1, name[0]);
                name[1] = '(';
                ++name[0];
            }
            if (name[name[0]] != ')') {
                name[0] = (unsigned char)std::min<int>(name[0], 30);
                name[++name[0]] = ')';
            }
        }
        group->info.timeStamp = MacTime_Now();
        if (group->attributes.groupColour == kGroupColourUnset)
            group->attributes.groupColour =
                group->info.polygonCount > 0 && group->polygons ? group->polygons->colour
                                                                : 0xFFFFFFFFu;
    } else {
        group->info.coordinateCount += *coordinateCount;
        group->info.polygonCount += *polygonCount;
    }
    s.totalPolygons += *polygonCount;
    s.totalCoordinates += *coordinateCount;
}

void DiscardEmptyGroup(ModelGroup** place)
{
    ModelGroup* group = *place;
    TranslationState& s = S();
    if (!group || s.singleGroup || group != M().lastGroup)
        return;
    if (group->info.polygonCount != 0 || group->info.descendantCount > 0)
        return;
    char* const record = reinterpret_cast<char*>(group);
    if (record >= M().bottomBase && record <= M().bottom)
        M().bottom = record;
    const size_t own = size_t(std::max(group->info.coordinateCount, 0)) * kCoordinateRecordSize;
    M().top += std::min(own, size_t(M().topBase - M().top));
    M().lastGroup = group->previous;
    if (M().lastGroup)
        M().lastGroup->next = nullptr;
    else
        M().firstGroup = nullptr;
    group->info.coordinateCount = 0;
    group->info.polygonCount = 0;
    --s.groupCount;
    *place = nullptr;
}

bool MatrixCountsAsIdentity(const ModelMatrix& matrix)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double value = r == c ? matrix.m[r][c] : matrix.m[r][c] + 1.0;
            if (float(value) != 1.0f)
                return false;
        }
    return true;
}

void GroupBounds(ModelGroup* group)
{
    const int32_t count = CoordinatesInBlock(group);
    if (count == 0) {
        std::fill(group->info.localBounds, group->info.localBounds + 6, 0.0f);
        std::fill(group->worldBounds, group->worldBounds + 6, 0.0f);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        SpanBounds(group->info.localBounds, GroupCoordinate(group, i)->position, i == 0);
    if (MatrixCountsAsIdentity(group->info.positionMatrix)) {
        std::copy(group->info.localBounds, group->info.localBounds + 6, group->worldBounds);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const float* p = GroupCoordinate(group, i)->position;
        double x = p[0], y = p[1], z = p[2];
        TransformPoint(&x, &y, &z, &group->info.positionMatrix);
        const float world[3] = {float(x), float(y), float(z)};
        SpanBounds(group->worldBounds, world, i == 0);
    }
}

void FinishGroups()
{
    TranslationState& s = S();
    // Display names taken so far (upper-cased), and per name the last number it was given:
    // the numbers below it are taken for good, so the search for a free one goes on from there.
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int32_t> lastNumber;
    std::vector<ModelGroup*> groups;
    // The groups whose children are still to come, innermost last: the ancestors of the next
    // group, each of them still open (a chain of nested groups would otherwise be climbed
    // again from its end for every group of it).
    std::vector<ModelGroup*> open;
    int32_t index = 1;
    for (ModelGroup* g = M().firstGroup; g; g = g->next, ++index) {
        const std::string base = UpperKey(g->info.name);
        auto last = lastNumber.find(base);
        int32_t a = last == lastNumber.end() ? 1 : last->second;
        PStrCpy(g->displayName, g->info.name);
        if (a > 1 || taken.count(base) != 0) {
            do {
                ++a;
                PStrCpy(g->displayName, g->info.name);
                PStrAppend(g->displayName, PS(" "));
                PStrAppend(g->displayName, PStrLongStr(a));
            } while (taken.count(UpperKey(g->displayName)) != 0);
        }
        lastNumber[base] = a;
        taken.insert(UpperKey(g->displayName));
        g->index = index;
        g->parent = open.empty() ? nullptr : open.back();
        if (!open.empty()) {
            --open.back()->remainingChildren;
            while (!open.empty() && open.back()->remainingChildren <= 0)
                open.pop_back();
        }
        g->remainingChildren = g->info.childCount;
        GroupBounds(g);
        if (g->info.childCount > 0)
            open.push_back(g);
        groups.push_back(g);
        if ((index & 0xFF) == 0)
            YieldProgress();
    }

    // Groups that only hold others take the bounds of their subtree: unions over ranges of
    // the list, answered from a tree of partial unions so that deep nesting stays cheap.
    const size_t n = groups.size();
    if (n > 0) {
        std::vector<BothBounds> tree(2 * n);
        for (size_t i = 0; i < n; ++i) {
            std::copy(groups[i]->info.localBounds, groups[i]->info.localBounds + 6, tree[n + i].local);
            std::copy(groups[i]->worldBounds, groups[i]->worldBounds + 6, tree[n + i].world);
        }
        for (size_t i = n - 1; i > 0; --i) {
            tree[i] = tree[2 * i];
            MergeBoth(tree[i], tree[2 * i + 1]);
        }
        for (size_t i = 0; i < n; ++i) {
            ModelGroup* g = groups[i];
            if (g->info.polygonCount != 0 || g->info.descendantCount <= 0)
                continue;
            const int32_t d = int32_t(std::min<size_t>(size_t(g->info.descendantCount), n - 1 - i));
            if (g->info.childCount > d)
                g->info.childCount = d;
            if (d == 0)
                continue;
            // The range i + 1 .. i + d of the list, leaves n + i + 1 .. n + i + d.
            BothBounds range = tree[n + i + 1];
            for (size_t lo = n + i + 1, hi = n + i + size_t(d) + 1; lo < hi; lo /= 2, hi /= 2) {
                if (lo & 1)
                    MergeBoth(range, tree[lo++]);
                if (hi & 1)
                    MergeBoth(range, tree[--hi]);
            }
            std::copy(range.local, range.local + 6, g->info.localBounds);
            std::copy(range.world, range.world + 6, g->worldBounds);
        }
    }

    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            std::copy(groups[0]->worldBounds, groups[0]->worldBounds + 6, s.modelBounds);
        else
            MergeBounds(s.modelBounds, groups[i]->worldBounds);
    }
}
