/*
 * Writes the model as MPS text on an integer grid. WriteModel derives one mapping from the model's
 * bounds, then sends each group's points, edges and pieces through Map; points and edges go on to
 * Segment, which chains them, while pieces of three or more corners become polygon records. The
 * mapping, the current group's matrix and the open polyline are shared in gWriter, so they must be
 * set before the first Map call. No colour records are written.
 */
#include "MPSFormat.h"

#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cmath>
#include <cstring>

// Every line is three integers right-aligned in eight characters. Segments whose ends meet
// (after the mapping to integers) are chained into one polyline; a polyline's count is only
// known when it ends, so its header is written as zeros and its first field patched.

namespace {

constexpr int32_t kLongestPolyline = 32767;
constexpr int32_t kPolygonBase = 65536;

// Comparing whole numbers makes the test for meeting ends exact, with no tolerance needed.
struct IntPoint {
    int32_t x, y, z;
    bool operator==(const IntPoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct Mapping {
    double offset[3] = {0, 0, 0};
    double scale = 0;
};

// While open is true, headerAt is the position of the header still to be patched, points counts
// the lines written after it and last is the latest of them.
struct Writer {
    Mapping mapping;
    const ModelMatrix* matrix = nullptr;  // null: the identity
    bool open = false;
    int32_t headerAt = 0;
    int32_t points = 0;
    IntPoint last{0, 0, 0};
};

Writer gWriter;

// Values within +-32767 take at most six of the eight characters, so blanks keep the columns
// apart.
void WriteTriple(int32_t a, int32_t b, int32_t c)
{
    PStr255 line;
    PStrCpy(line, NumToPaddedPStr(a, 8));
    PStrAppend(line, NumToPaddedPStr(b, 8));
    PStrAppend(line, NumToPaddedPStr(c, 8));
    WriteLine(line);
}

// The smallest of the three scales is used for all axes, so the widest extent just fits and
// proportions are kept. Bounds of 0 to 10, 0 to 20 and 0 to 0 give offsets -5, -10 and 0 and a
// scale of 65534 / 20 = 3276.7, so y = 20 maps to 32767. A flat axis has no say; if all are flat
// the scale is 0 and every point maps to 0.
Mapping MappingOf(const float bounds[6])
{
    Mapping m;
    double scale = 0;
    bool any = false;
    for (int axis = 0; axis < 3; ++axis) {
        const double low = bounds[axis], high = bounds[axis + 3];
        m.offset[axis] = FiniteOrZero(-(low + high) / 2.0);
        const double extent = high - low;
        if (extent != 0 && std::isfinite(extent)) {
            const double s = 65534.0 / extent;
            if (!any || s < scale)
                scale = s;
            any = true;
        }
    }
    m.scale = any ? scale : 0;
    return m;
}

int32_t MapValue(double value, int axis)
{
    const double mapped = FiniteOrZero((value + gWriter.mapping.offset[axis]) * gWriter.mapping.scale);
    // Within the bounds the result lies in +-32767; a point outside them (a bounds record
    // that is stale) is held to what the field can carry.
    if (mapped > 2147483647.0)
        return INT32_MAX;
    if (mapped < -2147483647.0)
        return -INT32_MAX;
    return RoundToInt(mapped);
}

// The group's matrix is applied before the mapping, so gWriter.matrix has to belong to the group
// that owns the coordinate.
IntPoint Map(const ModelCoordinate* c)
{
    double x = c->position[0], y = c->position[1], z = c->position[2];
    if (gWriter.matrix)
        TransformPoint(&x, &y, &z, gWriter.matrix);
    return {MapValue(x, 0), MapValue(y, 1), MapValue(z, 2)};
}

// The count is padded to the same eight characters as the zero it replaces, so the rest of the
// header stays intact. With no polyline open it does nothing.
void FinishPolyline()
{
    if (!gWriter.open)
        return;
    PatchPStr(NumToPaddedPStr(gWriter.points, 8), gWriter.headerAt);
    gWriter.open = false;
}

// Outlining a square A B C D opens a polyline with A and B, then adds C, D and A, so its header
// becomes 5. Chaining can run on across polygons and groups. When a polyline is full, the next one
// starts by repeating the shared point, which leaves no gap.
void Segment(const IntPoint& from, const IntPoint& to)
{
    if (gWriter.open && from == gWriter.last && gWriter.points < kLongestPolyline) {
        WriteTriple(to.x, to.y, to.z);
        ++gWriter.points;
        gWriter.last = to;
        return;
    }
    FinishPolyline();
    // Taken before the placeholder line is written, since the count to patch is its first field.
    gWriter.headerAt = OutputPosition();
    WriteTriple(0, 0, 0);
    WriteTriple(from.x, from.y, from.z);
    WriteTriple(to.x, to.y, to.z);
    gWriter.open = true;
    gWriter.points = 2;
    gWriter.last = to;
}

struct PolygonWriter {
    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n && !IsAborted(); ++i)
            Segment(Map(v[i].coordinate), Map(v[(i + 1) % n].coordinate));
    }
    void Piece(const ModelPolygon* piece)
    {
        const int32_t n = piece->vertexCount;
        const ModelVertex* v = PolygonVertices(piece);
        // The grid spans the model's extent in 16 bits: one far corner leaves the small
        // polygons no room.
        if (CornersFallTogether(piece, [](const ModelVertex& vertex) { return Map(vertex.coordinate); }))
            NoteLeftOut(LeftOut::kFallenTogether);
        if (n == 1) {
            const IntPoint p = Map(v[0].coordinate);
            // A lone point becomes a segment of no length, written as a polyline of two equal
            // points.
            Segment(p, p);
        } else if (n == 2) {
            Segment(Map(v[0].coordinate), Map(v[1].coordinate));
        } else if (n > 2) {
            // The point lines of a polyline must follow its header without a break, so the open
            // one is ended before a polygon is written.
            FinishPolyline();
            WriteTriple(kPolygonBase + n, 0, 0);
            for (int32_t i = 0; i < n; ++i) {
                const IntPoint p = Map(v[i].coordinate);
                WriteTriple(p.x, p.y, p.z);
            }
        }
    }
};

void WriteModel()
{
    TranslationState* state = CurrentState();
    const bool progress = !state->exportNoProgress;
    if (progress) {
        BeginProgress(PS("Writing MPS"), PS("Group"), 0, state->groupCount);
        RefreshProgress();
    }
    // Clears what an earlier export left behind, above all an open polyline with an old header
    // position.
    gWriter = Writer();
    gWriter.mapping = MappingOf(state->modelBounds);
    int32_t index = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next, ++index) {
        if (progress && ProgressUpdateDue())
            StepProgress(index);
        gWriter.matrix =
            IsIdentityMatrix(&group->info.positionMatrix) ? nullptr : &group->info.positionMatrix;
        if (state->exportVertices) {
            for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
                const IntPoint p = Map(GroupCoordinate(group, i));
                Segment(p, p);
            }
        }
        // This file's progress counts groups, not polygons.
        PolygonWriter writer;
        WalkExportedPolygonsWith(group, 32000, false, [](int32_t, const ModelPolygon*) {}, writer);
    }
    // The last polyline has no successor to close it, so its count is patched here, before the
    // line of zeros that ends the records.
    FinishPolyline();
    WriteTriple(0, 0, 0);
    if (progress)
        StepProgress(state->groupCount);
}

}  // namespace

bool ExportMPS()
{
    return RunExporter(WriteModel, LineEnds::kCarriageReturnLineFeed);
}
