/*
 * Exports the model held in memory as a big-endian file of sized chunks. The groups are walked
 * once for each chunk, and a chunk's size is written as zero, then patched when its end is known.
 * Triangles name vertices by their place in the first table, so the position pass, the object tags
 * and the running base of the triangle pass must all follow the same order of groups and
 * coordinates. Changing the order in one of them would attach triangles or tags to the wrong
 * vertices.
 */
#include "Sculpt3DFormat.h"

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

// A 'Scn2' scene: every coordinate of the model in one vertex table, each tagged with its
// group's object, the triangles, then the object hierarchy. The hierarchy begins with an
// empty object of no parent: readers take a parent index of 0 for "top level", so the
// groups are numbered from 1 and the children of the first group keep their parent.

namespace {

// Packs four characters with the first one highest, so a big-endian write leaves them in the file
// in reading order. The array of five admits a literal of four characters and its terminator.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

constexpr double kSculptScale = 4064.0;

// Returns the position of the size field, not of the chunk: EndChunk both patches there and
// measures from there.
int32_t BeginChunk(uint32_t id)
{
    WriteInt32BE(int32_t(id));
    const int32_t at = OutputPosition();
    WriteInt32BE(0);
    return at;
}

void EndChunk(int32_t sizeAt)
{
    // The size leaves out its own four bytes, and the pad byte is added after it is taken, so an
    // odd chunk keeps its odd size. Of the chunks here the hierarchy can be odd, because of its
    // names.
    const int32_t size = OutputPosition() - sizeAt - 4;
    PatchLongBE(size, sizeAt);
    if (size & 1)
        WriteUInt8(0);
}

// Positions are held in 32-bit steps of 1/4064: beyond about +-528,416 a value is held at the
// edge (and counted, once per coordinate).
int32_t Scaled(double value, bool* held)
{
    const double scaled = FiniteOrZero(value * kSculptScale);
    // The flag is set but never cleared, so a caller can pass one flag for three axes and learn
    // whether any of them was held.
    if (scaled >= 2147483647.0) {
        *held = true;
        return INT32_MAX;
    }
    if (scaled <= -2147483647.0) {
        *held = true;
        // The lower edge mirrors the upper one, so INT32_MIN is not written.
        return -INT32_MAX;
    }
    return RoundToInt(scaled);
}

struct ScaledCorner {
    int32_t x, y, z;
    bool operator==(const ScaledCorner& o) const { return x == o.x && y == o.y && z == o.z; }
};

ScaledCorner ScaledCornerOf(const ModelGroup* group, const ModelVertex& vertex)
{
    const float* p = vertex.coordinate->position;
    double x = p[0], y = p[1], z = p[2];
    if (!IsIdentityMatrix(&group->info.positionMatrix))
        TransformPoint(&x, &y, &z, &group->info.positionMatrix);
    // The flag is dropped here because the vertex pass has already counted coordinates beyond the
    // range.
    bool held = false;
    return {Scaled(x, &held), Scaled(y, &held), Scaled(z, &held)};
}

struct TriangleWriter {
    int32_t base;  // coordinates of the groups before this one
    const ModelGroup* group;
    int32_t* triangles;

