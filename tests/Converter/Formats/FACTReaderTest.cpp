// The model format's reader on files set out byte by byte (FACTBytes.h).

#include "FormatSession.h"

#include "GroupInformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace fact;

namespace {

// A unit square in z = 0 and a fifth point above its centre.
const std::vector<Point> kSquarePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}};

// The header's counts stay 0, so the tests that use this show that the reader takes its counts
// from the chunks themselves. With no children given, the group is a leaf.
GroupInfo Named(const std::string& name)
{
    GroupInfo info;
    info.name = name;
    return info;
}

std::string OneGroupFile(const std::string& body, const std::string& name = "Part")
{
    return File(Group(Named(name), body));
}

// The square and the apex as a quad and a triangle, facing alike (the triangle runs along
// the quad's first edge the other way).
std::string SquareAndTriangle()
{
    // 'CORD' has to come first and hold the five points: VertexDataIsTakenWhenItsCountFits cuts
    // off its 68 bytes to reuse the 'ELEM' chunk alone.
    return Coordinates(kSquarePoints) +
           Chunk("ELEM", ShortElement({1, 2, 3, 4}, 1, 0x00102030) +
                             ShortElement({2, 1, 5}, 1, 0x00405060));
}

// n points along a line bent into a flat spiral, no two alike.
std::vector<Point> ManyPoints(int n)
{
    // For each size used, the last three points share one row, so x and y alone would put them on
    // a line; z bends it. For 255 points their z values are 9, 3 and 10. All coordinates are small
    // whole numbers, which floats hold exactly.
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back({float(i % 256), float(i / 256), float((i * 7) % 13)});
    return points;
}

class FACTReaderTest : public FormatSession {};

