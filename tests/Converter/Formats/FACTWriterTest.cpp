// The model format's writer, on models built through the model calls; its files are taken
// apart with the tests' own parser (FACTBytes.h).

#include "FormatSession.h"
#include "ModelBuilder.h"

#include "GroupInformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace fact;

namespace {

// Unit square in the plane z = 0. Tests name its corners 1 to 4, because polygon indices in these
// models count from 1, while GroupCoordinate counts from 0.
const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Tests build a model in model memory, export and parse it with WriteAndParse, then use
// GroupElements to decode one group's coordinates and elements. The model stays in memory after an
// export, so a test can export it again with other options, and a test that builds several models
// frees the memory between them.
class FACTWriterTest : public FormatSession {
protected:
    // The written file, parsed; fails the test when it does not parse.
    Node WriteAndParse()
    {
        std::string bytes;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a method that returns a Node.
        EXPECT_TRUE(Export(&bytes)) << LastError();
        // Kept so that a test can import exactly the bytes that were parsed; the next call
        // replaces them.
        written = bytes;
        try {
            return ParseFile(bytes);
        } catch (const std::exception& e) {
            // A parse error becomes a recorded failure and an empty Node, and the test itself goes
            // on. That is why callers check a found chunk with ASSERT_NE before they look into it.
            ADD_FAILURE() << e.what();
            return Node();
        }
    }

    // The elements of the nth group of a parsed file, with the group's coordinates.
    static std::vector<Element> GroupElements(const Node& file, int nth, std::vector<Point>* points)
    {
        // nth counts from 0. When there is no such group, the result is empty and the caller's
        // points stay as they were.
        const Node* group = file.Find("GRUP", nth);
        if (!group)
            return {};
        const std::string& cord = group->Find("CORD")->data;
        points->clear();
        // Each coordinate takes 12 bytes, three four-byte singles, so 48 bytes give four points.
        // The bound keeps the last read inside the chunk.
        for (size_t at = 0; at + 12 <= cord.size(); at += 12)
            points->push_back({GetSingle(cord, at), GetSingle(cord, at + 4), GetSingle(cord, at + 8)});
        // ParseElements has to be told the index width, and the width follows from the coordinate
        // count, so the points must be decoded before the elements.
        return ParseElements(group->Find("ELEM")->data, FACTIndexWidthOf(points->size()));
    }

    // The fewest bytes that hold the index n itself, since indices count from 1 and the highest
    // equals the coordinate count: 255 still fits one byte, 256 takes two, 65535 two and 65536
    // three.
    static int FACTIndexWidthOf(size_t n)
    {
        return n < 256 ? 1 : n <= 65535 ? 2 : n <= 0xFFFFFF ? 3 : 4;
    }

