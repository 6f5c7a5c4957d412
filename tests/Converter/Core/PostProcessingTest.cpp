#include "ModelMemoryFixture.h"
#include "RecordingProgressSink.h"

#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "ModelGeometry.h"
#include "PolygonEditing.h"
#include "PostProcessing.h"
#include "PostProcessingSteps.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Point = std::array<float, 3>;

constexpr double kPi = 3.14159265358979323846;

class PostProcessingTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        ASSERT_TRUE(group.Make());
    }

    // A polygon whose vertices are new coordinates, as readers that give every polygon its
    // own vertices build them; equal positions are found by the coordinate hash.
    ModelPolygon* Face(const std::vector<Point>& points, uint32_t colour = 0xFF808080)
    {
        std::vector<ModelCoordinate*> vertices;
        for (const Point& p : points)
            vertices.push_back(group.Coordinate(p[0], p[1], p[2]));
        return Filed(vertices, colour);
    }

    ModelPolygon* Filed(const std::vector<ModelCoordinate*>& vertices, uint32_t colour = 0xFF808080)
    {
        void* memory = nullptr;
        EXPECT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(int32_t(vertices.size()))), &memory));
        ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
        polygon->vertexCount = int32_t(vertices.size());
        polygon->colour = colour;
        polygon->flags = 0;
        polygon->reserved = 0;
        for (size_t i = 0; i < vertices.size(); ++i)
            PolygonVertices(polygon)[i] = ModelVertex{0, vertices[i]};
        InsertPolygon(&polygon, &group.polygons);
        return polygon;
    }

    // The same record, not filed: the steps run on it exactly as written.
    ModelPolygon* Raw(const std::vector<ModelCoordinate*>& vertices, uint32_t colour = 0xFF808080)
    {
        void* memory = nullptr;
        EXPECT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(int32_t(vertices.size()))), &memory));
        ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
        polygon->vertexCount = int32_t(vertices.size());
        polygon->colour = colour;
        polygon->flags = 0;
        polygon->reserved = 0;
        for (size_t i = 0; i < vertices.size(); ++i)
            PolygonVertices(polygon)[i] = ModelVertex{0, vertices[i]};
        ++group.polygons;
        return polygon;
    }

    GroupArea Area()
    {
        return GroupArea{group.group, group.polygonStart, group.coordinateStart, &group.polygons,
                         &group.coordinates};
    }

    void Close() { group.Close("part"); }

    std::vector<ModelPolygon*> Polygons() const
    {
        std::vector<ModelPolygon*> list;
        ModelPolygon* p = group.polygonStart;
        for (int32_t i = 0; i < group.polygons; ++i, p = NextPolygon(p))
            list.push_back(p);
        return list;
    }

    std::vector<ModelCoordinate*> Coordinates() const
    {
        std::vector<ModelCoordinate*> list;
        for (int32_t i = 0; i < group.coordinates; ++i)
            list.push_back(group.coordinateStart - (i + 1));
        return list;
    }

    int CoordinatesAt(const Point& p) const
    {
        int n = 0;
        for (ModelCoordinate* c : Coordinates())
            n += c->position[0] == p[0] && c->position[1] == p[1] && c->position[2] == p[2];
        return n;
    }

    static Point PositionOf(const ModelVertex& v)
    {
        return {v.coordinate->position[0], v.coordinate->position[1], v.coordinate->position[2]};
    }

    // Every vertex of every polygon refers to a coordinate of the group.
    void ExpectVerticesInGroup() const
    {
        const std::vector<ModelCoordinate*> coordinates = Coordinates();
        const std::set<ModelCoordinate*> all(coordinates.begin(), coordinates.end());
        for (ModelPolygon* p : Polygons())
            for (int32_t k = 0; k < p->vertexCount; ++k)
                EXPECT_TRUE(all.count(PolygonVertices(p)[k].coordinate)) << "vertex " << k;
    }

    GroupUnderConstruction group;
};

// The unit cube's faces, each counter-clockwise seen from outside.
const std::vector<std::vector<Point>> kCubeFaces = {
    {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},  // z = 0
    {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},  // z = 1
    {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},  // y = 0
    {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},  // y = 1
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},  // x = 0
    {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},  // x = 1
};

std::vector<Point> Reversed(std::vector<Point> face)
{
    return std::vector<Point>(face.rbegin(), face.rend());
}

double OutwardFacing(const ModelPolygon* p)
{
    double nx, ny, nz, cx, cy, cz;
    PolygonNormal(p, &nx, &ny, &nz);
    PolygonCentroid(p, &cx, &cy, &cz);
    return nx * (cx - 0.5) + ny * (cy - 0.5) + nz * (cz - 0.5);
}

TEST_F(PostProcessingTest, ACubeCornerSplitsIntoOneCoordinatePerFace)
{
    ASSERT_EQ(fState->smoothingAngle, 40.0);
    for (const auto& face : kCubeFaces)
        Face(face);
    ASSERT_EQ(group.coordinates, 24);
    Close();
    ASSERT_FALSE(IsAborted());
    EXPECT_EQ(group.polygons, 6);
    EXPECT_EQ(group.coordinates, 24);
    for (const Point& corner : {Point{0, 0, 0}, Point{1, 1, 1}, Point{1, 0, 1}})
        EXPECT_EQ(CoordinatesAt(corner), 3);
    // Each face's vertices carry the face's own normal.
    for (ModelPolygon* p : Polygons()) {
        double nx, ny, nz;
        PolygonNormal(p, &nx, &ny, &nz);
        for (int32_t k = 0; k < 4; ++k) {
            const ModelCoordinate* c = PolygonVertices(p)[k].coordinate;
            EXPECT_NEAR(c->normal[0], nx, 1e-6);
            EXPECT_NEAR(c->normal[1], ny, 1e-6);
            EXPECT_NEAR(c->normal[2], nz, 1e-6);
        }
    }
    EXPECT_TRUE(group.group->info.flags & kGroupConsistentlyOriented);
    EXPECT_TRUE(group.group->info.flags & kGroupHasNormals);
    ExpectVerticesInGroup();
}

TEST_F(PostProcessingTest, AFinelyDividedSphereKeepsItsVerticesShared)
{
    const int rings = 16, segments = 32;
    auto at = [&](int ring, int segment) {
        const double theta = kPi * ring / rings, phi = 2 * kPi * segment / segments;
        return Point{float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                     float(std::cos(theta))};
    };
    // One coordinate per sphere point: the pole and seam points are made once.
    std::map<std::pair<int, int>, ModelCoordinate*> made;
    auto coordinate = [&](int ring, int segment) {
        segment %= segments;
        if (ring == 0 || ring == rings)
            segment = 0;
        auto key = std::make_pair(ring, segment);
        if (!made.count(key)) {
            const Point p = at(ring, segment);
            made[key] = group.Coordinate(p[0], p[1], p[2]);
        }
        return made[key];
    };
    for (int r = 1; r < rings - 1; ++r)
        for (int s = 0; s < segments; ++s)
            Filed({coordinate(r, s), coordinate(r + 1, s), coordinate(r + 1, s + 1), coordinate(r, s + 1)});
    const int32_t before = group.coordinates;
    Close();
    ASSERT_FALSE(IsAborted());
    EXPECT_EQ(group.coordinates, before);
    // The normals point outward, along the positions.
    for (ModelCoordinate* c : Coordinates()) {
        const double dot = c->normal[0] * c->position[0] + c->normal[1] * c->position[1] +
                           c->normal[2] * c->position[2];
        EXPECT_GT(std::fabs(dot), 0.99);
    }
}

