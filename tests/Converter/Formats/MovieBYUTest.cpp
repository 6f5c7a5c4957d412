// Movie.BYU files: the scanner that splits numbers written together, the part table in both
// forms, the messages of damaged files, the layout written and models read back.

#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fact;

namespace {

// Drives the Movie.BYU importer and exporter from both ends: short texts are imported and the
// model or message compared, and models made by BuildModel are exported and checked as bytes or
// imported again. ImportBYU and ExportBYU fix the format code and the file name, and imported
// parts are named after that file with a number from 1. Round trips go through the disk: ExportBYU
// leaves written.geo, which ImportFile then reads. An import replaces the model, so views needed
// for comparison are taken before it.
class MovieBYUTest : public FormatSession {
protected:
    void SetUp() override
    {
        // This override hides the base's set-up, so it is called here, and first, so that it
        // cannot undo the setting below.
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    bool ImportBYU(const std::string& text) { return Import(text, kImportMovieBYU, "model.geo"); }

    std::string ExportBYU()
    {
        std::string bytes;
        // EXPECT, since ASSERT cannot stand in a function that returns a value; after a failed
        // export the caller still goes on with the bytes.
        EXPECT_TRUE(Export(&bytes, "written.geo", kExportMovieBYU)) << Shown();
        return bytes;
    }
};

TEST_F(MovieBYUTest, TheScannerSplitsNumbersWrittenTogether)
{
    struct Case {
        const char* what;
        const char* coordinates;  // three coordinates
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"a sign begins the next number", "1.5-2.0 3.0\n4 5 6\n7 8 9.5\n",
         {{1.5f, -2, 3}, {4, 5, 6}, {7, 8, 9.5f}}},
        {"a blank where the exponent's sign belongs", "1.0E 02 0 0 1 0 0\n0 1 0\n",
         {{100, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"a signed exponent and a blank", "1.0E+02 5 0\n1.0e-1 0 0 0 1 0\n",
         {{100, 5, 0}, {0.1f, 0, 0}, {0, 1, 0}}},
        {"fixed fields", " 1.00000E+00-2.50000E-01 3.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00\n"
                         " 0.00000E+00 1.00000E+00 0.00000E+00\n",
         {{1, -0.25f, 3}, {0, 0, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One part, three coordinates, one polygon, three entries. The connectivity tests the
        // splitting too: 2-3 must give 2 and then -3, whose sign ends the triangle.
        ASSERT_TRUE(ImportBYU(std::string("1 3 1 3\n1 1\n") + c.coordinates + "1 2-3\n")) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].polygons.size(), 1u);
        EXPECT_EQ(groups[0].polygons[0].vertices, c.expected);
        EXPECT_EQ(groups[0].name, "model.geo 1") << "parts have the default name";
    }
}

TEST_F(MovieBYUTest, PartTables)
{
    const std::string coordinates = "0 0 0 1 0 0\n0 1 0 1 1 0\n";
    // A negative entry ends its polygon, so these eight entries make 1 2 3, then 2 4 3, then the
    // two-cornered 1 2.
    const std::string connectivity = "1 2 -3 2 4 -3 1 -2\n";
    // First and last polygon of each part; a pair may be split over lines.
    ASSERT_TRUE(ImportBYU("2\n4 3 8\n1 2\n3\n3\n" + coordinates + connectivity)) << Shown();
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].polygons.size(), 2u);
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    EXPECT_EQ(groups[1].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}}));

    // A fifth number on the header line: only the running last polygon numbers count.
    ASSERT_TRUE(ImportBYU("2 4 3 8 0\n99 1 99 3\n" + coordinates + connectivity)) << Shown();
    // The last numbers are 1 and 3: the first part takes polygon 1, the second polygons 2 and 3.
    groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[1].polygons.size(), 2u);

    // A part table asking for more polygons than the list holds: the later part is empty and
    // dropped.
    ASSERT_TRUE(ImportBYU("2 4 3 8\n1 5 6 7\n" + coordinates + connectivity)) << Shown();
    // The first part asks for polygons 1 to 5 and gets the three there are, which leaves none for
    // 6 to 7.
    groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].polygons.size(), 3u);
}

