// VideoScape files: polygons, their palette colours and the ones that become edges, detail
// polygons, the messages of damaged files, the layout written and models read back.

#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ToolRun.h"

#include "VideoScape/VideoScapePalette.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fact;

namespace {

class VideoScapeTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    bool ImportVSA(const std::string& text) { return Import(text, kImportVideoScape, "model.vsa"); }

    std::string ExportVSA()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.vsa", kExportVideoScape)) << Shown();
        return bytes;
    }
};

const char kQuad[] = "3DG1\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

TEST_F(VideoScapeTest, PolygonsAndTheirColours)
{
    ASSERT_TRUE(ImportVSA(std::string(kQuad) + "4 0 1 2 3 12\n")) << Shown();
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFF0000u) << "12: red";
    EXPECT_EQ(groups[0].name, "model.vsa 1");

    // Colours whose low seven bits are 48 to 63 make edges, the first from the last vertex.
    ASSERT_TRUE(ImportVSA(std::string(kQuad) + "4 0 1 2 3 48\n")) << Shown();
    groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 4u);
    // Each turned to begin at its older coordinate.
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(groups[0].polygons[3].vertices, (std::vector<Point>{{1, 1, 0}, {0, 1, 0}}));
    for (const PolygonView& p : groups[0].polygons)
        EXPECT_EQ(p.colour, 0xFF000000u) << "48 mod 16 is 0";

    // A negative colour announces detail polygons; indices may go on over lines.
    ASSERT_TRUE(ImportVSA(std::string(kQuad) + "3 0 1 2 -2\n1\n4 0 1\n 2 3\n 5\n")) << Shown();
    groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF008000u) << "palette entry 2";
    EXPECT_EQ(groups[0].polygons[1].vertices.size(), 4u);
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFF800080u);
}

TEST_F(VideoScapeTest, DamagedFilesEndWithTheirMessages)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"another magic", "3DG2\n3\n", "Not a VideoScape file: 3DG2"},
        {"an empty file", "", "Not a VideoScape file: "},
        {"an index past the vertices", std::string(kQuad) + "3 0 1 9 1\n", "Vertex out of range: 9"},
        {"a negative index", std::string(kQuad) + "3 0 -1 2 1\n", "Vertex out of range: -1"},
        {"more vertices than memory holds", "3DG1\n2000000000\n",
         "Out of memory reading coordinates: 16"},
        {"a polygon larger than memory holds", std::string(kQuad) + "2000000000 0 1 2\n",
         "Out of memory reading polygon: 2000000000"},
        {"no polygon", kQuad, kMessageNothingRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportVSA(c.text));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

TEST_F(VideoScapeTest, NearestPaletteColour)
{
    EXPECT_EQ(NearestVideoScapeColour(0xFFFA0505), 12);
    EXPECT_EQ(NearestVideoScapeColour(0xFFFFFFFF), 15);
    EXPECT_EQ(NearestVideoScapeColour(0x00000000), 0) << "the first of equally near entries";
    EXPECT_EQ(NearestVideoScapeColour(0xFF804010), 6);
}

TEST_F(VideoScapeTest, WrittenLayout)
{
    // Two groups, one list of vertices; a 25-sided face in pieces of at most 20 vertices with
    // lines wrapped before 80 characters; the colour from the nearest palette entry.
    std::vector<Point> circle;
    TestPolygon face;
    face.colour = 0xFFFA0505;
    for (int i = 0; i < 25; ++i) {
        const double a = 2 * 3.14159265358979 * i / 25;
        circle.push_back({float(std::cos(a)), float(std::sin(a)), 0});
        face.indices.push_back(i + 1);
    }
    // Enough vertices before the face that its numbers need four digits each.
    TestGroup first{"first", {}, {}};
    for (int i = 0; i < 1200; ++i)
        first.points.push_back({float(i), float(i % 3), float(i % 3 == 1)});
    for (int i = 1; i <= 1200; i += 3)
        first.polygons.push_back({{i, i + 1, i + 2}});
    state->maxPolygonSize = 0;
    BuildModel({first, {"round", circle, {face}}});
    const std::string bytes = ExportVSA();
    const std::vector<std::string> lines = CRLFLines(bytes);
    ASSERT_GT(lines.size(), 1227u + 400u);
    EXPECT_EQ(lines[0], "3DG1");
    EXPECT_EQ(lines[1], "1225");
    EXPECT_EQ(lines[2], "0.000000 0.000000 0.000000");
    EXPECT_EQ(lines[3], "1.000000 1.000000 1.000000");
    EXPECT_EQ(lines[1227], "3 0 1 2 15");
    bool wrapped = false;
    for (size_t i = 1227 + 400; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u);
        if (lines[i].rfind("\t ", 0) == 0)
            wrapped = true;
        else
            EXPECT_LE(std::stoi(lines[i]), 20) << lines[i];
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), " 12");

    // Read back: one group, the pieces, the palette's colour.
    ASSERT_TRUE(ImportFile("written.vsa", kImportVideoScape)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_GE(groups[0].polygons.size(), 402u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 1, 1}, {2, 2, 0}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
    for (size_t p = 400; p < groups[0].polygons.size(); ++p)
        EXPECT_EQ(groups[0].polygons[p].colour, 0xFFFF0000u);
}

}  // namespace
