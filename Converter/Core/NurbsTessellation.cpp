/*
 * Turns weighted control points and knots into lines, one polygon or a mesh of quadrilaterals in
 * the group being built. A record is laid out at the aligned bottom of a memory block, its points
 * are made homogeneous once, and de Boor's scheme then blends them; the division by the weight
 * comes last, just before the group's matrix. Curves run through a sampler that only steps
 * forward, while surfaces evaluate v first and then u for each grid row. Counts are tested before
 * sampling, since the evaluation itself checks no index.
 */
#include "NurbsTessellation.h"

#include <algorithm>
#include <cstring>

#include "ModelGroup.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "QuadPolygon.h"
#include "TranslationReporting.h"

namespace {

const char kOutOfMemoryNurb[] = "Out of memory creating NURB";

// Counts from a file may be anything; sizes are worked out in 64 bits so that nothing wraps
// before it is compared with the room there is.
uint64_t PointBytes(int64_t count)
{
    // A negative count turns into a huge unsigned size here, so callers test the counts themselves
    // as well as the sum.
    return uint64_t(count) * sizeof(NurbsPoint);
}

uint64_t KnotBytes(int64_t count)
{
    return uint64_t(count) * sizeof(double);
}

// Brings a 64-bit count into the range an error report can carry: 3,000,000,000 is reported as
// 2147483647.
int32_t ClampedCount(int64_t count)
{
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, count)));
}

// At least one segment is required because the sampling divides the parameter range by the segment
// count.
bool DescribesSpline(int32_t pointCount, int32_t degree, int32_t segmentCount)
{
    return DescribesNurbsSpline(pointCount, degree) && segmentCount >= 1;
}

// The free bytes from the aligned start to the limit.
uint64_t RoomBelow(char* start, const char* limit)
{
    // A null start, or a limit at or below it, gives 0, and the size tests of the two record
    // makers then refuse.
    return start && limit > start ? uint64_t(limit - start) : 0;
}

// Adds the alignment less one and clears the low bits, which works only for a power of two: with
// an alignment of 16, 40 becomes 48.
uint64_t Aligned(uint64_t bytes)
{
    return (bytes + kArenaAlignment - 1) & ~uint64_t(kArenaAlignment - 1);
}

// The padding is worked out on the address as a number and then added to the pointer. Callers
// measure the room from the aligned place, so skipped bytes are not counted as free.
char* AlignedBottom(char* bottom)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(bottom);
    return bottom + (ArenaSize(address) - address);
}

void ResetPoints(NurbsPoint* points, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        points[i] = {0.0, 0.0, 0.0, 1.0};
}

// Leaves w itself unchanged, so a second call would multiply again: weight a record once, after
// its points are filled in. A point at x = 4 with weight 0.5 becomes x = 2, and the division in
// FinishPoint brings back 4.
void WeightPoints(NurbsPoint* points, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        NurbsPoint& p = points[i];
        if (p.w != 1.0) {
            p.x *= p.w;
            p.y *= p.w;
            p.z *= p.w;
        }
    }
}

// The parameter an evaluation takes. The span never goes back; when it moves on, the point
// is taken exactly at the first knot of the new span rather than at u.
double SpanParameter(const double* knots, int32_t pointCount, int32_t* span, double u)
{
    double at = u;
    // With three points of degree 1 and knots 0, 1, 2, a step from u = 0.8 to 1.2 moves the span
    // from 0 to 1 and gives 1.0, so the corner at that knot becomes a sample. Spans of no width
    // are passed over even when u is not beyond them. Span pointCount - 2 is the last with points
    // and knots behind it, so a u slightly past the end through rounding stays there.
    while (*span < pointCount - 2 &&
           (u > knots[*span + 1] || knots[*span] == knots[*span + 1])) {
        ++*span;
        at = knots[*span];
    }
    return at;
}

