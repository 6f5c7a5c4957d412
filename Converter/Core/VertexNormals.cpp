#include <algorithm>
#include <cmath>
#include <cstring>

#include "CoordinateIndex.h"
#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "ProgressSink.h"
#include "ScratchSpace.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

const float* Position(const ModelPolygon* polygon, int32_t index)
{
    return PolygonVertexAt(polygon, index)->coordinate->position;
}

bool AllCoordinatesPresent(const ModelPolygon* polygon)
{
    const ModelVertex* v = PolygonVertices(polygon);
    for (int32_t k = 0; k < polygon->vertexCount; ++k) {
        if (!v[k].coordinate)
            return false;
    }
    return true;
}

// The progress item of the normals pass. It stands in the status dialog beside the reader's
// own item, so it keeps its own 30-tick schedule instead of the reader's. Reading the clock
// costs more than a coordinate's share of the pass (a system call under some systems), so
// the schedule is looked at every few thousand coordinates and at the end of each walk; at
// the speed of the pass that is still many times within a tick.
class NormalsProgress {
public:
    explicit NormalsProgress(int32_t count) : fSink(AttachedProgressSink()), fCount(count)
    {
        if (fSink) {
            fSink->BeginItem("Recomputing Vertex Normals", "Index", 1, count);
            fSink->Refresh();
            fNextUpdate = ProgressTickCount() + kProgressUpdateTicks;
        }
    }

    ~NormalsProgress()
    {
        if (fSink)
            fSink->EndItem();
    }

    NormalsProgress(const NormalsProgress&) = delete;
    NormalsProgress& operator=(const NormalsProgress&) = delete;

    void Update(int32_t value)
    {
        if (!fSink)
            return;
        if (++fSinceClock < kValuesPerClockRead && value != fCount)
            return;
        fSinceClock = 0;
        const int32_t now = ProgressTickCount();
        if (static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(fNextUpdate)) < 0)
            return;
        fSink->SetValue(value);
        fNextUpdate = now + kProgressUpdateTicks;
    }

private:
    static constexpr int32_t kValuesPerClockRead = 4096;

    ProgressSink* fSink;
    int32_t fCount;
    int32_t fSinceClock = 0;
    int32_t fNextUpdate = 0;
};

constexpr uint32_t kEndOfClass = 0x7FFFFFFF;
constexpr uint32_t kVisited = 0x80000000u;

// A slot of the table of position classes: the class's first member (coordinate index + 1,
// 0 for a free slot) and the hash of its position.
struct ClassSlot {
    uint32_t member;
    uint32_t hash;
};

