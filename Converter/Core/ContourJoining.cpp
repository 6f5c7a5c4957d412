/*
 * Turns a run of planar contours into single polygons by splicing the vertices of each hole into
 * the vertex cycle of its perimeter. OrientContours has to come first: it stores the projection
 * axis and winds holes opposite to perimeters, and the joining reads that axis without choosing
 * one itself. Joiner then takes the perimeters in run order, marks the holes of the current one
 * and joins or drops them until none is marked. The mark bits, the counts and the current
 * perimeter's position have to change together whenever a hole goes. The final cleanup runs even
 * after an abort.
 */
#include "ContourJoining.h"

#include <algorithm>
#include <cmath>

#include "ModelCoordinate.h"
#include "ModelGeometry.h"
#include "ModelPolygon.h"
#include "PlaneSegment.h"
#include "PolygonEditing.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

// Contours may come straight from a file's records: a vertex without a coordinate sits at the
// origin rather than being read through a null pointer.
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

const float* Position(const ModelVertex* entry)
{
    return entry->coordinate ? entry->coordinate->position : kOrigin;
}

const float* VertexPosition(const ModelPolygon* contour, int32_t index)
{
    return Position(PolygonVertexAt(contour, index));
}

bool IsHole(const ModelPolygon* contour)
{
    return (contour->flags & kContourHole) != 0;
}

bool IsMarkedHole(const ModelPolygon* contour)
{
    return (contour->flags & (kContourHole | kContourHoleOfPerimeter)) ==
           (kContourHole | kContourHoleOfPerimeter);
}

struct PlanePoint {
    double a, b;
};

bool operator==(const PlanePoint& p, const PlanePoint& q)
{
    return p.a == q.a && p.b == q.b;
}

// Drops the coordinate along the axis. A contour without a chosen axis falls to the default and is
// treated as lying in XY. The ZY and XZ pairs are mirrored when seen from the positive side of
// their axis, which changes neither containment nor distance, but a winding must not be read from
// these points.
PlanePoint Project(uintptr_t axis, const float* p)
{
    switch (axis) {
    case kAxisZY: return {p[2], p[1]};
    case kAxisXZ: return {p[0], p[2]};
    default: return {p[0], p[1]};
    }
}

uintptr_t AxisOf(const ModelPolygon* contour)
{
    return contour->flags & kContourAxisMask;
}

PlanePoint ProjectedVertex(const ModelPolygon* contour, uintptr_t axis, int32_t index)
{
    return Project(axis, VertexPosition(contour, index));
}

struct Bounds {
    float minimum[3];
    float maximum[3];
};

// The first vertex seeds both corners, so the origin does not stretch the box of a contour far
// away from it. A contour without vertices gets a single point at the origin.
Bounds ContourBounds(const ModelPolygon* contour)
{
    Bounds box = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    const ModelVertex* entries = PolygonVertices(contour);
    for (int32_t i = 0; i < contour->vertexCount; ++i) {
        const float* p = Position(&entries[i]);
        for (int k = 0; k < 3; ++k) {
            if (i == 0 || p[k] < box.minimum[k])
                box.minimum[k] = p[k];
            if (i == 0 || p[k] > box.maximum[k])
                box.maximum[k] = p[k];
        }
    }
    return box;
}

// 1 inside, 0 outside, -1 when the point is one of the contour's vertices (undecided).
// Even-odd rule with a ray toward increasing a.
int PointInContour(const ModelPolygon* contour, const Bounds& box, const float* point)
{
    const int32_t n = contour->vertexCount;
    if (n < 3)
        return 0;
    const uintptr_t axis = AxisOf(contour);
    const PlanePoint p = Project(axis, point);
    const PlanePoint low = Project(axis, box.minimum);
    const PlanePoint high = Project(axis, box.maximum);
    // The comparisons are strict because a point on the border may be one of the vertices and must
    // still reach the test that answers -1.
    if (p.a < low.a || p.a > high.a || p.b < low.b || p.b > high.b)
        return 0;
    int32_t crossings = 0;
    // Starting from the last vertex makes the closing edge the first one tested. Over the loop,
    // previous takes the value of each vertex once, so comparing the point with previous alone
    // covers them all.
    PlanePoint previous = ProjectedVertex(contour, axis, n);
    for (int32_t j = 1; j <= n; ++j) {
        const PlanePoint current = ProjectedVertex(contour, axis, j);
        if (p == previous)
            return -1;
        const bool leftOfAnEnd = p.a < previous.a || p.a < current.a;
        // An edge owns its lower end but not its upper one. With edges running from b = 0 to 2 and
        // from 2 to 5, a ray at b = 2 through their shared vertex counts only the second. A level
        // edge never spans, so the division below has a nonzero divisor.
        const bool spans = (previous.b <= p.b && p.b < current.b) ||
                           (current.b <= p.b && p.b < previous.b);
        if (leftOfAnEnd && spans) {
            const bool rightOfBoth = p.a < previous.a && p.a < current.a;
            // An edge wholly to the right is crossed without computing where. Otherwise the
            // crossing is interpolated: for the edge (0, 0) to (4, 4) and the point (1, 2) it lies
            // at a = 2, which is beyond 1 and counts.
            if (rightOfBoth ||
                previous.a + (p.b - previous.b) * (current.a - previous.a) /
                        (current.b - previous.b) > p.a)
                ++crossings;
        }
        previous = current;
    }
    return crossings & 1;
}