// The homogeneous point of span j at parameter u, from the degree + 1 control points
// points[j - degree + 1 .. j + 1] (de Boor). With a degree below the point count every index
// stays inside the points and knots. The two points of the last step differ by the
// derivative's share of that step's span, which `derivative` receives when given.
NurbsPoint DeBoorPoint(int32_t degree, const NurbsPoint* points, const double* knots, double u,
                       int32_t span, NurbsPoint* q, NurbsPoint* derivative = nullptr)
{
    // The rounds below overwrite q, so they work on a copy and the control points stay as they
    // are.
    for (int32_t k = 0; k <= degree; ++k)
        q[k] = points[span - degree + 1 + k];
    // Each round blends neighbours and leaves one point fewer: a cubic goes from 4 points to 3, 2
    // and finally 1, in q[0].
    for (int32_t r = degree; r >= 1; --r) {
        // Has to be taken before the last blend overwrites q[0]. It is the derivative of the
        // homogeneous point, so a slope in space still needs the quotient rule with the weight.
        if (r == 1 && derivative) {
            const double width = knots[span + 1] - knots[span];
            const double f = width != 0.0 ? degree / width : 0.0;
            *derivative = {f * (q[1].x - q[0].x), f * (q[1].y - q[0].y),
                           f * (q[1].z - q[0].z), f * (q[1].w - q[0].w)};
        }
        // Blending in place depends on k going upwards: q[k] is replaced from q[k] and q[k + 1],
        // and q[k + 1] must still hold the value of the round before.
        for (int32_t k = 0; k < r; ++k) {
            // For degree 3 and span 2 the first round uses the knot pairs 0 and 3, 1 and 4, 2 and
            // 5; the last round uses only 2 and 3, the ends of the span.
            const int32_t i = span - r + 1 + k;
            const double width = knots[i + r] - knots[i];
            // Repeated knots give a span of no width; its points are taken as they stand.
            const double a = width != 0.0 ? (u - knots[i]) / width : 0.0;
            q[k].x = a * q[k + 1].x + (1.0 - a) * q[k].x;
            q[k].y = a * q[k + 1].y + (1.0 - a) * q[k].y;
            q[k].z = a * q[k + 1].z + (1.0 - a) * q[k].z;
            q[k].w = a * q[k + 1].w + (1.0 - a) * q[k].w;
        }
    }
    return q[0];
}

// A homogeneous point in the group's space.
void FinishPoint(const NurbsPoint& point, const ModelGroup* group, float out[3])
{
    // The matrix takes Cartesian values, so the weight is divided out first. The work stays in
    // double precision until the final conversion to float.
    double x = point.x, y = point.y, z = point.z;
    if (point.w != 1.0) {
        x /= point.w;
        y /= point.w;
        z /= point.w;
    }
    TransformPoint(&x, &y, &z, &group->info.positionMatrix);
    out[0] = float(x);
    out[1] = float(y);
    out[2] = float(z);
}

// Keeps the low 24 bits of the group's colour and sets the top byte to FF whatever it held:
// 0x00123456 gives 0xFF123456.
uint32_t PolygonColour(const ModelGroup* group)
{
    return (group->attributes.groupColour & 0x00FFFFFFu) | 0xFF000000u;
}

// Samples a curve in order: the running parameter grows by one step per sample.
class CurveSampler {
public:
    // Starts at knots[degree - 1], where the first span begins. With parameters from 0 to 2 and 4
    // segments, fU takes the values 0, 0.5, 1, 1.5 and 2.
    CurveSampler(const NurbsCurve* curve, const ModelGroup* group)
        : fCurve(curve),
          fGroup(group),
          fSpan(curve->degree - 1),
          fU(curve->knots[curve->degree - 1]),
          fStep((curve->knots[curve->pointCount - 1] - curve->knots[curve->degree - 1]) /
                curve->segmentCount)
    {
    }