bool SamePosition(const float a[3], const float b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Walked from the last coordinate to the first and prepended, each class list ends up in
// coordinate order with its first member in the table. False once aborted.
bool ClassesFromPositions(ModelCoordinate* first, int32_t count, ClassSlot* table,
                          uint32_t buckets, uint32_t* next)
{
    std::fill(table, table + buckets, ClassSlot{0, 0});
    const uint32_t mask = buckets - 1;
    for (int32_t i = count - 1; i >= 0; --i) {
        if ((i & 0xFF) == 0) {
            if (IsAborted())
                return false;
            YieldProgress();
        }
        const float* position = first[i].position;
        const uint32_t hash = PositionHash(position);
        uint32_t slot = hash & mask;
        for (;;) {
            ClassSlot& entry = table[slot];
            if (entry.member == 0) {
                next[i] = kEndOfClass;
                entry = ClassSlot{uint32_t(i) + 1, hash};
                break;
            }
            if (entry.hash == hash && SamePosition(first[entry.member - 1].position, position)) {
                next[i] = entry.member - 1;
                entry.member = uint32_t(i) + 1;
                break;
            }
            slot = (slot + 1) & mask;
        }
    }
    return true;
}

// The same lists from the representatives, which lie above their members: prepended from
// the last coordinate to the first, each list starts at its first member. `heads` holds
// count words. False once aborted.
bool ClassesFromLinks(ModelCoordinate* first, int32_t count, uint32_t* next, uint32_t* heads)
{
    std::fill(heads, heads + count, kEndOfClass);
    for (int32_t i = count - 1; i >= 0; --i) {
        if ((i & 0xFF) == 0) {
            if (IsAborted())
                return false;
            YieldProgress();
        }
        const ptrdiff_t r = RepresentativeCoordinate(first + i) - first;
        const uint32_t head = r > i && r < count ? uint32_t(r) : uint32_t(i);
        next[i] = heads[head];
        heads[head] = uint32_t(i);
    }
    return true;
}

uint32_t Root(uint32_t* parent, uint32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// A welded coordinate keeps its own position, so a class of equal positions would give it
// a normal of its own, unlike its representative's, and the sharing that follows would keep
// the two apart. The classes of the positions are joined with the representatives' classes,
// and the lists rebuilt in coordinate order. `work` holds 2 x count words.
void JoinWeldedClasses(ModelCoordinate* first, int32_t count, uint32_t* next, uint32_t* work)
{
    uint32_t* parent = work;
    uint32_t* last = work + count;  // last member so far of a class, by its root
    for (int32_t i = 0; i < count; ++i) {
        parent[i] = uint32_t(i);
        last[i] = kEndOfClass;
    }
    const ModelCoordinate* end = first + count;
    for (int32_t i = 0; i < count; ++i) {
        if (next[i] != kEndOfClass)
            parent[Root(parent, uint32_t(i))] = Root(parent, next[i]);
        const ModelCoordinate* r = RepresentativeCoordinate(first + i);
        if (r != first + i && r >= first && r < end)
            parent[Root(parent, uint32_t(i))] = Root(parent, uint32_t(r - first));
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t root = Root(parent, uint32_t(i));
        if (last[root] != kEndOfClass)
            next[last[root]] = uint32_t(i);
        next[i] = kEndOfClass;
        last[root] = uint32_t(i);
    }
}

bool gPlainSmoothingNormals = false;

// The sums of the final vertex normals (FinishVertexNormals without normals to keep), gathered
// while the smoothing walks the polygons rather than on a walk of their own: each polygon's
// coordinates are final once the smoothing has passed it, its normal depends only on their
// positions (a copy keeps its original's), and each coordinate's sum grows polygon by polygon
// in the same order, by the same operations. The sums cannot live in the coordinates, whose
// normals hold the smoothing's facet normals meanwhile: they take the free space above the
// bottom, 16 bytes for each coordinate by its number counted from the group's end, beside
// the copies the smoothing makes at the top; the bottom pointer stays where it is, so that
// the copies find the room they found before. Where the sums would meet the copies, or a
// polygon names a coordinate outside the group, the gathering stops and the final pass runs
// as before.
class NormalSums {
public:
    explicit NormalSums(const GroupArea& area)
        : fArea(area), fLargePolygons(CurrentState()->largePolygonNormals != 0)
    {
        fSums = reinterpret_cast<Sum*>(gModelMemory.bottom);
        fActive = !gPlainSmoothingNormals && Room(*area.coordinateCount);
        if (fActive) {
            fCheckedCount = *area.coordinateCount;
            fClearedTo = fCheckedCount;
            MakeResident(0, fClearedTo);
            std::fill(fSums, fSums + fClearedTo, Sum{{0.0f, 0.0f, 0.0f}, 0});
        }
    }

    bool Active() const { return fActive; }

    // After the smoothing passed polygon p with this facing; plane, when not null, is
    // PolygonNormal's answer for p, found by the smoothing.
    void Add(ModelPolygon* p, bool consistent, const double* plane)
    {
        if (!fActive || p->vertexCount < 3)
            return;
        const int32_t count = *fArea.coordinateCount;
        if (count != fCheckedCount && !Check(count))
            return;
        const ModelCoordinate* first = fArea.FirstCoordinate();
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            const ModelCoordinate* c = v[k].coordinate;
            if (c && !(c >= first && c < fArea.coordinateEnd)) {
                fActive = false;
                return;
            }
        }
        double nx, ny, nz;
        if (plane) {
            nx = plane[0];
            ny = plane[1];
            nz = plane[2];
        } else {
            PolygonNormal(p, &nx, &ny, &nz);
        }
        const bool large = fLargePolygons && p->vertexCount > 4;
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            const ModelCoordinate* c = v[k].coordinate;
            if (!c)
                continue;
            Sum& sum = fSums[fArea.coordinateEnd - c - 1];
            if (large && sum.mark == 0) {
                sum.normal[0] = float(nx);
                sum.normal[1] = float(ny);
                sum.normal[2] = float(nz);
                sum.mark = 1;
                continue;
            }
            if (large != (sum.mark == 1))
                continue;
            const double d = sum.normal[0] * nx + sum.normal[1] * ny + sum.normal[2] * nz;
            if (!consistent && d < -0.00001) {
                sum.normal[0] = float(sum.normal[0] - nx);
                sum.normal[1] = float(sum.normal[1] - ny);
                sum.normal[2] = float(sum.normal[2] - nz);
            } else {
                sum.normal[0] = float(sum.normal[0] + nx);
                sum.normal[1] = float(sum.normal[1] + ny);
                sum.normal[2] = float(sum.normal[2] + nz);
            }
        }
    }

    // What FinishVertexNormals' last walk leaves: each coordinate's sum made unit length and
    // its link word cleared.
    void Finish()
    {
        const int32_t count = *fArea.coordinateCount;
        if (count != fCheckedCount && !Check(count))
            return;
        ModelCoordinate* end = fArea.coordinateEnd;
        for (int32_t i = 0; i < count; ++i) {
            ModelCoordinate* c = end - 1 - i;
            std::memcpy(c->normal, fSums[i].normal, sizeof c->normal);
            c->link = 0;
            NormalizeOrZero(c->normal);
        }
    }

private:
    struct Sum {
        float normal[3];
        uint32_t mark;  // FinishVertexNormals' link word 1: the normal of a large polygon
    };

    static constexpr int32_t kGrowth = 4096;

    bool Room(int32_t count) const
    {
        return count >= 0 &&
               uint64_t(count) * sizeof(Sum) < uint64_t(FreeSpaceEnd() - gModelMemory.bottom);
    }

    // After copies were made: the sums must still lie below them (a copy made over a sum
    // stops the gathering, and one made over the sums cleared ahead, not yet in use, is found
    // here before they are), and the copies get cleared sums, a few thousand ahead.
    bool Check(int32_t count)
    {
        if (!Room(count)) {
            fActive = false;
            return false;
        }
        fCheckedCount = count;
        if (count <= fClearedTo)
            return true;
        const int32_t to = count + kGrowth;
        const int32_t cleared = Room(to) ? to : count;
        MakeResident(fClearedTo, cleared);
        std::fill(fSums + fClearedTo, fSums + cleared, Sum{{0.0f, 0.0f, 0.0f}, 0});
        fClearedTo = cleared;
        return true;
    }

    void MakeResident(int32_t from, int32_t to)
    {
        if (!gPlainSmoothingNormals)
            TouchModelMemory(reinterpret_cast<char*>(fSums + from), reinterpret_cast<char*>(fSums + to));
    }

    const GroupArea& fArea;
    const bool fLargePolygons;
    Sum* fSums = nullptr;
    int32_t fClearedTo = 0;
    int32_t fCheckedCount = 0;
    bool fActive = false;
};

} // namespace

