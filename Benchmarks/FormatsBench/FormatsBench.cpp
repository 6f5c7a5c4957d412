// The readers of the published formats on one model: ConverterBench's rolling surface of
// 1,000,000 triangles written as OBJ, OFF, 3D Studio, LWO2 and text DXF (3D faces on one
// layer, and taken in turn by 10,000 layers) (the binary two in bands of
// rows whose points and faces their 16-bit counts and indices hold: 3D Studio objects of
// 33,033 points and 64,000 faces, LightWave layers of 65,065 points), each imported
// from the model memory's allocation to the compacted model, with the post-processing off and
// with the default settings, three times in one process: the first run and the best are
// printed. The model memory keeps its blocks from one import to the next, as the peer's heap
// keeps what it mapped; each format's first import starts without them, as in a new process.
// For OBJ the reading step is timed too: until the reader turns its progress item to
// "Building Groups".
//
//   FormatsBench --write <folder>       writes the files
//   FormatsBench [--fresh-blocks] <folder> [format...]
//                                       imports them (or those of the formats named); one
//                                       "RESULT" line per format. --fresh-blocks: every import
//                                       in fresh blocks (the model memory's plain path)
//
// run.sh beside this file runs both and the peer's raw imports of the same files, and prints
// the comparison.

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "InstalledFormats.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "ProgressSink.h"
#include "Translation.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "BenchBytes.h"
#include "FormatsInputs.h"
#include "ComplexPolygons.h"
#include "GroupBuilding.h"
#include "ModelChecksum.h"
#include "FWFilePath.h"
#include "FWResourceFile.h"
#include "Win32_FWStartup.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

using namespace formats_inputs;

struct Format {
    const char* name;
    const char* file;
    int16_t code;
};
const Format kFormats[] = {
    {"OBJ", "surface.obj", kImportWavefront},
    {"OFF", "surface.off", kImportOFF},
    {"3DS", "surface.3ds", kImport3DStudio},
    {"LWO2", "surface.lwo", kImportLightWave},
    {"DXF", "surface.dxf", kImportDXF},
    {"DXF10k", "layers.dxf", kImportDXF},
    {"CityOBJ", "city.obj", kImportWavefront},
    {"SiteDXF", "site.dxf", kImportDXF},
};

// Notes when a reader turns from reading the file to building its groups (or, for DXF, to
// sorting its polygons first).
class TimingSink : public ProgressSink {
public:
    Clock::time_point building;
    bool sawBuilding = false;
    void BeginItem(const char* title, const char*, int32_t, int32_t) override { Note(title); }
    void ChangeItem(const char* title, const char*, int32_t, int32_t) override { Note(title); }
    void Note(const char* title)
    {
        if (!sawBuilding && (std::strcmp(title, "Building Groups") == 0 ||
                             std::strncmp(title, "Sorting ", 8) == 0)) {
            building = Clock::now();
            sawBuilding = true;
        }
    }
    void SetValue(int32_t) override {}
    void Refresh() override {}
    void EndItem() override {}
    void ShowMessage(const char* text) override { std::fprintf(stderr, "message: %s\n", text); }
};

double FileBytes(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0.0;
    std::fseek(f, 0, SEEK_END);
    const double size = double(std::ftell(f));
    std::fclose(f);
    return size;
}

// One import: seconds from the allocation to the compacted model, and to the reading's end.
enum class Settings { kRaw, kDefaults, kMergeCoplanar };

bool ImportOnce(const std::string& path, int16_t code, Settings settings, double* seconds,
                double* reading, int32_t* polygons, uint64_t* checksum)
{
    TranslationState* state = CurrentState();
    // The default model memory, as a user has it: a model too large for it is imported
    // again with more, and that time counts.
    SetDefaultSettings(state, false);
    if (settings == Settings::kRaw) {
        state->shareCoordinates = 0;
        state->smoothing = 0;
        state->skipNormals = 1;
    } else if (settings == Settings::kMergeCoplanar) {
        state->mergeCoplanar = 1;
    }
    TimingSink sink;
    AttachProgressSink(&sink);
    ClearAborted();
    const FWFilePath input(path.c_str());
    NameInputFile(input);
    const Clock::time_point start = Clock::now();
    const bool ok = ImportModelFile(input, code, kModelMemoryReserve);
    if (ok)
        CompactModel();
    const Clock::time_point end = Clock::now();
    *seconds = Seconds(end - start);
    *reading = sink.sawBuilding ? Seconds(sink.building - start) : *seconds;
    *polygons = state->totalPolygons;
    *checksum = ok ? ChecksumModel() : 0;
    FreeModelMemory();
    AttachProgressSink(nullptr);
    return ok;
}

