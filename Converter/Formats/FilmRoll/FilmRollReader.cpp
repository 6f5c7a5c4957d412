/*
 * Checks the opening text line for the film roll signature, then follows two linked chains of
 * records and gathers their polygons in one group. ReadRecords picks the next record from either
 * chain and hands it to ReadEntity, whose polygons carry their vertices inline, or to ReadMesh,
 * whose facets index a shared vertex list. Both go through ReadPolygons, which takes the vertex
 * layout as a callback. Failures travel through IsAborted(), which the loops test on each pass.
 */
#include "FilmRollFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// Two chains of records, entities and meshes, each record naming the next of its kind. An
// offset counts only when it lies inside the file and past where the reader stands, so that
// every chain moves forward and ends.

namespace {

// Two 32-bit offsets stand here, the first entity and then the first mesh. They end at 110, the
// earliest place where a record may begin.
constexpr int32_t kChainOffsets = 102;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The first offsets pass mayEqual, since a record may start right behind them; links between
// records do not. With after = 117, a link to 117 is refused and one to 118 is taken.
bool Valid(int32_t offset, int32_t after, bool mayEqual)
{
    return offset < InputSize() && (offset > after || (mayEqual && offset == after));
}

void ReadVertex(TableGroup& build, ModelVertex* v)
{
    // Separate statements fix the order x, y, z; reads placed directly in the call's arguments
    // could run in any order.
    const double x = ReadDoubleLE();
    const double y = ReadDoubleLE();
    const double z = ReadDoubleLE();
    v->coordinate = NewCoordinate(&build.coordinateCount, float(x), float(y), float(z));
}

// A polygon's head (tag, word, colour index, count); false after the report of a wrong tag.
bool ReadPolygonHead(uint8_t tag, const char* message, int16_t* count)
{
    const uint8_t read = ReadUInt8();
    // Both words are read only to move past them, so the file's colour index has no effect on the
    // polygon.
    ReadUInt16LE();
    ReadUInt16LE();
    *count = ReadInt16LE();
    // Tested before the tag, so that a failed read is not reported as a wrong tag.
    if (IsAborted())
        return false;
    if (read != tag) {
        ReportError(PS(message), read);
        return false;
    }
    return true;
}

// The polygons of a record, each a head and its vertices, read one by one by readVertex.
template <typename ReadVertexEntry>
void ReadPolygons(TableGroup& build, int32_t count, uint8_t tag, const char* message,
                  ReadVertexEntry readVertex)
{
    for (int32_t j = 0; j < count && !IsAborted(); ++j) {
        int16_t n;
        // A count of zero or less drops the polygon after its 7-byte head, and the next head is
        // read from there.
        if (!ReadPolygonHead(tag, message, &n) || n <= 0 ||
            !PolygonFits(n, "Out of memory reading polygon", n))
            continue;
        ModelPolygon* polygon = NewPolygonAtBottom(n, kWhite);
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n && !IsAborted(); ++i)
            readVertex(v + i);
        // A polygon joins the group only when all its vertices were read.
        if (!IsAborted())
            InsertPolygon(&polygon, &build.polygonCount);
    }
}

void ReadEntity(TableGroup& build)
{
    const int16_t polygons = ReadInt16LE();
    // Each vertex is a 'V' and three doubles, 25 bytes, so a triangle takes 7 + 75 = 82 bytes with
    // its head.
    ReadPolygons(build, polygons, 'F', "Bad polygon tag", [&](ModelVertex* v) {
        const uint8_t tag = ReadUInt8();
        if (!IsAborted() && tag != 'V')
            ReportError(PS("Bad vertex tag"), tag);
        else
            ReadVertex(build, v);
    });
}