void PolygonNormal(const ModelPolygon* polygon, double* nx, double* ny, double* nz)
{
    *nx = *ny = *nz = 0.0;
    const int32_t n = polygon->vertexCount;
    if (n < 3 || !AllCoordinatesPresent(polygon))
        return;
    if (n < 4) {
        double x, y, z;
        if (PlaneNormal(Position(polygon, 1), Position(polygon, 2), Position(polygon, 3), &x, &y, &z)) {
            *nx = x;
            *ny = y;
            *nz = z;
        }
        return;
    }

    // The corner at the vertex farthest from vertex 1 is convex, so its normal tells which
    // way the other corners face.
    const float* origin = Position(polygon, 1);
    int32_t m = 1;
    double farthest = 0.0;
    for (int32_t i = 2; i <= n; ++i) {
        const float* p = Position(polygon, i);
        const double dx = double(p[0]) - origin[0];
        const double dy = double(p[1]) - origin[1];
        const double dz = double(p[2]) - origin[2];
        const double distance = dx * dx + dy * dy + dz * dz;
        if (distance > farthest) {
            farthest = distance;
            m = i;
        }
    }

    double rx, ry, rz;
    const bool reference =
        PlaneNormal(Position(polygon, m - 1), Position(polygon, m), Position(polygon, m + 1), &rx, &ry, &rz);
    double sx = 0.0, sy = 0.0, sz = 0.0;
    if (reference) {
        sx = rx;
        sy = ry;
        sz = rz;
    }
    for (int32_t c = m + 1; c <= m + n - 1; ++c) {
        const float* a = Position(polygon, c - 1);
        const float* b = Position(polygon, c);
        const float* d = Position(polygon, c + 1);
        double x, y, z;
        if (!PlaneNormal(a, b, d, &x, &y, &z))
            continue;
        double w = TriangleWeight(a[0], a[1], a[2], b[0], b[1], b[2], d[0], d[1], d[2]);
        if (reference && x * rx + y * ry + z * rz < 0.0)
            w = -w;
        sx += w * x;
        sy += w * y;
        sz += w * z;
    }
    const double lengthSquared = sx * sx + sy * sy + sz * sz;
    if (lengthSquared > 0.0) {
        const double inverse = 1.0 / std::sqrt(lengthSquared);
        *nx = sx * inverse;
        *ny = sy * inverse;
        *nz = sz * inverse;
    }
}

