// An import that runs out of model memory is run again with twice the memory. The import
// flow does that inside one run where it can (the block allocated for the largest memory, the
// arena counting what the setting gives and growing at a check that would fail): the model,
// the messages shown, the last report and the setting must be those of the plain retry,
// which runs the whole import again at each size. The plain retry is written out here, as
// the import flow ran it before, and both are run on the benchmark's shapes at memory
// settings that need several retries.

#include "DXFText.h"
#include "FormatSession.h"

#include "FormatsInputs.h"
#include "ModelChecksum.h"

#include "GroupBuilding.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Outcome {
    bool imported = false;
    uint64_t checksum = 0;
    int32_t polygons = 0;
    std::vector<std::string> messages;
    std::string lastError;
    int32_t lastCode = 0;
    int32_t settingAfter = 0;
    int readings = 0;  // how often the reader began reading the file
};

class MemoryRetryTest : public FormatSession {
protected:
    static void WriteInputs()
    {
        using namespace formats_inputs;
        gSizes.triangles = 8000;
        gSizes.columns = 41;
        gSizes.cityObjects = 6;
        gSizes.cityWallSteps = 4;
        gSizes.siteInserts = 20;
        gSizes.siteFaces = 300;
        gSizes.siteLines = 50;
        ASSERT_TRUE(WriteText("surface.obj", true) && WriteText("surface.off", false) &&
                    Write3DS("surface.3ds") && WriteLWO2("surface.lwo") &&
                    WriteDXF("surface.dxf", 1) && WriteDXF("layers.dxf", 40) &&
                    WriteCity("city.obj") && WriteSite("site.dxf"));
    }

    void Settings(bool raw, int32_t memory)
    {
        SetDefaultSettings(state, false);
        if (raw) {
            state->shareCoordinates = 0;
            state->smoothing = 0;
            state->skipNormals = 1;
        }
        state->memorySize = memory;
        if (smoothingAngle > 0)
            state->smoothingAngle = smoothingAngle;
    }

    Outcome Finish(bool imported, int32_t setting)
    {
        Outcome o;
        o.imported = imported;
        if (imported) {
            CompactModel();
            o.checksum = ChecksumModel();
            o.polygons = state->totalPolygons;
        }
        o.messages = sink.messages;
        o.lastError = LastError();
        o.lastCode = LastErrorCode();
        o.settingAfter = state->memorySize;
        for (const std::string& call : sink.calls)
            o.readings += call.compare(0, 14, "begin Reading ") == 0 ? 1 : 0;
        FreeModelMemory();
        state->memorySize = setting;
        return o;
    }

    void Begin(const std::string& name)
    {
        FreeModelMemory();
        ClearAborted();
        sink.messages.clear();
        sink.calls.clear();
        NameInputFile(FWFilePath(name.c_str()));
    }

    // The import flow.
    Outcome Flow(const std::string& name, int16_t code)
    {
        const int32_t setting = state->memorySize;
        Begin(name);
        const bool imported = ImportModelFile(FWFilePath(name.c_str()), code, kModelMemoryReserve);
        return Finish(imported, setting);
    }

    // The plain retry: the whole import again with twice the memory while its report of
    // running out is held (the sizes met here stay far below the largest).
    Outcome Plain(const std::string& name, int16_t code, int* attempts)
    {
        const int32_t setting = state->memorySize;
        Begin(name);
        const FWFilePath path(name.c_str());
        HoldMemoryReports(true);
        int64_t size = setting;
        bool imported = false;
        *attempts = 0;
        for (;;) {
            state->memorySize = int32_t(size);
            ClearHeldMemoryReport();
            ++*attempts;
            const bool allocated = AllocModelMemory(kModelMemoryReserve);
            if (allocated && ImportByType(path, code)) {
                imported = true;
                break;
            }
            FreeModelMemory();
            if (!MemoryReportHeld() || !allocated || size >= 0x10000000)
                break;
            size *= 2;
            ClearAborted();
        }
        HoldMemoryReports(false);
        state->memorySize = setting;
        return Finish(imported, setting);
    }

