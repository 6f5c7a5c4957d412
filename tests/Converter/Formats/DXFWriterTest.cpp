// The DXF writer: a small model's whole file as laid out by hand, the layer names, the
// nearest colours, the three face forms, points, lines and edges, both line ends, and a
// file written and read back.

#include "DXFText.h"
#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>

using fact::Point;

namespace {

class DXFWriterTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        ASSERT_TRUE(resources.IsOpen()) << "the converter's resource file beside the program";
        // Positions as the model has them; the exchange of y and z that the defaults ask
        // for is checked where the file is read back.
        state->dxfTransformGroups = 0;
    }

    std::string Write()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.dxf", kExportDXF)) << Shown();
        return bytes;
    }

    // The lines of a file written with the default line ends, CR LF.
    std::vector<std::string> Lines() { return CRLFLines(Write()); }

    ApplicationResources resources;
};

size_t CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    return size_t(std::count(lines.begin(), lines.end(), line));
}

// The names given to the layers of the TABLES section, after layer "0".
std::vector<std::string> LayerNames(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    for (size_t i = 0; i + 3 < lines.size() && lines[i] != "ENTITIES"; ++i)
        if (lines[i] == "LAYER" && lines[i + 1] == "  2")
            names.push_back(lines[i + 2]);
    if (!names.empty())
        names.erase(names.begin());
    return names;
}

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(DXFWriterTest, ASmallModelAsLaidOutByHand)
{
    // A red square and a green line from one corner to the other.
    BuildModel({{"Box", kSquare, {{{1, 2, 3, 4}, 0xFFFF0000}, {{1, 3}, 0xFF00FF00}}}});
    const char* const expected[] = {
        "999", "DXF file created by Halvorn(TM) Carrowind version 5.0",
        "  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC",
        "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "      2",
        "  0", "LAYER", "  2", "0", " 70", "     64", " 62", "     -7", "  6", "CONTINUOUS",
        "  0", "LAYER", "  2", "BOX", " 70", "     64", " 62", "      1", "  6", "CONTINUOUS",
        "  0", "ENDTAB", "  0", "ENDSEC",
        "  0", "SECTION", "  2", "ENTITIES",
        "  0", "3DLINE", "  8", "BOX", " 62", "      3",
        " 10", "0.0000", " 20", "0.0000", " 30", "0.0000",
        " 11", "1.0000", " 21", "1.0000", " 31", "0.0000",
        "  0", "3DFACE", "  8", "BOX", " 62", "      1",
        " 10", "0.0000", " 20", "0.0000", " 30", "0.0000",
        " 11", "1.0000", " 21", "0.0000", " 31", "0.0000",
        " 12", "1.0000", " 22", "1.0000", " 32", "0.0000",
        " 13", "0.0000", " 23", "1.0000", " 33", "0.0000",
        "  0", "ENDSEC", "  0", "EOF",
    };
    std::string text;
    for (const char* line : expected)
        text += std::string(line) + "\r\n";
    EXPECT_EQ(Write(), text);
}