void FacetNormal(ModelPolygon* polygon, double* nx, double* ny, double* nz)
{
    PolygonAxis(polygon, nx, ny, nz);
    if (polygon->vertexCount > 3 && AllCoordinatesPresent(polygon)) {
        const int32_t s = StartVertex(polygon);
        EdgeCrossProduct(Position(polygon, s - 1), Position(polygon, s), Position(polygon, s + 1), nx, ny, nz);
    }
    NormalizeVector(nx, ny, nz);
}

void ComputeVertexNormals(const GroupArea& area)
{
    const int32_t count = *area.coordinateCount;
    ModelCoordinate* first = area.FirstCoordinate();
    NormalsProgress progress(count);

    // Each coordinate's normal holds the normal of the last polygon that names it until the
    // sums over the classes replace it: the sums read every member of a class before any of
    // them is written. Coordinates of other groups are left alone.
    for (ModelCoordinate* c = first; c < area.coordinateEnd; ++c) {
        for (int i = 0; i < 3; ++i)
            c->normal[i] = 0.0f;
    }

    ModelPolygon* p = area.firstPolygon;
    PolygonLookAhead ahead(p, *area.polygonCount);
    for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
        ahead.Advance();
        if (IsAborted())
            return;
        YieldProgress();
        if (p->vertexCount < 3)
            continue;
        double x, y, z;
        PolygonNormal(p, &x, &y, &z);
        const float normal[3] = {float(x), float(y), float(z)};
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            ModelCoordinate* c = v[k].coordinate;
            if (c >= first && c < area.coordinateEnd)
                std::memcpy(c->normal, normal, sizeof normal);
        }
    }
    if (count <= 0)
        return;

    // Coordinates of equal position form one class: every member gets the sum of the
    // members' scratch normals, added in coordinate order, which is the order a walk over
    // all coordinates for each one would add them in. Where the exact hash matched every
    // coordinate of the group, equal positions are those of one representative and the
    // classes follow from the links; otherwise they are found by hashing the positions.
    // Either way the pass stays linear in the coordinate count.
    const bool linked = CoordinatesMatchedExactly(area.coordinateEnd, count);
    const bool welding = !linked && WeldingInEffect();
    uint32_t buckets = 0;
    if (!linked) {
        buckets = 1;
        while (buckets < uint32_t(count) * 2u)
            buckets <<= 1;
    }
    ScratchSpace scratch(sizeof(ClassSlot) * size_t(buckets) +
                         sizeof(uint32_t) * size_t(count) * (linked || welding ? 3 : 1));
    if (!scratch.Data()) {
        ReportError(PS("Out of memory recomputing vertex normals"), count);
        return;
    }
    ClassSlot* table = static_cast<ClassSlot*>(scratch.Data());
    uint32_t* next = reinterpret_cast<uint32_t*>(table + buckets);  // next member of the class
    if (linked ? !ClassesFromLinks(first, count, next, next + count)
               : !ClassesFromPositions(first, count, table, buckets, next))
        return;

    if (welding)
        JoinWeldedClasses(first, count, next, next + count);

    for (int32_t i = 0; i < count; ++i) {
        if ((i & 0xFF) == 0) {
            if (IsAborted())
                return;
            YieldProgress();
        }
        if (!(next[i] & kVisited)) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (uint32_t j = uint32_t(i); j != kEndOfClass; j = next[j] & ~kVisited) {
                sum[0] += first[j].normal[0];
                sum[1] += first[j].normal[1];
                sum[2] += first[j].normal[2];
            }
            for (uint32_t j = uint32_t(i); j != kEndOfClass; j = next[j] & ~kVisited) {
                std::memcpy(first[j].normal, sum, sizeof sum);
                next[j] |= kVisited;
            }
        }
        progress.Update(i + 1);
    }

    for (int32_t i = 0; i < count; ++i) {
        if ((i & 0xFF) == 0) {
            if (IsAborted())
                return;
            YieldProgress();
        }
        NormalizeOrZero(first[i].normal);
        progress.Update(i + 1);
    }
}

