// The models that the benchmark's inputs build, held bit for bit: each generated file (the
// benchmark's shapes at a smaller size) is imported with the post-processing off, with the
// default settings and with the other paths of the post-processing, and the model's checksum
// (every coordinate's and polygon's bits, every group record) compared with the one that the
// readers and the model memory gave before they were made faster. The imports run one after
// the other in this process three ways: in the blocks the model memory keeps from the import
// before, in fresh blocks each time, and in blocks whose bytes were all set to a pattern
// first (an import that read bytes it never wrote would build another model).

#include "DXFText.h"
#include "FormatSession.h"

#include "FormatsInputs.h"
#include "GroupBuilding.h"
#include "ModelChecksum.h"

#include <algorithm>
#include <cinttypes>
#include <string>

namespace {

enum class Variant { kRaw, kDefaults, kMerge, kWeld };

struct Case {
    const char* file;
    int16_t code;
    Variant variant;
    uint64_t checksum;
    int32_t polygons;
};

class SameModelsTest : public FormatSession {
protected:
    static void WriteInputs()
    {
        using namespace formats_inputs;
        gSizes.triangles = 20000;
        gSizes.columns = 101;
        gSizes.cityObjects = 12;
        gSizes.cityWallSteps = 6;
        gSizes.siteInserts = 60;
        gSizes.siteFaces = 600;
        gSizes.siteLines = 100;
        ASSERT_TRUE(WriteText("surface.obj", true) && WriteText("surface.off", false) &&
                    Write3DS("surface.3ds") && WriteLWO2("surface.lwo") &&
                    WriteDXF("surface.dxf", 1) && WriteDXF("layers.dxf", 100) &&
                    WriteCity("city.obj") && WriteSite("site.dxf") &&
                    WriteManyGroups("groups.obj", 3000) && WriteChain("chain.s3d", 400) &&
                    WriteFlat("flat.obj", 4000));
    }

    void Apply(Variant variant)
    {
        SetDefaultSettings(state, false);
        state->memorySize = 0x04000000;
        switch (variant) {
        case Variant::kRaw:
            state->shareCoordinates = 0;
            state->smoothing = 0;
            state->skipNormals = 1;
            break;
        case Variant::kDefaults:
            break;
        case Variant::kMerge:
            state->mergeCoplanar = 1;
            state->removeDegenerate = 1;
            break;
        case Variant::kWeld:
            state->exactMatching = 0;
            state->weldTolerance = 0.001;
            state->weldScale = 1000.0;
            break;
        }
        ResetModelArena();
    }

    enum class Blocks { kKept, kFresh, kPatterned };

    // Each case in each way of getting the model memory's blocks.
    void Check(const Case* cases, size_t count)
    {
        for (Blocks blocks : {Blocks::kKept, Blocks::kFresh, Blocks::kPatterned}) {
            SCOPED_TRACE(blocks == Blocks::kKept ? "kept blocks"
                         : blocks == Blocks::kFresh ? "fresh blocks" : "patterned blocks");
            SetFreshModelBlocks(blocks == Blocks::kFresh);
            if (blocks == Blocks::kPatterned)
                SetModelBlockFill(0xA5, size_t(64) << 20);
            else
                PatternModelBlocks(false);
            CheckCases(cases, count);
            SetFreshModelBlocks(false);
        }
        PatternModelBlocks(true);
    }

    void CheckCases(const Case* cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const Case& c = cases[i];
            Apply(c.variant);
            ASSERT_TRUE(ImportFile(c.file, c.code)) << c.file << "\n" << Shown();
            const uint64_t sum = ChecksumModel();
            EXPECT_EQ(state->totalPolygons, c.polygons) << c.file << " variant " << int(c.variant);
            EXPECT_EQ(sum, c.checksum) << c.file << " variant " << int(c.variant) << ": now "
                                       << FormatChecksum(sum, state->totalPolygons);
        }
    }

    static std::string FormatChecksum(uint64_t sum, int32_t polygons)
    {
        char text[64];
        std::snprintf(text, sizeof text, "0x%016" PRIX64 "ull, %d", sum, int(polygons));
        return text;
    }

    ApplicationResources resources;  // the DXF reader's colours
};

