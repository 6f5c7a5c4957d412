// The metafile writer: a two-group model's file against the bytes laid out by hand, the
// relative matrices, the attribute flags that drop the face colours, split faces, the empty
// model, and written files read back in world space, also through the headless tool.

#include "FormatSession.h"
#include "HexBytes.h"
#include "ModelBuilder.h"
#include "ThreeDMFBytes.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

class ThreeDMFWriterTest : public FormatSession {
protected:
    // Exports the model now in memory and returns the file's bytes. The file also stays behind as
    // written.3dmf, which the last test hands to the tool by name. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value, so after a failed export the caller carries
    // on.
    std::string Write()
    {
        std::string bytes;
        EXPECT_TRUE(Export(&bytes, "written.3dmf", kExport3DMF)) << Shown();
        return bytes;
    }
};

// Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest eight; the top byte is
// dropped. 0xFFFF0000 gives 1, 0, 0.
std::string Rgb(uint32_t colour)
{
    return Floats({float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                   float(colour & 0xFF) / 255.0f});
}

std::string MatrixData(const double (&m)[16])
{
    std::string bytes;
    // Negative zero compares equal to 0.0 and so becomes positive zero here. The two differ in
    // their sign bit, which a comparison of bytes would notice.
    for (double v : m)
        bytes += LEFloat(v == 0.0 ? 0.0f : float(v));
    return bytes;
}

// One group as the writer's tables lay it out, from the group's record.
std::string ExpectedGroup(const ModelGroup* g, const double (&matrix)[16])
{
    const GroupAttributes& a = g->attributes;
    uint32_t diffuse = 0;
    // Each channel of one colour is scaled by the same channel of the other, and the integer
    // division drops the fraction: 0x80 with 0x80 gives 16384 / 255 = 64.
    for (int shift : {16, 8, 0})
        diffuse |= ((((a.groupColour >> shift) & 0xFF) * ((a.colour4 >> shift) & 0xFF)) / 255) << shift;
    // The ambient value is a single number, the largest channel of colour2: 0x0A141E gives 30,
    // written as 30 / 255.
    const uint32_t ambient = std::max({(a.colour2 >> 16) & 0xFF, (a.colour2 >> 8) & 0xFF, a.colour2 & 0xFF});
    // The first byte of the name is its length and the text starts at the second.
    const std::string name(reinterpret_cast<const char*>(g->info.name + 1), g->info.name[0]);
    const std::string attributes =
        AttrSet(Obj("kdif", Rgb(diffuse)) + Obj("kspc", Rgb(a.colour3)) + Obj("cspc", Floats({a.value1})) +
                Obj("kxpr", Rgb(a.levelColour1)) + Obj("camb", Floats({float(ambient) / 255.0f})) +
                NameSet(name));
    std::string mesh = LE32(uint32_t(g->info.coordinateCount));
    for (int32_t i = 0; i < g->info.coordinateCount; ++i)
        mesh += Floats({GroupCoordinate(g, i)->position[0], GroupCoordinate(g, i)->position[1],
                        GroupCoordinate(g, i)->position[2]});
    std::string faces, faceSets;
    uint32_t faceCount = 0;
    const ModelPolygon* p = g->polygons;
    for (int32_t k = 0; k < g->info.polygonCount; ++k, p = NextPolygon(p)) {
        faces += LE32(uint32_t(p->vertexCount));
        // Coordinates lie downwards from g->coordinates, the first just below it, so the distance
        // less one is an index from zero: coordinates - 1 gives 0 and coordinates - 3 gives 2.
        for (int32_t v = 0; v < p->vertexCount; ++v)
            faces += LE32(uint32_t(g->coordinates - PolygonVertices(p)[v].coordinate - 1));
        // A set does not say which face it colours, so the sets must be gathered in the order of
        // the faces.
        faceSets += AttrSet(Obj("kdif", Rgb(p->colour)));
        ++faceCount;
    }
    mesh += LE32(faceCount) + LE32(0) + faces;
    const bool ownColours = (g->attributes.flags & 0x80) != 0;
    std::string vertexSets;
    for (int32_t i = 0; i < g->info.coordinateCount; ++i) {
        const ModelCoordinate* c = GroupCoordinate(g, i);
        std::string set = Obj("attr");
        // The two flags sit in different words. A vertex has a colour only with 0x200000 set in
        // the group's info and 0x80 clear in its attributes; the normal is written either way.
        if ((g->info.flags & 0x200000) && !ownColours)
            set += Obj("kdif", Rgb(c->colour));
        set += Obj("nrml", Floats({c->normal[0], c->normal[1], c->normal[2]}));
        vertexSets += Cntr(set);
    }
    std::string meshContainer = Obj("mesh", mesh);
    if (!ownColours)
        meshContainer += Cntr(Obj("fasl", LE32(faceCount) + LE32(1) + LE32(0)) + faceSets);
    meshContainer += Cntr(Obj("vasl", LE32(uint32_t(g->info.coordinateCount)) + LE32(1) + LE32(0)) + vertexSets);
    return Obj("bgng") + Obj("mtrx", MatrixData(matrix)) + attributes + Cntr(meshContainer) + Obj("endg");
}

