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
    bool DiagonalIsClear(int32_t p, int32_t q) const;
    bool CutConvexPieces();

    void EmitPieces(int32_t i, int32_t j);
    ModelVertex* BeginPiece(int32_t count);
    void EmitRun(int32_t i, int32_t j);
    void EmitFanPiece(int32_t i, int32_t b, int32_t e);
    void EmitTriangleOrQuad(const int32_t* indices, int32_t count);

    const float* W(int32_t index) const { return Position(PolygonVertexAt(fWork, index)); }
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
};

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
    const Vector d1 = UnitDirection(W(corner), W(previous));
    const Vector d2 = UnitDirection(W(corner), W(next));
    Vector s = {d1.x + d2.x, d1.y + d2.y, d1.z + d2.z};
    const double lengthSquared = Dot(s, s);
    Vector c;
    if (lengthSquared > kStraightCone) {
        double scale = 1.0 / std::sqrt(lengthSquared);
        if (!MarkedConvex(next))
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
    n = fWork->vertexCount;
    if (fNonConvex == 0) {
        EmitPieces(1, n);
        return true;
    }
    if (fForce || n > fLimit || IsAborted())
        return false;
    EmitPieces(1, n);
    return true;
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
        *entries++ = *PolygonVertexAt(fWork, k);
}

void Splitter::EmitFanPiece(int32_t i, int32_t b, int32_t e)
{
    ModelVertex* entries = BeginPiece(e - b + 2);
    if (!entries)
        return;
    *entries++ = *PolygonVertexAt(fWork, i);
    for (int32_t k = b; k <= e; ++k)
        *entries++ = *PolygonVertexAt(fWork, k);
}

void Splitter::EmitTriangleOrQuad(const int32_t* indices, int32_t count)
{
    ModelVertex* entries = BeginPiece(count);
    if (!entries)
        return;
    for (int32_t k = 0; k < count; ++k)
        entries[k] = *PolygonVertexAt(fWork, indices[k]);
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
