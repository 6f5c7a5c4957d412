#include "ComplexPolygons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "ModelCoordinate.h"
#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "ModelPolygon.h"
#include "PString.h"
#include "PlaneSegment.h"
#include "PolygonEditing.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

constexpr int32_t kNoLimit = 0x7FFFFFFF;
constexpr double kPi = 3.14159265358979323846;
constexpr double kStraightTurn = 5e-5;
constexpr double kStraightCone = 5e-5;
constexpr uint32_t kConvexCorner = 0x1;  // on the entry after the corner
const char kOutOfMemory[] = "Out of memory breaking up complex polygons";

// A vertex without a coordinate sits at the origin, so that a damaged polygon is cut as
// well as it can be instead of being read through a null pointer.
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

const float* Position(const ModelVertex* entry)
{
    return entry->coordinate ? entry->coordinate->position : kOrigin;
}

struct Vector {
    double x, y, z;
};

double Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector UnitDirection(const float* from, const float* to)
{
    Vector d = {double(to[0]) - from[0], double(to[1]) - from[1], double(to[2]) - from[2]};
    const double lengthSquared = Dot(d, d);
    if (lengthSquared == 0.0)
        return {0.0, 0.0, 1.0};
    const double scale = 1.0 / std::sqrt(lengthSquared);
    return {d.x * scale, d.y * scale, d.z * scale};
}

// The working state of one call. The working copy W of the polygon sits at the start of
// the detonate buffer and the pieces follow it.
class Splitter {
public:
    // `splitsLeft`: how many outlines may still be split at a touching place in this call.
    Splitter(int32_t limit, bool force, int32_t* splitsLeft)
        : fLimit(limit), fForce(force), fSplitsLeft(splitsLeft)
    {
    }

    // Builds W and the pieces from `bufferStart` on, up to the end of the detonate buffer.
    int32_t Break(ModelPolygon* polygon, ModelPolygon** firstPiece, char* bufferStart);

private:
    int32_t SplitAtTouchingVertex(const ModelPolygon* polygon, char* bufferStart,
                                  ModelPolygon** firstPiece);
    bool AppendPiecesOf(ModelPolygon* outline);

    void Project(const float* p, double* a, double* b) const;
    double TurnAngle(const float* p0, const float* p1, const float* p2) const;
    bool IsConvexCorner(const float* p0, const float* p1, const float* p2) const;
    bool IsStrictlyConvex(const float* p0, const float* p1, const float* p2) const;
    void MarkConvexCorners(ModelPolygon* polygon);
    void MarkCorners(ModelPolygon* polygon);
    int32_t NextRandom(int32_t n);
    void CornerCone(int32_t previous, int32_t corner, int32_t next, Vector* cone,
                    double* limit) const;
    void ConeAt(const float* previous, const float* corner, const float* next, bool convex,
                Vector* cone, double* limit) const;
    bool DiagonalIsClear(int32_t p, int32_t q) const;
    bool CutConvexPieces();
    bool CutConvexPiecesIndexed();
    bool Finish(int32_t n);

    void EmitPieces(int32_t i, int32_t j);
    ModelVertex* BeginPiece(int32_t count);
    void EmitRun(int32_t i, int32_t j);
    void EmitFanPiece(int32_t i, int32_t b, int32_t e);
    void EmitTriangleOrQuad(const int32_t* indices, int32_t count);

    const float* W(int32_t index) const { return Position(PolygonVertexAt(fWork, index)); }
    // The entry k of the run being emitted: W's, or that of the run laid out by the indexed
    // cut (which numbers it from 1).
    const ModelVertex* Entry(int32_t k) const
    {
        if (fRun) {
            int32_t at = (k - 1) % fRunCount;
            return &fRun[at < 0 ? at + fRunCount : at];
        }
        return PolygonVertexAt(fWork, k);
    }
    bool MarkedConvex(int32_t entry) const
    {
        return (PolygonVertexAt(fWork, entry)->flags & kConvexCorner) != 0;
    }

    const int32_t fLimit;
    const bool fForce;
    int32_t* const fSplitsLeft;
    Vector fNormal = {0.0, 0.0, 1.0};
    uintptr_t fAxis = kAxisXY;
    bool fOrientation = false;
    int32_t fNonConvex = 0;
    uint32_t fSeed = 1;
    int32_t fPieceCount = 0;
    ModelPolygon* fWork = nullptr;
    char* fPieceEnd = nullptr;
    char* fBufferEnd = nullptr;
    const ModelVertex* fRun = nullptr;
    int32_t fRunCount = 0;
};

int32_t gIndexedFrom = 48;

