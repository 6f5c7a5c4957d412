// 3D Studio mesh files made chunk by chunk: meshes, materials and material groups, and the
// damage the reader steps over or refuses.

#include "FormatSession.h"
#include "ModelChecksum.h"
#include "ThreeDStudioBytes.h"

#include "3DStudio/3DStudioFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

using namespace fact;

namespace {

const std::vector<Point> kTriangle = {{1, 2, 3}, {4, 2, 3}, {1, 5, 3}};

class ThreeDStudioTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    bool Import3DS(const std::string& bytes) { return Import(bytes, kImport3DStudio, "model.3ds"); }
};

TEST_F(ThreeDStudioTest, MeshesAndTheirMaterials)
{
    const std::string red = Material("Red", Chunk3DS(0xA020, Colour24(255, 0, 0)) +
                                                Chunk3DS(0xA010, Colour24(10, 20, 30)) +
                                                Chunk3DS(0xA040, Percent(35)) +
                                                Chunk3DS(0xA050, Percent(40)));
    const std::string blue = Material("Blue", Chunk3DS(0xA020, Colour24(0, 0, 255)));
    const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string file = File3DS(
        Object("Plain", Vertices(kTriangle) + Faces({{0, 1, 2}})) + red +
        Object("Lamp", "") + Chunk3DS(0x4000, std::string("Light") + '\0' + Chunk3DS(0x4600, LE32(0))) +
        Object("Tiles", Vertices(square) + Faces({{0, 1, 2}, {0, 2, 3}},
                                                  MaterialGroup("Red", {0}) + MaterialGroup("Nothing", {1}))) +
        blue + Object("Later", Vertices(square) + Faces({{0, 1, 2}, {0, 2, 3}}, MaterialGroup("Blue", {1}))));
    ASSERT_TRUE(Import3DS(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 3u) << "the light and the empty mesh add nothing";

    EXPECT_EQ(groups[0].name, "Plain");
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{1, 3, 2}, {4, 3, 2}, {1, 3, 5}}))
        << "the file's y and z change places";
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu) << "the default material";
    EXPECT_EQ(groups[0].groupColour, 0xFFFFFFFFu);

    // The first material group's name is the object's material: "Red" for both faces that
    // no defined material colours ("Nothing" takes the last material before it, Red too).
    EXPECT_EQ(groups[1].name, "Tiles");
    ASSERT_EQ(groups[1].polygons.size(), 2u);
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFF0000u);
    EXPECT_EQ(groups[1].polygons[1].colour, 0xFFFF0000u);
    EXPECT_EQ(groups[1].groupColour, 0xFFFF0000u);

    // Faces named in no material group take the object's first material.
    EXPECT_EQ(groups[2].name, "Later");
    ASSERT_EQ(groups[2].polygons.size(), 2u);
    EXPECT_EQ(groups[2].polygons[0].colour, 0xFF0000FFu);
    EXPECT_EQ(groups[2].polygons[1].colour, 0xFF0000FFu);

    // The material record of the group.
    ModelGroup* tiles = gModelMemory.firstGroup->next;
    EXPECT_EQ(tiles->attributes.colour2, 0xFF0A141Eu);
    EXPECT_EQ(tiles->attributes.value1, 35.0f);
    EXPECT_EQ(tiles->attributes.levelColour1, 215u << 24) << "40 percent transparent";
    ModelGroup* plain = gModelMemory.firstGroup;
    EXPECT_EQ(plain->attributes.value1, 200.0f);
    EXPECT_EQ(plain->attributes.levelColour1, 255u << 24);
}

