/*
 * Reads the text record by record into a single group. ReadRecords takes the code that opens a
 * record and passes the point lines to ReadPolygon or ReadPolyline, or changes the colour held in
 * the Reader, which later records then use. Each branch must leave the input at the start of the
 * next record, because the next number read is taken as a code.
 */
#include "MPSFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

// A record's code is the first number of its line: 0 ends the file, 65536 + n announces a
// filled polygon of n point lines, -65536 or less a colour change with the colour on the same
// line, and any other m a polyline of |m| point lines.

namespace {

constexpr int64_t kPolygonBase = 65536;

struct Reader : BuildingGroup {
    uint32_t colour = 0xFFFFFFFFu;
};

int32_t ClampByte(int32_t value)
{
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// One point line; false at the end of the text.
bool ReadPoint(float* x, float* y, float* z)
{
    if (AtEndOfText())
        return false;
    *x = float(ReadRealToken());
    *y = float(ReadRealToken());
    *z = float(ReadRealTokenAndNextLine());
    // An abort during the three reads also gives false, so callers drop the half-read point.
    return !IsAborted();
}

void ReadPolygon(Reader& reader, int64_t n)
{
    ReadNextLine();
    if (n <= 0)
        return;
    // Room for the worst case, in which every point needs a coordinate record of its own. It is
    // checked before the polygon is begun, because the vertices are then filled in behind a record
    // that still counts 0 of them.
    const uint64_t need = uint64_t(PolygonRecordSize(0)) + uint64_t(n) * sizeof(ModelVertex) +
                          uint64_t(n) * kCoordinateRecordSize + kArenaAlignment;
    if (need >= uint64_t(FreeModelBytes()) || n > INT32_MAX) {
        ReportError(PS("Out of memory reading polygon"), int32_t(n > INT32_MAX ? INT32_MAX : n));
        return;
    }
    ModelPolygon* polygon = NewPolygonAtBottom(0, reader.colour);
    ModelVertex* v = PolygonVertices(polygon);
    int32_t read = 0;
    float x, y, z;
    while (read < n && ReadPoint(&x, &y, &z)) {
        v[read].flags = 0;
        v[read].coordinate = NewCoordinate(&reader.coordinateCount, x, y, z);
        if (IsAborted())
            break;
        ++read;
        if ((read & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(InputPosition());
    }
    // The count is what was really read, so a text that ends early gives a shorter polygon. It
    // must be set before NextPolygon works out where the record ends.
    polygon->vertexCount = read;
    gModelMemory.bottom = reinterpret_cast<char*>(NextPolygon(polygon));
    if (read == 0 || IsAborted()) {
        // Moving bottom back to the record's start gives up the unfinished polygon.
        gModelMemory.bottom = reinterpret_cast<char*>(polygon);
        return;
    }
    InsertPolygon(&polygon, &reader.polygonCount);
}

// Turns the line into separate two-vertex polygons. Each point is the end of one segment and is
// then copied to be the start of the next, so 4 points give 3 segments and a single point gives
// none.
void ReadPolyline(Reader& reader, int64_t points)
{
    ReadNextLine();
    CoordQuad segment{};
    segment.vertexCount = 2;
    segment.colour = reader.colour;
    float x, y, z;
    for (int64_t i = 0; i < points && ReadPoint(&x, &y, &z); ++i) {
        segment.x[1] = x;
        segment.y[1] = y;
        segment.z[1] = z;
        if (i > 0 && !CoordQuadPoly(&reader.coordinateCount, &reader.polygonCount, segment))
            break;
        if (IsAborted())
            break;
        segment.x[0] = x;
        segment.y[0] = y;
        segment.z[0] = z;
        if ((i & 0xFF) == 0xFF && ProgressUpdateDue())
            StepProgress(InputPosition());
    }
}

void ReadRecords(Reader& reader)
{
    while (!AtEndOfText() && !IsAborted()) {
        if (ProgressUpdateDue())
            StepProgress(InputPosition());
        const int64_t code = ReadIntToken();
        if (IsAborted() || code == 0)
            return;
        // 65540 announces a polygon of 65540 - 65536 = 4 points; 5 and -5 both announce a polyline
        // of 5.
        if (code >= kPolygonBase) {
            ReadPolygon(reader, code - kPolygonBase);
        } else if (code <= -kPolygonBase) {
            // The colour is read without moving to the next line first, unlike the points.
            // Components 300, -5 and 16 are clamped to 255, 0 and 16 and give 0xFFFF0010.
            const int32_t red = ClampByte(ReadIntToken());
            const int32_t green = ClampByte(ReadIntToken());
            const int32_t blue = ClampByte(ReadIntTokenAndNextLine());
            reader.colour = 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 |
                            uint32_t(blue);
        } else {
            ReadPolyline(reader, code < 0 ? -code : code);
        }
    }
}

}  // namespace

bool ImportMPS()
{
    BeginTextInput();
    BeginProgress(PS("Reading MPS"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    Reader reader;
    // If the group cannot be made, reading is skipped but the text input is still ended and
    // FinishImport still gives the result.
    if (reader.Make()) {
        ReadRecords(reader);
        reader.Close(nullptr);
    }
    EndTextInput();
    StepProgress(InputSize());
    return FinishImport();
}