TEST_F(SameModelsTest, TheBenchmarksModelsAreBuiltAsBefore)
{
    WriteInputs();
    const Case cases[] = {
        {"surface.obj", kImportWavefront, Variant::kRaw, 0xBED01C63B54BA1D2ull, 20000},
        {"surface.obj", kImportWavefront, Variant::kDefaults, 0x2E1C5C258806EE83ull, 20000},
        {"surface.obj", kImportWavefront, Variant::kWeld, 0x2E1C5C258806EE83ull, 20000},
        {"surface.off", kImportOFF, Variant::kRaw, 0xF94D9880736644A5ull, 20000},
        {"surface.off", kImportOFF, Variant::kDefaults, 0x29E5A54D2B5CDD8Bull, 20000},
        {"surface.3ds", kImport3DStudio, Variant::kRaw, 0x3EAC59977A4D06B9ull, 20000},
        {"surface.3ds", kImport3DStudio, Variant::kDefaults, 0x1BAD07BF1EB27F7Dull, 20000},
        {"surface.lwo", kImportLightWave, Variant::kRaw, 0x5EDFC56B66D8C71Aull, 20000},
        {"surface.lwo", kImportLightWave, Variant::kDefaults, 0x3500A49B975BE209ull, 20000},
        {"surface.dxf", kImportDXF, Variant::kRaw, 0x4B1CCFF81DCDE8BCull, 20000},
        {"surface.dxf", kImportDXF, Variant::kDefaults, 0x1968A4B1DA1FCFC4ull, 20000},
        {"layers.dxf", kImportDXF, Variant::kRaw, 0x54E73B139557D5FDull, 20000},
        {"layers.dxf", kImportDXF, Variant::kDefaults, 0x066E3C50709ADAE6ull, 20000},
        {"city.obj", kImportWavefront, Variant::kRaw, 0x2377D72FA785FF2Eull, 1749},
        {"city.obj", kImportWavefront, Variant::kDefaults, 0x7A24EF5EFA835356ull, 1749},
        {"city.obj", kImportWavefront, Variant::kMerge, 0x6F11E54312554ED3ull, 69},
        {"site.dxf", kImportDXF, Variant::kRaw, 0x2DFE487608E11893ull, 33680},
        {"site.dxf", kImportDXF, Variant::kDefaults, 0xE7953D3CA489BD08ull, 33680},
        {"groups.obj", kImportWavefront, Variant::kDefaults, 0x4DE48ADBD5F1D85Eull, 6000},
        {"chain.s3d", kImportSuper3D, Variant::kDefaults, 0x0682BF55DBFEEECEull, 400},
        {"flat.obj", kImportWavefront, Variant::kMerge, 0xBF1455DAA1AC6DE4ull, 1},
    };
    Check(cases, sizeof cases / sizeof cases[0]);
}

// The surface written as FACT by our writer, and read back with each setting.
TEST_F(SameModelsTest, TheModelFormatsModelsAreBuiltAsBefore)
{
    WriteInputs();
    Apply(Variant::kRaw);
    ASSERT_TRUE(ImportFile("surface.obj", kImportWavefront)) << Shown();
    std::string bytes;
    ASSERT_TRUE(Export(&bytes, "surface.fac", kExportFACT)) << Shown();
    // The version chunks carry the time the file was written, which the groups keep.
    for (size_t at = bytes.find("TVER"); at != std::string::npos; at = bytes.find("TVER", at + 4))
        bytes.replace(at + 12, 4, 4, '\0');
    WriteWholeFile("surface.fac", bytes);
    const Case cases[] = {
        {"surface.fac", kImportFACT, Variant::kRaw, 0xACFB0153BF91F3FCull, 20000},
        {"surface.fac", kImportFACT, Variant::kDefaults, 0x8768C14601EFAF4Full, 20000},
        {"surface.fac", kImportFACT, Variant::kMerge, 0x4986D4844193EE72ull, 1703},
        {"surface.fac", kImportFACT, Variant::kWeld, 0x8768C14601EFAF4Full, 20000},
    };
    Check(cases, sizeof cases / sizeof cases[0]);
}

// Every reader files its polygons through InsertPolygon: the benchmark's inputs give the same
// model, polygon count and messages with the common polygon filed the quick way as with every
// polygon filed the plain way, whole and in model memories that run out part of the way
// through (the reading, the building or the closing of a group).
TEST_F(SameModelsTest, PolygonsFiledTheQuickWayBuildWhatPlainFilingBuilds)
{
    WriteInputs();
    struct Input {
        const char* file;
        int16_t code;
        Variant variant;
    };
    const Input inputs[] = {
        {"surface.obj", kImportWavefront, Variant::kRaw},
        {"surface.obj", kImportWavefront, Variant::kWeld},
        {"surface.off", kImportOFF, Variant::kDefaults},
        {"surface.3ds", kImport3DStudio, Variant::kRaw},
        {"surface.lwo", kImportLightWave, Variant::kDefaults},
        {"surface.dxf", kImportDXF, Variant::kRaw},
        {"layers.dxf", kImportDXF, Variant::kDefaults},
        {"city.obj", kImportWavefront, Variant::kMerge},
        {"site.dxf", kImportDXF, Variant::kDefaults},
        {"groups.obj", kImportWavefront, Variant::kDefaults},
        {"chain.s3d", kImportSuper3D, Variant::kDefaults},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(std::string(input.file) + " variant " + std::to_string(int(input.variant)));
        Apply(input.variant);
        ASSERT_TRUE(ExpectSameAsPlainWay(input.file, input.code, SetPlainPolygonFiling)) << Shown();
        // What the compacted model takes, and settings short of it.
        const int64_t model = int64_t(gModelMemory.blockSize) + kModelMemoryReserve;
        for (const double fraction : {0.35, 0.6, 0.85, 0.97}) {
            Apply(input.variant);
            state->memorySize = int32_t(std::max<int64_t>(int64_t(double(model) * fraction),
                                                          kModelMemoryReserve + 0x10008));
            SCOPED_TRACE("memory " + std::to_string(state->memorySize));
            ExpectSameAsPlainWay(input.file, input.code, SetPlainPolygonFiling);
        }
    }
}

}  // namespace
