/*
 * Writes the model in memory as a big-endian LightWave object, walking the group list again for
 * each kind of chunk. WriteForm checks the counts, then writes points, surface names, polygons and
 * surface settings in that order. gBase and gSurface tie the passes together: they turn a vertex's
 * address into a point number for the whole model and a group's place in the list into a surface
 * number. This holds only while the passes visit the groups in the same order.
 */
#include "LightWaveFormat.h"

#include "ExportFrame.h"
#include "GroupAttributes.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

// An 'LWOB' form of the chunks PNTS, SRFS, POLS and one SURF per group, each written with a
// placeholder size that is patched at its end. Points are numbered from 0 over the whole
// model; polygons name them with 16-bit indices and their group with a 16-bit surface number,
// so a model with more points or groups than those hold is refused before anything is
// written.

namespace {

// The specular level sub-chunk's four letters, as a number.
constexpr uint32_t kSpecularLevel = 0x53504543;

// The casts through uint8_t keep a char with its top bit set from sign-extending over the letters
// before it. "ABCD" gives 0x41424344; the array length of 5 counts the closing zero.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

constexpr int32_t kPieceLimit = 200;
constexpr int32_t kMostPoints = 65536;
// Surface numbers start at 1 and are written signed, so 32767 is the last that fits.
constexpr int32_t kMostSurfaces = 32767;

bool ShowsProgress()
{
    return !CurrentState()->exportNoProgress;
}

// Returns where the size field stands; the caller hands that to EndChunk once the contents are
// out.
int32_t BeginChunk(uint32_t id)
{
    WriteLongBE(int32_t(id));
    const int32_t sizeAt = OutputPosition();
    WriteLongBE(0);
    return sizeAt;
}

// The size leaves out the chunk's code and the size field itself, hence the 4. With the field at
// 100 and 24 bytes of contents the position is 128, and 128 - 100 - 4 gives 24.
void EndChunk(int32_t sizeAt)
{
    PatchLongBE(OutputPosition() - sizeAt - 4, sizeAt);
}

// The name and its zero, padded with one more zero when the name's length is even.
void WriteName(const unsigned char* name)
{
    WritePStr(name);
    WriteUInt8(0);
    // Keeps the field an even number of bytes: 3 letters take 3 + 1 = 4, 4 letters take 4 + 1 + 1
    // = 6.
    if ((name[0] & 1) == 0)
        WriteUInt8(0);
}

int32_t gBase = 0;
int32_t gSurface = 0;
int32_t gPolygonsWritten = 0;

// A group's coordinates lie below group->coordinates, so the first is one record beneath it and
// gets gBase + 1 - 1 = gBase. gBase must hold the coordinate count of the groups before this one.
int32_t IndexOf(const ModelGroup* group, const ModelVertex& v)
{
    return gBase + int32_t(group->coordinates - v.coordinate) - 1;
}

void WritePolygon(const ModelGroup* group, const ModelVertex* vertices, int32_t n)
{
    WriteUInt16BE(uint16_t(n));
    for (int32_t i = 0; i < n; ++i)
        WriteUInt16BE(uint16_t(IndexOf(group, vertices[i])));
    WriteInt16BE(int16_t(gSurface));
}

// Edges as polygons of two vertices, pieces as they are, all on the group's surface.
struct PolygonWriter {
    const ModelGroup* group;

    // The modulo closes the ring: four vertices give the edges 0-1, 1-2, 2-3 and 3-0. A single
    // vertex gives one edge from itself to itself.
    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        for (int32_t k = 0; k < n; ++k) {
            const ModelVertex edge[2] = {v[k], v[(k + 1) % n]};
            WritePolygon(group, edge, 2);
        }
    }
    void Piece(const ModelPolygon* piece)
    {
        if (piece->vertexCount > 0)
            WritePolygon(group, PolygonVertices(piece), piece->vertexCount);
    }
};

void WriteGroupPolygons(const ModelGroup* group)
{
    // Each point becomes a polygon of one vertex. Here i is already the number that IndexOf would
    // derive from the coordinate's address.
    if (CurrentState()->exportVertices) {
        for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
            WriteUInt16BE(1);
            WriteUInt16BE(uint16_t(gBase + i));
            WriteInt16BE(int16_t(gSurface));
        }
    }
    PolygonWriter writer{group};
    WalkExportedPolygons(group, kPieceLimit, &gPolygonsWritten, writer);
}

// The size must be 2 or 4, since any size but 2 is followed by a four-byte value.
void WriteSubChunk(uint32_t id, int32_t value, int32_t size)
{
    WriteLongBE(int32_t(id));
    WriteUInt16BE(uint16_t(size));
    if (size == 2)
        WriteUInt16BE(uint16_t(value));
    else
        WriteLongBE(value);
}

