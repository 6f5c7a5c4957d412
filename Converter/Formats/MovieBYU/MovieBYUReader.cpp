#include "MovieBYUFormat.h"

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

// The part table, the coordinates and the connectivity list are read into working tables at
// the bottom of the model memory; the groups are built behind them and finally moved down
// over them. Numbers of the coordinate and connectivity sections are split by a scanner of
// their own, since files put them in fixed fields that may run into each other.

namespace {

// The rest of the current line, as the scanner sees it.
PStr255 gRest;

bool IsSkipped(unsigned char c)
{
    return c <= 32 || c == ',';
}

void TrimRest(int32_t from)
{
    // from is the 1-based position of the first character kept.
    int32_t at = from;
    while (at <= gRest[0] && IsSkipped(gRest[at]))
        ++at;
    const int32_t left = gRest[0] - at + 1;
    if (left > 0)
        std::memmove(gRest + 1, gRest + at, size_t(left));
    gRest[0] = static_cast<unsigned char>(left > 0 ? left : 0);
}

// False at the end of the text.
// The text ending before the numbers its header counts is a file cut short.
bool FillRest()
{
    while (gRest[0] == 0) {
        if (AtEndOfText()) {
            ReportError(PS("Read past last line of file"), TextLineCounter());
            return false;
        }
        PStrCpy(gRest, ReadRestOfLine());
        TrimRest(1);
    }
    return true;
}

// The end of a number in gRest: the 1-based position of the character that ends it, or
// gRest[0] + 1 when it runs to the end of the line. Into text goes what is converted.
int32_t ScanReal(unsigned char* text)
{
    text[0] = 0;
    bool exponentPending = false;
    int32_t i = 1;
    for (; i <= gRest[0]; ++i) {
        const unsigned char c = gRest[i];
        if (c >= '0' && c <= '9') {
            exponentPending = false;
        } else if (c == '.') {
        } else if (c == 'E' || c == 'e') {
            exponentPending = true;
        } else if (c == '+' || c == '-') {
            if (i > 1 && !exponentPending)
                break;
            exponentPending = false;
        } else if (c == ' ' && exponentPending) {
            // A blank where the exponent's sign belongs, as in "1.0E 02".
            exponentPending = false;
            text[++text[0]] = '+';
            continue;
        } else {
            break;
        }
        text[++text[0]] = c;
    }
    return i;
}

int32_t ScanInteger(unsigned char* text)
{
    text[0] = 0;
    int32_t i = 1;
    for (; i <= gRest[0]; ++i) {
        const unsigned char c = gRest[i];
        if (!((c >= '0' && c <= '9') || (i == 1 && (c == '+' || c == '-'))))
            break;
        text[++text[0]] = c;
    }
    return i;
}

// What follows the number: the rest of the line from the sign that ended it, or after the
// character that ended it.
void ConsumeNumber(int32_t end)
{
    if (end > gRest[0]) {
        gRest[0] = 0;
        return;
    }
    const unsigned char c = gRest[end];
    TrimRest(c == '+' || c == '-' ? end : end + 1);
}

float NextReal()
{
    if (!FillRest())
        return 0.0f;
    PStr255 text;
    const int32_t end = ScanReal(text);
    ConsumeNumber(end);
    return float(PStrToReal(text));
}

int32_t NextInteger()
{
    if (!FillRest())
        return 0;
    PStr255 text;
    const int32_t end = ScanInteger(text);
    ConsumeNumber(end);
    return PStrToInt(text);
}

// A header or part-table number: the next token, on the next line when this one is used up.
int32_t NextToken()
{
    while (LineIsEmpty() && !AtEndOfText())
        ReadNextLine();
    return ReadIntToken();
}

void StepIfDue(uint32_t* records)
{
    if ((++*records & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

// A working table of count entries of `size` bytes at the bottom, or null after the report.
void* TakeTable(int32_t count, size_t size, const char* message)
{
    const uint64_t bytes = uint64_t(uint32_t(count)) * size;
    if (bytes + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS(message), count);
        return nullptr;
    }
    void* table = gModelMemory.bottom;
    gModelMemory.bottom += ArenaSize(size_t(bytes));
    return table;
}

struct Tables {
    int32_t parts = 0;
    int32_t* partTable = nullptr;  // first and last polygon (or running last) per part
    int32_t coordinates = 0;
    float* coordinateTable = nullptr;
    int32_t entries = 0;
    int32_t* connectivity = nullptr;
    bool cumulative = false;
};

bool ReadTables(Tables& t)
{
    t.parts = NextToken();
    if (LineIsEmpty())
        ReadNextLine();
    t.coordinates = NextToken();
    const int32_t polygons = NextToken();
    t.entries = NextToken();
    t.cumulative = !LineIsEmpty();
    ReadNextLine();
    if (IsAborted())
        return false;
    if (t.parts <= 0) {
        ReportError(PS("Group count is <= 0"), t.parts);
        return false;
    }
    if (t.coordinates <= 0) {
        ReportError(PS("Coordinate count is <= 0"), t.coordinates);
        return false;
    }
    if (polygons <= 0) {
        ReportError(PS("Polygon count is <= 0"), polygons);
        return false;
    }
    if (t.entries <= 0) {
        ReportError(PS("Vetex count <= 0"), t.entries);
        return false;
    }

    t.partTable = static_cast<int32_t*>(TakeTable(t.parts, 2 * sizeof(int32_t),
                                                  "Out of memory reading groups"));
    if (!t.partTable)
        return false;
    for (int32_t i = 0; i < 2 * t.parts && !IsAborted(); ++i)
        t.partTable[i] = NextToken();
    ReadNextLine();
    gRest[0] = 0;

    t.coordinateTable = static_cast<float*>(TakeTable(t.coordinates, 3 * sizeof(float),
                                                      "Out of memory reading coordinates"));
    if (!t.coordinateTable)
        return false;
    uint32_t records = 0;
    for (int32_t i = 0; i < 3 * t.coordinates && !IsAborted(); ++i) {
        if (i % 3 == 0)
            StepIfDue(&records);
        t.coordinateTable[i] = NextReal();
    }
    t.connectivity = static_cast<int32_t*>(TakeTable(t.entries, sizeof(int32_t),
                                                     "Out of memory reading vertices"));
    if (!t.connectivity)
        return false;
    for (int32_t i = 0; i < t.entries && !IsAborted(); ++i) {
        StepIfDue(&records);
        const int32_t entry = NextInteger();
        const int32_t magnitude = AbsInt(entry);
        if (magnitude < 1 || magnitude > t.coordinates) {
            ReportError(PS("Vertex out of range"), entry);
            return false;
        }
        t.connectivity[i] = entry;
    }
    StepProgress(InputSize());
    return !IsAborted();
}

void BuildParts(const Tables& t)
{
    int32_t cursor = 0;
    int32_t previousLast = 0;
    for (int32_t part = 0; part < t.parts && !IsAborted(); ++part) {
        const int32_t first = t.partTable[2 * part];
        const int32_t last = t.partTable[2 * part + 1];
        const int64_t count = t.cumulative ? int64_t(last) - previousLast : int64_t(last) - first + 1;
        previousLast = last;
        BuildingGroup build;
        if (!build.Make())
            return;
        if (count <= 0)
            ReportError(PS("lastPoly>vertexCount"), int32_t(count));
        for (int64_t p = 0; p < count && cursor < t.entries && !IsAborted(); ++p) {
            if (uint64_t(PolygonRecordSize(0)) + kArenaAlignment >= uint64_t(FreeModelBytes())) {
                ReportError(PS("Out of memory reading polygon"), build.polygonCount);
                break;
            }
            ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
            polygon->vertexCount = 0;
            polygon->colour = 0xFFFFFFFFu;
            polygon->flags = 0;
            polygon->reserved = 0;
            gModelMemory.bottom += PolygonRecordSize(0);
            bool closed = false;
            while (!closed && cursor < t.entries && !IsAborted()) {
                if (uint64_t(sizeof(ModelVertex) + kCoordinateRecordSize) + kArenaAlignment >=
                    uint64_t(FreeModelBytes())) {
                    ReportError(PS("Out of memory reading vertex"), polygon->vertexCount);
                    break;
                }
                const int32_t entry = t.connectivity[cursor++];
                closed = entry < 0;
                const float* c = t.coordinateTable + 3 * size_t(AbsInt(entry) - 1);
                ModelVertex* v = PolygonVertices(polygon) + polygon->vertexCount;
                v->flags = 0;
                v->coordinate = NewCoordinate(&build.coordinateCount, c[0], c[1], c[2]);
                ++polygon->vertexCount;
                gModelMemory.bottom += sizeof(ModelVertex);
            }
            InsertPolygon(&polygon, &build.polygonCount);
        }
        build.Close(nullptr);
    }
}

}  // namespace

bool ImportMovieBYU()
{
    BeginTextInput();
    BeginProgress(PS("Reading Movie.BYU"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    gRest[0] = 0;
    char* const start = gModelMemory.bottom;
    Tables tables;
    if (ReadTables(tables)) {
        BuildParts(tables);
        if (ModelGroup* built = gModelMemory.firstGroup)
            RelocateGroups(built, int32_t(start - reinterpret_cast<char*>(built)));
    }
    EndTextInput();
    return FinishImport();
}
