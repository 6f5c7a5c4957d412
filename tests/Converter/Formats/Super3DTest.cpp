// Super3D files: statements and placements read from text laid out by hand, the placements
// that are refused or dropped, the lines written for small models, and a placed model
// through the headless tool and back.

#include "DumpedModel.h"
#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Checks a text 3D format in both directions. The in-process tests import a literal text and
// compare the resulting groups, points and colours, or build a small model and compare the
// exported lines. Both go through the one state and global model of the session, so a test changes
// settings before it imports or exports, and reads the model before the next import. The last test
// runs the command line tool instead and compares dumps of its output. Throughout, z changes sign
// between file and model.
class Super3DTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        // Set after the base set-up, so nothing done to the state there can undo it.
        state->shareCoordinates = 0;
    }

    bool ImportS3D(const std::string& text) { return Import(text, kImportSuper3D, "model.s3d"); }

    // The result is already split at CRLF, so expected lines carry no line ends.
    std::vector<std::string> ExportLines()
    {
        std::string bytes;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // After a failure the caller still gets lines to compare.
        EXPECT_TRUE(Export(&bytes, "written.s3d", kExportSuper3D)) << Shown();
        return CRLFLines(bytes);
    }
};

// Needs no session: its test works on files and on the output of separate tool runs.
class Super3DTool : public ::testing::Test {};

// Mixes numbered, tab-separated statements with plain ones, so both spellings must be read as one
// polygon of four points. The empty line ends the placement after its origin, leaving rotation and
// scale out.
const char* const kWheel =
    "object Wheel\n"
    "origin 10 0 0\n"
    "\n"
    ":Wheel\n"
    "1;\tfill\t65535\t0\t0\n"
    "2;\tpolygon\t0\t0\t1\n"
    "3;\tpolygon\t1\t0\t1\n"
    "polygon 1 1 1\n"
    "polygon 0 1 1\n"
    "return\n";

TEST_F(Super3DTest, APlacedObjectIsAChildGroupMovedByItsOrigin)
{
    ASSERT_TRUE(ImportS3D(kWheel)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    // The parentheses mark a root without polygons; in the Statements test, where the root holds
    // them, the name has none.
    EXPECT_EQ(groups[0].name, "(model.s3d 1)") << "the root holds nothing of its own";
    EXPECT_EQ(groups[0].polygons.size(), 0u);
    EXPECT_EQ(groups[1].name, "Wheel");
    ASSERT_NE(gModelMemory.firstGroup->next->parent, nullptr);
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    // The first point, 0 0 1, becomes (0, 0, -1) by the change of sign and (10, 0, -1) by the
    // origin.
    EXPECT_EQ(groups[1].polygons[0].vertices,
              (std::vector<Point>{{10, 0, -1}, {11, 0, -1}, {11, 1, -1}, {10, 1, -1}}));
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFF0000u) << "fill 65535, 0, 0 is red";
}

