// ZING files: the vertex table in sixteenths, faces whose indices run backwards from the end
// of the index list, records passed over, and the offsets and counts checked against the file.

#include "OldFormatBytes.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

class ZINGTest : public OldFormatSession {};

struct ZFace {
    // Running byte count of the two-byte indices up to the end of this face: three indices give 6,
    // four more give 14. Bytes() does not derive it, so a test can make it disagree with the
    // indices.
    uint32_t end;  // E
    // With 1 here the record is passed over, yet its indices still take up room in the list.
    uint8_t flag;
    std::vector<int32_t> indices;
};

struct ZFile {
    std::vector<std::vector<int32_t>> vertices;
    std::vector<ZFace> faces;
    std::string version = "Pro3D 0001";

    std::string Bytes() const
    {
        std::string v, f, list;
        for (const auto& p : vertices)
            v += BE16(uint32_t(p[0])) + BE16(uint32_t(p[1])) + BE16(uint32_t(p[2]));
        std::vector<int32_t> all;
        for (const ZFace& face : faces) {
            // A record takes 12 bytes; the 10, 20, 30 are the red, green and blue the first test
            // expects back as 0A141E.
            f += BE32(face.end) + U8(face.flag) + U8(10) + U8(20) + U8(30) + BE32(0);
            all.insert(all.end(), face.indices.begin(), face.indices.end());
        }
        // The joined list is written back to front, so the first index of the first face becomes
        // the last two bytes of the file.
        for (auto i = all.rbegin(); i != all.rend(); ++i)
            list += BE16(uint32_t(*i));
        // 10 bytes of version, 2 zeros and six 32-bit words make 36, so a replacement version must
        // keep ten characters.
        const uint32_t vertexStart = 36;
        const uint32_t faceStart = vertexStart + uint32_t(v.size());
        const uint32_t faceEnd = faceStart + uint32_t(f.size());
        const uint32_t listEnd = faceEnd + uint32_t(list.size());
        // The face table's start lands at byte 24 and its end at byte 28, which the damaged files
        // overwrite by position.
        return version + std::string(2, '\0') + BE32(listEnd) + BE32(0) + BE32(vertexStart) +
               BE32(faceStart) + BE32(faceEnd) + BE32(0) + v + f + list;
    }
};

const std::vector<std::vector<int32_t>> kVertices = {
    {0, 0, 0}, {16, 0, 0}, {16, 16, 0}, {0, 16, 0}, {33, -33, 16}};

TEST_F(ZINGTest, FacesTakeTheirIndicesDownward)
{
    ZFile file;
    file.vertices = kVertices;
    file.faces = {{6, 0, {0, 1, 2}}, {14, 0, {0, 2, 3, 4}}};
    ASSERT_TRUE(Import(file.Bytes(), kImportZING, "model.zng")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "model.zng 1");
    const auto polygons = AllPolygons();
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(SameCycle(polygons[0], {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_TRUE(SameCycle(polygons[1], {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, -2, 1}}))
        << "(33, -33, 16) in sixteenths, toward zero";
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF0A141Eu);

    // A record passed over builds nothing, but the next face starts where its indices end.
    file.faces = {{6, 1, {4, 4, 4}}, {12, 0, {0, 1, 2}}};
    ASSERT_TRUE(Import(file.Bytes(), kImportZING, "model.zng")) << Shown();
    ASSERT_EQ(AllPolygons().size(), 1u);
    EXPECT_TRUE(SameCycle(AllPolygons()[0], {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
}

TEST_F(ZINGTest, DamagedFilesEndWithTheirMessages)
{
    ZFile good;
    good.vertices = kVertices;
    good.faces = {{6, 0, {0, 1, 2}}};
    ZFile version = good;
    version.version = "Pro3D 0002";
    ZFile out = good;
    // Five vertices make 4 the last valid index.
    out.faces = {{6, 0, {0, 1, 5}}};
    ZFile decreasing = good;
    // E falls from 6 to 2 at the second record, and the message counts records from one.
    decreasing.faces = {{6, 0, {0, 1, 2}}, {2, 0, {}}};
    ZFile pastStart = good;
    // The whole file is 84 bytes, so going back 600 from the end of the list leaves it.
    pastStart.faces = {{600, 0, {0, 1, 2}}};
    std::string tableOutside = good.Bytes();
    tableOutside.replace(24, 4, BE32(100000));
    std::string tablesCrossed = good.Bytes();
    // The face table starts at 36 + 5 * 6 = 66, so an end of 40 lies inside the file but before
    // the start.
    tablesCrossed.replace(28, 4, BE32(40));
    const std::vector<Refusal> cases = {
        {"another version", version.Bytes(), "Wrong ZING file version Pro3D 0002"},
        {"an index past the vertices", out.Bytes(), "Vertex out of range: 5"},
        {"a decreasing E", decreasing.Bytes(), "Bad ZING face record: 2"},
        {"an E past the start of the file", pastStart.Bytes(), "Bad ZING face record: 1"},
        {"a table outside the file", tableOutside, "ZING offset outside the file: 100000"},
        {"the face table ending before it starts", tablesCrossed, "ZING offset outside the file: 40"},
        {"a header cut short", good.Bytes().substr(0, 20), "ZING offset outside the file: 36"},
        {"an empty file", "", "Wrong ZING file version "},
    };
    ExpectRefusals(cases, kImportZING, "model.zng");
}

}  // namespace
