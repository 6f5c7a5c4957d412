/*
 * Turns a detail file into one table group. ImportOhioState checks the magic and hands ReadDetail
 * to ImportMarkedFile as the body reader. ReadDetail takes the two counts, then the whole
 * coordinate table, then the polygons, since each polygon names its vertices by position in that
 * table.
 */
#include "OhioStateFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

// Vertex numbers are read unsigned, as the vertex count is, so that every vertex of a file
// of more than 32,767 can be named.

namespace {

constexpr uint32_t kDetailMagic = 0x64657420;  // "det "

void ReadDetail()
{
    const uint16_t vertexCount = ReadUInt16BE();
    const uint16_t polygonCount = ReadUInt16BE();
    if (IsAborted() || !CountsAreGiven(vertexCount, polygonCount))
        return;
    TableGroup build;
    if (!build.Make() ||
        !build.TakeVertexTable(vertexCount, "Out of memory reading coordinates", vertexCount))
        return;
    uint32_t steps = 0;
    build.ReadSinglesBE(vertexCount, &steps);
    for (int32_t j = 0; j < polygonCount && !IsAborted(); ++j) {
        StepWhenDue(&steps, InputPosition());
        const uint16_t n = ReadUInt16BE();
        // An empty polygon has no bytes after its count, so skipping it leaves the input at the
        // next polygon.
        if (n == 0 || !PolygonFits(n, "Out of memory reading polygon", n))
            continue;
        ModelPolygon* polygon = NewPolygonAtBottom(n);
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n && !IsAborted(); ++i) {
            const uint16_t number = ReadUInt16BE();
            // A number from a failed read must not reach the range check and be reported as a bad
            // vertex.
            if (IsAborted())
                break;
            if (number < 1 || number > vertexCount) {
                ReportError(PS("Vertex out of range"), number);
                break;
            }
            // Numbers in the file start at 1: with 40000 vertices, 1 reads table[0] and 40000
            // reads table[39999].
            v[i].coordinate = build.table[number - 1];
        }
        if (!IsAborted())
            InsertPolygon(&polygon, &build.polygonCount);
    }
    build.FinishFile();
}

}  // namespace

bool ImportOhioState()
{
    ResetInput();
    const uint32_t magic = ReadUInt32BE();
    return ImportMarkedFile(magic == kDetailMagic, "Reading Ohio State", ReadDetail,
                            "Incorrect header (not a detail file)", int32_t(magic));
}
