// Wavefront OBJ text and its binary NObj form: the statements read, the messages of damaged
// files, the layout written, and models written and read back.

#include "FormatSession.h"
#include "ModelBuilder.h"
#include "ToolRun.h"

#include "FormatsInputs.h"
#include "GroupInformation.h"
#include "ModelChecksum.h"
#include "PagesAhead.h"
#include "StringHelpers.h"
#include "Wavefront/WavefrontFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>


using namespace fact;

namespace {

// Feeds OBJ text and binary NObj bytes to the Wavefront reader, and models to its writer, and
// compares the model, messages or bytes that come out. SetUp turns sharing and smoothing off,
// which Vertex relies on to find a corner's record by counting; a test wanting other settings
// makes them afterwards. The in-place conversions are checked twice: token by token against
// TextToDouble and TextToInt, then on whole files read both ways. NObj files are put together from
// small byte builders and enter through the same import call as text.
class WavefrontTest : public FormatSession {
protected:
    // The base class runs first, so nothing it sets can override the settings made here.
    void SetUp() override
    {
        FormatSession::SetUp();
        // The reader's own coordinates, normals and textures, as the file gives them.
        state->shareCoordinates = 0;
        state->smoothing = 0;
    }

    // The name matters beyond the file: faces that come before any g statement land in a group
    // named after it, as in "model.obj 1".
    bool ImportOBJ(const std::string& text, const std::string& name = "model.obj")
    {
        return Import(text, kImportWavefront, name);
    }

    // The check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
    // After a failed export the caller therefore goes on with whatever bytes holds. The file name
    // shows up again in the first line of the written text.
    std::string ExportOBJ()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.obj", kExportWavefront)) << Shown();
        return bytes;
    }
};

// Finds the record of one polygon corner by adding up the sizes of the polygons before it: with
// polygons of 3 and 4 corners, corner 2 of polygon 1 is record 3 + 2 = 5. With sharing on, the
// records would no longer line up with the corners. Both numbers count from 0; a record past the
// end throws from at().
const ModelCoordinate& Vertex(const GroupView& g, size_t polygon, size_t vertex)
{
    // Sharing is off: coordinates are made one per polygon vertex, in order.
    size_t at = 0;
    for (size_t p = 0; p < polygon; ++p)
        at += g.polygons[p].vertices.size();
    return g.records.at(at + vertex);
}

TEST_F(WavefrontTest, StatementsOfEachKindShareTheirRecordsByNumber)
{
    // Texture coordinates and normals given before the positions still pair by number.
    ASSERT_TRUE(ImportOBJ("vt 0.5 0.25\nvn 0 1 0\nvt 0.75 1\nv 1 2 3\nv 4 5 6\nv 7 8 10\n"
                          "vn 1 0 0\nvn 0 0 -1\nvn 0.6 0.8 0\nvt 0.1 0.2\nvt 0.3 0.4\n"
                          "f 1/2/2 2/3/3 3/4/4\n"))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    const GroupView& g = groups[0];
    ASSERT_EQ(g.polygons.size(), 1u);
    EXPECT_EQ(g.polygons[0].vertices, (std::vector<Point>{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}));
    EXPECT_EQ(g.polygons[0].colour, 0xFFFFFFFFu);
    // The first corner is 1/2/2: the second vt, 0.75 1, and the second vn, 1 0 0. A vt of two
    // numbers leaves the third at 0. The last corner, 3/4/4, names the fourth vt and vn, which
    // stand after the positions and exceed their count of three, so each table must be numbered by
    // itself.
    const ModelCoordinate& a = Vertex(g, 0, 0);
    EXPECT_EQ(Point({a.texture[0], a.texture[1], a.texture[2]}), (Point{0.75f, 1, 0}));
    EXPECT_EQ(Point({a.normal[0], a.normal[1], a.normal[2]}), (Point{1, 0, 0}));
    const ModelCoordinate& c = Vertex(g, 0, 2);
    EXPECT_EQ(Point({c.texture[0], c.texture[1], c.texture[2]}), (Point{0.3f, 0.4f, 0}));
    EXPECT_EQ(Point({c.normal[0], c.normal[1], c.normal[2]}), (Point{0.6f, 0.8f, 0}));
    EXPECT_NE(g.flags & kGroupHasTexture, 0u) << "faces naming texture vertices";
}

TEST_F(WavefrontTest, ElementForms)
{
    struct Case {
        const char* what;
        const char* face;
        std::vector<Point> vertices;
        Point texture0;  // of the first vertex
        Point normal0;
    };
    // Records 1 to 5: positions (k, 0, 0) and (k, 1, 0) in turn, textures (k/10, 0), normals
    // (0, 0, 1) for k = 5 and (0, 1, 0) otherwise.
    const std::string table =
        "v 1 0 0\nv 2 1 0\nv 3 0 0\nv 4 1 0\nv 5 0 0\n"
        "vt 0.1 0\nvt 0.2 0\nvt 0.3 0\nvt 0.4 0\nvt 0.5 0\n"
        "vn 0 1 0\nvn 0 1 0\nvn 0 1 0\nvn 0 1 0\nvn 0 0 1\n";
    // Each face is appended to the same table of five records. With five vertices read, -3 means 5
    // - 3 + 1 = 3, so "f -3 -2 -1" is the face 3 4 5. Corners that name no texture take the one
    // with the vertex's number: "2//5" gets 0.2. In the last row the 4 after the slashes must not
    // become a corner.
    const Case cases[] = {
        {"vertex/texture/normal", "f 1/1/5 2/2/5 3/3/5", {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}},
         {0.1f, 0, 0}, {0, 0, 1}},
        {"vertex//normal takes the vertex's own texture", "f 2//5 3//5 4//5",
         {{2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, {0.2f, 0, 0}, {0, 0, 1}},
        {"negative indices count back from the last read", "f -3 -2 -1",
         {{3, 0, 0}, {4, 1, 0}, {5, 0, 0}}, {0.3f, 0, 0}, {0, 1, 0}},
        {"a continued line", "f 1/1/1 2/2/2 \\\n 3/3/3", {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}},
         {0.1f, 0, 0}, {0, 1, 0}},
        {"the list ends at a slash token", "fo 1 2 3 // 4", {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}},
         {0.1f, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ImportOBJ(table + c.face + "\n")) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].polygons.size(), 1u);
        EXPECT_EQ(groups[0].polygons[0].vertices, c.vertices);
        const ModelCoordinate& v = Vertex(groups[0], 0, 0);
        EXPECT_EQ(Point({v.texture[0], v.texture[1], v.texture[2]}), c.texture0);
        // Normals are compared for the rows naming normal 5, which is the one that differs from
        // the other four; these are the first two rows.
        if (std::string(c.face).find("/5") != std::string::npos) {
            EXPECT_EQ(Point({v.normal[0], v.normal[1], v.normal[2]}), c.normal0);
        }
    }
}