TEST_F(FACTReaderTest, ReadsGroupsCoordinatesAndPolygons)
{
    GroupInfo info = Named("Box");
    info.groupNumber = 7;
    GroupAttrs attrs;
    attrs.groupColour = 0x00AABBCC;
    const std::string file = File(Group(info, SquareAndTriangle(), "", attrs) +
                                  Group(Named("Lid"), Coordinates({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}) +
                                                          Chunk("ELEM", ShortElement({1, 2, 3}, 1))));
    ASSERT_TRUE(Import(file)) << LastError();
    EXPECT_TRUE(sink.messages.empty());

    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Box");
    EXPECT_EQ(groups[0].groupColour, 0x00AABBCCu);
    EXPECT_EQ(gModelMemory.firstGroup->info.groupNumber, 7);
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0x00102030u);
    EXPECT_EQ(groups[0].polygons[0].vertices,
              (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[1].colour, 0x00405060u);
    // Turned so that the oldest coordinate comes first.
    EXPECT_EQ(groups[0].polygons[1].vertices,
              (std::vector<Point>{{0, 0, 0}, {0.5f, 0.5f, 1}, {1, 0, 0}}));
    EXPECT_EQ(groups[1].name, "Lid");
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    EXPECT_EQ(groups[1].polygons[0].vertices,
              (std::vector<Point>{{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}));
    EXPECT_EQ(state->groupCount, 2);
}

TEST_F(FACTReaderTest, PolygonsKeepTheirElementNumbers)
{
    // Elements that yield no polygon are counted too: skipped form-2 elements and empty
    // short elements. The polygons come from elements 9 and 17.
    std::string elements;
    for (int i = 0; i < 8; ++i)
        elements += U8(0) + U8(2) + BE32(3) + "xyz";
    elements += ShortElement({1, 2, 3}, 1);
    for (int i = 0; i < 7; ++i)
        elements += ShortElement({0}, 1);
    elements += ShortElement({1, 3, 4}, 1);
    ASSERT_TRUE(Import(OneGroupFile(Coordinates(kSquarePoints) + Chunk("ELEM", elements))));
    ASSERT_EQ(ModelGroups()[0].polygons.size(), 2u);
    // The post-processing keeps each polygon's projection axis in the low three bits.
    const ModelPolygon* first = gModelMemory.firstGroup->polygons;
    // The flags hold the element's number, counted from 1, with its low three bits given over to
    // the axis: 9 leaves 8 and 17 leaves 16. The two numbers lie in different blocks of eight, so
    // the polygons stay apart after masking.
    EXPECT_EQ(first->flags & ~kPolygonAxisMask, 8u);
    EXPECT_EQ(NextPolygon(first)->flags & ~kPolygonAxisMask, 16u);
}

TEST_F(FACTReaderTest, AcceptsBothFormTypesAndRefusesOthers)
{
    struct Case {
        std::string file;
        bool imported;
        std::string message;
    };
    const std::string group = Group(Named("G"), SquareAndTriangle());
    const Case cases[] = {
        {File(group, "3DFL"), true, ""},
        {File(group, "FACT"), true, ""},
        // 0x33444658 is '3DFX'.
        {File(group, "3DFX"), false, "Wrong IFF file type: 860112472"},
        // 'LIST' = 0x4C495354.
        {"LIST" + File(group).substr(4), false, "Not an IFF file: 1279873876"},
    };
    // The number in each message is the four bytes of the id read as one big-endian value and
    // printed in decimal. An empty message in the table means that nothing at all may be shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(8, 4));
        EXPECT_EQ(Import(c.file), c.imported);
        if (c.message.empty())
            EXPECT_TRUE(sink.messages.empty());
        else
            EXPECT_EQ(sink.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(FACTReaderTest, AFileSizeOfZeroOrLessReadsTheWholeFile)
{
    // As a signed number 0xFFFFFFF0 is -16. Only the outer form's size, at offset 4, is replaced;
    // the sizes inside stay right.
    for (uint32_t size : {0u, 0xFFFFFFF0u}) {
        std::string file = File(Group(Named("G"), SquareAndTriangle()));
        file.replace(4, 4, BE32(size));
        EXPECT_TRUE(Import(file)) << size;
        EXPECT_EQ(state->groupCount, 1);
    }
}

TEST_F(FACTReaderTest, IndexWidthFollowsTheGroupsVertexCount)
{
    struct Case {
        int vertices;
        int width;
    };
    // Indices start at 1, so the highest index equals the vertex count, and the width changes
    // where the count itself needs another byte: 255 fits in one, 256 needs two, 65536 needs
    // three.
    for (const Case c : {Case{255, 1}, Case{256, 2}, Case{65535, 2}, Case{65536, 3}}) {
        SCOPED_TRACE(c.vertices);
        const std::vector<Point> points = ManyPoints(c.vertices);
        const uint32_t n = uint32_t(c.vertices);
        // Both triangles use index n, the largest value the width must hold. A wrong width would
        // also misplace the second element, since a short element is 6 + 4 * width bytes long.
        const std::string body =
            Coordinates(points) + Chunk("ELEM", ShortElement({1, 2, n}, c.width) +
                                                    ShortElement({n - 2, n - 1, n}, c.width));
        ASSERT_TRUE(Import(OneGroupFile(body))) << LastError();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].polygons.size(), 2u);
        EXPECT_EQ(groups[0].polygons[0].vertices,
                  (std::vector<Point>{points[0], points[1], points[n - 1]}));
        EXPECT_EQ(groups[0].polygons[1].vertices,
                  (std::vector<Point>{points[n - 3], points[n - 2], points[n - 1]}));
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST_F(FACTReaderTest, ElementsAcrossTheInputBufferReadAlike)
{
    // Some 600 KB of elements: the input buffer (256 KB) ends inside elements of every kind,
    // short ones, long ones with their pieces, ended lists, and an index past the end.
    state->removeDuplicates = 0;
    state->skipNormals = 1;
    state->smoothing = 0;
    // On a bowl, where no three points lie on one line and no triangle is dropped as flat.
    const int n = 300;
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const float x = float(i % 20), y = float(i / 20);
        points.push_back({x, y, (x * x + y * y) * 0.25f});
    }
    std::string elements;
    std::vector<std::vector<uint32_t>> expected;  // file indices, as stored (oldest first)
    // Rotating keeps the order round the polygon, and with it the side it faces; sorting would
    // not. At e = 299 the corners {300, 31, 89} become {31, 89, 300}.
    auto stored = [](std::vector<uint32_t> v) {
        std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
        return v;
    };
    for (uint32_t e = 0; e < 42000; ++e) {
        // The corners depend on e modulo 300, so the same triples come round 140 times, and
        // expected lists the repeats too. A step that merged equal polygons would break the
        // comparison.
        const uint32_t a = 1 + e % uint32_t(n), b = 1 + (e * 7 + 37) % uint32_t(n),
                       c = 1 + (e * 13 + 101) % uint32_t(n);
        if (a == b || b == c || a == c)
            continue;
        if (e % 97 == 0) {
            elements += LongElement({a, b, c}, 2, 2, 0x00102030);
            elements += ShortElement({a, b, 999}, 2) + ShortElement({999, b, c}, 2);  // skipped
            expected.push_back(stored({a, b, c}));
        } else if (e % 89 == 0) {
            elements += ShortElement({a, b, c, 0}, 2);
            expected.push_back(stored({a, b, c}));
        } else if (e == 30001) {
            elements += ShortElement({a, uint32_t(n) + 1, c}, 2);  // emptied and dropped
        } else {
            elements += ShortElement({a, b, c}, 2, 0x00405060);
            expected.push_back(stored({a, b, c}));
        }
    }
    // More than 524288 bytes of elements puts at least two buffer ends inside the chunk. If a
    // change made the elements shorter, the test would stop here rather than pass without crossing
    // a boundary.
    ASSERT_GT(elements.size(), size_t(2 * 0x40000));
    ASSERT_TRUE(Import(OneGroupFile(Coordinates(points) + Chunk("ELEM", elements)))) << LastError();
    // The message comes from e = 30001, whose index 301 is one past the points. 30001 is a
    // multiple of neither 97 nor 89, so it does reach its branch.
    EXPECT_EQ(sink.messages, std::vector<std::string>{kMessageProblem});
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        std::vector<Point> vertices;
        for (uint32_t index : expected[i])
            vertices.push_back(points[index - 1]);
        ASSERT_EQ(groups[0].polygons[i].vertices, vertices) << "polygon " << i;
    }
}

TEST_F(FACTReaderTest, AnIndexPastTheCoordinatesDropsThePolygonWithAWarning)
{
    // Index 6 is the first one past the five points. The sound triangle after it has to survive,
    // so the damage costs one element and neither the group nor the import.
    const std::string body = Coordinates(kSquarePoints) +
                             Chunk("ELEM", ShortElement({1, 2, 6}, 1) + ShortElement({1, 2, 3}, 1));
    ASSERT_TRUE(Import(OneGroupFile(body)));
    EXPECT_EQ(sink.messages, std::vector<std::string>{kMessageProblem});
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].vertices,
              (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
}

TEST_F(FACTReaderTest, AZeroIndexEndsTheVertexList)
{
    // Were the zero in {1, 3, 0, 4} merely skipped, the list would give the triangle 1, 3, 4; two
    // vertices show that the 4 is not read as a corner.
    const std::string body =
        Coordinates(kSquarePoints) +
        Chunk("ELEM", ShortElement({1, 2, 3, 0}, 1) + ShortElement({1, 3, 0, 4}, 1));
    ASSERT_TRUE(Import(OneGroupFile(body)));
    EXPECT_TRUE(sink.messages.empty());
    const std::vector<GroupView> groups = ModelGroups();
    // The second list ends after two vertices: a line, which the post-processing keeps.
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices.size(), 3u);
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{0, 0, 0}, {1, 1, 0}}));
}

