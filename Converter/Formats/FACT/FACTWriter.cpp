#include "FACTFormat.h"
#include "FACTLayout.h"

#include "ComplexPolygons.h"
#include "ExportFrame.h"
#include "FACTFileInfo.h"
#include "GroupRecordIO.h"
#include "MacTime.h"
#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstdio>
#include <cstring>

// The writer patches sizes in place instead of measuring ahead: every form and the 'ELEM'
// chunk are written with a placeholder size that is patched once their end is known, and
// the two records whose figures are only known at the end ('FINF' of the file, 'GINF' of each
// group) are written twice.

namespace {

// The file information record and the running figures of one export.
FACTFileInfo gFileInfo;
int32_t gPolygonsWritten = 0;
// Faces that could not be broken into pieces and went into the file whole.
int32_t gFacesKeptWhole = 0;

bool ShowsProgress()
{
    return !CurrentState()->exportNoProgress;
}

void WriteTVER()
{
    WriteLongBE(int32_t(kFACT_TVER));
    WriteLongBE(kFACTVersionSize);
    WriteInt32BE(0);
    WriteLongBE(int32_t(MacTime_Now()));
}

void WriteFileInfoChunk()
{
    WriteLongBE(int32_t(kFACT_FINF));
    WriteLongBE(kFACTFileInfoSize);
    WriteInt32BE(gFileInfo.totalCoordinates);
    WriteInt32BE(gFileInfo.totalElements);
    WriteInt32BE(gFileInfo.groupCount);
    for (float value : gFileInfo.minimum)
        WriteFloatBE(value);
    for (float value : gFileInfo.maximum)
        WriteFloatBE(value);
    WriteInt32BE(gFileInfo.reserved);
    for (float value : gFileInfo.centre)
        WriteFloatBE(value);
}

// The size of a form or chunk whose size field is at sizeOffset and whose data ends here.
void PatchSize(int32_t sizeOffset)
{
    PatchLongBE(OutputPosition() - sizeOffset - 4, sizeOffset);
}

// ---- elements ----------------------------------------------------------------------------

bool SamePosition(const ModelCoordinate* a, const ModelCoordinate* b)
{
    return a->position[0] == b->position[0] && a->position[1] == b->position[1] &&
           a->position[2] == b->position[2];
}

// Entries k, k+1, k+2, k+3 (cyclically) become the first four.
void StartQuadAt(ModelPolygon* quad, int k)
{
    ModelVertex* v = PolygonVertices(quad);
    ModelVertex copy[4];
    std::memcpy(copy, v, sizeof copy);
    for (int i = 0; i < 4; ++i)
        v[i] = copy[(i + k) % 4];
}

// How a quad sits in space: 0 planar (or not a quad), 1 slightly bent, 2 folded, 3 really a
// triangle. A triangle in disguise is turned so that its repeated or useless corner comes
// last, and the turn is kept in the polygon, since the indices are written from it.
uint8_t QuadElementType(ModelPolygon* polygon)
{
    if (polygon->vertexCount != 4)
        return 0;
    ModelVertex* v = PolygonVertices(polygon);
    for (int i = 0; i < 4; ++i)
        if (!v[i].coordinate)
            return 0;
    const ModelCoordinate* a = v[0].coordinate;
    const ModelCoordinate* b = v[1].coordinate;
    const ModelCoordinate* c = v[2].coordinate;
    const ModelCoordinate* d = v[3].coordinate;
    if (SamePosition(d, a))
        return 3;
    if (SamePosition(a, b)) {
        StartQuadAt(polygon, 1);
        return 3;
    }
    if (SamePosition(b, c)) {
        StartQuadAt(polygon, 2);
        return 3;
    }
    if (SamePosition(c, d)) {
        StartQuadAt(polygon, 3);
        return 3;
    }
    double px, py, pz, qx, qy, qz;
    const bool hasP = PlaneNormal(a->position, b->position, c->position, &px, &py, &pz);
    const bool hasQ = PlaneNormal(c->position, d->position, a->position, &qx, &qy, &qz);
    if (hasP && hasQ) {
        const double dot = px * qx + py * qy + pz * qz;
        return dot <= 0.94 ? 2 : dot < 0.999999 ? 1 : 0;
    }
    if (hasQ) {
        StartQuadAt(polygon, 2);
        return 3;
    }
    return hasP ? 3 : 2;
}

// 1-based, in creation order.
uint32_t VertexIndex(const ModelGroup* group, const ModelVertex& vertex)
{
    if (!vertex.coordinate)
        return 0;
    const ptrdiff_t index = group->coordinates - vertex.coordinate;
    return index >= 1 && index <= group->info.coordinateCount ? uint32_t(index) : 0;
}

void WriteShortElement(uint8_t type, uint32_t colour, const uint32_t indices[4], int32_t width)
{
    WriteUInt8(type);
    WriteUInt8(kFACTShortElement);
    WriteLongBE(int32_t(colour));
    for (int i = 0; i < 4; ++i)
        WriteSizedUInt(indices[i], width);
}

void WritePolygonElement(const ModelGroup* group, ModelPolygon* polygon, int32_t width)
{
    const uint8_t type = QuadElementType(polygon);
    uint32_t indices[4] = {0, 0, 0, 0};
    const ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < polygon->vertexCount && i < 4; ++i)
        indices[i] = VertexIndex(group, v[i]);
    WriteShortElement(type, polygon->colour, indices, width);
}