void Splitter::Project(const float* p, double* a, double* b) const
{
    switch (fAxis) {
    case kAxisZY:
        *a = p[2];
        *b = p[1];
        break;
    case kAxisXZ:
        *a = p[0];
        *b = p[2];
        break;
    default:
        *a = p[0];
        *b = p[1];
        break;
    }
}

double Splitter::TurnAngle(const float* p0, const float* p1, const float* p2) const
{
    double a0, b0, a1, b1, a2, b2;
    Project(p0, &a0, &b0);
    Project(p1, &a1, &b1);
    Project(p2, &a2, &b2);
    const double e1a = a1 - a0, e1b = b1 - b0;
    const double e2a = a2 - a1, e2b = b2 - b1;
    if ((e1a == 0.0 && e1b == 0.0) || (e2a == 0.0 && e2b == 0.0))
        return 0.0;
    double turn = std::atan2(e1a, e1b) - std::atan2(e2a, e2b);
    if (turn > kPi)
        turn -= 2.0 * kPi;
    else if (turn < -kPi)
        turn += 2.0 * kPi;
    return turn;
}

// A straight corner counts as not convex, so that a polygon that must be split is cut there.
bool Splitter::IsConvexCorner(const float* p0, const float* p1, const float* p2) const
{
    const double turn = TurnAngle(p0, p1, p2);
    if (std::fabs(turn) < kStraightTurn)
        return false;
    return (turn > 0.0) == fOrientation;
}

bool Splitter::IsStrictlyConvex(const float* p0, const float* p1, const float* p2) const
{
    const double turn = TurnAngle(p0, p1, p2);
    if (std::fabs(turn) < kStraightTurn || kPi - std::fabs(turn) < kStraightTurn)
        return false;
    return (turn > 0.0) == fOrientation;
}

void Splitter::MarkConvexCorners(ModelPolygon* polygon)
{
    fNonConvex = 0;
    const int32_t n = polygon->vertexCount;
    for (int32_t i = 1; i <= n; ++i) {
        ModelVertex* entry = PolygonVertexAt(polygon, i);
        if (IsConvexCorner(Position(PolygonVertexAt(polygon, i - 2)),
                           Position(PolygonVertexAt(polygon, i - 1)), Position(entry))) {
            entry->flags |= kConvexCorner;
        } else {
            entry->flags &= ~kConvexCorner;
            ++fNonConvex;
        }
    }
}

void Splitter::MarkCorners(ModelPolygon* polygon)
{
    // The extreme vertex is convex by construction, so its turn tells the orientation.
    const int32_t s = StartVertex(polygon);
    fOrientation = TurnAngle(Position(PolygonVertexAt(polygon, s - 1)),
                             Position(PolygonVertexAt(polygon, s)),
                             Position(PolygonVertexAt(polygon, s + 1))) > 0.0;
    MarkConvexCorners(polygon);
}

int32_t Splitter::NextRandom(int32_t n)
{
    fSeed = fSeed * 1103515245u + 12345u;
    return int32_t((fSeed >> 1) % uint32_t(n));
}

// The directions that leave the corner into the polygon: d lies inside when d . cone >= limit.
void Splitter::CornerCone(int32_t previous, int32_t corner, int32_t next, Vector* cone,
                          double* limit) const
{
    ConeAt(W(previous), W(corner), W(next), MarkedConvex(next), cone, limit);
}

void Splitter::ConeAt(const float* previous, const float* corner, const float* next,
                      bool convex, Vector* cone, double* limit) const
{
    const Vector d1 = UnitDirection(corner, previous);
    const Vector d2 = UnitDirection(corner, next);
    Vector s = {d1.x + d2.x, d1.y + d2.y, d1.z + d2.z};
    const double lengthSquared = Dot(s, s);
    Vector c;
    if (lengthSquared > kStraightCone) {
        double scale = 1.0 / std::sqrt(lengthSquared);
        if (!convex)
            scale = -scale;
        c = {s.x * scale, s.y * scale, s.z * scale};
    } else {
        // A straight corner: the half plane on the polygon's side of the edge. A normal
        // without the component to solve for (a plane tried on a later attempt) leaves that
        // component 0 instead of dividing by it.
        const Vector& n = fNormal;
        switch (fAxis) {
        case kAxisZY:
            c.y = -d2.z;
            c.z = d2.y;
            c.x = n.x != 0.0 ? -(n.y * c.y + n.z * c.z) / n.x : 0.0;
            break;
        case kAxisXZ:
            c.x = d2.z;
            c.z = -d2.x;
            c.y = n.y != 0.0 ? -(n.z * c.z + n.x * c.x) / n.y : 0.0;
            break;
        default:
            c.x = d2.y;
            c.y = -d2.x;
            c.z = n.z != 0.0 ? -(n.y * c.y + n.x * c.x) / n.z : 0.0;
            break;
        }
        NormalizeVector(&c.x, &c.y, &c.z);
        if (fOrientation)
            c = {-c.x, -c.y, -c.z};
    }
    *cone = c;
    *limit = Dot(c, d2);
}