TEST_F(DXFWriterTest, LayerNamesFromGroupNames)
{
    struct Case {
        std::vector<std::string> groups;
        std::vector<std::string> layers;
    };
    const Case cases[] = {
        {{"Wheel", "Wheel", "Wheel_1"}, {"WHEEL", "WHEEL__1", "WHEEL_1"}},
        {{"Wheel", "Wheel"}, {"WHEEL", "WHEEL_1"}},
        {{"rear bumper (left)"}, {"REAR_BUMPER__LEFT_"}},
        {{"$ok-name_9", "abcdefghijklmnopqrstuvwxyz01234"}, {"$OK-NAME_9", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}},
        {{""}, {"MAIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers.front());
        std::vector<TestGroup> groups;
        for (const std::string& name : c.groups)
            groups.push_back({name.empty() ? "nameless" : name, kSquare, {{{1, 2, 3, 4}}}});
        BuildModel(groups);
        if (c.groups.front().empty())
            gModelMemory.firstGroup->info.name[0] = 0;
        EXPECT_EQ(LayerNames(Lines()), c.layers);
        FreeModelMemory();
    }
}

TEST_F(DXFWriterTest, ColoursAreTheNearestEntries)
{
    struct Case {
        uint32_t colour;
        const char* number;
    };
    // Pure red is entry 1 (and 10); a near red too; black is entry 250 of the table, white 7.
    const Case cases[] = {
        {0xFFFF0000, "      1"}, {0xFFFA0505, "      1"}, {0xFF000000, "    250"},
        {0xFFFFFFFF, "      7"}, {0x000000FF, "      5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BuildModel({{"G", kSquare, {{{1, 2, 3, 4}, c.colour}}}});
        const std::vector<std::string> lines = Lines();
        const auto face = std::find(lines.begin(), lines.end(), "3DFACE");
        ASSERT_NE(face, lines.end());
        EXPECT_EQ(face[4], c.number) << "the face";
        const auto layer = std::find(lines.begin(), lines.end(), "G");
        ASSERT_NE(layer, lines.end());
        EXPECT_EQ(layer[4], c.number) << "the layer";
        FreeModelMemory();
    }
}

TEST_F(DXFWriterTest, TheThreeFaceForms)
{
    // A convex hexagon, and a triangle in a group of its own.
    const std::vector<Point> hexagon = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0},
                                        {0, 2, 0}, {-1, 1, 0}};
    BuildModel({{"Shapes", hexagon, {{{1, 2, 3, 4, 5, 6}}}},
                {"Tri", {{0, 0, 5}, {2, 0, 5}, {3, 1, 5}}, {{{1, 2, 3}}}}});
    state->exportLines = state->exportPoints = 0;

    const std::vector<std::string> faces = Lines();
    const size_t pieces = CountOf(faces, "3DFACE");
    EXPECT_GE(pieces, 3u) << "the hexagon in pieces of at most four corners, and the triangle";
    EXPECT_EQ(CountOf(faces, "999"), 1u);
    // The triangle's fourth corner repeats its third.
    const auto last = std::find(faces.rbegin(), faces.rend(), "3DFACE").base() - 1;
    EXPECT_EQ(std::vector<std::string>(last + 17, last + 29),
              (std::vector<std::string>{" 12", "3.0000", " 22", "1.0000", " 32", "5.0000",
                                        " 13", "3.0000", " 23", "1.0000", " 33", "5.0000"}));

    // The polyline form cuts faces only where the size limit of the settings says so.
    state->maxPolygonSize = 0;
    state->dxfFaceMode = 1;
    const std::vector<std::string> polylines = Lines();
    EXPECT_EQ(CountOf(polylines, "$POLYLINE=POLYGON$"), 1u);
    EXPECT_EQ(CountOf(polylines, "POLYLINE"), 2u) << "one closed polyline per face";
    EXPECT_EQ(CountOf(polylines, "VERTEX"), 9u);
    EXPECT_EQ(CountOf(polylines, "SEQEND"), 2u);

    // One polyface mesh per group: its positions, then the faces, whose count replaces the
    // placeholder of " 72" in ten characters.
    state->dxfFaceMode = 2;
    const std::vector<std::string> mesh = Lines();
    EXPECT_EQ(CountOf(mesh, "POLYLINE"), 2u);
    const auto first = std::find(mesh.begin(), mesh.end(), " 71");
    ASSERT_NE(first, mesh.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 4),
              (std::vector<std::string>{" 71", "     6", " 72", std::string(9, ' ') + std::to_string(pieces - 1)}));
    const auto second = std::find(std::find(first, mesh.end(), "POLYLINE"), mesh.end(), " 71");
    EXPECT_EQ(std::vector<std::string>(second, second + 4),
              (std::vector<std::string>{" 71", "     3", " 72", "         1"}));
    EXPECT_EQ(CountOf(mesh, "192"), 9u);
    EXPECT_EQ(CountOf(mesh, "128"), pieces);
    // The triangle's corners by their numbers in its group, the third again.
    const auto triangle = std::find(mesh.rbegin(), mesh.rend(), "128").base() - 1;
    EXPECT_EQ(std::vector<std::string>(triangle + 1, triangle + 9),
              (std::vector<std::string>{" 71", "     1", " 72", "     2", " 73", "     3", " 74", "     3"}));
}