    std::string written;
};

TEST_F(FACTWriterTest, LaysOutTheFileAsHeaderAndGroupForms)
{
    // The groups differ in size and height so that totals can be told from one group's values: 4 +
    // 3 coordinates, and a z range of 0 to 2 that neither group has alone.
    BuildModel({{"Square", kSquare, {{{1, 2, 3, 4}, 0x00112244}}},
                {"Triangle", {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {{{1, 2, 3}}}}});
    const Node file = WriteAndParse();
    EXPECT_EQ(file.id, "3DFL");
    EXPECT_EQ(file.Ids(), (std::vector<std::string>{"FORM FHDR", "FORM GRUP", "FORM GRUP"}));
    const Node* header = file.Find("FHDR");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Ids(), (std::vector<std::string>{"TVER", "FINF"}));
    EXPECT_EQ(header->Find("TVER")->data.size(), 8u);
    EXPECT_EQ(GetBE(header->Find("TVER")->data, 0, 4), 0u);

    const std::string& info = header->Find("FINF")->data;
    // Three counts (12 bytes), minimum and maximum (24), the reserved word (4) and the centre (12)
    // add up to 52.
    ASSERT_EQ(info.size(), 52u);
    EXPECT_EQ(GetBE(info, 0, 4), 7u) << "coordinates of all groups";
    EXPECT_EQ(GetBE(info, 4, 4), 2u) << "elements of all groups";
    EXPECT_EQ(GetBE(info, 8, 4), 2u) << "groups";
    // Minimum, maximum, the reserved word and the centre.
    const float bounds[] = {0, 0, 0, 1, 1, 2};
    // The minimum starts at byte 12 and the maximum at byte 24; i = 5 reads byte 32, the highest
    // z, which comes from the triangle.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetSingle(info, 12 + size_t(i) * 4), bounds[i]) << i;
    EXPECT_EQ(GetBE(info, 36, 4), 0u);
    // The centre is the middle of the bounds: (0 + 1) / 2 = 0.5 for x and y, (0 + 2) / 2 = 1 for
    // z.
    EXPECT_EQ(GetSingle(info, 40), 0.5f);
    EXPECT_EQ(GetSingle(info, 44), 0.5f);
    EXPECT_EQ(GetSingle(info, 48), 1.0f);

    const Node* group = file.Find("GRUP");
    // The comparison fixes the order of the chunks as well as their presence. NVRT is expected
    // although the test sets no group flag.
    EXPECT_EQ(group->Ids(), (std::vector<std::string>{"FORM GHDR", "CORD", "NVRT", "ELEM"}));
    const Node* groupHeader = group->Find("GHDR");
    EXPECT_EQ(groupHeader->Ids(), (std::vector<std::string>{"TVER", "GINF", "GATR"}));
    const std::string& ginf = groupHeader->Find("GINF")->data;
    ASSERT_EQ(ginf.size(), 858u);
    EXPECT_EQ(GetBE(ginf, 0, 4), 4u) << "coordinates";
    EXPECT_EQ(GetBE(ginf, 4, 4), 1u) << "elements written";
    // The name is stored as a length byte, 6, followed by its characters. The hex escape ends
    // before the S only because S is no hex digit; a name beginning with A to F would be drawn
    // into it.
    EXPECT_EQ(ginf.substr(40, 7), std::string("\x06Square"));
    EXPECT_EQ(groupHeader->Find("GATR")->data.size(), 120u);
    EXPECT_EQ(GetBE(groupHeader->Find("GATR")->data, 2, 4), 0x00112244u)
        << "the group colour, taken from the first polygon";
    EXPECT_EQ(group->Find("CORD")->data,
              Singles({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    // Four normals of three singles each: 4 * 12 = 48 bytes.
    EXPECT_EQ(group->Find("NVRT")->data.size(), 48u);
}

TEST_F(FACTWriterTest, IndexWidthFollowsTheCoordinateCount)
{
    struct Case {
        int coordinates;
        int width;
    };
    // 255 is the last count with one-byte indices, 256 the first with two and 65536 the first with
    // three.
    for (const Case c : {Case{255, 1}, Case{256, 2}, Case{65536, 3}}) {
        SCOPED_TRACE(c.coordinates);
        // Disjoint triangles that use every coordinate, the last one ending on the last.
        TestGroup group{"Many", {}, {}};
        // x and y together differ for each coordinate, so no two coincide. Raising the middle
        // corner of each triangle keeps its corners out of one line: the first is (0,0,0),
        // (1,0,1), (2,0,0).
        for (int i = 0; i < c.coordinates; ++i)
            group.points.push_back({float(i % 256), float(i / 256), float(i % 3 == 1)});
        // 255 coordinates make 85 triangles with none left over. 256 make 85 and leave the last
        // coordinate unused, so the triangle 255, 254, 256 is added below.
        for (int i = 1; i + 2 <= c.coordinates; i += 3)
            group.polygons.push_back({{i, i + 1, i + 2}});
        // Turned against the triangle before it, with which it shares an edge, so that the
        // orientation step has nothing to turn.
        if (c.coordinates % 3)
            group.polygons.push_back({{c.coordinates - 1, c.coordinates - 2, c.coordinates}});
        FreeModelMemory();
        BuildModel({group});
        // The width depends on the count in model memory, so the case only means something if
        // building neither merged nor dropped a coordinate.
        ASSERT_EQ(gModelMemory.firstGroup->info.coordinateCount, c.coordinates);

        const Node file = WriteAndParse();
        const Node* grup = file.Find("GRUP");
        ASSERT_NE(grup, nullptr);
        const std::string& elements = grup->Find("ELEM")->data;
        // Six fixed bytes and four index slots, even for a triangle, whose fourth slot is 0. With
        // one-byte indices an element takes 10 bytes, so 85 triangles take 850.
        const size_t elementSize = 6 + 4 * size_t(c.width);
        EXPECT_EQ(elements.size(), group.polygons.size() * elementSize);
        std::vector<Point> points;
        const std::vector<Element> parsed = GroupElements(file, 0, &points);
        ASSERT_EQ(parsed.size(), group.polygons.size());
        // The last triangle ends on the last coordinate, numbered from 1.
        uint32_t highest = 0;
        for (const Element& e : parsed)
            for (uint32_t index : e.indices)
                highest = std::max(highest, index);
        EXPECT_EQ(highest, uint32_t(c.coordinates));

        // And the reader takes the same widths back.
        const std::vector<GroupView> before = ModelGroups();
        // The view of the built model is taken before this import, because afterwards the model
        // memory is read for the model that came back.
        ASSERT_TRUE(Import(written)) << LastError();
        const std::vector<GroupView> after = ModelGroups();
        ASSERT_EQ(after.size(), 1u);
        ASSERT_EQ(after[0].polygons.size(), before[0].polygons.size());
        // ASSERT stops at the first difference; the largest case has more than 21,000 polygons to
        // report otherwise.
        for (size_t i = 0; i < after[0].polygons.size(); ++i)
            ASSERT_EQ(after[0].polygons[i].vertices, before[0].polygons[i].vertices) << i;
    }
}

// The type byte and the order of a quad's indices, for quads of every kind. Quads with a
// repeated corner do not survive the building calls, so the cases move the corners of a
// built square where they should be.
TEST_F(FACTWriterTest, QuadsAreClassifiedAndTriangleQuadsTurned)
{
    struct Case {
        const char* what;
        std::vector<Point> quad;
        uint8_t type;
        std::vector<uint32_t> indices;  // of the quad's first element
    };
    // For type 3 the indices are rotated until the first three span the triangle and the redundant
    // corner comes last; rotating keeps the winding. With corners 1 and 2 equal the order is 2, 3,
    // 4, 1. With 1, 2, 3 in a line the middle corner 2 goes last: 3, 4, 1, 2. In the last case
    // corners 3, 4 and 1 are in a line, and 4 already stands last.
    const Case cases[] = {
        {"planar", kSquare, 0, {1, 2, 3, 4}},
        {"slightly bent", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.05f}}, 1, {1, 2, 3, 4}},
        {"folded", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, 2, {1, 2, 3, 4}},
        {"fourth repeats the first", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 3, {1, 2, 3, 4}},
        {"first repeated", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3, {2, 3, 4, 1}},
        {"second repeated", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3, {3, 4, 1, 2}},
        {"third repeated", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, 3, {4, 1, 2, 3}},
        {"first three in a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, 3, {3, 4, 1, 2}},
        {"last three in a line", {{0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {1, 1, 0}}, 3, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeModelMemory();
        // Each case starts from a fresh square, since the previous one moved the corners in model
        // memory.
        BuildModel({{"Q", kSquare, {{{1, 2, 3, 4}}}}});
        ModelGroup* group = gModelMemory.firstGroup;
        ASSERT_EQ(group->info.coordinateCount, 4);
        ASSERT_EQ(group->info.polygonCount, 1);
        const ModelVertex* v = PolygonVertices(group->polygons);
        for (int i = 0; i < 4; ++i) {
            // Moving coordinate i moves corner i of the quad only if the polygon still uses the
            // coordinates in the order they were built.
            ASSERT_EQ(v[i].coordinate, GroupCoordinate(group, i)) << "built in order";
            float* position = GroupCoordinate(group, i)->position;
            position[0] = c.quad[size_t(i)].x;
            position[1] = c.quad[size_t(i)].y;
            position[2] = c.quad[size_t(i)].z;
        }
        std::vector<Point> points;
        const std::vector<Element> elements = GroupElements(WriteAndParse(), 0, &points);
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements[0].type, c.type);
        EXPECT_EQ(std::vector<uint32_t>(elements[0].indices.begin(), elements[0].indices.begin() + 4),
                  c.indices);
    }
}

TEST_F(FACTWriterTest, LargePolygonsAreWrittenWholeAndInPieces)
{
    const std::vector<Point> hexagon = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}};
    BuildModel({{"Hex", hexagon, {{{1, 2, 3, 4, 5, 6}, 0x00ABCDEF}}}});
    std::vector<Point> points;
    const Node file = WriteAndParse();
    const std::vector<Element> elements = GroupElements(file, 0, &points);
    // The long element comes first, then its pieces. A short element has at most four corners, so
    // a hexagon needs at least two of them: 1 + 2 = 3.
    ASSERT_GE(elements.size(), 3u);
    EXPECT_EQ(elements[0].form, 1);
    EXPECT_EQ(elements[0].colour, 0x00ABCDEFu);
    EXPECT_EQ(elements[0].indices, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    // The long element states how many of the elements after it are its pieces; with a single
    // polygon that is all the rest.
    EXPECT_EQ(size_t(elements[0].pieces), elements.size() - 1);
    for (size_t i = 1; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].form, 0);
        EXPECT_EQ(elements[i].colour, 0x00ABCDEFu);
    }
    // The record counts the pieces, not the long element.
    const std::string& ginf = file.Find("GRUP")->Find("GHDR")->Find("GINF")->data;
    EXPECT_EQ(GetBE(ginf, 4, 4), uint32_t(elements.size() - 1));

    // A polygon of an odd vertex count with one-byte indices gets a pad byte.
    FreeModelMemory();
    BuildModel({{"Pent", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}}, {{{1, 2, 3, 4, 5}}}}});
    const std::vector<Element> odd = GroupElements(WriteAndParse(), 0, &points);
    ASSERT_FALSE(odd.empty());
    // The pad reads as a sixth index of 0, which cannot be mistaken for a corner because indices
    // count from 1.
    EXPECT_EQ(odd[0].indices, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0}));
}

