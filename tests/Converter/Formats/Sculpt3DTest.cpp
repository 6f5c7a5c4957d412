// Sculpt3D scenes and Imagine objects: files laid out chunk by chunk, the messages of the
// files that are refused, the scene written for a small model, and a scene with a hierarchy
// through the headless tool and back.

#include "DumpedModel.h"
#include "FormatSession.h"
#include "ModelBuilder.h"
#include "Sculpt3DBytes.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace fact;

namespace {

// A group's name is kept with its length in the first byte and the text after it, so the string is
// built from both and needs no closing zero. A group without a parent gives "-", which lets a test
// compare top-level groups the same way as children.
std::string ParentName(const ModelGroup* g)
{
    return g->parent ? std::string(reinterpret_cast<const char*>(g->parent->info.name + 1),
                                   g->parent->info.name[0])
                     : "-";
}

// Fixed point of 16 fraction bits, read x 1.52588e-05, comes within a few millionths. The
// corners are compared as a set: closing the group may turn a face to agree with its
// neighbours.
void ExpectNear(std::vector<Point> actual, std::vector<Point> expected)
{
    // The loop below indexes both lists by the size of one, so unequal sizes must end the helper
    // here. The assertion leaves this function only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    auto order = [](const Point& a, const Point& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    };
    // Rounding to four decimals comes before the sort, because the order is decided by x first. Of
    // two corners with x = 0, one read as 0.00002 would otherwise sort by that noise instead of by
    // its y. Here 0.00002 x 10000 = 0.2 rounds to 0, and a 1 read as 1.0000007 becomes 1 again.
    for (Point& p : actual)
        p = {std::round(p.x * 1e4f) / 1e4f, std::round(p.y * 1e4f) / 1e4f, std::round(p.z * 1e4f) / 1e4f};
    std::sort(actual.begin(), actual.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4) << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-4) << i;
    }
}

class Sculpt3DTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        // Changed after the base's set-up, so that each test of this class starts with the sharing
        // of coordinates off.
        state->shareCoordinates = 0;
    }

    // Scenes of the forms Scn2, SC3D and Scen and Imagine's TDDD all go in under the same import
    // kind and file name, so the reader has to tell them apart by their content. The file name
    // also shows up in the default group name, "scene.sc3 1".
    bool ImportIFF(const std::string& bytes) { return Import(bytes, kImportSculpt3D, "scene.sc3"); }
};

// Has no import session of its own: its test works through files on disk and the text that the
// tool prints.
class Sculpt3DTool : public ::testing::Test {};

// Three hierarchy entries and three faces become two groups, as "Spare" has no face. The face 3,
// 4, 0 mixes vertices of objects 2 and 1 and is expected in "Hand".
TEST_F(Sculpt3DTest, SceneObjectsBecomeGroups)
{
    ASSERT_TRUE(ImportIFF(SceneFile())) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Arm");
    EXPECT_EQ(groups[1].name, "Hand");
    EXPECT_EQ(ParentName(gModelMemory.firstGroup), "-");
    // "Hand" gives its parent as 1, which counts the hierarchy's entries from 0 with "Spare"
    // included. The link must still reach "Arm", though "Arm" is the first group of the model.
    EXPECT_EQ(ParentName(gModelMemory.firstGroup->next), "Arm");
    // Faces are kept head first: the last face of an object comes first. Numbers below 1 and
    // past the last vertex are held to the first and the last.
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    // The third face of the file, -1, 2, 99, with five vertices: -1 is held to 0 and 99 to 4,
    // which gives (0, 0, 0), (0, 1, 0) and 8128 / 4064 = 2 along x.
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {0, 1, 0}, {2, 0, 0}}));
    // The file's three colour bytes keep their order below a top byte of FF.
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF0000FFu);
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFFFF0000u);
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    EXPECT_EQ(groups[1].polygons[0].vertices, (std::vector<Point>{{0, 0, 1}, {2, 0, 0}, {0, 0, 0}}));
}

