#include "Phoenix3DFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

// The sign of an entry marks the end of its polygon, so an entry names at most vertex 32,767:
// the vertices past it cannot be used by any polygon.

namespace {

void ReadPhoenix()
{
    const uint16_t vertexCount = ReadUInt16BE();
    const uint16_t entryCount = ReadUInt16BE();
    ReadUInt16BE();
    if (IsAborted())
        return;
    if (vertexCount == 0) {
        ReportMessage(PS("Coordinate count is zero"));
        return;
    }
    if (entryCount == 0) {
        ReportMessage(PS("Polygon count is zero"));
        return;
    }
    TableGroup build;
    if (!build.Make() ||
        !build.TakeVertexTable(vertexCount, "Out of memory reading coordinates", vertexCount))
        return;
    uint32_t steps = 0;
    for (int32_t i = 0; i < vertexCount && !IsAborted(); ++i) {
        StepWhenDue(&steps, InputPosition());
        const float x = ReadFloatBE();
        const float y = ReadFloatBE();
        const float z = ReadFloatBE();
        build.Add(x, y, z);
    }
    int32_t read = 0;
    while (read < entryCount && !IsAborted()) {
        StepWhenDue(&steps, InputPosition());
        if (!PolygonFits(0, "Out of memory reading polygon", entryCount))
            break;
        ModelPolygon* polygon = NewPolygonAtBottom(0);
        bool ended = false;
        while (!ended && read < entryCount && !IsAborted()) {
            if (!PolygonFits(polygon->vertexCount + 1, "Out of memory reading vertex",
                             polygon->vertexCount))
                break;
            const int16_t entry = ReadInt16BE();
            ++read;
            if (IsAborted())
                break;
            const int32_t number = entry < 0 ? -int32_t(entry) : entry;
            if (number == 0 || number > vertexCount) {
                ReportError(PS("Vertex out of range"), entry);
                break;
            }
            ModelVertex* v = PolygonVertices(polygon) + polygon->vertexCount++;
            v->flags = 0;
            v->coordinate = build.table[number - 1];
            gModelMemory.bottom += sizeof(ModelVertex);
            ended = entry < 0;
        }
        if (!IsAborted())
            InsertPolygon(&polygon, &build.polygonCount);
    }
    build.DropVertexTable();
    StepProgress(InputSize());
    build.Close(nullptr);
}

}  // namespace

bool ImportPhoenix3D()
{
    ResetInput();
    const int16_t version = ReadInt16BE();
    if (!IsAborted()) {
        if (version == 1) {
            BeginProgress(PS("Reading Phoenix 3D"), PS("File Position"), 1, InputSize());
            RefreshProgress();
            ReadPhoenix();
        } else {
            ReportError(PS("Incorrect version"), version);
        }
    }
    CloseInput();
    return FinishImport();
}