bool Splitter::DiagonalIsClear(int32_t p, int32_t q) const
{
    const int32_t n = fWork->vertexCount;
    const int32_t pSlot = (p - 1) % n + 1;
    const int32_t qSlot = (q - 1) % n + 1;
    double a1, b1, a2, b2;
    Project(W(p), &a1, &b1);
    Project(W(q), &a2, &b2);
    PlaneSegment diagonal;
    diagonal.Setup(a1, b1, a2, b2);
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t next = i % n + 1;
        if (i == pSlot || i == qSlot || next == pSlot || next == qSlot)
            continue;
        double ea1, eb1, ea2, eb2;
        Project(W(i), &ea1, &eb1);
        Project(W(next), &ea2, &eb2);
        if (diagonal.CrossesEdge(ea1, eb1, ea2, eb2))
            return false;
    }
    return true;
}

// Cuts convex pieces off W from its corners that are not convex, starting at random places
// (always the same sequence) until no such corner is left or two full rounds find nothing.
// Every piece removes at least one vertex from W, and each round is one walk around it, so
// this ends for any input.
bool Splitter::CutConvexPieces()
{
    if (fWork->vertexCount >= gIndexedFrom)
        return CutConvexPiecesIndexed();
    fSeed = 1;
    bool firstRound = true;
    int32_t n = fWork->vertexCount;
    int32_t s0 = NextRandom(n) + 1;
    int32_t p = s0;
    while (fNonConvex > 0 && !IsAborted()) {
        YieldProgress();
        const float* a = W(p);
        const float* b = W(p + 1);
        Vector coneP;
        double limitP;
        CornerCone(p - 1, p, p + 1, &coneP, &limitP);
        int32_t q = p + 2;
        if (!(firstRound && MarkedConvex(p + 1))) {
            for (;;) {
                if (!MarkedConvex(q))
                    break;
                if (!IsStrictlyConvex(W(q), a, b))
                    break;
                const Vector d = UnitDirection(a, W(q));
                if (Dot(d, coneP) < limitP)
                    break;
                Vector coneQ;
                double limitQ;
                CornerCone(q - 1, q, q + 1, &coneQ, &limitQ);
                if (-Dot(d, coneQ) < limitQ)
                    break;
                if (!DiagonalIsClear(p, q))
                    break;
                ++q;
                if (q - p >= n - 1)
                    break;
            }
        }
        if (q - p > 2) {
            EmitPieces(p, q - 1);
            RemoveVertexRange(fWork, p + 1, q - 2);
            MarkConvexCorners(fWork);
            firstRound = true;
            n = fWork->vertexCount;
            s0 = NextRandom(n) + 1;
            p = s0;
        } else {
            p = p % n + 1;
            if (p == s0) {
                if (firstRound)
                    firstRound = false;
                else
                    fNonConvex = n == 3 ? 0 : -1;
            }
        }
    }
    return Finish(fWork->vertexCount);
}

// The rest of W (n vertices) is the last piece once no corner that is not convex is left, or
// when a stuck cut may leave it as it is.
bool Splitter::Finish(int32_t n)
{
    if (fNonConvex == 0) {
        EmitPieces(1, n);
        return true;
    }
    if (fForce || n > fLimit || IsAborted())
        return false;
    EmitPieces(1, n);
    return true;
}

// W's outline for the indexed cut: its entries stay where they are in W and the vertices
// still in W are linked in order; a tree of counts finds the k-th of them, and the edges are
// filed in a grid of cells over the projection plane, so that a diagonal is tested only
// against the edges near it. Every answer is the one the plain walk over W gives. As W loses
// vertices its edges grow longer and its diagonals with them: once half of the edges the
// grid was made for are gone, it is made anew with cells for the edges W has then.
class Outline {
public:
    Outline(ModelVertex* entries, int32_t n, const double* a, const double* b)
        : fEntries(entries), fN(n), fA(a), fB(b), fNext(size_t(n)), fPrevious(size_t(n)),
          fTree(size_t(n) + 1, 0), fStamp(size_t(n), 0)
    {
        for (int32_t i = 0; i < n; ++i) {
            fNext[size_t(i)] = (i + 1) % n;
            fPrevious[size_t(i)] = (i + n - 1) % n;
        }
        for (int32_t i = 1; i <= n; ++i) {
            fTree[size_t(i)] += 1;
            const int32_t up = i + (i & -i);
            if (up <= n)
                fTree[size_t(up)] += fTree[size_t(i)];
        }
        fTop = 1;
        while (fTop * 2 <= n)
            fTop *= 2;
        fLive = n;
        Build(0);
    }

