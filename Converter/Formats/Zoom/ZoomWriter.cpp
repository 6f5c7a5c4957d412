/*
 * Turns the model in memory into a big-endian Zoom file: a fixed header, one layer for each group
 * that yields faces, then the material table, one record per group and two blocks taken from
 * resources. ExportZoom tests the group count and passes WriteModel to RunExporter; WriteModel
 * sets up the work tables and calls WriteLayer group by group, whose polygons arrive through Walk
 * at a LayerWriter. Everything shares gWriter: the materials gather over the whole file, while
 * points, edges, faces and elements start again at zero in each layer. A full table is reported
 * through Fail, and the callers then look at IsAborted before they go on.
 */
#include "ZoomFormat.h"

#include "ExportFrame.h"
#include "FWHandle.h"
#include "FWResourceFile.h"
#include "GroupAttributes.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Each group becomes a layer: the element stream is written as the faces are made, while
// the face, edge and point tables are gathered in one work buffer and follow it. The layer's
// header of table sizes is written as zeros and patched when the layer is done.

namespace {

constexpr int32_t kMostGroups = 128;
constexpr int32_t kMostMaterials = 128;
// The limit stays below 32767 because EdgeEntry holds point and face numbers as int16_t.
constexpr int32_t kMostEntries = 32000;

// Ambient is 25 in each entry made here, and transparency is a percentage from 0 to 100, not a
// byte fraction. The spare bytes take no part in the comparison of materials.
struct Material {
    uint8_t red, green, blue, ambient, glossiness, transparency, spare[2];
};

// Keeps a pointer into the model rather than a position. The coordinate is read only when the
// layer's point table is written, so the model must stay in place until then.
struct PointEntry {
    uint32_t kind;
    const ModelCoordinate* coordinate;
};

// Joins two point numbers of the layer and names the face they belong to. The last field is -1 for
// a drawn edge and 0 in the blank records that Outline adds.
struct EdgeEntry {
    int16_t first, second, face, unused;
};

struct FaceEntry {
    int32_t elements;
    int32_t material;
    int32_t elementOffset;  // words into the element stream
    float normal[3];
};

// Four views into the one handle of WriteModel. They own nothing and are valid only until that
// handle is freed.
struct WorkBuffer {
    Material* materials;
    PointEntry* points;
    EdgeEntry* edges;
    FaceEntry* faces;
};

// The sizes of this build's entries, not a fixed byte count: a pointer is 8 bytes here.
constexpr size_t kWorkBytes = sizeof(Material) * kMostMaterials + sizeof(PointEntry) * kMostEntries +
                              sizeof(EdgeEntry) * kMostEntries + sizeof(FaceEntry) * kMostEntries;

// The counters double as the next free index of their tables. A null matrix means that the group's
// positions are written untransformed.
struct Writer {
    WorkBuffer work;
    int32_t materials = 0;
    int32_t points = 0, edges = 0, faces = 0, elements = 0;
    int32_t elementBytes = 0;
    int32_t material = 0;
    uint32_t lookedUp = 0;
    bool firstFace = true;
    uint8_t glossiness = 0, transparency = 0;
    const ModelMatrix* matrix = nullptr;
};

Writer gWriter;

void Fail(const char* message, int32_t number)
{
    ReportError(PS(message), number);
}

// Finds or adds the material for a colour held as red, green, blue in the low 24 bits: 0x00FF8000
// gives 255, 128, 0. A full table is reported and answered with 0, which is also a valid index, so
// AddFace asks IsAborted afterwards.
int32_t MaterialOf(uint32_t colour)
{
    // Runs of faces in one colour skip the search. The shortcut compares the colour alone, so it
    // holds only while glossiness and transparency are unchanged; WriteLayer sets firstFace again
    // for each group for that reason.
    if (!gWriter.firstFace && colour == gWriter.lookedUp)
        return gWriter.material;
    gWriter.firstFace = false;
    gWriter.lookedUp = colour;
    const Material wanted{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 25,
                          gWriter.glossiness, gWriter.transparency, {0, 0}};
    for (int32_t i = 0; i < gWriter.materials; ++i) {
        const Material& m = gWriter.work.materials[i];
        if (m.red == wanted.red && m.green == wanted.green && m.blue == wanted.blue &&
            m.ambient == wanted.ambient && m.glossiness == wanted.glossiness &&
            m.transparency == wanted.transparency)
            return gWriter.material = i;
    }
    if (gWriter.materials >= kMostMaterials) {
        Fail("Too many materials created", gWriter.materials);
        return 0;
    }
    gWriter.work.materials[gWriter.materials] = wanted;
    return gWriter.material = gWriter.materials++;
}

// A face of `count` elements; the elements follow in the stream.
bool AddFace(int32_t count, uint32_t colour, const float normal[3])
{
    // The material and both limits are settled before the first byte goes out, so a refused face
    // leaves neither a record nor a piece of the stream.
    const int32_t material = MaterialOf(colour);
    if (IsAborted())
        return false;
    if (gWriter.faces >= kMostEntries) {
        Fail("Too many faces generated", gWriter.faces + 1);
        return false;
    }
    if (gWriter.elements + count > kMostEntries) {
        Fail("Too many elements generated", gWriter.elements + count);
        return false;
    }
    FaceEntry& face = gWriter.work.faces[gWriter.faces];
    face.elements = count;
    face.material = material;
    // Each face takes 8 bytes and 4 per element, so the division is exact. A triangle from Piece
    // has 4 elements and takes 24 bytes, which puts the face after it 6 words further on.
    face.elementOffset = gWriter.elementBytes / 4;
    std::memcpy(face.normal, normal, sizeof face.normal);
    WriteUInt16BE(uint16_t(count));
    WriteUInt8(0x40);
    WriteUInt8(0);
    // The face's place in the face table, in words: a face record is 28 bytes long, which is 7
    // words.
    WriteInt32BE(gWriter.faces * 7);
    ++gWriter.faces;
    gWriter.elements += count;
    gWriter.elementBytes += 8 + 4 * count;
    return true;
}

// Points are not shared: a coordinate used by two faces gets two entries. Numbers are handed out
// consecutively, which Piece relies on. The 0 returned for a full table looks like a real number,
// so test IsAborted before using it.
int32_t AddPoint(uint32_t kind, const ModelCoordinate* c)
{
    if (gWriter.points >= kMostEntries) {
        Fail("Too many points added", gWriter.points);
        return 0;
    }
    gWriter.work.points[gWriter.points] = {kind, c};
    return gWriter.points++;
}

// Names the edge that will be added next, since the edge count is its future index. It therefore
// has to be called before the AddEdge it belongs to.
void AddElement(int32_t point)
{
    WriteUInt16BE(uint16_t(gWriter.edges));
    WriteUInt16BE(uint16_t(point));
}

void AddEdge(int32_t first, int32_t second)
{
    if (gWriter.edges >= kMostEntries) {
        Fail("Too many edges generated", gWriter.edges);
        return;
    }
    // The edge goes to the face added last, so AddFace must have succeeded before this is called.
    gWriter.work.edges[gWriter.edges] = {int16_t(first), int16_t(second), int16_t(gWriter.faces - 1), -1};
    ++gWriter.edges;
}

const float kUp[3] = {0, 0, 1};

// Two points (the same one twice for a point) as a two-element face.
void Pair(const ModelCoordinate* a, const ModelCoordinate* b, uint32_t colour)
{
    if (!AddFace(2, colour, kUp))
        return;
    const int32_t p = AddPoint(1, a);
    const int32_t q = AddPoint(1, b);
    if (IsAborted())
        return;
    // Both elements are written before the edge is added, so they carry the same edge number.
    AddElement(p);
    AddElement(q);
    AddEdge(p, q);
}

// Receives the polygons that WalkExportedPolygonsWith delivers, either as an outline of separate
// lines or as a filled piece.
struct LayerWriter {
    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        // Each side becomes a face of its own, and the remainder leads the last vertex back to the
        // first. A square gives 4 faces, 8 points and 4 edges, followed by 8 blank edges.
        for (int32_t j = 0; j < n && !IsAborted(); ++j)
            Pair(v[j].coordinate, v[(j + 1) % n].coordinate, polygon->colour);
        // Two more edge numbers per vertex are passed over (their records stay zero); they
        // count against the table like the others.
        if (gWriter.edges + 2 * int64_t(n) > kMostEntries) {
            Fail("Too many edges generated", gWriter.edges);
            return;
        }
        for (int32_t j = 0; j < 2 * n; ++j)
            gWriter.work.edges[gWriter.edges++] = {0, 0, 0, 0};
    }
    void Piece(ModelPolygon* piece)
    {
        const int32_t n = piece->vertexCount;
        const ModelVertex* v = PolygonVertices(piece);
        if (n == 1) {
            Pair(v[0].coordinate, v[0].coordinate, piece->colour);
            return;
        }
        if (n == 2) {
            Pair(v[0].coordinate, v[1].coordinate, piece->colour);
            return;
        }
        // A piece of one or two vertices has been handled as a pair by now; the rest need a normal
        // of their own.
        double nx = 0, ny = 0, nz = 1;
        PolygonAxis(piece, &nx, &ny, &nz);
        const float normal[3] = {float(nx), float(ny), float(nz)};
        // One element more than there are vertices is announced here, and the call after the loop
        // supplies it.
        if (!AddFace(n + 1, piece->colour, normal))
            return;
        const int32_t firstPoint = gWriter.points;
        int32_t point = 0;
        for (int32_t j = 0; j < n && !IsAborted(); ++j) {
            point = AddPoint(2, v[j].coordinate);
            if (IsAborted())
                return;
            AddElement(point);
            // The following point does not exist yet, but its number is certain to be one higher.
            // A triangle starting at point 10 gets the edges 10-11, 11-12 and 12-10.
            AddEdge(point, j + 1 < n ? point + 1 : firstPoint);
        }
        AddElement(point);
    }
};