TEST_F(WavefrontTest, NormalsCountAsGivenOnlyWhenEveryFaceHasThem)
{
    // One group whose faces all name normals keeps them; one with a face without normals
    // gets its normals computed (the face lies in the x-y plane); two-vertex polygons without
    // normals do not count.
    ASSERT_TRUE(ImportOBJ("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0.6 0 0.8\n"
                          "g kept\nf 1//1 2//1 3//1\nl 1 2\n"
                          "g computed\nf 1//1 2//1 3//1\nf 1 2 3\n"))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "kept");
    for (size_t i = 0; i < 3; ++i) {
        const ModelCoordinate& c = Vertex(groups[0], 0, i);
        EXPECT_EQ(Point({c.normal[0], c.normal[1], c.normal[2]}), (Point{0.6f, 0, 0.8f}));
    }
    // All six corners of the group are looked at. The first face did name normal (0.6, 0, 0.8),
    // but the second face has none, so the whole group gets the computed (0, 0, 1).
    for (const ModelCoordinate& c : groups[1].records)
        EXPECT_EQ(Point({c.normal[0], c.normal[1], c.normal[2]}), (Point{0, 0, 1}));
    EXPECT_EQ(groups[1].flags & kGroupHasTexture, 0u) << "no face names a texture vertex";
}