    // Makes the grid anew for the edges W has once it has lost half of those the grid was
    // made for; `start` is one of W's vertices.
    void Refresh(int32_t start)
    {
        if (2 * fLive < fBuiltWith && fLive >= 3)
            Build(start);
    }

    int32_t Next(int32_t v) const { return fNext[size_t(v)]; }
    int32_t Previous(int32_t v) const { return fPrevious[size_t(v)]; }
    ModelVertex& Entry(int32_t v) { return fEntries[v]; }
    bool Convex(int32_t v) const { return (fEntries[v].flags & kConvexCorner) != 0; }
    const float* At(int32_t v) const { return Position(&fEntries[v]); }

    // The k-th vertex (1-based) still in W, in W's order.
    int32_t Kth(int32_t k) const
    {
        int32_t at = 0;
        for (int32_t step = fTop; step > 0; step /= 2) {
            const int32_t to = at + step;
            if (to <= fN && fTree[size_t(to)] < k) {
                at = to;
                k -= fTree[size_t(to)];
            }
        }
        return at;  // 0-based
    }

    // Takes v out of W.
    void Remove(int32_t v)
    {
        const int32_t before = fPrevious[size_t(v)], after = fNext[size_t(v)];
        fNext[size_t(before)] = after;
        fPrevious[size_t(after)] = before;
        fNext[size_t(v)] = -1;
        --fLive;
        for (int32_t i = v + 1; i <= fN; i += i & -i)
            fTree[size_t(i)] -= 1;
    }

    // Files the edge from v to the vertex after it (after a removal gave it a new end).
    void File(int32_t v)
    {
        const int32_t w = fNext[size_t(v)];
        ForCells(fA[v], fB[v], fA[w], fB[w], [this, v, w](uint64_t key) {
            int32_t& head = fHeads[Slot(key, true)];
            fEdges.push_back({v, w, head});
            head = int32_t(fEdges.size()) - 1;
            return true;
        });
    }

    // True unless an edge of W that does not touch p or q crosses the diagonal from p to q.
    bool Clear(int32_t p, int32_t q)
    {
        PlaneSegment diagonal;
        diagonal.Setup(fA[p], fB[p], fA[q], fB[q]);
        ++fQuery;
        return ForCells(fA[p], fB[p], fA[q], fB[q], [&](uint64_t key) {
            const int32_t slot = Slot(key, false);
            int32_t* link = slot < 0 ? nullptr : &fHeads[size_t(slot)];
            for (int32_t at = link ? *link : -1; at >= 0;) {
                Edge& e = fEdges[size_t(at)];
                at = e.next;
                // An edge that is no longer W's never is again: it leaves the cell's chain.
                if (fNext[size_t(e.from)] != e.to) {
                    *link = at;
                    continue;
                }
                link = &e.next;
                if (fStamp[size_t(e.from)] == fQuery)
                    continue;  // tested already
                fStamp[size_t(e.from)] = fQuery;
                if (e.from == p || e.from == q || e.to == p || e.to == q)
                    continue;
                if (diagonal.CrossesEdge(fA[e.from], fB[e.from], fA[e.to], fB[e.to]))
                    return false;
            }
            return true;
        });
    }

private:
    struct Edge {
        int32_t from, to;
        int32_t next;  // the cell's edge filed before this one, or -1
    };

    // Square cells about twice as wide as W's average edge is long, kept by their place only
    // where edges are: a few edges a cell whatever the outline's shape, and no more cells
    // than edges need. Each cell's edges lie side by side, so that a query walks its chain
    // through memory in order.
    void Build(int32_t start)
    {
        const int32_t n = fLive;
        const double* a = fA;
        const double* b = fB;
        double minA = a[start], maxA = a[start], minB = b[start], maxB = b[start], length = 0.0;
        int32_t i = start;
        for (int32_t k = 0; k < n; ++k, i = fNext[size_t(i)]) {
            minA = std::min(minA, a[i]), maxA = std::max(maxA, a[i]);
            minB = std::min(minB, b[i]), maxB = std::max(maxB, b[i]);
            const int32_t j = fNext[size_t(i)];
            length += std::fabs(a[j] - a[i]) + std::fabs(b[j] - b[i]);
        }
        const double extent = std::max(maxA - minA, maxB - minB);
        // At most about 2^20 cells across, so that a cell's number fits its half of the key.
        double cell = std::max(2.0 * length / n, extent / double(1 << 20));
        if (!(cell > 0.0) || !std::isfinite(cell))
            cell = 1.0;
        fMinA = minA, fMinB = minB;
        fCellA = fCellB = cell;
        std::vector<std::pair<uint64_t, int32_t>> filed;
        filed.reserve(size_t(n) * 4);
        for (int32_t k = 0; k < n; ++k, i = fNext[size_t(i)]) {
            const int32_t w = fNext[size_t(i)];
            ForCells(a[i], b[i], a[w], b[w], [&filed, i](uint64_t key) {
                filed.emplace_back(key, i);
                return true;
            });
        }
        std::sort(filed.begin(), filed.end());
        fEdges.clear();
        fKeys.clear();
        fHeads.clear();
        fUsed = 0;
        fEdges.reserve(filed.size() + size_t(n));
        for (const auto& entry : filed) {
            int32_t& head = fHeads[size_t(Slot(entry.first, true))];
            fEdges.push_back({entry.second, fNext[size_t(entry.second)], head});
            head = int32_t(fEdges.size()) - 1;
        }
        fBuiltWith = n;
    }