TEST_F(FACTWriterTest, NoFaceIsDroppedOnTheWay)
{
    // The first face passes through coordinate 3 twice, so it has eight corners on seven
    // coordinates. In the second the edges 1-2 and 3-4 cross at (1, 1); it is written without
    // pieces and with a warning.
    const struct {
        const char* what;
        std::vector<Point> points;
        std::vector<int> face;
        bool inPieces;
        std::vector<std::string> messages;
    } cases[] = {
        {"two squares meeting at a corner",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 1, 0}},
         {1, 2, 3, 4, 5, 6, 3, 7},
         true,
         {}},
        {"a bow tie that no cut breaks",
         {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {-1, 1, 0}},
         {1, 2, 3, 4, 5},
         false,
         {"1 faces could not be broken into convex pieces and were written whole"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before building, so the messages compared below cover both the building and the
        // export.
        sink.messages.clear();
        BuildModel({{"Face", c.points, {{c.face, 0x00ABCDEF}}}});
        ASSERT_EQ(gModelMemory.firstGroup->info.polygonCount, 1);
        std::vector<Point> points;
        const Node file = WriteAndParse();
        EXPECT_EQ(sink.messages, c.messages);
        const std::vector<Element> elements = GroupElements(file, 0, &points);
        ASSERT_GE(elements.size(), 1u);
        EXPECT_EQ(elements[0].form, 1);
        // Rounded up to an even count for the pad: 8 corners stay 8, 5 become 6.
        EXPECT_EQ(elements[0].indices.size(), c.face.size() + (c.face.size() & 1));
        EXPECT_EQ(elements[0].pieces > 0, c.inPieces);
        EXPECT_EQ(size_t(elements[0].pieces), elements.size() - 1);

        // Read back, the face is there.
        FreeModelMemory();
        // The model memory, the aborted state and the messages are all reset, so that the import
        // is judged by the file alone.
        ClearAborted();
        sink.messages.clear();
        ASSERT_TRUE(Import(written)) << LastError();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        // One polygon is expected even where the file holds pieces, so the reader must not add
        // them as faces of their own.
        ASSERT_EQ(groups[0].polygons.size(), 1u);
        // The original corner count, without the pad: 5 for the bow tie, though its element holds
        // 6 indices.
        EXPECT_EQ(groups[0].polygons[0].vertices.size(), c.face.size());
        FreeModelMemory();
        ClearAborted();
    }
}