TEST_F(PostProcessingTest, AMoebiusStripIsReportedAsInconsistentlyOriented)
{
    const int n = 24;
    const double radius = 2.0, width = 0.3;
    std::vector<ModelCoordinate*> lower, upper;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n;
        const double rx = std::cos(t), ry = std::sin(t);
        const double wr = std::cos(t / 2), wz = std::sin(t / 2);
        for (int side : {-1, 1}) {
            const double x = radius * rx + side * width * wr * rx;
            const double y = radius * ry + side * width * wr * ry;
            const double z = side * width * wz;
            (side < 0 ? lower : upper).push_back(group.Coordinate(float(x), float(y), float(z)));
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        Filed({lower[i], lower[i + 1], upper[i + 1], upper[i]});
    // Half a turn later the strip meets itself upside down.
    Filed({lower[n - 1], upper[0], lower[0], upper[n - 1]});
    Close();
    ASSERT_FALSE(IsAborted());
    EXPECT_EQ(group.polygons, n);
    EXPECT_FALSE(group.group->info.flags & kGroupConsistentlyOriented);
    // Inconsistent facings compare by absolute value while smoothing, so the strip keeps
    // one coordinate per point even where neighbours face opposite ways.
    EXPECT_EQ(group.coordinates, 2 * n);
}

// An order of the faces in which each shares an edge with an earlier one.
const int kConnectedOrder[6] = {0, 2, 5, 3, 4, 1};

TEST_F(PostProcessingTest, ACubeIsTurnedToFaceTheWayItsFirstFaceDoes)
{
    // All but the first arrive flipped or not.
    const bool flipped[6] = {false, true, true, false, true, true};
    for (int i = 0; i < 6; ++i) {
        const auto& face = kCubeFaces[size_t(kConnectedOrder[i])];
        Face(flipped[i] ? Reversed(face) : face);
    }
    Close();
    ASSERT_FALSE(IsAborted());
    EXPECT_TRUE(group.group->info.flags & kGroupConsistentlyOriented);
    for (ModelPolygon* p : Polygons())
        EXPECT_GT(OutwardFacing(p), 0.0);
}

TEST_F(PostProcessingTest, ACubeFacingInwardStaysInward)
{
    Face(Reversed(kCubeFaces[size_t(kConnectedOrder[0])]));
    for (int i = 1; i < 6; ++i)
        Face(kCubeFaces[size_t(kConnectedOrder[i])]);
    Close();
    for (ModelPolygon* p : Polygons())
        EXPECT_LT(OutwardFacing(p), 0.0);
}

TEST_F(PostProcessingTest, OrientationIsTheSameWithOrWithoutRoomForTheEdgeTable)
{
    // Shared corners, faces in connected order, some flipped: the step alone.
    const bool flipped[6] = {false, true, false, true, true, false};
    std::vector<std::string> facings[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "table" : "lists");
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        std::map<Point, ModelCoordinate*> corners;
        for (int i = 0; i < 6; ++i) {
            std::vector<Point> face = kCubeFaces[size_t(kConnectedOrder[i])];
            if (flipped[i])
                face = Reversed(face);
            std::vector<ModelCoordinate*> vertices;
            for (const Point& p : face) {
                if (!corners.count(p))
                    corners[p] = group.Coordinate(p[0], p[1], p[2]);
                vertices.push_back(corners[p]);
            }
            Raw(vertices);
        }
        // Coordinates no face uses make the table of list heads larger than the records.
        for (int i = 0; i < 200; ++i)
            group.Coordinate(float(i), 5, 5);
        ClearCoordinateMarks(Area());
        if (run == 1) {
            // Room for the twelve edge records, not for the table beside them.
            void* filler = nullptr;
            ASSERT_TRUE(AllocFromBottom(int32_t(FreeModelBytes() - 12 * 12 - 200), &filler));
        }
        char* bottom = gModelMemory.bottom;
        EXPECT_TRUE(OrientByEdges(Area()));
        EXPECT_FALSE(IsAborted());
        EXPECT_EQ(gModelMemory.bottom, bottom);
        for (ModelCoordinate* c : Coordinates())
            EXPECT_EQ(c->link, 0u);
        for (ModelPolygon* p : Polygons()) {
            EXPECT_GT(OutwardFacing(p), 0.0);
            std::string order;
            for (int32_t k = 0; k < 4; ++k)
                order += std::to_string(uintptr_t(PolygonVertices(p)[k].coordinate) & 0xFFFF) + " ";
            facings[run].push_back(order);
        }
    }
    EXPECT_EQ(facings[0], facings[1]);
}

TEST_F(PostProcessingTest, AHugeFanIsOrientedWithoutComparingEveryEdgeWithEveryOther)
{
    FreeModelMemory();
    fState->memorySize = 0x4000000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    group = GroupUnderConstruction();
    ASSERT_TRUE(group.Make());
    // The centre is made last, so it has the lowest address and every spoke of the fan
    // would be listed under it.
    const int triangles = 100000;
    std::vector<ModelCoordinate*> ring;
    for (int i = 0; i < triangles; ++i) {
        const double t = 2 * kPi * i / triangles;
        ring.push_back(group.Coordinate(float(std::cos(t)), float(std::sin(t)), 0));
    }
    ModelCoordinate* centre = group.Coordinate(0, 0, 0);
    for (int i = 0; i < triangles; ++i) {
        if (i % 2)
            Raw({centre, ring[size_t(i)], ring[size_t((i + 1) % triangles)]});
        else
            Raw({centre, ring[size_t((i + 1) % triangles)], ring[size_t(i)]});
    }
    ClearCoordinateMarks(Area());
    EXPECT_TRUE(OrientByEdges(Area()));
    // All turned the way the first one faces.
    for (ModelPolygon* p : Polygons()) {
        double nx, ny, nz;
        PolygonNormal(p, &nx, &ny, &nz);
        ASSERT_LT(nz, 0.0);
    }
}

TEST_F(PostProcessingTest, OrientationLooksAtAFewEdgeRecordsPerEdgeAroundFansAndInMeshes)
{
    FreeModelMemory();
    fState->memorySize = 0x2000000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    group = GroupUnderConstruction();
    ASSERT_TRUE(group.Make());
    // A fan whose centre is made last, so that every spoke is listed under it, and beside it
    // a mesh of triangles in rows, each sharing an edge with one before it, some turned over.
    const int spokes = 20000;
    std::vector<ModelCoordinate*> ring;
    for (int i = 0; i < spokes; ++i) {
        const double t = 2 * kPi * i / spokes;
        ring.push_back(group.Coordinate(float(std::cos(t)), float(std::sin(t)), 0));
    }
    ModelCoordinate* centre = group.Coordinate(0, 0, 0);
    const int side = 100;
    std::vector<ModelCoordinate*> mesh;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            mesh.push_back(group.Coordinate(float(c), float(r), 5));
    int edges = 0;
    for (int i = 0; i < spokes; ++i) {
        ModelCoordinate* a = ring[size_t(i)];
        ModelCoordinate* b = ring[size_t((i + 1) % spokes)];
        Raw(i % 2 ? std::vector<ModelCoordinate*>{centre, a, b}
                  : std::vector<ModelCoordinate*>{centre, b, a});
        edges += 3;
    }
    int made = 0;
    auto triangle = [&](ModelCoordinate* a, ModelCoordinate* b, ModelCoordinate* c) {
        Raw(made++ % 3 == 1 ? std::vector<ModelCoordinate*>{c, b, a}
                            : std::vector<ModelCoordinate*>{a, b, c});
        edges += 3;
    };
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            ModelCoordinate* a = mesh[size_t(r * side + c)];
            ModelCoordinate* b = mesh[size_t(r * side + c + 1)];
            ModelCoordinate* d = mesh[size_t((r + 1) * side + c)];
            ModelCoordinate* e = mesh[size_t((r + 1) * side + c + 1)];
            // A row starts at the edge it shares with the row below, then goes on along it.
            if (c == 0) {
                triangle(a, b, e);
                triangle(a, e, d);
            } else {
                triangle(a, e, d);
                triangle(a, b, e);
            }
        }
    ClearCoordinateMarks(Area());
    const uint64_t before = EdgeRecordSteps();
    EXPECT_TRUE(OrientByEdges(Area()));
    EXPECT_FALSE(IsAborted());
    // Every edge is looked up twice at most, and no search walks far; listing the spokes
    // under the centre alone would walk some 4e8 records.
    EXPECT_LT(EdgeRecordSteps() - before, uint64_t(20 * 2 * edges));

    // Each piece faces the way its first polygon does.
    const std::vector<ModelPolygon*> polygons = Polygons();
    double first[2] = {0, 0};
    for (size_t i = 0; i < polygons.size(); ++i) {
        double nx, ny, nz;
        PolygonNormal(polygons[i], &nx, &ny, &nz);
        const int piece = i < size_t(spokes) ? 0 : 1;
        if (i == 0 || i == size_t(spokes))
            first[piece] = nz;
        ASSERT_GT(nz * first[piece], 0.0) << "polygon " << i;
    }
}