TEST_F(FACTReaderTest, ALongElementGivesThePolygonAndItsPiecesAreSkipped)
{
    // The pieces hold indices past the coordinates: read, they would be damage.
    const std::vector<Point> pentagon = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}};
    // Five one-byte indices are followed by a padding byte, so the element's length is 4 + 4 + 5 +
    // 1 = 14 and leaves room for six indices. The padding reads as a zero, which ends the list
    // after the fifth.
    std::string elements = LongElement({1, 2, 3, 4, 5}, 1, 6, 0x00010203);
    for (uint32_t i = 0; i < 6; ++i)
        elements += ShortElement({9, 9, 9 - i}, 1);
    elements += ShortElement({1, 2, 3}, 1);
    ASSERT_TRUE(Import(OneGroupFile(Coordinates(pentagon) + Chunk("ELEM", elements))));
    EXPECT_TRUE(sink.messages.empty());
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices, pentagon);
    EXPECT_EQ(groups[0].polygons[0].colour, 0x00010203u);
    // The pieces count as elements too: the long one is number 1, its six pieces are 2 to 7 and
    // the last triangle is 8. Without the low three bits 1 becomes 0 and 8 stays 8.
    const ModelPolygon* first = gModelMemory.firstGroup->polygons;
    EXPECT_EQ(first->flags & ~kPolygonAxisMask, 0u) << "element 1";
    EXPECT_EQ(NextPolygon(first)->flags & ~kPolygonAxisMask, 8u) << "element 8";
}