    // The place of a cell in the table of cells (open addressing; a cell's edges are a chain
    // through fEdges from its head): the one it has, or, with `add`, a new one. -1 when the
    // cell has none and is not to be added.
    int32_t Slot(uint64_t key, bool add)
    {
        if (add && 2 * (fUsed + 1) > fKeys.size())
            Grow();
        if (fKeys.empty())
            return -1;
        uint64_t h = key;
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        for (size_t at = size_t(h) & (fKeys.size() - 1);; at = (at + 1) & (fKeys.size() - 1)) {
            if (fKeys[at] == kNoKey) {
                if (!add)
                    return -1;
                fKeys[at] = key;
                ++fUsed;
                return int32_t(at);
            }
            if (fKeys[at] == key)
                return int32_t(at);
        }
    }

    void Grow()
    {
        std::vector<uint64_t> keys(std::max<size_t>(64, fKeys.size() * 2), kNoKey);
        std::vector<int32_t> heads(keys.size(), -1);
        keys.swap(fKeys);
        heads.swap(fHeads);
        fUsed = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kNoKey)
                fHeads[size_t(Slot(keys[i], true))] = heads[i];
    }

    int32_t Column(double a) const
    {
        const double c = std::floor((a - fMinA) / fCellA);
        return c < 0.0 ? 0 : c > double(kMostCells) ? kMostCells : int32_t(c);
    }
    int32_t Row(double b) const
    {
        const double r = std::floor((b - fMinB) / fCellB);
        return r < 0.0 ? 0 : r > double(kMostCells) ? kMostCells : int32_t(r);
    }
    static uint64_t Key(int32_t column, int32_t row)
    {
        return uint64_t(uint32_t(column)) << 32 | uint32_t(row);
    }

    // Visits the cells that the segment passes through and every cell next to them (a margin
    // far wider than the tolerances of the crossing test), until the visitor answers false.
    template <typename Visit>
    bool ForCells(double a1, double b1, double a2, double b2, Visit visit)
    {
        if (a1 > a2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        const int32_t first = Column(a1), last = Column(a2);
        // The rows the segment spans in each of its columns.
        auto rows = [&](int32_t c, int32_t* low, int32_t* high) {
            double lo = b1, hi = b2;
            if (a2 > a1 && first != last) {
                const double from = std::max(a1, fMinA + c * fCellA);
                const double to = std::min(a2, fMinA + (c + 1) * fCellA);
                const double slope = (b2 - b1) / (a2 - a1);
                lo = c == first ? b1 : b1 + slope * (from - a1);
                hi = c == last ? b2 : b1 + slope * (to - a1);
            }
            *low = Row(std::min(lo, hi));
            *high = Row(std::max(lo, hi));
        };
        for (int32_t c = std::max(0, first - 1); c <= last + 1; ++c) {
            int32_t low = kMostCells, high = -1;
            for (int32_t k = std::max(first, c - 1); k <= std::min(last, c + 1); ++k) {
                int32_t l, h;
                rows(k, &l, &h);
                low = std::min(low, l), high = std::max(high, h);
            }
            for (int32_t r = std::max(0, low - 1); r <= high + 1; ++r)
                if (!visit(Key(c, r)))
                    return false;
        }
        return true;
    }

    ModelVertex* fEntries;
    const int32_t fN;
    const double* fA;
    const double* fB;
    std::vector<int32_t> fNext, fPrevious;
    std::vector<int32_t> fTree;
    int32_t fTop = 1;
    int32_t fLive = 0;       // W's vertices
    int32_t fBuiltWith = 0;  // W's vertices when the grid was made
    std::vector<uint32_t> fStamp;
    uint32_t fQuery = 0;
    static constexpr int32_t kMostCells = 1 << 21;
    static constexpr uint64_t kNoKey = ~uint64_t(0);
    double fMinA = 0.0, fMinB = 0.0, fCellA = 1.0, fCellB = 1.0;
    std::vector<Edge> fEdges;
    std::vector<uint64_t> fKeys;
    std::vector<int32_t> fHeads;
    size_t fUsed = 0;
};