TEST_F(PostProcessingTest, AFanIsOrientedAlikeWithOrWithoutRoomForTheHashedEdgeLists)
{
    // More spokes at the centre than one coordinate's list holds.
    const int spokes = 100;
    std::vector<std::vector<ptrdiff_t>> orders[3];
    for (int run = 0; run < 3; ++run) {
        // The unused coordinates make the usual choice the lists too; the slotted table's
        // hashed lists are compared with the plain ones in the next test.
        SCOPED_TRACE(run == 0 ? "usual" : run == 1 ? "hashed lists" : "coordinate lists only");
        SetPlainEdgeTable(run > 0);
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        std::vector<ModelCoordinate*> ring;
        for (int i = 0; i < spokes; ++i) {
            const double t = 2 * kPi * i / spokes;
            ring.push_back(group.Coordinate(float(std::cos(t)), float(std::sin(t)), 0));
        }
        ModelCoordinate* centre = group.Coordinate(0, 0, 0);
        for (int i = 0; i < spokes; ++i) {
            ModelCoordinate* a = ring[size_t(i)];
            ModelCoordinate* b = ring[size_t((i + 1) % spokes)];
            Raw(i % 3 ? std::vector<ModelCoordinate*>{centre, a, b}
                      : std::vector<ModelCoordinate*>{b, a, centre});
        }
        // Coordinates no polygon uses make the hashed heads larger than the records.
        for (int i = 0; i < 2000; ++i)
            group.Coordinate(float(i), 5, 5);
        ClearCoordinateMarks(Area());
        if (run == 2) {
            // Room for the edge records, not for the heads beside them.
            void* filler = nullptr;
            ASSERT_TRUE(AllocFromBottom(int32_t(FreeModelBytes() - 2 * spokes * 12 - 200), &filler));
        }
        EXPECT_TRUE(OrientByEdges(Area()));
        EXPECT_FALSE(IsAborted());
        for (ModelCoordinate* c : Coordinates())
            ASSERT_EQ(c->link, 0u);
        for (ModelPolygon* p : Polygons()) {
            double nx, ny, nz;
            PolygonNormal(p, &nx, &ny, &nz);
            EXPECT_LT(nz, 0.0);  // as the first one faces
            std::vector<ptrdiff_t> order;
            for (int32_t k = 0; k < p->vertexCount; ++k)
                order.push_back(group.coordinateStart - PolygonVertices(p)[k].coordinate);
            orders[run].push_back(order);
        }
    }
    SetPlainEdgeTable(false);
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[0], orders[2]);
}

TEST_F(PostProcessingTest, EdgeOrientationWithRecordPagesMadeResidentGivesWhatThePlainOneGives)
{
    // Grids of triangles, some walked the other way round, mixed with triangles that name a
    // coordinate twice, a null corner, repeated triangles, quads and a twisted strip.
    // Each case four ways: the slotted table and the coordinates' lists, each with its pages
    // made resident ahead and plain; the last (lists, plain pages) is the plain search.
    struct Case {
        const char* name;
        int side;
        bool degenerate;
        bool twisted;
        // Coordinates made in a random order: many have more edges towards lower addresses
        // than the slotted table's slots hold, and those go on to its hashed lists.
        bool shuffled;
        // A fan whose centre is made last, beside the grid: every spoke is the centre's.
        int spokes;
    };
    const Case cases[] = {
        {"grid", 24, false, false, false, 0},
        // Records past the first few chunks made resident ahead.
        {"large grid", 90, false, false, false, 0},
        {"grid with degenerate triangles", 24, true, false, false, 0},
        {"twisted strip", 12, true, true, false, 0},
        {"shuffled grid", 40, false, false, true, 0},
        {"shuffled grid with degenerate triangles", 40, true, false, true, 0},
        {"grid beside a fan", 24, false, false, false, 300},
    };
    constexpr int kRuns = 4;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        bool consistent[kRuns] = {};
        std::vector<std::vector<ptrdiff_t>> orders[kRuns];
        for (int run = 0; run < kRuns; ++run) {
            SCOPED_TRACE(run);
            SetPlainEdgeTable(run >= 2);
            SetPlainEdgeRecordPages(run % 2 == 1);
            ResetModelArena();
            group = GroupUnderConstruction();
            ASSERT_TRUE(group.Make());
            uint32_t seed = 12345;
            auto next = [&seed] {
                seed = seed * 1103515245u + 12345u;
                return (seed >> 16) & 0x7FFF;
            };
            const int side = test.side;
            std::vector<int> made((side + 1) * (side + 1));
            for (size_t i = 0; i < made.size(); ++i)
                made[i] = int(i);
            if (test.shuffled) {
                for (size_t i = made.size() - 1; i > 0; --i)
                    std::swap(made[i], made[size_t(next()) * size_t(next()) % (i + 1)]);
            }
            std::vector<ModelCoordinate*> mesh(made.size());
            for (int k : made) {
                const int r = k / (side + 1), c = k % (side + 1);
                mesh[size_t(k)] = group.Coordinate(float(c), float(r), float((r * c) % 3));
            }
            auto at = [&](int r, int c) { return mesh[size_t(r * (side + 1) + c)]; };
            if (test.spokes > 0) {
                std::vector<ModelCoordinate*> ring;
                for (int i = 0; i < test.spokes; ++i) {
                    const double t = 2 * kPi * i / test.spokes;
                    ring.push_back(group.Coordinate(float(std::cos(t)), float(std::sin(t)), -4));
                }
                ModelCoordinate* centre = group.Coordinate(0, 0, -4);
                for (int i = 0; i < test.spokes; ++i) {
                    ModelCoordinate* a = ring[size_t(i)];
                    ModelCoordinate* b = ring[size_t((i + 1) % test.spokes)];
                    if (next() % 3 == 0)
                        Raw({b, a, centre});
                    else
                        Raw({centre, a, b});
                }
            }
            for (int r = 0; r < side; ++r)
                for (int c = 0; c < side; ++c) {
                    ModelCoordinate* a = at(r, c);
                    ModelCoordinate* b = at(r, c + 1);
                    ModelCoordinate* d = at(r + 1, c);
                    ModelCoordinate* e = at(r + 1, c + 1);
                    const unsigned pick = next();
                    // Each triangle comes after one it shares an edge with (a row starts
                    // at the row below), so that the flipped ones are turned to agree.
                    auto lower = [&] {
                        if (pick % 5 == 0)
                            Raw({a, e, b});
                        else
                            Raw({a, b, e});
                    };
                    auto upper = [&] {
                        if (pick % 7 == 0)
                            Raw({a, d, e});
                        else
                            Raw({a, e, d});
                    };
                    if (c == 0) {
                        lower();
                        upper();
                    } else {
                        upper();
                        lower();
                    }
                    // Coordinates of their own, so that the repeated edges come up first
                    // in these triangles: the second look-up has to find them.
                    if (test.degenerate && pick % 11 == 0) {
                        ModelCoordinate* x = group.Coordinate(float(c), float(r), 9);
                        Raw({a, x, x});
                    }
                    if (test.degenerate && pick % 13 == 0) {
                        ModelCoordinate* x = group.Coordinate(float(c), float(r), 7);
                        ModelCoordinate* y = group.Coordinate(float(c), float(r), 8);
                        Raw({x, y, x});
                    }
                    if (test.degenerate && pick % 17 == 0)
                        Raw({a, nullptr, e});
                    if (test.degenerate && pick % 19 == 0)
                        Raw({a, b, e});
                    if (test.degenerate && pick % 23 == 0)
                        Raw({a, b, e, d});
                }
            if (test.twisted) {
                // The last column joined to the first the wrong way round: no orientation
                // agrees with every neighbour.
                for (int r = 0; r < side; ++r) {
                    Raw({at(r, side), at(r + 1, side), at(side - r, 0)});
                    Raw({at(r + 1, side), at(side - r - 1, 0), at(side - r, 0)});
                }
            }
            ClearCoordinateMarks(Area());
            consistent[run] = OrientByEdges(Area());
            EXPECT_FALSE(IsAborted());
            for (ModelCoordinate* c : Coordinates())
                ASSERT_EQ(c->link, 0u);
            for (ModelPolygon* p : Polygons()) {
                std::vector<ptrdiff_t> order;
                for (int32_t k = 0; k < p->vertexCount; ++k) {
                    ModelCoordinate* c = PolygonVertices(p)[k].coordinate;
                    order.push_back(c ? group.coordinateStart - c : -1);
                }
                orders[run].push_back(order);
            }
        }
        SetPlainEdgeTable(false);
        SetPlainEdgeRecordPages(false);
        for (int run = 1; run < kRuns; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(consistent[0], consistent[run]);
            EXPECT_EQ(orders[0], orders[run]);
        }
        // The flipped triangles of a plain grid are all turned; a twist cannot be.
        if (!test.degenerate)
            EXPECT_TRUE(consistent[0]);
        if (test.twisted)
            EXPECT_FALSE(consistent[0]);
    }
}

