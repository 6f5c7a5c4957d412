#include "ReaderSteps.h"

#include "ModelMemory.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

void StepWhenDue(uint32_t* counter, int32_t value)
{
    if ((++*counter & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(value);
}

bool PolygonFits(int64_t n, const char* message, int32_t number)
{
    if (IsAborted())
        return false;
    if (n < 0 || uint64_t(n) > uint64_t(INT32_MAX) ||
        PolygonRecordSize(0) + uint64_t(n) * sizeof(ModelVertex) + kArenaAlignment >=
            uint64_t(FreeModelBytes())) {
        ReportError(PS(message), number);
        return false;
    }
    return true;
}

bool TableGroup::TakeVertexTable(int64_t count, const char* message, int32_t number)
{
    // A negative count is refused as the largest would be.
    const uint64_t n = count < 0 ? uint64_t(INT64_MAX) / 256 : uint64_t(count);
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
    return p[0] >= n && std::memcmp(p + 1, text, n) == 0;
}

bool IsText(const unsigned char* p, const char* text)
{
    return p[0] == std::strlen(text) && BeginsWithText(p, text);
}
