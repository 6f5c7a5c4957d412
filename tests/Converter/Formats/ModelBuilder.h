#ifndef MODELBUILDER_H
#define MODELBUILDER_H

// Builds a model in the model memory through the building calls, as an importer would, so
// that the writer can be tested on models that no file had to describe.

#include "FACTBytes.h"

#include "ModelMemory.h"
#include "PString.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TestPolygon {
    std::vector<int> indices;  // 1-based into the group's points
    uint32_t colour = 0xFFFFFFFF;
};

struct TestGroup {
    std::string name;
    std::vector<fact::Point> points;
    std::vector<TestPolygon> polygons;
    int children = 0;  // the groups after it that it holds (one level down, no deeper)
};

// Builds the groups (closing each, which post-processes it), finishes and compacts the model.
// A group of no polygons is dropped unless it holds others.
inline void BuildModel(const std::vector<TestGroup>& groups)
{
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    for (const TestGroup& g : groups) {
        ModelGroup* group;
        char* base;
        ModelCoordinate* coordinateStart;
        ModelPolygon* polygonStart;
        int32_t coordinateCount, polygonCount;
        ASSERT_TRUE(MakeGroup(&group, &base, &coordinateStart, &polygonStart, &coordinateCount,
                              &polygonCount));
        std::vector<ModelCoordinate*> coordinates;
        for (const fact::Point& p : g.points)
            coordinates.push_back(NewCoordinate(&coordinateCount, p.x, p.y, p.z));
        for (const TestPolygon& p : g.polygons) {
            ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
            ASSERT_LT(PolygonRecordSize(int32_t(p.indices.size())), FreeModelBytes());
            polygon->vertexCount = int32_t(p.indices.size());
            polygon->colour = p.colour;
            polygon->flags = 0;
            polygon->reserved = 0;
            for (size_t i = 0; i < p.indices.size(); ++i) {
                PolygonVertices(polygon)[i].flags = 0;
                PolygonVertices(polygon)[i].coordinate = coordinates.at(size_t(p.indices[i] - 1));
            }
            gModelMemory.bottom = reinterpret_cast<char*>(NextPolygon(polygon));
            InsertPolygon(&polygon, &polygonCount);
        }
        group->info.childCount = g.children;
        group->info.descendantCount = g.children;
        CloseGroup(group, base, coordinateStart, polygonStart, &coordinateCount, &polygonCount,
                   PS(g.name.c_str()));
        DiscardEmptyGroup(&group);
    }
    ASSERT_FALSE(IsAborted());
    FinishGroups();
    CompactModel();
}

#endif
