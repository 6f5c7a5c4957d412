#ifndef EXPORTFRAME_H
#define EXPORTFRAME_H

#include "ComplexPolygons.h"
#include "ModelGroup.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "ModelPolygon.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstdint>

// What every exporter does around its writing: the output begun with the format's line ends,
// the detonate buffer allocated, the writing, the progress item ended (unless exportNoProgress
// is set), the buffer freed, the output closed, and deleted when anything aborted. Answers
// whether the file was written.
enum class LineEnds { kCarriageReturn, kLineFeed, kCarriageReturnLineFeed };
bool RunExporter(void (*write)(), LineEnds ends = LineEnds::kCarriageReturn);

// What a writer leaves out of its file because the format cannot hold it, counted as it
// writes: RunExporter starts each export at zero and, once the file is written, tells the
// user the counts in one notice (ReportNotice), so that an export never keeps less than the
// model silently.
enum class LeftOut {
    kLinesAndPoints,  // polygons of one or two vertices in a file of faces only
    kFallenTogether,  // pieces whose corners the file's precision or grid makes one
    kBeyondRange,     // coordinates held at the edge of the range the format can carry
};
void NoteLeftOut(LeftOut what, int32_t count = 1);
int32_t LeftOutCount(LeftOut what);

// Lines and points of a group that the export settings hand out (exportLines, exportPoints),
// for the writers that write faces only.
int32_t ExportedLinesAndPoints(const ModelGroup* group);

// Whether the corners of a piece, as its file holds them (key(vertex) answers what the file
// writes for a vertex, comparable with ==), fall together into fewer distinct corners than the
// model has (of at most three): the reader would find a polygon that has no area, or a line
// that has no length, and drop it.
template <typename Key>
bool CornersFallTogether(const ModelPolygon* piece, Key key)
{
    const int32_t n = piece->vertexCount;
    const int32_t wanted = n < 3 ? n : 3;
    if (wanted < 2)
        return false;
    const ModelVertex* v = PolygonVertices(piece);
    // Up to `wanted` distinct written corners found: nothing fell together.
    const auto first = key(v[0]);
    decltype(key(v[0])) seen[3] = {first, first, first};
    int32_t found = 1;
    for (int32_t i = 1; i < n && found < wanted; ++i) {
        const auto k = key(v[i]);
        bool known = false;
        for (int32_t j = 0; j < found && !known; ++j)
            known = seen[j] == k;
        if (!known)
            seen[found++] = k;
    }
    if (found >= wanted)
        return false;
    // Fewer in the file: did the model have more?
    const float* positions[3] = {v[0].coordinate->position, nullptr, nullptr};
    int32_t distinct = 1;
    for (int32_t i = 1; i < n && distinct <= found; ++i) {
        const float* p = v[i].coordinate->position;
        bool known = false;
        for (int32_t j = 0; j < distinct && !known; ++j)
            known = positions[j][0] == p[0] && positions[j][1] == p[1] && positions[j][2] == p[2];
        if (!known && distinct < 3)
            positions[distinct++] = p;
    }
    return distinct > found;
}

// A corner as a file of fixed decimals writes it: its placed position (the group's matrix
// applied) in steps of one unit of the last decimal.
struct DecimalCorner {
    double x, y, z;
    bool operator==(const DecimalCorner& o) const { return x == o.x && y == o.y && z == o.z; }
};
DecimalCorner DecimalCornerOf(const ModelGroup* group, const ModelVertex& vertex, int decimals);

// Counts the piece as fallen together (LeftOut::kFallenTogether) when its corners written with
// `decimals` fixed decimals fall together.
void NoteDecimalPiece(const ModelGroup* group, const ModelPolygon* piece, int decimals);

// The polygons of one group as the export settings hand them out (as WalkExportedPolygons,
// below, with BreakComplexPolygons's `force`), for writers that step a progress item of their
// own or act before each polygon (a colour change, say): before(p, polygon) is called ahead
// of each polygon, p its 0-based number in the group.
template <typename Before, typename Writer>
void WalkExportedPolygonsWith(const ModelGroup* group, int32_t limit, bool force, Before before,
                              Writer& writer)
{
    const TranslationState* state = CurrentState();
    ModelPolygon* polygon = group->polygons;
    for (int32_t p = 0; p < group->info.polygonCount && !IsAborted();
         ++p, polygon = NextPolygon(polygon)) {
        before(p, polygon);
        const int32_t n = polygon->vertexCount;
        const bool face = n >= 3;
        if (face && state->exportEdges)
            writer.Outline(polygon);
        if ((face && state->exportFaces) || (n == 1 && state->exportPoints) ||
            (n == 2 && state->exportLines)) {
            ModelPolygon* first = nullptr;
            const int32_t pieces = BreakComplexPolygons(polygon, limit, force, &first);
            ModelPolygon* piece = first;
            for (int32_t i = 0; i < pieces && piece && !IsAborted(); ++i, piece = NextPolygon(piece))
                writer.Piece(piece);
        }
    }
}

// The polygons of one group as the export settings hand them out, to a writer with
// Outline(polygon) for the edges of a polygon of three or more vertices (exportEdges) and
// Piece(polygon) for each piece that BreakComplexPolygons cuts (of at most `limit` vertices;
// below 3 none of the writer's own) from faces (exportFaces), points (exportPoints) and lines
// (exportLines). `stepped` counts the polygons for the progress item over the whole model.
template <typename Writer>
void WalkExportedPolygons(const ModelGroup* group, int32_t limit, int32_t* stepped,
                          Writer& writer)
{
    const TranslationState* state = CurrentState();
    WalkExportedPolygonsWith(
        group, limit, false,
        [state, stepped](int32_t, const ModelPolygon*) {
            // The clock is asked every 256 polygons only: asking it is a system call.
            ++*stepped;
            if (!state->exportNoProgress && (*stepped & 0xFF) == 0 && ProgressUpdateDue())
                StepProgress(*stepped);
        },
        writer);
}

// Every coordinate of the model, group by group in list order and within a group in its own
// order, where its group's position matrix places it (in double precision; an identity is
// passed over): visit(x, y, z) for each, while nothing aborted.
template <typename Visit>
void ForEachPlacedPosition(Visit visit)
{
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        const ModelMatrix* matrix = &group->info.positionMatrix;
        const bool transform = !IsIdentityMatrix(matrix);
        for (int32_t i = 0; i < group->info.coordinateCount && !IsAborted(); ++i) {
            const ModelCoordinate* c = GroupCoordinate(group, i);
            double x = c->position[0], y = c->position[1], z = c->position[2];
            if (transform)
                TransformPoint(&x, &y, &z, matrix);
            visit(x, y, z);
        }
    }
}

#endif
