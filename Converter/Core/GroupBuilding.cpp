/*
 * Wraps the model memory calls for an importer: Make opens a group, TakeTable and DropTable hold a
 * temporary table below its polygons, NewPolygonAtBottom starts each record, Close ends the group
 * and FinishImport ends the import. Everything grows from the shared gModelMemory.bottom, so the
 * order of these calls decides the layout.
 */
#include "GroupBuilding.h"

#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

bool BuildingGroup::Make()
{
    return MakeGroup(&group, &base, &coordinateStart, &polygonStart, &coordinateCount,
                     &polygonCount) &&
           !IsAborted();
}

void* BuildingGroup::TakeTable(uint64_t bytes, uint64_t alsoNeeded, const char* message,
                            int32_t number)
{
    if (IsAborted())
        return nullptr;
    // The extra kArenaAlignment leaves room for the rounding done by ArenaSize.
    if (!ModelRoom(bytes + alsoNeeded + kArenaAlignment)) {
        ReportError(PS(message), number);
        return nullptr;
    }
    void* table = gModelMemory.bottom;
    gModelMemory.bottom += ArenaSize(size_t(bytes));
    // Polygons now begin behind the table, so a polygon built earlier would be lost to the group.
    polygonStart = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    return table;
}

// The size must be the one given to TakeTable, or the polygons would be moved from the wrong
// place.
void BuildingGroup::DropTable(void* table, size_t bytes)
{
    if (!table || IsAborted())
        return;
    char* start = static_cast<char*>(table);
    char* polygons = start + ArenaSize(bytes);
    // Source and target may overlap, hence memmove.
    std::memmove(start, polygons, size_t(gModelMemory.bottom - polygons));
    gModelMemory.bottom -= ArenaSize(bytes);
    polygonStart = reinterpret_cast<ModelPolygon*>(start);
}

void BuildingGroup::Close(const unsigned char* name)
{
    CloseGroup(group, base, coordinateStart, polygonStart, &coordinateCount, &polygonCount,
               name ? name : PS(""));
    DiscardEmptyGroup(&group);
}

ModelPolygon* NewPolygonAtBottom(int32_t n, uint32_t colour)
{
    ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    polygon->vertexCount = n;
    polygon->colour = colour;
    polygon->flags = 0;
    polygon->reserved = 0;
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < n; ++i) {
        v[i].flags = 0;
        v[i].coordinate = nullptr;
    }
    gModelMemory.bottom += PolygonRecordSize(n);
    return polygon;
}

bool FinishImport()
{
    TranslationState* state = CurrentState();
    const bool built = state->groupCount > 0 && !IsAborted();
    if (built)
        FinishGroups();
    // Runs after failure and abort too, so the progress item does not stay open.
    EndProgress();
    return built;
}