void WriteSurface(const ModelGroup* group)
{
    const GroupAttributes& a = group->attributes;
    const int32_t sizeAt = BeginChunk(Code("SURF"));
    WriteName(group->displayName);
    // The shift drops the top byte and leaves the last one zero: 0xFF336699 is written as 33 66 99
    // 00.
    WriteSubChunk(Code("COLR"), int32_t(a.groupColour << 8), 4);
    const int32_t flags = (a.levelColour3 != 0 ? 1 : 0) + (a.flags & kAttributeSmoothShading ? 4 : 0);
    WriteSubChunk(Code("FLAG"), flags, 2);
    WriteSubChunk(Code("DIFF"), 256, 2);
    const int32_t r = int32_t(a.colour3 >> 16 & 0xFF), g = int32_t(a.colour3 >> 8 & 0xFF),
                  b = int32_t(a.colour3 & 0xFF);
    // Brings the sum of three bytes, at most 765, to a scale of 0 to 256; adding 382 rounds to the
    // nearest. Pure red gives (255 * 256 + 382) / 765 = 85, white gives 256.
    const int32_t specular = ((r + g + b) * 256 + 382) / 765;
    WriteSubChunk(kSpecularLevel, specular, 2);
    WriteSubChunk(Code("REFL"), specular, 2);
    const int32_t opacity = int32_t(a.levelColour1 >> 24);
    // Opacity is turned round into transparency on the same scale: 255 gives 0, 0 gives 256 and 51
    // gives 205.
    WriteSubChunk(Code("TRAN"), ((255 - opacity) * 256 + 127) / 255, 2);
    int32_t gloss = RoundToInt(a.value1);
    if (gloss < 1)
        gloss = 1;
    WriteSubChunk(Code("GLOS"), gloss, 2);
    // Written by hand because the value is a float, which WriteSubChunk cannot carry.
    WriteLongBE(int32_t(Code("GLOW")));
    WriteUInt16BE(4);
    WriteFloatBE(float(double(a.levelColour6 >> 24) / 255.0));
    EndChunk(sizeAt);
}

void WriteForm()
{
    TranslationState* state = CurrentState();
    if (state->totalCoordinates > kMostPoints) {
        ReportError(PS("A LightWave object holds at most 65536 points; the model has"),
                    state->totalCoordinates);
        return;
    }
    if (state->groupCount > kMostSurfaces) {
        ReportError(PS("A LightWave object holds at most 32767 surfaces; the model has"),
                    state->groupCount);
        return;
    }
    const int32_t formAt = BeginForm(0, Code("LWOB"));

    if (ShowsProgress()) {
        BeginProgress(PS("Writing LightWave"), PS("Coordinates"), 1, state->totalCoordinates);
        RefreshProgress();
    }
    int32_t sizeAt = BeginChunk(Code("PNTS"));
    int32_t written = 0;
    // The order of these points defines the numbers that the polygons use, so it has to agree with
    // IndexOf and gBase.
    ForEachPlacedPosition([&written](double x, double y, double z) {
        WriteFloatBE(float(x));
        WriteFloatBE(float(y));
        WriteFloatBE(float(z));
        if (ShowsProgress() && (++written & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(written);
    });
    EndChunk(sizeAt);

    sizeAt = BeginChunk(Code("SRFS"));
    for (const ModelGroup* group = gModelMemory.firstGroup; group; group = group->next)
        WriteName(group->displayName);
    EndChunk(sizeAt);

    if (ShowsProgress()) {
        BeginProgress(PS("Writing LightWave"), PS("Polygon"), 1, state->totalPolygons);
        RefreshProgress();
    }
    sizeAt = BeginChunk(Code("POLS"));
    // These outlive an export, so each run has to start them afresh.
    gBase = 0;
    gSurface = 0;
    gPolygonsWritten = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        ++gSurface;
        WriteGroupPolygons(group);
        // Moved on only after the group's polygons are out: with groups of 8 and 4 points the
        // first starts at 0, the second at 8.
        gBase += group->info.coordinateCount;
    }
    // An abort only ends the loop, so the chunk's size is still patched.
    EndChunk(sizeAt);

    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        WriteSurface(group);
        if (ShowsProgress())
            StepProgress(gPolygonsWritten);
    }
    PatchLongBE(OutputPosition() - formAt - 4, formAt);
}

}  // namespace

bool ExportLightWave()
{
    return RunExporter(WriteForm);
}
