// LightWave objects made chunk by chunk, 'LWOB' and 'LWO2': surfaces, layers, tags and vertex
// maps, the messages of damaged files, and the 'LWOB' layout written and read back.

#include "FormatSession.h"
#include "LightWaveBytes.h"
#include "ModelBuilder.h"

#include "FormatsInputs.h"
#include "GroupInformation.h"
#include "LightWave/LightWaveFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace fact;

namespace {

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class LightWaveTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
    }

    bool ImportLWO(const std::string& bytes) { return Import(bytes, kImportLightWave, "model.lwo"); }

    std::string ExportLWO()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.lwo", kExportLightWave)) << Shown();
        return bytes;
    }
};

TEST_F(LightWaveTest, LWOBSurfacesAndDetailPolygons)
{
    // The names come after the polygons; a polygon on surface -2 announces one detail
    // polygon, read as any other.
    const std::string file = LWOForm(
        "LWOB", Points(kSquare) +
                    IFFChunk("POLS", Polygon({0, 1, 2}, 1) + Polygon({0, 2, 3}, -2) + BE16(1) +
                                         Polygon({1, 2, 3}, 2)) +
                    IFFChunk("SRFS", Names({"Skin", "Bone"})) + IFFChunk("SURF", "ignored"));
    ASSERT_TRUE(ImportLWO(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Skin");
    EXPECT_EQ(groups[1].name, "Bone");
    ASSERT_EQ(groups[0].polygons.size(), 1u);
    ASSERT_EQ(groups[1].polygons.size(), 2u);
    // Turned to begin at the oldest coordinate, which the polygon before it made.
    EXPECT_EQ(groups[1].polygons[1].vertices, (std::vector<Point>{{1, 1, 0}, {0, 1, 0}, {1, 0, 0}}));
    for (const GroupView& g : groups) {
        EXPECT_EQ(g.groupColour, 0xFFFFFFFFu);
        EXPECT_EQ(g.polygons[0].colour, 0xFFFFFFFFu);
        EXPECT_NE(g.flags & kGroupLightWave, 0u);
        EXPECT_EQ(g.attributeFlags & 0x2000, 0) << "smooth shading cleared";
        EXPECT_NE(g.attributeFlags & 0x0080, 0);
    }
}

TEST_F(LightWaveTest, LWO2LayersTagsAndTextureMaps)
{
    // Two layers of four points each; the second layer's faces and its texture map count from
    // the layer's first point. The first layer has no tags: its faces take the surface of
    // the layer's number.
    const std::vector<Point> upper = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    std::string map = "TXUV" + BE16(2) + std::string("uv") + '\0' + '\0';
    for (int i = 0; i < 4; ++i)
        map += BE16(uint32_t(i)) + Singles({0.25f * float(i), 0.5f});
    const std::string file = LWOForm(
        "LWO2", IFFChunk("TAGS", Names({"Lower", "Upper", "Extra"})) +
                    IFFChunk("LAYR", BE16(0) + BE16(0) + Singles({0, 0, 0}) + Names({"one"})) +
                    Points(kSquare) + IFFChunk("POLS", "FACE" + Face({0, 1, 2}) + Face({0, 2, 3})) +
                    IFFChunk("LAYR", BE16(1) + BE16(0) + Singles({0, 0, 0}) + Names({"two"})) +
                    Points(upper) + IFFChunk("BBOX", Singles({0, 0, 5, 1, 1, 5})) +
                    IFFChunk("VMAP", map) +
                    IFFChunk("POLS", "FACE" + Face({0, 1, 2}) + Face({0, 2, 3})) +
                    Tags({{0, 2}, {1, 1}, {7, 0}}));
    ASSERT_TRUE(ImportLWO(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Lower");
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(groups[1].name, "Upper");
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    EXPECT_EQ(groups[1].polygons[0].vertices, (std::vector<Point>{{0, 0, 5}, {1, 1, 5}, {0, 1, 5}}));
    EXPECT_EQ(groups[2].name, "Extra");
    ASSERT_EQ(groups[2].polygons.size(), 1u);
    EXPECT_EQ(groups[2].polygons[0].vertices, (std::vector<Point>{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}));
    // The map's entries named the second layer's points, not the first layer's.
    EXPECT_NE(groups[2].flags & kGroupHasTexture, 0u);
    const ModelCoordinate& second = groups[2].records[1];
    EXPECT_EQ(Point({second.position[0], second.position[1], second.position[2]}), (Point{1, 0, 5}));
    EXPECT_EQ(Point({second.texture[0], second.texture[1], second.texture[2]}), (Point{0.25f, 0.5f, 0}));
    for (const ModelCoordinate& c : groups[0].records)
        EXPECT_EQ(Point({c.texture[0], c.texture[1], c.texture[2]}), (Point{0, 0, 0}));
}

TEST_F(LightWaveTest, DamagedFilesEndWithTheirMessages)
{
    std::string longMap = "TXUV" + BE16(2) + std::string("uv") + '\0' + '\0' + BE16(9) +
                          Singles({1, 1});
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"no IFF file", "LIST" + std::string(12, '\0'), "Not an IFF file: 1279873876"},
        {"an empty file", "", "Not an IFF file: 0"},
        {"another form", LWOForm("ILBM", ""), "Wrong IFF file type: 1229734477"},
        {"polygons before points", LWOForm("LWOB", IFFChunk("POLS", Polygon({0, 1, 2}, 1))),
         "No PNTS record read before POLS/PCHS record: 20"},
        {"a polygon of no vertices", LWOForm("LWOB", Points(kSquare) + IFFChunk("POLS", BE16(0) + BE16(1))),
         "Bad vertex count: 0"},
        {"an index past the points", LWOForm("LWOB", Points(kSquare) + IFFChunk("POLS", Polygon({0, 1, 4}, 1))),
         "Bad vertex in polygon: 4"},
        {"a face past its layer's points",
         LWOForm("LWO2", Points(kSquare) + IFFChunk("POLS", "FACE" + Face({0, 1, 2})) + Points(kSquare) +
                          IFFChunk("POLS", "FACE" + Face({0, 1, 4}))),
         "Bad vertex in polygon: 4"},
        {"patches", LWOForm("LWO2", IFFChunk("TAGS", Names({"S"})) + Points(kSquare) +
                                     IFFChunk("POLS", "PTCH" + Face({0, 1, 2, 3}))),
         kMessageNothingRead},
        {"no surface names", LWOForm("LWOB", Points(kSquare) + IFFChunk("POLS", Polygon({0, 1, 2}, 1))),
         kMessageNothingRead},
        {"a form and a chunk claiming more than the file holds",
         "FORM" + BE32(0x7FFFFFF0) + "LWOB" + "PNTS" + BE32(0x7FFFFF00),
         "Attempted to read past the end of the file at position: 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportLWO(c.file));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
    // More points than the model memory holds.
    state->memorySize = kModelMemoryReserve + 0x20000;
    std::vector<Point> many(6000, Point{1, 2, 3});
    EXPECT_FALSE(ImportLWO(LWOForm("LWOB", Points(many))));
    EXPECT_EQ(Shown(), "Out of memory reading vertices: 6000\n");
    state->memorySize = 0x02000000;
    // A map entry naming no point of its layer is passed over.
    ASSERT_TRUE(ImportLWO(LWOForm("LWO2", IFFChunk("TAGS", Names({"S"})) + Points(kSquare) +
                                           IFFChunk("VMAP", longMap) +
                                           IFFChunk("POLS", "FACE" + Face({0, 1, 2})))))
        << Shown();
}

// Points that are not finite are read as 0, and the reader says how many numbers were.
TEST_F(LightWaveTest, NonFinitePointsAreToldAndReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {nan, 1, -inf}, {0, 1, 0}};
    ASSERT_TRUE(ImportLWO(LWOForm("LWOB", Points(points) + IFFChunk("SRFS", Names({"A"})) +
                                              IFFChunk("POLS", Polygon({0, 1, 2}, 1) + Polygon({0, 1, 3}, 1)))))
        << Shown();
    EXPECT_EQ(Shown(), "Numbers that are not finite were read as 0: 2\n");
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices[2], (Point{0, 1, 0}));
}

// A face whose indices take the four-byte form (0xFF, then three bytes).
std::string WideFace(const std::vector<int>& indices)
{
    std::string p = BE16(uint32_t(indices.size()));
    for (int i : indices)
        p += BE32(0xFF000000u | uint32_t(i));
    return p;
}

// An uneven 'LWO2' object: layers of points drawn from a few positions (so that points repeat
// one another, -0 beside 0 among them), faces of one to six corners that repeat points and
// corners, in two- and four-byte indices, tags spreading a layer over several surfaces, and a
// texture map.
std::string UnevenObject(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](uint32_t n) { return uint32_t(random() % n); };
    const float values[] = {0.0f, -0.0f, 1.0f, 2.5f, -3.0f};
    std::string chunks = IFFChunk("TAGS", Names({"A", "B", "C"}));
    const int layers = 1 + int(pick(3));
    for (int layer = 0; layer < layers; ++layer) {
        chunks += IFFChunk("LAYR", BE16(uint32_t(layer)) + BE16(0) + Singles({0, 0, 0}) + Names({"L"}));
        const int points = 3 + int(pick(40));
        std::vector<Point> layerPoints;
        for (int i = 0; i < points; ++i)
            layerPoints.push_back({values[pick(5)], values[pick(5)], values[pick(3)]});
        chunks += Points(layerPoints);
        if (pick(2)) {
            std::string map = "TXUV" + BE16(2) + std::string("uv") + '\0' + '\0';
            for (int i = 0; i < points; i += 1 + int(pick(3)))
                map += BE16(uint32_t(i)) + Singles({0.125f * float(pick(8)), 0.5f});
            chunks += IFFChunk("VMAP", map);
        }
        std::string faces = "FACE";
        const int count = 1 + int(pick(60));
        for (int f = 0; f < count; ++f) {
            std::vector<int> corners;
            const int n = 1 + int(pick(6));
            for (int k = 0; k < n; ++k)
                corners.push_back(k > 0 && pick(6) == 0 ? corners.back() : int(pick(uint32_t(points))));
            faces += pick(8) == 0 ? WideFace(corners) : Face(corners);
        }
        chunks += IFFChunk("POLS", faces);
        std::vector<std::pair<int, int>> tags;
        for (int f = 0; f < count; ++f)
            if (pick(3) > 0)
                tags.push_back({f, int(pick(3))});
        chunks += Tags(tags);
    }
    return LWOForm("LWO2", chunks);
}

// The usual reading (a point's other corners repeating the coordinate it made, pages made
// resident first) builds the model, shows the messages and reports what the plain reading
// does (every corner through the hash): on uneven objects, cut short anywhere, with
// coordinates shared or not, matched exactly or welded, at a model memory they fill up at
// every step, and on the benchmark's surface at a smaller size.
TEST_F(LightWaveTest, TheUsualReadingGivesWhatThePlainReadingGives)
{
    auto compare = [this](const std::string& name) {
        return ExpectSameAsPlainWay(name, kImportLightWave, SetPlainLightWaveReading);
    };
    struct Settings {
        const char* what;
        int16_t share;
        int16_t exact;
        double tolerance;
    };
    const Settings settings[] = {
        {"raw", 0, 1, 0.0}, {"shared", 1, 1, 0.0}, {"welded", 1, 0, 0.75}};
    std::mt19937 cuts(11);
    int imported = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string file = UnevenObject(seed);
        WriteWholeFile("uneven.lwo", file);
        for (const Settings& s : settings) {
            SCOPED_TRACE(s.what);
            state->shareCoordinates = s.share;
            state->exactMatching = s.exact;
            state->weldTolerance = s.tolerance;
            state->weldScale = s.tolerance > 0 ? 1.0 : 0.0;
            imported += compare("uneven.lwo") ? 1 : 0;
        }
        state->shareCoordinates = 0;
        state->exactMatching = 1;
        state->weldTolerance = state->weldScale = 0.0;
        const size_t at = cuts() % file.size();
        SCOPED_TRACE("cut at " + std::to_string(at));
        WriteWholeFile("cut.lwo", file.substr(0, at));
        compare("cut.lwo");
    }
    EXPECT_GT(imported, 12) << "most uneven objects build a model";

    {
        using namespace formats_inputs;
        const InputSizes sizes = gSizes;
        gSizes.triangles = 30000;
        gSizes.columns = 101;
        ASSERT_TRUE(WriteLWO2("surface.lwo"));
        gSizes = sizes;
    }
    EXPECT_TRUE(compare("surface.lwo")) << Shown();
    // Out of memory while the points, the polygons and the groups are made.
    for (int32_t memory : {0x00020000, 0x00060000, 0x00100000, 0x00200000, 0x00300000}) {
        SCOPED_TRACE("memory " + std::to_string(memory));
        state->memorySize = kModelMemoryReserve + memory;
        EXPECT_FALSE(compare("surface.lwo"));
        EXPECT_NE(Shown().find("Out of memory"), std::string::npos) << Shown();
    }
}

