// Swivel3D models, read from the resources of MacBinary II and AppleSingle files compiled
// from resource sources (swivel3d/ in the working folder): the versions' field offsets and
// scales, the three geometries, the placing of nested objects, the walks' cycles, and the
// files that end in a message.

#include "DXFText.h"
#include "OldFormatBytes.h"
#include "ToolRun.h"

#include "TranslationDispatch.h"

#include "FWResourceFile.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fact;

namespace {

class Swivel3DTest : public OldFormatSession {
protected:
    bool ImportFixture(const std::string& name) { return ImportFile("swivel3d/" + name, kImportSwivel3D); }

    // The file with the data of resource 'SWIV' 3 changed: located by the object's name at
    // offset 10, its length just before it.
    bool ImportChanged(const std::function<void(std::string& file, size_t data)>& change)
    {
        std::string file = ReadWholeFile("swivel3d/Scene.bin");
        const size_t name = file.find("Wheel    ");
        EXPECT_NE(name, std::string::npos);
        change(file, name - 10);
        WriteWholeFile("changed.bin", file);
        return ImportFile("changed.bin", kImportSwivel3D);
    }
};

void PutBE32(std::string& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = char(value >> (24 - 8 * i));
}

std::vector<Point> Grid(int rows, int columns, float x0, float dx, float y0, float dy, float z)
{
    std::vector<Point> points;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            points.push_back({x0 + dx * float(j), y0 + dy * float(i), z});
    return points;
}

TEST_F(Swivel3DTest, EveryGeometryAndVersionInBothForms)
{
    for (const char* name : {"Scene.bin", "SceneSingle.as"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ImportFixture(name)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 5u);
        EXPECT_EQ(groups[0].name, "Wheel") << "the 17 blanks after the name are dropped";
        EXPECT_EQ(groups[1].name, "Spoke");
        EXPECT_EQ(groups[2].name, "Triangles");
        EXPECT_EQ(groups[3].name, "Caps");
        EXPECT_EQ(groups[4].name, "Section");

        // Version 131: scaled by 2 and moved by (3, 2, -1), then y and z turned over.
        EXPECT_EQ(groups[0].coordinates, Grid(3, 4, 3, 2, -2, -2, 1));
        ASSERT_EQ(groups[0].polygons.size(), 6u);
        EXPECT_EQ(groups[0].polygons[0].colour, 0xFF12569Au) << "the high bytes of the colour";
        EXPECT_TRUE(SameCycle(groups[0].polygons[0].vertices, {{3, -2, 1}, {3, -4, 1}, {5, -4, 1}, {5, -2, 1}}));

        // Version 128, nested in the wheel: the geometry offset lifts z by 1, its own quarter turn
        // about z comes first, then the wheel's scale and move. Of kind 126 each polygon is
        // followed by points read past, and the count of 0 ends the list before the third.
        ASSERT_EQ(groups[1].polygons.size(), 2u);
        EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFF8000u);
        EXPECT_TRUE(SameCycle(groups[1].polygons[0].vertices, {{3, -4, -1}, {1, -2, -1}, {3, -2, -1}}));
        EXPECT_TRUE(SameCycle(groups[1].polygons[1].vertices, {{3, -6, -1}, {-1, -2, -1}, {3, -2, -1}}));
        const ModelGroup* wheel = gModelMemory.firstGroup;
        EXPECT_EQ(wheel->info.childCount, 1);
        EXPECT_EQ(wheel->info.descendantCount, 1);
        EXPECT_EQ(wheel->next->info.childCount, 0);

        // Version 132: points and position by 73728, scale by 65536; flag bit 1 makes triangles.
        EXPECT_EQ(groups[2].coordinates, Grid(3, 4, 0, 1, 0, -1, 1));
        EXPECT_EQ(groups[2].polygons.size(), 12u);
        for (const PolygonView& p : groups[2].polygons)
            EXPECT_EQ(p.vertices.size(), 3u);

        // Flag bits 2 and 3: the two caps (row 1 forwards, then backwards) and nothing else.
        ASSERT_EQ(groups[3].polygons.size(), 2u);
        const std::vector<Point> row1 = {{0, -1, 0}, {1, -1, 0}, {1, -1, -1}, {0, -1, -1}};
        EXPECT_TRUE(SameCycle(groups[3].polygons[0].vertices, row1));
        EXPECT_TRUE(SameCycle(groups[3].polygons[1].vertices, {row1[3], row1[2], row1[1], row1[0]}));

        // The section: x and y from the profile arrays chosen by the path's signs, z by whether
        // the first values of arrays 0 and 1 differ.
        ASSERT_FALSE(groups[4].polygons.empty());
        EXPECT_EQ(groups[4].coordinates, (std::vector<Point>{{1, -1, -0.001953125f},
                                                             {3, -2, -2.994140625f},
                                                             {4, -1, 0},
                                                             {8, -2, 0}}));
    }
}

TEST_F(Swivel3DTest, ASectionsCapsTakeTheSecondAndTheLastButOneEntry)
{
    ASSERT_TRUE(ImportFixture("SectionCaps.bin")) << Shown();
    const std::vector<std::vector<Point>> polygons = AllPolygons();
    ASSERT_EQ(polygons.size(), 4u);
    EXPECT_TRUE(SameCycle(polygons[0], {{1, -1, 0}, {2, -1, 0}, {1, -2, 0}}));
    EXPECT_TRUE(SameCycle(polygons[1], {{1, -1, 0}, {2, -2, 0}, {4, -2, 0}, {2, -1, 0}}));
    EXPECT_TRUE(SameCycle(polygons[2], {{2, -1, 0}, {4, -2, 0}, {2, -4, 0}, {1, -2, 0}}));
    EXPECT_TRUE(SameCycle(polygons[3], {{2, -2, 0}, {4, -2, 0}, {2, -4, 0}}));
}

