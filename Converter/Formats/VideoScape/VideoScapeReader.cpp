/*
 * Holds the palette with its nearest-colour search, and turns the text into a group whose polygons
 * point at shared coordinates. ImportVideoScape checks the first line and calls ReadObject, which
 * has ReadVertices fill a table from vertex number to coordinate and then ReadPolygons resolve
 * numbers through it until the text ends. A polygon under construction is the last record at the
 * bottom of the model memory, so setting gModelMemory.bottom back to it discards it.
 */
#include "VideoScapeFormat.h"
#include "VideoScapePalette.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// The file is one group: its vertices become coordinates at once, their references kept in a
// table at the bottom that the polygons (built behind it) index; the polygons then move down
// over the table.

const uint32_t kVideoScapePalette[16] = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080,
    0xFF804000, 0xFF808080, 0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF,
    0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};

// Works on the squared differences of the three channels and ignores the top byte. 0xFF000090 is
// 16 away from entry 1 in blue (256) and 111 from entry 9 (12321), so it gives 1; black gives 0,
// though entry 8 is black too.
int32_t NearestVideoScapeColour(uint32_t colour)
{
    const int32_t r = int32_t(colour >> 16 & 0xFF);
    const int32_t g = int32_t(colour >> 8 & 0xFF);
    const int32_t b = int32_t(colour & 0xFF);
    int32_t best = 0;
    int64_t bestDistance = -1;
    for (int32_t i = 0; i < 16; ++i) {
        const uint32_t p = kVideoScapePalette[i];
        const int64_t dr = r - int32_t(p >> 16 & 0xFF);
        const int64_t dg = g - int32_t(p >> 8 & 0xFF);
        const int64_t db = b - int32_t(p & 0xFF);
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

namespace {

struct Build : BuildingGroup {
    ModelCoordinate** table = nullptr;
    int32_t vertexCount = 0;
    size_t tableBytes = 0;
};

bool Room(uint64_t bytes)
{
    return bytes + kArenaAlignment < uint64_t(FreeModelBytes());
}

void ReadVertices(Build& build)
{
    const int32_t n = ReadIntTokenAndNextLine();
    if (IsAborted())
        return;
    // A negative count becomes a huge one, so it asks for more memory than there can be instead of
    // wrapping to some other size; the division by 256 keeps the products below 2^63 for records
    // of up to 256 bytes.
    const uint64_t count = n < 0 ? uint64_t(INT64_MAX) / 256 : uint64_t(n);
    build.table = static_cast<ModelCoordinate**>(
        build.TakeTable(count * sizeof(ModelCoordinate*), count * kCoordinateRecordSize,
                        "Out of memory reading coordinates", InputPosition()));
    if (!build.table)
        return;
    build.tableBytes = size_t(n) * sizeof(ModelCoordinate*);
    uint32_t records = 0;
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        if ((++records & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(InputPosition());
        // Three statements, because the order in which function arguments are evaluated is not
        // fixed and the tokens must be taken in turn.
        const float x = float(ReadRealToken());
        const float y = float(ReadRealToken());
        const float z = float(ReadRealTokenAndNextLine());
        if (IsAborted())
            break;
        build.table[i] = NewCoordinate(&build.coordinateCount, x, y, z);
        // Raised only once the slot is filled, so any index from 0 up to but not including it has
        // a table entry.
        build.vertexCount = i + 1;
    }
    if (IsAborted())
        build.vertexCount = 0;
}

// The polygon as read becomes the two-vertex polygons along its edges, the first from its
// last vertex to its first.
void FileAsEdges(Build& build, ModelPolygon* polygon)
{
    const int32_t c = polygon->vertexCount;
    if (!Room(uint64_t(c) * (PolygonRecordSize(2) + sizeof(ModelCoordinate*)) + kArenaAlignment)) {
        gModelMemory.bottom = reinterpret_cast<char*>(polygon);
        ReportError(PS("Out of memory converting polygon"), c);
        return;
    }
    // The vertices move aside first, since the edges are built where the polygon lies.
    ModelCoordinate** corners = reinterpret_cast<ModelCoordinate**>(
        gModelMemory.top - ArenaSize(size_t(c) * sizeof(ModelCoordinate*)));
    // The array borrows the upper end of the free space without moving top; the Room test above
    // counted it along with the edges, which grow towards it from below.
    for (int32_t i = 0; i < c; ++i)
        corners[i] = PolygonVertices(polygon)[i].coordinate;
    const uint32_t colour = polygon->colour;
    gModelMemory.bottom = reinterpret_cast<char*>(polygon);
    for (int32_t i = 0; i < c && !IsAborted(); ++i) {
        ModelPolygon* edge = NewPolygonAtBottom(2, colour);
        ModelVertex* v = PolygonVertices(edge);
        v[0].flags = 0;
        // The previous corner; adding c keeps the remainder from going negative. With 4 corners i
        // = 0 gives 3, so the edges run 3-0, 0-1, 1-2, 2-3.
        v[0].coordinate = corners[(i + c - 1) % c];
        v[1].flags = 0;
        v[1].coordinate = corners[i];
        InsertPolygon(&edge, &build.polygonCount);
    }
}

// One polygon line; answers its colour number.
int32_t ReadPolygon(Build& build)
{
    const int32_t c = ReadIntToken();
    if (IsAborted())
        return 0;
    if (c <= 0) {
        ReadNextLine();
        return 0;
    }
    if (!Room(PolygonRecordSize(c))) {
        ReportError(PS("Out of memory reading polygon"), c);
        return 0;
    }
    ModelPolygon* polygon = NewPolygonAtBottom(c, 0);
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < c && !IsAborted(); ++i) {
        const int32_t index = ReadIntToken();
        // A polygon may run over several lines, so a used-up line is left before the next number,
        // be it an index or the colour.
        if (LineIsEmpty())
            ReadNextLine();
        if (IsAborted())
            break;
        if (index < 0 || index >= build.vertexCount) {
            ReportError(PS("Vertex out of range"), index);
            break;
        }
        v[i].coordinate = build.table[index];
    }
    const int32_t colour = ReadIntTokenAndNextLine();
    if (IsAborted()) {
        gModelMemory.bottom = reinterpret_cast<char*>(polygon);
        return 0;
    }
    polygon->colour = kVideoScapePalette[AbsInt(colour) % 16];
    // Bit 7 does not matter here: 178 gives 50, which lies in 48 to 63, so a polygon of three or
    // more vertices becomes edges in palette entry 178 % 16 = 2. Negative numbers can qualify too:
    // -75 gives 53.
    const int32_t low = colour & 0x7F;
    if (c >= 3 && colour < 256 && low >= 48 && low <= 63)
        FileAsEdges(build, polygon);
    else
        InsertPolygon(&polygon, &build.polygonCount);
    return colour;
}

void ReadPolygons(Build& build)
{
    uint32_t records = 0;
    while (!AtEndOfText() && !IsAborted()) {
        if ((++records & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(InputPosition());
        // A line with nothing on it holds no polygon.
        if (LineIsEmpty()) {
            ReadNextLine();
            continue;
        }
        if (ReadPolygon(build) < 0) {
            // The count of the detail polygons that follow; they are read as any other.
            ReadIntTokenAndNextLine();
        }
    }
}

void ReadObject()
{
    Build build;
    if (!build.Make())
        return;
    ReadVertices(build);
    if (build.vertexCount > 0)
        ReadPolygons(build);
    // The polygons hold coordinate references, not table slots, so the table can go once they have
    // been read.
    build.DropTable(build.table, build.tableBytes);
    build.Close(nullptr);
}

}  // namespace

bool ImportVideoScape()
{
    BeginTextInput();
    unsigned char* first = ReadRestOfLine();
    if (first[0] < 4 || std::memcmp(first + 1, "3DG1", 4) != 0) {
        unsigned char* message = PStrCpy(PStrNext(), PS("Not a VideoScape file: "));
        // A Pascal string holds 255 characters at most; the message takes 23, so no more than 232
        // of the line are appended.
        if (first[0] > 255 - message[0])
            first[0] = static_cast<unsigned char>(255 - message[0]);
        PStrAppend(message, first);
        ReportMessage(message);
    }
    BeginProgress(PS("Reading VideoScape"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    while (!AtEndOfText() && !IsAborted())
        ReadObject();
    EndTextInput();
    StepProgress(InputSize());
    return FinishImport();
}