// Faces in every form a 'FACE' chunk may hold them, and in the damaged ones: flag bits in the
// count, two- and four-byte indices (a four-byte one whose 0xFF lies where fewer than four bytes
// are left in the chunk reads as two), indices past the layer's points, a count of 0, a face
// that runs past its chunk's end, and a few bytes after the last face. `damage` of 0 gives none
// of the damaged forms; else they come among the last tenth of the faces (the reading stops at
// the first), about one in `damage` hundred.
std::string FaceChunk(std::mt19937& random, int points, int faces, uint32_t damage)
{
    auto pick = [&random](uint32_t n) { return uint32_t(random() % n); };
    std::string data = "FACE";
    for (int f = 0; f < faces; ++f) {
        const bool late = damage > 0 && f >= faces - faces / 10;
        const int n = 1 + int(pick(pick(50) == 0 ? 40 : 6));
        data += BE16(uint32_t(n) | (pick(4) == 0 ? pick(64) << 10 : 0));
        for (int k = 0; k < n; ++k) {
            uint32_t index = pick(uint32_t(points));
            if (late && pick(damage * 100) == 0)
                index = uint32_t(points) + pick(3);
            // Two bytes beginning with 0xFF would be read as the four-byte form.
            if (index >= 0xFF00 || pick(6) == 0)
                data += BE32(0xFF000000u | index);
            else
                data += BE16(index);
        }
        if (late && pick(damage * 100) == 0)
            data += BE16(0);
    }
    if (damage > 0) {
        switch (pick(5)) {
        case 0:  // the last face cut short
            data.resize(data.size() - 1 - pick(3));
            break;
        case 1:  // a few bytes after the last face
            data += std::string(1 + pick(5), '\x01');
            break;
        case 2:  // a face of four-byte indices ending the chunk with its 0xFF two bytes short
            data += BE16(2) + BE32(0xFF000000u) + std::string("\xFF\x00", 2);
            break;
        default:
            break;
        }
    }
    return IFFChunk("POLS", data);
}