TEST_F(Super3DTest, Statements)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::vector<Point>> polygons;
        // One entry for each polygon of the case: the loop below indexes both lists with the same
        // p.
        std::vector<uint32_t> colours;
    };
    // The unset colour has a zero top byte, while colours read from a pen or fill have 0xFF there.
    // A 16-bit component is cut to 8 bits: 32768 gives 0x80. A point is expected as a polygon of
    // one vertex, a line as one of two.
    const Case cases[] = {
        {"no definitions: one root group; a polygon before any fill keeps the unset colour",
         "polygon 0 0 0\npolygon 1 0 0\npolygon 0 1 0\n", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {0x00FFFFFF}},
        {"two lines after a start are connected, in the pen colour",
         "pen 0 32768 0\nstart 0 0 0\nline 1 0 0\nline 1 1 0\n",
         {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, {0xFF008000, 0xFF008000}},
        {"a line without a pen position only moves the pen", "line 5 5 5\nline 1 0 0\n",
         {{{5, 5, -5}, {1, 0, 0}}}, {0x00FFFFFF}},
        {"points in the fill colour; other keywords end a polygon",
         "fill 0 0 65535\npoint 1 2 3\npolygon 0 0 0\npolygon 1 0 0\nfoo\npolygon 0 1 0\npolygon 1 1 0\n"
         "polygon 2 1 1\n",
         {{{1, 2, -3}}, {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {2, 1, -1}}},
         {0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
        {"after return nothing is read up to the next definition",
         "polygon 0 0 0\npolygon 1 0 0\npolygon 0 1 0\nreturn\npoint 9 9 9\n", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
         {0x00FFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ImportS3D(c.text)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        // One group in every case also shows that an import replaces the model of the case before.
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "model.s3d 1");
        // z is negated on reading: the expected positions say -z.
        ASSERT_EQ(groups[0].polygons.size(), c.polygons.size());
        for (size_t p = 0; p < c.polygons.size(); ++p) {
            EXPECT_EQ(groups[0].polygons[p].vertices, c.polygons[p]) << p;
            EXPECT_EQ(groups[0].polygons[p].colour, c.colours[p]) << p;
        }
    }
}

TEST_F(Super3DTest, PlacementsThatLeadBackAreDropped)
{
    // A places itself and B; B places A again: each object is built once on the path. (The
    // up to three lines after an `object` line are its origin, rotation and scale: an empty
    // line ends them.)
    ASSERT_TRUE(ImportS3D("object A\n:A\nobject A\n\nobject B\n\npoint 1 0 0\n:B\nobject A\n\npoint 0 1 0\n"))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    // The root, A and B. Following either link back to A would add groups.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].name, "A");
    EXPECT_EQ(groups[2].name, "B");
}

TEST_F(Super3DTest, PlacementsThatGrowAsPowersAreRefused)
{
    // Each object places the next twice: 2^21 copies of the last one.
    std::string text = "object O0\n";
    // Object i is reached 2^i times, so O0 to O21 together ask for 2^22 - 1 = 4194303 placements.
    for (int i = 0; i < 21; ++i)
        text += ":O" + std::to_string(i) + "\nobject O" + std::to_string(i + 1) + "\n\nobject O" +
                std::to_string(i + 1) + "\n\n";
    text += ":O21\npoint 1 1 1\n";
    EXPECT_FALSE(ImportS3D(text));
    // 1048576 is 2^20, well below what the text asks for, so the import ends before everything is
    // built.
    EXPECT_EQ(Shown(), "Too many Super3D object placements: 1048576\n");
    // Ten levels (1024 copies) are built.
    std::string small = "object O0\n";
    for (int i = 0; i < 10; ++i)
        small += ":O" + std::to_string(i) + "\nobject O" + std::to_string(i + 1) + "\n\nobject O" +
                 std::to_string(i + 1) + "\n\n";
    small += ":O10\npoint 1 1 1\n";
    ASSERT_TRUE(ImportS3D(small)) << Shown();
    // O0 to O10 give 1 + 2 + ... + 1024 = 2047 groups, and the root adds one. Objects that only
    // place others count too.
    EXPECT_EQ(CurrentState()->groupCount, 2047 + 1);
}

TEST_F(Super3DTest, WrittenLines)
{
    // Corner numbers in a polygon start at 1. With a single group, the statements are written
    // without object placements or a definition line.
    BuildModel({{"a", {{0, 0, 1}, {1.5f, 0, 1}, {0, 2, 1}}, {{{1, 2, 3}, 0xFFFF8000}}}});
    // Colour bytes are widened to 16 bits: 0xFF gives 65535 and 0x80 gives 32768, so the scaling
    // is neither a plain shift by 8 nor a factor of 257.
    const std::vector<std::string> expected = {
        "0;\tpen\t0.000\t0.000\t0.000",
        "1;\tshape\t0\t0\t0",
        "2;\tfill\t65535\t32768\t0",
        "3;\tnormal\t0.000 0.000 0.000 ",
        "4;\tpolygon\t0.00000\t0.00000\t-1.00000",
        "5;\tpolygon\t1.50000\t0.00000\t-1.00000",
        "6;\tpolygon\t0.00000\t2.00000\t-1.00000",
        "7;\tend\t0\t0\t0",
        "8;\treturn\t0.000\t0.000\t0.000",
    };
    EXPECT_EQ(ExportLines(), expected);
}

TEST_F(Super3DTest, WrittenObjectsAndChains)
{
    // With faces off and lines on, the two-point polygons below are written as start and line
    // statements.
    state->exportFaces = 0;
    state->exportLines = 1;
    // The first two edges share corner 2 and a colour, so they form one chain: a single start
    // followed by two lines.
    BuildModel({{"one", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{{1, 2}, 0xFF000000}, {{2, 3}, 0xFF000000}}},
                {"two", {{0, 0, 0}, {0, 1, 0}}, {{{1, 2}, 0xFFFFFFFF}}}});
    const std::vector<std::string> lines = ExportLines();
    // With two groups, a root section places each object and ends in return, then the definitions
    // follow. The statement number runs on across them, from 8 to 9, while definition lines have
    // none.
    const std::vector<std::string> expected = {
        "0;\tobject\tone", "1;\torigin\t0.000\t0.000\t0.000", "2;\trotate\t0.000\t0.000\t0.000",
        "3;\tscale\t1.000\t1.000\t1.000", "4;\tobject\ttwo", "5;\torigin\t0.000\t0.000\t0.000",
        "6;\trotate\t0.000\t0.000\t0.000", "7;\tscale\t1.000\t1.000\t1.000",
        "8;\treturn\t0.000\t0.000\t0.000",
        ":one", "9;\tpen\t0.000\t0.000\t0.000", "10;\tshape\t0\t0\t0", "11;\tfill\t0\t0\t0",
        "12;\tstart\t0.00000\t0.00000\t0.00000", "13;\tline\t1.00000\t0.00000\t0.00000",
        "14;\tline\t1.00000\t1.00000\t0.00000", "15;\tend\t0\t0\t0", "16;\treturn\t0.000\t0.000\t0.000",
        ":two", "17;\tpen\t0.000\t0.000\t0.000", "18;\tshape\t0\t0\t0", "19;\tfill\t65535\t65535\t65535",
        "20;\tstart\t0.00000\t0.00000\t0.00000", "21;\tline\t0.00000\t1.00000\t0.00000",
        "22;\tend\t0\t0\t0", "23;\treturn\t0.000\t0.000\t0.000"};
    EXPECT_EQ(lines, expected);
}

TEST_F(Super3DTool, ThroughTheToolAndBack)
{
    // Keyword detection is off by default: the type is given, and then the setting is used.
    WriteWholeFile("wheel.s3d", kWheel);
    const RunResult first = RunTool({"--import", "20", "wheel.s3d"});
    ASSERT_EQ(first.code, kToolSuccess) << first.err;
    const RunResult written =
        RunTool({"--import", "20", "--export", "7", "--output", "again.s3d", "wheel.s3d"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    // No type is given here, so the written text itself must be recognised as this format.
    const RunResult second = RunTool({"--set", "skipKeywordDetection=0", "again.s3d"});
    ASSERT_EQ(second.code, kToolSuccess) << second.err;
    const std::vector<DumpedGroup> before = DumpedGroups(first.out), after = DumpedGroups(second.out);
    // Checked before the comparisons below index the second group.
    ASSERT_EQ(before.size(), 2u);
    // The written root places both groups' objects; the empty one leaves no group.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].name, "Wheel");
    ASSERT_EQ(after[1].polygons.size(), 1u);
    // The file's z of 1 is read as -1, written as 1 and read as -1 again.
    EXPECT_EQ(after[1].polygons[0].vertices, before[1].polygons[0].vertices) << "z negated both ways";
    EXPECT_EQ(after[1].polygons[0].colour, before[1].polygons[0].colour);
}

}  // namespace
