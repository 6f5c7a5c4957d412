// Zoom files: a layer laid out byte by byte (closed, open and contoured faces, materials and
// names), the offsets and indices that are refused, the file written for a small model, the
// limits of the writer, and a model through the headless tool and back.

#include "DumpedModel.h"
#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

struct ZFace {
    bool open;
    uint32_t material;
    // With contours set, a count stands before each contour and covers the numbers up to the next
    // count: 4 is followed by 0, 0, 1, 2 and then 3 by 0, 3, 4.
    std::vector<uint32_t> elements;  // point numbers (and contour counts where given)
    uint32_t contours = 0;
};

// One layer: the faces' element stream, positions, records and the points (model x, y, z).
std::string Layer(const std::vector<ZFace>& faces, const std::vector<Point>& points,
                  std::vector<uint32_t> positions = {})
{
    std::string stream, records;
    for (size_t f = 0; f < faces.size(); ++f) {
        const ZFace& face = faces[f];
        // Where the face starts in the stream, in 32-bit words. A face takes 8 bytes plus 4 for an
        // element, so the division leaves no remainder.
        const uint32_t at = uint32_t(stream.size() / 4);
        stream += BE16(uint32_t(face.elements.size())) + U8(0x40) + U8(face.contours) + BE32(uint32_t(f * 7));
        for (uint32_t e : face.elements)
            stream += BE16(0) + BE16(e);
        // The record is 28 bytes, or 7 words, which is why the position of face f is f * 7. Its
        // fourth word points back to the face start in the stream.
        records += U8(1) + U8(1) + U8(face.open ? 1 : 0) + U8(0) + BE32(face.material) + BE32(0) + BE32(at) +
                   Singles({0, 1, 0});
        // Fills in the regular positions when the caller gives none. A caller that wants its own
        // has to pass one for each face, because a shorter list is topped up beginning with the
        // position of face 0.
        if (positions.size() < faces.size())
            positions.push_back(uint32_t(f * 7));
    }
    std::string table;
    for (uint32_t p : positions)
        table += BE32(p);
    std::string pointTable;
    // Points are 20 bytes, with y and z changing places on the way to the file.
    for (const Point& p : points)
        pointTable += Singles({p.x, p.z, p.y}) + BE32(0) + U8(2) + std::string(3, '\0');
    const std::string edges(10, '\0');
    // Nine words come first, five of them the byte sizes of the blocks that follow in the same
    // order. The stream therefore begins at byte 36 of the layer.
    return BE32(0) + BE32(uint32_t(stream.size())) + BE32(uint32_t(table.size())) + BE32(uint32_t(records.size())) +
           BE32(uint32_t(edges.size())) + BE32(uint32_t(pointTable.size())) + BE32(0) + BE32(0) + BE32(0) + stream +
           table + records + edges + pointTable;
}

// Builds 46 bytes: a name cut or padded to 24, then eleven 16-bit numbers. Colours and
// transparency are percentages, so 100 red reads back as 255.
std::string MaterialRecord(const std::string& name, int r, int g, int b, int gloss, int transparency)
{
    std::string m = name;
    m.resize(24, '\0');
    for (int w : {0, 0, r, g, b, 25, 75, gloss, 0, transparency, 0})
        m += BE16(uint32_t(w));
    return m;
}

// Builds 28 bytes, the name cut or padded to 24. The byte after it is 7 for the first name of the
// file and 6 for the others.
std::string NameRecord(const std::string& name, bool first)
{
    std::string n = name;
    n.resize(24, '\0');
    return n + U8(first ? 7 : 6) + U8(1) + U8(1) + U8(1);
}