    void Outline(const ModelPolygon*) {}
    // A triangle takes 16 bytes: three 32-bit vertex numbers, three colour bytes and a zero.
    void Piece(const ModelPolygon* piece)
    {
        if (piece->vertexCount != 3)
            return;
        if (CornersFallTogether(piece, [this](const ModelVertex& vertex) {
                return ScaledCornerOf(group, vertex);
            }))
            NoteLeftOut(LeftOut::kFallenTogether);
        ++*triangles;
        const ModelVertex* v = PolygonVertices(piece);
        // A group's coordinates lie downward in memory from group->coordinates, the first one just
        // below it. With a base of 8, the third coordinate is at coordinates - 3 and gives 8 + 3 -
        // 1 = 10.
        for (int k = 0; k < 3; ++k)
            WriteInt32BE(base + int32_t(group->coordinates - v[k].coordinate - 1));
        WriteUInt8(uint8_t(piece->colour >> 16));
        WriteUInt8(uint8_t(piece->colour >> 8));
        WriteUInt8(uint8_t(piece->colour));
        WriteUInt8(0);
    }
};

void WriteModel()
{
    TranslationState* state = CurrentState();
    const bool progress = !state->exportNoProgress;
    const int32_t formAt = BeginForm(0, Code("Scn2"));
    if (progress) {
        BeginProgress(PS("Writing Sculpt3D"), PS("Vertex"), 1, state->totalCoordinates);
        RefreshProgress();
    }
    int32_t at = BeginChunk(Code("Vert"));
    int32_t written = 0;
    ForEachPlacedPosition([&](double x, double y, double z) {
        bool held = false;
        WriteInt32BE(Scaled(x, &held));
        WriteInt32BE(Scaled(y, &held));
        WriteInt32BE(Scaled(z, &held));
        if (held)
            NoteLeftOut(LeftOut::kBeyondRange);
        if (progress && (++written & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(written);
    });
    EndChunk(at);
    if (progress)
        StepProgress(state->totalCoordinates);

    // Each vertex gets its running number and its object's number, where 1 is the first group
    // because 0 is the empty object.
    at = BeginChunk(Code("LVNa"));
    int32_t vertex = 0;
    int32_t index = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next, ++index) {
        for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
            WriteInt32BE(vertex++);
            WriteUInt16BE(uint16_t(index + 1));
        }
    }
    EndChunk(at);
    if (progress) {
        StepProgress(state->totalCoordinates);
        BeginProgress(PS("Writing Sculpt3D"), PS("Face"), 1, state->totalPolygons);
    }

    at = BeginChunk(Code("LFac"));
    int32_t base = 0;
    int32_t triangles = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        NoteLeftOut(LeftOut::kLinesAndPoints, ExportedLinesAndPoints(group));
        TriangleWriter writer{base, group, &triangles};
        ModelPolygon* polygon = group->polygons;
        for (int32_t p = 0; p < group->info.polygonCount && !IsAborted();
             ++p, polygon = NextPolygon(polygon)) {
            if (progress && (p & 0xFF) == 0xFF && ProgressUpdateDue())
                StepProgress(p);
            if (polygon->vertexCount < 3)
                continue;
            ModelPolygon* piece = nullptr;
            const int32_t pieces = BreakComplexPolygons(polygon, 3, true, &piece);
            for (int32_t i = 0; i < pieces && piece && !IsAborted(); ++i, piece = NextPolygon(piece))
                writer.Piece(piece);
        }
        // Added after the group's triangles are out, and also for a group with no polygons, since
        // its coordinates are in the vertex table too.
        base += group->info.coordinateCount;
    }
    EndChunk(at);
    if (triangles == 0 && LeftOutCount(LeftOut::kLinesAndPoints) > 0) {
        ReportMessage(PS("Nothing to write: the model has lines and points only, and Sculpt3D "
                         "files hold triangles only"));
        return;
    }
    if (progress)
        StepProgress(state->totalPolygons);

    at = BeginChunk(Code("Hier"));
    // The count takes in the empty object as well as the groups.
    WriteInt16BE(int16_t(state->groupCount + 1));
    WriteInt16BE(-1);
    // The part before the name is 40 bytes in every entry: 2 + 38 here, 2 + 2 + 36 for a group.
    WritePadding(38);
    WriteUInt8(0);
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        WriteInt16BE(group->parent ? int16_t(group->parent->index) : int16_t(-1));
        WriteInt16BE(group->info.polygonCount > 0 ? 10 : 0);
        WritePadding(36);
        WriteUInt8(group->displayName[0]);
        WriteBytes(group->displayName + 1, group->displayName[0]);
    }
    EndChunk(at);
    // Taken after the last chunk is closed, so the form's size includes any pad byte.
    PatchLongBE(OutputPosition() - formAt - 4, formAt);
    if (progress)
        StepProgress(state->totalCoordinates);
}

}  // namespace

bool ExportSculpt3D()
{
    return RunExporter(WriteModel);
}