TEST_F(WavefrontTest, GroupsLinesAndPoints)
{
    // The name of a g statement ends at the exclamation mark or the slash: "Body ! a comment"
    // gives Body, "Lid/part" gives Lid. The last g differs from the first in case alone.
    ASSERT_TRUE(ImportOBJ("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\n"
                          "f 1 2 3\n"
                          "g Body ! a comment\nl 1 2 3\n"
                          "g Lid/part\nl 7\np 5 6\n"
                          "g BODY\nf 1 3 4\n"))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    // Four stretches of statements make three groups, because BODY is matched to Body without
    // regard to case; the spelling met first stays.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "model.obj 1") << "before any g statement: the default name";
    EXPECT_EQ(groups[1].name, "Body");
    EXPECT_EQ(groups[2].name, "Lid");
    // A line through n vertices becomes n - 1 polygons of two vertices: "l 1 2 3" gives 1-2 and
    // 2-3. The third polygon is the face given after Lid, so it is added behind the ones the group
    // had already.
    const std::vector<PolygonView>& body = groups[1].polygons;
    ASSERT_EQ(body.size(), 3u) << "g BODY continues Body";
    EXPECT_EQ(body[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(body[1].vertices, (std::vector<Point>{{1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(body[2].vertices.size(), 3u);
    // "p 5 6" makes one polygon per vertex, not a polygon of two; with the single point from "l 7"
    // in front of them that is three.
    const std::vector<PolygonView>& lid = groups[2].polygons;
    ASSERT_EQ(lid.size(), 3u);
    EXPECT_EQ(lid[0].vertices, (std::vector<Point>{{1, 1, 1}})) << "l 7: a single point";
    EXPECT_EQ(lid[1].vertices, (std::vector<Point>{{0, 0, 1}}));
    EXPECT_EQ(lid[2].vertices, (std::vector<Point>{{1, 0, 1}}));
}

TEST_F(WavefrontTest, DamagedFilesEndWithTheirMessages)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"a vertex of two numbers", "v 0 0 0\nv 1 2\nf 1 2 1\n", "Bad vertex on line number: 2"},
        {"a vertex cut by a comment", "# head\nv 1 2 !3\n", "Bad vertex on line number: 2"},
        {"no vertex at all", "f 1 2 3\n", "No vertex coordinates found in file"},
        {"an empty file", "", "No vertex coordinates found in file"},
        {"a face past the vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
         "Vertex out of range: 4"},
        {"a face before the vertices it names", "v 0 0 0\nf -2 1 1\n", "Vertex out of range: 0"},
        {"a line continued past the end", "v 0 0 0\nv 1 0 0\nf 1 2\\",
         "Bad vertex found in file: \"2\\\""},
        {"vertices without faces", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", kMessageNothingRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportOBJ(c.text));
        // Comparing the whole shown text, not just a part of it, also proves that no second
        // message follows the first.
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

// Positions at the ends of a float's range are read as they stand; numbers that are not
// finite (or beyond a float) are read as 0, and the reader says how many there were.
TEST_F(WavefrontTest, FarAndNonFiniteNumbers)
{
    // 3e38 is still below the largest float, about 3.4e38, so these far positions must come
    // through unchanged and without a report.
    ASSERT_TRUE(ImportOBJ("v 0 0 0\nv 3e38 0 0\nv 3e38 -3e38 0\nv 0 -3e38 0\nf 1 2 3\nf 1 3 4\n"))
        << Shown();
    EXPECT_EQ(Shown(), "");
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices[2], (Point{3e38f, -3e38f, 0}));

    ASSERT_TRUE(ImportOBJ("v 0 0 0\nv 1 0 0\nv 0 1 0\nv nan 2 inf\nv 1e39 1 1\n"
                          "f 1 2 3\nf 2 4 3\nf 1 5 3\n")) << Shown();
    // The three are nan and inf in vertex 4 and 1e39 in vertex 5, which is finite as a double but
    // not as a float. The import still succeeds, and the good numbers beside them are kept: vertex
    // 4 becomes (0, 2, 0) and vertex 5 becomes (0, 1, 1).
    EXPECT_EQ(Shown(), "Numbers that are not finite were read as 0: 3\n");
    groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 3u);
    EXPECT_EQ(groups[0].polygons[1].vertices[1], (Point{0, 2, 0}));
    EXPECT_EQ(groups[0].polygons[2].vertices[1], (Point{0, 1, 1}));
}

// Lines longer than the input buffer are read whole: a face of 70,000 corners keeps them
// all, a comment stays a comment whatever its tail says, a long group name is cut to the
// model's 31 characters.
TEST_F(WavefrontTest, LinesOfAnyLengthAreReadWhole)
{
    state->maxPolygonSize = 0;  // the face stays whole
    std::string vertices;
    // The x of each vertex is its own number, so a corner lost or repeated at a buffer's edge
    // shows in the corner count or in the last corner's position. Whole numbers of this size are
    // exact in a float.
    for (int i = 0; i < 70000; ++i)
        vertices += "v " + std::to_string(i) + " " + std::to_string(i % 3) + " 0\n";
    std::string face = "f";
    for (int i = 1; i <= 70000; ++i)
        face += " " + std::to_string(i);
    ASSERT_TRUE(ImportOBJ(vertices + face + "\n")) << Shown();
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    const std::vector<Point>& corners = groups[0].polygons[0].vertices;
    ASSERT_EQ(corners.size(), 70000u);
    EXPECT_EQ(corners.back(), (Point{69999, 69999 % 3, 0}));

    // The comment ends in what looks like a face. If the tail were taken for a new line, the model
    // would have a second polygon, 1 2 3, besides the real face 2 4 3.
    const std::string comment = "# " + std::string(300000, '-') + " f 1 2 3";
    ASSERT_TRUE(ImportOBJ("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n" + comment + "\nf 2 4 3\n"))
        << Shown();
    groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));

    ASSERT_TRUE(ImportOBJ("v 0 0 0\nv 1 0 0\nv 0 1 0\ng " + std::string(400000, 'n') +
                          "\nf 1 2 3\n"))
        << Shown();
    groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, std::string(31, 'n'));
}

TEST_F(WavefrontTest, TablesLargerThanTheModelMemoryAreRefused)
{
    // A model memory of 128 KB: each case's temporary data, or the groups built from it, do
    // not fit. Where the first element or the polygon's header runs out depends on the sizes;
    // either message of the statement may come.
    state->memorySize = kModelMemoryReserve + 0x20000;
    // Builds the long inputs by repeating one statement; the vertices the faces need are put in
    // front once, so the repeated statement is what fills the memory.
    auto repeat = [](const std::string& line, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += line;
        return text;
    };
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> messages;
    };
    // The last row has a quarter of the faces of the second one: few enough to be read, so the
    // memory runs out later, when the groups are built, and the message is another one.
    const Case cases[] = {
        {"vertices", repeat("v 1 2 3\n", 6000), {"Out of memory reading vertex: "}},
        {"faces", triangle + repeat("f 1 2 3\n", 4000),
         {"Out of memory reading polygon vertex: ", "Out of memory reading polygon: "}},
        {"lines", triangle + repeat("l 1 2 3\n", 3000),
         {"Out of memory reading line vertex: ", "Out of memory reading polygon: "}},
        {"points", triangle + repeat("p 1 2 3\n", 4000),
         {"Out of memory reading point vertex: ", "Out of memory reading polygon: "}},
        {"the groups' coordinates", triangle + repeat("f 1 2 3\n", 1000),
         {"Out of memory making polygon: 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportOBJ(c.text));
        // Stops the case here if there is no message, since the code below reads the first one; it
        // also requires that the failure is reported once.
        ASSERT_EQ(sink.messages.size(), 1u) << Shown();
        bool known = false;
        // The accepted messages are beginnings: rfind with position 0 matches at the start of the
        // text and nowhere else, so the number that follows, which depends on the sizes, is left
        // open.
        for (const std::string& m : c.messages)
            known = known || sink.messages[0].rfind(m, 0) == 0;
        EXPECT_TRUE(known) << sink.messages[0];
    }
}

// The pages a large file's reading writes are touched ahead of it on other threads: with the
// threads and without them every import gives the same model, messages and last report,
// whether it succeeds, runs out of memory while reading or while building, or meets damage.
TEST_F(WavefrontTest, PagesTouchedAheadChangeNoImport)
{
    using namespace formats_inputs;
    // The sizes are global and used by whatever writes inputs next, so they are made smaller for
    // the two files and put back before the imports start.
    const InputSizes saved = gSizes;
    gSizes.triangles = 60000;
    gSizes.columns = 201;
    gSizes.cityObjects = 30;
    gSizes.cityWallSteps = 6;
    ASSERT_TRUE(WriteText("surface.obj", true) && WriteCity("city.obj"));
    gSizes = saved;
    // Each round adds three vertices and a face that counts back to them, so 20,000 rounds give
    // 60,000 vertices. The g comes after the face: a round's face goes to the group named by the
    // round before, and the first one to the default group. The names repeat every 50 rounds, so
    // groups are continued again and again.
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        many += "v " + n + ".5 1 2\nv 1 " + n + " 3\nv 1 2 " + n + ".25\nvt 0.25 0.5\n" +
                "f -3/-1 -2/-1 -1/-1\ng g" + std::to_string(i % 50) + "\n";
    }
    WriteWholeFile("many.obj", many);
    // The first half is cut behind a line end, so the bad vertex "v 1 2" stands on a line of its
    // own. The complete text follows it, which leaves a lot of file still unread when the damage
    // is met.
    WriteWholeFile("damaged.obj",
                   many.substr(0, many.find('\n', many.size() / 2) + 1) + "v 1 2\n" + many);
    // Everything up to the last statement is good; the one bad index comes at the very end.
    WriteWholeFile("missing.obj", many + "f 1 2 99999999\n");
    struct Case {
        const char* file;
        int32_t memorySize;
        bool raw;
    };
    const Case cases[] = {
        {"surface.obj", 0x02000000, true},   {"surface.obj", 0x02000000, false},
        {"city.obj", 0x02000000, true},      {"city.obj", 0x02000000, false},
        {"many.obj", 0x02000000, true},      {"damaged.obj", 0x02000000, true},
        {"missing.obj", 0x02000000, true},
        // Out of memory while the file is read, and while its groups are built.
        {"surface.obj", 0x00300000, true},   {"surface.obj", 0x00C00000, true},
        {"many.obj", 0x00100000, true},
    };
    struct Outcome {
        bool imported;
        uint64_t checksum;
        int32_t polygons;
        std::string shown;
        std::string error;
    };
    // Every run starts from the default settings again, so no case inherits the memory size or the
    // raw settings of the one before. A run is reduced to values that can be compared after the
    // next import has replaced the model.
    auto run = [this](const Case& c, int threads) {
        SetPagesAheadThreads(threads);
        SetDefaultSettings(state, false);
        state->memorySize = c.memorySize;
        if (c.raw) {
            state->shareCoordinates = 0;
            state->smoothing = 0;
            state->skipNormals = 1;
        }
        Outcome o;
        o.imported = ImportFile(c.file, kImportWavefront);
        // A failed import has no model to compare, so its checksum and polygon count are set to 0;
        // two failures are then told apart by their messages and last error.
        o.checksum = o.imported ? ChecksumModel() : 0;
        o.polygons = o.imported ? state->totalPolygons : 0;
        o.shown = Shown();
        o.error = LastError();
        SetPagesAheadThreads(-1);
        return o;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " memory " + std::to_string(c.memorySize) +
                     (c.raw ? " raw" : " defaults"));
        // The run without threads is the reference for the two with threads. It is made anew for
        // each case, as every file, memory size and setting has its own outcome.
        const Outcome plain = run(c, 0);
        for (int threads : {1, 3}) {
            const Outcome ahead = run(c, threads);
            EXPECT_EQ(ahead.imported, plain.imported);
            EXPECT_EQ(ahead.checksum, plain.checksum);
            EXPECT_EQ(ahead.polygons, plain.polygons);
            EXPECT_EQ(ahead.shown, plain.shown);
            EXPECT_EQ(ahead.error, plain.error);
        }
    }
}

