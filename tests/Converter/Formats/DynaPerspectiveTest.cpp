// DynaPerspective files: headers written out as text, point records in both layouts, the
// signatures that are refused, the palette conversion, the file written for small models and
// a model through the headless tool and back.

#include "DumpedModel.h"
#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ThreeDStudioBytes.h"
#include "ToolRun.h"

#include "DynaPerspective/DynaPerspectiveFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fact;

namespace {

// A record of the newer layout: x, y, z, then type, face bit, part and colour index.
std::string NewRecord(float x, float y, float z, uint32_t type, bool face = false, uint32_t part = 0,
                      uint32_t colour = 0)
{
    return Singles({x, y, z}) + BE32(type << 29 | (face ? 1u << 22 : 0) | part << 8 | colour);
}

// The older layout: little-endian 16-bit x, y, z and flags (type in bits 5-6, face bit 8,
// colour or part in bits 0-3).
std::string OldRecord(int x, int y, int z, uint32_t type, bool face = false, uint32_t low = 0)
{
    return LE16(uint32_t(x)) + LE16(uint32_t(y)) + LE16(uint32_t(z)) +
           LE16(type << 5 | (face ? 1u << 8 : 0) | low);
}

// A triangle face (depths 0), a line in a colour past the palette, and a prism of depth 10
// along z.
std::string NewRecords()
{
    return NewRecord(0, 0, 0, 1) + NewRecord(1, 0, 0, 2) + NewRecord(0, 1, 0, 2) + NewRecord(0, 0, 0, 2) +
           NewRecord(0, 0, 1, 3, true, 2, 3) +
           NewRecord(0, 0, 0, 1) + NewRecord(2, 0, 0, 3, false, 0, 40) +
           NewRecord(0, 0, 0, 1) + NewRecord(1, 0, 0, 2) + NewRecord(0, 1, 0, 2) + NewRecord(10, 0, 0, 2) +
           NewRecord(0, 0, 1, 3, true, 2, 2);
}

class DynaPerspectiveTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    bool ImportDP(const std::string& bytes) { return Import(bytes, kImportDynaPerspective, "model.dp"); }

    std::string ExportDP()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.dp", kExportDynaPerspective)) << Shown();
        return bytes;
    }
};

class DynaPerspectiveTool : public ::testing::Test {};

TEST_F(DynaPerspectiveTest, APartsFileOfTheNewerRecords)
{
    // Parts files carry no palette: version 23 has the built-in one of 30 colours.
    ASSERT_TRUE(ImportDP("PERS_V2.3_PARTS_\r\nnothing here\r\n0,10,0\r\n" + NewRecords())) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u) << "parts 0 and 2; part 1 is empty";
    EXPECT_EQ(groups[0].flags & 0x10000000u, 0x10000000u);
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu) << "an index past the palette";

    // The triangle, then the prism: its front raised by 10, its back reversed, three sides.
    ASSERT_EQ(groups[1].polygons.size(), 6u);
    EXPECT_EQ(groups[1].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(groups[1].polygons[0].colour, DPColourWord(0, 1, 65411 / 65535.0));
    EXPECT_EQ(groups[1].polygons[1].vertices, (std::vector<Point>{{0, 0, 10}, {1, 0, 10}, {0, 1, 10}}));
    // (Closing the group starts the back and the sides at another corner of the same cycle.)
    EXPECT_EQ(groups[1].polygons[2].vertices, (std::vector<Point>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(groups[1].polygons[3].vertices,
              (std::vector<Point>{{0, 0, 0}, {0, 1, 0}, {0, 1, 10}, {0, 0, 10}}));
    EXPECT_EQ(groups[1].polygons[3].colour, DPColourWord(0, 0, 65410 / 65535.0));
}

TEST_F(DynaPerspectiveTest, AFullHeaderOfTheOlderRecords)
{
    // Version 10: after the signature, a line, the scale line (1 unit), six lines, the record
    // count, the palette size (16 for this version), 16 entries on the 0 .. 92 scale, 13
    // lines, the line that starts the 120-byte block, and one line after the block.
    std::string text = "PERS_V1.0\r\nsecond\r\n0,10,0\r\n";
    for (int i = 0; i < 6; ++i)
        text += "6\r\n";
    text += "0,0,0,4\r\n0\r\n";
    for (int i = 0; i < 16; ++i)
        text += i == 3 ? "0,92,92\r\n" : "0,0,46\r\n";
    for (int i = 0; i < 13; ++i)
        text += "13\r\n";
    const size_t blockStart = text.size();
    text += "1\r\n";
    text.resize(blockStart + 120, 'x');
    text += "after the block\r\n";
    // A line whose part number (2) is in the record before the last, then a triangle face
    // whose direction is in units of 1/16384, with a front depth of 10.
    const std::string records = OldRecord(0, 0, 0, 1) + OldRecord(5, 0, 0, 2, false, 2) +
                                OldRecord(5, 5, 0, 3, false, 3) + OldRecord(0, 0, 0, 1) +
                                OldRecord(4, 0, 0, 2) + OldRecord(0, 4, 0, 2) + OldRecord(10, 0, 0, 2, false, 1) +
                                OldRecord(0, 0, 16384, 3, true, 3);
    ASSERT_TRUE(ImportDP(text + records)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].polygons.size(), 5u) << "part 1: the prism";
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 10}, {4, 0, 10}, {0, 4, 10}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFF0000u) << "entry 3 of the file's palette";
    ASSERT_EQ(groups[1].polygons.size(), 2u) << "part 2: the line";
    EXPECT_EQ(groups[1].polygons[1].vertices, (std::vector<Point>{{5, 0, 0}, {5, 5, 0}}));
    EXPECT_EQ(groups[1].polygons[1].colour, 0xFFFF0000u);
}

