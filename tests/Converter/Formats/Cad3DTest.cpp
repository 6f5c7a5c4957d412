// Cad-3D files: objects of both kinds with their names, points and palette, the fast
// floating-point form, line maps on the sphere, and the files that end in a message.

#include "OldFormatBytes.h"

#include "Cad3D/Cad3DFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fact;

namespace {

// Puts together big-endian Cad-3D files and line maps byte by byte, imports them and checks names,
// points, colours and messages. FirstKind and SecondKind write a header followed by one object,
// using Name and Facet for its parts, while a line map is just a run of MapRecord entries without
// a header. Counts are arguments of their own where a test needs a file that promises more than it
// holds.
class Cad3DTest : public OldFormatSession {};

std::string Name(const std::string& name)
{
    std::string bytes = name;
    // Names fill a fixed field of nine bytes. A shorter one is padded with zeros, and one of
    // exactly nine has no terminator, so a reader must stop at the field's end.
    bytes.resize(9, '\0');
    return bytes;
}

std::string Facet(uint32_t a, uint32_t b, uint32_t c, uint32_t colour = 0)
{
    return BE16(a) + BE16(b) + BE16(c) + U8(0) + U8(colour);
}

// A first-kind file of one object whose points are given as fast floating-point words.
std::string FirstKind(const std::vector<uint32_t>& words, const std::string& facets, uint32_t facetCount)
{
    // The object starts at byte 34, after the signature, the object count and filler. Three words
    // make a point, hence the division by 3 for the point count.
    std::string head = BE16(0x3D3D) + BE16(1);
    head.resize(34, '\0');
    std::string points;
    for (uint32_t w : words)
        points += BE32(w);
    return head + Name("Cube") + BE16(uint32_t(words.size() / 3)) + points + BE16(facetCount) + facets;
}

std::string SecondKind(const std::vector<std::vector<int>>& points, const std::string& facets,
                       uint32_t facetCount, uint32_t objects = 1, const std::string& name = "Wedge")
{
    // The palette's sixteen words start at byte 36 and the object at byte 256. Entry 3 alone
    // differs from the others, so a facet that takes a wrong entry shows up as red.
    std::string head = BE16(0x3D02) + BE16(objects);
    head.resize(36, '\0');
    for (uint32_t i = 0; i < 16; ++i)
        head += BE16(i == 3 ? 0x0345 : 0x0700);
    head.resize(256, '\0');
    std::string p;
    for (const auto& point : points)
        p += BE16(uint32_t(point[0])) + BE16(uint32_t(point[1])) + BE16(uint32_t(point[2]));
    return head + Name(name) + BE16(uint32_t(points.size())) + p + BE16(facetCount) + facets;
}

std::string MapRecord(uint32_t code, int lat, int lon)
{
    return BE16(code) + BE16(uint32_t(lat)) + BE16(uint32_t(lon));
}

TEST_F(Cad3DTest, NumbersOfTheFormat)
{
    // The upper 24 bits are a fraction, bit 7 is the sign and the low seven bits are the exponent
    // plus 64. 0xC0000042 is thus 0.75 × 2^2 = 3. With a zero exponent the result must be exactly
    // 0, even though the fraction is not zero.
    EXPECT_EQ(FFPToFloat(0x80000041), 1.0f);
    EXPECT_EQ(FFPToFloat(0x80000000), 0.0f);
    EXPECT_EQ(FFPToFloat(0x800000C1), -1.0f);
    EXPECT_EQ(FFPToFloat(0xC0000042), 3.0f);
    EXPECT_EQ(Cad3DPaletteColour(0x0700), 0xFFFF0000u);
    // Each digit runs from 0 to 7 and is scaled by 255/7 with the fraction dropped: 4 gives 145.7,
    // so 145.
    EXPECT_EQ(Cad3DPaletteColour(0x0345), 0xFF6D91B6u) << "(255, 109, 145, 182)";
}

TEST_F(Cad3DTest, ObjectsOfBothKinds)
{
    // First kind: (1, 2, 3) becomes (1, 3, 2); facets naming point 3 of 3 are left out.
    ASSERT_TRUE(Import(FirstKind({0x80000041, 0x80000042, 0xC0000042, 0, 0, 0, 0x80000041, 0, 0},
                                 Facet(0, 1, 2) + Facet(0, 1, 3), 2),
                       kImportCad3D, "cube.c3d"))
        << Shown();
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "Cube");
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_TRUE(SameCycle(groups[0].polygons[0].vertices, {{1, 3, 2}, {0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);

    // Second kind: hundredths, the palette entry of the colour byte, a name of nine bytes.
    ASSERT_TRUE(Import(SecondKind({{100, 200, 300}, {0, 0, 0}, {100, 0, 0}},
                                  Facet(0, 1, 2, 0x13) + Facet(0, 1, 2, 0), 2, 1, "ninechars"),
                       kImportCad3D, "wedge.c3d"))
        << Shown();
    groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "ninechars");
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_TRUE(SameCycle(groups[0].polygons[0].vertices, {{1, 3, 2}, {0, 0, 0}, {1, 0, 0}}));
    // Only the low four bits of the colour byte choose the entry: 0x13 as a whole would be 19,
    // past the sixteen entries.
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF6D91B6u) << "entry 3 of byte 0x13";
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFFFF0000u);