TEST_F(Swivel3DTest, LinksThatGoRoundAreCut)
{
    ASSERT_TRUE(ImportFixture("Cycle.bin")) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u) << "each object is built once";
    EXPECT_EQ(groups[0].name, "Self");
    EXPECT_EQ(groups[1].name, "Other");
    EXPECT_EQ(gModelMemory.firstGroup->info.childCount, 0) << "3 as its own child is dropped";
}

TEST_F(Swivel3DTest, FilesThatEndInAMessage)
{
    EXPECT_FALSE(ImportFixture("Version130.bin"));
    EXPECT_EQ(Shown(), "Unknown object version: 130\n");
    EXPECT_FALSE(ImportFixture("Missing.bin"));
    EXPECT_EQ(Shown(), "Cannot load a resource: 9\n");
    EXPECT_FALSE(Import("a plain file has no resources", kImportSwivel3D, "plain.sw"));
    EXPECT_EQ(Shown(), "Cannot open the resources of the file: Swivel3D models are read from "
                       "MacBinary II and AppleSingle files\n");

    // The mesh's counts are checked against the resource, in 64 bits.
    const size_t rows = 1016, columns = 1020;
    const struct {
        const char* what;
        uint32_t rows, columns;
        const char* message;
    } counts[] = {
        {"one row more", 4, 4, "Mesh larger than its resource: 3\n"},
        {"huge counts", 0x7FFFFFFF, 0x7FFFFFFF, "Mesh larger than its resource: 3\n"},
        {"a product that wraps in 32 bits", 0x10000, 0x10000, "Mesh larger than its resource: 3\n"},
        {"negative rows", 0xFFFFFFFF, 4, ""},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.what);
        const bool imported = ImportChanged([&](std::string& file, size_t data) {
            PutBE32(file, data + rows, c.rows);
            PutBE32(file, data + columns, c.columns);
        });
        EXPECT_EQ(Shown(), c.message);
        EXPECT_EQ(imported, c.message[0] == 0) << "an empty mesh leaves the rest of the model";
    }
}

TEST_F(Swivel3DTest, DamagedResourcesEndInAMessageOrAModel)
{
    const size_t name = ReadWholeFile("swivel3d/Scene.bin").find("Wheel    ");
    ASSERT_NE(name, std::string::npos);
    const size_t length = name - 14;
    // Cut short: the resource's length says less than was written.
    for (uint32_t size : {0u, 5u, 6u, 700u, 1015u, 1016u, 1023u, 1024u, 1030u, 1100u}) {
        SCOPED_TRACE(size);
        const bool imported = ImportChanged([&](std::string& file, size_t) { PutBE32(file, length, size); });
        EXPECT_EQ(imported, Shown().empty()) << Shown();
    }
    // Every seventh byte of the object flipped, and set to 0x7F and 0x80 (the high bytes of
    // huge and negative counts).
    for (size_t at = 0; at < 1170; at += 7) {
        for (unsigned char value : {0x00, 0x7F, 0x80}) {
            SCOPED_TRACE(at);
            const bool imported = ImportChanged([&](std::string& file, size_t data) {
                file[data + at] = value == 0 ? char(~file[data + at]) : char(value);
            });
            EXPECT_EQ(imported, Shown().empty()) << Shown();
        }
    }
}

TEST_F(Swivel3DTest, TheConverterResourcesStayCurrent)
{
    ApplicationResources resources;
    ASSERT_TRUE(resources.IsOpen());
    const int16_t current = FWResCurResFile();
    for (const char* name : {"Scene.bin", "Missing.bin", "Version130.bin"}) {
        SCOPED_TRACE(name);
        ImportFixture(name);
        EXPECT_EQ(FWResCurResFile(), current);
        EXPECT_NE(GetClutResource(1004), nullptr) << "the converter's resource file is still open";
    }
}

// The tool compacts the model that the reader built in memory of its own and closes the input
// once more: both harmless, and the FACT file it writes holds as many groups, coordinates
// and polygons.
TEST(Swivel3DTool, ConvertsTheModel)
{
    const RunResult dump = RunTool({"--import", "21", "--no-chunk-data", "swivel3d/Scene.bin"});
    ASSERT_EQ(dump.code, kToolSuccess) << dump.err;
    const std::string fact = std::to_string(kExportFACT);
    const RunResult written =
        RunTool({"--import", "21", "--export", fact.c_str(), "--output", "scene.fac", "swivel3d/Scene.bin"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    const RunResult again = RunTool({"--no-chunk-data", "scene.fac"});
    ASSERT_EQ(again.code, kToolSuccess) << again.err;
    for (const RunResult* run : {&dump, &again}) {
        EXPECT_NE(run->out.find("  groups 5\n  totals 41 23\n"), std::string::npos) << run->out;
        EXPECT_NE(run->out.find("  name \"Wheel\"\n"), std::string::npos);
    }
}

TEST_F(Swivel3DTest, MemoryTooSmallForTheMeshEndsInItsMessage)
{
    // The reader takes the largest resource (1024 + 3600 x 12 bytes) and 0x8000 off what it
    // allocates; what is left holds the group but not the mesh's 3600 coordinates.
    state->memorySize = 1024 + 3600 * 12 + 0x8000 + 0x11000;
    EXPECT_FALSE(ImportFixture("BigMesh.bin"));
    EXPECT_EQ(Shown(), "Out of memory building mesh: 3600\n");
}

}  // namespace