TEST_F(FACTWriterTest, ExportOptionsChooseWhatIsWritten)
{
    // A triangle, a line and a point, in that order; the group colour comes from the first.
    const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {9, 9, 9}};
    const TestGroup group{"Mixed", points, {{{1, 2, 3}, 0x00000011}, {{4, 5}, 0x00000022}, {{6}, 0x00000033}}};
    struct Case {
        const char* what;
        // The columns of the cases below follow this order: faces, lines, points, edges, vertices.
        uint8_t faces, lines, pointsOption, edges, vertices;
        std::vector<std::vector<uint32_t>> elements;  // indices of every element
    };
    const Case cases[] = {
        {"defaults", 1, 1, 1, 0, 0, {{1, 2, 3, 0}, {4, 5, 0, 0}, {6, 0, 0, 0}}},
        {"no lines, no points", 1, 0, 0, 0, 0, {{1, 2, 3, 0}}},
        {"edges too", 1, 1, 1, 1, 0,
         {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 1, 0, 0}, {1, 2, 3, 0}, {4, 5, 0, 0}, {6, 0, 0, 0}}},
        {"edges instead of faces", 0, 0, 0, 1, 0, {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 1, 0, 0}}},
        {"vertices first", 0, 0, 0, 0, 1,
         {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}}},
    };
    // One model serves all the cases; only the options change between exports.
    BuildModel({group});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All five options are set in every case, so none carries over from the case before.
        state->exportFaces = c.faces;
        state->exportLines = c.lines;
        state->exportPoints = c.pointsOption;
        state->exportEdges = c.edges;
        state->exportVertices = c.vertices;
        // Holds the group's coordinates here and hides the fixture's member of the same name.
        std::vector<Point> written;
        const Node file = WriteAndParse();
        const std::vector<Element> elements = GroupElements(file, 0, &written);
        std::vector<std::vector<uint32_t>> indices;
        for (const Element& e : elements)
            indices.push_back(e.indices);
        EXPECT_EQ(indices, c.elements);
        // Coordinates 4 to 6 are used only by polygons of other colours, so the same 0x11 on all
        // six shows that the polygons' own colours are not used.
        if (c.vertices) {
            for (const Element& e : elements)
                EXPECT_EQ(e.colour, 0x00000011u) << "vertices take the group colour";
        }
        EXPECT_EQ(GetBE(file.Find("GRUP")->Find("GHDR")->Find("GINF")->data, 4, 4),
                  uint32_t(elements.size()));
    }
}

