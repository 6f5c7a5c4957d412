#ifndef READERSTEPS_H
#define READERSTEPS_H

// Small steps that the readers of the older formats share.

#include "GroupBuilding.h"

#include <cstdint>

// The progress value once in 256 calls, when an update is due.
void StepWhenDue(uint32_t* counter, int32_t value);

// Room at the bottom for a polygon of n vertices (n taken in 64 bits, a negative n never
// fits); false after the report of `message` with `number`.
bool PolygonFits(int64_t n, const char* message, int32_t number);

// Whether the length-prefixed text is exactly `text`; BeginsWithText: whether it starts so.
bool IsText(const unsigned char* p, const char* text);
bool BeginsWithText(const unsigned char* p, const char* text);

// A group whose coordinates are made in file order into a table of references at the bottom,
// which the polygons (built behind it) index.
struct TableGroup : BuildingGroup {
    ModelCoordinate** table = nullptr;
    int32_t tableLength = 0;
    size_t tableBytes = 0;

    // The table of `count` references; false after the report when it does not fit beside
    // the coordinates.
    bool TakeVertexTable(int64_t count, const char* message, int32_t number);
    // The next coordinate into the table.
    void Add(float x, float y, float z);
    // The polygons move down over the table.
    void DropVertexTable();
};

#endif