// ---- the usual reading against the plain one -----------------------------------------

bool SameBits(double a, double b)
{
    // Compares bytes because == would not do: it calls 0 and -0 equal, which must be told apart
    // here, and a NaN unequal to itself, where the same NaN must pass.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Number tokens of the kinds files hold and of every edge the conversions have: signs,
// leading zeros, 19 and 20 digits, mantissas about 2^53, powers of ten about 22, denormals,
// overflow, exponents without digits, hexadecimal and words, and random ones of up to 25
// digits with exponents near and far.
std::vector<std::string> NumberTokens()
{
    // Many of these stand in pairs on both sides of a limit. 9007199254740992 is 2^53 and exact as
    // a double, while 9007199254740993 has to be rounded; 1e22 is the last power of ten a double
    // holds exactly, 1e23 is not.
    std::vector<std::string> tokens = {
        "0", "-0", "+0", "0.0", "-0.0", "0.", ".0", "-.0", ".5", "5.", "-5.", "+.5", ".", "-",
        "+", "-.", "1", "-1", "00000000000000000000000001", "1234567890123456789",
        "12345678901234567890", "-9999999999999999999", "0.1234567890123456789",
        "0.12345678901234567890", "0000000000000000000000.5", "9007199254740991",
        "9007199254740992", "9007199254740993", "-9007199254740993", "1e22", "1e23", "1e-22",
        "1e-23", "123456789e-22", "123456789e-23", "4.9e-324", "2.4703282292062327e-324",
        "2.2250738585072014e-308", "1e-310", "-1e-310", "1e-400", "1e308", "1.7976931348623157e308",
        "1.7976931348623159e308", "1e309", "-1e309", "3.4028235e38", "3.4028236e38",
        "3.40282357e38", "1e39", "-1e39", "1.4e-45", "1e-46", "1e", "1e+", "1e-", "1E5", "1e+05",
        "1e0005", "1e99999", "1e-99999", "0e99999", "-0e-99999", "0e400", "0.0e-400",
        "1e5.5", "1.5.5", "1..5", "--1", "+-1", "-+1", "1-", "1+2", "1x", "0x1p3", "0X10",
        "-0x1", "inf", "-inf", "+inf", "INF", "nan", "NaN", "-nan", "infinity", "e5", "E", "x",
        "!", "#1", "1#", "1/2", "1\\", "0.000000000000000000000000000001", "123.456e-10",
        "999999999999999999.9", "0.3", "0.1", "0.7", "2.675", "1.000000", "-123.456789",
    };
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so every
    // call gives the same tokens and a failure can be repeated.
    std::mt19937 random(41);
    auto digits = [&random](int n) {
        std::string d;
        for (int i = 0; i < n; ++i)
            d += char('0' + random() % 10);
        return d;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        switch (random() % 4) {
        case 0: t = "-"; break;
        case 1: t = "+"; break;
        default: break;
        }
        const int whole = int(random() % 14);
        const int fraction = int(random() % 14);
        // The whole part has 0 to 13 digits, and one time in eight 8 to 21, which goes past what
        // 64 bits can hold. Both parts may be empty, so a lone point or sign can come out as well.
        t += digits(random() % 8 == 0 ? whole + 8 : whole);
        if (random() % 4 != 0)
            t += "." + digits(fraction);
        if (random() % 3 == 0) {
            t += random() % 2 ? "e" : "E";
            const int kind = int(random() % 5);
            if (kind == 0)
                t += "-";
            else if (kind == 1)
                t += "+";
            // Most exponents stay below 30; one in eight goes up to 399, far enough to overflow or
            // to vanish to 0.
            t += std::to_string(random() % 8 == 0 ? random() % 400 : random() % 30);
        }
        // With no sign, digits, point or exponent drawn, the token is empty and there is nothing
        // to convert.
        if (!t.empty())
            tokens.push_back(t);
    }
    // The forms of the benchmark's and the writer's numbers.
    for (int i = 0; i < 5000; ++i) {
        char text[64];
        // The division spreads the values over many magnitudes, so that %g writes some of them
        // with an exponent.
        const float value = float(int32_t(random())) / float(1 + random() % 100000);
        std::snprintf(text, sizeof text, i % 2 ? "%.6f" : "%g", value);
        tokens.push_back(text);
    }
    return tokens;
}

// A number converted where it lies is the number TextToDouble gives its token, bit for bit,
// whenever it ends at the token's end or a delimiter; the reader takes any other token the
// plain way. The common forms all go the fast way.
TEST_F(WavefrontTest, NumbersConvertedInPlaceEqualTheirPlainConversion)
{
    int fast = 0;
    int plainForms = 0;
    for (const std::string& token : NumberTokens()) {
        SCOPED_TRACE(token);
        const double plain = TextToDouble(token.data(), int32_t(token.size()));
        // More text follows the token, so a conversion that runs on past the blank is caught by
        // the check on stop. Blank and comma are both delimiters in these files.
        const std::string line = token + " 7,8";
        const char* end = line.data() + line.size();
        double value = 0;
        const char* stop = nullptr;
        const bool converted = WavefrontFastNumber(line.data(), end, &value, &stop);
        if (converted) {
            ASSERT_GE(stop, line.data());
            ASSERT_LE(stop, line.data() + token.size());
        }
        // Success alone is not enough: the conversion may stop inside a token. Its value is
        // compared when it took the whole token; for the rest, no value is expected here.
        const bool whole = converted && stop == line.data() + token.size();
        if (whole) {
            ++fast;
            EXPECT_TRUE(SameBits(value, plain)) << value << " against " << plain;
            // The model keeps floats, with non-finite numbers made 0, so the value is compared
            // once more in that form.
            EXPECT_EQ(float(FiniteOrZero(value)), float(FiniteOrZero(plain)));
            // At the end of the line it stops at the same place with the same value.
            double alone = 0;
            const char* stopAlone = nullptr;
            ASSERT_TRUE(WavefrontFastNumber(token.data(), token.data() + token.size(), &alone,
                                            &stopAlone));
            EXPECT_EQ(stopAlone, token.data() + token.size());
            EXPECT_TRUE(SameBits(alone, value));
        }
        // A sign, at most twelve digits and a point: always the fast way.
        const bool plainForm = token.size() <= 12 &&
                               token.find_first_not_of("+-0123456789.") == std::string::npos &&
                               token.find_first_of("0123456789") != std::string::npos &&
                               token.find_first_of("+-", 1) == std::string::npos &&
                               token.find('.') == token.rfind('.');
        // The conditions leave out "-" (no digit), "1-" (a sign behind the start) and "1.5.5"
        // (first and last point differ). Without a point both searches return npos and are equal,
        // so whole numbers count as plain forms.
        if (plainForm) {
            ++plainForms;
            EXPECT_TRUE(whole) << "a plain decimal goes the fast way";
        }
    }
    // Tokens the fast way refuses are passed over above, so these counts keep the test from
    // succeeding with hardly anything compared.
    EXPECT_GT(fast, 15000);
    EXPECT_GT(plainForms, 5000);
}

// Element tokens converted where they lie give the indices the plain reading takes from
// their parts (each part up to its slash, read by TextToInt); the others go the plain way.
TEST_F(WavefrontTest, ElementsConvertedInPlaceEqualTheirPlainConversion)
{
    std::vector<std::string> tokens = {
        "1", "1/2", "1//3", "1/2/3", "-1/-2/-3", "+5", "+5/+6/+7", "-", "-/", "+//", "1/",
        "1//", "1/2/", "/1", "//", "1/2/3/4", "123456789", "1234567890",
        "123456789/123456789/123456789",
        "0000000001", "000000001", "-2147483648", "2147483647", "99999999999", "1/-", "1/+/-",
        "--1", "1-", "1.0", "1/2.5", "1\\", "1/2\\", "1/\v2", "\v1", "1\f", "12a", "1//x",
    };
    std::mt19937 random(17);
    // Four slashes among the characters make tokens of several parts common. The draw uses the
    // size less one, which keeps the string's closing zero out of the tokens.
    const char alphabet[] = "0123456789////++--.\\x\v";
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        const int n = 1 + int(random() % 14);
        for (int k = 0; k < n; ++k)
            t += alphabet[random() % (sizeof alphabet - 1)];
        tokens.push_back(t);
        // The second token of each round is well formed, such as "123456/78/-9", or "123456//-9"
        // one time in three.
        tokens.push_back(std::to_string(random() % 1000000) + "/" +
                         (random() % 3 ? std::to_string(random() % 1000) : "") + "/" +
                         std::to_string(-int32_t(random() % 1000)));
    }
    int fast = 0;
    for (const std::string& token : tokens) {
        SCOPED_TRACE(token);
        const std::string line = token + "\t2 3";
        const char* end = line.data() + line.size();
        int32_t raw[3];
        int32_t parts = 0;
        const char* stop = nullptr;
        // A refusal is no failure: the reader then takes the plain way. The common forms that may
        // not be refused are listed at the end of the test.
        if (!WavefrontFastElement(line.data(), end, raw, &parts, &stop))
            continue;
        ++fast;
        // Unlike a number, an accepted element must always reach the token's end.
        EXPECT_EQ(stop, line.data() + token.size());
        // The plain reading's parts.
        int32_t expected[3] = {0, 0, 0};
        int32_t expectedParts = 1;
        const size_t slash1 = token.find('/');
        // When there is no slash, find returns npos, and the smaller of that and the token's size
        // makes the part run to the end of the token.
        expected[0] = TextToInt(token.data(), int32_t(std::min(slash1, token.size())));
        if (slash1 != std::string::npos) {
            expectedParts = 2;
            const size_t slash2 = token.find('/', slash1 + 1);
            const size_t t = slash1 + 1;
            expected[1] = TextToInt(token.data() + t, int32_t(std::min(slash2, token.size()) - t));
            if (slash2 != std::string::npos) {
                expectedParts = 3;
                // The third part is everything behind the second slash, further slashes included:
                // for "1/2/3/4" TextToInt is given "3/4".
                expected[2] =
                    TextToInt(token.data() + slash2 + 1, int32_t(token.size() - slash2 - 1));
            }
        }
        EXPECT_EQ(parts, expectedParts);
        // raw starts without values, so entries from parts on are not read but taken as 0, which
        // is what expected holds for a part that is missing.
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(k < parts ? raw[k] : 0, expected[k]) << "part " << k;
    }
    // The well-formed tokens number 20,000, so passing this limit means that tokens of the other
    // kinds were accepted too.
    EXPECT_GT(fast, 20000);
    for (const char* common : {"1", "1/2", "1//3", "1/2/3", "-1/-2/-3", "123456789/1/2"}) {
        int32_t raw[3];
        int32_t parts;
        const char* stop;
        EXPECT_TRUE(WavefrontFastElement(common, common + std::strlen(common), raw, &parts, &stop))
            << common;
    }
}