// Writes the polygon as one or more elements; answers the short elements written.
int32_t WritePolygon(const ModelGroup* group, ModelPolygon* polygon, int32_t width)
{
    ModelPolygon* first = nullptr;
    int32_t pieces = BreakComplexPolygons(polygon, 4, true, &first);
    if (IsAborted())
        return 0;
    if (pieces <= 0 || !first) {
        if (polygon->vertexCount <= 0)
            return 0;
        // A long element holds the whole face, which a reader takes without its pieces.
        ++gFacesKeptWhole;
        pieces = 0;
        first = nullptr;
    }
    if (pieces == 1 && first == polygon) {
        WritePolygonElement(group, polygon, width);
        return 1;
    }

    // The reader passes over as many short elements as the long element announces, so the
    // count must be that of the pieces really written: a piece without vertices is not.
    int32_t written = 0;
    ModelPolygon* piece = first;
    for (int32_t i = 0; i < pieces; ++i, piece = NextPolygon(piece))
        if (piece->vertexCount > 0)
            ++written;

    const int32_t n = polygon->vertexCount;
    const int32_t pad = (width & 1) && (n & 1) ? 1 : 0;
    WriteUInt8(QuadElementType(polygon));
    WriteUInt8(kFACTLongElement);
    WriteLongBE(width * n + pad + 8);
    WriteLongBE(int32_t(polygon->colour));
    WriteLongBE(written);
    const ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < n; ++i)
        WriteSizedUInt(VertexIndex(group, v[i]), width);
    if (pad)
        WriteUInt8(0);

    piece = first;
    for (int32_t i = 0; i < pieces; ++i, piece = NextPolygon(piece))
        if (piece->vertexCount > 0)
            WritePolygonElement(group, piece, width);
    return pieces == 0 ? 1 : written;
}

int32_t WriteElements(const ModelGroup* group)
{
    const TranslationState* state = CurrentState();
    WriteLongBE(int32_t(kFACT_ELEM));
    const int32_t sizeOffset = OutputPosition();
    WriteLongBE(0);
    const int32_t n = group->info.coordinateCount;
    const int32_t width = FACTIndexWidth(n);
    int32_t count = 0;

    if (state->exportVertices) {
        for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
            const uint32_t indices[4] = {uint32_t(i), 0, 0, 0};
            WriteShortElement(0, group->attributes.groupColour, indices, width);
            ++count;
        }
    }

    ModelPolygon* polygon = group->polygons;
    for (int32_t p = 0; p < group->info.polygonCount && !IsAborted();
         ++p, polygon = NextPolygon(polygon)) {
        // The clock is asked every 256 polygons only: asking it is a system call.
        ++gPolygonsWritten;
        if (ShowsProgress() && (gPolygonsWritten & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(gPolygonsWritten);
        const int32_t vertices = polygon->vertexCount;
        if (vertices >= 3) {
            if (state->exportEdges) {
                const ModelVertex* v = PolygonVertices(polygon);
                for (int32_t j = 0; j < vertices; ++j) {
                    const uint32_t indices[4] = {VertexIndex(group, v[j]),
                                                 VertexIndex(group, v[(j + 1) % vertices]), 0, 0};
                    WriteShortElement(0, polygon->colour, indices, width);
                    ++count;
                }
            }
            if (state->exportFaces)
                count += WritePolygon(group, polygon, width);
        } else if ((vertices == 1 && state->exportPoints) ||
                   (vertices == 2 && state->exportLines)) {
            count += WritePolygon(group, polygon, width);
        }
    }
    PatchSize(sizeOffset);
    return count;
}

// ---- groups ------------------------------------------------------------------------------

void WriteCoordinates(const ModelGroup* group)
{
    const int32_t n = group->info.coordinateCount;
    WriteLongBE(int32_t(kFACT_CORD));
    WriteLongBE(12 * n);
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        const ModelCoordinate* c = GroupCoordinate(group, i);
        WriteFloatBE(c->position[0]);
        WriteFloatBE(c->position[1]);
        WriteFloatBE(c->position[2]);
    }
}

void WriteVertexColours(const ModelGroup* group)
{
    const int32_t n = group->info.coordinateCount;
    WriteLongBE(int32_t(kFACT_CVRT));
    WriteLongBE(4 * n);
    for (int32_t i = 0; i < n && !IsAborted(); ++i)
        WriteLongBE(int32_t(GroupCoordinate(group, i)->colour));
}

