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

// The report of a first line that is not the format's: the text, the line and 0.
void ReportNotAFile(const char* text, const unsigned char* line);

// The vertex and polygon counts of a file that lists both; false after the report of a
// count of zero.
bool CountsAreGiven(int32_t coordinates, int32_t polygons);

// The next number of a text entry that may go on over lines; false when the text ends.
bool NextNumberOverLines(int32_t* value);

// The frame of a binary import whose file opens with a mark: when `marked`, the progress
// item `title` (by file position) and `read`; otherwise the report of `refusal` with
// `number`. The input is closed and the import finished either way.
bool ImportMarkedFile(bool marked, const char* title, void (*read)(), const char* refusal,
                      int32_t number);

// The groups built since `start` (the first of them the model's first) move down to it over
// the reader's scratch data.
void MoveGroupsDownTo(char* start);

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
    // `count` big-endian single triples into the table, stepping the progress.
    void ReadSinglesBE(int32_t count, uint32_t* steps);
    // The polygons move down over the table.
    void DropVertexTable();
    // The last of a one-group file: the table dropped, the progress at the end of the file,
    // the group closed with its default name.
    void FinishFile();
};

#endif