// An uneven OBJ file: statements of every kind in either case, numbers and elements in
// every form the conversions meet, negative indices, blanks, tabs and commas, continued
// lines, comments, groups, and all three kinds of line end.
std::string UnevenOBJ(uint32_t seed)
{
    std::mt19937 random(seed);
    // A count of 0 must be allowed, as textures and normals may be named before the file has any;
    // the remainder by 0 would be undefined. The index drawn is then 1, a record that does not
    // exist.
    auto pick = [&random](uint32_t n) { return n == 0 ? 0u : uint32_t(random() % n); };
    const std::vector<std::string> numbers = NumberTokens();
    auto number = [&]() -> std::string {
        // One number in three is an edge case from NumberTokens; the others lie between -100 and
        // 100.
        if (pick(3) == 0)
            return numbers[pick(uint32_t(numbers.size()))];
        char text[32];
        const double value = double(int32_t(random() % 200001) - 100000) / 1000.0;
        std::snprintf(text, sizeof text, "%.6f", value);
        return text;
    };
    const char* ends[] = {"\n", "\r\n", "\r", "\n\r"};
    // The seed also chooses the line end, so seeds 1 to 16 use each of the four endings four
    // times.
    const char* end = ends[seed % 4];
    const char* blanks[] = {" ", " ", " ", "  ", "\t", ",", " ,\t"};
    auto blank = [&]() { return std::string(blanks[pick(7)]); };
    std::string text = "# uneven " + std::to_string(seed) + end;
    int32_t vertices = 0, textures = 0, normals = 0;
    for (int line = 0; line < 600; ++line) {
        const uint32_t kind = pick(20);
        // Until three vertices exist each line is a vertex, whatever was drawn, so that faces have
        // something to name.
        if (kind < 7 || vertices < 3) {
            text += std::string(pick(8) == 0 ? "V" : "v") + blank() + number() + blank() +
                    number() + blank() + number();
            if (pick(10) == 0)
                text += blank() + number();  // a fourth number stays unread
            ++vertices;
        } else if (kind < 9) {
            text += std::string("vt") + blank() + number() + blank() + number();
            ++textures;
        } else if (kind < 11) {
            text += std::string(pick(4) == 0 ? "VN" : "vn") + blank() + number() + blank() +
                    number() + blank() + number();
            ++normals;
        } else if (kind < 17) {
            const char* keywords[] = {"f", "f", "f", "F", "fo", "l", "p"};
            text += keywords[pick(7)];
            const int32_t corners = 1 + int32_t(pick(6));
            for (int32_t c = 0; c < corners; ++c) {
                auto index = [&](int32_t count) {
                    // Now and then one past the table, which the building reports.
                    const uint32_t reach = uint32_t(pick(300) == 0 ? count + 2 : count);
                    // Normally the index lies within the table. With the longer reach it may come
                    // out as count + 1 or count + 2.
                    const int32_t i = 1 + int32_t(pick(reach));
                    const uint32_t form = pick(12);
                    // The negative form names the same record: with 5 vertices, i = 2 is written
                    // as 2 - 5 - 1 = -4, and 5 - 4 + 1 is 2 again.
                    if (form == 0)
                        return std::to_string(i - count - 1);  // counts back
                    if (form == 1)
                        return "+" + std::to_string(i);
                    if (form == 2)
                        return "0000000000" + std::to_string(i);
                    if (form == 3)
                        return std::to_string(i) + ".0";
                    return std::to_string(i);
                };
                std::string e = index(vertices);
                const uint32_t shape = pick(4);
                if (shape == 1)
                    e += "/" + index(textures);
                else if (shape == 2)
                    e += "//" + index(normals);
                else if (shape == 3)
                    e += "/" + index(textures) + "/" + index(normals);
                text += blank() + e;
                // The next corner then stands on a new line of the file but still belongs to this
                // statement. After the last corner the statement runs on into whatever the code
                // below adds, often just an empty line.
                if (pick(40) == 0)
                    text += std::string(" \\") + end;  // continued on the next line
            }
            if (pick(15) == 0)
                text += " # a comment";
        } else if (kind < 19) {
            text += "g" + blank() + (pick(3) == 0 ? "Group" : "group") + std::to_string(pick(5));
        } else {
            const char* others[] = {"# comment 1 2 3", "usemtl stone", "s 1", "", "   ", "vp 1 2"};
            text += others[pick(6)];
        }
        text += end;
    }
    return text;
}