// Whether B lies inside A, decided by the first vertex of B that is not one of A's.
int ContourInside(const ModelPolygon* a, const ModelPolygon* b)
{
    const Bounds box = ContourBounds(a);
    const ModelVertex* entries = PolygonVertices(b);
    for (int32_t i = 0; i < b->vertexCount; ++i) {
        const int inside = PointInContour(a, box, Position(&entries[i]));
        if (inside >= 0)
            return inside;
    }
    // Each vertex of B coincides with one of A's, or B has none. Callers compare the answer with
    // 1, so this counts as not inside.
    return -1;
}

struct Bridge {
    int32_t r;  // perimeter vertex
    int32_t j;  // hole vertex
    bool zeroLength;
};

// The working state of one JoinHolesToPerimeters call. Joining moves records, so contours
// are kept by their position in the run and looked up again after every change.
class Joiner {
public:
    Joiner(ModelPolygon* first, int32_t count) : fFirst(first), fCount(count) {}

    void Run();
    int32_t Count() const { return fCount; }

private:
    ModelPolygon* At(int32_t index) const;
    int32_t CountHoles() const;
    int32_t MarkHolesOf(int32_t perimeter);
    bool NextClosestPair(const ModelPolygon* perimeter, const ModelPolygon* hole,
                         Bridge* bridge);
    bool BridgeIsClear(const ModelPolygon* perimeter, const ModelPolygon* hole,
                       const Bridge& bridge) const;
    bool FindBridge(const ModelPolygon* perimeter, const ModelPolygon* hole, bool nearestOnly,
                    Bridge* bridge);
    bool JoinHole(bool nearestOnly);
    void DropHole();
    void JoinAtCommonVertex(int32_t holeIndex, const Bridge& bridge);
    void JoinByBridge(int32_t holeIndex, const Bridge& bridge);
    void RemoveJoinedHole(int32_t holeIndex);
    void FinishContours();

    ModelPolygon* const fFirst;
    int32_t fCount;
    int32_t fHoles = 0;
    // Holes of the current perimeter still waiting in the run; Run works until this reaches zero.
    int32_t fMarked = 0;
    int32_t fPerimeter = 0;
    // The last pair that NextClosestPair handed out, from which its next call continues.
    // FindBridge resets all three for each hole.
    double fLastLength = -1.0;
    int32_t fLastR = 0;
    int32_t fLastJ = 0;
};

// Contours are reached only by walking from the first, so a lookup costs time in proportion to the
// index. The result must be fetched again once a record before it has grown or gone.
ModelPolygon* Joiner::At(int32_t index) const
{
    ModelPolygon* contour = fFirst;
    for (int32_t i = 0; i < index; ++i)
        contour = NextPolygon(contour);
    return contour;
}

int32_t Joiner::CountHoles() const
{
    int32_t holes = 0;
    const ModelPolygon* contour = fFirst;
    for (int32_t i = 0; i < fCount; ++i, contour = NextPolygon(contour))
        holes += IsHole(contour) ? 1 : 0;
    return holes;
}

// A hole belongs to the perimeter unless it lies in another perimeter that this one holds.
int32_t Joiner::MarkHolesOf(int32_t perimeterIndex)
{
    const ModelPolygon* perimeter = At(perimeterIndex);
    int32_t marked = 0;
    ModelPolygon* hole = fFirst;
    for (int32_t h = 0; h < fCount; ++h, hole = NextPolygon(hole)) {
        if (!IsHole(hole) || ContourInside(perimeter, hole) != 1)
            continue;
        bool nested = false;
        const ModelPolygon* other = fFirst;
        // For an outer perimeter P, a perimeter Q inside it and a hole in Q, the hole also lies in
        // P. It is left unmarked here because Q holds it and P holds Q, and it is marked when Q
        // has its turn.
        for (int32_t q = 0; q < fCount && !nested; ++q, other = NextPolygon(other)) {
            nested = q != perimeterIndex && !IsHole(other) && ContourInside(other, hole) == 1 &&
                     ContourInside(perimeter, other) == 1;
        }
        if (!nested) {
            hole->flags |= kContourHoleOfPerimeter;
            ++marked;
        }
    }
    return marked;
}