// The smoothing with the final normals' sums gathered on its walk, against the smoothing and
// the final pass one after the other, on generated surfaces: every coordinate record and
// every polygon's coordinates alike, bit for bit.
class SmoothingNormalsTest : public PostProcessingTest {
protected:
    struct Model {
        bool finished = false;
        int32_t coordinates = 0;
        std::vector<std::string> records;
        std::vector<std::vector<ptrdiff_t>> polygons;
    };

    // A surface of side x side cells with a sharp ridge every `ridge` columns (the smoothing
    // splits the coordinates along it) and its last rows flat, cut into triangles,
    // quadrilaterals and pentagons, with flips some triangles walked the other way round, with
    // triangles that name a coordinate twice or miss one.
    void Surface(int side, int ridge, bool flips, uint32_t seed)
    {
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7FFF;
        };
        std::vector<ModelCoordinate*> mesh;
        for (int r = 0; r <= side; ++r)
            for (int c = 0; c <= side; ++c)
                mesh.push_back(group.Coordinate(float(c), float(r),
                                                c % ridge == 0 ? 2.5f
                                                : r > side - 5 ? 0.0f
                                                               : 0.1f * float(r % 3)));
        auto at = [&](int r, int c) { return mesh[size_t(r * (side + 1) + c)]; };
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                ModelCoordinate* a = at(r, c);
                ModelCoordinate* b = at(r, c + 1);
                ModelCoordinate* d = at(r + 1, c);
                ModelCoordinate* e = at(r + 1, c + 1);
                const unsigned pick = next();
                if (pick % 9 == 0) {
                    Raw({a, b, e, d});
                } else if (pick % 9 == 1) {
                    ModelCoordinate* m = group.Coordinate(float(c) + 0.5f, float(r) - 0.25f, 0.05f);
                    Raw({a, m, b, e, d});
                } else {
                    if (flips && pick % 5 == 0)
                        Raw({a, e, b});
                    else
                        Raw({a, b, e});
                    Raw({a, e, d});
                }
                if (pick % 29 == 0)
                    Raw({a, a, e});
                if (pick % 31 == 0)
                    Raw({a, nullptr, e});
                if (pick % 37 == 0)
                    Raw({b, e});
            }
    }

    Model Taken(bool finished)
    {
        Model model;
        model.finished = finished;
        model.coordinates = group.coordinates;
        for (ModelCoordinate* c : Coordinates())
            model.records.push_back(std::string(reinterpret_cast<const char*>(c), sizeof *c));
        for (ModelPolygon* p : Polygons()) {
            std::vector<ptrdiff_t> order;
            for (int32_t k = 0; k < p->vertexCount; ++k) {
                ModelCoordinate* c = PolygonVertices(p)[k].coordinate;
                order.push_back(c ? group.coordinateStart - c : -1);
            }
            model.polygons.push_back(order);
        }
        return model;
    }
};

TEST_F(SmoothingNormalsTest, GatheringTheFinalNormalsWhileSmoothingGivesWhatTheFinalPassGives)
{
    // How much of the free space the surface leaves: all of it; room for the sums of the
    // coordinates but not for those of all the smoothing's copies, which meet them half way;
    // no room for the sums, with room for the copies.
    enum class Room { kAll, kCopiesMeetTheSums, kNoSums };
    struct Case {
        const char* name;
        bool consistent;
        bool largePolygons;
        Room room;
        int ridge;
        bool flips;
    };
    const Case cases[] = {
        {"consistent", true, true, Room::kAll, 16, false},
        {"consistent, with flipped triangles", true, true, Room::kAll, 16, true},
        {"inconsistent", false, true, Room::kAll, 16, true},
        {"without large polygon normals", false, false, Room::kAll, 16, true},
        {"copies meet the sums", false, true, Room::kCopiesMeetTheSums, 16, true},
        // Few copies: the free space holds them and not the sums.
        {"no room for the sums", true, true, Room::kNoSums, 40, false},
    };
    const int side = 40;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fState->largePolygonNormals = test.largePolygons ? 1 : 0;
        Model models[2];
        int32_t made = 0, copies = 0;
        for (int run = 1; run >= 0; --run) {
            SCOPED_TRACE(run == 0 ? "gathered" : "plain");
            ResetModelArena();
            group = GroupUnderConstruction();
            ASSERT_TRUE(group.Make());
            Surface(side, test.ridge, test.flips, 4321);
            made = group.coordinates;
            ClearCoordinateMarks(Area());
            if (run == 0 && test.room != Room::kAll) {
                // The plain run (first) told how many copies the smoothing makes.
                const size_t sums = 16 * size_t(made);
                const size_t wanted = test.room == Room::kNoSums
                                          ? sums - 64
                                          : sums + 72 * size_t(copies / 2);
                ASSERT_LT(56 * size_t(copies) + 256, wanted);
                void* filler = nullptr;
                ASSERT_TRUE(AllocFromBottom(int32_t(FreeModelBytes() - wanted), &filler));
            }
            bool finished = false;
            if (run == 0) {
                finished = SmoothCoordinatesAndFinishNormals(Area(), test.consistent);
                if (!finished)
                    FinishVertexNormals(Area(), false, test.consistent);
            } else {
                SetPlainSmoothingNormals(true);
                EXPECT_FALSE(SmoothCoordinatesAndFinishNormals(Area(), test.consistent));
                SetPlainSmoothingNormals(false);
                FinishVertexNormals(Area(), false, test.consistent);
                copies = group.coordinates - made;
            }
            ASSERT_FALSE(IsAborted());
            models[run] = Taken(finished);
        }
        EXPECT_GT(copies, side);
        EXPECT_EQ(models[0].finished, test.room == Room::kAll);
        EXPECT_EQ(models[0].coordinates, models[1].coordinates);
        EXPECT_EQ(models[0].polygons, models[1].polygons);
        ASSERT_EQ(models[0].records.size(), models[1].records.size());
        for (size_t i = 0; i < models[0].records.size(); ++i)
            ASSERT_EQ(models[0].records[i], models[1].records[i]) << "coordinate " << i;
    }
    fState->largePolygonNormals = 1;
}

TEST_F(SmoothingNormalsTest, AGroupClosedWithTheSumsGatheredIsTheGroupClosedWithout)
{
    Model models[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "gathered" : "plain");
        SetPlainSmoothingNormals(run == 1);
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        Surface(30, 8, true, 99);
        Close();
        ASSERT_FALSE(IsAborted());
        models[run] = Taken(false);
    }
    SetPlainSmoothingNormals(false);
    EXPECT_EQ(models[0].coordinates, models[1].coordinates);
    EXPECT_EQ(models[0].polygons, models[1].polygons);
    EXPECT_EQ(models[0].records, models[1].records);
}

TEST_F(PostProcessingTest, RepeatedPolygonsGoWhenTheSameCycleStartsAtTheSameVertex)
{
    fState->removeDuplicates = 1;
    ModelCoordinate* a = group.Coordinate(0, 0, 0);
    ModelCoordinate* b = group.Coordinate(1, 0, 0);
    ModelCoordinate* c = group.Coordinate(0, 1, 0);
    ModelCoordinate* d = group.Coordinate(0, 0, 1);
    ModelCoordinate* a2 = group.Coordinate(0, 0, 0);  // the same position, another record
    Raw({a, b, c}, 1);
    Raw({a, c, b}, 2);   // the same cycle walked the other way
    Raw({b, c, a}, 3);   // the same cycle from another start: kept
    Raw({a2, b, c}, 4);  // same representative at the start
    Raw({a, b, d}, 5);
    Raw({a, b}, 6);
    Raw({a2, b}, 7);
    Raw({b, a}, 8);
    RemoveDuplicatePolygons(Area());
    std::vector<uint32_t> colours;
    for (ModelPolygon* p : Polygons()) {
        colours.push_back(p->colour);
        EXPECT_EQ(p->flags, 0u);
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{1, 3, 5, 6, 8}));
    EXPECT_EQ(gModelMemory.bottom, reinterpret_cast<char*>(NextPolygon(Polygons().back())));
}