// CutConvexPieces on W kept as an Outline: the same walk, the same random starts and the same
// tests in the same order; a piece's vertices leave the list instead of the array, only the
// two corners whose neighbours changed are marked again, and a diagonal is tested against the
// edges near it only.
bool Splitter::CutConvexPiecesIndexed()
{
    const int32_t count = fWork->vertexCount;
    ModelVertex* entries = PolygonVertices(fWork);
    std::vector<double> a(static_cast<size_t>(count)), b(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        Project(Position(&entries[i]), &a[size_t(i)], &b[size_t(i)]);
    Outline w(entries, count, a.data(), b.data());
    std::vector<ModelVertex> run;
    auto mark = [&](int32_t v) {
        const int32_t corner = w.Previous(v);
        if (!w.Convex(v))
            --fNonConvex;
        if (IsConvexCorner(w.At(w.Previous(corner)), w.At(corner), w.At(v))) {
            w.Entry(v).flags |= kConvexCorner;
        } else {
            w.Entry(v).flags &= ~kConvexCorner;
            ++fNonConvex;
        }
    };

    fSeed = 1;
    bool firstRound = true;
    int32_t n = count;
    int32_t s0 = w.Kth(NextRandom(n) + 1);
    int32_t p = s0;
    while (fNonConvex > 0 && !IsAborted()) {
        YieldProgress();
        const int32_t pb = w.Next(p);
        const float* pa = w.At(p);
        const float* pbAt = w.At(pb);
        Vector coneP;
        double limitP;
        ConeAt(w.At(w.Previous(p)), pa, pbAt, w.Convex(pb), &coneP, &limitP);
        int32_t q = w.Next(pb);
        int32_t span = 2;  // q - p
        if (!(firstRound && w.Convex(pb))) {
            for (;;) {
                if (!w.Convex(q))
                    break;
                if (!IsStrictlyConvex(w.At(q), pa, pbAt))
                    break;
                const Vector d = UnitDirection(pa, w.At(q));
                if (Dot(d, coneP) < limitP)
                    break;
                Vector coneQ;
                double limitQ;
                const int32_t qn = w.Next(q);
                ConeAt(w.At(w.Previous(q)), w.At(q), w.At(qn), w.Convex(qn), &coneQ, &limitQ);
                if (-Dot(d, coneQ) < limitQ)
                    break;
                if (!w.Clear(p, q))
                    break;
                q = qn;
                ++span;
                if (span >= n - 1)
                    break;
            }
        }
        if (span > 2) {
            run.clear();
            for (int32_t v = p, k = 0; k < span; ++k, v = w.Next(v))
                run.push_back(w.Entry(v));
            fRun = run.data();
            fRunCount = span;
            EmitPieces(1, span);
            fRun = nullptr;
            // The vertices between p and q - 1 leave W with the marks of their corners.
            for (int32_t v = w.Next(p); v != w.Previous(q);) {
                const int32_t following = w.Next(v);
                if (!w.Convex(v))
                    --fNonConvex;
                w.Remove(v);
                v = following;
            }
            w.File(p);
            w.Refresh(p);
            mark(w.Next(p));
            mark(q);
            firstRound = true;
            n -= span - 2;
            s0 = w.Kth(NextRandom(n) + 1);
            p = s0;
        } else {
            p = w.Next(p);
            if (p == s0) {
                if (firstRound)
                    firstRound = false;
                else
                    fNonConvex = n == 3 ? 0 : -1;
            }
        }
    }
    // What is left of W, from its first vertex in order.
    run.clear();
    for (int32_t v = w.Kth(1), k = 0; k < n; ++k, v = w.Next(v))
        run.push_back(w.Entry(v));
    fWork->vertexCount = n;
    std::memcpy(PolygonVertices(fWork), run.data(), sizeof(ModelVertex) * size_t(n));
    return Finish(n);
}

void Splitter::EmitPieces(int32_t i, int32_t j)
{
    int32_t m = j - i + 1;
    if (m <= 2)
        return;
    if (m <= fLimit) {
        EmitRun(i, j);
        return;
    }
    if (fLimit == 4) {
        // Quadrilaterals peeled from both ends keep the pieces from fanning around one vertex.
        while (m >= 4) {
            const int32_t quad[4] = {i, i + 1, j - 1, j};
            EmitTriangleOrQuad(quad, 4);
            ++i;
            --j;
            m -= 2;
        }
        if (m == 3) {
            const int32_t triangle[3] = {i, i + 1, j};
            EmitTriangleOrQuad(triangle, 3);
        }
        return;
    }
    EmitRun(i, i + fLimit - 1);
    int32_t b = i + fLimit - 1;
    m = m + 2 - fLimit;
    while (m > fLimit) {
        EmitFanPiece(i, b, b + fLimit - 2);
        b += fLimit - 2;
        m = m + 2 - fLimit;
    }
    EmitFanPiece(i, b, j);
}

ModelVertex* Splitter::BeginPiece(int32_t count)
{
    const size_t size = PolygonRecordSize(count);
    if (!fPieceEnd || fPieceEnd >= fBufferEnd || size >= size_t(fBufferEnd - fPieceEnd)) {
        ReportError(PS(kOutOfMemory), count);
        return nullptr;
    }
    ModelPolygon* piece = reinterpret_cast<ModelPolygon*>(fPieceEnd);
    piece->vertexCount = count;
    piece->colour = fWork->colour;
    piece->flags = fWork->flags;
    piece->reserved = 0;
    fPieceEnd += size;
    ++fPieceCount;
    return PolygonVertices(piece);
}

void Splitter::EmitRun(int32_t i, int32_t j)
{
    ModelVertex* entries = BeginPiece(j - i + 1);
    if (!entries)
        return;
    for (int32_t k = i; k <= j; ++k)
        *entries++ = *Entry(k);
}

void Splitter::EmitFanPiece(int32_t i, int32_t b, int32_t e)
{
    ModelVertex* entries = BeginPiece(e - b + 2);
    if (!entries)
        return;
    *entries++ = *Entry(i);
    for (int32_t k = b; k <= e; ++k)
        *entries++ = *Entry(k);
}

void Splitter::EmitTriangleOrQuad(const int32_t* indices, int32_t count)
{
    ModelVertex* entries = BeginPiece(count);
    if (!entries)
        return;
    for (int32_t k = 0; k < count; ++k)
        entries[k] = *Entry(indices[k]);
}

int32_t Splitter::Break(ModelPolygon* polygon, ModelPolygon** firstPiece, char* bufferStart)
{
    const int32_t n = polygon->vertexCount;
    TranslationState* state = CurrentState();
    const bool mustSplit = fForce || (state && state->exportBreakLarge);
    fBufferEnd = gModelMemory.detonateEnd;
    const size_t bufferSize =
        bufferStart && fBufferEnd > bufferStart ? size_t(fBufferEnd - bufferStart) : 0;

    // A quadrilateral whose last entry repeats a cone apex is a triangle in disguise.
    const bool repeatedApex = n == 4 && (PolygonVertices(polygon)[3].flags & kVertexRepeated);
    if (repeatedApex && fLimit == 3) {
        if (bufferSize < PolygonRecordSize(3)) {
            ReportError(PS(kOutOfMemory), 3);
            return 0;
        }
        std::memcpy(bufferStart, polygon, PolygonRecordSize(3));
        ModelPolygon* triangle = reinterpret_cast<ModelPolygon*>(bufferStart);
        triangle->vertexCount = 3;
        *firstPiece = triangle;
        return 1;
    }
    if (n <= 3 || repeatedApex || (n <= fLimit && !mustSplit))
        return n > 0 ? 1 : 0;

    PolygonAxis(polygon, &fNormal.x, &fNormal.y, &fNormal.z);
    fAxis = polygon->flags & kPolygonAxisMask;
    const size_t recordSize = PolygonRecordSize(n);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        MarkCorners(polygon);
        if (n <= fLimit && fNonConvex == 0)
            return 1;
        if (bufferSize < recordSize) {
            ReportError(PS(kOutOfMemory), n);
            return 0;
        }
        std::memcpy(bufferStart, polygon, recordSize);
        fWork = reinterpret_cast<ModelPolygon*>(bufferStart);
        fPieceEnd = bufferStart + recordSize;
        fPieceCount = 0;
        *firstPiece = reinterpret_cast<ModelPolygon*>(fPieceEnd);
        if (CutConvexPieces() || IsAborted())
            return fPieceCount;
        if (attempt == 3 && n == 4 && fLimit > 3) {
            // A failed cut leaves W as it was: every piece would have left a triangle.
            std::memcpy(bufferStart, polygon, recordSize);
            fPieceEnd = bufferStart + recordSize;
            fPieceCount = 0;
            EmitPieces(1, 3);
            EmitPieces(3, 5);
            return fPieceCount;
        }
        fAxis = fAxis % 3 + 1;
        polygon->flags = (polygon->flags & ~kPolygonAxisMask) | fAxis;
    }
    return SplitAtTouchingVertex(polygon, bufferStart, firstPiece);
}