// One concave polygon of `corners` corners (a star whose every other corner is a reflex one,
// as large as its corners are many, so that its teeth have one shape at every size) split for
// a writer of quadrilaterals, in-process: seconds of the split, the pieces and their checksum.
bool SplitOnce(int32_t corners, double* seconds, int32_t* pieces, uint64_t* checksum)
{
    TranslationState* state = CurrentState();
    SetDefaultSettings(state, false);
    state->memorySize = 0x10000000;
    ClearAborted();
    if (!AllocModelMemory(kModelMemoryReserve) || !AllocDetonateBuffer())
        return false;
    BuildingGroup build;
    bool ok = build.Make();
    ModelPolygon* polygon = ok ? NewPolygonAtBottom(corners) : nullptr;
    const double outer = double(corners) / 3.141592653589793;  // corners about 2 apart
    for (int32_t i = 0; ok && i < corners; ++i) {
        const double angle = 6.283185307179586 * double(i) / double(corners);
        const double r = i % 2 == 0 ? outer : outer - 1.5;
        PolygonVertices(polygon)[i].coordinate = NewCoordinate(
            &build.coordinateCount, float(r * std::cos(angle)), float(r * std::sin(angle)), 0.0f);
    }
    ModelPolygon* first = nullptr;
    const Clock::time_point start = Clock::now();
    *pieces = ok ? BreakComplexPolygons(polygon, 4, true, &first) : 0;
    *seconds = Seconds(Clock::now() - start);
    ModelChecksum sum;
    const ModelPolygon* piece = first;
    for (int32_t k = 0; k < *pieces && piece; ++k, piece = NextPolygon(piece)) {
        sum.Word(uint32_t(piece->vertexCount));
        const ModelVertex* v = PolygonVertices(piece);
        for (int32_t i = 0; i < piece->vertexCount; ++i) {
            sum.Word(v[i].flags);
            sum.Word(uint32_t(build.group->coordinates - v[i].coordinate));
        }
    }
    *checksum = sum.Value();
    ok = ok && *pieces > 0 && !IsAborted();
    FreeDetonateBuffer();
    FreeModelMemory();
    return ok;
}

struct Quadratic {
    const char* name;
    const char* file;  // null: the split of one polygon, made in memory
    int16_t code;
    Settings settings;
    int32_t size;
};
const Quadratic kQuadratic[] = {
    {"Split", nullptr, 0, Settings::kDefaults, 16000},
    {"Split", nullptr, 0, Settings::kDefaults, 64000},
    {"Groups", "groups20k.obj", kImportWavefront, Settings::kDefaults, 20000},
    {"Groups", "groups80k.obj", kImportWavefront, Settings::kDefaults, 80000},
    {"Chain", "chain25k.s3d", kImportSuper3D, Settings::kDefaults, 25000},
    {"Chain", "chain100k.s3d", kImportSuper3D, Settings::kDefaults, 100000},
    {"Coplanar", "flat50k.obj", kImportWavefront, Settings::kMergeCoplanar, 50000},
    {"Coplanar", "flat200k.obj", kImportWavefront, Settings::kMergeCoplanar, 200000},
};

int Write(const std::string& folder)
{
    const bool ok = WriteText(folder + "surface.obj", true) && WriteText(folder + "surface.off", false) &&
                    Write3DS(folder + "surface.3ds") && WriteLWO2(folder + "surface.lwo") &&
                    WriteDXF(folder + "surface.dxf", 1) && WriteDXF(folder + "layers.dxf", 10000) &&
                    WriteCity(folder + "city.obj") && WriteSite(folder + "site.dxf") &&
                    WriteManyGroups(folder + "groups20k.obj", 20000) &&
                    WriteManyGroups(folder + "groups80k.obj", 80000) &&
                    WriteChain(folder + "chain25k.s3d", 25000) &&
                    WriteChain(folder + "chain100k.s3d", 100000) &&
                    WriteFlat(folder + "flat50k.obj", 50000) && WriteFlat(folder + "flat200k.obj", 200000);
    if (!ok)
        std::fprintf(stderr, "could not write the files into %s\n", folder.c_str());
    return ok ? 0 : 1;
}

