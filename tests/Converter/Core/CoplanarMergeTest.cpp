#include "ModelMemoryFixture.h"

#include "ModelGeometry.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// The coplanar merge against its plain form (each merged polygon's normal and spikes taken
// over its whole outline, dead copies kept to the end) on generated flat and nearly flat
// meshes: the same polygons, in the same order, with the same words, bit for bit.

namespace {

struct Lcg {
    uint32_t seed;
    uint32_t Next()
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    }
    int32_t Below(int32_t n) { return int32_t(Next() % uint32_t(n)); }
    double Unit() { return double(Next()) / double(0x1000000); }
};

struct Mesh {
    std::vector<std::array<float, 3>> points;
    struct Face {
        std::vector<int32_t> corners;
        uint32_t colour;
    };
    std::vector<Face> faces;

    int32_t Point(float x, float y, float z)
    {
        points.push_back({x, y, z});
        return int32_t(points.size()) - 1;
    }
};

struct Settings {
    double coplanarAngle;
    double collinearAngle;
    uint8_t skipAngleTest;
    uint8_t sameColourOnly;
};

// How the plain walk and the merge leave the group: every word of every polygon (with each
// vertex's coordinate as its number), each polygon's facet normal, and whether it aborted.
struct Outcome {
    std::vector<uint64_t> words;
    bool aborted = false;
    std::string report;
};

// A fresh model arena with one group that holds the points as coordinates, in order.
std::vector<ModelCoordinate*> FreshGroup(GroupUnderConstruction& group,
                                         const std::vector<std::array<float, 3>>& points)
{
    ResetModelArena();
    std::vector<ModelCoordinate*> coordinates;
    EXPECT_TRUE(group.Make());
    for (const auto& p : points)
        coordinates.push_back(group.Coordinate(p[0], p[1], p[2]));
    return coordinates;
}

class CoplanarMergeTest : public ModelMemoryFixture {
protected:
    void TearDown() override
    {
        SetPlainCoplanarMerge(false);
        SetCoplanarDropBytes(0);
        ModelMemoryFixture::TearDown();
    }

    Outcome Merge(const Mesh& mesh, const Settings& settings, bool plain)
    {
        ClearAborted();
        GroupUnderConstruction group;
        const std::vector<ModelCoordinate*> coordinates = FreshGroup(group, mesh.points);
        for (const Mesh::Face& f : mesh.faces) {
            void* memory = nullptr;
            const int32_t n = int32_t(f.corners.size());
            EXPECT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(n)), &memory));
            if (!memory)
                break;
            ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
            polygon->vertexCount = n;
            polygon->colour = f.colour;
            polygon->flags = 0;
            polygon->reserved = 0;
            for (int32_t i = 0; i < n; ++i)
                PolygonVertices(polygon)[i] = ModelVertex{kVertexEdgeVisible, coordinates[size_t(f.corners[size_t(i)])]};
            ++group.polygons;
        }
        fState->mergeCoplanar = 1;
        fState->coplanarAngle = settings.coplanarAngle;
        fState->collinearAngle = settings.collinearAngle;
        fState->mergeSkipAngleTest = settings.skipAngleTest;
        fState->mergeSameColourOnly = settings.sameColourOnly;
        UpdateComparisonLimits();
        const GroupArea area{group.group, group.polygonStart, group.coordinateStart, &group.polygons,
                             &group.coordinates};
        ClearCoordinateMarks(area);
        SetPlainCoplanarMerge(plain);
        MergeCoplanarPolygons(area);
        SetPlainCoplanarMerge(false);

        Outcome out;
        out.aborted = IsAborted();
        out.words.push_back(uint64_t(group.polygons));
        out.words.push_back(uint64_t(gModelMemory.bottom - reinterpret_cast<char*>(group.polygonStart)));
        ModelPolygon* p = group.polygonStart;
        for (int32_t i = 0; i < group.polygons && !out.aborted; ++i, p = NextPolygon(p)) {
            out.words.push_back(uint64_t(uint32_t(p->vertexCount)) << 32 | p->colour);
            out.words.push_back(uint64_t(p->flags));
            out.words.push_back(p->reserved);
            for (int32_t k = 0; k < p->vertexCount; ++k) {
                const ModelVertex& v = PolygonVertices(p)[k];
                out.words.push_back(uint64_t(v.flags) << 32 |
                                    uint32_t(v.coordinate ? group.coordinateStart - v.coordinate : -1));
            }
            if (p->vertexCount >= 3) {
                const uintptr_t flags = p->flags;
                double n[3];
                FacetNormal(p, &n[0], &n[1], &n[2]);
                p->flags = flags;
                for (double c : n) {
                    uint64_t bits;
                    std::memcpy(&bits, &c, sizeof bits);
                    out.words.push_back(bits);
                }
            }
        }
        return out;
    }

    void ExpectSameBothWays(const Mesh& mesh, const Settings& settings, const std::string& what)
    {
        const Outcome plain = Merge(mesh, settings, true);
        // The dead copies dropped when the model's size is appended, and after every few merges.
        for (size_t dropBytes : {size_t(0), size_t(300)}) {
            SetCoplanarDropBytes(dropBytes);
            const Outcome quick = Merge(mesh, settings, false);
            SetCoplanarDropBytes(0);
            const std::string how = what + (dropBytes ? ", dropping often" : "");
            EXPECT_EQ(plain.aborted, quick.aborted) << how;
            ASSERT_EQ(plain.words.size(), quick.words.size()) << how;
            EXPECT_TRUE(plain.words == quick.words) << how;
        }
        ++fCompared;
        if (plain.words[0] < mesh.faces.size())
            ++fMerged;
    }

    int fCompared = 0;
    int fMerged = 0;
};