    // Answers the messages shown.
    std::vector<std::string> Compare(const std::string& name, int16_t code, bool raw,
                                     int32_t memory, int leastAttempts)
    {
        SCOPED_TRACE(name + (raw ? " raw" : " defaults") + " at " + std::to_string(memory));
        Settings(raw, memory);
        int attempts = 0;
        const Outcome plain = Plain(name, code, &attempts);
        Settings(raw, memory);
        const Outcome flow = Flow(name, code);
        EXPECT_GE(attempts, leastAttempts) << "the setting is meant to need that many runs";
        EXPECT_EQ(flow.imported, plain.imported);
        EXPECT_EQ(flow.checksum, plain.checksum);
        EXPECT_EQ(flow.polygons, plain.polygons);
        EXPECT_EQ(flow.messages, plain.messages);
        EXPECT_EQ(flow.lastError, plain.lastError);
        EXPECT_EQ(flow.lastCode, plain.lastCode);
        EXPECT_EQ(flow.settingAfter, memory);
        if (attempts > 1)
            EXPECT_LT(flow.readings, plain.readings) << "the flow carried on instead";
        return flow.messages;
    }

    ApplicationResources resources;  // the DXF reader's colours
    double smoothingAngle = 0;  // the default's when 0
};

struct Case {
    const char* file;
    int16_t code;
    int32_t memory;
    int leastAttempts;
};

TEST_F(MemoryRetryTest, AnImportThatGrowsBuildsWhatTheImportRunAgainBuilds)
{
    WriteInputs();
    const Case cases[] = {
        {"surface.obj", kImportWavefront, kModelMemoryReserve + 0x20000, 4},
        {"surface.obj", kImportWavefront, kModelMemoryReserve + 0x180000, 2},
        {"surface.off", kImportOFF, kModelMemoryReserve + 0x20000, 3},
        {"surface.3ds", kImport3DStudio, kModelMemoryReserve + 0x20000, 3},
        {"surface.lwo", kImportLightWave, kModelMemoryReserve + 0x20000, 3},
        {"surface.dxf", kImportDXF, kModelMemoryReserve + 0x20000, 3},
        {"layers.dxf", kImportDXF, kModelMemoryReserve + 0x20000, 3},
        {"city.obj", kImportWavefront, kModelMemoryReserve + 0x20000, 2},
        {"site.dxf", kImportDXF, kModelMemoryReserve + 0x20000, 3},
    };
    for (const Case& c : cases) {
        for (const bool raw : {true, false})
            Compare(c.file, c.code, raw, c.memory, c.leastAttempts);
    }
}

// An importer that tells the user something before each half of its quadrilaterals (made
// with their own coordinates), and again when it has made them all.
bool NoticesAndQuads()
{
    CloseInput();
    BeginProgress(PS("Reading quads"), PS("Quad"), 1, 3000);
    BuildingGroup build;
    if (!build.Make())
        return false;
    constexpr int32_t kQuads = 3000;
    for (int32_t i = 0; i < kQuads && !IsAborted(); ++i) {
        if (i == 0 || i == kQuads / 2)
            ReportNotice(PS(i == 0 ? "First half" : "Second half"));
        const float x = float(i % 50), y = float(i / 50);
        const CoordQuad quad = {4, 0xFFFFFFFF, 0, {x, x + 1, x + 1, x}, {y, y, y + 1, y + 1},
                                {0, 0, 0, 0}};
        CoordQuadPoly(&build.coordinateCount, &build.polygonCount, quad);
    }
    if (!IsAborted())
        ReportNotice(PS("All made"));
    build.Close(nullptr);
    return FinishImport();
}

// What a run shows before it runs out is shown again by the run after it, in its order; a
// report that ends the import after the memory ran out in the runs before it (the last
// polygon of the file names a vertex that is not there) is shown once.
TEST_F(MemoryRetryTest, WhatARunShowedIsShownAgainAsTheRunAfterItShowsIt)
{
    WriteWholeFile("quads.txt", "any");
    const ImportEntry saved = SetImportEntry(kImportQuadGeneric, NoticesAndQuads);
    std::vector<std::string> shown;
    for (const bool raw : {true, false})
        shown = Compare("quads.txt", kImportQuadGeneric, raw, kModelMemoryReserve + 0x10000 * 3, 3);
    SetImportEntry(kImportQuadGeneric, saved);
    // At this setting the first runs run out in the first half, the next in the second.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.front(), "First half");
    EXPECT_EQ(shown.back(), "All made");
    EXPECT_GE(std::count(shown.begin(), shown.end(), "First half"), 3);
    EXPECT_GE(std::count(shown.begin(), shown.end(), "Second half"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "All made"), 1);

    WriteInputs();
    std::string obj = ReadWholeFile("surface.obj");
    obj += "f 1 2 999999\n";
    WriteWholeFile("beyond.obj", obj);
    for (const bool raw : {true, false}) {
        const std::vector<std::string> beyond =
            Compare("beyond.obj", kImportWavefront, raw, kModelMemoryReserve + 0x20000, 3);
        EXPECT_EQ(beyond, std::vector<std::string>{"Vertex out of range: 999999"});
    }
}

}  // namespace
