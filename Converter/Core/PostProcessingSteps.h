#ifndef POSTPROCESSINGSTEPS_H
#define POSTPROCESSINGSTEPS_H

#include <cstddef>
#include <cstdint>

#include "ModelCoordinate.h"
#include "ModelPolygon.h"

struct ModelGroup;

// The steps of ProcessGroup (PostProcessing.h), one routine each, on the group being
// closed. Between steps the coordinates' link words carry the marks each step leaves for the
// next; the polygons' flags words and the vertex entries' flags words are scratch while a
// step runs.

struct GroupArea {
    ModelGroup* group;
    ModelPolygon* firstPolygon;
    ModelCoordinate* coordinateEnd;  // just above the oldest coordinate
    int32_t* polygonCount;
    int32_t* coordinateCount;

    // The most recently made coordinate, at the lowest address: "first" in every walk.
    ModelCoordinate* FirstCoordinate() const { return coordinateEnd - *coordinateCount; }
};

// Walks a step's polygons a few ahead of the step and fetches their coordinates into the
// cache: in a large group whose coordinates are not stored in mesh order the steps would
// wait on memory at almost every vertex. Only for steps that leave the polygons' sizes as
// they are, since it reads ahead of the step.
class PolygonLookAhead {
public:
    PolygonLookAhead(const ModelPolygon* first, int32_t count) : fAhead(first), fLeft(count)
    {
        for (int k = 0; k < kDistance; ++k)
            Advance();
    }
    // Once for each polygon the step takes.
    void Advance()
    {
        if (fLeft <= 0)
            return;
        const ModelVertex* v = PolygonVertices(fAhead);
        for (int32_t k = 0; k < fAhead->vertexCount; ++k)
            __builtin_prefetch(v[k].coordinate, 1);
        fAhead = NextPolygon(fAhead);
        --fLeft;
    }

private:
    static constexpr int kDistance = 8;
    const ModelPolygon* fAhead;
    int32_t fLeft;
};

// Marks a step leaves in a coordinate's link word.
constexpr uintptr_t kMarkClaimed = ~uintptr_t(0);      // -1
constexpr uintptr_t kMarkOtherPolygons = ~uintptr_t(1);  // -2
constexpr uintptr_t kMarkNormalKept = 0x80000000u;

void ClearCoordinateMarks(const GroupArea& area);
void RemoveDuplicatePolygons(const GroupArea& area);
void ComputeVertexNormals(const GroupArea& area);
void ShareEqualCoordinates(const GroupArea& area, bool normalsGiven, bool textureGiven,
                           bool coloursGiven);
void MergeCoplanarPolygons(const GroupArea& area);
// The merge as it was first written, for the tests that compare both ways: each merged
// polygon's normal and spikes found over its whole outline, dead copies kept to the end.
void SetPlainCoplanarMerge(bool plain);
// The merge drops the dead copies of merged polygons once it has appended about as much as
// the model holds; with bytes > 0, after every `bytes` appended instead (tests drop often).
void SetCoplanarDropBytes(size_t bytes);
// Whether the group's coordinates lie in about the order of its polygons (the polygons met
// first name coordinates close to each other): the tables the steps index by coordinate
// number are then read a few pages at a time, else each look-up lands on a page of its own,
// and the steps keep to what the polygons' own order keeps close. Either answer gives the
// same results; only the time differs.
bool CoordinatesInMeshOrder(const GroupArea& area);
bool OrientByEdges(const GroupArea& area);
// Edge records OrientByEdges has looked at in its searches since the program started.
uint64_t EdgeRecordSteps();
// With plain on, the edge table's pages are left to fault in one by one as they are first
// written, instead of being made resident a chunk ahead (the tests compare both ways).
void SetPlainEdgeRecordPages(bool plain);
// With plain on, every edge is listed from its coordinate's link word (the lists the edge
// search was first written with) instead of the slotted table a large group takes when the
// free space holds it (the tests compare both ways).
void SetPlainEdgeTable(bool plain);
void RemoveDegenerateVertices(const GroupArea& area);
void FixCones(const GroupArea& area);
void SmoothCoordinates(const GroupArea& area, bool consistent);
// SmoothCoordinates, then what FinishVertexNormals(area, false, consistent) does, with the
// final normals' sums gathered on the smoothing's walk over the polygons. True when the normals
// are finished; false when the caller is to run FinishVertexNormals (the free space did not
// hold the sums beside the smoothing's copies, a polygon names a coordinate of another group,
// or the step was aborted or ran out of memory).
bool SmoothCoordinatesAndFinishNormals(const GroupArea& area, bool consistent);
// With plain on, SmoothCoordinatesAndFinishNormals gathers nothing (the tests compare both ways).
void SetPlainSmoothingNormals(bool plain);
void AverageVertexColours(const GroupArea& area);
void FinishVertexNormals(const GroupArea& area, bool normalsGiven, bool consistent);

// The normal that vertex normals are built from: a triangle's plane normal, or for larger
// polygons the weighted sum of the corner normals, each turned to agree with the corner
// farthest from vertex 1. (0, 0, 0) for a degenerate polygon.
void PolygonNormal(const ModelPolygon* polygon, double* nx, double* ny, double* nz);

// The unit normal the merge and smoothing steps compare: PolygonAxis, and for more than
// three vertices the edge cross product at the start vertex. Writes the axis into the
// polygon's flags word.
void FacetNormal(ModelPolygon* polygon, double* nx, double* ny, double* nz);
// FacetNormal's bits, faster for a polygon of more than three vertices that lies in one plane
// z = constant with finite positions and no two neighbours at one position (a flat mesh in
// the x-y plane): without the sums over its fan. Other polygons take FacetNormal itself.
void QuickFacetNormal(ModelPolygon* polygon, double* nx, double* ny, double* nz);

// A copy of the coordinate (every field) made at the top end, directly below the group's
// coordinates, counted in the group. Null, with the report made, when there is no room.
ModelCoordinate* AddCoordinateCopy(const GroupArea& area, const ModelCoordinate* source,
                                   const char* outOfMemoryText);

// Unit length unless zero; a zero vector stays zero.
void NormalizeOrZero(float normal[3]);

#endif
