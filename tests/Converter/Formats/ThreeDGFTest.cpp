// 3DGF files: records laid out by hand (points, polygons, both grids, the colour records),
// the messages of files that are refused, the bytes written for a small model, the
// coordinate limit of a group, and a file through the headless tool and back.

#include "DumpedModel.h"
#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ThreeDStudioBytes.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Builds 3DGF files from byte strings, imports them and checks the model, then exports small
// models and compares the bytes. Header() is 44 bytes, little-endian: 8 of magic and version, 24
// of bounds, and three counts from byte 32. The records that follow have big-endian types, sizes
// and counts, and their order matters, because polygons refer to the points before them and a
// colour record acts on what surrounds it. The last test takes the same sample through the command
// line tool.
std::string Header(uint32_t points = 0, uint32_t polygons = 0, uint32_t indices = 0,
                   std::vector<float> bounds = {0, 0, 0, 0, 0, 0})
{
    std::string h = "FGD3" + LE16(1) + LE16(0);
    for (float f : bounds)
        h += LEFloat(f);
    return h + LE32(points) + LE32(polygons) + LE32(indices);
}

// The size counts the data only, not the eight bytes of type and size before it.
std::string Record(uint32_t type, const std::string& data)
{
    return BE32(type) + BE32(uint32_t(data.size())) + data;
}

// The default ~0u writes the true number of points. Another count is written as given, so a record
// can state 0 and still hold four points.
std::string PointsRecord(const std::vector<Point>& points, uint32_t count = ~0u)
{
    std::string data = BE16(count == ~0u ? uint32_t(points.size()) : count) + BE16(0);
    for (const Point& p : points)
        data += Singles({p.x, p.y, p.z});
    return Record(1, data);
}

// The field after the count stays 0 here, where the exporter writes the total number of indices,
// so the importer is shown to manage without it.
std::string PolygonsRecord(const std::vector<std::vector<uint32_t>>& polygons, uint32_t count = ~0u)
{
    std::string data = BE16(count == ~0u ? uint32_t(polygons.size()) : count) + BE16(0) + BE32(0);
    for (const auto& p : polygons) {
        data += BE16(uint32_t(p.size()));
        for (uint32_t i : p)
            data += BE16(i);
    }
    return Record(3, data);
}

std::string Grid(uint32_t type, uint32_t columns, uint32_t rows, uint32_t flags, const std::string& rest)
{
    return Record(type, BE16(columns) + BE16(rows) + BE16(flags) + BE16(0) + rest);
}

// Colours of (red, green, blue) or (grey) components, with a fourth when flag bit 2 is set.
std::string ColoursRecord(uint32_t flags, const std::vector<std::vector<uint32_t>>& colours,
                          uint32_t count = ~0u)
{
    std::string data = BE16(count == ~0u ? uint32_t(colours.size()) : count) + BE16(flags) + BE32(0);
    for (const auto& c : colours)
        for (uint32_t component : c)
            data += BE16(component);
    return Record(6, data);
}

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Three columns by two rows, row by row: the point at column c of row r is number 3r + c.
const std::vector<Point> kGrid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};

std::string GridPoints()
{
    std::string bytes;
    for (const Point& p : kGrid)
        bytes += Singles({p.x, p.y, p.z});
    return bytes;
}

// Every kind of record: a polygon record before any points (skipped), a colour before the
// points, per-polygon colours, a mesh grid, a colour list of the wrong count (ignored), a
// grey colour, a height grid, an unknown record, a wrapping mesh grid whose size runs past
// the end of the file.
std::string SampleFile()
{
    const std::string lastGrid = Grid(4, 3, 2, 1, GridPoints());
    std::string last = lastGrid;
    // Bytes 4 to 7 of a record are its size. Only the stated size changes, so the grid's data is
    // still complete.
    last.replace(4, 4, BE32(0x7FFFFFFF));
    return Header() + PolygonsRecord({{5, 6, 7}}) + ColoursRecord(0, {{0xFF00, 0, 0}}) +
           PointsRecord(kSquare) + PolygonsRecord({{0, 1, 2}, {0, 2, 3}}) +
           ColoursRecord(4, {{0, 0xFF00, 0, 0x8000}, {0, 0, 0xFFFF, 0xFFFF}}) +
           Grid(4, 3, 2, 0, GridPoints()) + ColoursRecord(0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}) +
           ColoursRecord(2, {{0x80FF}}) +
           Grid(5, 2, 2, 0, Singles({0, 0, 10, 5}) + Singles({1, 2, 3, 4})) +
           Record(9, "junk") + last;
}