void ReadMesh(TableGroup& build)
{
    const int16_t vertexCount = ReadInt16LE();
    const int32_t listAt = ReadInt32LE();
    const int16_t facets = ReadInt16LE();
    // The facets follow the mesh's head directly while the vertices lie at listAt, so this
    // position is kept to return to after the list.
    const int32_t facetsAt = InputPosition();
    if (IsAborted())
        return;
    // A negative count becomes 0, which leaves no index a facet could validly name.
    const uint64_t n = vertexCount < 0 ? 0 : uint64_t(vertexCount);
    // The mesh's reference table lies behind the polygons built so far; its facets are built
    // behind it and then move down over it.
    const size_t tableBytes = ArenaSize(size_t(n) * sizeof(ModelCoordinate*));
    if (tableBytes + n * kCoordinateRecordSize + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading coordinates"), InputPosition());
        return;
    }
    char* const tableAt = gModelMemory.bottom;
    ModelCoordinate** table = reinterpret_cast<ModelCoordinate**>(tableAt);
    // Moving the bottom past the table reserves it; otherwise the first facet would be built over
    // the references it needs.
    gModelMemory.bottom += tableBytes;
    SeekInput(listAt);
    for (uint64_t i = 0; i < n && !IsAborted(); ++i) {
        const uint8_t tag = ReadUInt8();
        if (IsAborted())
            break;
        if (tag != 'V') {
            ReportError(PS("Bad coordinate tag"), tag);
            break;
        }
        ModelVertex v;
        ReadVertex(build, &v);
        table[i] = v.coordinate;
    }
    SeekInput(facetsAt);
    ReadPolygons(build, facets, 'P', "Bad facet tag", [&](ModelVertex* v) {
        const uint8_t tag = ReadUInt8();
        const uint16_t index = ReadUInt16LE();
        if (IsAborted())
            return;
        // Facet vertices share the coordinates made above: with n = 4, indices 0 to 3 pick a table
        // entry and 4 is reported.
        if (tag != 'X')
            ReportError(PS("Bad vertex tag"), tag);
        else if (index >= n)
            ReportError(PS("Vertex out of range"), index);
        else
            v->coordinate = table[index];
    });
    if (IsAborted())
        return;
    // memmove, because the ranges may overlap: 200 bytes of facets moving down over an 80-byte
    // table land partly on themselves.
    std::memmove(tableAt, tableAt + tableBytes, size_t(gModelMemory.bottom - (tableAt + tableBytes)));
    gModelMemory.bottom -= tableBytes;
}

void ReadRecords(TableGroup& build)
{
    SeekInput(kChainOffsets);
    int32_t entities = ReadInt32LE();
    int32_t meshes = ReadInt32LE();
    if (IsAborted())
        return;
    const int32_t start = InputPosition();
    bool entityValid = Valid(entities, start, true);
    bool meshValid = Valid(meshes, start, true);
    uint32_t steps = 0;
    while ((entityValid || meshValid) && !AtEndOfInput() && !IsAborted()) {
        // The lower offset goes first, and a tie goes to the mesh. With entities at 110 and 500
        // and a mesh at 300, the order is 110, 300, 500.
        const bool mesh = !entityValid || (meshValid && meshes <= entities);
        SeekInput(mesh ? meshes : entities);
        StepWhenDue(&steps, InputPosition());
        const uint8_t tag = ReadUInt8();
        ReadUInt16LE();
        const int32_t next = ReadInt32LE();
        if (IsAborted())
            return;
        // Judged before the body is read, while the position is just behind the record's 7-byte
        // head; the body would move it.
        const bool nextValid = Valid(next, InputPosition(), false);
        (mesh ? meshes : entities) = next;
        (mesh ? meshValid : entityValid) = nextValid;
        // The tag, not the chain, chooses the reader. Any other tag ends the reading without a
        // report, and the polygons built so far stay.
        if (tag == 'E')
            ReadEntity(build);
        else if (tag == 'M')
            ReadMesh(build);
        else
            return;
    }
}

}  // namespace

bool ImportFilmRoll()
{
    ResetInput();
    PStr255 line;
    ReadTextLine(line);
    if (!IsAborted() && IsText(line, "AutoCAD/AutoShade Film roll")) {
        BeginProgress(PS("Reading FilmRoll"), PS("File Position"), 1, InputSize());
        RefreshProgress();
        TableGroup build;
        if (build.Make()) {
            ReadRecords(build);
            build.Close(nullptr);
            if (!IsAborted())
                StepProgress(InputSize());
        }
    }
    // Reached on every path, including a first line that does not match, which builds nothing.
    CloseInput();
    return FinishImport();
}