TEST_F(FACTWriterTest, PerVertexDataFollowsTheGroupFlags)
{
    BuildModel({{"V", kSquare, {{{1, 2, 3, 4}}}}});
    ModelGroup* group = gModelMemory.firstGroup;
    // Added to the flags the group already has. The colour, texture and basis values set below are
    // written as CVRT, TVRT and BVRT.
    group->info.flags |= kGroupHasColours | kGroupHasTexture | kGroupHasBasis;
    // Each coordinate gets its own colour and first texture value, so a chunk written in the wrong
    // order would show.
    for (int32_t i = 0; i < 4; ++i) {
        ModelCoordinate* c = GroupCoordinate(group, i);
        c->colour = 0x01020300u + uint32_t(i);
        c->texture[0] = float(i);
        float basis[9];
        for (int b = 0; b < 9; ++b)
            basis[b] = float(b);
        ASSERT_TRUE(SetVertexBasis(*c, basis));
    }
    const Node file = WriteAndParse();
    const Node* grup = file.Find("GRUP");
    ASSERT_NE(grup, nullptr);
    EXPECT_EQ(grup->Ids(),
              (std::vector<std::string>{"FORM GHDR", "CORD", "CVRT", "NVRT", "TVRT", "BVRT", "ELEM"}));
    EXPECT_EQ(grup->Find("CVRT")->data, BE32(0x01020300) + BE32(0x01020301) + BE32(0x01020302) +
                                            BE32(0x01020303));
    // Three singles per coordinate: byte 36 is the first value of the fourth.
    EXPECT_EQ(GetSingle(grup->Find("TVRT")->data, 36), 3.0f);
    EXPECT_EQ(grup->Find("BVRT")->data.size(), 4u * 36);
    // A basis is nine singles, 36 bytes. This reads the last value of the second coordinate's
    // basis, at byte 68.
    EXPECT_EQ(GetSingle(grup->Find("BVRT")->data, 36 + 8 * 4), 8.0f);
}