    // Each call uses up one sample, so a caller that needs a point twice has to keep it. Although
    // the curve is const, its scratch points are written through the pointer it holds.
    void Next(float out[3])
    {
        const double at = SpanParameter(fCurve->knots, fCurve->pointCount, &fSpan, fU);
        const NurbsPoint p =
            DeBoorPoint(fCurve->degree, fCurve->points, fCurve->knots, at, fSpan, fCurve->scratch);
        FinishPoint(p, fGroup, out);
        fU += fStep;
    }

private:
    const NurbsCurve* fCurve;
    const ModelGroup* fGroup;
    // Carried from sample to sample, so SpanParameter goes on from the last span instead of
    // searching from the start.
    int32_t fSpan;
    // Holds the evenly spaced parameter, not the one moved to a knot, so a move does not shift the
    // samples after it.
    double fU;
    double fStep;
};

// Works from the step number instead of a running sum, so rounding does not build up from step to
// step. With parameters from 0 to 2 and 4 segments, step 3 gives 1.5.
double SurfaceParameter(const double* knots, int32_t pointCount, int32_t degree,
                        int32_t segments, int32_t step)
{
    const double start = knots[degree - 1];
    return start + (knots[pointCount - 1] - start) * step / segments;
}

// A record's fields are open to change after it is made, so the counts are tested again before
// they serve as indices or divisor.
bool UsableCurve(const ModelGroup* group, const NurbsCurve* curve)
{
    return !IsAborted() && group && curve &&
           DescribesSpline(curve->pointCount, curve->degree, curve->segmentCount);
}

}  // namespace

bool DescribesNurbsSpline(int32_t pointCount, int32_t degree)
{
    return pointCount >= 2 && degree >= 1 && degree < pointCount;
}

// Keeps no span between calls, so parameters may come in any order. A u below the first span's
// knot stays in that span and is extrapolated. On a repeated inner knot the last of the equal
// knots is chosen, which is where the next span of some width begins.
NurbsPoint EvaluateNurbsSpline(const NurbsPoint* points, int32_t pointCount, int32_t degree,
                               const double* knots, double u, NurbsPoint* scratch,
                               NurbsPoint* derivative)
{
    // Spans j = degree - 1 .. pointCount - 2 begin at knots[j]: the last whose knot is at
    // most u, found by halving.
    int32_t low = degree - 1;
    int32_t high = pointCount - 2;
    while (low < high) {
        // Rounds up so that the range shrinks each time: with low 4 and high 5 the middle is 5,
        // while rounding down would give 4 and could leave low unchanged forever.
        const int32_t middle = low + (high - low + 1) / 2;
        if (knots[middle] <= u)
            low = middle;
        else
            high = middle - 1;
    }
    return DeBoorPoint(degree, points, knots, u, low, scratch, derivative);
}

// Lays out the record, points, knots and scratch one after another. Four points of degree 3 take
// 128 bytes of points, 48 for 6 knots and 128 for 4 scratch points. *bottom moves only on success,
// so a refused call leaves it where it was.
NurbsCurve* NewNurbsCurve(char** bottom, char* topLimit, int32_t pointCount, int32_t degree,
                          int32_t segmentCount)
{
    if (IsAborted() || !bottom)
        return nullptr;
    char* const start = AlignedBottom(*bottom);
    const uint64_t size = ArenaSize(sizeof(NurbsCurve)) + PointBytes(pointCount) +
                          KnotBytes(int64_t(pointCount) + degree - 1) +
                          PointBytes(int64_t(degree) + 1);
    // The size means nothing for impossible counts, so it is compared only once DescribesSpline
    // has accepted them.
    if (!DescribesSpline(pointCount, degree, segmentCount) ||
        size + 16 >= RoomBelow(start, topLimit)) {
        ReportError(PS(kOutOfMemoryNurb), pointCount);
        return nullptr;
    }
    NurbsCurve* curve = reinterpret_cast<NurbsCurve*>(start);
    char* p = start + ArenaSize(sizeof(NurbsCurve));
    curve->pointCount = pointCount;
    curve->degree = degree;
    curve->segmentCount = segmentCount;
    curve->points = reinterpret_cast<NurbsPoint*>(p);
    p += PointBytes(pointCount);
    curve->knots = reinterpret_cast<double*>(p);
    p += KnotBytes(int64_t(pointCount) + degree - 1);
    // An odd number of knots leaves this place aligned only for a double, which is enough because
    // a point consists of doubles.
    curve->scratch = reinterpret_cast<NurbsPoint*>(p);
    p += PointBytes(int64_t(degree) + 1);
    // The block still holds whatever was there before, so points and knots get defined values
    // before the caller fills them.
    ResetPoints(curve->points, pointCount);
    std::fill(curve->knots, curve->knots + (pointCount + degree - 1), 0.0);
    *bottom = p;
    return curve;
}

