/*
 * Turns the text into groups record by record: ImportTWGES checks the first line, then passes over
 * lines until an object tag and hands the rest of that record to ReadObject. That method reads the
 * counts, name and transform, puts the transformed vertices into the group's table, and calls
 * ReadPolygon for each polygon, which looks its vertices up there. Fields are found by counting
 * lines, so the order and size of the skips must match the record exactly.
 */
#include "TWGESFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWResourceFile.h"

// Most lines of a record stand at fixed places and are read past; only counts, colour
// numbers, the name, the transform, the vertices and the polygons' vertex indices are taken.

namespace {

constexpr int16_t kColourTable = 1004;

struct TWGES {
    FWHandle colours = nullptr;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t steps = 0;
};

void Skip(int32_t lines)
{
    for (int32_t i = 0; i < lines && !AtEndOfText() && !IsAborted(); ++i)
        ReadNextLine();
}

// A line whose first token is read past; the numbers after it.
int32_t IntLine()
{
    if (AtEndOfText())
        return 0;
    ReadToken();
    const int32_t value = LineIsEmpty() ? 0 : ReadIntToken();
    ReadNextLine();
    return value;
}

// Values the line does not supply stay 0, since all are cleared first; at the end of the text that
// is the whole result.
void RealLine(double* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = 0.0;
    if (AtEndOfText())
        return;
    ReadToken();
    for (int32_t i = 0; i < count && !LineIsEmpty(); ++i)
        values[i] = ReadRealToken();
    ReadNextLine();
}

void ReadPolygon(TWGES& file, TableGroup& build)
{
    Skip(1);
    const int32_t lines = IntLine();
    Skip(2);
    file.colour = ClutColourWord(file.colours, IntLine());
    Skip(3);
    if (IsAborted() || AtEndOfText())
        return;
    if (lines <= 0) {
        ReportError(PS("Bad number of lines"), lines);
        return;
    }
    // An "IL:" line may stand before the vertices; if so it is passed and the first token of the
    // following line read, so the ReadNextLine below ends the right line in both cases.
    if (BeginsWithText(ReadToken(), "IL:")) {
        ReadNextLine();
        if (!AtEndOfText())
            ReadToken();
    }
    ReadNextLine();
    if (!PolygonFits(lines, "Out of memory reading polygon", lines))
        return;
    ModelPolygon* polygon = NewPolygonAtBottom(lines, file.colour);
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t slot = 0; slot < lines && !IsAborted(); ++slot) {
        // Vertices stand in blocks of five, three lines each, with one extra line before slots 5,
        // 10 and so on.
        if (slot > 0 && slot % 5 == 0)
            Skip(1);
        int32_t index = -1;
        if (!AtEndOfText()) {
            ReadToken();
            ReadToken();
            index = LineIsEmpty() ? -1 : ReadIntToken();
            ReadNextLine();
        }
        Skip(2);
        if (IsAborted())
            return;
        if (index < 0 || index >= build.tableLength) {
            ReportError(PS("Vertex out of range"), index);
            return;
        }
        v[slot].coordinate = build.table[index];
    }
    // The last block is filled up to five: 7 vertices leave 3 empty slots, so 9 lines are passed;
    // 5 vertices leave none, which the outer remainder turns from 5 into 0.
    Skip(3 * ((5 - lines % 5) % 5));
    InsertPolygon(&polygon, &build.polygonCount);
}

void ReadObject(TWGES& file)
{
    TableGroup build;
    if (!build.Make())
        return;
    Skip(5);
    const int32_t vertexCount = IntLine();
    const int32_t polygonCount = IntLine();
    file.colour = ClutColourWord(file.colours, IntLine());
    Skip(7);
    PStr255 name = {0};
    if (!AtEndOfText()) {
        ReadToken();
        PStrCpy(name, TrimmedCopy(ReadRestOfLine()));
    }
    Skip(2);
    double t[15];
    for (int32_t row = 0; row < 5; ++row) {
        Skip(1);
        RealLine(t + 3 * row, 3);
    }
    Skip(1);
    double unused;
    RealLine(&unused, 1);

    ModelMatrix transform = kIdentityMatrix;
    // The 15 numbers fill the matrix row by row in fours, not in the threes they are read in:
    // t[7], from the third row read, goes to m[1][3]. Only m[3][3] keeps its identity value.
    for (int32_t i = 0; i < 15; ++i)
        transform.m[i / 4][i % 4] = t[i];
    if (!build.TakeVertexTable(vertexCount, "Out of memory reading coordinates", InputPosition()))
        return;
    for (int32_t i = 0; i < vertexCount && !AtEndOfText() && !IsAborted(); ++i) {
        StepWhenDue(&file.steps, InputPosition());
        Skip(1);
        double p[3];
        RealLine(p, 3);
        TransformPoint(&p[0], &p[1], &p[2], &transform);
        build.Add(float(p[0]), float(p[1]), float(p[2]));
    }
    // Without vertices the polygon lines stay unread here; the loop in ImportTWGES then passes
    // over them one by one.
    if (build.tableLength > 0) {
        for (int32_t j = 0; j < polygonCount && !AtEndOfText() && !IsAborted(); ++j) {
            StepWhenDue(&file.steps, InputPosition());
            ReadPolygon(file, build);
        }
    }
    build.DropVertexTable();
    build.Close(name);
}

}  // namespace

bool ImportTWGES()
{
    BeginTextInput();
    TWGES file;
    file.colours = GetClutResource(kColourTable);
    if (!file.colours) {
        ReportOSError(PS("Missing TWGES clut Resource"), FWResError());
        EndTextInput();
        return false;
    }
    PStr255 line;
    PStrCpy(line, ReadRestOfLine());
    if (line[0] <= 5 || !BeginsWithText(line, "ST:3S0")) {
        ReportNotAFile("Not a TWGES file: ", line);
        EndTextInput();
        return false;
    }
    BeginProgress(PS("Reading TWGES"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    PStr255 tag;
    PStrCpy(tag, PS("ST:3S0"));
    // The tag's line is already passed when the tag is tested, so ReadObject starts on the line
    // after it.
    while (!IsText(tag, "EOF") && !AtEndOfText() && !IsAborted()) {
        if (IsText(tag, "ST:OB"))
            ReadObject(file);
        if (AtEndOfText())
            break;
        PStrCpy(tag, ReadToken());
        ReadNextLine();
    }
    EndTextInput();
    StepProgress(InputSize());
    file.colours = nullptr;
    return FinishImport();
}