void WriteVertexNormals(const ModelGroup* group)
{
    const int32_t n = group->info.coordinateCount;
    WriteLongBE(int32_t(kFACT_NVRT));
    WriteLongBE(12 * n);
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        const float* normal = GroupCoordinate(group, i)->normal;
        WriteFloatBE(normal[0]);
        WriteFloatBE(normal[1]);
        WriteFloatBE(normal[2]);
    }
}

void WriteVertexTextures(const ModelGroup* group)
{
    const int32_t n = group->info.coordinateCount;
    WriteLongBE(int32_t(kFACT_TVRT));
    WriteLongBE(12 * n);
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        const float* texture = GroupCoordinate(group, i)->texture;
        WriteFloatBE(texture[0]);
        WriteFloatBE(texture[1]);
        WriteFloatBE(texture[2]);
    }
}

// The basis travels as its bits, unset marker included.
void WriteVertexBases(const ModelGroup* group)
{
    const int32_t n = group->info.coordinateCount;
    WriteLongBE(int32_t(kFACT_BVRT));
    WriteLongBE(36 * n);
    for (int32_t i = 0; i < n && !IsAborted(); ++i)
        WriteNineLongsBE(VertexBasis(*GroupCoordinate(group, i)));
}

void WriteFACTGroups()
{
    const TranslationState* state = CurrentState();
    if (ShowsProgress()) {
        BeginProgress(PS("Writing FACT"), PS("Polygon"), 1, state->totalPolygons);
        RefreshProgress();
    }
    gPolygonsWritten = 0;
    gFacesKeptWhole = 0;

    ModelGroup* group = gModelMemory.firstGroup;
    for (int32_t g = 0; group && g < state->groupCount && !IsAborted(); ++g, group = group->next) {
        const int32_t groupSize = BeginForm(0, kFACT_GRUP);
        const int32_t headerSize = BeginForm(0, kFACT_GHDR);
        WriteTVER();
        const int32_t informationOffset = OutputPosition();
        WriteGroupInformation(&group->info);
        WriteGroupAttributes(&group->attributes);
        for (const ModelGroupChunk* chunk = group->firstChunk; chunk; chunk = chunk->next)
            WriteChunk(ChunkData(chunk), chunk->size, chunk->id);
        PatchSize(headerSize);

        WriteCoordinates(group);
        const uint32_t flags = group->info.flags;
        if (flags & kGroupHasColours)
            WriteVertexColours(group);
        if (flags & kGroupHasNormals)
            WriteVertexNormals(group);
        if (flags & kGroupHasTexture)
            WriteVertexTextures(group);
        if (flags & kGroupHasBasis)
            WriteVertexBases(group);
        const int32_t elements = WriteElements(group);
        PatchSize(groupSize);

        // The record's polygon count is that of the short elements just written.
        GroupInformation information = group->info;
        information.polygonCount = elements;
        const int32_t end = OutputPosition();
        SeekOutput(informationOffset);
        WriteGroupInformation(&information);
        SeekOutput(end);

        gFileInfo.totalCoordinates += group->info.coordinateCount;
        gFileInfo.totalElements += elements;
    }
    if (ShowsProgress())
        StepProgress(state->totalPolygons);
}


void WriteFACTFile()
{
    TranslationState* state = CurrentState();
    ClearFileInfo(&gFileInfo);
    gFileInfo.groupCount = state->groupCount;
    for (int axis = 0; axis < 3; ++axis) {
        gFileInfo.minimum[axis] = state->modelBounds[axis];
        gFileInfo.maximum[axis] = state->modelBounds[axis + 3];
        gFileInfo.centre[axis] = (gFileInfo.minimum[axis] + gFileInfo.maximum[axis]) * 0.5f;
    }

    const int32_t fileSize = BeginForm(0, kFACT_3DFL);
    const int32_t headerSize = BeginForm(0, kFACT_FHDR);
    WriteTVER();
    const int32_t fileInfoOffset = OutputPosition();
    // The totals are still 0 here; the record is written again once they are known.
    WriteFileInfoChunk();
    PatchSize(headerSize);

    WriteFACTGroups();
    PatchSize(fileSize);
    if (gFacesKeptWhole > 0 && !IsAborted()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%d faces could not be broken into convex pieces and were written whole",
                      int(gFacesKeptWhole));
        ShowMessage(PS(text));
    }

    // A file without a single element is one that no reader takes for a model.
    if (state->groupCount == 0 || gFileInfo.totalElements == 0) {
        ReportMessage(PS("No polygons were found to output to file"));
    } else {
        const int32_t end = OutputPosition();
        SeekOutput(fileInfoOffset);
        WriteFileInfoChunk();
        SeekOutput(end);
    }
}

}  // namespace

bool ExportFACT()
{
    return RunExporter(WriteFACTFile);
}
