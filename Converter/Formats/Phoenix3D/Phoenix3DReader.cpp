/*
 * Turns a stream of signed vertex numbers into one group of polygons. ImportPhoenix3D reads the
 * version and lets ImportMarkedFile run ReadPhoenix, which takes the counts, fills the vertex
 * table and then builds the polygons from the stream. The polygons grow at the bottom of the model
 * memory behind the table, so the table has to be complete before the first of them is begun.
 */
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
    if (IsAborted() || !CountsAreGiven(vertexCount, entryCount))
        return;
    TableGroup build;
    if (!build.Make() ||
        !build.TakeVertexTable(vertexCount, "Out of memory reading coordinates", vertexCount))
        return;
    uint32_t steps = 0;
    build.ReadSinglesBE(vertexCount, &steps);
    int32_t read = 0;
    while (read < entryCount && !IsAborted()) {
        StepWhenDue(&steps, InputPosition());
        if (!PolygonFits(0, "Out of memory reading polygon", entryCount))
            break;
        // Made empty and lengthened entry by entry, since its size shows only at the negative
        // number: 1, 2, -3 gives a triangle of the first three vertices.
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
            // The bottom moves in step with vertexCount, so the record ends exactly at the bottom
            // when it is inserted.
            gModelMemory.bottom += sizeof(ModelVertex);
            ended = entry < 0;
        }
        // A last polygon that the entry count cuts off before its negative number is inserted too.
        if (!IsAborted())
            InsertPolygon(&polygon, &build.polygonCount);
    }
    build.FinishFile();
}

}  // namespace

bool ImportPhoenix3D()
{
    ResetInput();
    const int16_t version = ReadInt16BE();
    return ImportMarkedFile(version == 1, "Reading Phoenix 3D", ReadPhoenix, "Incorrect version",
                            version);
}
