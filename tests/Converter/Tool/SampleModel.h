#ifndef SAMPLEMODEL_H
#define SAMPLEMODEL_H

// A small model built through the translation core's building calls, as an importer builds
// one: a square of two coloured triangles with a group chunk, and a group with a line and a
// point. The model memory must be allocated; FinishGroups runs at the end.

#include "ModelMemory.h"
#include "PString.h"
#include "TranslationReporting.h"

#include <cstring>

inline bool BuildSampleModel()
{
    ModelGroup* group = nullptr;
    char* base = nullptr;
    ModelCoordinate* coordinateStart = nullptr;
    ModelPolygon* polygonStart = nullptr;
    int32_t coordinates = 0;
    int32_t polygons = 0;

    if (!MakeGroup(&group, &base, &coordinateStart, &polygonStart, &coordinates, &polygons))
        return false;
    void* data = nullptr;
    if (!AddGroupChunk(group, 0x4E4F5445, 3, &data))  // 'NOTE'
        return false;
    std::memcpy(data, "abc", 3);
    polygonStart = group->polygons;
    ModelCoordinate* square[4] = {
        NewCoordinate(&coordinates, 0.0f, 0.0f, 0.0f), NewCoordinate(&coordinates, 1.0f, 0.0f, 0.0f),
        NewCoordinate(&coordinates, 1.0f, 1.0f, 0.0f), NewCoordinate(&coordinates, 0.0f, 1.0f, -0.0f)};
    PtrQuadPoly(&polygons, PtrQuad{3, 0xFFFF0000, 0, {square[0], square[1], square[2], nullptr}});
    PtrQuadPoly(&polygons, PtrQuad{3, 0xFF00FF00, 0, {square[0], square[2], square[3], nullptr}});
    CloseGroup(group, base, coordinateStart, polygonStart, &coordinates, &polygons, PS("Square"));

    if (!MakeGroup(&group, &base, &coordinateStart, &polygonStart, &coordinates, &polygons))
        return false;
    ModelCoordinate* a = NewCoordinate(&coordinates, -2.5f, 0.25f, 3.0f);
    ModelCoordinate* b = NewCoordinate(&coordinates, 2.5f, 0.25f, 3.0f);
    ModelCoordinate* c = NewCoordinate(&coordinates, 0.0f, 4.0f, -1.0f);
    PtrQuadPoly(&polygons, PtrQuad{2, 0xFF0000FF, 0, {a, b, nullptr, nullptr}});
    PtrQuadPoly(&polygons, PtrQuad{1, 0xFFFFFFFF, 0, {c, nullptr, nullptr, nullptr}});
    CloseGroup(group, base, coordinateStart, polygonStart, &coordinates, &polygons,
               PS("Wire \"quoted\""));
    if (IsAborted())
        return false;
    FinishGroups();
    return !IsAborted();
}

#endif
