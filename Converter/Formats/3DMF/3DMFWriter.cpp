/*
 * Writes the model in memory as a 3DMF file: a file header, then for each group a relative matrix,
 * an attribute set and a mesh. The mesh goes out as points, faces that refer to them by number,
 * and attribute lists whose entries follow the same order as those faces and points. The face pass
 * therefore has to run before the face attribute list, because it leaves the colour of each
 * written piece in the shared writer state. That state also carries the progress count and the
 * face total across groups, and is reset around each export.
 */
#include "3DMFFormat.h"
#include "3DMFReader.h"

#include "ComplexPolygons.h"
#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <vector>

// Every group goes out flat, one 'bgng' ... 'endg' each, with the matrix that takes the
// reader's current matrix from the group before to this one (the reader keeps one matrix
// across groups). Container sizes and the face count are known only once their contents are
// written: they go out as zeros and are patched in place, little-endian like every number.

namespace {

// Tested in a group's info flags: the first lets vertex colours go out, the second texture
// coordinates.
constexpr uint32_t kGroupColoursFlag = 0x200000;
constexpr uint32_t kGroupTextureFlag = 0x800000;

struct Writer3DMF {
    // Polygons visited over all groups, skipped ones included, so that it runs against the model's
    // total polygon count.
    int32_t stepped = 0;
    int64_t faces = 0;  // of the whole model
    std::vector<uint32_t> faceColours;  // of the pieces in the order the mesh wrote them
};

Writer3DMF gWriter;

bool ShowsProgress()
{
    return !CurrentState()->exportNoProgress;
}

void Object(const char (&type)[5], uint32_t size)
{
    WriteUInt32LE(Code3DMF(type));
    WriteUInt32LE(size);
}

// Answers the offset of the size to patch.
int32_t BeginContainer()
{
    // The offset is that of the size word itself. Each caller keeps its own, which is what lets
    // containers nest.
    WriteUInt32LE(Code3DMF("cntr"));
    const int32_t at = OutputPosition();
    WriteUInt32LE(0);
    return at;
}

void EndContainer(int32_t at)
{
    // The size excludes the type and the size word. With the size word at 100 and the output now
    // at 132, the contents are 132 - 100 - 4 = 28 bytes: an empty attr header of 8 and one colour
    // of 20.
    PatchUInt32LE(uint32_t(OutputPosition() - at - 4), at);
}

float Channel(uint32_t colour, int shift)
{
    return float((colour >> shift) & 0xFF) / 255.0f;
}

void Colour(const char (&type)[5], uint32_t colour)
{
    // Three floats of four bytes, red first. The top byte of the colour word is not written.
    Object(type, 12);
    WriteFloatLE(Channel(colour, 16));
    WriteFloatLE(Channel(colour, 8));
    WriteFloatLE(Channel(colour, 0));
}

void Single(const char (&type)[5], float value)
{
    Object(type, 4);
    WriteFloatLE(value);
}

void Matrix(const ModelMatrix& m)
{
    Object("mtrx", 64);
    // A zero that came out of a negation goes out as a plain zero.
    for (const auto& row : m.m)
        for (double v : row)
            WriteFloatLE(v == 0.0 ? 0.0f : float(v));
}

void Name(const unsigned char* name)
{
    const int32_t at = BeginContainer();
    Object("name", 0);
    // Rounds length plus one up to a multiple of four, so at least one padding byte follows the
    // text: 5 characters take 8 bytes, and 4 characters also take 8, not 4.
    const uint32_t size = (uint32_t(name[0]) + 1 + 3) & ~3u;
    Object("strc", size);
    WriteBytes(name + 1, name[0]);
    WritePadding(int32_t(size) - name[0]);
    EndContainer(at);
}

void GroupAttributeSet(const ModelGroup* group)
{
    const GroupAttributes& a = group->attributes;
    const int32_t at = BeginContainer();
    Object("attr", 0);
    // The group colour as drawn: each channel scaled by the multiplier colour.
    uint32_t diffuse = 0;
    // Integer arithmetic per channel: 0x80 scaled by 0x80 gives 16384 / 255 = 64, and a multiplier
    // of 0xFF leaves the channel unchanged.
    for (int shift : {16, 8, 0})
        diffuse |= ((((a.groupColour >> shift) & 0xFF) * ((a.colour4 >> shift) & 0xFF)) / 255) << shift;
    Colour("kdif", diffuse);
    Colour("kspc", a.colour3);
    Single("cspc", a.value1);
    Colour("kxpr", a.levelColour1);
    // The ambient coefficient is a single number, so the brightest channel stands for the colour:
    // 0x204080 gives 128 / 255, about 0.5.
    const uint32_t ambient = std::max({(a.colour2 >> 16) & 0xFF, (a.colour2 >> 8) & 0xFF, a.colour2 & 0xFF});
    Single("camb", float(ambient) / 255.0f);
    Name(group->info.name);
    EndContainer(at);
}

uint32_t NumberOf(const ModelGroup* group, const ModelVertex& vertex)
{
    // Coordinate records are numbered downwards from the group's pointer: the one just below it is
    // 0, the next lower one 1. These numbers must agree with the order in which the mesh writes
    // its points.
    return uint32_t(group->coordinates - vertex.coordinate - 1);
}

// The faces of the mesh: each piece of each polygon of three or more vertices.
uint32_t WriteFaces(const ModelGroup* group)
{
    const TranslationState* state = CurrentState();
    gWriter.faceColours.clear();
    NoteLeftOut(LeftOut::kLinesAndPoints, ExportedLinesAndPoints(group));
    ModelPolygon* polygon = group->polygons;
    for (int32_t p = 0; p < group->info.polygonCount && !IsAborted();
         ++p, polygon = NextPolygon(polygon)) {
        ++gWriter.stepped;
        if (ShowsProgress() && (gWriter.stepped & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(gWriter.stepped);
        // Skipped polygons add neither a face nor a colour, so the two stay in step.
        if (polygon->vertexCount < 3 || !state->exportFaces)
            continue;
        ModelPolygon* first = nullptr;
        // One polygon may become several faces, and the face count written later is that of the
        // pieces, not of the group's polygons.
        const int32_t pieces = BreakComplexPolygons(polygon, 0, false, &first);
        ModelPolygon* piece = first;
        for (int32_t i = 0; i < pieces && piece && !IsAborted(); ++i, piece = NextPolygon(piece)) {
            WriteUInt32LE(uint32_t(piece->vertexCount));
            const ModelVertex* v = PolygonVertices(piece);
            for (int32_t k = 0; k < piece->vertexCount; ++k)
                WriteUInt32LE(NumberOf(group, v[k]));
            // Pushed once per face written; entry i of the face attribute list belongs to face i
            // only because of this.
            gWriter.faceColours.push_back(piece->colour);
        }
    }
    gWriter.faces += int64_t(gWriter.faceColours.size());
    return uint32_t(gWriter.faceColours.size());
}

void FaceAttributeList()
{
    const int32_t at = BeginContainer();
    Object("fasl", 12);
    WriteUInt32LE(uint32_t(gWriter.faceColours.size()));
    WriteUInt32LE(1);
    WriteUInt32LE(0);
    for (uint32_t colour : gWriter.faceColours) {
        const int32_t set = BeginContainer();
        Object("attr", 0);
        Colour("kdif", colour);
        EndContainer(set);
    }
    EndContainer(at);
}

void VertexAttributeList(const ModelGroup* group)
{
    const int32_t count = group->info.coordinateCount;
    // A group flagged as having its own colours gets no vertex colours, just as the mesh leaves
    // out its face colours; the group's attribute set still carries the group colour.
    const bool colours = (group->info.flags & kGroupColoursFlag) &&
                         !(group->attributes.flags & kAttributeOwnColours);
    const bool texture = (group->info.flags & kGroupTextureFlag) != 0;
    const int32_t at = BeginContainer();
    Object("vasl", 12);
    WriteUInt32LE(uint32_t(count));
    WriteUInt32LE(1);
    WriteUInt32LE(0);
    // One set for each point, in the order of the position list, even if it holds nothing but the
    // normal.
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        const ModelCoordinate* c = GroupCoordinate(group, i);
        const int32_t set = BeginContainer();
        Object("attr", 0);
        if (colours)
            Colour("kdif", c->colour);
        if (texture) {
            Object("shuv", 8);
            WriteFloatLE(c->texture[0]);
            WriteFloatLE(c->texture[1]);
        }
        Object("nrml", 12);
        for (float n : c->normal)
            WriteFloatLE(n);
        EndContainer(set);
    }
    EndContainer(at);
}

void Mesh(const ModelGroup* group)
{
    const int32_t at = BeginContainer();
    WriteUInt32LE(Code3DMF("mesh"));
    const int32_t sizeAt = OutputPosition();
    WriteUInt32LE(0);
    WriteUInt32LE(uint32_t(group->info.coordinateCount));
    for (int32_t i = 0; i < group->info.coordinateCount && !IsAborted(); ++i)
        for (float v : GroupCoordinate(group, i)->position)
            WriteFloatLE(v);
    // Remembered because the number of pieces is known only after the polygons have been broken
    // up.
    const int32_t countAt = OutputPosition();
    WriteUInt32LE(0);
    WriteUInt32LE(0);  // contours
    const uint32_t faces = WriteFaces(group);
    PatchUInt32LE(faces, countAt);
    // Patched before the attribute lists are written: they follow the mesh object inside the same
    // container and must not count towards its size.
    PatchUInt32LE(uint32_t(OutputPosition() - sizeAt - 4), sizeAt);
    if (!(group->attributes.flags & kAttributeOwnColours))
        FaceAttributeList();
    VertexAttributeList(group);
    EndContainer(at);
}

void Write3DMFGroups()
{
    TranslationState* state = CurrentState();
    if (ShowsProgress()) {
        BeginProgress(PS("Writing 3DMF"), PS("Polygon"), 1, state->totalPolygons);
        RefreshProgress();
    }
    // Starting from the identity makes the first group's relative matrix its own full matrix.
    ModelMatrix previous = kIdentityMatrix;
    int32_t index = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup;
         group && index < state->groupCount && !IsAborted(); group = group->next, ++index) {
        ModelMatrix q = group->info.positionMatrix;
        // Only the matrix is changed for the Z direction; the mesh writes its positions and
        // normals as stored.
        NegateMatrixZ(&q);
        Object("bgng", 0);
        ModelMatrix relative;
        InvertMatrix(&relative, previous);
        MultiplyMatrix(&relative, &q);
        Matrix(relative);
        // Keeps the full matrix, not the relative one, since the next group's step is worked out
        // from where this one ends.
        previous = q;
        GroupAttributeSet(group);
        Mesh(group);
        Object("endg", 0);
    }
    // Tested after the loop because both counts are gathered while the groups are written. A model
    // without faces and without left out lines or points gets no message.
    if (gWriter.faces == 0 && LeftOutCount(LeftOut::kLinesAndPoints) > 0) {
        ReportMessage(PS("Nothing to write: the model has lines and points only, and 3DMF "
                         "files are written with faces only"));
        return;
    }
    if (ShowsProgress())
        StepProgress(state->totalPolygons);
}

void WriteModel()
{
    gWriter = Writer3DMF();
    WriteUInt32LE(Code3DMF("3DMF"));
    // The header's data: two 16-bit words, one 32-bit word and one 64-bit word, 2 + 2 + 4 + 8 = 16
    // bytes.
    WriteUInt32LE(16);
    WriteUInt16LE(1);
    WriteUInt16LE(0);
    WriteUInt32LE(1);
    WriteUInt64LE(0);
    Write3DMFGroups();
    gWriter = Writer3DMF();
}

}  // namespace

bool Export3DMF()
{
    return RunExporter(WriteModel);
}