TEST_F(FACTReaderTest, DamagedElementsAreSteppedOverWithAWarning)
{
    struct Case {
        const char* what;
        std::string tail;
    };
    // An element starts with 6 bytes, and a long one needs 8 more for its colour and piece count;
    // the first and last cases fall short of these. The length of 100 has 8 bytes behind it. The
    // five bytes are given with their count because a C string would stop at the first zero.
    const Case cases[] = {
        {"five bytes left", std::string("\0\0\1\2\3", 5)},
        {"a negative length", U8(0) + U8(2) + BE32(0xFFFFFFFF) + "abcd"},
        {"a length past the chunk", U8(0) + U8(1) + BE32(100) + BE32(0) + BE32(0)},
        {"a long element too short for its header", U8(0) + U8(1) + BE32(4) + "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body =
            Coordinates(kSquarePoints) + Chunk("ELEM", ShortElement({1, 2, 3}, 1) + c.tail);
        ASSERT_TRUE(Import(OneGroupFile(body)));
        EXPECT_EQ(sink.messages, std::vector<std::string>{kMessageProblem});
        EXPECT_EQ(ModelGroups()[0].polygons.size(), 1u);
    }
}

TEST_F(FACTReaderTest, FacetsAndSurfaces)
{
    // Two facets (white, numbered 1 and 2); a surface record colours facet 2, another one
    // adds a polygon of its own.
    const std::string facets = BE16(1) + BE16(2) + BE16(3) + BE16(0) +
                               BE16(1) + BE16(3) + BE16(4) + BE16(0);
    // Both records are 20 bytes long and hold four index slots. The first leaves them at 0 and
    // names facet 2, so it colours a polygon that is already there. The second names no facet and
    // has corners 3, 2, 5, stored from the oldest coordinate as 2, 5, 3.
    const std::string surfaces = BE16(0) + BE32(0x00FF0000) + BE16(2) + BE16(1) + BE32(0) +
                                 BE32(0) + BE16(0) +
                                 BE16(0) + BE32(0x0000FF00) + BE16(0) + BE16(0) + BE16(3) +
                                 BE16(2) + BE16(5) + BE16(0) + BE16(0);
    const std::string body = Coordinates(kSquarePoints) + Chunk("FACT", facets) +
                             Chunk("SURF", surfaces);
    ASSERT_TRUE(Import(OneGroupFile(body))) << LastError();
    EXPECT_TRUE(sink.messages.empty());
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 3u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(groups[0].polygons[1].colour, 0x00FF0000u);
    EXPECT_EQ(groups[0].polygons[1].vertices,
              (std::vector<Point>{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[2].colour, 0x0000FF00u);
    EXPECT_EQ(groups[0].polygons[2].vertices,
              (std::vector<Point>{{1, 0, 0}, {0.5f, 0.5f, 1}, {1, 1, 0}}));
}

TEST_F(FACTReaderTest, PolyFacets)
{
    // A triangle, a four-slot record of 16-bit indices and an extension record.
    const std::string records = BE16(3) + BE32(0x00000001) + "\x01\x02\x05" +
                                BE16(0) + BE32(0x00000002) + BE16(1) + BE16(2) + BE16(3) + BE16(4) +
                                BE16(32701) + BE32(3) + "ext";
    // The records follow each other without padding: the first takes 2 + 4 + 3 = 9 bytes, so the
    // second starts at an odd offset. The extension record is passed over by its length and gives
    // no polygon.
    ASSERT_TRUE(Import(OneGroupFile(Coordinates(kSquarePoints) + Chunk("POLY", records))));
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].colour, 1u);
    EXPECT_EQ(groups[0].polygons[1].vertices.size(), 4u);
}

TEST_F(FACTReaderTest, PolyFacetsEndingPastTheirChunkStopTheImport)
{
    // The second record promises three indices and has one. One-byte indices are added here as C
    // strings, which end at a zero byte, so an index of 0 would need U8(0).
    const std::string records = BE16(3) + BE32(0) + "\x01\x02\x03" + BE16(3) + BE32(0) + "\x01";
    // The last record's indices run two bytes into the next chunk.
    const std::string body = Coordinates(kSquarePoints) + Chunk("POLY", records) +
                             Chunk("XTRA", "abcd");
    // Unlike damage in 'ELEM', which costs an element and a warning, this fails the whole import,
    // though the first triangle was whole. The 2 in the message is the number of bytes read too
    // many.
    EXPECT_FALSE(Import(OneGroupFile(body)));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Past end of PolyFacets: 2"});
}

TEST_F(FACTReaderTest, DoubleAndExtendedCoordinates)
{
    const std::string elements = Chunk("ELEM", ShortElement({1, 2, 3}, 1));
    // The values have exact forms as single, double and extended numbers, so the vertices can be
    // compared with ==. In the extended form 0.25 is 2 to the power -2, with an exponent word of
    // 16383 - 2 = 16381.
    const std::string doubles = Chunk("DCOR", Double(0.25) + Double(0) + Double(0) + Double(1) +
                                                  Double(0) + Double(0) + Double(0) + Double(-3) +
                                                  Double(0));
    const std::string extendeds =
        Chunk("XCOR", Extended80(0.25) + Extended80(0) + Extended80(0) + Extended80(1) +
                          Extended80(0) + Extended80(0) + Extended80(0) + Extended80(-3) +
                          Extended80(0));
    for (const std::string& coordinates : {doubles, extendeds}) {
        SCOPED_TRACE(coordinates.substr(0, 4));
        ASSERT_TRUE(Import(OneGroupFile(coordinates + elements))) << LastError();
        EXPECT_EQ(ModelGroups()[0].polygons[0].vertices,
                  (std::vector<Point>{{0.25f, 0, 0}, {1, 0, 0}, {0, -3, 0}}));
    }
}

TEST_F(FACTReaderTest, VertexDataIsTakenWhenItsCountFits)
{
    // With smoothing on, computed normals would take the place of those in the file, as
    // FileNormalsAreIgnoredWhileSmoothing shows.
    state->smoothing = 0;
    std::string colours, normals, textures;
    // Each record differs in colour and texture, so a shift by one record would show. The normals
    // point down, while the counter-clockwise square would give upward ones, so kept and computed
    // normals cannot be confused.
    for (size_t i = 0; i < kSquarePoints.size(); ++i) {
        colours += BE32(0x00010000u * uint32_t(i + 1));
        normals += Singles({0, 0, -1});
        textures += Singles({float(i), 0.5f, 0});
    }
    // 'BVRT' needs 36 bytes for each coordinate, 180 for these five, and gets 36. The cut takes
    // the 'CORD' chunk off SquareAndTriangle, 8 header bytes and 5 * 12 of data, which would
    // otherwise give the group its coordinates twice.
    const std::string body = Coordinates(kSquarePoints) + Chunk("CVRT", colours) +
                             Chunk("NVRT", normals) + Chunk("TVRT", textures) +
                             Chunk("BVRT", std::string(36, '\x11')) +  // one record for five
                             SquareAndTriangle().substr(8 + 60);
    ASSERT_TRUE(Import(OneGroupFile(body))) << LastError();
    const GroupView group = ModelGroups()[0];
    EXPECT_TRUE(group.flags & kGroupHasColours);
    EXPECT_TRUE(group.flags & kGroupHasTexture);
    ASSERT_EQ(group.records.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(group.records[i].colour, 0x00010000u * uint32_t(i + 1));
        EXPECT_EQ(group.records[i].normal[2], -1.0f) << "normals given by the file are kept";
        EXPECT_EQ(group.records[i].texture[0], float(i));
        EXPECT_FALSE(IsVertexBasisSet(group.records[i])) << "the basis chunk did not fit";
    }
}

TEST_F(FACTReaderTest, FileNormalsAreIgnoredWhileSmoothing)
{
    ASSERT_EQ(state->smoothing, 1);
    std::string normals;
    for (size_t i = 0; i < 4; ++i)
        normals += Singles({0, 0, -1});
    const std::string body = Coordinates({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) +
                             Chunk("NVRT", normals) + Chunk("ELEM", ShortElement({1, 2, 3, 4}, 1));
    ASSERT_TRUE(Import(OneGroupFile(body)));
    const std::vector<GroupView> groups = ModelGroups();
    for (const ModelCoordinate& c : groups[0].records)
        EXPECT_EQ(c.normal[2], 1.0f) << "computed from the counter-clockwise square";
}

TEST_F(FACTReaderTest, UnknownHeaderChunksBecomeGroupChunks)
{
    const std::string body = SquareAndTriangle();
    // Group writes 'TVER', 'GINF' and 'GATR' before the extra chunk; the last two do not appear
    // among the group's chunks. A chunk is kept as its id followed by its data, without the size.
    ASSERT_TRUE(Import(File(Group(Named("G"), body, Chunk("ODD!", "abc")))));
    const GroupView group = ModelGroups()[0];
    // The file's own 'TVER' first, then the unknown chunk, odd size and all.
    ASSERT_EQ(group.chunks.size(), 2u);
    EXPECT_EQ(group.chunks[0], "TVER" + BE32(0) + BE32(0x01020304));
    EXPECT_EQ(group.chunks[1], "ODD!abc");
}

TEST_F(FACTReaderTest, SingleGroupModeMergesGroupsThroughTheirMatrices)
{
    state->singleGroup = 1;
    // The matrices start as identity, and elements 12 to 14 of the first hold the translation, so
    // (1, 0, 0) in this group must come out as (11, 0, 0).
    GroupInfo moved = Named("Moved");
    moved.matrices[0][12] = 10;  // translation x
    GroupAttrs first, second;
    first.groupColour = 0x00111111;
    second.groupColour = 0x00222222;
    const std::string triangle = Coordinates({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                 Chunk("ELEM", ShortElement({1, 2, 3}, 1));
    const std::string file = File(Group(Named("Still"), triangle, Chunk("ODD!", "abc"), first) +
                                  Group(moved, triangle, "", second));
    // The merged group takes its name from the file and its colour from the first group. Its
    // chunks go, although both groups bring a 'TVER' and the first also an 'ODD!'.
    ASSERT_TRUE(Import(file, kImportFACT, "merged.fac")) << LastError();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "merged.fac");
    EXPECT_EQ(groups[0].groupColour, 0x00111111u);
    EXPECT_TRUE(groups[0].chunks.empty());
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[1].vertices,
              (std::vector<Point>{{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}));
}

TEST_F(FACTReaderTest, GroupsWithoutPolygonsAreDropped)
{
    const std::string file = File(Group(Named("Empty"), Coordinates(kSquarePoints)) +
                                  Group(Named("Full"), SquareAndTriangle()));
    ASSERT_TRUE(Import(file));
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "Full");
}

// An empty leaf is dropped, and the groups above it stop counting it: the hierarchy keeps
// fitting the groups that stay, and a parent left holding nothing goes too.
TEST_F(FACTReaderTest, DroppedEmptyLeavesLeaveTheHierarchyRight)
{
    // Each parent stands in the file before all it holds, and the counts give the tree. Top has
    // the children Middle and Leaf and three descendants, Middle has EmptyLeaf, and After is
    // outside.
    auto parent = [](const std::string& name, int32_t children, int32_t descendants) {
        GroupInfo info = Named(name);
        info.childCount = children;
        info.descendantCount = descendants;
        return info;
    };
    const std::string file =
        File(Group(parent("Top", 2, 3), "") + Group(parent("Middle", 1, 1), "") +
             Group(Named("EmptyLeaf"), Coordinates(kSquarePoints)) +
             Group(Named("Leaf"), SquareAndTriangle()) + Group(Named("After"), SquareAndTriangle()));
    ASSERT_TRUE(Import(file)) << Shown();
    // The stored name starts with its length byte, so the text is built from that count. A null
    // parent prints as a dash.
    auto name = [](const ModelGroup* g) {
        return g ? std::string(reinterpret_cast<const char*>(g->info.name + 1), g->info.name[0])
                 : std::string("-");
    };
    std::vector<std::string> seen;
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next)
        seen.push_back(name(g) + " parent " + name(g->parent) + " children " +
                       std::to_string(g->info.childCount) + " descendants " +
                       std::to_string(g->info.descendantCount));
    // EmptyLeaf goes for want of polygons, then Middle, which held nothing else. Top falls from 2
    // children and 3 descendants to 1 and 1; the old counts would reach past Leaf and take in
    // After.
    ASSERT_EQ(seen.size(), 3u);
    // A group that holds others is named in brackets.
    EXPECT_EQ(seen[0], "(Top) parent - children 1 descendants 1");
    EXPECT_EQ(seen[1], "Leaf parent (Top) children 0 descendants 0");
    EXPECT_EQ(seen[2], "After parent - children 0 descendants 0");
}

TEST_F(FACTReaderTest, AFileWithoutGroupsIsAFailure)
{
    // The last 10 bytes are the triangle's short element, 6 + 4 one-byte indices. The quad before
    // it is whole, yet the group is not kept in part, so the cut file has nothing left to import.
    const std::string whole = File(Group(Named("G"), SquareAndTriangle()));
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"only the header", File("")},
        {"a group without polygons", File(Group(Named("G"), Coordinates(kSquarePoints)))},
        {"the group cut off", whole.substr(0, whole.size() - 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Import(c.file));
        EXPECT_EQ(sink.messages, std::vector<std::string>{kMessageNothingRead});
        EXPECT_EQ(LastError(), kMessageNothingRead);
    }
}

