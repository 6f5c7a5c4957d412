#ifndef HANDBUILTPOLYGONS_H
#define HANDBUILTPOLYGONS_H

// Polygons written straight to the bottom of the model memory, as a reader writes them
// before filing: the entries stay exactly as given (no rotation, nothing removed), each
// vertex with a coordinate of its own in the group under construction.

#include "ModelMemoryFixture.h"

#include "ModelCoordinate.h"
#include "ModelPolygon.h"

#include <ostream>
#include <utility>
#include <vector>

struct Point3 {
    float x, y, z;
};

inline bool operator==(const Point3& a, const Point3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline std::ostream& operator<<(std::ostream& out, const Point3& p)
{
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Points in a plane: (a, b) become (x, y, 0).
inline std::vector<Point3> Planar(std::initializer_list<std::pair<float, float>> points)
{
    std::vector<Point3> result;
    for (const auto& p : points)
        result.push_back({p.first, p.second, 0.0f});
    return result;
}

inline ModelPolygon* BuildPolygon(GroupUnderConstruction& group, const std::vector<Point3>& points,
                                  uintptr_t flags = 0, uint32_t colour = 0xFF808080)
{
    std::vector<ModelCoordinate*> coordinates;
    for (const Point3& p : points)
        coordinates.push_back(group.Coordinate(p.x, p.y, p.z));
    void* memory = nullptr;
    if (!AllocFromBottom(int32_t(PolygonRecordSize(int32_t(points.size()))), &memory))
        return nullptr;
    ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
    polygon->vertexCount = int32_t(points.size());
    polygon->colour = colour;
    polygon->flags = flags;
    polygon->reserved = 0;
    ModelVertex* entries = PolygonVertices(polygon);
    for (size_t i = 0; i < coordinates.size(); ++i)
        entries[i] = ModelVertex{0, coordinates[i]};
    return polygon;
}

inline std::vector<Point3> Positions(const ModelPolygon* polygon)
{
    std::vector<Point3> result;
    const ModelVertex* entries = PolygonVertices(polygon);
    for (int32_t i = 0; i < polygon->vertexCount; ++i) {
        const ModelCoordinate* c = entries[i].coordinate;
        result.push_back(c ? Point3{c->position[0], c->position[1], c->position[2]}
                           : Point3{0.0f, 0.0f, 0.0f});
    }
    return result;
}

// Twice the signed area of the polygon's outline in the x-y plane.
inline double TwiceSignedAreaXY(const std::vector<Point3>& points)
{
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point3& p = points[i];
        const Point3& q = points[(i + 1) % points.size()];
        sum += double(p.x) * q.y - double(q.x) * p.y;
    }
    return sum;
}

#endif