TEST_F(MovieBYUTest, DamagedFilesEndWithTheirMessages)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::string body = "0 0 0 1 0 0\n0 1 0\n";
    // The negative coordinate count comes without a part table, yet its own message is expected:
    // counts are judged before the table is read. A bad entry is reported as written, so -4 keeps
    // its sign.
    const Case cases[] = {
        {"no parts", "0 3 1 3\n", "Group count is <= 0: 0"},
        {"an empty file", "", "Read past last line of file: 1"},
        {"no coordinates", "1 -3 1 3\n", "Coordinate count is <= 0: -3"},
        {"no polygons", "1 3 0 3\n", "Polygon count is <= 0: 0"},
        {"no connectivity", "1 3 1 0\n", "Vetex count <= 0: 0"},
        {"an entry past the coordinates", "1 3 1 3\n1 1\n" + body + "1 2 -4\n",
         "Vertex out of range: -4"},
        {"an entry of 0", "1 3 1 3\n1 1\n" + body + "1 0 -3\n", "Vertex out of range: 0"},
        {"a part of no polygons", "1 3 1 3\n2 1\n" + body + "1 2 -3\n", "lastPoly>vertexCount: 0"},
        {"more parts than memory holds", "2000000000 3 1 3\n", "Out of memory reading groups: 2000000000"},
        {"more coordinates than memory holds", "1 2000000000 1 3\n1 1\n",
         "Out of memory reading coordinates: 2000000000"},
        {"more entries than memory holds", "1 3 1 2000000000\n1 1\n" + body,
         "Out of memory reading vertices: 2000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportBYU(c.text));
        // The whole text shown is compared, so a second message would fail the case too.
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

TEST_F(MovieBYUTest, WrittenLayout)
{
    // Six groups of one triangle each, written with their edges.
    std::vector<TestGroup> groups;
    for (int g = 0; g < 6; ++g)
        groups.push_back({"g" + std::to_string(g), {{0, 0, float(g)}, {1.5f, 0, float(g)}, {0, -2.25f, float(g)}},
                          {{{1, 2, 3}}}});
    state->exportEdges = 1;
    BuildModel(groups);
    const std::string bytes = ExportBYU();
    const std::vector<std::string> lines = CRLFLines(bytes);
    ASSERT_GE(lines.size(), 8u);
    // 6 * 3 = 18 coordinates, 6 * (3 edges + 1 triangle) = 24 polygons and 6 * (3 * 2 + 3) = 54
    // entries.
    EXPECT_EQ(lines[0], "       6      18      24      54");
    // Eight fields of eight characters: the pairs of four parts. The other two go on the next
    // line.
    EXPECT_EQ(lines[1].size(), 64u);
    // 34 and 66 are the first two lines (32 and 64 characters) with their CR LF; 16 passes over
    // the pair 17 20. Groups count from 0 here.
    EXPECT_EQ(bytes.substr(116, 16), "      21      24") << "the entry of group 5 at 34 + 66 + 16";
    EXPECT_EQ(lines[2], "      17      20      21      24");
    EXPECT_EQ(lines[3], " 0.00000E+00 0.00000E+00 0.00000E+00 1.50000E+00 0.00000E+00 0.00000E+00");
    EXPECT_EQ(lines[4].substr(0, 36), " 0.00000E+00-2.25000E+00 0.00000E+00");
    // The first group's connectivity: its three edges, then the triangle.
    EXPECT_EQ(lines[12], "       1      -2       2      -3       3      -1       1       2");
    // Eight entries fill a line, so the ninth, which closes the triangle, goes over to the next.
    EXPECT_EQ(lines[13].substr(0, 8), "      -3");
}

TEST_F(MovieBYUTest, LargeFacesAreWrittenInPiecesOfTwenty)
{
    std::vector<Point> circle;
    TestPolygon face;
    for (int i = 0; i < 25; ++i) {
        const double a = 2 * 3.14159265358979 * i / 25;
        circle.push_back({float(std::cos(a)), float(std::sin(a)), 0});
        face.indices.push_back(i + 1);
    }
    state->maxPolygonSize = 0;
    BuildModel({{"round", circle, {face}}});
    ExportBYU();
    ASSERT_TRUE(ImportFile("written.geo", kImportMovieBYU)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    // A single polygon here would mean that the 25 corners were not cut.
    ASSERT_GE(groups[0].polygons.size(), 2u);
    for (const PolygonView& p : groups[0].polygons)
        EXPECT_LE(p.vertices.size(), 20u);
}

TEST_F(MovieBYUTest, WrittenAndReadBack)
{
    state->maxPolygonSize = 0;
    BuildModel({{"a", {{0.125f, -3.5f, 1e-3f}, {12345.6f, 0, 0}, {0, 2.5e-7f, -1}, {-1, -1, 7}},
                 {{{1, 2, 3, 4}}, {{1, 3}}, {{4}}}},
                {"b", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}}});
    // Taken from the built model, not from the lists above, so that whatever closing the groups
    // changes is not counted as a loss in the file.
    const std::vector<GroupView> before = ModelGroups();
    ExportBYU();
    ASSERT_TRUE(ImportFile("written.geo", kImportMovieBYU)) << Shown();
    const std::vector<GroupView> after = ModelGroups();
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
        // The names a and b are not expected back, only the default ones.
        EXPECT_EQ(after[g].name, "written.geo " + std::to_string(g + 1));
        ASSERT_EQ(after[g].polygons.size(), before[g].polygons.size());
        for (size_t p = 0; p < before[g].polygons.size(); ++p) {
            const std::vector<Point>& a = before[g].polygons[p].vertices;
            const std::vector<Point>& b = after[g].polygons[p].vertices;
            ASSERT_EQ(a.size(), b.size());
            for (size_t v = 0; v < a.size(); ++v) {
                // Six significant digits are written.
                EXPECT_NEAR(b[v].x, a[v].x, std::fabs(a[v].x) * 1e-5);
                // Rounding to six digits errs by at most 5e-6 of the value, half of what is
                // allowed. For 0 the tolerance is 0 as well, so it must come back exactly.
                EXPECT_NEAR(b[v].y, a[v].y, std::fabs(a[v].y) * 1e-5);
                EXPECT_NEAR(b[v].z, a[v].z, std::fabs(a[v].z) * 1e-5);
            }
        }
    }
}

}  // namespace