TEST_F(DynaPerspectiveTest, Signatures)
{
    // PCPERS_V1.2 is version 9: the built-in palette of the oldest files (entry 3 is 46, 88, 61).
    ASSERT_TRUE(ImportDP("PCPERS_V1.2_PARTS\r\nx\r\n0,10,0\r\n" + OldRecord(0, 0, 0, 1) +
                         OldRecord(1, 0, 0, 2, false, 0) + OldRecord(1, 1, 0, 3, false, 3)))
        << Shown();
    ASSERT_EQ(ModelGroups().size(), 1u);
    EXPECT_EQ(ModelGroups()[0].polygons[0].colour, DPColourWord(46 * 360.0 / 92, 88 / 92.0, 61 / 92.0));

    struct Case {
        std::string first;
        std::string shown;
    };
    const Case cases[] = {
        {"PERS_V0.8", "Unsupported DynaPerspective version: 8\n"},
        {"PERS_V3.0", "Unsupported DynaPerspective version: 30\n"},
        {"PLAIN TEXT", "Not a DynaPerspective file: PLAIN TEXT: 0\n"},
        {"", "Not a DynaPerspective file: : 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_FALSE(ImportDP(c.first + "\r\nx\r\n0,10,0\r\n" + NewRecords()));
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(DynaPerspectiveTest, PaletteConversion)
{
    EXPECT_EQ(DPColourWord(0, 0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(DPColourWord(120, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(DPColourWord(360, 1, 0.5), 0xFF800000u) << "360 counts as 0";
    // Out of range: a hue past 360 is taken in the last sector, channels are held to a byte.
    EXPECT_EQ(DPColourWord(400, 1, 1), 0xFFFF0055u);
    EXPECT_EQ(DPColourWord(0, 0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(DPColourWord(200, 3, 1), 0xFF0000FFu);
}

TEST_F(DynaPerspectiveTest, WrittenFile)
{
    // Largest bound 100: class 7, denominator 1, scale 10.
    BuildModel({{"a", {{0, 0, 0}, {100, 0, 0}, {0, 50, 0}}, {{{1, 2, 3}, 0xFFFF0000}}}});
    const std::string bytes = ExportDP();
    const std::vector<std::string> lines = SplitLines(bytes, '\n');
    ASSERT_GE(lines.size(), 61u);
    EXPECT_EQ(lines[0], std::string("PERS_V2.3_(C)_Dynaware.Corp. 3D") + char(26) + "\r");
    const std::string length = std::string(10 - std::to_string(bytes.size()).size(), '0') + std::to_string(bytes.size());
    EXPECT_EQ(lines[1], length + "," + length + ",1,1\r");
    EXPECT_EQ(lines[3], "7,1,0\r");
    EXPECT_EQ(lines[10], "0,0,0,0000000005,0,0,0,0,0\r");
    EXPECT_EQ(lines[11], "0\r");
    EXPECT_EQ(lines[12], "0,0,513\r");
    EXPECT_EQ(lines[41], "63108,65535,65437\r");
    EXPECT_EQ(lines[55], "1\r");
    const size_t zeros = bytes.find("\r\n1\r\n" + std::string(360, '\0') + "4,4,1\r\n1\r\nHome\r\n");
    ASSERT_NE(zeros, std::string::npos);
    EXPECT_EQ(lines[60].substr(0, 9), "0,0,1,0,0");
    // The records: the corners scaled by 10, the plane's constant, the normal with the flags.
    const std::string records = bytes.substr(bytes.size() - 80);
    EXPECT_EQ(records, Singles({0, 0, 0}) + BE32(0x20000000) + Singles({1000, 0, 0}) + BE32(0x40000000) +
                           Singles({0, 500, 0}) + BE32(0x40000000) + Singles({0, 0, 0}) + BE32(0x40000000) +
                           Singles({0, 0, 1}) + BE32(0x60400000 | 3));
}

TEST_F(DynaPerspectiveTest, LargeFacesAndManyGroups)
{
    std::vector<Point> circle;
    TestPolygon face;
    for (int i = 0; i < 70; ++i) {
        const double a = 2 * 3.14159265358979 * i / 70;
        circle.push_back({float(std::cos(a)), float(std::sin(a)), 0});
        face.indices.push_back(i + 1);
    }
    state->maxPolygonSize = 0;
    std::vector<TestGroup> groups = {{"round", circle, {face}}};
    for (int g = 1; g < 18; ++g)
        groups.push_back({"g" + std::to_string(g), {{0, 0, float(g)}, {1, 0, float(g)}, {0, 1, float(g)}}, {{{1, 2, 3}}}});
    BuildModel(groups);
    ExportDP();
    ASSERT_TRUE(ImportFile("written.dp", kImportDynaPerspective)) << Shown();
    const std::vector<GroupView> read = ModelGroups();
    ASSERT_EQ(read.size(), 16u) << "the sixteenth group and those after it share part 15";
    ASSERT_GE(read[0].polygons.size(), 2u);
    for (const PolygonView& p : read[0].polygons)
        EXPECT_LE(p.vertices.size(), 64u);
    EXPECT_EQ(read[15].polygons.size(), 3u);
    EXPECT_NEAR(read[15].polygons[2].vertices[0].z, 17, 1e-4);
}

TEST_F(DynaPerspectiveTool, ThroughTheToolAndBack)
{
    WriteWholeFile("parts.dp", "PERS_V2.3_PARTS_\r\nnothing here\r\n0,10,0\r\n" + NewRecords());
    const RunResult first = RunTool({"--import", "6", "parts.dp"});
    ASSERT_EQ(first.code, kToolSuccess) << first.err;
    const RunResult written = RunTool({"--import", "6", "--export", "1", "--output", "again.dp", "parts.dp"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    const RunResult second = RunTool({"--import", "6", "again.dp"});
    ASSERT_EQ(second.code, kToolSuccess) << second.err;
    const std::vector<DumpedGroup> before = DumpedGroups(first.out), after = DumpedGroups(second.out);
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
        ASSERT_EQ(after[g].polygons.size(), before[g].polygons.size());
        for (size_t p = 0; p < before[g].polygons.size(); ++p) {
            const auto& a = after[g].polygons[p].vertices;
            const auto& b = before[g].polygons[p].vertices;
            ASSERT_EQ(a.size(), b.size());
            for (size_t v = 0; v < a.size(); ++v) {
                EXPECT_NEAR(a[v].x, b[v].x, 1e-5);
                EXPECT_NEAR(a[v].y, b[v].y, 1e-5);
                EXPECT_NEAR(a[v].z, b[v].z, 1e-5);
            }
        }
    }
}

}  // namespace