// The pairs of a perimeter vertex and a hole vertex come in increasing distance in the
// perimeter's plane, pairs of one distance in the order of r and then j.
bool Joiner::NextClosestPair(const ModelPolygon* perimeter, const ModelPolygon* hole,
                             Bridge* bridge)
{
    const uintptr_t axis = AxisOf(perimeter);
    bool found = false;
    double best = 0.0;
    // Nothing is closer than a shared position, so the search ends at the first one.
    for (int32_t r = 1; r <= perimeter->vertexCount && !(found && best == 0.0); ++r) {
        const PlanePoint p = ProjectedVertex(perimeter, axis, r);
        for (int32_t j = 1; j <= hole->vertexCount && !(found && best == 0.0); ++j) {
            const PlanePoint h = ProjectedVertex(hole, axis, j);
            const double da = p.a - h.a, db = p.b - h.b;
            const double f = da * da + db * db;
            // Only pairs after the last one returned qualify, so no sorted list is needed, but
            // each call scans the vertices again. After a pair at distance 4 with r = 2 and j = 3,
            // others at 4 qualify as (2, 4) or (3, 1), not as (2, 1).
            const bool candidate =
                f > fLastLength ||
                (f == fLastLength && (r > fLastR || (r == fLastR && j > fLastJ)));
            // The strict comparison keeps the first of several equally distant pairs. Taking a
            // later one would make the next call pass over those before it.
            if (candidate && (!found || f < best)) {
                found = true;
                best = f;
                bridge->r = r;
                bridge->j = j;
            }
        }
    }
    if (!found)
        return false;
    fLastLength = best;
    fLastR = bridge->r;
    fLastJ = bridge->j;
    bridge->zeroLength = best == 0.0;
    return true;
}

// Clear when no edge of the perimeter or of its holes crosses the bridge and exactly two
// edges meet each of its ends (the edges before and after that vertex).
bool Joiner::BridgeIsClear(const ModelPolygon* perimeter, const ModelPolygon* hole,
                           const Bridge& bridge) const
{
    const uintptr_t axis = AxisOf(perimeter);
    const PlanePoint perimeterEnd = ProjectedVertex(perimeter, axis, bridge.r);
    const PlanePoint holeEnd = ProjectedVertex(hole, axis, bridge.j);
    PlaneSegment segment;
    segment.Setup(perimeterEnd.a, perimeterEnd.b, holeEnd.a, holeEnd.b);
    int32_t crossings = 0, perimeterTouches = 0, holeTouches = 0;
    auto stillClear = [&] { return crossings == 0 && perimeterTouches <= 2 && holeTouches < 3; };
    auto check = [&](const ModelPolygon* contour) {
        const int32_t n = contour->vertexCount;
        if (n <= 0)
            return;
        PlanePoint previous = ProjectedVertex(contour, axis, n);
        for (int32_t j = 1; j <= n && stillClear(); ++j) {
            const PlanePoint current = ProjectedVertex(contour, axis, j);
            // Ends are matched by position, not by index, and an edge that meets an end is not
            // tested for crossing. A perimeter vertex that already carries a bridge occurs twice
            // in the cycle, so four edges meet there and a further bridge from it is refused.
            if (previous == perimeterEnd || current == perimeterEnd)
                ++perimeterTouches;
            else if (previous == holeEnd || current == holeEnd)
                ++holeTouches;
            else if (segment.CrossesEdge(previous.a, previous.b, current.a, current.b))
                ++crossings;
            previous = current;
        }
    };
    check(perimeter);
    const ModelPolygon* contour = fFirst;
    // The hole being joined is marked too, so its own two edges at j are counted in this loop.
    for (int32_t i = 0; i < fCount && stillClear(); ++i, contour = NextPolygon(contour)) {
        if (IsMarkedHole(contour))
            check(contour);
    }
    return crossings == 0 && perimeterTouches == 2 && holeTouches == 2;
}

