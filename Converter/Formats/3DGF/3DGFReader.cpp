/*
 * Reads a 3DGF file into model groups. After the magic is checked, ReadRecords takes one record
 * after another and passes it to a handler by type: a point list or grid closes the open group and
 * starts a new one, polygon lists index the points of the open group, and colour lists either
 * recolour its polygons or change the current colour. The Reader struct carries the open group,
 * its point table and the current colour from record to record. A handler may stop anywhere in its
 * record, because ReadRecords then places the input at the record's end.
 */
#include "3DGFFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// A group's points become coordinates at once; their references are a table at the bottom
// that the polygon records (built behind it) index, and the polygons move down over it when
// the group ends. The current colour lasts across groups until a colour record changes it.

namespace {

// 4 bytes of magic, two 16-bit words, six floats and three 32-bit totals: 4 + 4 + 24 + 12. Only
// the magic is looked at when reading.
constexpr int32_t kHeaderSize = 44;
constexpr int32_t kPoints = 1;
constexpr int32_t kPolygons = 3;
constexpr int32_t kMeshGrid = 4;
constexpr int32_t kHeightGrid = 5;
constexpr int32_t kColours = 6;

// What one record leaves for the next. The table, the point count and lastCount are meaningful
// only while `open` is true; the colour outlives the group.
struct Reader {
    BuildingGroup build;
    bool open = false;
    int32_t kind = 0;
    ModelCoordinate** table = nullptr;
    size_t tableBytes = 0;
    int32_t points = 0;
    int64_t lastCount = 0;  // polygons of the last polygon record or grid of the open group
    uint32_t colour = 0xFFFFFFFFu;
    int64_t recordEnd = 0;
};

// Error reports take a 32-bit number, and a grid wrapped both ways can have 65535 x 65535 =
// 4294836225 cells, which is reported as 2147483647.
int32_t ReportedCount(int64_t count)
{
    return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

// Does nothing when no group is open, so it can be called before every new group and once more at
// the end. The table is dropped before Close, while its address and size are still known.
void EndGroup(Reader& r)
{
    if (!r.open)
        return;
    r.open = false;
    r.build.DropTable(r.table, r.tableBytes);
    r.table = nullptr;
    r.tableBytes = 0;
    const char* prefix = r.kind == kPoints     ? "Polygon Group "
                         : r.kind == kMeshGrid ? "Mesh Group"
                         : r.kind == kHeightGrid ? "Height Group "
                                                 : "Group ";
    PStr255 name;
    PStrCpy(name, PS(prefix));
    PStrAppend(name, NumToPStr(CurrentState()->groupCount));
    r.build.Close(name);
    // BeginGroup does not reset this, so it has to happen here: otherwise a colour list in the
    // next group could match the polygon count of this one.
    r.lastCount = 0;
}

// Closes the previous group first, so groups never overlap in memory. If Make fails, `open` stays
// false and later polygon lists are passed over.
bool BeginGroup(Reader& r, int32_t kind)
{
    EndGroup(r);
    r.build = BuildingGroup();
    if (!r.build.Make())
        return false;
    r.open = true;
    r.kind = kind;
    r.points = 0;
    return true;
}

// Room for the table of `count` points and their coordinates; the table is taken.
bool TakePointTable(Reader& r, uint64_t count)
{
    r.table = static_cast<ModelCoordinate**>(
        r.build.TakeTable(count * sizeof(ModelCoordinate*), count * kCoordinateRecordSize,
                          "Out of memory reading points", InputPosition()));
    // tableBytes keeps the zero that EndGroup left, so closing a group whose table could not be
    // taken drops no bytes.
    if (!r.table)
        return false;
    r.tableBytes = size_t(count) * sizeof(ModelCoordinate*);
    return true;
}

void AddPoint(Reader& r, float x, float y, float z)
{
    if ((r.points & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
    ModelCoordinate* c = NewCoordinate(&r.build.coordinateCount, x, y, z);
    // After an abort the coordinate is not entered, so r.points is exactly the number of filled
    // table entries, which is the bound ReadPolygons checks indices against.
    if (IsAborted())
        return;
    r.table[r.points++] = c;
}

void ReadPoints(Reader& r, int32_t size)
{
    if (!BeginGroup(r, kPoints))
        return;
    int64_t n = ReadUInt16BE();
    ReadUInt16BE();
    // A zero count means that the record's size decides. With 65536 points, too many for 16 bits,
    // the size is 12 x 65536 + 4 = 786436, and (786436 - 4) / 12 gives 65536 again.
    if (n == 0)
        n = size >= 4 ? (int64_t(size) - 4) / 12 : 0;
    if (!TakePointTable(r, uint64_t(n)))
        return;
    for (int64_t i = 0; i < n && !IsAborted(); ++i) {
        const float x = ReadFloatBE();
        const float y = ReadFloatBE();
        const float z = ReadFloatBE();
        if (IsAborted())
            break;
        AddPoint(r, x, y, z);
    }
}

void ReadPolygons(Reader& r)
{
    // Without points there is no table to index; the caller steps over the whole record.
    if (!r.open || r.points == 0)
        return;
    const int64_t m = ReadUInt16BE();
    ReadUInt16BE();
    ReadInt32BE();
    int64_t read = 0;
    // A count of zero means as many polygons as the record holds. 4 bytes is the smallest polygon
    // with a vertex: its vertex count and one index.
    while (!IsAborted() && (m > 0 ? read < m : InputLeftBefore(r.recordEnd) >= 4)) {
        if ((read & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(InputPosition());
        const int32_t k = ReadUInt16BE();
        if (IsAborted())
            break;
        if (uint64_t(PolygonRecordSize(k)) + kArenaAlignment >= uint64_t(FreeModelBytes())) {
            ReportError(PS("Out of memory creating vertices"), k);
            break;
        }
        ModelPolygon* polygon = NewPolygonAtBottom(k, r.colour);
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < k && !IsAborted(); ++i) {
            const int32_t number = ReadUInt16BE();
            if (IsAborted())
                break;
            if (number >= r.points) {
                ReportError(PS("Vertex out of range"), number);
                break;
            }
            v[i].coordinate = r.table[number];
        }
        if (IsAborted()) {
            // The record was built at the bottom but not inserted yet, so moving the bottom back
            // to its start removes the half-read polygon completely.
            gModelMemory.bottom = reinterpret_cast<char*>(polygon);
            break;
        }
        InsertPolygon(&polygon, &r.build.polygonCount);
        ++read;
    }
    // ReadColours applies a colour list only when its length equals this number.
    r.lastCount = m > 0 ? m : read;
}

// Bit 0 of the flags joins the last column to the first, bit 1 the last row to the first; the
// remainders bring the index back to 0 there. With c = 4, 3 rows and bit 0 set there are 4 x 2 = 8
// quads, and the one at i = 0, j = 3 has the indices 3, 0, 4, 7.
void MakeGridPolygons(Reader& r, int64_t c, int64_t rows, int32_t flags)
{
    const int64_t across = (flags & 1) ? c : c - 1;
    const int64_t down = (flags & 2) ? rows : rows - 1;
    const int64_t cells = across * down;
    r.lastCount = cells;
    // Room for all the quads is checked before the first is made, with the product in 64 bits.
    if (uint64_t(cells) * PolygonRecordSize(4) + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory creating polygons"), ReportedCount(cells));
        return;
    }
    IndexQuad quad{};
    quad.vertexCount = 4;
    quad.colour = r.colour;
    int64_t made = 0;
    for (int64_t i = 0; i < down && !IsAborted(); ++i) {
        for (int64_t j = 0; j < across && !IsAborted(); ++j) {
            if ((++made & 0xFF) == 0 && ProgressUpdateDue())
                StepProgress(InputPosition());
            const int64_t next = (i + 1) % rows;
            quad.indices[0] = int32_t(c * i + j);
            quad.indices[1] = int32_t(c * i + (j + 1) % c);
            quad.indices[2] = int32_t(c * next + (j + 1) % c);
            quad.indices[3] = int32_t(c * next + j);
            IndexQuadPoly(r.table, r.points, &r.build.polygonCount, quad);
        }
    }
}

void ReadGrid(Reader& r, int32_t kind)
{
    if (!BeginGroup(r, kind))
        return;
    const int64_t c = ReadUInt16BE();
    const int64_t rows = ReadUInt16BE();
    const int32_t flags = ReadInt16BE();
    ReadUInt16BE();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (kind == kHeightGrid) {
        x0 = ReadFloatBE();
        y0 = ReadFloatBE();
        x1 = ReadFloatBE();
        y1 = ReadFloatBE();
    }
    // The interpolation below divides by c - 1 and rows - 1, so both must be at least 2. The group
    // is already open and stays without points, so polygon lists that follow are ignored.
    if (IsAborted() || c < 2 || rows < 2)
        return;
    // Both sides reach 65535: the point count and its bytes are 64-bit figures.
    if (!TakePointTable(r, uint64_t(c * rows)))
        return;
    for (int64_t i = 0; i < rows && !IsAborted(); ++i) {
        for (int64_t j = 0; j < c && !IsAborted(); ++j) {
            float x, y, z;
            if (kind == kHeightGrid) {
                // A height grid stores only z; x and y are spread evenly between the two stored
                // corners. From x0 = 0 to x1 = 10 with 5 columns, column 2 lies at 2 x 10 / 4 = 5.
                x = float(x0 + double(j) * (double(x1) - x0) / double(c - 1));
                y = float(y0 + double(i) * (double(y1) - y0) / double(rows - 1));
                z = ReadFloatBE();
            } else {
                x = ReadFloatBE();
                y = ReadFloatBE();
                z = ReadFloatBE();
            }
            if (IsAborted())
                break;
            AddPoint(r, x, y, z);
        }
    }
    if (!IsAborted())
        MakeGridPolygons(r, c, rows, flags);
}

// Each component is 16 bits, of which the high byte is kept: 0x8080 becomes 0x80. Bit 1 of the
// flags means one grey value for all three components, bit 2 that a further word gives the top
// byte, which is otherwise 255.
uint32_t ReadColour(int32_t flags)
{
    uint32_t red, green, blue;
    if (flags & 2) {
        red = green = blue = ReadUInt16BE() >> 8;
    } else {
        red = ReadUInt16BE() >> 8;
        green = ReadUInt16BE() >> 8;
        blue = ReadUInt16BE() >> 8;
    }
    const uint32_t flag = (flags & 4) ? uint32_t(ReadUInt16BE() >> 8) : 255u;
    return flag << 24 | red << 16 | green << 8 | blue;
}

void ReadColours(Reader& r, int32_t size)
{
    int64_t n = ReadUInt16BE();
    const int32_t flags = ReadInt16BE();
    ReadInt32BE();
    if (IsAborted())
        return;
    const int32_t colourSize = ((flags & 2) ? 2 : 6) + ((flags & 4) ? 2 : 0);
    // As with points, a zero count is worked out from the size: a size of 24 with four words per
    // colour gives (24 - 8) / 8 = 2 colours.
    if (n == 0)
        n = size >= 8 ? (int64_t(size) - 8) / colourSize : 0;
    // An empty list puts the current colour back to opaque white, and a list of one replaces it;
    // both affect only polygons made afterwards. Longer lists go to polygons that exist already.
    if (n == 0) {
        r.colour = 0xFFFFFFFFu;
        return;
    }
    if (n == 1) {
        r.colour = ReadColour(flags);
        return;
    }
    if (!r.open || (flags & 1) || n != r.lastCount)
        return;
    ModelPolygon* polygon = r.build.polygonStart;
    for (int64_t i = 0; i < n && !IsAborted(); ++i) {
        const uint32_t colour = ReadColour(flags);
        if (IsAborted())
            break;
        if (i < r.build.polygonCount) {
            polygon->colour = colour;
            polygon = NextPolygon(polygon);
        } else {
            // Colours beyond the group's polygons become the current colour, the last one read
            // remaining.
            r.colour = colour;
        }
    }
}

void ReadRecords(Reader& r)
{
    const int64_t fileSize = InputSize();
    while (!IsAborted() && InputLeftBefore(fileSize) >= 8) {
        if (ProgressUpdateDue())
            StepProgress(InputPosition());
        const int32_t type = ReadInt32BE();
        int32_t size = ReadInt32BE();
        const int64_t left = InputLeftBefore(fileSize);
        // A negative size, or one past the end of the file, is cut to what is left, so recordEnd
        // never lies beyond the file.
        if (size < 0 || size > left)
            size = int32_t(left);
        r.recordEnd = InputPosition() + int64_t(size);
        switch (type) {
        case kPoints: ReadPoints(r, size); break;
        case kPolygons: ReadPolygons(r); break;
        case kMeshGrid:
        case kHeightGrid: ReadGrid(r, type); break;
        case kColours: ReadColours(r, size); break;
        default: break;
        }
        if (IsAborted())
            break;
        // Covers unknown record types and handlers that returned early or read less than the
        // record holds.
        PlaceInputAt(r.recordEnd);
    }
    // Runs after an abort too, so that the last group is closed in either case.
    EndGroup(r);
}

}  // namespace

// A wrong magic returns false before progress begins or any group is made; from there on the
// result is that of FinishImport.
bool Import3DGF()
{
    ResetInput();
    // The magic is the little-endian '3DGF'; a file too short for the header has none.
    unsigned char header[kHeaderSize];
    if (InputSize() < kHeaderSize || ReadBytes(header, kHeaderSize) != kHeaderSize ||
        std::memcmp(header, "FGD3", 4) != 0)
        return false;
    BeginProgress(PS("Reading 3DGF"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    Reader reader;
    ReadRecords(reader);
    StepProgress(InputSize());
    return FinishImport();
}