namespace {

// The smoothing step; with sums, the final normals' sums gathered polygon by polygon. False
// once aborted or out of room.
bool Smooth(const GroupArea& area, bool consistent, NormalSums* sums)
{
    ClearCoordinateMarks(area);
    const double limit = SmoothingLimit();
    ModelPolygon* p = area.firstPolygon;
    PolygonLookAhead ahead(p, *area.polygonCount);
    for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
        ahead.Advance();
        if (IsAborted())
            return false;
        YieldProgress();
        if (p->vertexCount < 3)
            continue;
        double nx, ny, nz;
        // A triangle's facet normal is PolygonAxis's plane normal made unit length (FacetNormal's
        // steps), and that plane normal is PolygonNormal's answer, which the sums take, unless
        // PolygonAxis gave (0, 0, 1): that may stand for a triangle without a plane or with a
        // missing corner, whose PolygonNormal is zero, so it is asked then.
        double plane[3];
        bool planeKnown = false;
        if (sums && p->vertexCount == 3) {
            PolygonAxis(p, &nx, &ny, &nz);
            plane[0] = nx;
            plane[1] = ny;
            plane[2] = nz;
            planeKnown = !(nx == 0.0 && ny == 0.0 && nz == 1.0);
            NormalizeVector(&nx, &ny, &nz);
        } else {
            FacetNormal(p, &nx, &ny, &nz);
        }
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            ModelCoordinate* c = v[k].coordinate;
            if (!c)
                continue;
            for (;;) {
                if (c->link == 0) {
                    c->link = kMarkClaimed;
                    c->normal[0] = float(nx);
                    c->normal[1] = float(ny);
                    c->normal[2] = float(nz);
                    break;
                }
                double s = c->normal[0] * nx + c->normal[1] * ny + c->normal[2] * nz;
                if (!consistent && s < 0.0)
                    s = -s;
                if (s >= limit)
                    break;
                if (c->link == kMarkClaimed) {
                    ModelCoordinate* copy =
                        AddCoordinateCopy(area, c, "Out of memory creating smoothing coordinates");
                    if (!copy)
                        return false;
                    copy->normal[0] = float(nx);
                    copy->normal[1] = float(ny);
                    copy->normal[2] = float(nz);
                    copy->link = kMarkClaimed;
                    c->link = reinterpret_cast<uintptr_t>(copy);
                    c = copy;
                    break;
                }
                c = reinterpret_cast<ModelCoordinate*>(c->link);
            }
            v[k].coordinate = c;
        }
        if (sums)
            sums->Add(p, consistent, planeKnown ? plane : nullptr);
    }
    return true;
}

} // namespace

