#ifndef GROUPBUILDING_H
#define GROUPBUILDING_H

#include "ModelMemory.h"

#include <cstddef>
#include <cstdint>

// What an importer keeps of the group it is building, with the building calls of
// ModelMemory.h on it.
struct BuildingGroup {
    ModelGroup* group = nullptr;
    char* base = nullptr;
    ModelCoordinate* coordinateStart = nullptr;
    ModelPolygon* polygonStart = nullptr;
    int32_t coordinateCount = 0;
    int32_t polygonCount = 0;

    // MakeGroup; false when it failed or the import is aborted.
    bool Make();
    // A table of `bytes` at the bottom, taken before the group's first polygon: the polygons
    // are built behind it. Null after the report (`message` with `number`) when it does not
    // fit beside `alsoNeeded` more bytes (the coordinates it stands for, say); every count
    // times size is taken in 64 bits.
    void* TakeTable(uint64_t bytes, uint64_t alsoNeeded, const char* message, int32_t number);
    // The table taken above is given back: the polygons built behind it move down over it.
    void DropTable(void* table, size_t bytes);
    // CloseGroup with the name (empty: the default name), then DiscardEmptyGroup.
    void Close(const unsigned char* name);
};

// A polygon record of n vertices, white or of the colour given, begun at the bottom with its
// entries empty; the caller has checked the room and fills the entries, then files it
// (InsertPolygon).
ModelPolygon* NewPolygonAtBottom(int32_t n, uint32_t colour = 0xFFFFFFFFu);

// For tests: true has InsertPolygon file every polygon the plain way, which its quick filing
// of the common polygon (3 or more vertices, none of them lost) is compared with.
void SetPlainPolygonFiling(bool plain);

// The end of every import: FinishGroups when groups exist and nothing aborted, then the
// progress item ends. Answers whether a model was built.
bool FinishImport();

#endif