class ThreeDGFTest : public FormatSession {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the setting below has the last word.
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    bool Import3DGF(const std::string& bytes) { return Import(bytes, kImport3DGF, "model.3dgf"); }

    std::string Export3DGF()
    {
        std::string bytes;
        // An ASSERT macro cannot be used in a function that returns a value, so a failed export is
        // recorded here and the caller goes on to compare whatever bytes there are.
        EXPECT_TRUE(Export(&bytes, "written.3dgf", kExport3DGF)) << Shown();
        return bytes;
    }
};

// Needs no session in this process, since the tool is run on files; the fixture only gives the
// test a suite of its own.
class ThreeDGFTool : public ::testing::Test {};

TEST_F(ThreeDGFTest, EveryKindOfRecord)
{
    ASSERT_TRUE(Import3DGF(SampleFile())) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].name, "Polygon Group 1");
    EXPECT_EQ(groups[1].name, "Mesh Group2");
    EXPECT_EQ(groups[2].name, "Height Group 3");
    EXPECT_EQ(groups[3].name, "Mesh Group4");

    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{kSquare[0], kSquare[1], kSquare[2]}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0x8000FF00u) << "the per-polygon list";
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFF0000FFu);

    // 3 x 2 without wrapping: two cells, in the colour that stayed from the first group.
    ASSERT_EQ(groups[1].polygons.size(), 2u);
    // A cell runs along its own row and back along the next, so the first one is points 0, 1, 4,
    // 3.
    EXPECT_EQ(groups[1].polygons[0].vertices, (std::vector<Point>{kGrid[0], kGrid[1], kGrid[4], kGrid[3]}));
    EXPECT_EQ(groups[1].polygons[1].vertices, (std::vector<Point>{kGrid[1], kGrid[2], kGrid[5], kGrid[4]}));
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFF0000u);

    ASSERT_EQ(groups[2].polygons.size(), 1u);
    // The first four numbers of the record span x from 0 to 10 and y from 0 to 5; the heights 1,
    // 2, 3, 4 follow row by row, so the corner (10, 5) has height 4.
    EXPECT_EQ(groups[2].polygons[0].vertices,
              (std::vector<Point>{{0, 0, 1}, {10, 0, 2}, {10, 5, 4}, {0, 5, 3}}));
    EXPECT_EQ(groups[2].polygons[0].colour, 0xFF808080u) << "a grey component's high byte";

    // Flag bit 0: the last cell of each row wraps to column 0.
    ASSERT_EQ(groups[3].polygons.size(), 3u);
    // (Closing the group starts the wrapped quadrilateral at another corner of the same cycle.)
    EXPECT_EQ(groups[3].polygons[2].vertices, (std::vector<Point>{kGrid[0], kGrid[3], kGrid[5], kGrid[2]}));
}

TEST_F(ThreeDGFTest, CountsTakenFromTheRecordSize)
{
    // A point count of 0 and a polygon count of 0: as many as the records hold. A colour list
    // of one colour, counted from its size, becomes the current colour.
    const std::string file = Header() + ColoursRecord(4, {{0x1200, 0x3400, 0x5600, 0x7800}}, 0) +
                             PointsRecord(kSquare, 0) + PolygonsRecord({{0, 1, 2}, {0, 2, 3}}, 0) +
                             ColoursRecord(0, {}, 0) + PointsRecord(kSquare) + PolygonsRecord({{0, 1, 2}});
    // The point data is 52 bytes: less 4 for the counts, at 12 a point, that gives 4 points. The
    // first colour data is 16 bytes: less 8, at 8 a colour, that gives one; the empty list has 8
    // bytes and gives none.
    ASSERT_TRUE(Import3DGF(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].coordinates.size(), 4u);
    EXPECT_EQ(groups[0].polygons[1].colour, 0x78123456u);
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFFFFFFu) << "an empty list restores white";
}