// A grid of cells in one of several planes, each cell one quad or two triangles split either
// way, some left out (holes), each face turned to start at any corner and some wound the other
// way; heights from `height` (0 for a flat grid). `written`: every cell split alike, each
// face from its lowest corner, as a flat mesh is often written.
void AddGrid(Mesh& mesh, Lcg& r, int32_t columns, int32_t rows, int plane, double height,
             int holesIn100, int quadsIn100, int reversedIn100, uint32_t colours, bool written = false)
{
    std::vector<int32_t> at(size_t((columns + 1) * (rows + 1)));
    for (int32_t y = 0; y <= rows; ++y)
        for (int32_t x = 0; x <= columns; ++x) {
            const float h = float(height * (r.Unit() - 0.5));
            float p[3] = {float(x), float(y), h};
            if (plane == 1)  // the plane x = 7
                p[0] = 7.0f + h, p[1] = float(y), p[2] = float(x);
            else if (plane == 2)  // a tilted plane
                p[2] = 0.25f * float(x) + 0.5f * float(y) + h;
            else if (plane == 3)  // the plane z = 3.5, off the origin
                p[2] = 3.5f + h;
            at[size_t(y * (columns + 1) + x)] = mesh.Point(p[0], p[1], p[2]);
        }
    auto corner = [&](int32_t x, int32_t y) { return at[size_t(y * (columns + 1) + x)]; };
    auto add = [&](std::vector<int32_t> corners) {
        if (r.Below(100) < reversedIn100)
            std::reverse(corners.begin(), corners.end());
        if (!written)
            std::rotate(corners.begin(), corners.begin() + r.Below(int32_t(corners.size())), corners.end());
        mesh.faces.push_back({corners, 0xFF000000u | uint32_t(r.Below(int32_t(colours)))});
    };
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            if (r.Below(100) < holesIn100)
                continue;
            const int32_t a = corner(x, y), b = corner(x + 1, y), c = corner(x + 1, y + 1), d = corner(x, y + 1);
            if (r.Below(100) < quadsIn100) {
                add({a, b, c, d});
            } else if (written || r.Below(2) == 0) {
                add({a, b, c});
                add({a, c, d});
            } else {
                add({a, b, d});
                add({b, c, d});
            }
        }
}

// A fan of triangles around a centre, some missing, radii jittered.
void AddFan(Mesh& mesh, Lcg& r, int32_t spokes, double height)
{
    const int32_t centre = mesh.Point(20.0f, 20.0f, 0.0f);
    std::vector<int32_t> rim;
    for (int32_t i = 0; i < spokes; ++i) {
        const double angle = 6.283185307179586 * i / spokes;
        const double radius = 3.0 + r.Unit();
        rim.push_back(mesh.Point(float(20.0 + radius * std::cos(angle)), float(20.0 + radius * std::sin(angle)),
                                 float(height * (r.Unit() - 0.5))));
    }
    for (int32_t i = 0; i < spokes; ++i) {
        if (r.Below(10) == 0)
            continue;
        mesh.faces.push_back({{centre, rim[size_t(i)], rim[size_t((i + 1) % spokes)]}, 0xFF000000u});
    }
}

// Faces that stay as they are or fold: lines, points, repeated corners, a face that doubles back.
void AddOddFaces(Mesh& mesh, Lcg& r)
{
    const int32_t count = int32_t(mesh.points.size());
    if (count < 4)
        return;
    for (int i = 0; i < 6; ++i) {
        const int32_t a = r.Below(count), b = r.Below(count), c = r.Below(count);
        switch (r.Below(5)) {
        case 0: mesh.faces.push_back({{a, b}, 0xFF000000u}); break;
        case 1: mesh.faces.push_back({{a}, 0xFF000000u}); break;
        case 2: mesh.faces.push_back({{a, a, b, c}, 0xFF000000u}); break;
        case 3: mesh.faces.push_back({{a, b, a, c}, 0xFF000000u}); break;
        default: mesh.faces.push_back({{a, b, c, b}, 0xFF000000u}); break;
        }
    }
}

