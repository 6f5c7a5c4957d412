// Film roll files: the entity and mesh chains read in file order into one group, the offsets
// that end a chain, and the tags and indices that end the import.

#include "OldFormatBytes.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Builds film roll files byte by byte and imports them through the session fixture, to pin down
// the order in which records are read, what ends a chain and which message each kind of damage
// gives. Roll puts a 110-byte head before the records, so the first record sits at offset 110, and
// the offsets given to Roll, Entity and Mesh count from the start of the file. The tag parameters
// default to the letters the reader accepts; the damage test swaps one at a time.
class FilmRollTest : public OldFormatSession {};

using Polygon = std::vector<Point>;

std::string Head(char tag, uint32_t next)
{
    // Seven bytes: one of tag, two of zero, four of offset. Mesh counts on this 7 when it works
    // out where its vertex list starts.
    return std::string(1, tag) + LE16(0) + LE32(next);
}

std::string Entity(uint32_t next, const std::vector<Polygon>& polygons, char faceTag = 'F',
                   char vertexTag = 'V')
{
    std::string r = Head('E', next) + LE16(uint32_t(polygons.size()));
    for (const Polygon& p : polygons) {
        // The 5 is the colour index, and facets in Mesh carry 3, so the check for white polygons
        // covers two different indices.
        r += std::string(1, faceTag) + LE16(0) + LE16(5) + LE16(uint32_t(p.size()));
        for (const Point& v : p)
            r += std::string(1, vertexTag) + LEDouble(v.x) + LEDouble(v.y) + LEDouble(v.z);
    }
    return r;
}

// A mesh record with its vertex list right behind its facets, for a record at `at`.
std::string Mesh(uint32_t at, uint32_t next, const std::vector<Point>& vertices,
                 const std::vector<std::vector<int>>& facets, char vertexTag = 'X', char listTag = 'V',
                 char facetTag = 'P')
{
    std::string f;
    for (const auto& facet : facets) {
        f += std::string(1, facetTag) + LE16(0) + LE16(3) + LE16(uint32_t(facet.size()));
        for (int i : facet)
            f += std::string(1, vertexTag) + LE16(uint32_t(i));
    }
    // The facets must be built first, as their size moves the list: 15 bytes of fields, then the
    // facets. For the mesh at 201 in Interleaved, two triangles take 2 * 16 = 32 bytes, so the
    // list is at 201 + 15 + 32 = 248.
    const uint32_t listAt = at + 7 + 2 + 4 + 2 + uint32_t(f.size());
    std::string list;
    for (const Point& v : vertices)
        list += std::string(1, listTag) + LEDouble(v.x) + LEDouble(v.y) + LEDouble(v.z);
    return Head('M', next) + LE16(uint32_t(vertices.size())) + LE32(listAt) +
           LE16(uint32_t(facets.size())) + f + list;
}

std::string Roll(uint32_t entities, uint32_t meshes, const std::string& records,
                 const std::string& line = "AutoCAD/AutoShade Film roll\r\n")
{
    std::string head = line;
    // Any first line is brought to 102 bytes, so a test can change its text without moving the two
    // offsets or the records behind them.
    head.resize(102, ' ');
    return head + LE32(entities) + LE32(meshes) + records;
}

const Polygon kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const Polygon kFar = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
const std::vector<Point> kSquare = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};

// An entity, a mesh and an entity, the entities one chain and the mesh the other.
std::string Interleaved()
{
    // Built only to be measured: the offset has a fixed width, so the real first entity, which
    // names lastAt, is as long. That is 91 bytes, which puts the mesh at 201 and, after its 147
    // bytes, the last entity at 348.
    const std::string first = Entity(0, {kTriangle});
    const uint32_t meshAt = 110 + uint32_t(first.size());
    const std::string mesh = Mesh(meshAt, 0, kSquare, {{0, 1, 2}, {0, 2, 3}});
    const uint32_t lastAt = meshAt + uint32_t(mesh.size());
    return Roll(110, meshAt, Entity(lastAt, {kTriangle}) + mesh + Entity(0, {kFar, {}}));
}