// Larger objects whose faces lie across the input buffer's ends (at shifted places, behind an
// unknown chunk of varying length), damaged or not, and a layer of more points than two bytes
// index: the faces taken from the buffer in place give what the plain reading gives.
TEST_F(LightWaveTest, FacesReadInPlaceAreTheFacesReadOneIndexAtATime)
{
    auto compare = [this](const std::string& name) {
        return ExpectSameAsPlainWay(name, kImportLightWave, SetPlainLightWaveReading);
    };
    int imported = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const int points = seed >= 7 ? 70000 : 3000;
        std::vector<Point> layerPoints;
        for (int i = 0; i < points; ++i)
            layerPoints.push_back({float(i % 97), float(i / 97), float(i % 5)});
        const std::string pad(seed % 4 + 2 * (seed / 4), 'p');
        std::string chunks = IFFChunk("TAGS", Names({"A", "B"})) + IFFChunk("XPAD", pad) +
                             Points(layerPoints) +
                             FaceChunk(random, points, 40000, seed % 2 == 0 ? seed : 0);
        chunks += Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                  FaceChunk(random, 3, 50, seed % 2 == 0 ? seed : 0);
        WriteWholeFile("faces.lwo", LWOForm("LWO2", chunks));
        imported += compare("faces.lwo") ? 1 : 0;
    }
    EXPECT_GE(imported, 4) << "the objects that are not damaged build a model";
}