void Shuffle(Mesh& mesh, Lcg& r)
{
    for (size_t i = mesh.faces.size(); i > 1; --i)
        std::swap(mesh.faces[i - 1], mesh.faces[size_t(r.Below(int32_t(i)))]);
}

TEST_F(CoplanarMergeTest, MergesAsThePlainWalkOnGeneratedMeshes)
{
    const Settings settings[] = {
        {1.0, 2.0, 0, 0},     // the defaults' angles
        {0.0, 0.0, 0, 0},     // only exactly one plane, only exactly straight
        {5.0, 10.0, 0, 0},    // loose: the nearly flat grids merge
        {0.01, 0.5, 1, 0},    // polygons meeting at a corner left apart
        {1.0, 2.0, 0, 1},     // only polygons of one colour
        {30.0, 45.0, 0, 0},   // planes at an angle merge too
    };
    const double heights[] = {0.0, 0.0, 1e-6, 0.003, 0.02, 0.2};
    Lcg r{20261218u};
    for (int round = 0; round < 150; ++round) {
        Mesh mesh;
        const double height = heights[r.Below(6)];
        const int planes = 1 + r.Below(3);
        for (int k = 0; k < planes; ++k)
            AddGrid(mesh, r, 1 + r.Below(14), 1 + r.Below(10), r.Below(4), height, r.Below(3) * 10,
                    r.Below(3) * 25, r.Below(2) * 30, 1 + uint32_t(r.Below(2)));
        if (r.Below(3) == 0)
            AddFan(mesh, r, 3 + r.Below(30), height);
        if (r.Below(3) == 0)
            AddOddFaces(mesh, r);
        if (r.Below(2) == 0)
            Shuffle(mesh, r);
        const Settings& s = settings[r.Below(6)];
        ExpectSameBothWays(mesh, s, "round " + std::to_string(round));
        if (HasFailure())
            return;
    }
    // Most of the meshes merged something: the comparison was not of untouched models.
    EXPECT_GT(fMerged, fCompared / 2);
}

TEST_F(CoplanarMergeTest, MergesLargeFlatGridsAsThePlainWalk)
{
    // Grids as the benchmark's (rows of cells, each two triangles, in order) and others large
    // enough that the merge drops its dead copies several times on the way.
    struct Case {
        const char* what;
        int32_t columns, rows;
        int holes, quads, reversed;
        bool shuffled;
        double height;
        bool written;
    } cases[] = {
        {"rows of triangles in order", 40, 30, 0, 0, 0, false, 0.0, true},
        {"rows of cells split at random", 40, 30, 0, 0, 0, false, 0.0, false},
        {"one long row", 400, 1, 0, 0, 0, false, 0.0, true},
        {"one tall column", 1, 300, 0, 0, 0, false, 0.0, true},
        {"with holes", 35, 30, 15, 0, 0, false, 0.0, false},
        {"quads, some wound the other way", 30, 30, 0, 50, 30, false, 0.0, false},
        {"shuffled", 30, 25, 5, 20, 20, true, 0.0, false},
        {"nearly flat", 30, 25, 0, 0, 0, false, 1e-5, true},
    };
    for (const Case& c : cases) {
        Lcg r{uint32_t(c.columns * 1000 + c.rows)};
        Mesh mesh;
        AddGrid(mesh, r, c.columns, c.rows, 0, c.height, c.holes, c.quads, c.reversed, 1, c.written);
        if (c.shuffled)
            Shuffle(mesh, r);
        ExpectSameBothWays(mesh, Settings{1.0, 2.0, 0, 0}, c.what);
    }
}

TEST_F(CoplanarMergeTest, ANearlyFlatGridMergesAsThePlainWalkAtTheCoplanarLimit)
{
    // Heights that put neighbouring cells just inside and just outside the angle.
    const double angles[] = {0.001, 0.01, 0.1, 0.5};
    for (double angle : angles) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            Lcg r{seed};
            Mesh mesh;
            AddGrid(mesh, r, 12, 12, r.Below(4), 2.0 * std::tan(angle * 3.14159265358979 / 180.0), 0, 30, 20, 1);
            ExpectSameBothWays(mesh, Settings{angle, 2.0, 0, 0}, "angle " + std::to_string(angle));
        }
    }
}

