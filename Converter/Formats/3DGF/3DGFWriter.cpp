/*
 * Writes the model's groups as a 3DGF file. WriteModel, run through RunExporter, writes the
 * header, lets WriteGroup write the records of each group in list order, and finally patches the
 * totals. Within a group, WalkExportedPolygons hands the polygons to a GroupWriter, which writes
 * their indices at once and collects their colours, because the colours belong in a separate
 * record that follows. After an abort nothing more is patched.
 */
#include "3DGFFormat.h"

#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <vector>

// Per group: a colour record of the group's colour, its points, one polygon record and a
// colour per polygon written. The header's totals and each polygon record's size and counts
// are known only afterwards and are patched over the zeros written first.

namespace {

// The point count is a 16-bit field, so 65535 is the most it can state; the indices then run from
// 0 to 65534 and fit 16 bits as well.
constexpr int32_t kMostCoordinates = 65535;

struct Totals {
    int64_t points = 0;
    int64_t polygons = 0;
    int64_t indices = 0;
};

// The header is the one little-endian part of the file: written with zero totals first, which
// are patched once the groups are written.
void WriteHeader()
{
    WriteBytes("FGD3", 4);
    WriteUInt16LE(1);
    WriteUInt16LE(0);
    const float* bounds = CurrentState()->modelBounds;
    for (int i = 0; i < 6; ++i)
        WriteFloatLE(bounds[i]);
    for (int i = 0; i < 3; ++i)
        WriteUInt32LE(0);
}

void PatchHeaderTotals(const Totals& totals)
{
    // The offsets follow from the header layout: 4 bytes of magic, 4 of version words and 24 of
    // bounds put the first total at 32.
    PatchUInt32LE(uint32_t(totals.points), 32);
    PatchUInt32LE(uint32_t(totals.polygons), 36);
    PatchUInt32LE(uint32_t(totals.indices), 40);
}

// Multiplying by 257 repeats the byte in both halves of the word, 0x80 becoming 0x8080 and 0xFF
// becoming 0xFFFF, so the importer's shift by 8 gives back the same byte. The top byte of the
// colour goes last.
void WriteColour(uint32_t colour)
{
    WriteUInt16BE(uint16_t((colour >> 16 & 0xFF) * 257));
    WriteUInt16BE(uint16_t((colour >> 8 & 0xFF) * 257));
    WriteUInt16BE(uint16_t((colour & 0xFF) * 257));
    WriteUInt16BE(uint16_t((colour >> 24 & 0xFF) * 257));
}

struct GroupWriter {
    const ModelGroup* group;
    uint32_t groupColour;
    std::vector<uint32_t> colours;  // one per polygon written
    int64_t indices = 0;

    uint16_t NumberOf(const ModelVertex& v) const
    {
        // A group's coordinates lie downwards from group->coordinates: the record just below it is
        // number 0, the next one down number 1. This must agree with the order in which WriteGroup
        // writes the points.
        return uint16_t(group->coordinates - v.coordinate - 1);
    }
    // Each edge becomes a polygon of two indices, the remainder closing the loop. A triangle gives
    // 0-1, 1-2 and 2-0: three polygons, three colours and six indices.
    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        for (int32_t j = 0; j < n; ++j) {
            WriteUInt16BE(2);
            WriteUInt16BE(NumberOf(v[j]));
            WriteUInt16BE(NumberOf(v[(j + 1) % n]));
            colours.push_back(polygon->colour);
            indices += 2;
        }
    }
    void Piece(const ModelPolygon* piece)
    {
        const int32_t k = piece->vertexCount;
        const ModelVertex* v = PolygonVertices(piece);
        WriteUInt16BE(uint16_t(k));
        for (int32_t i = 0; i < k; ++i)
            WriteUInt16BE(NumberOf(v[i]));
        colours.push_back(piece->colour);
        indices += k;
    }
};