TEST_F(PostProcessingTest, DuplicatesInAFanAreFoundWithOrWithoutRoomForTheTable)
{
    // Every triangle of a fan begins at its apex, so all are listed under one vertex.
    fState->removeDuplicates = 1;
    const int triangles = 3000;
    std::vector<uint32_t> results[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "table" : "list");
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        ModelCoordinate* apex = group.Coordinate(0, 0, 1);
        std::vector<ModelCoordinate*> ring;
        for (int i = 0; i < triangles; ++i)
            ring.push_back(group.Coordinate(float(i), 0, 0));
        for (int i = 0; i < triangles; ++i) {
            Raw({apex, ring[size_t(i)], ring[size_t((i + 1) % triangles)]}, uint32_t(i));
            if (i % 10 == 3)
                Raw({apex, ring[size_t((i + 1) % triangles)], ring[size_t(i)]}, 0x80000000u + uint32_t(i));
            if (i % 7 == 1)
                Raw({ring[size_t(i)], ring[size_t((i + 1) % triangles)], apex}, 0x40000000u + uint32_t(i));
        }
        if (run == 1) {
            void* filler = nullptr;
            ASSERT_TRUE(AllocFromBottom(int32_t(FreeModelBytes() - 64), &filler));
        }
        RemoveDuplicatePolygons(Area());
        ASSERT_FALSE(IsAborted());
        for (ModelPolygon* p : Polygons())
            results[run].push_back(p->colour);
    }
    EXPECT_EQ(results[0], results[1]);
    ASSERT_GT(results[0].size(), size_t(triangles));
    for (uint32_t colour : results[0])
        EXPECT_EQ(colour & 0x80000000u, 0u);
}

