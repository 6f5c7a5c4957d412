/*
 * Holds the checks, reports and memory steps that several readers repeat. A reader with a vertex
 * table makes its group, takes the table, adds coordinates to it, builds polygons behind it and
 * drops the table before closing the group. ImportMarkedFile puts the progress, the refusal and
 * the closing of the input around a reader's own function.
 */
#include "ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TextInput.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// The caller keeps the counter, so the steps of several loops can run on in one count;
// ProgressUpdateDue is asked on calls 256, 512 and so on.
void StepWhenDue(uint32_t* counter, int32_t value)
{
    if ((++*counter & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(value);
}

bool PolygonFits(int64_t n, const char* message, int32_t number)
{
    if (IsAborted())
        return false;
    // The limit on n comes first and keeps the 64-bit product below it from overflowing.
    if (n < 0 || uint64_t(n) > uint64_t(INT32_MAX) ||
        !ModelRoom(PolygonRecordSize(0) + uint64_t(n) * sizeof(ModelVertex) + kArenaAlignment)) {
        ReportError(PS(message), number);
        return false;
    }
    return true;
}

bool TableGroup::TakeVertexTable(int64_t count, const char* message, int32_t number)
{
    // A negative count is refused as the largest would be.
    const uint64_t n = count < 0 ? uint64_t(INT64_MAX) / 256 : uint64_t(count);
    // Two sizes are handed over, the references and the coordinate records they will point to, so
    // a count is refused before the first coordinate is made.
    table = static_cast<ModelCoordinate**>(
        TakeTable(n * sizeof(ModelCoordinate*), n * kCoordinateRecordSize, message, number));
    if (!table)
        return false;
    tableBytes = size_t(n) * sizeof(ModelCoordinate*);
    tableLength = 0;
    return true;
}

void TableGroup::Add(float x, float y, float z)
{
    if (IsAborted())
        return;
    // The length is not checked here: a caller must add no more than the count it took the table
    // for.
    table[tableLength++] = NewCoordinate(&coordinateCount, x, y, z);
}

void TableGroup::DropVertexTable()
{
    DropTable(table, tableBytes);
    table = nullptr;
}

bool BeginsWithText(const unsigned char* p, const char* text)
{
    const size_t n = std::strlen(text);
    // The length is compared first, so a text shorter than `text` is not compared past its end.
    return p[0] >= n && std::memcmp(p + 1, text, n) == 0;
}

bool IsText(const unsigned char* p, const char* text)
{
    return p[0] == std::strlen(text) && BeginsWithText(p, text);
}

void ReportNotAFile(const char* text, const unsigned char* line)
{
    PStr255 message;
    PStrCpy(message, PS(text));
    PStrAppend(message, line);
    ReportError(message, 0);
}

bool CountsAreGiven(int32_t coordinates, int32_t polygons)
{
    if (coordinates == 0)
        ReportMessage(PS("Coordinate count is zero"));
    else if (polygons == 0)
        ReportMessage(PS("Polygon count is zero"));
    return coordinates != 0 && polygons != 0;
}

bool NextNumberOverLines(int32_t* value)
{
    // The end of the text is looked at only on an empty line, so a number on the last line is
    // still read.
    while (LineIsEmpty()) {
        if (AtEndOfText())
            return false;
        ReadNextLine();
    }
    *value = ReadIntToken();
    return !IsAborted();
}

void MoveGroupsDownTo(char* start)
{
    if (ModelGroup* built = gModelMemory.firstGroup)
        RelocateGroups(built, int32_t(start - reinterpret_cast<char*>(built)));
}

void TableGroup::ReadSinglesBE(int32_t count, uint32_t* steps)
{
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        StepWhenDue(steps, InputPosition());
        const float x = ReadFloatBE();
        const float y = ReadFloatBE();
        const float z = ReadFloatBE();
        Add(x, y, z);
    }
}

void TableGroup::FinishFile()
{
    // The table goes before Close, so the polygons have moved to their final place when the group
    // is closed.
    DropVertexTable();
    StepProgress(InputSize());
    Close(nullptr);
}

bool ImportMarkedFile(bool marked, const char* title, void (*read)(), const char* refusal,
                      int32_t number)
{
    // After an earlier abort, such as a failed read of the mark, nothing is read or refused, but
    // the input is still closed.
    if (!IsAborted()) {
        if (marked) {
            BeginProgress(PS(title), PS("File Position"), 1, InputSize());
            RefreshProgress();
            read();
        } else {
            ReportError(PS(refusal), number);
        }
    }
    CloseInput();
    return FinishImport();
}
