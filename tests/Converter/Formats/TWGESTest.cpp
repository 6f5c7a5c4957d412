// TWGES files: object records of fixed lines, the transform, polygons whose vertex slots come
// in groups of five, the colour table of the resource file, and the files that end in a
// message.

#include "DXFText.h"
#include "OldFormatBytes.h"

#include "TranslationDispatch.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Feeds the TWGES importer text built line by line, then checks the groups, polygons and colours
// it makes or the message it ends with. Object() writes one object record, File() puts the first
// line and the EOF line round the records, and Import() reads the result. Lines without a tested
// value are written as skipped lines, so their number and place belong to the layout. The importer
// needs the colour table while the resources member is open, and one test closes it on purpose.
class TWGESTest : public OldFormatSession {
protected:
    ApplicationResources resources;
};

// The line count is kept apart from the slots so that a test can state a false one, such as
// 2000000000 lines with three slots.
struct TPolygon {
    int lines;
    int colour;
    std::vector<int> indices;
    bool continued = false;  // an "IL:" line before the slots
};

std::string Skip(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "-- skipped\n";
    return s;
}

std::string Object(const std::vector<Point>& vertices, const std::vector<TPolygon>& polygons,
                   const std::string& name, const std::string& translation = "0 0 0")
{
    std::string s = "ST:OB\n" + Skip(5) + "VC " + std::to_string(vertices.size()) + "\n" + "PC " +
                    std::to_string(polygons.size()) + "\nCO 3\n" + Skip(7) + "NM " + name + "\n" + Skip(2);
    // Read in sequence, the rows are t1 to t15 of a 4 x 4 matrix, three to a line: the ones fall
    // on t1, t6 and t11, an identity, and the last row is t13 to t15, the translation.
    const char* rows[5] = {"1 0 0", "0 0 1", "0 0 0", "0 1 0", translation.c_str()};
    for (const char* row : rows)
        s += Skip(1) + "TR " + row + "\n";
    s += Skip(1) + "SC 1.0\n";
    for (const Point& v : vertices)
        s += Skip(1) + "VX " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + "\n";
    for (const TPolygon& p : polygons) {
        s += Skip(1) + "LC " + std::to_string(p.lines) + "\n" + Skip(2) + "CL " + std::to_string(p.colour) + "\n" +
             Skip(3);
        if (p.continued)
            s += "IL: more\n";
        s += "LL line\n";
        for (size_t slot = 0; slot < p.indices.size(); ++slot) {
            if (slot > 0 && slot % 5 == 0)
                s += Skip(1);
            s += "SL 0 " + std::to_string(p.indices[slot]) + "\n" + Skip(2);
        }
        // Fills the last group up to five slots of three lines each: seven slots leave three
        // empty, so nine lines. The outer modulo gives none for a full group or for no slots.
        s += Skip(3 * int((5 - p.indices.size() % 5) % 5));
    }
    return s;
}

std::string File(const std::string& objects)
{
    return "ST:3S0 a model\n" + objects + "EOF\n";
}

const std::vector<Point> kSeven = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 2, 0},
                                   {2, 3, 0}, {0, 3, 0}, {-1, 1, 0}};

TEST_F(TWGESTest, ObjectsAndTheirPolygons)
{
    // The line between the objects starts no record and is stepped over. The second object has an
    // empty name, so it is called after the file and its own number.
    const std::string text =
        File(Object(kSeven, {{7, 2, {0, 1, 2, 3, 4, 5, 6}}, {3, 258, {2, 1, 0}, true}}, "  Left Door  ,") +
             "XX:NOT an object\n" + Object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{3, 4, {0, 1, 2}}}, "", "10 20 30"));
    ASSERT_TRUE(Import(text, kImportTWGES, "model.tw")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Left Door");
    EXPECT_EQ(groups[1].name, "model.tw 2");
    ASSERT_EQ(groups[0].polygons.size(), 2u) << "the seven slots took two groups of five";
    EXPECT_TRUE(SameCycle(groups[0].polygons[0].vertices, kSeven));
    EXPECT_TRUE(SameCycle(groups[0].polygons[1].vertices, {kSeven[2], kSeven[1], kSeven[0]}));
    const FWHandle colours = GetClutResource(1004);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(groups[0].polygons[0].colour, ClutColourWord(colours, 2));
    EXPECT_EQ(groups[0].polygons[1].colour, ClutColourWord(colours, 2)) << "the low byte of 258";
    EXPECT_EQ(groups[1].polygons[0].colour, ClutColourWord(colours, 4));
    EXPECT_TRUE(SameCycle(groups[1].polygons[0].vertices, {{10, 20, 30}, {11, 20, 30}, {10, 21, 30}}))
        << "x' = t1 x + t5 y + t9 z + t13 and so on";
}

TEST_F(TWGESTest, DamagedFilesEndWithTheirMessages)
{
    const std::vector<Point> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Refusal> cases = {
        {"another first line", "ST:3S1\nEOF\n", "Not a TWGES file: ST:3S1: 0"},
        {"a header and EOF", "ST:3S0\nEOF\n", kMessageNothingRead},
        {"an index equal to the vertex count", File(Object(three, {{3, 1, {0, 1, 3}}}, "x")), "Vertex out of range: 3"},
        {"no lines", File(Object(three, {{0, 1, {}}}, "x")), "Bad number of lines: 0"},
        {"a polygon larger than memory", File(Object(three, {{2000000000, 1, {0, 1, 2}}}, "x")),
         "Out of memory reading polygon: 2000000000"},
    };
    ExpectRefusals(cases, kImportTWGES, "model.tw");
    resources.Close();
    // This file is well formed, so only the closed resources can make it fail.
    EXPECT_FALSE(Import(File(Object(three, {{3, 1, {0, 1, 2}}}, "x")), kImportTWGES, "model.tw"));
    EXPECT_EQ(LastError(), "Missing TWGES clut Resource");
}

}  // namespace