std::string File(const std::vector<std::string>& layers, const std::string& materials,
                 const std::vector<std::string>& names)
{
    // 2 + 510 + 2 bytes come before the first layer, so it begins at 514, the offset that a
    // refusal message and a later substr rely on.
    std::string f = BE16(265) + std::string(510, '\0') + BE16(uint32_t(layers.size()));
    for (const std::string& l : layers)
        f += l;
    // The materials are preceded by their size in bytes, the names by their number. The run of 315
    // letters also gives a test a mark by which to find the end of the layers.
    f += BE16(1) + std::string(315, 'r') + BE16(3) + "abc" + BE16(uint32_t(materials.size())) + materials +
         BE32(uint32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        f += NameRecord(names[i], i == 0);
    return f;
}

const std::vector<Point> kPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 3}};

std::string SampleFile()
{
    // A triangle, an open face of two segments, a face of two contours (a count and a slot
    // read past before each, the first point again at its end), and a material past the table.
    const std::string first = Layer({{false, 0, {0, 1, 4}},
                                     {true, 1, {0, 1, 2}},
                                     {false, 1, {4, 0, 0, 1, 2, 3, 0, 3, 4}, 1},
                                     {false, 7, {0, 2, 3}}},
                                    kPoints);
    const std::string second = Layer({{false, 1, {0, 1, 2}}}, kPoints);
    const std::string materials = MaterialRecord("red", 100, 0, 0, 30, 20) + MaterialRecord("blue", 0, 0, 50, 0, 0);
    // One name for two layers, so the second has to fall back on the file name.
    return File({first, second}, materials, {"Front"});
}

class ZoomTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        // Set after the base class's set-up, so that nothing done there can replace the value.
        state->shareCoordinates = 0;
    }

    bool ImportZoom(const std::string& bytes) { return Import(bytes, kImportZoom, "model.zm"); }
};

class ZoomTool : public ::testing::Test {};