TEST_F(PostProcessingTest, CoplanarSquaresMergeAndTheSeamVerticesCanGo)
{
    for (bool removeDegenerate : {false, true}) {
        SCOPED_TRACE(removeDegenerate ? "with degenerate vertices removed" : "merged only");
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        fState->mergeCoplanar = 1;
        fState->removeDegenerate = removeDegenerate;
        Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        Face({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
        Close();
        ASSERT_FALSE(IsAborted());
        ASSERT_EQ(group.polygons, 1);
        ModelPolygon* merged = Polygons()[0];
        std::set<Point> corners;
        for (int32_t k = 0; k < merged->vertexCount; ++k) {
            corners.insert(PositionOf(PolygonVertices(merged)[k]));
            EXPECT_EQ(PolygonVertices(merged)[k].flags, 0u);
        }
        if (removeDegenerate) {
            EXPECT_EQ(merged->vertexCount, 4);
            EXPECT_EQ(corners, (std::set<Point>{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}));
        } else {
            EXPECT_EQ(merged->vertexCount, 6);
            EXPECT_EQ(corners.size(), 6u);
        }
        EXPECT_EQ(group.coordinates, merged->vertexCount);
        ExpectVerticesInGroup();
    }
}

TEST_F(PostProcessingTest, MergesNeedTheSameColourAndOnePlaneAndThreeVertices)
{
    struct Case {
        const char* what;
        std::vector<Point> second;
        uint32_t colour;
        int32_t polygons;
    } cases[] = {
        {"another colour", {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 0xFF000000, 2},
        // Wound the other way it runs the shared edge the same way and is walked backwards.
        {"wound the other way", {{1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {1, 0, 0}}, 0xFF808080, 1},
        {"bent out of the plane", {{1, 0, 0}, {2, 0, 0.2f}, {2, 1, 0.2f}, {1, 1, 0}}, 0xFF808080, 2},
        {"a line beside it", {{1, 0, 0}, {1, 1, 0}}, 0xFF808080, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        fState->mergeCoplanar = 1;
        Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        Face(c.second, c.colour);
        Close();
        ASSERT_FALSE(IsAborted());
        EXPECT_EQ(group.polygons, c.polygons);
        ExpectVerticesInGroup();
    }
}

TEST_F(PostProcessingTest, PolygonsMeetingAtAVertexMergeOnlyWithTheAngleTest)
{
    // The second triangle touches the first only at the origin, where one of its edges
    // runs along an edge of the first.
    for (uint8_t skipAngleTest : {1, 0}) {
        SCOPED_TRACE(int(skipAngleTest));
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        fState->mergeCoplanar = 1;
        fState->mergeSkipAngleTest = skipAngleTest;
        Face({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
        Face({{0, 0, 0}, {0, -1, 0}, {1, 0, 0}});
        Close();
        ASSERT_FALSE(IsAborted());
        if (skipAngleTest) {
            EXPECT_EQ(group.polygons, 2);
            continue;
        }
        ASSERT_EQ(group.polygons, 1);
        ModelPolygon* merged = Polygons()[0];
        std::vector<Point> order;
        for (int32_t k = 0; k < merged->vertexCount; ++k)
            order.push_back(PositionOf(PolygonVertices(merged)[k]));
        EXPECT_EQ(order, (std::vector<Point>{{0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}));
    }
}

TEST_F(PostProcessingTest, ACollinearTriangleIsRemovedAndStraightVerticesGo)
{
    fState->removeDegenerate = 1;
    ModelCoordinate* a = group.Coordinate(0, 0, 0);
    ModelCoordinate* b = group.Coordinate(1, 1, 1);
    ModelCoordinate* c = group.Coordinate(2, 2, 2);
    ModelCoordinate* d = group.Coordinate(2, 0, 0);
    ModelCoordinate* e = group.Coordinate(1, 0, 0);
    ModelCoordinate* f = group.Coordinate(0, 2, 0);
    Raw({a, b, c}, 1);
    Raw({a, e, d, f}, 2);      // e lies on the edge from a to d
    Raw({a, a, d, f}, 3);      // a repeated vertex
    Raw({a, d}, 4);            // lines are left alone
    Raw({a, e, d, e}, 5);      // folds back on a line: nothing left
    RemoveDegenerateVertices(Area());
    std::vector<ModelPolygon*> kept = Polygons();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0]->colour, 2u);
    EXPECT_EQ(kept[0]->vertexCount, 3);
    EXPECT_EQ(PolygonVertices(kept[0])[1].coordinate, d);
    EXPECT_EQ(kept[1]->colour, 3u);
    EXPECT_EQ(kept[1]->vertexCount, 3);
    EXPECT_EQ(kept[2]->colour, 4u);
    EXPECT_EQ(kept[2]->vertexCount, 2);
    EXPECT_EQ(gModelMemory.bottom, reinterpret_cast<char*>(NextPolygon(kept[2])));
}

TEST_F(PostProcessingTest, ALongStraightRunLosesAllItsMiddleVertices)
{
    fState->removeDegenerate = 1;
    // A triangle with 2000 extra vertices along its edges.
    std::vector<ModelCoordinate*> vertices;
    const int perEdge = 1000;
    for (int i = 0; i < perEdge; ++i)
        vertices.push_back(group.Coordinate(float(i) / perEdge, 0, 0));
    for (int i = 0; i < perEdge; ++i)
        vertices.push_back(group.Coordinate(1.0f - float(i) / perEdge, float(i) / perEdge, 0));
    vertices.push_back(group.Coordinate(0, 1, 0));
    Raw(vertices);
    RemoveDegenerateVertices(Area());
    ASSERT_EQ(group.polygons, 1);
    ModelPolygon* p = Polygons()[0];
    ASSERT_EQ(p->vertexCount, 3);
    EXPECT_EQ(PositionOf(PolygonVertices(p)[0]), (Point{0, 0, 0}));
    EXPECT_EQ(PositionOf(PolygonVertices(p)[1]), (Point{1, 0, 0}));
    EXPECT_EQ(PositionOf(PolygonVertices(p)[2]), (Point{0, 1, 0}));
}

TEST_F(PostProcessingTest, RemovingVerticesFindsThemInTheOrderOfASimplePassRepeated)
{
    // Random polygons with many nearly straight corners: the cursor of the step must remove
    // the same vertices as a pass over the polygon that starts at vertex 1 every time.
    fState->removeDegenerate = 1;
    fState->collinearAngle = 20.0;
    UpdateComparisonLimits();
    const double limit = CollinearLimit();
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int round = 0; round < 40; ++round) {
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        const int n = 3 + int(next() % 40);
        std::vector<ModelCoordinate*> vertices;
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * kPi * i / n + (next() % 100) * 0.0005;
            const double radius = 1.0 + (next() % 4) * 0.05;
            vertices.push_back(group.Coordinate(float(radius * std::cos(angle)),
                                                float(radius * std::sin(angle)), float(next() % 3) * 0.01f));
            if (next() % 5 == 0)
                vertices.push_back(vertices.back());
        }
        // The reference: passes from vertex 1, one removal each.
        std::vector<ModelCoordinate*> expected = vertices;
        for (bool removed = true; removed && expected.size() >= 3;) {
            removed = false;
            const size_t m = expected.size();
            for (size_t i = 0; i < m; ++i) {
                ModelCoordinate* p = expected[(i + m - 1) % m];
                ModelCoordinate* v = expected[i];
                ModelCoordinate* q = expected[(i + 1) % m];
                bool redundant = v == p;
                if (!redundant) {
                    double d1[3] = {double(v->position[0]) - p->position[0], double(v->position[1]) - p->position[1],
                                    double(v->position[2]) - p->position[2]};
                    double d2[3] = {double(q->position[0]) - v->position[0], double(q->position[1]) - v->position[1],
                                    double(q->position[2]) - v->position[2]};
                    NormalizeVector(&d1[0], &d1[1], &d1[2]);
                    NormalizeVector(&d2[0], &d2[1], &d2[2]);
                    redundant = std::fabs(d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) > limit;
                }
                if (redundant) {
                    expected.erase(expected.begin() + long(i));
                    removed = true;
                    break;
                }
            }
        }
        Raw(vertices);
        RemoveDegenerateVertices(Area());
        if (expected.size() < 3) {
            EXPECT_EQ(group.polygons, 0) << round;
            continue;
        }
        ASSERT_EQ(group.polygons, 1) << round;
        ModelPolygon* p = Polygons()[0];
        std::vector<ModelCoordinate*> actual;
        for (int32_t k = 0; k < p->vertexCount; ++k)
            actual.push_back(PolygonVertices(p)[k].coordinate);
        EXPECT_EQ(actual, expected) << round;
    }
}

// A fan of triangles around an apex above a ring.
void Fan(GroupUnderConstruction& group, int triangles, std::vector<ModelCoordinate*>* ring,
         ModelCoordinate** apex)
{
    *apex = group.Coordinate(0, 0, 1);
    for (int i = 0; i < triangles; ++i) {
        const double t = 2 * kPi * i / triangles;
        ring->push_back(group.Coordinate(float(std::cos(t)), float(std::sin(t)), 0));
    }
}

TEST_F(PostProcessingTest, ConesOfSevenOrMoreTrianglesGetAnApexCopyPerEdge)
{
    struct Case {
        int triangles;
        bool split;
    } cases[] = {{8, true}, {12, true}, {7, true}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangles);
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        fState->fixCones = 1;
        fState->smoothing = 0;
        std::vector<ModelCoordinate*> ring;
        ModelCoordinate* apex;
        Fan(group, c.triangles, &ring, &apex);
        for (int i = 0; i < c.triangles; ++i)
            Filed({apex, ring[i], ring[(i + 1) % c.triangles]});
        Close();
        ASSERT_FALSE(IsAborted());
        ASSERT_EQ(group.polygons, c.triangles);
        ExpectVerticesInGroup();
        if (!c.split) {
            EXPECT_EQ(group.coordinates, c.triangles + 1);
            for (ModelPolygon* p : Polygons())
                EXPECT_EQ(p->vertexCount, 3);
            continue;
        }
        // One copy per edge; the apex itself stays behind, counted but unused.
        EXPECT_EQ(group.coordinates, 2 * c.triangles + 1);
        EXPECT_EQ(CoordinatesAt({0, 0, 1}), c.triangles + 1);
        std::set<ModelCoordinate*> apexCopies;
        for (ModelPolygon* p : Polygons()) {
            ASSERT_EQ(p->vertexCount, 4);
            int atApex = 0;
            for (int32_t k = 0; k < 4; ++k) {
                const ModelVertex& v = PolygonVertices(p)[k];
                if (PositionOf(v) == Point{0, 0, 1}) {
                    ++atApex;
                    apexCopies.insert(v.coordinate);
                }
            }
            EXPECT_EQ(atApex, 2);
            // The appended occurrence is marked as a repeat, so that exporters can take the
            // quadrilateral for the triangle it is.
            EXPECT_TRUE(PolygonVertices(p)[3].flags & kVertexRepeated);
            EXPECT_EQ(PositionOf(PolygonVertices(p)[3]), (Point{0, 0, 1}));
        }
        EXPECT_EQ(apexCopies.size(), size_t(c.triangles));
        EXPECT_FALSE(apexCopies.count(apex));
        // Neighbouring quadrilaterals share the copy on their common edge.
        std::map<ModelCoordinate*, int> uses;
        for (ModelPolygon* p : Polygons())
            for (int32_t k = 0; k < 4; ++k)
                ++uses[PolygonVertices(p)[k].coordinate];
        for (ModelCoordinate* copy : apexCopies)
            EXPECT_EQ(uses[copy], 2);
    }
}

TEST_F(PostProcessingTest, ConesAreLeftAloneWithoutTheSetting)
{
    std::vector<ModelCoordinate*> ring;
    ModelCoordinate* apex;
    Fan(group, 10, &ring, &apex);
    fState->smoothing = 0;
    for (int i = 0; i < 10; ++i)
        Filed({apex, ring[i], ring[(i + 1) % 10]});
    Close();
    EXPECT_EQ(group.coordinates, 11);
    for (ModelPolygon* p : Polygons())
        EXPECT_EQ(p->vertexCount, 3);
}

TEST_F(PostProcessingTest, UnusedCoordinatesAreDroppedEvenWithoutTheConeFix)
{
    for (uint8_t fixCones : {0, 1}) {
        SCOPED_TRACE(int(fixCones));
        ResetModelArena();
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        fState->fixCones = fixCones;
        group.Coordinate(5, 5, 5);
        ModelCoordinate* a = group.Coordinate(0, 0, 0);
        group.Coordinate(6, 6, 6);
        ModelCoordinate* b = group.Coordinate(1, 0, 0);
        ModelCoordinate* c = group.Coordinate(0, 1, 0);
        group.Coordinate(7, 7, 7);
        Filed({a, b, c});
        Close();
        ASSERT_FALSE(IsAborted());
        EXPECT_EQ(group.coordinates, 3);
        EXPECT_EQ(gModelMemory.top, reinterpret_cast<char*>(group.coordinateStart - 3));
        EXPECT_EQ(CoordinatesAt({5, 5, 5}) + CoordinatesAt({6, 6, 6}) + CoordinatesAt({7, 7, 7}), 0);
        // The kept ones close up in their order, and the polygon follows them.
        EXPECT_EQ(Coordinates()[0]->position[0], 0.0f);
        EXPECT_EQ(Coordinates()[1]->position[0], 1.0f);
        EXPECT_EQ(Coordinates()[2]->position[1], 1.0f);
        ExpectVerticesInGroup();
    }
}

TEST_F(PostProcessingTest, WeldedCornersAreSharedWithOrWithoutSmoothing)
{
    // Two quads, the second gently bent up, whose shared corners lie 0.0004 apart.
    const std::vector<Point> flat = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Point> bent = {{1.0004f, 0, 0}, {2, 0, 0.2f}, {2, 1, 0.2f}, {1.0004f, 1, 0}};
    const struct {
        const char* what;
        double tolerance;  // 0: exact matching
        bool smoothing;
        int32_t coordinates;
    } cases[] = {
        {"exact matching", 0.0, false, 8},
        {"welding without smoothing", 0.001, false, 6},
        {"welding with smoothing", 0.001, true, 6},
        {"a tolerance below the gap", 0.0001, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fState->exactMatching = c.tolerance > 0.0 ? 0 : 1;
        fState->weldTolerance = c.tolerance;
        fState->weldScale = c.tolerance > 0.0 ? 1.0 / c.tolerance : 0.0;
        fState->smoothing = c.smoothing;
        group = GroupUnderConstruction{};
        ASSERT_TRUE(group.Make());
        Face(flat);
        Face(bent);
        Close();
        ASSERT_FALSE(IsAborted());
        EXPECT_EQ(group.coordinates, c.coordinates);
        ExpectVerticesInGroup();
        // A shared corner has one normal, between those of the two faces.
        const std::vector<ModelPolygon*> polygons = Polygons();
        ASSERT_EQ(polygons.size(), 2u);
        for (const ModelVertex* v = PolygonVertices(polygons[0]);
             v < PolygonVertices(polygons[0]) + polygons[0]->vertexCount; ++v) {
            if (v->coordinate->position[0] != 1.0f)
                continue;
            const float* n = v->coordinate->normal;
            const bool shared = c.coordinates == 6;
            EXPECT_EQ(n[0] < -0.01f, shared) << n[0];  // the bent face's normal leans to -x
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
        }
    }
}

TEST_F(PostProcessingTest, NormalsFromTheFileAreKeptWhenNothingAsksForNewOnes)
{
    fState->smoothing = 0;
    fState->alwaysRecomputeNormals = 0;
    group.group->info.flags |= kGroupHasNormals;
    ModelCoordinate* a = group.Coordinate(0, 0, 0);
    ModelCoordinate* b = group.Coordinate(1, 0, 0);
    ModelCoordinate* c = group.Coordinate(0, 1, 0);
    for (ModelCoordinate* v : {a, b, c}) {
        v->normal[0] = 0.6f;
        v->normal[1] = 0.0f;
        v->normal[2] = 0.8f;
    }
    Filed({a, b, c});
    Close();
    for (ModelCoordinate* v : Coordinates()) {
        EXPECT_FLOAT_EQ(v->normal[0], 0.6f);
        EXPECT_FLOAT_EQ(v->normal[2], 0.8f);
    }
}

TEST_F(PostProcessingTest, WithSmoothingFileNormalsAreRecomputed)
{
    group.group->info.flags |= kGroupHasNormals;
    // Two records of one position with different file normals still become one coordinate.
    ModelCoordinate* a = group.Coordinate(0, 0, 0);
    ModelCoordinate* b = group.Coordinate(1, 0, 0);
    ModelCoordinate* c = group.Coordinate(0, 1, 0);
    ModelCoordinate* a2 = group.Coordinate(0, 0, 0);
    ModelCoordinate* d = group.Coordinate(-1, 0, 0);
    a->normal[0] = 1.0f;
    a2->normal[1] = 1.0f;
    Filed({a, b, c});
    Filed({a2, c, d});
    Close();
    EXPECT_EQ(group.coordinates, 4);
    for (ModelCoordinate* v : Coordinates()) {
        EXPECT_EQ(v->normal[0], 0.0f);
        EXPECT_EQ(v->normal[2], 1.0f);
    }
}

TEST_F(PostProcessingTest, ALargePolygonAloneGivesTheNormalsOfItsVertices)
{
    // A hexagon in z = 0, and a quadrilateral along one of its edges tilted by 10 degrees.
    std::vector<Point> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({float(std::cos(kPi * i / 3)), float(std::sin(kPi * i / 3)), 0});
    const Point p0 = hexagon[0], p1 = hexagon[1];
    const float lift = float(std::tan(10 * kPi / 180));
    const Point q1 = {p1[0] * 2, p1[1] * 2, lift}, q0 = {p0[0] * 2, p0[1] * 2, lift};
    Face(hexagon);
    Face({p1, p0, q0, q1});
    Close();
    ASSERT_EQ(group.coordinates, 8);
    for (const Point& shared : {p0, p1}) {
        for (ModelCoordinate* c : Coordinates()) {
            if (c->position[0] == shared[0] && c->position[1] == shared[1] && c->position[2] == shared[2]) {
                EXPECT_EQ(c->normal[0], 0.0f);
                EXPECT_EQ(c->normal[1], 0.0f);
                EXPECT_EQ(c->normal[2], 1.0f);
            }
        }
    }
    // Without the setting the shared vertices average both faces.
    ResetModelArena();
    group = GroupUnderConstruction();
    ASSERT_TRUE(group.Make());
    fState->largePolygonNormals = 0;
    Face(hexagon);
    Face({p1, p0, q0, q1});
    Close();
    for (ModelCoordinate* c : Coordinates()) {
        if (c->position[0] == p0[0] && c->position[1] == p0[1] && c->position[2] == 0.0f) {
            EXPECT_LT(c->normal[2], 0.999f);
        }
    }
}

TEST_F(PostProcessingTest, VertexColoursAverageThePolygonColours)
{
    group.group->attributes.flags |= kAttributeAverageColours;
    Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0x10203040);
    Face({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0x30405060);
    Face({{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}}, 0x50607080);
    Close();
    EXPECT_TRUE(group.group->info.flags & kGroupHasColours);
    std::map<Point, uint32_t> colours;
    for (ModelCoordinate* c : Coordinates())
        colours[{c->position[0], c->position[1], c->position[2]}] = c->colour;
    EXPECT_EQ(colours[(Point{1, 0, 0})], 0x10203040u);
    EXPECT_EQ(colours[(Point{1, 1, 0})], 0x20304050u);
    // Three colours: the first two halved, then (value x 2 + third) / 3.
    EXPECT_EQ(colours[(Point{0, 0, 0})], 0x30405060u);
    EXPECT_EQ(colours[(Point{-1, 1, 0})], 0x50607080u);
}

int32_t gTicks = 0;

// A clock that moves on by a second each time it is read.
int32_t FastClock()
{
    return gTicks += 60;
}

TEST_F(PostProcessingTest, TheNormalsPassShowsItsOwnItemInsideTheReadersItem)
{
    fState->smoothing = 0;  // with smoothing the final pass makes the normals instead
    RecordingProgressSink sink;
    ProgressSink* previous = AttachProgressSink(&sink);
    BeginProgress(PS("Reading"), PS("File Position"), 1, 100);
    for (const auto& face : kCubeFaces)
        Face(face);
    const ProgressClock clock = SetProgressClock(FastClock);
    Close();
    SetProgressClock(clock);
    EndProgress();
    AttachProgressSink(previous);

    ASSERT_GE(sink.calls.size(), 5u);
    EXPECT_EQ(sink.calls[0], "begin Reading|File Position|1|100");
    EXPECT_EQ(sink.calls[1], "begin Recomputing Vertex Normals|Index|1|24");
    EXPECT_EQ(sink.calls[2], "refresh");
    EXPECT_EQ(sink.calls[sink.calls.size() - 2], "end");
    EXPECT_EQ(sink.calls.back(), "end");
    // Values between, each within the item's range; with a clock this fast every look at it
    // finds an update due, and each walk over the coordinates looks at its end.
    std::vector<int> values;
    for (size_t i = 3; i + 2 < sink.calls.size(); ++i) {
        ASSERT_EQ(sink.calls[i].rfind("value ", 0), 0u) << sink.calls[i];
        values.push_back(std::stoi(sink.calls[i].substr(6)));
    }
    EXPECT_EQ(values, (std::vector<int>{24, 24}));
}

// The normals pass runs wherever its normals can reach the model: without smoothing (they
// are the normals), without sharing or with normals skipped (no final pass replaces them).
TEST_F(PostProcessingTest, TheNormalsPassRunsUnlessTheFinalPassReplacesItsNormals)
{
    for (int combination = 0; combination < 8; ++combination) {
        const bool smoothing = combination & 1, share = combination & 2, skip = combination & 4;
        SCOPED_TRACE(testing::Message() << "smoothing " << smoothing << " share " << share
                                        << " skip normals " << skip);
        fState->smoothing = smoothing;
        fState->shareCoordinates = share;
        fState->skipNormals = skip;
        group = GroupUnderConstruction{};
        ASSERT_TRUE(group.Make());
        for (const auto& face : kCubeFaces)
            Face(face);
        RecordingProgressSink sink;
        ProgressSink* previous = AttachProgressSink(&sink);
        Close();
        AttachProgressSink(previous);
        ASSERT_FALSE(IsAborted());
        const bool ran = std::find(sink.calls.begin(), sink.calls.end(),
                                   "begin Recomputing Vertex Normals|Index|1|24") != sink.calls.end();
        EXPECT_EQ(ran, !(smoothing && share && !skip));
        // Whoever made them, every corner ends with a unit normal.
        for (ModelCoordinate* c : Coordinates()) {
            const float* n = c->normal;
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
        }
    }
}

int32_t gClockReads = 0;

int32_t CountingClock()
{
    ++gClockReads;
    return gTicks += 60;
}

TEST_F(PostProcessingTest, TheNormalsPassReadsTheClockEveryFewThousandCoordinates)
{
    FreeModelMemory();
    fState->memorySize = 0x800000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    ASSERT_TRUE(group.Make());
    // A grid of 100 x 100 coordinates in 19,602 triangles.
    constexpr int kSide = 100;
    std::vector<ModelCoordinate*> grid;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            grid.push_back(group.Coordinate(float(c), float(r), float((c * r) % 7)));
    for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c) {
            ModelCoordinate* a = grid[size_t(r * kSide + c)];
            ModelCoordinate* b = grid[size_t(r * kSide + c + 1)];
            ModelCoordinate* d = grid[size_t((r + 1) * kSide + c)];
            ModelCoordinate* e = grid[size_t((r + 1) * kSide + c + 1)];
            Filed({a, b, e});
            Filed({a, e, d});
        }
    fState->smoothing = 0;  // the normals pass alone
    fState->shareCoordinates = 0;
    RecordingProgressSink sink;
    ProgressSink* previous = AttachProgressSink(&sink);
    const ProgressClock clock = SetProgressClock(CountingClock);
    gClockReads = 0;
    Close();
    SetProgressClock(clock);
    AttachProgressSink(previous);
    ASSERT_FALSE(IsAborted());

    // Once to schedule, then per walk over the 10,000 coordinates every 4096 and at the end.
    EXPECT_EQ(gClockReads, 1 + 3 + 3);
    std::vector<std::string> values;
    for (const std::string& call : sink.calls)
        if (call.rfind("value ", 0) == 0)
            values.push_back(call);
    EXPECT_EQ(values, (std::vector<std::string>{"value 4096", "value 8192", "value 10000",
                                                "value 4096", "value 8192", "value 10000"}));
}

TEST_F(PostProcessingTest, WithoutRoomForSmoothingCoordinatesTheImportStops)
{
    // Eight shared corners: nothing is given back before the corners split.
    std::map<Point, ModelCoordinate*> corners;
    for (const auto& face : kCubeFaces)
        for (const Point& p : face)
            if (!corners.count(p))
                corners[p] = group.Coordinate(p[0], p[1], p[2]);
    for (const auto& face : kCubeFaces)
        Filed({corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]});
    ASSERT_EQ(group.coordinates, 8);
    // Room for the edge records, not for sixteen split coordinates.
    void* filler = nullptr;
    ASSERT_TRUE(AllocFromBottom(int32_t(FreeModelBytes() - 256), &filler));
    Close();
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Name(LastErrorText()), "Out of memory creating smoothing coordinates");
}

TEST_F(PostProcessingTest, TheGroupIsMarkedAsHavingNormalsInEveryCase)
{
    fState->skipNormals = 1;
    fState->shareCoordinates = 0;
    Face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const bool consistent = ProcessGroup(group.group, group.polygonStart, group.coordinateStart,
                                         &group.polygons, &group.coordinates);
    EXPECT_TRUE(consistent);
    EXPECT_TRUE(group.group->info.flags & kGroupHasNormals);
}

// The vertex normals of ComputeVertexNormals, found by hashing positions, against the
// definition: for each coordinate, the sum over all coordinates of equal position.
class VertexNormalsTest : public PostProcessingTest {
protected:
    void Reference()
    {
        const std::vector<ModelCoordinate*> all = Coordinates();
        // Coordinates() runs oldest first; the step's order is the reverse (lowest address
        // first).
        std::vector<ModelCoordinate*> order(all.rbegin(), all.rend());
        std::map<const ModelCoordinate*, std::array<float, 3>> work;
        for (ModelCoordinate* c : order) {
            work[c] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < 3; ++i)
                c->normal[i] = 0.0f;
        }
        for (ModelPolygon* p : Polygons()) {
            if (p->vertexCount < 3)
                continue;
            double x, y, z;
            PolygonNormal(p, &x, &y, &z);
            for (int32_t k = 0; k < p->vertexCount; ++k) {
                ModelCoordinate* c = PolygonVertices(p)[k].coordinate;
                work[c] = {float(x), float(y), float(z)};
            }
        }
        for (ModelCoordinate* t : order) {
            float sum[3] = {0, 0, 0};
            for (ModelCoordinate* c : order) {
                if (c == t || (c->position[0] == t->position[0] && c->position[1] == t->position[1] &&
                               c->position[2] == t->position[2]))
                    for (int i = 0; i < 3; ++i)
                        sum[i] += work[c][i];
            }
            for (int i = 0; i < 3; ++i)
                t->normal[i] = sum[i];
        }
        for (ModelCoordinate* t : order)
            NormalizeOrZero(t->normal);
    }
};

