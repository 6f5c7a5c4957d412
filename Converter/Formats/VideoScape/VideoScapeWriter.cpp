/*
 * Writes the whole model as one vertex list followed by polygon lines that number into it.
 * RunExporter is given WriteModel, which writes the placed positions first and then goes through
 * the groups for their polygons. gBase carries the number of vertices before the current group, so
 * both passes must meet the groups in the same order. The three globals outlast an export and are
 * therefore reset before the polygon pass.
 */
#include "VideoScapeFormat.h"
#include "VideoScapePalette.h"

#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstdio>
#include <cstring>
#include <string>

// Vertex numbers count from 0 over the whole model, in the order of the vertex lines; polygon
// lines wrap before 80 characters onto lines that begin with a tab and a blank.

namespace {

constexpr size_t kLineLimit = 80;

bool ShowsProgress()
{
    return !CurrentState()->exportNoProgress;
}

void Emit(const std::string& line)
{
    WriteBytes(line.data(), int32_t(line.size()));
    WriteLineEnd();
}

std::string Number(int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

struct PolygonLine {
    std::string line;

    void Begin(int32_t count) { line = Number(count); }
    void Add(int64_t value)
    {
        const std::string text = Number(value);
        // The blank counts as well: 76 characters and a 3-digit number make exactly 80 and stay on
        // the line, 77 would make 81 and start a new one.
        if (line.size() + 1 + text.size() > kLineLimit) {
            Emit(line);
            line = "\t";
        }
        line += ' ';
        line += text;
    }
    void End() { Emit(line); }
};

int64_t gBase = 0;
int32_t gColour = 15;
// Lets Colour skip the palette search while the colour stays the same; the starting value is
// white, which is entry 15, so it agrees with the starting gColour.
uint32_t gLastColour = 0xFFFFFFFFu;

int64_t NumberOf(const ModelGroup* group, const ModelVertex& v)
{
    // Coordinates lie downwards from group->coordinates, the first one place below it, so with
    // gBase 8 the third gives 8 + 3 - 1 = 10.
    return gBase + (group->coordinates - v.coordinate) - 1;
}

void WritePiece(const ModelGroup* group, const ModelPolygon* piece)
{
    const int32_t n = piece->vertexCount;
    if (n <= 0)
        return;
    // The 6 matches the decimals written in the vertex lines.
    NoteDecimalPiece(group, piece, 6);
    PolygonLine out;
    out.Begin(n);
    const ModelVertex* v = PolygonVertices(piece);
    for (int32_t i = 0; i < n; ++i)
        out.Add(NumberOf(group, v[i]));
    out.Add(gColour);
    out.End();
}

// Edges as lines of two vertices, pieces as they are, each in the colour of its polygon.
struct PolygonWriter {
    const ModelGroup* group;

    void Colour(const ModelPolygon* polygon)
    {
        if (polygon->colour != gLastColour) {
            gLastColour = polygon->colour;
            gColour = NearestVideoScapeColour(polygon->colour);
        }
    }
    void Outline(const ModelPolygon* polygon)
    {
        Colour(polygon);
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        // The remainder closes the outline: with 4 vertices i = 3 joins vertex 3 to vertex 0.
        // These lines stay far below the limit and need no PolygonLine.
        for (int32_t i = 0; i < n; ++i)
            Emit("2 " + Number(NumberOf(group, v[i])) + " " +
                 Number(NumberOf(group, v[(i + 1) % n])) + " " + Number(gColour));
    }
    void Piece(const ModelPolygon* piece)
    {
        Colour(piece);
        WritePiece(group, piece);
    }
};

void WriteGroupPolygons(const ModelGroup* group, int32_t* stepped)
{
    // Single vertices go out as one-vertex polygons in whatever colour gColour holds, which is 15
    // until a polygon has set another.
    if (CurrentState()->exportVertices) {
        for (int32_t i = 0; i < group->info.coordinateCount; ++i)
            Emit("1 " + Number(gBase + i) + " " + Number(gColour));
    }
    PolygonWriter writer{group};
    WalkExportedPolygons(group, 20, stepped, writer);
}

void WriteModel()
{
    TranslationState* state = CurrentState();
    if (ShowsProgress()) {
        BeginProgress(PS("Writing Videoscape"), PS("Vertex"), 1, state->totalCoordinates);
        RefreshProgress();
    }
    Emit("3DG1");
    Emit(Number(state->totalCoordinates));
    int32_t written = 0;
    ForEachPlacedPosition([&written](double x, double y, double z) {
        if (ShowsProgress() && (++written & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(written);
        char text[200];
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f", FiniteOrZero(x), FiniteOrZero(y),
                      FiniteOrZero(z));
        Emit(text);
    });
    if (ShowsProgress()) {
        StepProgress(state->totalCoordinates);
        ChangeProgress(PS("Writing Videoscape"), PS("Polygon"), 1, state->totalPolygons);
    }
    gBase = 0;
    gColour = 15;
    gLastColour = 0xFFFFFFFFu;
    int32_t stepped = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        WriteGroupPolygons(group, &stepped);
        // Moved on only after the group's polygons are written: after groups of 8 and 6 vertices
        // the third starts at 14.
        gBase += group->info.coordinateCount;
    }
    if (ShowsProgress())
        StepProgress(state->totalPolygons);
}

}  // namespace

bool ExportVideoScape()
{
    return RunExporter(WriteModel, LineEnds::kCarriageReturnLineFeed);
}