// An outline that passes through one place twice (two faces meeting at a corner) has no
// diagonal that the cut accepts at that place, and may have none at all. It is two outlines
// there: each is broken on its own and their pieces follow one another. Answers 0 when the
// outline touches itself nowhere or a part cannot be broken either. Each part may touch
// itself again; after a few dozen splits in one call the outline is given up, since every
// part that fails has cost three cutting attempts.
int32_t Splitter::SplitAtTouchingVertex(const ModelPolygon* polygon, char* bufferStart,
                                        ModelPolygon** firstPiece)
{
    const int32_t n = polygon->vertexCount;
    if (n < 4)
        return 0;
    const ModelVertex* v = PolygonVertices(polygon);
    auto before = [v](int32_t a, int32_t b) {
        const float* p = Position(&v[a]);
        const float* q = Position(&v[b]);
        for (int k = 0; k < 3; ++k) {
            if (p[k] != q[k])
                return p[k] < q[k];
        }
        return a < b;
    };
    auto same = [v](int32_t a, int32_t b) {
        const float* p = Position(&v[a]);
        const float* q = Position(&v[b]);
        return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    };
    // Vertices by place, so that every pair of one place is found without comparing all
    // pairs; the pairs are tried from the first vertex of the outline on.
    std::vector<int32_t> order(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), before);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t a = 0; a < order.size(); ++a) {
        for (size_t b = a + 1; b < order.size() && same(order[a], order[b]); ++b) {
            const int32_t i = order[a], j = order[b];  // i < j: equal places stay in order
            if (j - i >= 2 && !(i == 0 && j == n - 1))
                pairs.emplace_back(i, j);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& pair : pairs) {
        if (*fSplitsLeft <= 0)
            break;
        --*fSplitsLeft;
        const int32_t i = pair.first, j = pair.second;
        // The loop i .. j-1, and the rest from j round to i-1.
        const int32_t inner = j - i;
        std::vector<char> first(PolygonRecordSize(inner)), second(PolygonRecordSize(n - inner));
        ModelPolygon* loop = reinterpret_cast<ModelPolygon*>(first.data());
        ModelPolygon* rest = reinterpret_cast<ModelPolygon*>(second.data());
        std::memcpy(loop, polygon, sizeof(ModelPolygon));
        std::memcpy(rest, polygon, sizeof(ModelPolygon));
        loop->vertexCount = inner;
        rest->vertexCount = n - inner;
        std::memcpy(PolygonVertices(loop), v + i, sizeof(ModelVertex) * size_t(inner));
        for (int32_t k = 0; k < n - inner; ++k)
            PolygonVertices(rest)[k] = v[(j + k) % n];

        fPieceEnd = bufferStart;
        fPieceCount = 0;
        *firstPiece = reinterpret_cast<ModelPolygon*>(bufferStart);
        if ((AppendPiecesOf(loop) && AppendPiecesOf(rest)) || IsAborted())
            return fPieceCount;
    }
    return 0;
}