// The usual reading (numbers and elements converted where they lie) builds the model, shows
// the messages and reports what the plain reading (each token taken, then converted) does:
// on uneven files, cut short anywhere, on the benchmark's surface and city at a smaller size,
// raw and at the defaults, and at model memories they fill up.
TEST_F(WavefrontTest, TheUsualReadingGivesWhatThePlainReadingGives)
{
    // Reads the file both ways under the settings in force at the call, so the same name can be
    // compared again after the settings change. The result is used as whether the import
    // succeeded.
    auto compare = [this](const std::string& name) {
        return ExpectSameAsPlainWay(name, kImportWavefront, SetPlainWavefrontReading);
    };
    std::mt19937 cuts(5);
    int imported = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string text = UnevenOBJ(seed);
        WriteWholeFile("uneven.obj", text);
        imported += compare("uneven.obj") ? 1 : 0;
        // The position is always below the size, so at least one byte is lost. It may fall inside
        // a number, an element or a line end; whether the rest still imports is left open, and the
        // result is not counted.
        const size_t at = cuts() % text.size();
        SCOPED_TRACE("cut at " + std::to_string(at));
        WriteWholeFile("uneven.obj", text.substr(0, at));
        compare("uneven.obj");
    }
    EXPECT_GT(imported, 12) << "most uneven files build a model";

    using namespace formats_inputs;
    const InputSizes saved = gSizes;
    gSizes.triangles = 30000;
    gSizes.columns = 101;
    gSizes.cityObjects = 20;
    gSizes.cityWallSteps = 5;
    ASSERT_TRUE(WriteText("surface.obj", true) && WriteCity("city.obj"));
    gSizes = saved;
    EXPECT_TRUE(compare("surface.obj")) << Shown();
    EXPECT_TRUE(compare("city.obj")) << Shown();
    // At the default settings (coordinates shared, smoothed) as well, an uneven file among them.
    SetDefaultSettings(state, false);
    EXPECT_TRUE(compare("surface.obj")) << Shown();
    EXPECT_TRUE(compare("city.obj")) << Shown();
    WriteWholeFile("uneven.obj", UnevenOBJ(3));
    compare("uneven.obj");
    // Back to the raw settings that SetUp made, as the memory cases are meant for them and not for
    // the defaults used just above.
    state->shareCoordinates = 0;
    state->smoothing = 0;
    // Out of memory while the vertices, the polygons and the groups are made.
    for (int32_t memory : {0x00040000, 0x000C0000, 0x00200000, 0x00300000}) {
        SCOPED_TRACE("memory " + std::to_string(memory));
        state->memorySize = kModelMemoryReserve + memory;
        // Failing is not enough: both readings must also fail alike, which compare checks, and for
        // want of memory, which the next line checks.
        EXPECT_FALSE(compare("surface.obj"));
        EXPECT_NE(Shown().find("Out of memory"), std::string::npos) << Shown();
    }
}

