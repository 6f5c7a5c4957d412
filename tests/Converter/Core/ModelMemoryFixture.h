#ifndef MODELMEMORYFIXTURE_H
#define MODELMEMORYFIXTURE_H

// A translation state with its defaults and a fresh model memory for every test, released
// afterwards; and a small builder for groups made by hand.

#include "ModelMemory.h"
#include "Translation.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <string>

class ModelMemoryFixture : public ::testing::Test {
protected:
    // Small enough to fill in a test, large enough for the groups the tests build.
    static constexpr int32_t kTestMemorySize = 0x200000;

    void SetUp() override
    {
        ClearAborted();
        ASSERT_TRUE(InitTranslation(&fState, false));
        fState->memorySize = kTestMemorySize;
        ResetModelVariables();
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    }

    void TearDown() override
    {
        FreeDetonateBuffer();
        FreeModelMemory();
        FreeTranslation(&fState);
        ClearAborted();
    }

    static std::string Name(const unsigned char* p)
    {
        return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
    }

    TranslationState* fState = nullptr;
};

// One group under construction, with the places the building calls keep up to date.
struct GroupUnderConstruction {
    ModelGroup* group = nullptr;
    char* base = nullptr;
    ModelCoordinate* coordinateStart = nullptr;
    ModelPolygon* polygonStart = nullptr;
    int32_t coordinates = 0;
    int32_t polygons = 0;

    bool Make()
    {
        return MakeGroup(&group, &base, &coordinateStart, &polygonStart, &coordinates, &polygons);
    }
    ModelCoordinate* Coordinate(float x, float y, float z)
    {
        return NewCoordinate(&coordinates, x, y, z);
    }
    bool Polygon(std::initializer_list<ModelCoordinate*> vertices, uint32_t colour = 0xFF808080)
    {
        PtrQuad quad{int32_t(vertices.size()), colour, 0, {}};
        int i = 0;
        for (ModelCoordinate* v : vertices)
            if (i < 4)
                quad.vertices[i++] = v;
        return PtrQuadPoly(&polygons, quad);
    }
    void Close(const std::string& defaultName = "")
    {
        unsigned char name[256];
        name[0] = (unsigned char)defaultName.size();
        defaultName.copy(reinterpret_cast<char*>(name + 1), defaultName.size());
        CloseGroup(group, base, coordinateStart, polygonStart, &coordinates, &polygons, name);
    }
    void Discard() { DiscardEmptyGroup(&group); }

    // A polygon of any size built at the bottom by hand and filed, as readers do. Answers
    // the filed polygon, or null when it was dropped.
    ModelPolygon* Filed(std::initializer_list<ModelCoordinate*> vertices, uint32_t colour = 0)
    {
        void* memory = nullptr;
        if (!AllocFromBottom(int32_t(PolygonRecordSize(int32_t(vertices.size()))), &memory))
            return nullptr;
        ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
        polygon->vertexCount = int32_t(vertices.size());
        polygon->colour = colour;
        polygon->flags = 0;
        polygon->reserved = 0;
        ModelVertex* v = PolygonVertices(polygon);
        for (ModelCoordinate* c : vertices)
            *v++ = ModelVertex{0, c};
        InsertPolygon(&polygon, &polygons);
        return polygon;
    }
};

#endif