// Breaks the outline in the buffer behind the pieces so far and moves its pieces down to
// join them (its working copy lay between). A part of fewer than three vertices covers
// nothing and gives no piece.
bool Splitter::AppendPiecesOf(ModelPolygon* outline)
{
    if (outline->vertexCount < 3)
        return true;
    Splitter part(fLimit, fForce, fSplitsLeft);
    ModelPolygon* first = outline;
    const int32_t count = part.Break(outline, &first, fPieceEnd);
    if (count <= 0 || IsAborted())
        return false;
    size_t bytes = 0;
    const ModelPolygon* piece = first;
    for (int32_t k = 0; k < count; ++k, piece = NextPolygon(piece))
        bytes += PolygonRecordSize(piece->vertexCount);
    // A part passed through whole is not in the buffer yet.
    if (bytes >= size_t(fBufferEnd - fPieceEnd)) {
        ReportError(PS(kOutOfMemory), outline->vertexCount);
        return false;
    }
    std::memmove(fPieceEnd, first, bytes);
    fPieceEnd += bytes;
    fPieceCount += count;
    return true;
}

int32_t SizeLimit(int32_t limit)
{
    int32_t result = limit < 3 ? kNoLimit : limit;
    // The setting below 3 means that it sets no limit; it never lifts the caller's own.
    if (const TranslationState* state = CurrentState()) {
        if (state->maxPolygonSize >= 3 && state->maxPolygonSize < result)
            result = state->maxPolygonSize;
    }
    return result;
}

}  // namespace

void SetIndexedCuttingFrom(int32_t vertices)
{
    gIndexedFrom = vertices;
}

int32_t BreakComplexPolygons(ModelPolygon* polygon, int32_t limit, bool force,
                             ModelPolygon** firstPiece)
{
    *firstPiece = polygon;
    if (!polygon || polygon->vertexCount <= 0)
        return 0;
    int32_t splitsLeft = 32;
    Splitter splitter(SizeLimit(limit), force, &splitsLeft);
    return splitter.Break(polygon, firstPiece, gModelMemory.detonateStart);
}