TEST_F(DXFWriterTest, PointsLinesEdgesAndVertices)
{
    // A point, a line and a square; every vertex written as a point, every edge as a line.
    BuildModel({{"G", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}},
                 {{{5}}, {{1, 3}}, {{1, 2, 3, 4}}}}});
    state->exportVertices = 1;
    state->exportEdges = 1;
    std::vector<std::string> lines = Lines();
    EXPECT_EQ(CountOf(lines, "POINT"), 5u + 1u);
    EXPECT_EQ(CountOf(lines, "3DLINE"), 1u + 4u);
    EXPECT_EQ(CountOf(lines, "3DFACE"), 1u);
    // The edges begin with the one from the last corner to the first.
    const auto edge = std::find(std::find(lines.begin(), lines.end(), "3DLINE") + 1, lines.end(), "3DLINE");
    EXPECT_EQ(std::vector<std::string>(edge + 5, edge + 17),
              (std::vector<std::string>{" 10", "0.0000", " 20", "1.0000", " 30", "0.0000",
                                        " 11", "0.0000", " 21", "0.0000", " 31", "0.0000"}));

    state->exportVertices = state->exportEdges = state->exportPoints = state->exportLines = 0;
    state->exportFaces = 0;
    lines = Lines();
    EXPECT_EQ(CountOf(lines, "POINT") + CountOf(lines, "3DLINE") + CountOf(lines, "3DFACE"), 0u);
}

TEST_F(DXFWriterTest, LineEndsAndHeaderTexts)
{
    BuildModel({{"G", kSquare, {{{1, 2, 3, 4}}}}});
    state->dxfPrecision = 2;
    state->dxfPlatform = 0;
    const std::string cr = Write();
    EXPECT_EQ(cr.find('\n'), std::string::npos);
    EXPECT_NE(cr.find("$ACADVER\r  1\rAC1009\r"), std::string::npos);
    EXPECT_NE(cr.find(" 11\r1.00\r"), std::string::npos) << "two decimals";
    state->dxfPlatform = 1;
    const std::string crlf = Write();
    EXPECT_NE(crlf.find("$ACADVER\r\n  1\r\nAC1009\r\n"), std::string::npos);
    std::string stripped;
    for (size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r') {
            EXPECT_EQ(crlf[i + 1], '\n') << "at " << i;
        }
        if (crlf[i] != '\n')
            stripped += crlf[i];
    }
    EXPECT_EQ(stripped, cr) << "the same file but for the line feeds";
}

TEST_F(DXFWriterTest, WrittenAndReadBack)
{
    // The reader exchanges y and z by default; so does the writer (dxfTransformGroups), so
    // that a model comes back as it was at the default settings. Without the writer's
    // exchange, y and z come back exchanged.
    SetDefaultSettings(state, false);
    EXPECT_EQ(state->dxfSwapYZ, 1);
    EXPECT_EQ(state->dxfTransformGroups, 1);
    const std::vector<Point> points = {{0, 0, 0}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}};
    for (const uint8_t transform : {1, 0}) {
        SCOPED_TRACE(int(transform));
        BuildModel({{"Lid", points, {{{1, 2, 3, 4}, 0xFF0000FF}}}});
        state->dxfTransformGroups = transform;
        std::string bytes;
        ASSERT_TRUE(Export(&bytes, "back.dxf", kExportDXF)) << Shown();
        ASSERT_TRUE(ImportFile("back.dxf", kImportDXF)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "LID");
        ASSERT_EQ(groups[0].polygons.size(), 1u);
        EXPECT_EQ(groups[0].polygons[0].colour, 0xFF0000FFu) << "entry 5";
        std::vector<Point> expected = points;
        if (!transform)
            for (Point& p : expected)
                std::swap(p.y, p.z);
        EXPECT_EQ(groups[0].polygons[0].vertices, expected);
    }
}

}  // namespace