// ---- NObj --------------------------------------------------------------------------------

std::string NObjHeader(uint32_t magic, int32_t vertices, int32_t textures, int32_t textureVertices,
                       int32_t materials, int32_t elements)
{
    // Six big-endian 32-bit numbers take the first 24 bytes; zeros fill the header up to 888. The
    // counts are written as given, even when the records that follow do not match them, which the
    // damage cases make use of.
    std::string header = BE32(magic) + BE32(uint32_t(vertices)) + BE32(uint32_t(textures)) +
                         BE32(uint32_t(textureVertices)) + BE32(uint32_t(materials)) +
                         BE32(uint32_t(elements));
    header.resize(888, '\0');
    return header;
}

std::string NObjVertex(float x, float y, float z)
{
    // A tag and three singles: 2 + 12 = 14 bytes.
    return BE16(1357) + Singles({x, y, z});
}

std::string NObjElement(int16_t kind, std::vector<int16_t> indices, int second = 0, int third = 0)
{
    // The fixed part is 46 bytes: tag, kind, 10 zeros, three list lengths of two bytes each and 26
    // zeros. The lists follow it, two bytes an entry.
    std::string e = BE16(1341) + BE16(uint16_t(kind)) + std::string(10, '\0') +
                    BE16(uint16_t(indices.size())) + BE16(uint16_t(second)) +
                    BE16(uint16_t(third)) + std::string(26, '\0');
    for (int16_t i : indices)
        e += BE16(uint16_t(i));
    // The entries of the second and third list are filled with 0x0707, or 1799. Taken for vertex
    // indices by mistake, they would be far out of range and fail the import.
    e += std::string(2 * size_t(second + third), '\x07');
    return e;
}

