#ifndef MODELMEMORY_H
#define MODELMEMORY_H

#include "FWHandle.h"
#include "ModelCoordinate.h"
#include "ModelGroup.h"
#include "ModelGroupChunk.h"
#include "ModelPolygon.h"
#include "QuadPolygon.h"

#include <cstddef>
#include <cstdint>

// The model memory: one block used from both ends. Group records, group chunks and polygons
// grow up from the bottom; coordinates grow down from the top; the free space between the two
// pointers is everybody's scratch space. Records follow this build's sizes (the constants
// below); every count that goes into the block is checked against the free space first, and
// every failure is reported through the translation code's reporting, which sets the abort
// flag. Every call does nothing once the abort flag is set.

struct ModelMemory {
    FWHandle block;  // null when no model memory is allocated
    int32_t blockSize;
    char* bottomBase;  // start of the block
    char* topBase;     // end of the block: coordinate i of the first group is topBase - (i+1)
    char* bottom;      // next free byte at the bottom
    char* top;         // lowest byte in use at the top
    ModelGroup* firstGroup;
    ModelGroup* lastGroup;
    FWHandle hashBlock;
    ModelCoordinate** hashTable;  // kHashBuckets chain heads; cleared by MakeGroup
    FWHandle detonateBlock;
    char* detonateStart;
    char* detonateEnd;
    // A block allocated for the largest model memory while the import runs at a smaller
    // setting (AllocGrowingModelMemory): heldBack bytes of the free space are not counted,
    // so that the arena is exactly as full as in a block of grownSize, the setting in effect.
    // Both 0 for a block of the setting's own size.
    size_t heldBack;
    int32_t grownSize;
    int32_t grownReserve;
};

extern ModelMemory gModelMemory;

constexpr int32_t kHashBuckets = 65536;
constexpr size_t kArenaAlignment = 8;
constexpr size_t kGroupRecordSize = sizeof(ModelGroup);
constexpr size_t kCoordinateRecordSize = sizeof(ModelCoordinate);
constexpr size_t kChunkHeaderSize = sizeof(ModelGroupChunk);
constexpr int32_t kModelMemoryReserve = 0x8000;

static_assert(sizeof(ModelGroup) % kArenaAlignment == 0, "group records keep the arena aligned");
static_assert(sizeof(ModelCoordinate) % alignof(ModelCoordinate) == 0, "coordinates tile");
static_assert(sizeof(ModelPolygon) % kArenaAlignment == 0 &&
                  sizeof(ModelVertex) % kArenaAlignment == 0,
              "polygon records keep the arena aligned");