void SmoothCoordinates(const GroupArea& area, bool consistent)
{
    Smooth(area, consistent, nullptr);
}

bool SmoothCoordinatesAndFinishNormals(const GroupArea& area, bool consistent)
{
    NormalSums sums(area);
    if (!Smooth(area, consistent, sums.Active() ? &sums : nullptr))
        return false;
    if (!sums.Active() || IsAborted())
        return false;
    sums.Finish();
    return sums.Active();
}

void SetPlainSmoothingNormals(bool plain)
{
    gPlainSmoothingNormals = plain;
}

void FinishVertexNormals(const GroupArea& area, bool normalsGiven, bool consistent)
{
    const bool largePolygons = CurrentState()->largePolygonNormals != 0;
    bool anyCleared = false;
    for (ModelCoordinate* c = area.FirstCoordinate(); c < area.coordinateEnd; ++c) {
        if (normalsGiven && !(c->normal[0] == 0.0f && c->normal[1] == 0.0f && c->normal[2] == 0.0f)) {
            c->link = kMarkNormalKept;
        } else {
            c->link = 0;
            c->normal[0] = c->normal[1] = c->normal[2] = 0.0f;
            anyCleared = true;
        }
    }

    if (anyCleared) {
        ModelPolygon* p = area.firstPolygon;
        PolygonLookAhead ahead(p, *area.polygonCount);
        for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
            ahead.Advance();
            if (IsAborted())
                return;
            YieldProgress();
            if (p->vertexCount < 3)
                continue;
            double nx, ny, nz;
            PolygonNormal(p, &nx, &ny, &nz);
            const bool large = largePolygons && p->vertexCount > 4;
            ModelVertex* v = PolygonVertices(p);
            for (int32_t k = 0; k < p->vertexCount; ++k) {
                ModelCoordinate* c = v[k].coordinate;
                if (!c || c->link == kMarkNormalKept)
                    continue;
                if (large && c->link == 0) {
                    c->normal[0] = float(nx);
                    c->normal[1] = float(ny);
                    c->normal[2] = float(nz);
                    c->link = 1;
                    continue;
                }
                if (large != (c->link == 1))
                    continue;
                const double d = c->normal[0] * nx + c->normal[1] * ny + c->normal[2] * nz;
                if (!consistent && d < -0.00001) {
                    c->normal[0] = float(c->normal[0] - nx);
                    c->normal[1] = float(c->normal[1] - ny);
                    c->normal[2] = float(c->normal[2] - nz);
                } else {
                    c->normal[0] = float(c->normal[0] + nx);
                    c->normal[1] = float(c->normal[1] + ny);
                    c->normal[2] = float(c->normal[2] + nz);
                }
            }
        }
    }

    for (ModelCoordinate* c = area.FirstCoordinate(); c < area.coordinateEnd; ++c) {
        c->link = 0;
        NormalizeOrZero(c->normal);
    }
}