    // A file that ends before its objects keeps those it read, and says that it ended early.
    const std::string shortFile = SecondKind({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, Facet(0, 1, 2), 1, 5);
    // The header promises five objects and one is present. The import still succeeds, so both the
    // group and the message have to be checked.
    ASSERT_TRUE(Import(shortFile, kImportCad3D, "short.c3d")) << Shown();
    EXPECT_EQ(ModelGroups().size(), 1u);
    EXPECT_EQ(Shown(), "Attempted to read past the end of the file at position: " +
                           std::to_string(shortFile.size()) + "\n");
}

TEST_F(Cad3DTest, LineMapsLieOnTheSphere)
{
    // A start and two continuations, then two starts in a row (the first a point), then a
    // start whose line has a segment.
    const std::string map = MapRecord(2000, 0, 0) + MapRecord(1, 5400, 0) + MapRecord(2, 0, -5400) +
                            MapRecord(1000, 0, 0) + MapRecord(7500, 0, 0) + MapRecord(3, 5400, 0) +
                            MapRecord(4000, 0, 0);
    ASSERT_TRUE(Import(map, kImportCad3D, "world.map")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    // Each continuation gives one segment from the record before it, so the first line makes two
    // polygons. The 1000 start makes a point and 7500 with its continuation a segment; the last
    // start, with nothing behind it, adds none.
    ASSERT_EQ(groups[0].polygons.size(), 4u);
    // The points come from angles, and the cosine of 90 degrees is not exactly zero in floating
    // point, so they are compared with a tolerance.
    auto near = [](const Point& a, const Point& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
    };
    const auto& p = groups[0].polygons;
    ASSERT_EQ(p[0].vertices.size(), 2u);
    // The sphere has radius 100, with latitude 0, longitude 0 on the z axis and the pole on y.
    // Angles are in minutes: 5400 / 60 = 90 degrees.
    EXPECT_TRUE(near(p[0].vertices[0], {0, 0, 100}));
    EXPECT_TRUE(near(p[0].vertices[1], {0, 100, 0})) << "latitude 5400 minutes";
    EXPECT_EQ(p[0].colour, 0xFFFF0000u);
    EXPECT_TRUE(near(p[1].vertices[1], {100, 0, 0})) << "longitude -90 degrees";
    ASSERT_EQ(p[2].vertices.size(), 1u) << "a start without a segment is a point";
    EXPECT_EQ(p[2].colour, 0xFFFFFFFFu);
    EXPECT_EQ(p[3].colour, 0xFFFFFF00u) << "7000 and above: yellow";
}

TEST_F(Cad3DTest, DamagedFilesEndWithTheirMessages)
{
    // In the second kind the points start at 256 + 9 + 2 = 267. One point and the facet count
    // bring the facets to 275. Cut at 270, the file still holds x, but only one byte of the word
    // at 269.
    const std::vector<Refusal> cases = {
        {"another first word", BE16(0x7000) + BE16(1), "Not a Cad-3D file: 28672"},
        {"a word below the line maps", BE16(999) + BE16(1), "Not a Cad-3D file: 999"},
        {"a word past the line maps", BE16(6000) + BE16(0) + BE16(0), "Not a Cad-3D file: 6000"},
        {"facets cut short", SecondKind({{0, 0, 0}}, "", 0xFFFF), "Attempted to read past the end of the file at position: 275"},
        {"points cut short", SecondKind({{0, 0, 0}}, "", 0).substr(0, 270), "Attempted to read past the end of the file at position: 269"},
        {"a header without the objects it counts", SecondKind({{0, 0, 0}}, "", 0).substr(0, 200),
         "Attempted to read past the end of the file at position: 200"},
        {"a first-kind header without its object", FirstKind({0, 0, 0}, "", 0).substr(0, 34),
         "Attempted to read past the end of the file at position: 34"},
    };
    ExpectRefusals(cases, kImportCad3D, "model.c3d");
}

}  // namespace
