// Ohio State detail files and Phoenix 3D files: big-endian vertex tables and polygons by
// vertex number, the counts that are read unsigned, and the files that end in a message.

#include "OldFormatBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fact;

namespace {

// Builds Ohio State detail and Phoenix 3D files in memory, imports them, and compares the polygons
// or the message that comes back. Detail and Phoenix put a header before a body laid out by
// BEPoints and Numbers, so a case can spoil one field and leave the rest intact. In both case
// tables an empty polygon list means the import must fail with exactly the message given, and a
// filled one means it must succeed without a message. Vertex numbers count from 1 in both formats.
class OhioStatePhoenixTest : public OldFormatSession {};

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The counts are written as given, whether or not rest agrees with them, which is how the cases
// get a count of 0 or a file cut short. The header takes 8 bytes: four of magic and two for each
// count.
std::string Detail(uint32_t vertices, uint32_t polygons, const std::string& rest)
{
    return "det " + BE16(vertices) + BE16(polygons) + rest;
}

// entries counts the vertex numbers of the whole file, not its polygons. The 7 entries 1, 2, -3,
// 4, 5, 6, -7 are two polygons, since a negative number is the last vertex of its polygon.
std::string Phoenix(int32_t version, uint32_t vertices, uint32_t entries, const std::string& rest)
{
    return BE16(uint32_t(version)) + BE16(vertices) + BE16(entries) + BE16(0) + rest;
}

// The cast carries a negative entry over as its two's complement, so -3 becomes the bytes FF FD.
// 40000 becomes 9C 40, which a signed reading would take for -25536.
std::string Numbers(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t v : values)
        bytes += BE16(uint32_t(v));
    return bytes;
}

TEST_F(OhioStatePhoenixTest, DetailFilesAndTheirMessages)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::vector<Point>> polygons;  // empty: refused with the message
        const char* message;
    };
    // The magic is matched by case: "DET " is 0x44455420, the 1145394208 of the message. The entry
    // with a count of 0 uses up one of the three polygons announced and adds none to the model.
    // The cut file has 8 bytes of header, 48 of points and 6 of its first entry, so reading the
    // third vertex fails at 62.
    const Case cases[] = {
        {"a triangle and an empty entry", Detail(4, 3, BEPoints(kSquare) + Numbers({3, 1, 2, 3, 0, 3, 1, 3, 4})),
         {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, ""},
        {"a NaN coordinate reads as 0", Detail(3, 1, Singles({nan, 2, 3, 1, 0, 0, 0, 1, 0}) + Numbers({3, 1, 2, 3})),
         {{{0, 2, 3}, {1, 0, 0}, {0, 1, 0}}}, ""},
        {"another magic", "DET " + BE16(1) + BE16(1), {}, "Incorrect header (not a detail file): 1145394208"},
        {"no vertices", Detail(0, 1, ""), {}, "Coordinate count is zero"},
        {"no polygons", Detail(4, 0, BEPoints(kSquare)), {}, "Polygon count is zero"},
        {"vertex 0", Detail(4, 1, BEPoints(kSquare) + Numbers({3, 0, 1, 2})), {}, "Vertex out of range: 0"},
        {"a vertex past the count", Detail(4, 1, BEPoints(kSquare) + Numbers({3, 1, 2, 5})), {},
         "Vertex out of range: 5"},
        {"40000 of 4 vertices", Detail(4, 1, BEPoints(kSquare) + Numbers({3, 1, 2, 40000})), {},
         "Vertex out of range: 40000"},
        {"cut in the polygons", Detail(4, 2, BEPoints(kSquare) + Numbers({3, 1, 2})), {},
         "Attempted to read past the end of the file at position: 62"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read = Import(c.bytes, kImportOhioState, "model.det");
        EXPECT_EQ(read, !c.polygons.empty()) << Shown();
        if (read) {
            EXPECT_EQ(Shown(), "");
            ASSERT_EQ(ModelGroups().size(), 1u);
            const auto polygons = AllPolygons();
            // Has to end the test on a difference, since the loop below uses one index for both
            // lists.
            ASSERT_EQ(polygons.size(), c.polygons.size());
            for (size_t i = 0; i < polygons.size(); ++i)
                EXPECT_TRUE(SameCycle(polygons[i], c.polygons[i])) << i;
            EXPECT_EQ(ModelGroups()[0].polygons[0].colour, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(Shown(), std::string(c.message) + "\n");
        }
    }
}

// The point at index i lies at (i % 200, i / 200), so its coordinates tell its number. Vertex
// 39999 is index 39998, which is 199 rows of 200 and 198 more, hence (198, 199, 0). Read as signed
// 16-bit values, the count and both of these numbers would be negative.
TEST_F(OhioStatePhoenixTest, DetailVertexNumbersPast32767AreNamed)
{
    const uint32_t n = 40000;
    std::string points;
    for (uint32_t i = 0; i < n; ++i)
        points += Singles({float(i % 200), float(i / 200), 0});
    ASSERT_TRUE(Import(Detail(n, 1, points + Numbers({3, 1, 39999, 40000})), kImportOhioState,
                       "big.det"))
        << Shown();
    EXPECT_TRUE(SameCycle(AllPolygons()[0], {{0, 0, 0}, {198, 199, 0}, {199, 199, 0}}));
}

TEST_F(OhioStatePhoenixTest, PhoenixStreamsAndTheirMessages)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::vector<Point>> polygons;
        const char* message;
    };
    // The first three points and the last four are separate shapes, so a polygon that ended too
    // early or too late would show a point of the other.
    const std::vector<Point> seven = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 0, 0},
                                      {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    // With 6 entries the list stops at a positive 6, and the polygon still open, 4, 5, 6, is kept
    // as a triangle. For -12 it is the size of the number that exceeds the 7 vertices, while the
    // message keeps the sign as stored.
    const Case cases[] = {
        {"a triangle and a quadrilateral", Phoenix(1, 7, 7, BEPoints(seven) + Numbers({1, 2, -3, 4, 5, 6, -7})),
         {{seven[0], seven[1], seven[2]}, {seven[3], seven[4], seven[5], seven[6]}}, ""},
        {"the last polygon closes at the last entry", Phoenix(1, 7, 6, BEPoints(seven) + Numbers({1, 2, -3, 4, 5, 6})),
         {{seven[0], seven[1], seven[2]}, {seven[3], seven[4], seven[5]}}, ""},
        {"version 2", Phoenix(2, 7, 7, ""), {}, "Incorrect version: 2"},
        {"no vertices", Phoenix(1, 0, 3, ""), {}, "Coordinate count is zero"},
        {"no entries", Phoenix(1, 7, 0, BEPoints(seven)), {}, "Polygon count is zero"},
        {"an entry of 0", Phoenix(1, 7, 3, BEPoints(seven) + Numbers({1, 0, -3})), {}, "Vertex out of range: 0"},
        {"-12 of 7", Phoenix(1, 7, 3, BEPoints(seven) + Numbers({1, 2, -12})), {}, "Vertex out of range: -12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read = Import(c.bytes, kImportPhoenix3D, "model.p3d");
        EXPECT_EQ(read, !c.polygons.empty()) << Shown();
        if (read) {
            EXPECT_EQ(Shown(), "");
            const auto polygons = AllPolygons();
            ASSERT_EQ(polygons.size(), c.polygons.size());
            for (size_t i = 0; i < polygons.size(); ++i)
                EXPECT_TRUE(SameCycle(polygons[i], c.polygons[i])) << i;
        } else {
            EXPECT_EQ(Shown(), std::string(c.message) + "\n");
        }
    }
}

}  // namespace