TEST_F(VertexNormalsTest, HashingGivesTheSameNormalsBitForBit)
{
    uint32_t seed = 777;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Classes come from the exact hash's links, from the positions when a record joined the
    // group by other means, and from the positions joined with the links when welding
    // (a tolerance too small to weld anything but equal positions).
    enum class Matching { kExact, kRecordByHand, kWelding };
    for (int round = 0; round < 12; ++round) {
        const Matching matching = Matching(round % 3);
        SCOPED_TRACE(testing::Message() << "round " << round << " matching " << int(matching));
        ResetModelArena();
        fState->exactMatching = matching == Matching::kWelding ? 0 : 1;
        fState->weldTolerance = matching == Matching::kWelding ? 1e-30 : 0.0;
        fState->weldScale = matching == Matching::kWelding ? 1e30 : 0.0;
        group = GroupUnderConstruction();
        ASSERT_TRUE(group.Make());
        // Positions from a coarse grid, so many coordinates share one; -0.0 among them.
        const int coordinates = 50 + int(next(400));
        std::vector<ModelCoordinate*> made;
        for (int i = 0; i < coordinates; ++i) {
            const float x = float(int(next(7)) - 3) * 0.5f;
            const float y = next(5) == 0 ? -0.0f : float(next(4));
            const float z = float(next(3)) * 0.25f + (next(50) == 0 ? 1e-7f : 0.0f);
            made.push_back(group.Coordinate(x, y, z));
            if (matching == Matching::kRecordByHand && i == coordinates / 2) {
                // The same place as the one before, unknown to the hash.
                void* record = nullptr;
                ASSERT_TRUE(AllocFromTop(int32_t(sizeof(ModelCoordinate)), &record));
                ModelCoordinate* copy = static_cast<ModelCoordinate*>(record);
                *copy = *made.back();
                copy->link = 0;
                ++group.coordinates;
                made.push_back(copy);
            }
        }
        const int polygons = 20 + int(next(300));
        for (int i = 0; i < polygons; ++i) {
            const int n = 3 + int(next(4));
            std::vector<ModelCoordinate*> vertices;
            for (int k = 0; k < n; ++k)
                vertices.push_back(made[next(uint32_t(made.size()))]);
            Raw(vertices);
        }
        ComputeVertexNormals(Area());
        ASSERT_FALSE(IsAborted());
        std::vector<std::array<float, 3>> hashed;
        for (ModelCoordinate* c : Coordinates())
            hashed.push_back({c->normal[0], c->normal[1], c->normal[2]});
        Reference();
        size_t i = 0, nonZero = 0;
        for (ModelCoordinate* c : Coordinates()) {
            for (int k = 0; k < 3; ++k) {
                uint32_t a, b;
                std::memcpy(&a, &hashed[i][size_t(k)], 4);
                std::memcpy(&b, &c->normal[k], 4);
                EXPECT_EQ(a, b) << "coordinate " << i << " component " << k;
            }
            nonZero += c->normal[0] != 0.0f || c->normal[1] != 0.0f || c->normal[2] != 0.0f;
            ++i;
        }
        EXPECT_GT(nonZero, 0u);
    }
}

TEST_F(VertexNormalsTest, ManyCoordinatesTakeNoLongerThanLinearTime)
{
    // 200,000 coordinates in 100,000 pairs: a quadratic pass would compare 4e10 pairs.
    FreeModelMemory();
    fState->memorySize = 0x4000000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    group = GroupUnderConstruction();
    ASSERT_TRUE(group.Make());
    const int pairs = 100000;
    std::vector<ModelCoordinate*> made;
    for (int i = 0; i < pairs; ++i) {
        const float x = float(i % 1000), y = float(i / 1000);
        made.push_back(group.Coordinate(x, y, 0));
        made.push_back(group.Coordinate(x, y, 0));
    }
    for (int i = 0; i + 2 < pairs; i += 3)
        Raw({made[2 * i], made[2 * i + 2], made[2 * i + 5]});
    ComputeVertexNormals(Area());
    EXPECT_FALSE(IsAborted());
    EXPECT_EQ(std::memcmp(made[0]->normal, made[1]->normal, sizeof made[0]->normal), 0);
}

} // namespace