TEST_F(ThreeDStudioTest, ShortChunksHaveNoEffect)
{
    // Material, mapping and vertex chunks shorter than their smallest contents.
    const std::string file = File3DS(
        Material("M", Chunk3DS(0xA020, std::string(8, '\x01'))) +
        Object("Short", Vertices(kTriangle) + Chunk3DS(0x4110, LE16(1) + std::string(11, '\0')) +
                            Faces({{0, 1, 2}}, Chunk3DS(0x4140, LE16(1) + std::string(7, '\0')))));
    ASSERT_TRUE(Import3DS(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(groups[0].polygons[0].vertices.size(), 3u);
}

TEST_F(ThreeDStudioTest, DamageIsSteppedOverOrRefused)
{
    const std::string good = Object("Good", Vertices(kTriangle) + Faces({{0, 1, 2}}));
    const std::string farVertex = Object("Far", Vertices(kTriangle) + Faces({{0, 1, 1000}}));
    // A face count larger than its chunk holds.
    std::string tooMany = Faces({{0, 1, 2}});
    tooMany.replace(6, 2, LE16(5000));
    const std::string overCounted = Object("Over", Vertices(kTriangle) + tooMany);
    // A chunk whose size does not even cover its header.
    const std::string zeroSized = LE16(0x4000) + LE32(0) + "Zero";
    struct Case {
        const char* what;
        std::string file;
        bool read;
        const char* message;
    };
    const Case cases[] = {
        {"a face naming vertex 1000 of 3, beside a good object", File3DS(good + farVertex), true,
         kMessageProblem},
        {"only faces naming vertex 1000 of 3", File3DS(farVertex), false, kMessageNothingRead},
        {"a face count beyond its chunk, beside a good object", File3DS(good + overCounted), true,
         kMessageProblem},
        {"a chunk of size 0 after a good object", File3DS(good + zeroSized), true, kMessageProblem},
        {"a chunk of size 0 first", File3DS(zeroSized + good), false, kMessageNothingRead},
        {"another first chunk", Chunk3DS(0x1234, good), false, kMessageNothingRead},
        {"an empty file", "", false, kMessageNothingRead},
        {"cut in the middle", File3DS(good + good).substr(0, 60), false,
         "Attempted to read past the end of the file at position: 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Import3DS(c.file), c.read);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

// Objects whose vertex and face lists are long enough to be taken a run at a time, lie at
// every alignment to the input buffer (names of every length before them) and hold odd values
// (negative zeros, infinities, not-a-numbers, far vertices), whole and cut anywhere: the
// usual reading builds what the plain one builds, bit for bit, and says the same.
TEST_F(ThreeDStudioTest, TheUsualReadingGivesWhatThePlainReadingGives)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-100.0f, 100.0f);
    const float odd[] = {-0.0f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), 0.0f, 1e-40f};
    std::string mesh = Material("Red", Chunk3DS(0xA020, Colour24(255, 0, 0)));
    for (int o = 0; o < 5; ++o) {
        const int points = o == 0 ? 3 : 2000 + 2500 * o;
        std::vector<Point> vertices;
        for (int i = 0; i < points; ++i) {
            Point p{unit(random), unit(random), unit(random)};
            if (random() % 50 == 0)
                p.y = odd[random() % 5];
            if (i % 7 == 3 && i > 0)
                p = vertices[size_t(i) - 1];  // a repeated position
            vertices.push_back(p);
        }
        std::vector<std::vector<int>> faces;
        for (int f = 0; f < 2 * points; ++f) {
            const int a = int(random() % uint32_t(points));
            faces.push_back({a, (a + 1) % points, f % 97 == 5 ? points + 3 : (a + 2) % points});
        }
        const std::string group = o % 2 == 1 ? MaterialGroup("Red", {0, 2, 4, 6}) : "";
        mesh += Object(std::string(size_t(o * 3 + 1), char('a' + o)), Vertices(vertices) + Faces(faces, group));
    }
    const std::string file = File3DS(mesh);
    std::vector<size_t> lengths = {file.size()};
    for (int k = 0; k < 6; ++k)
        lengths.push_back(random() % file.size());
    for (size_t length : lengths) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes of " + std::to_string(file.size()));
        WriteWholeFile("model.3ds", file.substr(0, length));
        for (int16_t share : {0, 1}) {
            state->shareCoordinates = share;
            const bool imported =
                ExpectSameAsPlainWay("model.3ds", kImport3DStudio, SetPlain3DStudioReading);
            if (length == file.size()) {
                EXPECT_TRUE(imported);
                EXPECT_GT(state->totalPolygons, 40000);
            }
        }
    }
}

}  // namespace