int Measure(const std::string& folder, const std::vector<std::string>& only)
{
    // The DXF reader takes its colours from the application's resource file, beside us.
    std::string resources;
    if (FWFindApplicationResourceFile(resources))
        FWResOpenResFileCPath(resources.c_str());
    InitInputBuffers();
    InitOutputBuffers();
    TranslationState* state = nullptr;
    if (!InitTranslation(&state, false))
        return 1;
    ResetModelVariables();
    InstallFormatEntries();
    for (const Format& f : kFormats) {
        if (!only.empty() && std::find(only.begin(), only.end(), f.name) == only.end())
            continue;
        const std::string path = folder + f.file;
        double raw = 1e9, withDefaults = 1e9, reading = 1e9;
        double firstRaw = 0, firstDefaults = 0, firstReading = 0;
        int32_t polygons = 0;
        uint64_t rawSum = 0, defaultsSum = 0;
        // The first import of the file maps its model memory as a new process would.
        ReturnSpareModelMemory();
        for (int run = 0; run < kRuns; ++run) {
            double seconds, read;
            if (!ImportOnce(path, f.code, Settings::kRaw, &seconds, &read, &polygons, &rawSum)) {
                std::fprintf(stderr, "the import of %s failed\n", path.c_str());
                return 1;
            }
            if (run == 0) {
                firstRaw = seconds;
                firstReading = read;
            }
            raw = std::min(raw, seconds);
            reading = std::min(reading, read);
            if (!ImportOnce(path, f.code, Settings::kDefaults, &seconds, &read, &polygons,
                            &defaultsSum)) {
                std::fprintf(stderr, "the import of %s failed\n", path.c_str());
                return 1;
            }
            if (run == 0)
                firstDefaults = seconds;
            withDefaults = std::min(withDefaults, seconds);
        }
        // The first run's figures follow the checksums, so that readers of the older lines
        // find theirs where they were.
        std::printf("RESULT %s %s %.0f %d %.4f %.4f %.4f %016llx %016llx %.4f %.4f %.4f\n",
                    f.name, f.file, FileBytes(path), polygons, raw, withDefaults, reading,
                    static_cast<unsigned long long>(rawSum),
                    static_cast<unsigned long long>(defaultsSum), firstRaw, firstDefaults,
                    firstReading);
        std::fflush(stdout);
    }
    for (const Quadratic& q : kQuadratic) {
        if (!only.empty() && std::find(only.begin(), only.end(), q.name) == only.end())
            continue;
        double seconds = 0.0;
        uint64_t sum = 0;
        int32_t polygons = 0;
        bool ok;
        if (q.file) {
            double read;
            ok = ImportOnce(folder + q.file, q.code, q.settings, &seconds, &read, &polygons, &sum);
        } else {
            ok = SplitOnce(q.size, &seconds, &polygons, &sum);
        }
        if (!ok)
            std::fprintf(stderr, "%s of size %d failed\n", q.name, q.size);
        std::printf("QUADRATIC %s %d %.4f %d %016llx%s\n", q.name, q.size, seconds, polygons,
                    static_cast<unsigned long long>(sum), ok ? "" : " failed");
        std::fflush(stdout);
    }
    ReturnSpareModelMemory();
    FreeTranslation(&state);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool write = argc == 3 && std::strcmp(argv[1], "--write") == 0;
    if (!write && argc >= 2 && std::strcmp(argv[1], "--fresh-blocks") == 0) {
        SetFreshModelBlocks(true);
        --argc;
        ++argv;
    }
    std::string folder = argc >= 2 ? argv[write ? 2 : 1] : "";
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    if (write)
        return Write(folder);
    if (argc >= 2)
        return Measure(folder, std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "usage: FormatsBench --write <folder> | "
                         "FormatsBench [--fresh-blocks] <folder> [format...]\n");
    return 3;
}