bool Joiner::FindBridge(const ModelPolygon* perimeter, const ModelPolygon* hole,
                        bool nearestOnly, Bridge* bridge)
{
    // Squared distances start at 0, so -1 lets even a shared position qualify as the first pair.
    fLastLength = -1.0;
    fLastR = 0;
    fLastJ = 0;
    while (NextClosestPair(perimeter, hole, bridge)) {
        // A shared position skips the check, which would refuse it: both ends coincide, so the
        // edges of both contours would count as perimeter touches.
        if (bridge->zeroLength || BridgeIsClear(perimeter, hole, *bridge))
            return true;
        if (nearestOnly)
            return false;
        // A perimeter and a hole of 100 vertices each have 10,000 pairs, and each failed pair may
        // have cost a scan of many edges, so an abort is looked for between pairs.
        YieldProgress();
        if (IsAborted())
            return false;
    }
    return false;
}

// The first marked hole that can be bridged, trying only its closest pair when nearestOnly
// and every pair otherwise.
bool Joiner::JoinHole(bool nearestOnly)
{
    const ModelPolygon* perimeter = At(fPerimeter);
    const ModelPolygon* hole = fFirst;
    for (int32_t h = 0; h < fCount; ++h, hole = NextPolygon(hole)) {
        if (!IsMarkedHole(hole))
            continue;
        Bridge bridge = {0, 0, false};
        if (FindBridge(perimeter, hole, nearestOnly, &bridge)) {
            // The exhaustive pass does not meet a shared position, since the nearest-only pass
            // that Run makes before it would have taken that pair.
            if (nearestOnly && bridge.zeroLength)
                JoinAtCommonVertex(h, bridge);
            else
                JoinByBridge(h, bridge);
            // Only one hole is joined per call, because the join has moved records and both
            // pointers held here may be stale.
            return true;
        }
        if (IsAborted())
            return false;
    }
    return false;
}

void Joiner::DropHole()
{
    ModelPolygon* hole = fFirst;
    for (int32_t h = 0; h < fCount; ++h, hole = NextPolygon(hole)) {
        if (IsMarkedHole(hole)) {
            // A dropped hole goes through the same bookkeeping as a joined one, which is what lets
            // the loop in Run end.
            RemoveJoinedHole(h);
            return;
        }
    }
    fMarked = 0;  // counted holes that are not there: nothing is left to join
}

// P's cycle becomes ..., r, hole j+1, ..., hole j-1, r, r+1, ...
void Joiner::JoinAtCommonVertex(int32_t holeIndex, const Bridge& bridge)
{
    const int32_t m = At(holeIndex)->vertexCount;
    ModelPolygon* perimeter = At(fPerimeter);
    // The m new entries are the other m - 1 hole vertices and a second copy of r. With r = 3, j =
    // 2 and m = 4, entries 4 to 6 take hole vertices 3, 4 and 1, and entry 7 repeats entry 3.
    if (!InsertVertices(perimeter, bridge.r, m))
        return;
    const ModelPolygon* hole = At(holeIndex);
    for (int32_t k = 0; k < m - 1; ++k)
        *PolygonVertexAt(perimeter, bridge.r + 1 + k) = *PolygonVertexAt(hole, bridge.j + 1 + k);
    *PolygonVertexAt(perimeter, bridge.r + m) = *PolygonVertexAt(perimeter, bridge.r);
    RemoveJoinedHole(holeIndex);
}

// P's cycle becomes ..., r, hole j, ..., hole j-1, hole j, r, r+1, ...; the two bridge
// edges start at r and at the repeated j.
void Joiner::JoinByBridge(int32_t holeIndex, const Bridge& bridge)
{
    const int32_t m = At(holeIndex)->vertexCount;
    ModelPolygon* perimeter = At(fPerimeter);
    // A perimeter of 4 and a hole of 3 give 4 + 3 + 2 = 9 entries. With r = 1 and j = 2, entries 2
    // to 4 take hole vertices 2, 3 and 1, entry 5 repeats hole vertex 2 and entry 6 repeats entry
    // 1.
    if (!InsertVertices(perimeter, bridge.r, m + 2))
        return;
    // Looked up only now, since the insertion may have moved the hole's record.
    const ModelPolygon* hole = At(holeIndex);
    for (int32_t k = 0; k < m; ++k)
        *PolygonVertexAt(perimeter, bridge.r + 1 + k) = *PolygonVertexAt(hole, bridge.j + k);
    *PolygonVertexAt(perimeter, bridge.r + m + 1) = *PolygonVertexAt(hole, bridge.j);
    *PolygonVertexAt(perimeter, bridge.r + m + 2) = *PolygonVertexAt(perimeter, bridge.r);
    // Set after the copying, so that the repeated r does not take over the mark meant for the
    // entry where the bridge starts.
    PolygonVertexAt(perimeter, bridge.r)->flags |= kVertexBridge;
    PolygonVertexAt(perimeter, bridge.r + m + 1)->flags |= kVertexBridge;
    RemoveJoinedHole(holeIndex);
}