TEST_F(Sculpt3DTest, FacesOfNoObjectAndOlderChunks)
{
    // 'SC3D' with short faces ('SFac'), a 'VNAM' that names no object and an old 'HIER'; the
    // face lands in the unnamed object, whose group has the default name.
    const std::string faces = BE16(0) + BE16(1) + BE16(2) + BE24(0x102030) + U8(0);
    // An old entry is 28 bytes: the parent, 10 bytes of name filled up with zeros, and 16 more.
    // The string needs its length given, or it would end at the first zero. This sole entry is
    // object 0, while the vertex is given to object 5, so "Thing" gets no group.
    const std::string hier = BE16(0xFFFF) + std::string("Thing\0\0\0\0\0", 10) + std::string(16, '\0');
    ASSERT_TRUE(ImportIFF(Form("SC3D", SceneVertices({{0, 0, 0}, {kUnit, 0, 0}, {0, kUnit, 0}}) +
                                            IFF("VNAM", BE16(0) + BE16(5)) + IFF("SFac", faces) +
                                            IFF("HIER", hier))))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "scene.sc3 1");
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF102030u);

    // 'Scen' keeps a byte after each name's length byte in 'Hier'.
    const std::string scen = HierEntry(-1, "").substr(0, 40) + U8(4) + U8(0) + "Solo";
    // The entry above takes the first 40 bytes of HierEntry, which leaves out its zero length
    // byte, then adds the length 4, the extra byte and the name. Unlike the 'Hier' of SceneFile,
    // this one has no count in front. Vertex 0 is given to object 0, so this time the entry's name
    // reaches the group.
    ASSERT_TRUE(ImportIFF(Form("Scen", SceneVertices({{0, 0, 0}, {kUnit, 0, 0}, {0, kUnit, 0}}) +
                                           IFF("LVNa", BE32(0) + BE16(0)) +
                                           IFF("LFac", LongFace(0, 1, 2, 0)) + IFF("Hier", scen))))
        << Shown();
    ASSERT_EQ(ModelGroups().size(), 1u);
    EXPECT_EQ(ModelGroups()[0].name, "Solo");
}

TEST_F(Sculpt3DTest, EveryFaceAndVertexNameChunk)
{
    // Laid out by hand because SceneVertices writes the id as "Vert". Three vertices of three
    // 4-byte numbers make the 36 bytes.
    const std::string vertices = "VERT" + BE32(36) + BE32(0) + BE32(0) + BE32(0) + BE32(kUnit) + BE32(0) +
                                 BE32(0) + BE32(0) + BE32(kUnit) + BE32(0);
    const std::string wide = BE32(0) + BE32(1) + BE32(2) + BE24(0x112233) + U8(0);
    const std::string narrow = BE16(0) + BE16(1) + BE16(2) + BE24(0x112233) + U8(0);
    struct Case {
        const char* id;
        std::string record;
    };
    // The records differ in length: 16 bytes for the wide ones, 10 for the narrow ones, and 4 more
    // for each of the two ids that begin with c. With a wrong length the reader would find another
    // number of faces or take its second face from the wrong place. 'LFac' below holds 2 x 16 + 3
    // = 35 bytes, an odd size, so IFF also adds a pad byte.
    const Case faces[] = {{"FACE", wide}, {"LFac", wide}, {"cFLT", wide + BE32(9)},
                          {"SFac", narrow}, {"cFST", narrow + BE32(9)}};
    // Each gives vertex 1 to object 0. The first two use two bytes for the vertex number, 'LVNa'
    // four.
    const Case names[] = {{"VNAM", BE16(1) + BE16(0)}, {"SVNa", BE16(1) + BE16(0)}, {"LVNa", BE32(1) + BE16(0)}};
    for (const Case& face : faces) {
        for (const Case& name : names) {
            SCOPED_TRACE(std::string(face.id) + " " + name.id);
            // Two records, the second's remainder of 3 bytes left over; the vertex names put
            // the face into the object "Only".
            const std::string hier = BE16(0xFFFF) + std::string("Only\0\0\0\0\0\0", 10) + std::string(16, '\0');
            ASSERT_TRUE(ImportIFF(Form("SC3D", vertices + IFF(face.id, face.record + face.record + "abc") +
                                                   IFF(name.id, name.record) + IFF("HIER", hier))))
                << Shown();
            const std::vector<GroupView> groups = ModelGroups();
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].name, "Only");
            // The same face twice stays two polygons; the duplicate is not dropped.
            ASSERT_EQ(groups[0].polygons.size(), 2u);
            EXPECT_EQ(groups[0].polygons[0].colour, 0xFF112233u);
            EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
        }
    }
}