// The expected matrix of a first group that has not been moved. In later groups the negation
// cancels out, as each matrix is relative to the group before, which already carries it.
const double kNegatedZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(ThreeDMFWriterTest, TwoGroupsAsLaidOutByHand)
{
    // Polygons here number their coordinates from 1, while the mesh in the file numbers them from
    // 0.
    TestPolygon red{{1, 2, 3}, 0xFFFF0000};
    BuildModel({{"Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {red}},
                {"Quad", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{{1, 2, 3, 4}}}}});
    const std::string written = Write();
    ModelGroup* first = gModelMemory.firstGroup;
    const std::string header = FromHex("464D4433 10000000 0100 0000 01000000 0000000000000000");
    EXPECT_EQ(written.substr(0, 4), "FMD3");
    EXPECT_EQ(written, header + ExpectedGroup(first, kNegatedZ) + ExpectedGroup(first->next, kIdentity))
        << "identity matrices: z negated for the first, then the identity relative to it";
    // The names' strings: 3 characters take 4 bytes, 4 take 8.
    EXPECT_NE(written.find(Obj("strc", std::string("Tri") + '\0')), std::string::npos);
    EXPECT_NE(written.find(Obj("strc", std::string("Quad") + std::string(4, '\0'))), std::string::npos);

    // Read back, the groups are where they were.
    const std::vector<GroupView> before = ModelGroups();
    // The import puts the groups it reads in place of the model, so the view to compare with has
    // to be taken first.
    ASSERT_TRUE(Import(written, kImport3DMF, "written.3dmf")) << Shown();
    ExpectSamePolygons(before, ModelGroups());
    EXPECT_EQ(ModelGroups()[0].polygons[0].colour, 0xFFFF0000u);
}

TEST_F(ThreeDMFWriterTest, RelativeMatricesPlaceEachGroupInWorldSpace)
{
    BuildModel({{"A", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}},
                {"B", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}},
                {"C", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{1, 2, 3}}}}});
    ModelGroup* a = gModelMemory.firstGroup;
    ModelGroup* b = a->next;
    ModelGroup* c = b->next;
    TranslateMatrix(&a->info.positionMatrix, 1, 2, 3);
    b->info.positionMatrix = a->info.positionMatrix;
    ScaleMatrix(&c->info.positionMatrix, 2, 2, 2);
    RotateMatrixY(&c->info.positionMatrix, 1, 0);
    const std::string written = Write();
    // The first 'mtrx' follows the header and 'bgng'.
    const std::string firstMatrix = written.substr(24 + 8 + 8, 64);
    // The translation 1, 2, 3 comes out as 1, 2, -3, because z is negated after the group's own
    // matrix has been applied.
    EXPECT_EQ(firstMatrix, MatrixData({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 2, -3, 1}));
    // Only the four letters are searched for, as Obj without contents would carry a size of 0. The
    // search starts behind the first matrix, at 24 + 8 + 8 + 64 = 104.
    const size_t second = written.find(Obj("mtrx").substr(0, 4), 24 + 8 + 8 + 64);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(written.substr(second + 8, 64), MatrixData(kIdentity)) << "the same matrix again";

    std::vector<std::vector<Point>> world;
    // The world positions must be worked out before the import, while the groups and their
    // matrices are still there.
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        std::vector<Point> points;
        for (int32_t i = 0; i < g->info.coordinateCount; ++i) {
            double x = GroupCoordinate(g, i)->position[0], y = GroupCoordinate(g, i)->position[1],
                   z = GroupCoordinate(g, i)->position[2];
            TransformPoint(&x, &y, &z, &g->info.positionMatrix);
            points.push_back({float(x), float(y), float(z)});
        }
        world.push_back(points);
    }
    ASSERT_TRUE(Import(written, kImport3DMF, "written.3dmf")) << Shown();
    const std::vector<GroupView> read = ModelGroups();
    ASSERT_EQ(read.size(), 3u);
    // Each group's one polygon names coordinates 1, 2, 3 in order, so its vertex i is coordinate
    // i. The tolerance allows for rounding in the chained float matrices.
    for (size_t g = 0; g < 3; ++g)
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(read[g].polygons[0].vertices[i].x, world[g][i].x, 1e-5) << g;
            EXPECT_NEAR(read[g].polygons[0].vertices[i].y, world[g][i].y, 1e-5) << g;
            EXPECT_NEAR(read[g].polygons[0].vertices[i].z, world[g][i].z, 1e-5) << g;
        }
}