void WriteGroup(const ModelGroup* group, int32_t* stepped, Totals& totals)
{
    const TranslationState* state = CurrentState();
    const int32_t n = group->info.coordinateCount;
    if (n > kMostCoordinates) {
        ReportError(PS("Too many coordinates in a single group for 3DGF"), n);
        return;
    }
    const uint32_t groupColour = group->attributes.groupColour;
    WriteInt32BE(6);
    // 8 bytes of count, flags and padding and one colour of four words. A list of one sets the
    // importer's current colour; flag 4 announces the fourth word.
    WriteInt32BE(16);
    WriteUInt16BE(1);
    WriteInt16BE(4);
    WriteInt32BE(0);
    WriteColour(groupColour);

    WriteInt32BE(1);
    WriteInt32BE(12 * n + 4);
    WriteUInt16BE(uint16_t(n));
    WriteUInt16BE(0);
    const ModelMatrix* matrix = &group->info.positionMatrix;
    const bool transform = !IsIdentityMatrix(matrix);
    for (int32_t i = 0; i < n; ++i) {
        const ModelCoordinate* c = GroupCoordinate(group, i);
        double x = c->position[0], y = c->position[1], z = c->position[2];
        if (transform)
            TransformPoint(&x, &y, &z, matrix);
        WriteFloatBE(float(x));
        WriteFloatBE(float(y));
        WriteFloatBE(float(z));
    }

    WriteInt32BE(3);
    // The positions of the size and of the counts are kept because both are known only after the
    // polygons have been walked.
    const int32_t sizeAt = OutputPosition();
    WriteInt32BE(0);
    const int32_t countAt = OutputPosition();
    WriteInt32BE(0);
    WriteInt32BE(0);
    GroupWriter writer{group, groupColour, {}, 0};
    // Every point goes out as a polygon of one index in the group's colour, ahead of the real
    // polygons.
    if (state->exportVertices) {
        for (int32_t s = 0; s < n; ++s) {
            WriteUInt16BE(1);
            WriteUInt16BE(uint16_t(s));
            writer.colours.push_back(groupColour);
        }
        writer.indices += n;
    }
    WalkExportedPolygons(group, 32000, stepped, writer);
    if (IsAborted())
        return;
    const int64_t polygons = int64_t(writer.colours.size());
    // countAt lies directly behind the size field, so the difference is the number of bytes after
    // that field.
    PatchLongBE(OutputPosition() - countAt, sizeAt);
    const uint32_t low = writer.indices < 65536 ? uint32_t(writer.indices) : 0u;
    // The polygon count takes the high half and the index count the low half: 2 triangles give
    // 0x00020006. A polygon count that does not fit 16 bits is written as zero, which makes the
    // importer read to the end of the record; an index count that does not fit clears only the low
    // half.
    PatchLongBE(polygons < 65536 ? int32_t(uint32_t(polygons) << 16 | low) : 0, countAt);

    WriteInt32BE(6);
    // Four words per colour and 8 bytes ahead of them. The size stays exact when the count below
    // has to be zero, so the importer can work the count out from it.
    WriteInt32BE(int32_t(8 * polygons + 8));
    WriteUInt16BE(polygons < 65536 ? uint16_t(polygons) : uint16_t(0));
    WriteInt16BE(4);
    WriteInt32BE(0);
    for (uint32_t colour : writer.colours)
        WriteColour(colour);

    totals.points += n;
    totals.polygons += polygons;
    totals.indices += writer.indices;
}

void WriteModel()
{
    TranslationState* state = CurrentState();
    const bool progress = !state->exportNoProgress;
    if (progress) {
        BeginProgress(PS("Writing 3DGF"), PS("Polygon"), 1, state->totalPolygons);
        RefreshProgress();
    }
    Totals totals;
    WriteHeader();
    int32_t stepped = 0;
    int32_t index = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next, ++index) {
        if (progress && ProgressUpdateDue())
            StepProgress(index);
        WriteGroup(group, &stepped, totals);
    }
    if (IsAborted())
        return;
    PatchHeaderTotals(totals);
    if (progress)
        StepProgress(state->totalPolygons);
}

}  // namespace

bool Export3DGF()
{
    return RunExporter(WriteModel);
}
