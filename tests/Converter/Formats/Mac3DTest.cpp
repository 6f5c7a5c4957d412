// Mac3D export files: faces chained from their edges in any order and direction, objects
// without faces as lines or one loop, grey levels, and the files that end in a message.

#include "OldFormatBytes.h"

#include "Mac3D/Mac3DFormat.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

class Mac3DTest : public OldFormatSession {};

// The vertex part of an object: a count, then one point to a line. kTriangle holds the same points
// for comparison, so the two must change together.
const char kTriangleVertices[] = "3\n0 0 0\n1 0 0\n0 1 0\n";
const std::vector<Point> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// One block of one object.
std::string File(const std::string& object)
{
    // The 1 is the number of objects in the block, and the line after it is the object's title.
    return "Mac3D export 1.0\n1\nObject 1\n" + object;
}

TEST_F(Mac3DTest, GreyLevels)
{
    // 1 is black and 2 is white; 5 gives a light grey and 35 a nearly black one. 36 and 0 give
    // white.
    EXPECT_EQ(Mac3DColour(1), 0xFF000000u);
    EXPECT_EQ(Mac3DColour(2), 0xFFFFFFFFu);
    EXPECT_EQ(Mac3DColour(5), 0xFFE8E8E8u) << "232";
    EXPECT_EQ(Mac3DColour(35), 0xFF070707u);
    EXPECT_EQ(Mac3DColour(36), 0xFFFFFFFFu);
    EXPECT_EQ(Mac3DColour(0), 0xFFFFFFFFu);
}

TEST_F(Mac3DTest, FacesChainTheirEdges)
{
    struct Case {
        const char* what;
        std::string object;
        std::vector<std::vector<Point>> polygons;
        uint32_t colour;
    };
    // After the vertices come the edge count, the edges as pairs of vertex numbers from 1, and the
    // face count, here 0. A face is its number of edges followed by their numbers.
    const std::string square = "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4\n1 2\n2 3\n3 4\n4 1\n0\n";
    // Without faces the edges become lines of two points, unless the object has a colour such as 5
    // and its edges close, which gives one polygon. The edge 2 2 joins a vertex to itself and adds
    // no corner; the list of the face that uses it also runs over a line end.
    const Case cases[] = {
        {"in order", std::string(kTriangleVertices) + "3\n1 2\n2 3\n3 1\n1\n3 1 2 3\n", {kTriangle}, 0xFFFFFFFF},
        {"listed backwards", std::string(kTriangleVertices) + "3\n1 2\n2 3\n3 1\n1\n3 3 2 1\n", {kTriangle}, 0xFFFFFFFF},
        {"out of order", std::string(kTriangleVertices) + "3\n1 2\n3 1\n2 3\n1\n3 1 2 3\n", {kTriangle}, 0xFFFFFFFF},
        {"an edge written backwards", std::string(kTriangleVertices) + "3\n2 1\n2 3\n3 1\n1\n3 1 2 3\n", {kTriangle}, 0xFFFFFFFF},
        {"an edge from a vertex to itself", std::string(kTriangleVertices) + "4\n1 2\n2 3\n3 1\n2 2\n1\n4 1 4\n2 3\n",
         {kTriangle}, 0xFFFFFFFF},
        {"edges that do not close give no face", std::string(kTriangleVertices) + "2\n1 2\n2 3\n1\n2 1 2\n", {}, 0},
        {"no faces, colour 0: lines", std::string(kTriangleVertices) + "2\n1 2\n2 3\n0\n",
         {{kTriangle[0], kTriangle[1]}, {kTriangle[1], kTriangle[2]}}, 0xFFFFFFFF},
        {"no faces, colour 5: one loop", "-1 5\n-7 skipped\n" + square,
         {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, 0xFFE8E8E8},
        {"no faces, colour 1, open edges: lines", "-1 1\n" + std::string(kTriangleVertices) + "2\n1 2\n-2 2 3\n0\n",
         {{kTriangle[0], kTriangle[1]}, {kTriangle[1], kTriangle[2]}}, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read = Import(File(c.object), kImportMac3D, "model.m3d");
        // An empty list means that the import must fail; the colour of such a case is not
        // compared.
        ASSERT_EQ(read, !c.polygons.empty()) << Shown();
        if (!read)
            continue;
        const auto polygons = AllPolygons();
        ASSERT_EQ(polygons.size(), c.polygons.size());
        for (size_t i = 0; i < polygons.size(); ++i)
            EXPECT_TRUE(SameCycle(polygons[i], c.polygons[i])) << i;
        EXPECT_EQ(ModelGroups()[0].polygons[0].colour, c.colour);
    }
}

TEST_F(Mac3DTest, InvisibleEdgesAndBlocks)
{
    // Two objects in one block, then a block of one: a group each. The invisible edge's
    // vertex has no visible edge to the next one.
    const std::string two = "Object A\n" + std::string(kTriangleVertices) + "3\n1 2\n-2 2 3\n3 1\n1\n3 1 2 3\n" +
                            "Object B\n" + std::string(kTriangleVertices) + "3\n1 2\n2 3\n3 1\n1\n3\n1 2 3\n";
    // A first line of just "Mac3D" is accepted. Object C has one edge and no face, so its group
    // holds a single line.
    ASSERT_TRUE(Import("Mac3D\n2\n" + two + "1\nObject C\n" + kTriangleVertices + "1\n1 2\n0\n",
                       kImportMac3D, "model.m3d"))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].polygons.size(), 1u);
    // The edge flags are read from the model memory itself. Object A's edge 2 3 has a leading -2,
    // which marks it invisible, so two of the triangle's three edges stay visible.
    const ModelPolygon* face = gModelMemory.firstGroup->polygons;
    int visible = 0;
    for (int v = 0; v < face->vertexCount; ++v)
        visible += (PolygonVertices(face)[v].flags & kVertexEdgeVisible) != 0;
    EXPECT_EQ(visible, 2);
}