// Bytes rounded up to the arena's alignment.
constexpr size_t ArenaSize(size_t bytes)
{
    return (bytes + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
}

inline size_t FreeModelBytes()
{
    const size_t gap = size_t(gModelMemory.top - gModelMemory.bottom);
    return gap > gModelMemory.heldBack ? gap - gModelMemory.heldBack : 0;
}

// The end of the free space that the arena counts (FreeModelBytes() above the bottom).
inline char* FreeSpaceEnd()
{
    return gModelMemory.bottom + FreeModelBytes();
}

// Whether `bytes` fit in the free space and leave it non-empty (bytes < FreeModelBytes()),
// for the checks that report running out of memory when they fail. In a growing block
// (AllocGrowingModelMemory) the setting in effect is first doubled, up to the largest, as
// often as the import would have been run again with twice the memory for the check to
// pass; what was shown since the import began is shown again each time, as that import
// would have shown it.
bool ModelRoom(uint64_t bytes);

// Memory management.
bool AllocModelMemory(int32_t reserve);
// AllocModelMemory for an import that may be run again with more memory: a block for the
// largest setting, of which the arena counts what the setting gives; ModelRoom lets it grow.
// Without a block that large, AllocModelMemory's block and answer.
bool AllocGrowingModelMemory(int32_t reserve);
// The model's blocks are kept for the next import (a block no larger than one kept takes it,
// with the bytes the last import left); ReturnSpareModelMemory gives them back to the system,
// for a program that is done with model memory. An allocation of the translation code that
// cannot be had while blocks are kept gives them back and tries again.
void FreeModelMemory();
// Answers whether any block was kept.
bool ReturnSpareModelMemory();
bool HoldingSpareModelMemory();
// For tests: true gives every freed block back and allocates every block afresh (the plain
// path that the kept blocks are compared with).
void SetFreshModelBlocks(bool fresh);
// For tests: every block of the model memory handed out has its first and last `bytes` set
// to `pattern` (what a kept block may hold from the import before); a negative pattern: none.
void SetModelBlockFill(int pattern, size_t bytes);
void ResetModelVariables();
void ResetModelArena();
void CompactModel();
bool AllocDetonateBuffer();
void FreeDetonateBuffer();
// The byte counts are rounded up to kArenaAlignment, the same way for all three, so that a
// release gives back exactly what the matching allocation took.
bool AllocFromBottom(int32_t count, void** result);
bool AllocFromTop(int32_t count, void** result);
void ReleaseFromTop(int32_t count);
// Makes the free space's pages in [from, to) resident before an import writes them (a large
// model writes hundreds of megabytes of fresh pages, each first write a fault of the
// system's), in bulk and, for a large range, on a few threads; the bytes keep their values.
void TouchModelMemory(char* from, char* to);
// Moves [source, source + length) down to destination and the bytes in between up behind
// it; both ranges must lie in the bottom part of the block.
void MoveBlockDown(char* source, char* destination, int32_t length);
// Moves everything from start up to the bottom pointer by offset (zero or negative), with
// the group list, chunk lists and polygons pointers of the moved groups.
void RelocateGroups(ModelGroup* start, int32_t offset);

// Building a group: MakeGroup; coordinates, polygons and chunks; CloseGroup;
// DiscardEmptyGroup. FinishGroups after the last group.
bool MakeGroup(ModelGroup** group, char** groupBase, ModelCoordinate** coordinateStart,
               ModelPolygon** polygonStart, int32_t* coordinateCount, int32_t* polygonCount);
ModelCoordinate* NewCoordinate(int32_t* coordinateCount, float x, float y, float z);
// NewCoordinate at the position of `earlier`, a coordinate made since the hash was last
// cleared (in the current group): the same coordinate and link, and with exact matching
// without the hash's look-up, for readers that make a coordinate per polygon corner of a
// point they have made one for already.
ModelCoordinate* RepeatCoordinate(int32_t* coordinateCount, const ModelCoordinate* earlier);
// NewCoordinate for each of `count` positions in turn, the results into `coordinates`,
// until one of them aborts the import; answers how many were made (or declined), the one
// that aborted included. The same coordinates and links as the single calls, made faster:
// the hash looks ahead at the positions to come.
int32_t NewCoordinates(int32_t* coordinateCount, const float (*positions)[3], int32_t count,
                       ModelCoordinate** coordinates);
// About `count` coordinates of distinct positions are about to be made in the current group:
// the exact match's table is made that large at once instead of doubling as they come. The
// same coordinates and links either way; a count well above the distinct positions only costs
// memory (a reader whose points repeat, as a coordinate per corner, does better without).
void ExpectCoordinates(uint64_t count);
bool PtrQuadPoly(int32_t* polygonCount, const PtrQuad& quad);
bool CoordQuadPoly(int32_t* coordinateCount, int32_t* polygonCount, const CoordQuad& quad);
// An index outside the table is reported ("Vertex out of range") and entry 0 stands in;
// with an empty table the vertex has no coordinate and the polygon is dropped.
bool IndexQuadPoly(ModelCoordinate* const* table, int32_t tableLength, int32_t* polygonCount,
                   const IndexQuad& quad);
// Files the polygon that was just built at the bottom (its last entry ends at the bottom
// pointer). False when it was dropped; then *polygon is null and the bytes are given back.
bool InsertPolygon(ModelPolygon** polygon, int32_t* polygonCount);
ModelGroupChunk* AddGroupChunk(ModelGroup* group, uint32_t id, int32_t size, void** data);
void CloseGroup(ModelGroup* group, char* groupBase, ModelCoordinate* coordinateStart,
                ModelPolygon* polygonStart, int32_t* coordinateCount, int32_t* polygonCount,
                const unsigned char* defaultName);
void DiscardEmptyGroup(ModelGroup** group);
void FinishGroups();

// The two coordinate hashes; each answers the earlier equal (or nearby) coordinate, or null
// after chaining the new one.
ModelCoordinate* HashCoordinateExact(ModelCoordinate* coordinate);
ModelCoordinate* HashCoordinateWeld(ModelCoordinate* coordinate);
// Whether the settings weld nearby coordinates (rather than matching equal ones only).
bool WeldingInEffect();
// True when the `count` coordinates below `end` are exactly those NewCoordinate made since
// the hash was last cleared and the exact hash matched every one: then two of them share a
// representative exactly when their positions (unchanged since) are equal.
bool CoordinatesMatchedExactly(const ModelCoordinate* end, int32_t count);
// Empties the buckets, and the indexes beside them that keep exact matching and welding near
// constant time per coordinate however long a group's chains grow (MakeGroup,
// AllocModelMemory).
void ClearCoordinateHash();
// Gives back the index's memory, where the hash table goes.
void ReleaseCoordinateIndex();
// For the tests: true has the exact hash search its table and then add to it in two walks,
// each table cleared by one thread (the plain way the one walk is compared with).
void SetPlainCoordinateHash(bool plain);
// Earlier coordinates the exact hash and the welding hash have looked at for new ones since
// the program started.
uint64_t ExactHashComparisons();
uint64_t WeldHashComparisons();

// Coordinate and model helpers.
ModelCoordinate* RepresentativeCoordinate(ModelCoordinate* coordinate);
bool SameCoordinate(ModelCoordinate* a, ModelCoordinate* b);
bool NormaliseFinite(float* value);
// Adds the group's polygons of 1, 2, 3, 4 and more vertices to counts[0] .. counts[4].
void CountPolygonKinds(const ModelGroup* group, int32_t counts[5]);
void CopyVector3(float* destination, const float* source);
// Removes spike vertices (a repeat of the predecessor, or a fold-back) in place, stopping once
// fewer than 3 vertices are left; answers how many vertex entries were removed. The record
// does not shrink: a caller at the bottom gives back the entries' bytes itself.
int32_t RemoveSpikes(ModelPolygon* polygon);
// RemoveSpikes' test: whether `at` repeats `before` or folds back between its neighbours.
bool IsSpike(const ModelVertex& before, const ModelVertex& at, const ModelVertex& after);
// The local and world bounds of a group (all zero without coordinates).
void GroupBounds(ModelGroup* group);
// The test GroupBounds uses: the position matrix needs no transform.
bool MatrixCountsAsIdentity(const ModelMatrix& matrix);

#endif