TEST_F(ThreeDGFTest, FilesThatAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // The 60 in the grid's message equals the 44 bytes of the header, 8 of the record's type and
    // size and 8 of the grid's own fields. In the last case the polygon's size, 0xFFFF, lies just
    // past the data its record claims.
    const Case cases[] = {
        {"another magic", "3DGF" + Header().substr(4) + PointsRecord(kSquare) + PolygonsRecord({{0, 1, 2}}),
         std::string(kMessageNothingRead) + "\n"},
        {"a file shorter than the header", Header().substr(0, 20), std::string(kMessageNothingRead) + "\n"},
        {"points without polygons", Header() + PointsRecord(kSquare), std::string(kMessageNothingRead) + "\n"},
        {"a point number past the points", Header() + PointsRecord(kSquare) + PolygonsRecord({{0, 1, 4}}),
         "Vertex out of range: 4\n"},
        {"more points than memory holds", Header() + Grid(4, 0xFFFF, 0xFFFF, 0, ""),
         "Out of memory reading points: 60\n"},
        {"a polygon larger than memory", Header() + PointsRecord(kSquare) + PolygonsRecord({}, 1) + BE16(0xFFFF),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Import3DGF(c.bytes));
        // An empty text means that only the refusal is checked, not what was shown.
        if (!c.shown.empty())
            EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(ThreeDGFTest, WrittenBytes)
{
    state->exportEdges = 0;
    // Models number their points from 1, files from 0: polygon 1, 2, 3 is expected below as 0, 1,
    // 2.
    BuildModel({{"a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}, 0xFF00FF00}}}});
    const uint32_t groupColour = gModelMemory.firstGroup->attributes.groupColour;
    // Takes a word of alpha, red, green and blue to four 16-bit components with alpha last. Times
    // 257 repeats the byte, so 0xFF becomes 0xFFFF and the high byte is the old value.
    auto colour = [](uint32_t c) {
        return BE16((c >> 16 & 0xFF) * 257) + BE16((c >> 8 & 0xFF) * 257) + BE16((c & 0xFF) * 257) +
               BE16((c >> 24) * 257);
    };
    // The group's colour comes before the points as a list of one; the polygons' own colours
    // follow the polygon record.
    const std::string expected =
        Header(3, 1, 3, {0, 0, 0, 1, 1, 0}) +
        BE32(6) + BE32(16) + BE16(1) + BE16(4) + BE32(0) + colour(groupColour) +
        BE32(1) + BE32(40) + BE16(3) + BE16(0) + Singles({0, 0, 0, 1, 0, 0, 0, 1, 0}) +
        BE32(3) + BE32(16) + BE16(1) + BE16(3) + BE32(0) + BE16(3) + BE16(0) + BE16(1) + BE16(2) +
        BE32(6) + BE32(16) + BE16(1) + BE16(4) + BE32(0) + colour(0xFF00FF00);
    EXPECT_EQ(Export3DGF(), expected);
}

TEST_F(ThreeDGFTest, VerticesAndEdgesAreWrittenAsPolygons)
{
    state->exportEdges = 1;
    state->exportVertices = 1;
    BuildModel({{"a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}, 0xFF00FF00}}}});
    const uint32_t groupColour = gModelMemory.firstGroup->attributes.groupColour;
    const std::string bytes = Export3DGF();
    // Three points, three edges and the face; 3 + 6 + 3 indices.
    EXPECT_EQ(bytes.substr(32, 12), LE32(3) + LE32(7) + LE32(12));
    // The polygon record starts after the header (44), the group's colour record (8 + 16) and the
    // points record (8 + 40), at byte 116.
    const size_t polygons = 44 + 24 + 48;
    // One count and its indices take 4 bytes for a point, 6 for an edge and 8 for the triangle;
    // with the 8 bytes of fields that makes 46.
    EXPECT_EQ(bytes.substr(polygons, 16), BE32(3) + BE32(8 + 3 * 4 + 3 * 6 + 8) + BE16(7) + BE16(12) + BE32(0));
    EXPECT_EQ(bytes.substr(polygons + 16, 12), BE16(1) + BE16(0) + BE16(1) + BE16(1) + BE16(1) + BE16(2));
    EXPECT_EQ(bytes.substr(polygons + 28, 6), BE16(2) + BE16(0) + BE16(1));
    const size_t colours = polygons + 8 + 46;
    EXPECT_EQ(bytes.substr(colours, 16), BE32(6) + BE32(64) + BE16(7) + BE16(4) + BE32(0));
    EXPECT_EQ(bytes.substr(colours + 16, 2), BE16((groupColour >> 16 & 0xFF) * 257)) << "points: the group's colour";
    // Colour 3 belongs to the first edge, after the three points, and is the polygon's colour, not
    // the group's.
    EXPECT_EQ(bytes.substr(colours + 16 + 3 * 8, 8), BE16(0) + BE16(0xFFFF) + BE16(0) + BE16(0xFFFF));
    EXPECT_EQ(bytes.size(), colours + 16 + 7 * 8);
}

TEST_F(ThreeDGFTest, AGroupHoldsAtMost65535Coordinates)
{
    // Both sides of the limit: 65535 is the largest count that the 16-bit field of a points record
    // can hold.
    for (const int n : {65535, 65536}) {
        SCOPED_TRACE(n);
        std::vector<Point> points;
        TestGroup group{"many", {}, {}};
        // Each position is different, and raising one point in three keeps the corners of a
        // triangle off a single line.
        for (int i = 0; i < n; ++i)
            group.points.push_back({float(i % 256), float(i / 256), i % 3 == 1 ? 1.0f : 0.0f});
        for (int i = 0; i + 3 <= n; i += 3)
            group.polygons.push_back({{i + 1, i + 2, i + 3}});
        // 65536 leaves one point over, so a last triangle reuses two earlier points and no point
        // goes unused.
        if (n % 3 != 0)
            group.polygons.push_back({{n - 2, n - 1, n}});
        state->maxPolygonSize = 0;
        BuildModel({group});
        // If the builder had merged or dropped points, the export would not be tested at the
        // limit.
        ASSERT_EQ(gModelMemory.firstGroup->info.coordinateCount, n);
        std::string bytes;
        const bool written = Export(&bytes, "many.3dgf", kExport3DGF);
        if (n == 65535) {
            EXPECT_TRUE(written) << Shown();
            EXPECT_EQ(bytes.substr(32, 4), LE32(65535));
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(Shown(), "Too many coordinates in a single group for 3DGF: 65536\n");
            EXPECT_EQ(bytes, "") << "the file is deleted";
        }
        // Frees the first model before the next pass builds its own.
        FreeModelMemory();
    }
}

TEST_F(ThreeDGFTool, ThroughTheToolAndBack)
{
    WriteWholeFile("sample.3dgf", SampleFile());
    const RunResult first = RunTool({"--import", "29", "sample.3dgf"});
    ASSERT_EQ(first.code, kToolSuccess) << first.err;
    const RunResult written =
        RunTool({"--import", "29", "--export", "11", "--output", "again.3dgf", "sample.3dgf"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    const RunResult second = RunTool({"--import", "29", "again.3dgf"});
    ASSERT_EQ(second.code, kToolSuccess) << second.err;
    const std::vector<DumpedGroup> before = DumpedGroups(first.out), after = DumpedGroups(second.out);
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
        EXPECT_EQ(after[g].name, "Polygon Group " + std::to_string(g + 1)) << "every group is a point list";
        ASSERT_EQ(after[g].polygons.size(), before[g].polygons.size());
        for (size_t p = 0; p < before[g].polygons.size(); ++p) {
            EXPECT_EQ(after[g].polygons[p].vertices, before[g].polygons[p].vertices);
            // Colours come back exactly, because the high byte of a component times 257 is that
            // component.
            EXPECT_EQ(after[g].polygons[p].colour, before[g].polygons[p].colour);
        }
    }
}

}  // namespace