TEST_F(LightWaveTest, WrittenLayout)
{
    // An even-length name and an odd one; an opaque and a clear material; a 250-sided face in
    // pieces of at most 200; a triangle written with its edges.
    std::vector<Point> circle;
    TestPolygon face;
    for (int i = 0; i < 250; ++i) {
        const double a = 2 * 3.14159265358979 * i / 250;
        circle.push_back({float(std::cos(a)), float(std::sin(a)), 0});
        face.indices.push_back(i + 1);
    }
    state->maxPolygonSize = 0;
    state->exportEdges = 1;
    BuildModel({{"Even", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}}, {"Odd", circle, {face}}});
    ModelGroup* even = gModelMemory.firstGroup;
    even->attributes.levelColour1 = 0xFF000000;
    even->attributes.colour3 = 0x00FF8040;
    even->attributes.value1 = 2.5f;
    ModelGroup* odd = even->next;
    odd->attributes.levelColour1 = 0x00000000;
    odd->attributes.value1 = 0.2f;
    const std::string bytes = ExportLWO();
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), "FORM");
    EXPECT_EQ(GetBE(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 4), "LWOB");
    EXPECT_EQ(bytes.substr(12, 8), "PNTS" + BE32(253 * 12));
    const size_t srfs = 20 + 253 * 12;
    EXPECT_EQ(bytes.substr(srfs, 8 + 10), "SRFS" + BE32(10) + std::string("Even\0\0Odd\0", 10));
    const size_t pols = srfs + 18;
    ASSERT_EQ(bytes.substr(pols, 4), "POLS");
    // The edges, the triangle, then the pieces of the large face.
    const size_t polygons = pols + 8;
    EXPECT_EQ(bytes.substr(polygons, 8), BE16(2) + BE16(0) + BE16(1) + BE16(1));
    size_t at = polygons + 3 * 8 + 10;
    size_t vertices = 0;
    while (at < pols + 8 + GetBE(bytes, pols + 4, 4)) {
        const size_t n = GetBE(bytes, at, 2);
        EXPECT_LE(n, 200u);
        EXPECT_EQ(GetBE(bytes, at + 2 + 2 * n, 2), 2u) << "surface of the second group";
        if (n > 2)
            vertices += n;
        at += 4 + 2 * n;
    }
    EXPECT_GT(vertices, 250u) << "the pieces share their cut diagonals";
    // The materials: an opaque one, a specular colour, its glossiness; a clear one.
    const size_t surf = bytes.find("SURF");
    ASSERT_NE(surf, std::string::npos);
    const std::string first = bytes.substr(surf + 8, 80);
    EXPECT_EQ(first.substr(0, 6), std::string("Even\0\0", 6));
    EXPECT_EQ(first.substr(6, 10), "COLR" + BE16(4) + BE32(0xFFFFFF00));
    const uint32_t flags = (even->attributes.levelColour3 != 0 ? 1 : 0) +
                           (even->attributes.flags & 0x2000 ? 4 : 0);
    EXPECT_EQ(first.substr(16, 8), "FLAG" + BE16(2) + BE16(flags));
    EXPECT_EQ(first.substr(24, 8), "DIFF" + BE16(2) + BE16(256));
    const uint32_t specular = ((0xFF + 0x80 + 0x40) * 256 + 382) / 765;
    EXPECT_EQ(first.substr(32, 8), BE32(0x53504543) + BE16(2) + BE16(specular)) << "the specular level";
    EXPECT_EQ(first.substr(40, 8), "REFL" + BE16(2) + BE16(specular));
    EXPECT_EQ(first.substr(48, 8), "TRAN" + BE16(2) + BE16(0));
    EXPECT_EQ(first.substr(56, 8), "GLOS" + BE16(2) + BE16(3));
    const size_t second = bytes.find("SURF", surf + 4);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(bytes.substr(second + 8, 4), std::string("Odd\0", 4));
    EXPECT_NE(bytes.find("TRAN" + BE16(2) + BE16(256) + "GLOS" + BE16(2) + BE16(1), second),
              std::string::npos);
}