TEST_F(ZoomTest, LayersFacesAndMaterials)
{
    ASSERT_TRUE(ImportZoom(SampleFile())) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Front");
    EXPECT_EQ(groups[1].name, "model.zm 2") << "the name table is shorter than the layers";
    // Four faces give five polygons, because the open face becomes one polygon for each of its two
    // segments.
    ASSERT_EQ(groups[0].polygons.size(), 5u);
    // The stored (1, 3, 2) is the model's (1, 2, 3).
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFF0000u);
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(groups[0].polygons[2].vertices, (std::vector<Point>{{1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[2].colour, 0xFF00007Fu) << "50 % of 255, divided down";
    // Two contours, each closed by its first point: closing the group drops the repeated
    // corners and the second contour, a spike out and back.
    EXPECT_TRUE(SameCycle({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, groups[0].polygons[3].vertices));
    EXPECT_EQ(groups[0].polygons[4].colour, 0xFFFFFFFFu) << "a material past the table";
    // The group takes the red of its first face, although its other faces use other materials.
    EXPECT_EQ(groups[0].groupColour, 0xFFFF0000u);
    const ModelGroup* g = gModelMemory.firstGroup;
    // The 20 % transparency of the red material leaves 80 % of 255, which is 204, in the top byte.
    EXPECT_EQ(g->attributes.levelColour1 >> 24, 204u) << "80 % opaque";
    EXPECT_EQ(g->attributes.value1, 30.0f);
}

TEST_F(ZoomTest, AFileThatEndsAfterItsLayers)
{
    const std::string whole = SampleFile();
    // Searches for the block behind the layers. Cutting there removes the materials and the names
    // together, so both fallbacks are seen in one import.
    const size_t end = whole.find(BE16(1) + std::string(315, 'r'));
    ASSERT_NE(end, std::string::npos);
    ASSERT_TRUE(ImportZoom(whole.substr(0, end))) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "model.zm 1");
    for (const PolygonView& p : groups[0].polygons)
        EXPECT_EQ(p.colour, 0xFFFFFFFFu) << "no table: every material is past it";
}

TEST_F(ZoomTest, OffsetsAndIndicesAreChecked)
{
    const std::vector<Point> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case {
        const char* what;
        std::string layer;
        std::string shown;
    };
    // Byte 36 is the first of the stream, where the element count of face 0 stands as two bytes.
    std::string shortRun = Layer({{false, 0, {0, 1, 2}}}, three);
    // The face start says 9 elements where the stream holds 3.
    shortRun.replace(36, 2, BE16(9));
    // One face makes a record table of 7 words. Position 7 starts at its end, and position 6
    // starts inside but would run to word 13. The two sizes of 0x7FFFFFFF add up to 0xFFFFFFFE,
    // more than a signed 32-bit number holds.
    const Case cases[] = {
        {"a point past the table", Layer({{false, 0, {0, 1, 3}}}, three), "Point index out of range: 3\n"},
        {"a position past the faces", Layer({{false, 0, {0, 1, 2}}}, three, {7}), "Object position out of range: 7\n"},
        {"a position whose record runs past the faces", Layer({{false, 0, {0, 1, 2}}}, three, {6}),
         "Object position out of range: 6\n"},
        {"a negative position", Layer({{false, 0, {0, 1, 2}}}, three, {0xFFFFFFFF}),
         "Object position out of range: -1\n"},
        {"elements past the stream", shortRun, "Face elements out of range: 0\n"},
        {"tables larger than the file", BE32(0) + BE32(0x7FFFFFFF) + BE32(0x7FFFFFFF) + std::string(28, '\0'),
         "Not a Zoom file, or cut short: the layer that begins here ends past the end of the file: 514\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportZoom(File({c.layer}, "", {})));
        // The whole text is compared, so a message left over from the case before would fail this
        // one.
        EXPECT_EQ(Shown(), c.shown);
    }
    // A file with a proper header and no layers is refused too, with the general message that
    // nothing was read.
    EXPECT_FALSE(ImportZoom(BE16(265) + std::string(510, '\0') + BE16(0)));
    EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");
}

TEST_F(ZoomTest, WrittenFile)
{
    BuildModel({{"a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}, 0xFFFF0000}}}});
    std::string bytes;
    ASSERT_TRUE(Export(&bytes, "written.zm", kExportZoom)) << Shown();
    // The gloss is taken from the built group and rounded to the nearest whole number, so the test
    // does not depend on the default value.
    const uint32_t gloss = uint32_t(gModelMemory.firstGroup->attributes.value1 + 0.5f);
    // The triangle is written as four elements, pairs of an edge number and a point: (0, 0), (1,
    // 1), (2, 2) and (3, 2), the last repeating the third point.
    const std::string elements =
        BE16(4) + U8(0x40) + U8(0) + BE32(0) + BE16(0) + BE16(0) + BE16(1) + BE16(1) + BE16(2) + BE16(2) + BE16(3) + BE16(2);
    const std::string face = U8(1) + U8(1) + U8(0) + U8(0) + BE32(0) + BE32(0) + BE32(0) + Singles({0, 1, 0});
    // An edge is five 16-bit numbers, the first two being its end points: 0 to 1, 1 to 2 and 2
    // back to 0.
    const std::string edges = BE16(0) + BE16(1) + BE16(0) + BE16(0xFFFF) + BE16(0) + BE16(1) + BE16(2) + BE16(0) +
                              BE16(0xFFFF) + BE16(0) + BE16(2) + BE16(0) + BE16(0) + BE16(0xFFFF) + BE16(0);
    std::string points;
    for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        points += Singles({p.x, p.z, p.y}) + BE32(0) + U8(2) + std::string(3, '\0');
    std::string material = "Material 1";
    material.resize(24, '\0');
    for (uint32_t w : {0u, 100u, 100u, 0u, 0u, 25u, 75u, gloss, 100u, 0u, 0u})
        material += BE16(w);
    // The sizes follow from the parts: 8 + 4 * 4 = 24 for the elements, 4 for one position, 28 for
    // one record, 3 * 10 = 30 for the edges and 3 * 20 = 60 for the points.
    const std::string expected = BE16(265) + std::string(510, '\0') + BE16(1) + BE32(0) + BE32(24) + BE32(4) +
                                 BE32(28) + BE32(30) + BE32(60) + BE32(0) + BE32(0) + BE32(0) + elements + BE32(0) +
                                 face + edges + points + BE16(0) + BE16(0) + BE16(46) + material + BE32(1) +
                                 NameRecord("a", true) + BE32(0);
    EXPECT_EQ(bytes, expected);
}

TEST_F(ZoomTest, TheWritersLimits)
{
    // The largest number of groups that is written and the first that is refused.
    for (const int n : {128, 129}) {
        SCOPED_TRACE(n);
        std::vector<TestGroup> groups;
        for (int g = 0; g < n; ++g)
            groups.push_back({"a group with a name longer than twenty-three " + std::to_string(g),
                              {{0, 0, float(g)}, {1, 0, float(g)}, {0, 1, float(g)}}, {{{1, 2, 3}, 0xFF00FF00}}});
        BuildModel(groups);
        std::string bytes;
        const bool written = Export(&bytes, "many.zm", kExportZoom);
        if (n == 128) {
            ASSERT_TRUE(written) << Shown();
            // Reads the file just exported, so the limit is shown to hold for the importer as
            // well.
            ASSERT_TRUE(ImportFile("many.zm", kImportZoom)) << Shown();
            const std::vector<GroupView> read = ModelGroups();
            ASSERT_EQ(read.size(), 128u);
            EXPECT_EQ(read[0].name, "a group with a name lon") << "23 characters";
            // 46 is the size of a single material record, so 128 groups of one colour share it.
            EXPECT_NE(bytes.find(BE16(46) + "Material 1"), std::string::npos) << "one material for all";
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(Shown(), "Too many groups in the file: 129\n");
            // A refused export leaves no bytes behind, not even those of the groups within the
            // limit.
            EXPECT_EQ(bytes, "");
        }
        FreeModelMemory();
    }
}

TEST_F(ZoomTest, TheEdgeNumbersPassedOverCountAgainstTheLimit)
{
    // Each outlined triangle takes 3 edges, 6 numbers passed over and 3 edges of its face:
    // 12 numbers, so some 2,700 triangles reach the 32,000 edges first.
    TestGroup strip{"strip", {}, {}};
    for (int i = 0; i < 1400; ++i) {
        strip.points.push_back({float(i), 0, 0});
        strip.points.push_back({float(i), 1, 0});
    }
    // Neighbouring columns are joined by two triangles, with point numbers counted from one. 1,399
    // steps give 2,798 triangles, and 12 numbers for each make 33,576, past the limit.
    for (int i = 0; i + 1 < 1400; ++i) {
        strip.polygons.push_back({{2 * i + 1, 2 * i + 3, 2 * i + 2}});
        strip.polygons.push_back({{2 * i + 2, 2 * i + 3, 2 * i + 4}});
    }
    state->exportEdges = 1;
    BuildModel({strip});
    std::string bytes;
    EXPECT_FALSE(Export(&bytes, "edges.zm", kExportZoom));
    // Only the beginning of the message is compared; the number at which the writer stops is left
    // open.
    EXPECT_EQ(Shown().rfind("Too many edges generated: ", 0), 0u) << Shown();
    EXPECT_EQ(bytes, "");
}

TEST_F(ZoomTest, TheLimitsOfALayer)
{
    struct Case {
        const char* what;
        int columns;  // of a strip of triangles over two rows of points
        bool vertices;
        int colours;  // distinct triangle colours
        const char* shown;
    };
    // 16,001 columns hold 32,002 points. Vertex faces have two elements, so their count goes from
    // 32,000 to 32,002, the first value too large. The third case keeps its strip short so that
    // the materials run out before points or elements do.
    const Case cases[] = {
        {"more coordinates than a layer holds", 16001, false, 1, "Too many coordinates in layer: 32002\n"},
        {"more elements than a layer holds", 8001, true, 1, "Too many elements generated: 32002\n"},
        {"more materials than the table holds", 70, false, 129, "Too many materials created: 128\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGroup strip{"strip", {}, {}};
        for (int i = 0; i < c.columns; ++i) {
            strip.points.push_back({float(i), 0, 0});
            strip.points.push_back({float(i), 1, 0});
        }
        for (int i = 0; i + 1 < c.columns; ++i) {
            // The two triangles of a step take neighbouring colours: 0 and 1, then 2 and 3. The
            // first 64 steps use up 128 colours, and i = 64 brings the 129th.
            const uint32_t colour = 0xFF000000u | uint32_t((2 * i) % c.colours);
            strip.polygons.push_back({{2 * i + 1, 2 * i + 3, 2 * i + 2}, colour});
            // With a single colour nothing is added, so the whole strip needs one material.
            strip.polygons.push_back({{2 * i + 2, 2 * i + 3, 2 * i + 4}, colour + uint32_t(c.colours > 1)});
        }
        state->exportVertices = c.vertices;
        // The loop goes on after a refused export, so the aborted state is cleared before the next
        // one starts.
        ClearAborted();
        BuildModel({strip});
        std::string bytes;
        EXPECT_FALSE(Export(&bytes, "limit.zm", kExportZoom));
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(bytes, "");
        FreeModelMemory();
    }
}

TEST_F(ZoomTest, EdgesAndVerticesAsTwoElementFaces)
{
    state->exportEdges = 1;
    state->exportVertices = 1;
    BuildModel({{"a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}, 0xFFFF0000}}}});
    std::string bytes;
    ASSERT_TRUE(Export(&bytes, "edges.zm", kExportZoom)) << Shown();
    // Three vertex faces, three edge faces, the triangle: 7 faces; 3 + 3 + 6 passed over + 3
    // edges; 6 + 6 + 3 points.
    EXPECT_EQ(bytes.substr(514 + 4, 20), BE32(6 * (8 + 8) + 8 + 16) + BE32(28) + BE32(7 * 28) + BE32(15 * 10) +
                                             BE32(15 * 20));
    ASSERT_TRUE(ImportFile("edges.zm", kImportZoom)) << Shown();
    const std::vector<GroupView> read = ModelGroups();
    ASSERT_EQ(read.size(), 1u);
    // The vertex and edge faces come back as polygons of their own beside the triangle.
    EXPECT_EQ(read[0].polygons.size(), 7u);
}

TEST_F(ZoomTool, ThroughTheToolAndBack)
{
    WriteWholeFile("sample.zm", SampleFile());
    const RunResult first = RunTool({"--import", "26", "sample.zm"});
    ASSERT_EQ(first.code, kToolSuccess) << first.err;
    // Import and export in one run; the result is then read by a separate run, so nothing but the
    // file links the two dumps.
    const RunResult written = RunTool({"--import", "26", "--export", "10", "--output", "again.zm", "sample.zm"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    const RunResult second = RunTool({"--import", "26", "again.zm"});
    ASSERT_EQ(second.code, kToolSuccess) << second.err;
    const std::vector<DumpedGroup> before = DumpedGroups(first.out), after = DumpedGroups(second.out);
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
        // The second layer has no name in the sample and gets one from the file name. That name is
        // written out, so it stays the same although the second file is called differently.
        EXPECT_EQ(after[g].name, before[g].name);
        // Stops here on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(after[g].polygons.size(), before[g].polygons.size());
        for (size_t p = 0; p < before[g].polygons.size(); ++p) {
            EXPECT_TRUE(SameCycle(before[g].polygons[p].vertices, after[g].polygons[p].vertices)) << p;
            // Colours go through percentages: within a step of 255 / 100.
            const uint32_t a = after[g].polygons[p].colour, b = before[g].polygons[p].colour;
            // Blue, green and red are compared and the top byte is left out. A 127 is 49.8 %; cut
            // down to 49 % it would return as 124, just within the 3 allowed.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int(a >> shift & 0xFF), int(b >> shift & 0xFF), 3) << p;
        }
    }
}

}  // namespace