TEST_F(FACTReaderTest, ACutOffLastGroupIsReportedAndTheOthersKept)
{
    const std::string file = File(Group(Named("A"), SquareAndTriangle()) +
                                  Group(Named("B"), SquareAndTriangle()));
    // One complete group is enough for success: the cut group B is given up with a warning, where
    // AFileWithoutGroupsIsAFailure, with no group left, expects a failure.
    ASSERT_TRUE(Import(file.substr(0, file.size() - 3)));
    EXPECT_EQ(sink.messages, std::vector<std::string>{kMessageProblem});
    ASSERT_EQ(ModelGroups().size(), 1u);
    EXPECT_EQ(ModelGroups()[0].name, "A");
}

TEST_F(FACTReaderTest, NegativeSizesNeverStepBackwards)
{
    // Each of these would move the read position back by 8 and read the same bytes again.
    const std::string negative = BE32(uint32_t(-8));
    const std::string group = Group(Named("G"), SquareAndTriangle());
    struct Case {
        const char* what;
        std::string file;
        bool imported;
    };
    // Each case must end with exactly one message. The import succeeds where the file still yields
    // a polygon; the 'CORD' case has none, so it fails.
    const Case cases[] = {
        {"top-level chunk", File(group + "JUNK" + negative), true},
        {"top-level form", File(group + "FORM" + negative + "GRUP"), true},
        {"group chunk", File(Group(Named("G"), SquareAndTriangle() + "JUNK" + negative)), true},
        {"header chunk", File(Group(Named("G"), SquareAndTriangle(), "JUNK" + negative)), true},
        {"coordinates", File(Group(Named("G"), "CORD" + negative)), false},
        {"extension record",
         File(Group(Named("G"), Coordinates(kSquarePoints) +
                                    Chunk("POLY", BE16(3) + BE32(0) + "\x01\x02\x03" + BE16(32701) +
                                                      negative))),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Import(c.file), c.imported);
        EXPECT_EQ(sink.messages.size(), 1u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST_F(FACTReaderTest, HugeCountsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::string body;
        std::string message;
    };
    // These sizes are positive, so a test for negative ones does not catch them. The long
    // element's length is below its chunk's size, 0x7FFFFF00 against 0x7FFFFFF0, so it does not
    // count as running past the chunk and reaches the check on memory.
    const Case cases[] = {
        {"coordinates", "CORD" + BE32(0x7FFFFFF0) + Singles({0, 0, 0}),
         "Out of memory reading vertices"},
        {"a long element", Coordinates(kSquarePoints) + "ELEM" + BE32(0x7FFFFFF0) + U8(0) + U8(1) +
                               BE32(0x7FFFFF00) + BE32(0) + BE32(0),
         "Out of memory reading elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Import(OneGroupFile(c.body)));
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].substr(0, c.message.size()), c.message);
    }
}

}  // namespace