NurbsSurface* NewNurbsSurface(char** bottom, char* topLimit, int32_t pointCountU,
                              int32_t pointCountV, int32_t degreeU, int32_t degreeV,
                              int32_t segmentCountU, int32_t segmentCountV)
{
    if (IsAborted() || !bottom)
        return nullptr;
    char* const start = AlignedBottom(*bottom);
    // Widened before multiplying: 70000 x 70000 points are 4,900,000,000, more than 32 bits hold.
    const int64_t points = int64_t(pointCountU) * pointCountV;
    const int64_t knotsU = int64_t(pointCountU) + degreeU - 1;
    const int64_t knotsV = int64_t(pointCountV) + degreeV - 1;
    // Both directions use the same scratch points, one evaluation after the other, so the larger
    // degree sets their number.
    const int64_t scratch = int64_t(std::max(degreeU, degreeV)) + 1;
    const uint64_t size = ArenaSize(sizeof(NurbsSurface)) + PointBytes(points) +
                          KnotBytes(knotsU) + KnotBytes(knotsV) + PointBytes(scratch);
    if (!DescribesSpline(pointCountU, degreeU, segmentCountU) ||
        !DescribesSpline(pointCountV, degreeV, segmentCountV) ||
        size >= RoomBelow(start, topLimit)) {
        ReportError(PS(kOutOfMemoryNurb), ClampedCount(points));
        return nullptr;
    }
    NurbsSurface* surface = reinterpret_cast<NurbsSurface*>(start);
    char* p = start + ArenaSize(sizeof(NurbsSurface));
    surface->pointCountU = pointCountU;
    surface->pointCountV = pointCountV;
    surface->degreeU = degreeU;
    surface->degreeV = degreeV;
    surface->segmentCountU = segmentCountU;
    surface->segmentCountV = segmentCountV;
    surface->points = reinterpret_cast<NurbsPoint*>(p);
    p += PointBytes(points);
    surface->knotsU = reinterpret_cast<double*>(p);
    p += KnotBytes(knotsU);
    surface->knotsV = reinterpret_cast<double*>(p);
    p += KnotBytes(knotsV);
    surface->scratch = reinterpret_cast<NurbsPoint*>(p);
    p += PointBytes(scratch);
    ResetPoints(surface->points, points);
    std::fill(surface->knotsU, surface->knotsU + knotsU, 0.0);
    std::fill(surface->knotsV, surface->knotsV + knotsV, 0.0);
    *bottom = p;
    return surface;
}

void WeightCurvePoints(NurbsCurve* curve)
{
    if (curve)
        WeightPoints(curve->points, curve->pointCount);
}

void WeightSurfacePoints(NurbsSurface* surface)
{
    if (surface)
        WeightPoints(surface->points, int64_t(surface->pointCountU) * surface->pointCountV);
}