TEST_F(LightWaveTest, WrittenAndReadBack)
{
    state->maxPolygonSize = 0;
    BuildModel({{"first", {{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 2.25f, 0}, {0, 2.25f, 0}}, {{{1, 2, 3, 4}}, {{1, 3}}}},
                {"second", {{0, 0, -1}, {1, 0, -1}, {0, -1, -1.125f}}, {{{1, 2, 3}}, {{2}}}}});
    const std::vector<GroupView> before = ModelGroups();
    ExportLWO();
    ASSERT_TRUE(ImportFile("written.lwo", kImportLightWave)) << Shown();
    ExpectSamePolygons(before, ModelGroups());
}

TEST_F(LightWaveTest, ModelsBeyondSixteenBitIndicesAreRefused)
{
    std::vector<TestGroup> groups(1);
    groups[0].name = "big";
    for (int i = 0; i < 65538; ++i)
        groups[0].points.push_back({float(i % 300), float(i / 300), i % 3 == 1 ? 1.0f : 0.0f});
    for (int i = 1; i + 2 <= 65538; i += 3)
        groups[0].polygons.push_back({{i, i + 1, i + 2}});
    state->memorySize = 0x04000000;
    BuildModel(groups);
    ASSERT_GT(state->totalCoordinates, 65536);
    std::string bytes;
    EXPECT_FALSE(Export(&bytes, "big.lwo", kExportLightWave));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(Shown(), "A LightWave object holds at most 65536 points; the model has: " +
                           std::to_string(state->totalCoordinates) + "\n");
}

}  // namespace