void Walk(const ModelGroup* group, const char* base, bool progress)
{
    LayerWriter writer;
    // Progress is looked at once in 256 polygons, at 255, 511 and so on. The value is the
    // polygon's distance in bytes from the base of the model memory, the same scale that
    // WriteModel gives to BeginProgress.
    auto step = [base, progress](int32_t p, const ModelPolygon* polygon) {
        if (progress && (p & 0xFF) == 0xFF && ProgressUpdateDue())
            StepProgress(int32_t(reinterpret_cast<const char*>(polygon) - base));
    };
    WalkExportedPolygonsWith(group, 512, false, step, writer);
}

void WriteStored(float x, float y, float z)
{
    // Stored x, z, y; adding 0 turns a negative zero into the plain one.
    WriteFloatBE(x + 0.0f);
    WriteFloatBE(z + 0.0f);
    WriteFloatBE(y + 0.0f);
}

// Answers whether the layer was kept.
bool WriteLayer(const ModelGroup* group, const char* base, bool progress)
{
    const TranslationState* state = CurrentState();
    if (group->info.coordinateCount > kMostEntries) {
        Fail("Too many coordinates in layer", group->info.coordinateCount);
        return false;
    }
    const int32_t headerAt = OutputPosition();
    // Room for the nine 32-bit sizes that are patched in at the end.
    WritePadding(36);
    // The material count is left alone, because the layers share one material table that is
    // written after them.
    gWriter.points = gWriter.edges = gWriter.faces = gWriter.elements = 0;
    gWriter.elementBytes = 0;
    gWriter.firstFace = true;
    const ModelMatrix* matrix = &group->info.positionMatrix;
    gWriter.matrix = IsIdentityMatrix(matrix) ? nullptr : matrix;
    const GroupAttributes& a = group->attributes;
    // A value that is not finite counts as 0, and the rounded result is held between 0 and 255 so
    // that the cast cannot wrap.
    const int32_t gloss = RoundToInt(FiniteOrZero(a.value1));
    gWriter.glossiness = uint8_t(std::min(std::max(gloss, 0), 255));
    // Turns the top byte of the colour, an opacity, into a percentage of transparency: 255 gives
    // 0, 128 gives 49 and 0 gives 100.
    gWriter.transparency = uint8_t((25500 - int32_t(a.levelColour1 >> 24) * 100) / 255);
    gWriter.firstFace = true;
    if (state->exportVertices)
        for (int32_t i = 0; i < group->info.coordinateCount && !IsAborted(); ++i)
            Pair(GroupCoordinate(group, i), GroupCoordinate(group, i), a.groupColour);
    Walk(group, base, progress);
    if (IsAborted())
        return false;
    if (gWriter.faces == 0) {
        // Without faces nothing has followed the reserved header, so the negative padding takes
        // back exactly those bytes and the group is not counted as a layer.
        WritePadding(-(OutputPosition() - headerAt));
        return false;
    }
    // The table of face positions in words: 0, 7, 14 and so on, the same numbers that the element
    // stream carries.
    for (int32_t f = 0; f < gWriter.faces; ++f)
        WriteInt32BE(f * 7);
    for (int32_t f = 0; f < gWriter.faces; ++f) {
        const FaceEntry& face = gWriter.work.faces[f];
        WriteUInt8(1);
        WriteUInt8(1);
        // Marks the two-element faces that Pair makes for points and lines.
        WriteUInt8(face.elements <= 2 ? 1 : 0);
        WriteUInt8(0);
        WriteInt32BE(face.material);
        WriteInt32BE(0);
        WriteInt32BE(face.elementOffset);
        WriteStored(face.normal[0], face.normal[1], face.normal[2]);
    }
    for (int32_t e = 0; e < gWriter.edges; ++e) {
        const EdgeEntry& edge = gWriter.work.edges[e];
        WriteInt16BE(edge.first);
        WriteInt16BE(edge.second);
        WriteInt16BE(edge.face);
        WriteInt16BE(edge.unused);
        WriteUInt16BE(0);
    }
    for (int32_t p = 0; p < gWriter.points; ++p) {
        const ModelCoordinate* c = gWriter.work.points[p].coordinate;
        // The transformation works on copies, so the model's own coordinates stay as they were.
        double x = c->position[0], y = c->position[1], z = c->position[2];
        if (gWriter.matrix)
            TransformPoint(&x, &y, &z, gWriter.matrix);
        WriteStored(float(x), float(y), float(z));
        WriteInt32BE(0);
        WriteUInt8(uint8_t(gWriter.work.points[p].kind));
        WritePadding(3);
    }
    // Sizes in bytes, in the order in which the tables were written. The factors are the record
    // lengths of the loops above, so a field added to a record must be counted here too; a point,
    // for instance, is 12 + 4 + 1 + 3 = 20 bytes.
    const int32_t sizes[9] = {0, gWriter.elementBytes, gWriter.faces * 4, gWriter.faces * 28, gWriter.edges * 10,
                              gWriter.points * 20, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        PatchLongBE(sizes[i], headerAt + 4 * i);
    return true;
}

// Copies a resource as it stands, or writes the given number of zero bytes when it cannot be had,
// so that the block is never left out.
void CopyResource(int16_t id, int zeros)
{
    FWHandle data = FWResGetResource(FWResMakeType("ZDAT"), id);
    if (data && *data && FWResError() == 0) {
        WriteBytes(*data, FWGetHandleSize(data));
        return;
    }
    WritePadding(zeros);
}

// Cuts the fraction off: 128 gives 50 and 254 gives 99.
uint32_t Percent(uint32_t byte)
{
    return byte * 100 / 255;
}

int32_t RoundedByte(double value)
{
    return RoundToInt(value * 255);
}

// Writes a record of 46 bytes, a name of 24 and eleven 16-bit words; WriteModel announces the
// table's size with that number. Hue, saturation and brightness are first rounded to bytes and
// then cut to percentages. Colour 255, 128, 0 has a hue of about 30 degrees, which becomes 21 and
// then 8 percent.
void WriteMaterial(int32_t k, const Material& m)
{
    char name[24] = {0};
    std::snprintf(name, sizeof name, "Material %d", k + 1);
    WriteBytes(name, 24);
    const double r = m.red / 255.0, g = m.green / 255.0, b = m.blue / 255.0;
    const double high = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
    const int32_t brightness = RoundedByte(high);
    // Black has no highest component to divide by, so its saturation is set to 0 directly.
    const int32_t saturation = high == 0 ? 0 : RoundedByte((high - low) / high);
    int32_t hue = 0;
    // A grey has equal components, and the hue formula would divide by zero.
    if (saturation != 0) {
        double h = r == high ? (g - b) / (high - low) : g == high ? 2 + (b - r) / (high - low) : 4 + (r - g) / (high - low);
        h *= 60;
        // Happens when red is highest and blue exceeds green: 255, 0, 128 gives about -30 degrees,
        // which is turned into 330.
        if (h < 0)
            h += 360;
        hue = RoundToInt(h / 360 * 255);
    }
    const int16_t words[11] = {int16_t(Percent(uint32_t(hue))), int16_t(Percent(uint32_t(saturation))),
                               int16_t(Percent(m.red)),         int16_t(Percent(m.green)),
                               int16_t(Percent(m.blue)),        25,
                               75,                              int16_t(m.glossiness),
                               int16_t(Percent(uint32_t(brightness))), int16_t(m.transparency),
                               0};
    for (int16_t w : words)
        WriteInt16BE(w);
}

void WriteModel()
{
    TranslationState* state = CurrentState();
    const bool progress = !state->exportNoProgress;
    const char* base = gModelMemory.bottomBase;
    FWHandle work = AllocHandle(int32_t(kWorkBytes));
    if (!work || IsAborted())
        return;
    char* bytes = *work;
    // Clears the counters and the materials of an earlier export; the table pointers have to be
    // set after this.
    gWriter = Writer();
    gWriter.work.materials = reinterpret_cast<Material*>(bytes);
    // The tables follow one another in the order of the sum in kWorkBytes. Both places must change
    // together.
    gWriter.work.points = reinterpret_cast<PointEntry*>(bytes + sizeof(Material) * kMostMaterials);
    gWriter.work.edges = reinterpret_cast<EdgeEntry*>(reinterpret_cast<char*>(gWriter.work.points) +
                                                      sizeof(PointEntry) * kMostEntries);
    gWriter.work.faces = reinterpret_cast<FaceEntry*>(reinterpret_cast<char*>(gWriter.work.edges) +
                                                      sizeof(EdgeEntry) * kMostEntries);
    if (progress) {
        BeginProgress(PS("Writing Zoom"), PS("Byte"), 1, int32_t(gModelMemory.bottom - base));
        RefreshProgress();
    }
    WriteInt16BE(265);
    WritePadding(510);
    // The number of layers is known only after the loop, so its place is remembered and patched.
    const int32_t countAt = OutputPosition();
    WriteInt16BE(0);
    int16_t layers = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted(); group = group->next)
        if (WriteLayer(group, base, progress))
            ++layers;
    if (!IsAborted()) {
        PatchInt16BE(layers, countAt);
        CopyResource(128, 2);
        WriteInt16BE(0);
        // The byte size of the material table. The limit of 128 materials keeps it at 5888 or
        // less, within 16 bits.
        WriteInt16BE(int16_t(gWriter.materials * 46));
        for (int32_t k = 0; k < gWriter.materials; ++k)
            WriteMaterial(k, gWriter.work.materials[k]);
        WriteInt32BE(state->groupCount);
        bool first = true;
        for (const ModelGroup* group = gModelMemory.firstGroup; group; group = group->next) {
            char name[24] = {0};
            // The name carries its length in the first byte. It is cut to 23 characters so that
            // the 24-byte field still ends in a zero.
            std::memcpy(name, group->displayName + 1, std::min<size_t>(group->displayName[0], 23));
            WriteBytes(name, 24);
            WriteUInt8(first ? 7 : 6);
            WriteUInt8(1);
            WriteUInt8(1);
            WriteUInt8(1);
            first = false;
        }
        CopyResource(129, 4);
        if (progress)
            StepProgress(int32_t(gModelMemory.bottom - base));
    }
    // Reached after an abort as well, so the tables are released either way.
    FreeHandle(&work);
}

}  // namespace

bool ExportZoom()
{
    const int32_t groups = CurrentState()->groupCount;
    // Tested ahead of RunExporter, so that no part of a model with too many groups is written.
    if (groups > kMostGroups) {
        BeginOutput();
        ReportError(PS("Too many groups in the file"), groups);
        CloseOutput();
        DeleteOutput();
        return false;
    }
    return RunExporter(WriteModel);
}