void CurveToLines(ModelGroup* group, int32_t* coordinateCount, int32_t* polygonCount,
                  const NurbsCurve* curve)
{
    if (!UsableCurve(group, curve))
        return;
    CoordQuad line = {};
    line.vertexCount = 2;
    line.colour = PolygonColour(group);
    line.unused = 0;
    CurveSampler sampler(curve, group);
    float previous[3];
    sampler.Next(previous);
    // The first sample is already taken, so s passes make s lines from s + 1 samples. An abort
    // ends the loop and keeps the lines made so far.
    for (int32_t i = 1; i <= curve->segmentCount && !IsAborted(); ++i) {
        float point[3];
        sampler.Next(point);
        line.x[0] = previous[0];
        line.y[0] = previous[1];
        line.z[0] = previous[2];
        line.x[1] = point[0];
        line.y[1] = point[1];
        line.z[1] = point[2];
        CoordQuadPoly(coordinateCount, polygonCount, line);
        // The end of this line starts the next one, so neighbouring lines meet exactly and no
        // sample is evaluated twice.
        std::memcpy(previous, point, sizeof previous);
    }
}

void CurveToPolygon(ModelGroup* group, int32_t* coordinateCount, int32_t* polygonCount,
                    const NurbsCurve* curve)
{
    if (!UsableCurve(group, curve))
        return;
    // Widened because a segmentCount of INT32_MAX gives a sample count that no longer fits in 32
    // bits.
    const int64_t count = int64_t(curve->segmentCount) + 1;
    // Room for the polygon and for all its coordinates is tested together, before anything is
    // taken.
    const uint64_t bytes = uint64_t(count) * (sizeof(ModelVertex) + kCoordinateRecordSize) +
                           sizeof(ModelPolygon);
    if (count > INT32_MAX || !gModelMemory.bottom || bytes >= FreeModelBytes()) {
        ReportError(PS("Out of memory creating CoordQuadPoly"), *polygonCount);
        return;
    }
    const int32_t n = int32_t(count);
    ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    polygon->vertexCount = n;
    polygon->colour = PolygonColour(group);
    polygon->flags = 0;
    polygon->reserved = 0;
    // The record is claimed before any coordinate is made; its entries are then filled in place.
    gModelMemory.bottom += PolygonRecordSize(n);
    ModelVertex* entries = PolygonVertices(polygon);
    CurveSampler sampler(curve, group);
    for (int32_t i = 0; i < n; ++i) {
        float point[3];
        sampler.Next(point);
        entries[i].flags = 0;
        entries[i].coordinate = NewCoordinate(coordinateCount, point[0], point[1], point[2]);
    }
    // Filing comes last because it looks for repeated neighbours among the finished vertices.
    InsertPolygon(&polygon, polygonCount);
}

