#ifndef MODELGROUP_H
#define MODELGROUP_H

#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "ModelCoordinate.h"

#include <cstdint>

struct ModelGroupChunk;
struct ModelPolygon;

// A group record of the model memory.
struct ModelGroup {
    GroupInformation info;
    GroupAttributes attributes;
    // The top end of the group's coordinate run: coordinate i (0-based, oldest first) is
    // coordinates[-(i + 1)].
    ModelCoordinate* coordinates;
    ModelPolygon* polygons;  // the first polygon record
    unsigned char displayName[256];  // unique over the model once FinishGroups has run
    int32_t index;  // 1-based position in the list
    int32_t remainingChildren;
    float worldBounds[6];
    ModelGroupChunk* firstChunk;
    ModelGroupChunk* lastChunk;
    ModelGroup* parent;
    ModelGroup* next;
    ModelGroup* previous;
};

inline ModelCoordinate* GroupCoordinate(const ModelGroup* group, int32_t i)
{
    return group->coordinates - (i + 1);
}

#endif
