#ifndef GROUPINFORMATION_H
#define GROUPINFORMATION_H

#include "ModelMatrix.h"

#include <cstdint>

// The leading part of every group record: what the model format keeps of a group besides its
// attributes, coordinates and polygons.
struct GroupInformation {
    int32_t coordinateCount;
    int32_t polygonCount;
    int32_t thirdCount;     // 0 in a new group; carried by the model format
    float localBounds[6];   // minimum x, y, z, maximum x, y, z of the group's coordinates
    uint32_t flags;         // kGroup... bits
    unsigned char name[32]; // length-prefixed, at most 31 characters
    uint32_t timeStamp;     // seconds since 1 January 1904, local time, set when closed
    int16_t groupNumber;    // 0 until the group is closed
    ModelMatrix positionMatrix;
    ModelMatrix normalMatrix;
    ModelMatrix thirdMatrix;
    ModelMatrix fourthMatrix;
    int32_t childCount;       // direct children that follow the group in the list
    int32_t descendantCount;  // following groups that belong to this group's subtree
    int32_t lastWord;
};

constexpr uint32_t kGroupLightWave = 1u << 18;
constexpr uint32_t kGroupHasBasis = 1u << 20;
constexpr uint32_t kGroupHasColours = 1u << 21;
constexpr uint32_t kGroupHasNormals = 1u << 22;
constexpr uint32_t kGroupHasTexture = 1u << 23;
constexpr uint32_t kGroupLargePolygonNormals = 1u << 26;
constexpr uint32_t kGroupTildeName = 1u << 27;
constexpr uint32_t kGroupDynaPerspective = 1u << 28;
constexpr uint32_t kGroupConsistentlyOriented = 1u << 29;
constexpr uint32_t kGroupNew = 1u << 30;
constexpr uint32_t kNewGroupFlags = kGroupNew;

// Defaults of a new group: zero counts and bounds, flags kGroupNew, an empty name (only the
// length byte is written), the current local time, group number 0, identity matrices, no
// children.
void InitGroupInformation(GroupInformation* information);

#endif