TEST_F(FilmRollTest, ChainsAreReadInFileOrder)
{
    ASSERT_TRUE(Import(Interleaved(), kImportFilmRoll, "model.flm")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    const auto polygons = AllPolygons();
    ASSERT_EQ(polygons.size(), 4u) << "the empty polygon is passed over";
    // Reading one chain after the other would put kFar second or first; here the mesh's two
    // triangles must stand between the two entities' polygons.
    EXPECT_TRUE(SameCycle(polygons[0], kTriangle));
    EXPECT_TRUE(SameCycle(polygons[1], {kSquare[0], kSquare[1], kSquare[2]}));
    EXPECT_TRUE(SameCycle(polygons[2], {kSquare[0], kSquare[2], kSquare[3]}));
    EXPECT_TRUE(SameCycle(polygons[3], kFar));
    for (const PolygonView& p : groups[0].polygons)
        EXPECT_EQ(p.colour, 0xFFFFFFFFu) << "white whatever the index";
}

TEST_F(FilmRollTest, OffsetsThatEndAChain)
{
    struct Case {
        const char* what;
        std::string bytes;
        size_t polygons;
    };
    // The record at 110 names itself, or a record behind it, as the next one.
    const std::string self = Roll(110, 0, Entity(110, {kTriangle}));
    // Offset 50 lies inside the padded text head, before the record at 110.
    const std::string backwards = Roll(110, 0, Entity(50, {kTriangle}));
    // The file is 110 + 91 = 201 bytes long, so 99999 is far past its end.
    const std::string outside = Roll(110, 0, Entity(99999, {kTriangle}));
    const Case cases[] = {
        {"a record naming itself", self, 1},
        {"a record naming one behind it", backwards, 1},
        {"an offset past the end", outside, 1},
        {"another tag ends the reading", Roll(110, 0, Entity(200, {kTriangle}) + std::string(200, 'Q')), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Import(c.bytes, kImportFilmRoll, "model.flm")) << Shown();
        EXPECT_EQ(AllPolygons().size(), c.polygons);
    }
}

TEST_F(FilmRollTest, DamagedFilesEndWithTheirMessages)
{
    // The number in a tag message is the character code found, as 71 for 'G'. The mesh has four
    // vertices, so index 4 is the first one out of range. The last file stops right after its
    // vertex count: 110 + 7 + 2 + 7 = 126, the position reported.
    const std::vector<Refusal> cases = {
        {"both offsets 0", Roll(0, 0, Entity(0, {kTriangle})), kMessageNothingRead},
        {"another first line", Roll(110, 0, Entity(0, {kTriangle}), "AutoCAD Film roll\r\n"), kMessageNothingRead},
        {"a polygon without its tag", Roll(110, 0, Entity(0, {kTriangle}, 'G')), "Bad polygon tag: 71"},
        {"a vertex without its tag", Roll(110, 0, Entity(0, {kTriangle}, 'F', 'W')), "Bad vertex tag: 87"},
        {"a facet vertex without its tag", Roll(0, 110, Mesh(110, 0, kSquare, {{0, 1, 2}}, 'Y')), "Bad vertex tag: 89"},
        {"a vertex list entry without its tag", Roll(0, 110, Mesh(110, 0, kSquare, {{0, 1, 2}}, 'X', 'W')),
         "Bad coordinate tag: 87"},
        {"a facet without its tag", Roll(0, 110, Mesh(110, 0, kSquare, {{0, 1, 2}}, 'X', 'V', 'Q')),
         "Bad facet tag: 81"},
        {"a facet index past the vertices", Roll(0, 110, Mesh(110, 0, kSquare, {{0, 1, 4}})), "Vertex out of range: 4"},
        {"a polygon of 30000 vertices", Roll(110, 0, Head('E', 0) + LE16(1) + "F" + LE16(0) + LE16(0) + LE16(30000)),
         "Attempted to read past the end of the file at position: 126"},
    };
    ExpectRefusals(cases, kImportFilmRoll, "model.flm");
}

}  // namespace
