// MPS files: the three kinds of record read from text laid out by hand, the layout and the
// scaling written, and a model through the headless tool and back.

#include "FormatSession.h"
#include "ModelBuilder.h"
#include "DumpedModel.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Uses plain gtest with no FormatSession, because its test runs the converter through RunTool and
// reads the model back from the tool's output.
class MPSTool : public ::testing::Test {};

class MPSTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        // Set after the base SetUp, so that the base cannot overwrite it.
        state->shareCoordinates = 0;
    }

    bool ImportMPS(const std::string& text) { return Import(text, kImportMPS, "model.mps"); }

    // A failed export is recorded but does not stop the test, so the caller still compares
    // whatever bytes came back.
    std::string ExportMPS()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.mps", kExportMPS)) << Shown();
        return bytes;
    }
};

// One record line as the exporter writes it, without its line end: three numbers, each
// right-aligned in eight columns.
std::string Row(int a, int b, int c)
{
    char text[40];
    std::snprintf(text, sizeof text, "%8d%8d%8d", a, b, c);
    return text;
}

// The first number of a record selects its kind. 65536 plus n opens a polygon of n points, so
// 65539 has three. A small count n, of either sign, opens a polyline that becomes n - 1 polygons
// of two points. -65536 sets the colour of what follows: 300, -5 and 128 are limited to 255, 0 and
// 128, giving 0xFFFF0080.
TEST_F(MPSTest, RecordsRead)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::vector<Point>> polygons;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        {"a filled polygon of three points", "65539 0 0\n0 0 0\n1,0,0\n0\t1\t0\n0 0 0\n",
         {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {0xFFFFFFFF}},
        {"a polyline of three points", "3 0 0\n0 0 0\n1 0 0\n1 1 2.5\n0\n",
         {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 2.5f}}}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {"a negative polyline count", "-3 9 9\n0 0 0\n1 0 0\n1 1 2.5\n",
         {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 2.5f}}}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {"a colour limited to bytes", "-65536 300 -5 128\n2 0 0\n0 0 0\n1 0 0\n",
         {{{0, 0, 0}, {1, 0, 0}}}, {0xFFFF0080}},
        {"a polygon cut short by the end of the text", "65540 0 0\n0 0 0\n1 0 0\n0 1 0",
         {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {0xFFFFFFFF}},
        {"an empty line ends the file", "2 0 0\n0 0 0\n1 0 0\n\n65539\n0 0 0\n1 0 0\n0 1 0\n",
         {{{0, 0, 0}, {1, 0, 0}}}, {0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ImportMPS(c.text)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        // One group after every case: an import must replace the model of the case before, not add
        // to it.
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "model.mps 1");
        ASSERT_EQ(groups[0].polygons.size(), c.polygons.size());
        for (size_t p = 0; p < c.polygons.size(); ++p) {
            EXPECT_EQ(groups[0].polygons[p].vertices, c.polygons[p]);
            EXPECT_EQ(groups[0].polygons[p].colour, c.colours[p]);
        }
    }
}

TEST_F(MPSTest, FilesWithoutPolygons)
{
    // None of these yields a polygon: an empty text, the end record, a polygon of 65536 - 65536 =
    // 0 points, and a polyline whose single point has no second one to join.
    for (const char* text : {"", "0 0 0\n", "65536 0 0\n1 2 3\n", "1 0 0\n1 2 3\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ImportMPS(text));
        EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");
    }
    // The message gives the point count after the base is taken off: 67000000 - 65536 = 66934464.
    EXPECT_FALSE(ImportMPS("67000000 0 0\n1 2 3\n"));
    EXPECT_EQ(Shown(), "Out of memory reading polygon: 66934464\n");
}

TEST_F(MPSTest, WrittenLayoutAndScale)
{
    // Extents 2, 1 and 1: the x extent sets the scale, 65534 / 2.
    state->exportEdges = 1;
    BuildModel({{"a", {{-1, 0, 0}, {1, 0, 0}, {1, 1, 1}}, {{{1, 2, 3}}}}});
    const std::string bytes = ExportMPS();
    // Points are taken relative to the centre of the bounds, (0, 0.5, 0.5), and multiplied by
    // 32767. For y = 0 that is -16383.5, written as -16384, and y = 1 gives 16384: halves round
    // away from zero.
    const std::vector<std::string> expected = {
        // The triangle's outline, chained into one polyline of four points.
        Row(4, 0, 0), Row(-32767, -16384, -16384), Row(32767, -16384, -16384),
        Row(32767, 16384, 16384), Row(-32767, -16384, -16384),
        // Then the face.
        Row(65539, 0, 0), Row(-32767, -16384, -16384), Row(32767, -16384, -16384),
        Row(32767, 16384, 16384), Row(0, 0, 0)};
    EXPECT_EQ(CRLFLines(bytes), expected);
}

TEST_F(MPSTest, FlatModelsAndChains)
{
    // z has no extent: only x (4) and y (2) count, so the scale is 65534 / 4.
    state->exportFaces = 0;
    state->exportLines = 1;
    state->exportVertices = 1;
    BuildModel({{"a", {{0, 0, 5}, {4, 2, 5}, {4, 0, 5}}, {{{1, 2}}, {{2, 3}}}}});
    const std::string bytes = ExportMPS();
    // The centre is (2, 1, 5) and the scale 16383.5, so (4, 0, 5) becomes 32767, -16383.5 rounded
    // to -16384, and 0.
    const std::vector<std::string> expected = {
        // The vertices: a segment from each point to itself; the first three chain.
        Row(2, 0, 0), Row(-32767, -16384, 0), Row(-32767, -16384, 0),
        Row(2, 0, 0), Row(32767, 16384, 0), Row(32767, 16384, 0),
        Row(2, 0, 0), Row(32767, -16384, 0), Row(32767, -16384, 0),
        // The lines 1-2 and 2-3 chain into one polyline.
        Row(3, 0, 0), Row(-32767, -16384, 0), Row(32767, 16384, 0), Row(32767, -16384, 0),
        Row(0, 0, 0)};
    EXPECT_EQ(CRLFLines(bytes), expected);
}

TEST_F(MPSTool, ThroughTheToolAndBack)
{
    // Two groups become one, scaled into +-32767 about the centre of the bounds.
    WriteWholeFile("two.mps", "65539 0 0\n-1 0 0\n1 0 0\n1 1 1\n-65536 255 0 0\n"
                              "65539\n-1 0 0\n1 1 1\n-1 1 1\n0\n");
    // Import and export formats are numbered separately: 14 reads MPS and 5 writes it.
    const RunResult written =
        RunTool({"--import", "14", "--export", "5", "--output", "again.mps", "two.mps"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    const RunResult back = RunTool({"--import", "14", "again.mps"});
    ASSERT_EQ(back.code, kToolSuccess) << back.err;
    const std::vector<DumpedGroup> groups = DumpedGroups(back.out);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices,
              (std::vector<Point>{{-32767, -16384, -16384}, {32767, -16384, -16384}, {32767, 16384, 16384}}));
    // Both triangles share one centre and one scale, so the corners they have in common still
    // coincide.
    EXPECT_EQ(groups[0].polygons[1].vertices,
              (std::vector<Point>{{-32767, -16384, -16384}, {32767, 16384, 16384}, {-32767, 16384, 16384}}));
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFFFFFFFFu) << "no colour records are written";
}

}  // namespace
