// 3D Turbo text files: layers of connected points and their faces, the colour table of the
// resource file, the records passed over, and the files that end in a message.

#include "DXFText.h"
#include "OldFormatBytes.h"

#include "TranslationDispatch.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Imports 3D Turbo texts and checks the groups, points and face colours they give, then the
// messages of files that end in a failure. The resources member has to stay open while colours are
// looked up, because they come from a colour table in it; the last case closes it on purpose to
// get the message for the missing table.
class ThreeDTurboTest : public OldFormatSession {
protected:
    ApplicationResources resources;
};

TEST_F(ThreeDTurboTest, LayersPointsAndFaces)
{
    // The face line "1 5 3 1 2 9" is face 1, colour 5, three points: 1, 2 and 9, of which 9 does
    // not exist. The S and O blocks bring F records of their own, which must not become faces of
    // the layer.
    const char text[] =
        "TEXT3DT1\n"
        "a line of no record\n"
        "\n"
        "l3 2\n"
        "1 1.0 2.0 3.0 2 * * *\n"
        "2, 0, 0, 0, *, *, *, *\n"
        "F 2\n"
        "1 5 3 1 2 9\n"
        "2 7 2 2 1\n"
        "S 3\nF 1\n1 1 1 1\nx\n"
        "O 1\nF 1\n1 1 1 1\n"
        "L 2\n"
        "1 5 5 5 2 * * *\n"
        "2 6 6 6\n";
    ASSERT_TRUE(Import(text, kImport3DTurbo, "model.3dt")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Layer 3");
    EXPECT_EQ(groups[1].name, "Layer 0");
    const auto& p = groups[0].polygons;
    ASSERT_EQ(p.size(), 3u) << "the line and two faces; the records passed over add none";
    EXPECT_EQ(p[0].vertices, (std::vector<Point>{{1, 3, 2}, {0, 0, 0}})) << "(x, y, z) as (x, z, y)";
    EXPECT_EQ(p[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(p[1].vertices, (std::vector<Point>{{1, 3, 2}, {0, 0, 0}})) << "point 9 is left out";
    // The expected colours are looked up in the same table, so no colour value is fixed here; the
    // last check makes sure entries 5 and 7 differ, or a mixed-up index would go unnoticed.
    const FWHandle colours = GetClutResource(1003);
    EXPECT_EQ(p[1].colour, ClutColourWord(colours, 5));
    EXPECT_EQ(p[2].colour, ClutColourWord(colours, 7));
    EXPECT_NE(p[1].colour, p[2].colour);

    // Variant 0: no colour index on the face lines, every face colour entry 1; a face before
    // the first layer is ignored.
    ASSERT_TRUE(Import("TEXT3DT+\nF 1\n1 1 1\nL7 3\n1 0 0 0\n2 1 0 0\n3 0 0 1\nF 1\n1 3 1 2 3\n",
                       kImport3DTurbo, "model.3dt"))
        << Shown();
    const std::vector<GroupView> zero = ModelGroups();
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].name, "Layer 7");
    ASSERT_EQ(zero[0].polygons.size(), 1u);
    EXPECT_EQ(zero[0].polygons[0].colour, ClutColourWord(colours, 1));
}

TEST_F(ThreeDTurboTest, DamagedFilesEndWithTheirMessages)
{
    const std::vector<Refusal> cases = {
        {"another first line", "TEXT3DT2\nL1 1\n", "Not a 3D Turbo file: TEXT3DT2: 0"},
        {"more points than memory holds", "TEXT3DT+\nL1 2000000000\n1 0 0 0\n",
         "Out of memory reading points: 2000000000"},
        {"a negative point count", "TEXT3DT+\nL1 -4\n1 0 0 0\n", "Out of memory reading points: -4"},
        {"a face larger than memory", "TEXT3DT+\nL1 1\n1 0 0 0\nF 1\n1 2000000000 1\n",
         "Out of memory reading face: 1"},
        {"a layer of no lines and no faces", "TEXT3DT+\nL1 1\n1 0 0 0 * * * *\n", kMessageNothingRead},
    };
    ExpectRefusals(cases, kImport3DTurbo, "model.3dt");
    // Has to follow the cases above, which expect other messages than the missing table's.
    resources.Close();
    EXPECT_FALSE(Import("TEXT3DT+\nL1 1\n1 0 0 0 1\n", kImport3DTurbo, "model.3dt"));
    EXPECT_EQ(LastError(), "Missing 3D Turbo clut Resource");
    EXPECT_NE(LastErrorCode(), 0);
}

}  // namespace