// FacetNormal and QuickFacetNormal of one polygon: the same bits and the same axis.
void ExpectSameFacetNormal(const std::vector<ModelCoordinate*>& corners, const std::string& what)
{
    void* memory = nullptr;
    ASSERT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(int32_t(corners.size()))), &memory));
    ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
    polygon->vertexCount = int32_t(corners.size());
    polygon->colour = 0;
    polygon->reserved = 0;
    for (size_t i = 0; i < corners.size(); ++i)
        PolygonVertices(polygon)[i] = ModelVertex{0, corners[i]};
    double plain[3], quick[3];
    polygon->flags = 0x10;
    FacetNormal(polygon, &plain[0], &plain[1], &plain[2]);
    const uintptr_t plainFlags = polygon->flags;
    polygon->flags = 0x10;
    QuickFacetNormal(polygon, &quick[0], &quick[1], &quick[2]);
    EXPECT_EQ(polygon->flags, plainFlags) << what;
    EXPECT_EQ(std::memcmp(plain, quick, sizeof plain), 0)
        << what << ": " << plain[0] << " " << plain[1] << " " << plain[2] << " against " << quick[0]
        << " " << quick[1] << " " << quick[2];
}

TEST_F(CoplanarMergeTest, QuickFacetNormalGivesFacetNormalsBits)
{
    using Points = std::vector<std::array<float, 3>>;
    const struct {
        const char* what;
        Points points;
    } cases[] = {
        // Two corners at the centroid, side by side: a fan triangle of one point (0/0).
        {"two corners at the centroid", {{-1, -1, 0}, {1, -1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {-1, 1, 0}}},
        // The highest corner twice: the first of them is the start.
        {"the start vertex twice", {{0, 0, 2}, {2, 0, 2}, {1, 2, 2}, {1.5f, 1, 2}, {1, 2, 2}, {0.5f, 1, 2}}},
        {"corners of one height, the top ones level", {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {1, 1, 0}}},
        {"a zero of each sign", {{0, 0, 0}, {1, 0, -0.0f}, {1, 1, 0}, {0, 1, -0.0f}}},
        {"one corner off the plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-7f}, {0, 1, 0}}},
        {"wound clockwise", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {1, 0, 5}}},
        {"a triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"all at one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"far from the origin", {{1e30f, 1e30f, 3e38f}, {-1e30f, 1e30f, 3e38f}, {-1e30f, -1e30f, 3e38f}, {1e30f, -2e30f, 3e38f}}},
    };
    for (const auto& c : cases) {
        GroupUnderConstruction group;
        ExpectSameFacetNormal(FreshGroup(group, c.points), c.what);
    }

    Lcg r{77u};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 400; ++round) {
        ResetModelArena();
        GroupUnderConstruction group;
        ASSERT_TRUE(group.Make());
        const int32_t n = 3 + r.Below(12);
        const float z = r.Below(3) == 0 ? -0.0f : float(r.Below(5)) * 0.37f;
        std::vector<ModelCoordinate*> corners;
        for (int32_t i = 0; i < n; ++i) {
            const double angle = 6.283185307179586 * i / n;
            float p[3] = {float(std::cos(angle) * (1 + r.Below(3))), float(std::sin(angle) * (1 + r.Below(3))), z};
            switch (r.Below(12)) {
            case 0: p[2] = z + 1e-6f; break;                     // off the plane
            case 1: p[2] = r.Below(2) ? 0.0f : -0.0f; break;     // a zero of either sign
            case 2: p[r.Below(2)] = r.Below(2) ? inf : nan; break;
            case 3: p[0] = p[1] = 0.0f; break;                   // at the centre, perhaps twice
            default: break;
            }
            corners.push_back(group.Coordinate(p[0], p[1], p[2]));
            if (r.Below(8) == 0)
                corners.push_back(corners.back());  // two neighbours at one position
            else if (r.Below(8) == 0)
                corners.push_back(corners[size_t(r.Below(int32_t(corners.size())))]);  // a corner again
        }
        if (r.Below(20) == 0)
            corners[size_t(r.Below(int32_t(corners.size())))] = nullptr;
        ExpectSameFacetNormal(corners, "round " + std::to_string(round));
    }
}

TEST_F(CoplanarMergeTest, TheMergesMemoryGrowsWithTheModelNotWithTheMerges)
{
    // Cells in rows, as a flat mesh is often written: each column's polygon grows by a row at
    // a time. The plain walk keeps every copy it outgrows and runs out of a memory three times
    // the model's size; the merge drops them and gives the one polygon.
    FreeModelMemory();
    fState->memorySize = 0x1000000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    Lcg r{5u};
    Mesh mesh;
    AddGrid(mesh, r, 150, 150, 0, 0.0, 0, 0, 0, 1, true);
    const Outcome plain = Merge(mesh, Settings{1.0, 2.0, 0, 0}, true);
    EXPECT_TRUE(plain.aborted);
    const Outcome quick = Merge(mesh, Settings{1.0, 2.0, 0, 0}, false);
    ASSERT_FALSE(quick.aborted) << Name(LastErrorText());
    EXPECT_EQ(quick.words[0], 1u);
}

} // namespace