void Joiner::RemoveJoinedHole(int32_t holeIndex)
{
    DeletePolygon(At(holeIndex));
    --fCount;
    --fHoles;
    --fMarked;
    // Later contours move down one place: when hole 1 goes, the perimeter at 3 is found at 2.
    if (holeIndex < fPerimeter)
        --fPerimeter;
}

void Joiner::FinishContours()
{
    ModelPolygon* contour = fFirst;
    int32_t i = 0;
    while (i < fCount) {
        if (IsHole(contour)) {
            // The next contour now sits where the deleted one was, so neither the pointer nor the
            // index advances.
            DeletePolygon(contour);
            --fCount;
            continue;
        }
        // Done only after the joining, which needs perimeters and holes wound in opposite
        // directions.
        if (contour->flags & kContourReversed)
            ReverseVertexRange(contour, 1, contour->vertexCount);
        contour->flags &= ~(kContourHole | kContourHoleOfPerimeter | kContourReversed);
        contour = NextPolygon(contour);
        ++i;
    }
}

void Joiner::Run()
{
    fHoles = CountHoles();
    int32_t perimetersLeft = fCount - fHoles;
    int32_t next = 0;
    while (perimetersLeft > 0 && fHoles > 0 && !IsAborted()) {
        while (next < fCount && IsHole(At(next)))
            ++next;
        if (next >= fCount)
            break;
        fPerimeter = next;
        fMarked = MarkHolesOf(fPerimeter);
        while (fMarked > 0 && !IsAborted()) {
            // Every hole's closest pair is tried before any longer bridge, and each success starts
            // again with the grown perimeter. Only when both passes fail without an abort is one
            // hole dropped; its edges then no longer block the others, which are tried again.
            if (!JoinHole(true) && !IsAborted() && !JoinHole(false) && !IsAborted())
                DropHole();
        }
        --perimetersLeft;
        // fPerimeter has already been lowered for the removed holes that stood before it, so this
        // is the contour right after the perimeter.
        next = fPerimeter + 1;
    }
    // Also without holes: a perimeter that OrientContours turned round must be turned back.
    FinishContours();
}

}  // namespace

void OrientContours(ModelPolygon* first, int32_t count)
{
    if (IsAborted() || !first)
        return;
    ModelPolygon* contour = first;
    for (int32_t k = 0; k < count; ++k, contour = NextPolygon(contour)) {
        const int32_t n = contour->vertexCount;
        if (n < 3)
            continue;
        int32_t s = StartVertex(contour);
        double nx = 0.0, ny = 0.0, nz = 0.0;
        bool found = false;
        // A corner that yields no normal is passed over for the next one, up to once round the
        // contour.
        for (int32_t tries = 0; tries < n && !found; ++tries) {
            found = RawPlaneNormal(VertexPosition(contour, s - 1), VertexPosition(contour, s),
                                   VertexPosition(contour, s + 1), &nx, &ny, &nz);
            if (!found)
                ++s;
        }
        if (!found)
            continue;
        uintptr_t axis = AxisOf(contour);
        if (axis == kAxisNone) {
            const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
            // The axis follows the largest component of the normal, with ties going to z and then
            // to y. The normal (0, -3, 1) gives XZ.
            axis = az >= std::max(ax, ay) ? kAxisXY : ax > ay ? kAxisZY : kAxisXZ;
            contour->flags = (contour->flags & ~kContourAxisMask) | axis;
        }
        const double along = axis == kAxisXY ? nz : axis == kAxisZY ? nx : ny;
        // With that normal the y component is -3, so a perimeter is reversed and a hole is left as
        // it is.
        if ((along < 0.0) != IsHole(contour)) {
            ReverseVertexRange(contour, 1, n);
            contour->flags |= kContourReversed;
        }
    }
}

// An abort before the start leaves the contours and *count untouched. One during the run still
// updates *count, because records have been deleted by then.
void JoinHolesToPerimeters(ModelPolygon* first, int32_t* count)
{
    if (IsAborted() || !first || !count || *count <= 0)
        return;
    Joiner joiner(first, *count);
    joiner.Run();
    *count = joiner.Count();
}