TEST_F(Sculpt3DTest, ImagineObjects)
{
    ASSERT_TRUE(ImportIFF(ImagineFile())) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "EighteenCharacters");
    // A face names three edges. The first face's edges, 0-1, 1-2 and 2-0, give points 0, 1 and 2.
    // The second face's are 1-0, 0-1 and 1-3: the first two hold the same pair, so point 3 comes
    // from the last. Unlike a scene's faces, these are expected in the order of the file.
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    ExpectNear(groups[0].polygons[0].vertices, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF0A141Eu);
    // The file's (1, 2, 3) is the model's (1, 3, 2); it is the third point of the second face.
    ExpectNear(groups[0].polygons[1].vertices, {{1, 0, 0}, {0, 0, 0}, {1, 3, 2}});
    // The colour list has one entry, so the second face has none to take and is white.
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFFFFFFFFu);
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    // Two exchanges follow each other here: the point (1, 0, 0) becomes (0, 1, 0) through the
    // object's axes, then (0, 0, 1) as y and z change places for the model.
    ExpectNear(groups[1].polygons[0].vertices, {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFC80000u);
}

TEST_F(Sculpt3DTest, FilesThatAreRefused)
{
    const std::string three = SceneVertices({{0, 0, 0}, {kUnit, 0, 0}, {0, kUnit, 0}});
    const std::string face = IFF("LFac", LongFace(0, 1, 2, 0));
    // Wraps the chunks of one object in a complete Imagine file, so that a case lists just the
    // chunks whose order or numbers matter.
    auto desc = [](const std::string& body) { return Form("TDDD", IFF("OBJ ", IFF("DESC", body))); };
    const std::string points = ImaginePoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::string edges = Counted("EDGE", {0, 1, 1, 2, 2, 0}, 2);
    const std::string faces = Counted("FACE", {0, 1, 2}, 3);
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // The number after a message depends on the message. For a wrong file it is the four letters
    // as one big-endian number: "JUNK" is 0x4A554E4B = 1247104587. For vertex chunks it is the
    // place just past the offending chunk's header: 12 bytes of form header + 44 of the first
    // 'Vert' + 8 = 64, and 12 + 8 = 20 when the faces come first. Edge index 3 is the first one
    // past the three edges.
    const Case cases[] = {
        {"not IFF", "JUNK" + std::string(20, '\0'), "Not an IFF file: 1247104587\n"},
        {"another form", Form("ILBM", three + face), "Wrong IFF file type: 1229734477\n"},
        {"two vertex chunks", Form("Scn2", three + three + face), "VERT encountered twice: 64\n"},
        {"faces first", Form("Scn2", face + three), "No VERT records found: 20\n"},
        {"no faces", Form("Scn2", three), std::string(kMessageNothingRead) + "\n"},
        {"no vertices", Form("Scn2", ""), std::string(kMessageNothingRead) + "\n"},
        {"a missing edge", desc(points + edges + Counted("FACE", {0, 1, 3}, 3)),
         "Polygon edge index out of range: 3\n"},
        {"points after edges", desc(points + edges + points), "PNTS chunk found after EDGE chunk: 3\n"},
        {"edges after faces", desc(points + edges + faces + edges), "EDGE chunk found after FACE chunk: 1\n"},
    };
    // The whole of what was shown is compared, so a second message for the same file would fail
    // the case too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportIFF(c.bytes));
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(Sculpt3DTest, WrittenScene)
{
    // The builder's polygons count their corners from 1 within the group, while the expected faces
    // count from 0 through the whole file: the second group's 1, 2, 3 become 3, 4, 5.
    BuildModel({{"a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}, 0xFFFF0000}}},
                {"b", {{0, 0, 1}, {1, 0, 1}, {0.5f, 1, 1}}, {{{1, 2, 3}, 0xFF00FF00}}}});
    std::string bytes;
    ASSERT_TRUE(Export(&bytes, "written.sc3", kExportSculpt3D)) << Shown();
    const int32_t u = kUnit;
    // The count of 3 includes an unnamed entry in front of the two groups, so "a" is object 1 and
    // "b" object 2. That entry is 4 + 37 = 41 bytes, as long as any entry with an empty name.
    const std::string hier = BE16(3) + HierEntry(-1, "").substr(0, 4) + std::string(37, '\0') +
                             BE16(0xFFFF) + BE16(10) + std::string(36, '\0') + U8(1) + "a" +
                             BE16(0xFFFF) + BE16(10) + std::string(36, '\0') + U8(1) + "b";
    std::string names;
    for (int i = 0; i < 6; ++i)
        names += BE32(uint32_t(i)) + BE16(i < 3 ? 1 : 2);
    // The 0.5 of the second group is written as 4064 / 2 = 2032, and the top byte of each colour
    // is left out.
    const std::string expected =
        Form("Scn2", SceneVertices({{0, 0, 0}, {u, 0, 0}, {0, u, 0}, {0, 0, u}, {u, 0, u}, {u / 2, u, u}}) +
                         IFF("LVNa", names) +
                         IFF("LFac", LongFace(0, 1, 2, 0xFF0000) + LongFace(3, 4, 5, 0x00FF00)) +
                         IFF("Hier", hier));
    EXPECT_EQ(bytes, expected);
}

TEST_F(Sculpt3DTool, ThroughTheToolAndBackWithItsHierarchy)
{
    WriteWholeFile("scene.sc3", SceneFile());
    const RunResult first = RunTool({"--import", "18", "scene.sc3"});
    ASSERT_EQ(first.code, kToolSuccess) << first.err;
    const RunResult written =
        RunTool({"--import", "18", "--export", "6", "--output", "again.sc3", "scene.sc3"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    // The written scene is told by its content.
    const RunResult second = RunTool({"again.sc3"});
    ASSERT_EQ(second.code, kToolSuccess) << second.err;
    const std::vector<DumpedGroup> before = DumpedGroups(first.out), after = DumpedGroups(second.out);
    ASSERT_EQ(after.size(), 2u);
    ASSERT_EQ(before.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(after[g].name, before[g].name);
        EXPECT_EQ(after[g].parent, before[g].parent) << "the first group's child stays its child";
        ASSERT_EQ(after[g].polygons.size(), before[g].polygons.size());
        // An object's faces are kept last first, so each reading turns their order round.
        const size_t n = before[g].polygons.size();
        for (size_t p = 0; p < n; ++p) {
            const DumpedPolygon& a = after[g].polygons[n - 1 - p];
            const DumpedPolygon& b = before[g].polygons[p];
            EXPECT_EQ(a.colour, b.colour);
            ASSERT_EQ(a.vertices.size(), 3u);
            // The largest coordinate, 2, is 8128 in the file and reads as about 2.00000006, well
            // inside the tolerance.
            for (size_t v = 0; v < 3; ++v) {
                // Written x 4064 as integers, read x 0.000246063.
                EXPECT_NEAR(a.vertices[v].x, b.vertices[v].x, 1e-6);
                EXPECT_NEAR(a.vertices[v].y, b.vertices[v].y, 1e-6);
                EXPECT_NEAR(a.vertices[v].z, b.vertices[v].z, 1e-6);
            }
        }
    }
    // Comparing the two runs with each other would also pass if both had lost the hierarchy, so
    // the parent itself is checked as well: the first group, counted from 1.
    EXPECT_EQ(after[1].parent, 1);
}

}  // namespace