TEST_F(ThreeDMFWriterTest, OwnColoursSplitFacesAndTheEmptyModel)
{
    // A quadrilateral cut in two (faces of at most three vertices): two faces, two face sets.
    state->maxPolygonSize = 3;
    BuildModel({{"Dart", {{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}}, {{{1, 2, 3, 4}}}}});
    std::string written = Write();
    const size_t mesh = written.find(Obj("mesh").substr(0, 4));
    ASSERT_NE(mesh, std::string::npos);
    // Skips the tag and size (8), the vertex count (4) and four positions of 12 bytes, 60 bytes in
    // all, to reach the face count.
    EXPECT_EQ(written.substr(mesh + 8 + 4 + 4 * 12, 8), LE32(2) + LE32(0)) << "faces, contours";
    EXPECT_NE(written.find(Obj("fasl", LE32(2) + LE32(1) + LE32(0))), std::string::npos);

    // Bit 7 of the attribute flags: no face list, no colours in the vertex sets.
    gModelMemory.firstGroup->attributes.flags |= 0x80;
    // With vertex colours asked for as well, their absence below shows that bit 7 overrides this
    // flag.
    gModelMemory.firstGroup->info.flags |= 0x200000;
    written = Write();
    EXPECT_EQ(written.find(Obj("fasl").substr(0, 4)), std::string::npos);
    const size_t vasl = written.find(Obj("vasl").substr(0, 4));
    ASSERT_NE(vasl, std::string::npos);
    // Searching from the vertex list on passes over the group's own diffuse colour, which comes
    // earlier and is still written.
    EXPECT_EQ(written.find(Obj("kdif").substr(0, 4), vasl), std::string::npos);
    gModelMemory.firstGroup->attributes.flags &= uint16_t(~0x80);
    written = Write();
    // If the vertex list were missing, the inner search would give npos, the outer one would find
    // nothing from there, and the check would fail.
    EXPECT_NE(written.find(Obj("kdif").substr(0, 4), written.find(Obj("vasl").substr(0, 4))), std::string::npos)
        << "vertex colours when the group has them";

    FreeModelMemory();
    BuildModel({});
    EXPECT_EQ(Write(), FromHex("464D4433 10000000 0100 0000 01000000 0000000000000000"));
}

TEST_F(ThreeDMFWriterTest, OurExportsAreDetectedAndReadBackByTheTool)
{
    BuildModel({{"Roof", {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}}, {{{1, 2, 3, 4}}}},
                {"Lid", {{0, 0, 5}, {2, 0, 5}, {1, 3, 5}}, {{{1, 2, 3}, 0xFF00FF00}}}});
    // Only the file on disk matters here, so the returned bytes are ignored.
    Write();
    const RunResult r = RunTool({"written.3dmf"});
    ASSERT_EQ(r.code, kToolSuccess) << r.err;
    EXPECT_NE(r.out.find("Roof"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Lid"), std::string::npos) << r.out;
    const RunResult again = RunTool({"--export", "12", "--output", "again.3dmf", "written.3dmf"});
    ASSERT_EQ(again.code, kToolSuccess) << again.err;
    EXPECT_EQ(ReadWholeFile("again.3dmf").substr(0, 4), "FMD3");
}

}  // namespace