TEST_F(WavefrontTest, NObjRecordsAndElements)
{
    const std::string vertices = NObjVertex(0, 0, 0) + NObjVertex(1, 0, 0) + NObjVertex(1, 1, 0) +
                                 NObjVertex(0, 1, 0) + NObjVertex(2, 2, 2);
    // The element of kind 4 adds no polygon, yet its lists of 3, 2 and 2 entries must be passed
    // over, or the next tag would be looked for 14 bytes too early. Kind 3 gives a face, kind 2 a
    // chain of lines, kind 1 a point. Indices count from 0 here, not from 1 as in the text form.
    const std::string file =
        NObjHeader(0x0DDD, 5, 1, 1, 1, 4) + vertices + BE16(1358) + std::string(16, 'T') +
        BE16(1359) + std::string(22, 'X') + BE16(1340) + std::string(116, 'M') +
        NObjElement(4, {0, 1, 2}, 2, 2) + NObjElement(3, {0, 1, 2, 3}, 1, 0) +
        NObjElement(2, {0, 1, 2}) + NObjElement(1, {4});
    // Checks the builders before the reader: with a record of the wrong length, a failing import
    // would say nothing about the reader.
    ASSERT_EQ(file.size(), 888u + 5 * 14 + 18 + 24 + 118 + (46 + 14) + (46 + 10) + (46 + 6) + (46 + 2));
    // The ".OBJ" name does not matter: the first bytes do.
    ASSERT_TRUE(ImportOBJ(file, "binary.obj")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    const std::vector<PolygonView>& p = groups[0].polygons;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(p[1].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(p[2].vertices, (std::vector<Point>{{1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(p[3].vertices, (std::vector<Point>{{2, 2, 2}}));

    // The other magic number reads the same way; negative list lengths are empty lists.
    const std::string other = NObjHeader(0x0ADD, 3, 0, 0, 0, 2) + NObjVertex(0, 0, 0) +
                              NObjVertex(1, 0, 0) + NObjVertex(0, 1, 0) +
                              NObjElement(3, {0, 1, 2}) + BE16(1341) + BE16(3) +
                              std::string(10, '\0') + BE16(0xFFFF) + BE16(0x8000) +
                              BE16(0xFFFE) + std::string(26, '\0');
    ASSERT_TRUE(ImportOBJ(other, "other.obj")) << Shown();
    // The second element's lengths are 0xFFFF, 0x8000 and 0xFFFE, which are -1, -32768 and -2 as
    // signed 16-bit numbers. It adds nothing and does not make the import fail.
    EXPECT_EQ(state->totalPolygons, 1);
}

TEST_F(WavefrontTest, NObjDamage)
{
    const std::string three = NObjVertex(0, 0, 0) + NObjVertex(1, 0, 0) + NObjVertex(0, 1, 0);
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first bad one. The cut file
    // ends 6 bytes into its second vertex record. The last row has no vertex data at all, yet the
    // message is about memory: the table is asked for before any record is read.
    const Case cases[] = {
        {"all counts zero", NObjHeader(0x0DDD, 0, 0, 0, 0, 0), kMessageNothingRead},
        {"an index equal to the vertex count",
         NObjHeader(0x0DDD, 3, 0, 0, 0, 1) + three + NObjElement(3, {0, 1, 3}),
         "Vertex out of range 1: 3"},
        {"a vertex record with another tag", NObjHeader(0x0DDD, 1, 0, 0, 0, 0) + BE16(1358) + Singles({0, 0, 0}),
         "Incorrect vertex tag: 1358"},
        {"a texture vertex record with another tag",
         NObjHeader(0x0DDD, 0, 0, 1, 0, 0) + BE16(1) + std::string(16, 'T'),
         "Incorrect texture vertex tag: 1"},
        {"a texture record with another tag", NObjHeader(0x0DDD, 0, 1, 0, 0, 0) + BE16(2),
         "Incorrect texture tag: 2"},
        {"a material record with another tag", NObjHeader(0x0DDD, 0, 0, 0, 1, 0) + BE16(3),
         "Incorrect material tag: 3"},
        {"an element record with another tag",
         NObjHeader(0x0DDD, 3, 0, 0, 0, 1) + three + BE16(4), "Incorrect element tag: 4"},
        {"a file cut inside its vertices", NObjHeader(0x0DDD, 3, 0, 0, 0, 1) + three.substr(0, 20),
         nullptr},
        {"more vertices than the model memory holds", NObjHeader(0x0DDD, 0x7FFFFFFF, 0, 0, 0, 1),
         "Out of memory reading NObj vertices: 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportOBJ(c.file, "damaged.obj"));
        // Holds for the row without a fixed text too: its wording is left open, but there must be
        // exactly one message.
        ASSERT_EQ(sink.messages.size(), 1u) << Shown();
        if (c.message) {
            EXPECT_EQ(sink.messages[0], c.message);
        }
    }
}

// ---- writing -----------------------------------------------------------------------------

TEST_F(WavefrontTest, WrittenLayout)
{
    // A child group "my part" below "car"; the pentagon is split by the default
    // maxPolygonSize of 4 into a quadrilateral and a triangle; a line chain and a point.
    state->shareCoordinates = 1;
    state->maxPolygonSize = 4;
    BuildModel({{"car", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}},
                {"my part",
                 {{0, 0, 5}, {2, 0, 5}, {3, 1, 5}, {1, 3, 5}, {-1, 1, 5}, {9, 9, 9}},
                 {{{1, 2, 3, 4, 5}}, {{1, 2}}, {{2, 3}}, {{4, 5}}, {{6}}}}});
    // The group is made a parent by hand: a child count of 1 puts the next group in order below
    // it. The export shows this in the line "g my_part car".
    ModelGroup* car = gModelMemory.firstGroup;
    car->info.childCount = 1;
    car->info.descendantCount = 1;
    FinishGroups();
    const std::string bytes = ExportOBJ();
    const std::vector<std::string> lines = CRLFLines(bytes);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "# written.obj");
    char day[4], month[4];
    int date = 0, hour = 0, minute = 0, second = 0, year = 0;
    EXPECT_EQ(std::sscanf(lines[1].c_str(), "# %3s %3s %d %2d:%2d:%2d %4d", day, month, &date,
                          &hour, &minute, &second, &year),
              7)
        << lines[1];
    EXPECT_EQ(lines[1][lines[1].size() - 13 + 2], ':') << "two-digit hours";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 8),
              (std::vector<std::string>{"#", "# whole database", "#", "", "o db", ""}));
    EXPECT_EQ(lines[8], "v 0.000000 0.000000 0.000000");
    // Joined again with plain line feeds, so that the searches below can run over several lines
    // without the CR.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    // 3 + 6 vertices make 9. Texture coordinates and normals are written one per vertex as well,
    // which is why a corner has the same number three times, as in 2/2/2.
    EXPECT_NE(text.find("\n# 9 vertices\n\n"), std::string::npos);
    EXPECT_NE(text.find("\n# 9 UVs\n\n# 0 texture vertices\n\n"), std::string::npos);
    EXPECT_NE(text.find("\n# 9 normals\n\n# 0 texture vertices\n\n"), std::string::npos);
    EXPECT_NE(text.find("\ng car\ns 1\nf 1/1/1 2/2/2 3/3/3\n"), std::string::npos) << text;
    // The pentagon's pieces, then the chained two-vertex polygons, then the point.
    const size_t part = text.find("\ng my_part car\ns 2\n");
    ASSERT_NE(part, std::string::npos) << text;
    // Skipping the line feed that the search began with makes the g line entry 0 and the s line
    // entry 1.
    const std::vector<std::string> tail = SplitLines(text.substr(part + 1));
    ASSERT_GE(tail.size(), 8u);
    EXPECT_EQ(tail[2].rfind("f ", 0), 0u);
    EXPECT_EQ(tail[3].rfind("f ", 0), 0u);
    // Vertex numbers run on over the groups, so vertex 1 of this group is 4 in the file. The
    // polygons 1-2 and 2-3 meet in a vertex and join into "l 4 5 6"; 4-5 does not meet them and
    // begins a new line. The six elements are three faces, two lines and a point.
    EXPECT_EQ(tail[4], "l 4 5 6");
    EXPECT_EQ(tail[5], "l 7 8");
    EXPECT_EQ(tail[6], "p 9");
    EXPECT_EQ(tail[7], "# 6 elements");
}

TEST_F(WavefrontTest, TexturesOfATransformedGroupAreNotTransformed)
{
    BuildModel({{"moved", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}}});
    ModelGroup* g = gModelMemory.firstGroup;
    GroupCoordinate(g, 1)->texture[0] = 0.25f;
    GroupCoordinate(g, 1)->texture[1] = 0.5f;
    // A quarter turn with a scale of 2 and a shift of 10 in z. The point (1, 0, 0) becomes (0, 2,
    // 10). The same matrix would turn the texture (0.25, 0.5, 0) into (-1, 0.5, 10), so a texture
    // wrongly transformed cannot be missed.
    ModelMatrix& m = g->info.positionMatrix;
    m.m[0][0] = 0;
    m.m[0][1] = 2;
    m.m[1][0] = -2;
    m.m[1][1] = 0;
    m.m[3][2] = 10;
    const std::string text = ExportOBJ();
    EXPECT_NE(text.find("\nv 0.000000 2.000000 10.000000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nvt 0.250000 0.500000 0.000000\r\n"), std::string::npos) << text;
}

TEST_F(WavefrontTest, WrittenAndReadBack)
{
    // Without a limit the five-sided face is written whole and can be compared with the one read
    // back.
    state->maxPolygonSize = 0;
    // The coordinates are fractions such as 2.25 and -1.125, exact both in a float and in six
    // decimals, so the way through text loses nothing.
    BuildModel({{"first", {{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 2.25f, 0}, {0, 2.25f, 0}, {0.75f, 3, 0}},
                 {{{1, 2, 3, 5, 4}}, {{1, 3}}}},
                {"second", {{0, 0, -1}, {1, 0, -1}, {0, -1, -1.125f}}, {{{1, 2, 3}}, {{3}}}}});
    // Taken before the import, which replaces the model in memory.
    const std::vector<GroupView> before = ModelGroups();
    const std::string text = ExportOBJ();
    WriteWholeFile("back.obj", text);
    ASSERT_TRUE(ImportFile("back.obj", kImportWavefront)) << Shown();
    ExpectSamePolygons(before, ModelGroups());
}

}  // namespace