TEST_F(Mac3DTest, ALongFaceInAnyOrderChains)
{
    // A ring of 1,000 edges, every third written backwards, listed by the face in a shuffled
    // order.
    const int n = 1000;
    std::string object = std::to_string(n) + "\n";
    // x is the vertex's index, so the check at the end can tell positions on the ring from the
    // coordinates alone.
    for (int i = 0; i < n; ++i)
        object += std::to_string(i) + " " + std::to_string(i % 7) + " 0\n";
    object += std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        // The last edge closes the ring: i = 999 gives a = 1000 and b = 1000 % 1000 + 1 = 1.
        const int a = i + 1, b = (i + 1) % n + 1;
        object += i % 3 == 0 ? std::to_string(b) + " " + std::to_string(a) + "\n"
                             : std::to_string(a) + " " + std::to_string(b) + "\n";
    }
    object += "1\n" + std::to_string(n);
    // 379 shares no factor with 1000, so the face names each edge exactly once: 1, 380, 759, 138
    // and so on.
    for (int i = 0; i < n; ++i)
        object += " " + std::to_string((i * 379) % n + 1);
    ASSERT_TRUE(Import(File(object + "\n"), kImportMac3D, "ring.m3d")) << Shown();
    const auto polygons = AllPolygons();
    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_EQ(polygons[0].size(), size_t(n));
    // Neighbours in the polygon are neighbours on the ring.
    for (int i = 0; i < n; ++i) {
        const int a = int(polygons[0][size_t(i)].x), b = int(polygons[0][size_t((i + 1) % n)].x);
        // Either direction round the ring is accepted. Adding n keeps the remainder from going
        // negative and makes 0 and 999 neighbours: (0 - 999 + 1000) % 1000 = 1.
        EXPECT_TRUE((a - b + n) % n == 1 || (b - a + n) % n == 1) << i;
    }
}

TEST_F(Mac3DTest, DamagedFilesEndWithTheirMessages)
{
    // Edges are numbered from 1, so with three of them both 0 and 4 are out of range. The least
    // 32-bit integer has no positive counterpart, and the message must show it as it was read.
    const std::vector<Refusal> cases = {
        {"another first line", "Mac2D\n1\n", "Not a Mac3D export file: Mac2D: 0"},
        {"a short first line", "Mac\n", "Not a Mac3D export file: Mac: 0"},
        {"an edge naming a missing vertex", File(std::string(kTriangleVertices) + "1\n1 4\n0\n"), "Vertex out of range: 4"},
        {"an edge naming the least number", File(std::string(kTriangleVertices) + "1\n-2147483648 1\n0\n"),
         "Vertex out of range: -2147483648"},
        {"a face naming a missing edge", File(std::string(kTriangleVertices) + "3\n1 2\n2 3\n3 1\n1\n3 1 2 4\n"),
         "Edge out of range: 4"},
        {"a face naming edge 0", File(std::string(kTriangleVertices) + "3\n1 2\n2 3\n3 1\n1\n3 0 1 2\n"),
         "Edge out of range: 0"},
        {"more vertices than memory holds", File("2000000000\n0 0 0\n"), "Out of memory reading coordinates: 45"},
        {"more edges than memory holds", File(std::string(kTriangleVertices) + "2000000000\n1 2\n"),
         "Out of memory reading edges: 2000000000"},
    };
    ExpectRefusals(cases, kImportMac3D, "model.m3d");
}

}  // namespace