// Works in two passes: the whole grid of coordinates is made first, then the quadrilaterals refer
// to it by pointer, so neighbouring faces share their corners. The row and the grid of pointers
// are temporary and are given back at the end.
void SurfaceToQuads(ModelGroup* group, int32_t* coordinateCount, int32_t* polygonCount,
                    const NurbsSurface* surface)
{
    if (IsAborted() || !group || !surface ||
        !DescribesSpline(surface->pointCountU, surface->degreeU, surface->segmentCountU) ||
        !DescribesSpline(surface->pointCountV, surface->degreeV, surface->segmentCountV))
        return;
    ModelMemory& memory = gModelMemory;
    const int32_t nU = surface->pointCountU;
    const int32_t nV = surface->pointCountV;
    const int32_t sU = surface->segmentCountU;
    const int32_t sV = surface->segmentCountV;
    char* const savedBottom = memory.bottom;

    // One point per u column of the control net: the net's v curves at the current v.
    const uint64_t rowBytes = Aligned(PointBytes(nU));
    if (!memory.bottom || rowBytes >= FreeModelBytes()) {
        ReportError(PS("Out of memory allocating tensor vertices"), nU);
        return;
    }
    NurbsPoint* row = reinterpret_cast<NurbsPoint*>(memory.bottom);
    memory.bottom += size_t(rowBytes);

    const int64_t columns = int64_t(sU) + 1;
    const int64_t gridCount = columns * (int64_t(sV) + 1);
    const uint64_t gridBytes = Aligned(uint64_t(gridCount) * sizeof(ModelCoordinate*));
    // The count is tested first because gridBytes may have wrapped for a grid beyond this limit.
    if (gridCount > INT32_MAX ||
        gridBytes + uint64_t(gridCount) * kCoordinateRecordSize >= FreeModelBytes()) {
        memory.bottom = savedBottom;
        ReportError(PS("Out of memory allocating NURBS mesh vertices"), ClampedCount(gridCount));
        return;
    }
    ModelCoordinate** grid = reinterpret_cast<ModelCoordinate**>(memory.bottom);
    memory.bottom += size_t(gridBytes);

    // v only grows from row to row, so its span is carried through the whole loop, while the u
    // span starts again for each row.
    int32_t spanV = surface->degreeV - 1;
    for (int32_t a = 0; a <= sV && !IsAborted(); ++a) {
        const double v = SpanParameter(
            surface->knotsV, nV, &spanV,
            SurfaceParameter(surface->knotsV, nV, surface->degreeV, sV, a));
        for (int32_t i = 0; i < nU; ++i) {
            // Column i of the net is a curve in v; its point at v becomes control point i of this
            // row's u curve. The results stay homogeneous, since dividing by the weight before the
            // u blend would change the surface.
            row[i] = DeBoorPoint(surface->degreeV, surface->points + int64_t(i) * nV,
                                 surface->knotsV, v, spanV, surface->scratch);
        }
        int32_t spanU = surface->degreeU - 1;
        for (int32_t b = 0; b <= sU; ++b) {
            const double u = SpanParameter(
                surface->knotsU, nU, &spanU,
                SurfaceParameter(surface->knotsU, nU, surface->degreeU, sU, b));
            const NurbsPoint p =
                DeBoorPoint(surface->degreeU, row, surface->knotsU, u, spanU, surface->scratch);
            float point[3];
            FinishPoint(p, group, point);
            grid[a * columns + b] = NewCoordinate(coordinateCount, point[0], point[1], point[2]);
        }
    }
    // Rows after the abort were never filled in, so no face may be built from the grid.
    if (IsAborted()) {
        memory.bottom = savedBottom;
        return;
    }

    // The quadrilaterals are built at the bottom, where the grid is: it waits at the top.
    memory.bottom = savedBottom;
    void* topGrid = nullptr;
    if (!AllocFromTop(int32_t(gridBytes), &topGrid))
        return;
    // The new place may overlap the old one when little room is free, hence memmove. Nothing may
    // be written at the bottom between resetting it and this move, as the grid still lies there
    // unprotected.
    std::memmove(topGrid, grid, size_t(gridBytes));
    grid = static_cast<ModelCoordinate**>(topGrid);

    PtrQuad quad = {};
    quad.vertexCount = 4;
    quad.colour = PolygonColour(group);
    quad.unused = 0;
    for (int32_t a = 0; a < sV && !IsAborted(); ++a) {
        for (int32_t b = 0; b < sU && !IsAborted(); ++b) {
            // The corners go round the cell. With sU = 2 a row has 3 columns, and the first cell
            // takes entries 0, 1, 4 and 3.
            quad.vertices[0] = grid[a * columns + b];
            quad.vertices[1] = grid[a * columns + b + 1];
            quad.vertices[2] = grid[(a + 1) * columns + b + 1];
            quad.vertices[3] = grid[(a + 1) * columns + b];
            PtrQuadPoly(polygonCount, quad);
        }
    }
    // Reached after an abort in the loops as well, and gives back the same size that was taken.
    ReleaseFromTop(int32_t(gridBytes));
}
