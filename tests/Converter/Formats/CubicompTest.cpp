// Cubicomp files: integer and floating vertices, records of contours whose holes are joined
// into their perimeters, groups by group number in order, and the files that end in a
// message.

#include "OldFormatBytes.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Writes little-endian Cubicomp files from vertices and contour records, imports them and checks
// how the polygons are grouped and joined. Cubicomp lays out a 128-byte header, the vertex table
// and then the records, whose contours refer to vertices by number from 0. The same model is
// written in integer and floating form and must read alike.
class CubicompTest : public OldFormatSession {};

struct CRecord {
    uint8_t group;
    std::vector<std::vector<int>> contours;  // a negative first entry: the count's sign
};

std::string Cubicomp(bool integer, const std::vector<Point>& vertices, const std::vector<CRecord>& records,
                     uint32_t signature = 0xAAAA)
{
    std::string head = LE16(signature) + LE16(integer ? 1 : 0);
    head.resize(22, '\0');
    head += LE16(uint32_t(vertices.size())) + LE16(uint32_t(records.size()));
    head.resize(128, '\0');
    // An integer vertex takes 6 + 8 = 14 bytes and a floating one 12 + 14 = 26. Coordinates go
    // through int first, because converting a negative float such as -20 straight to an unsigned
    // type is undefined.
    for (const Point& v : vertices) {
        if (integer)
            head += LE16(uint32_t(int(v.x))) + LE16(uint32_t(int(v.y))) + LE16(uint32_t(int(v.z))) +
                    std::string(8, '\0');
        else
            head += LEFloat(v.x) + LEFloat(v.y) + LEFloat(v.z) + std::string(14, '\0');
    }
    for (const CRecord& r : records) {
        head += U8(uint32_t(r.contours.size())) + U8(r.group) + std::string(integer ? 16 : 20, '\0');
        for (const auto& c : r.contours) {
            // The leading negative entry is only a mark and is not written as a vertex: {-1, 0, 1,
            // 2, 3} becomes the count -4 followed by 0, 1, 2, 3.
            const bool negative = !c.empty() && c[0] < 0;
            head += LE16(uint32_t(negative ? -int(c.size() - 1) : int(c.size())));
            for (size_t i = negative ? 1 : 0; i < c.size(); ++i)
                head += LE16(uint32_t(c[i]));
        }
    }
    return head;
}

// Vertices 0 to 3 form a square and 4 to 6 a triangle inside it, wound the other way, to serve as
// its hole. Vertex 7 brings in a negative coordinate and a depth.
const std::vector<Point> kVertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                      {3, 3, 0}, {3, 6, 0}, {6, 3, 0}, {10, -20, 30}};

TEST_F(CubicompTest, GroupsByNumberAndHolesJoined)
{
    for (const bool integer : {true, false}) {
        SCOPED_TRACE(integer ? "integer" : "floating");
        // Group 5 comes before group 2 and returns after it, so the result shows both the sorting
        // by number and the gathering of separated records.
        const std::vector<CRecord> records = {
            {5, {{0, 1, 7}}},
            {2, {{1, 2, 7}}},
            {5, {{-1, 0, 1, 2, 3}, {4, 5, 6}}},
            {9, {}},
        };
        ASSERT_TRUE(Import(Cubicomp(integer, kVertices, records), kImportCubicomp, "model.cub")) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 2u) << "numbers 2 and 5; 9 has no polygons";
        ASSERT_EQ(groups[0].polygons.size(), 1u);
        EXPECT_TRUE(SameCycle(groups[0].polygons[0].vertices, {kVertices[1], kVertices[2], kVertices[7]}));
        ASSERT_EQ(groups[1].polygons.size(), 2u);
        EXPECT_TRUE(SameCycle(groups[1].polygons[0].vertices, {kVertices[0], kVertices[1], kVertices[7]}))
            << "file order within the group";
        EXPECT_EQ(groups[1].polygons[1].vertices.size(), 9u) << "4 and 3 vertices and the bridge's two";
        EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
    }
}

TEST_F(CubicompTest, DamagedFilesEndWithTheirMessages)
{
    // The table holds eight vertices, so 7 is the last valid number. The cut at 150 falls inside
    // the first floating vertex, which runs from 128 to 154.
    const std::vector<Refusal> cases = {
        {"another signature", Cubicomp(true, kVertices, {{0, {{0, 1, 2}}}}, 0x1234), "This is not a Cubicomp file: 4660"},
        {"a vertex number past the table", Cubicomp(true, kVertices, {{0, {{0, 1, 8}}}}), "Vertex out of range: 8"},
        {"no records", Cubicomp(true, kVertices, {}), kMessageNothingRead},
        {"vertices cut short", Cubicomp(false, kVertices, {}).substr(0, 150),
         "Attempted to read past the end of the file at position: 150"},
    };
    ExpectRefusals(cases, kImportCubicomp, "model.cub");
}

}  // namespace