TEST_F(FACTWriterTest, GroupChunksAreWrittenBackAfterTheRecords)
{
    const std::string body = Coordinates(kSquare) + Chunk("ELEM", ShortElement({1, 2, 3, 4}, 1));
    GroupInfo info;
    info.name = "Kept";
    ASSERT_TRUE(Import(File(Group(info, body, Chunk("ODD!", "abc")))));
    const Node file = WriteAndParse();
    const Node* header = file.Find("GRUP")->Find("GHDR");
    // The writer's own three records come first, then the chunks kept from the import in their old
    // order, which is why TVER appears twice.
    EXPECT_EQ(header->Ids(), (std::vector<std::string>{"TVER", "GINF", "GATR", "TVER", "ODD!"}));
    EXPECT_EQ(header->Find("TVER", 1)->data, BE32(0) + BE32(0x01020304)) << "the old one";
    EXPECT_EQ(header->Find("ODD!")->data, "abc") << "odd size, no pad byte";
}

TEST_F(FACTWriterTest, AModelWithoutGroupsLeavesNoFile)
{
    // Sets up model memory without adding a group to it.
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    std::string bytes;
    EXPECT_FALSE(Export(&bytes));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"No polygons were found to output to file"});
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(std::ifstream("written.fac").good());
}

TEST_F(FACTWriterTest, AModelWithoutElementsLeavesNoFile)
{
    // Groups that would be written without a single element: a file no reader takes.
    struct Case {
        const char* what;
        std::vector<TestGroup> groups;
        bool exportPoints;
    };
    // In the first case points are exported, so only the missing polygons can cause the failure;
    // in the second there are polygons, but the option leaves out their one kind.
    const Case cases[] = {
        {"an empty group in single-group mode", {TestGroup{"Empty", {{0, 0, 0}}, {}}}, true},
        {"points only, points not exported",
         {TestGroup{"Points", {{0, 0, 0}, {1, 0, 0}}, {TestPolygon{{1}}, TestPolygon{{2}}}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->singleGroup = 1;
        state->exportPoints = c.exportPoints;
        BuildModel(c.groups);
        // There must be a group, or this would only repeat the failure of a model without groups.
        ASSERT_GE(state->groupCount, 1);
        std::string bytes;
        // Cleared after building, so that only the export's message is compared.
        sink.messages.clear();
        EXPECT_FALSE(Export(&bytes));
        EXPECT_EQ(sink.messages, std::vector<std::string>{"No polygons were found to output to file"});
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(std::ifstream("written.fac").good());
        FreeModelMemory();
        ClearAborted();
    }
}

TEST_F(FACTWriterTest, AFailedExportKeepsAnExistingFile)
{
    WriteWholeFile("written.fac", "the old file");
    // A model without groups is used to make the export fail while a file already stands at its
    // path.
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    ClearAborted();
    const FWFilePath path("written.fac");
    EXPECT_FALSE(ExportByType(path, kExportFACT));
    // The content is compared, not just the file's presence, so emptying or partly overwriting it
    // would also be noticed.
    EXPECT_EQ(ReadWholeFile("written.fac"), "the old file");
}

}  // namespace
