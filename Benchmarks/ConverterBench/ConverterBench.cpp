// Measures one conversion at three model sizes: a generated surface of 250,000, 1,000,000
// and 4,000,000 triangles in one group is written as a model file, imported (with the
// default post-processing: coordinate sharing, smoothing at 40 degrees, vertex normals),
// compacted and exported again. The surface comes as a grid in mesh order, as the same grid
// with its coordinates shuffled, and as unshared triangles (three coordinates of their own
// each); the grid is also imported with a weld tolerance, and with the optional
// post-processing off (the reader's share). Each case and size runs three times, each run in
// a process of its own so that its peak memory is its own, and the medians are printed: the
// times, the input's megabytes per second beside those of a plain read of the same file, the
// peak memory, and how the time grows from one size to the next, four times larger: a
// conversion that grows no faster than n log n takes at most about 4.5 times as long (the
// step between the two largest sizes is judged; the shuffled grid has a looser bound).
//
//   ConverterBench                                          every case and size
//   ConverterBench --size <n> --layout <l> --weld <t>      one run (the child processes)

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
#include "FWFilePath.h"

#include "Win32_Windows.h"
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int32_t kSizes[] = {250000, 1000000, 4000000};
constexpr int32_t kColumns = 1001;  // vertices per row of the surface
constexpr int kSamples = 3;

enum class Layout { kGrid, kShuffled, kUnshared };

const char* LayoutName(Layout layout)
{
    switch (layout) {
    case Layout::kShuffled:
        return "shuffled";
    case Layout::kUnshared:
        return "unshared";
    default:
        return "grid";
    }
}

bool LayoutNamed(const char* name, Layout* layout)
{
    for (Layout l : {Layout::kGrid, Layout::kShuffled, Layout::kUnshared}) {
        if (std::strcmp(name, LayoutName(l)) == 0) {
            *layout = l;
            return true;
        }
    }
    return false;
}

// The cases the parent runs; the plain import (post-processing off) runs with the first.
// Growth is judged against n log n (about 4.5 times for four times the triangles), except for
// the shuffled grid: every look-up there lands somewhere else in a model four times larger, so
// each costs more in cache and page-table misses as the model grows although the work per
// coordinate stays the same. Its bound still tells n log n from quadratic growth (16 times).
struct Case {
    const char* title;
    Layout layout;
    double weld;       // 0: exact matching
    double maxGrowth;  // of the judged step
};
const Case kCases[] = {
    {"grid, default settings", Layout::kGrid, 0.0, 4.5},
    {"grid, weld tolerance 0.001", Layout::kGrid, 0.001, 4.5},
    {"shuffled grid, default settings", Layout::kShuffled, 0.0, 6.0},
    {"unshared triangles, default settings", Layout::kUnshared, 0.0, 4.5},
};

// Messages of the translation code go to the console; progress is not shown.
class ConsoleSink : public ProgressSink {
public:
    void BeginItem(const char*, const char*, int32_t, int32_t) override {}
    void ChangeItem(const char*, const char*, int32_t, int32_t) override {}
    void SetValue(int32_t) override {}
    void Refresh() override {}
    void EndItem() override {}
    void ShowMessage(const char* text) override { std::fprintf(stderr, "message: %s\n", text); }
};


// A rolling surface with sharp ridges every 20 columns, so that smoothing has creases to
// split, as one group of rows x (kColumns - 1) x 2 triangles, laid out as asked.
std::string GenerateModel(int32_t triangles, Layout layout, const std::string& path,
                          int32_t* vertices)
{
    const int32_t rows = triangles / (2 * (kColumns - 1)) + 1;
    const int32_t gridPoints = rows * kColumns;
    // The file's place (1-based) of each grid point, and the grid point of each place.
    std::vector<uint32_t> placeOf(size_t(gridPoints) + 1), pointAt(size_t(gridPoints) + 1);
    for (int32_t i = 1; i <= gridPoints; ++i)
        pointAt[size_t(i)] = uint32_t(i);
    if (layout == Layout::kShuffled) {
        uint32_t seed = 12345;
        for (int32_t i = gridPoints; i > 1; --i) {
            seed = seed * 1103515245u + 12345u;
            const int32_t j = 1 + int32_t(((uint64_t(seed) << 16) ^ (seed >> 8)) % uint64_t(i));
            std::swap(pointAt[size_t(i)], pointAt[size_t(j)]);
        }
    }
    for (int32_t i = 1; i <= gridPoints; ++i)
        placeOf[pointAt[size_t(i)]] = uint32_t(i);
    const int32_t n = layout == Layout::kUnshared ? 3 * triangles : gridPoints;
    *vertices = n;
    const int width = n < 256 ? 1 : n <= 0xFFFF ? 2 : n <= 0xFFFFFF ? 3 : 4;

    Bytes b;
    const size_t file = b.Begin("FORM");
    b.Text("3DFL");
    const size_t header = b.Begin("FORM");
    b.Text("FHDR");
    b.Text("TVER");
    b.BE32(8);
    b.BE32(0);
    b.BE32(0);
    b.Text("FINF");
    b.BE32(52);
    for (int i = 0; i < 13; ++i)
        b.BE32(0);
    b.End(header);

    const size_t group = b.Begin("FORM");
    b.Text("GRUP");
    const size_t groupHeader = b.Begin("FORM");
    b.Text("GHDR");
    const size_t info = b.Begin("GINF");
    for (int i = 0; i < 3 + 6; ++i)
        b.BE32(0);
    b.BE32(0x40000000);
    b.U8(7);
    b.Text("Surface");
    for (int i = 0; i < 24; ++i)
        b.U8(0);
    b.BE32(0);
    b.U8(0);
    b.U8(0);
    for (int m = 0; m < 4; ++m)
        for (int e = 0; e < 16; ++e) {
            if (e % 5 == 0) {  // 1.0 on the diagonal
                b.BE32(0x3FFF0000);
                b.BE32(0x80000000);
                b.BE32(0);
            } else {
                b.BE32(0);
                b.BE32(0);
                b.BE32(0);
            }
        }
    b.BE32(0);
    b.BE32(0);
    b.BE32(0);
    b.End(info);
    b.End(groupHeader);

    auto point = [](uint32_t index, Bytes& out) {  // grid point, 1-based
        const int32_t r = int32_t(index - 1) / kColumns, c = int32_t(index - 1) % kColumns;
        const float ridge = std::fabs(float(c % 20) - 10.0f) * 3.0f;
        const float wave = 2.0f * std::sin(float(c) * 0.05f) * std::cos(float(r) * 0.07f);
        out.Single(float(c));
        out.Single(float(r));
        out.Single(ridge + wave);
    };
    // The triangles in mesh order, as grid points.
    std::vector<uint32_t> corners;
    corners.reserve(size_t(triangles) * 3);
    for (int32_t r = 0; r + 1 < rows && int32_t(corners.size()) < 3 * triangles; ++r)
        for (int32_t c = 0; c + 1 < kColumns && int32_t(corners.size()) < 3 * triangles; ++c) {
            const uint32_t a = uint32_t(r * kColumns + c + 1);
            const uint32_t quad[4] = {a, a + 1, a + 1 + kColumns, a + kColumns};
            const uint32_t pair[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            for (int k = 0; k < 6 && int32_t(corners.size()) < 3 * triangles; ++k)
                corners.push_back(pair[k]);
        }

    const size_t coordinates = b.Begin("CORD");
    if (layout == Layout::kUnshared) {
        for (uint32_t corner : corners)
            point(corner, b);
    } else {
        for (int32_t i = 1; i <= gridPoints; ++i)
            point(pointAt[size_t(i)], b);
    }
    b.End(coordinates);

    const size_t elements = b.Begin("ELEM");
    for (size_t t = 0; t + 3 <= corners.size(); t += 3) {
        b.U8(0);
        b.U8(0);
        b.BE32(0xFFC0C0C0);
        for (size_t k = t; k < t + 3; ++k)
            b.Index(layout == Layout::kUnshared ? uint32_t(k + 1) : placeOf[corners[k]], width);
        b.Index(0, width);
    }
    b.End(elements);
    b.End(group);
    b.End(file);
    return b.WriteTo(path) ? path : std::string();
}

std::string TempFolder()
{
    char buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The seconds a plain read of the whole file takes, in reads of the input buffer's size.
double PlainRead(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0.0;
    std::vector<char> buffer(0x40000);
    const Clock::time_point start = Clock::now();
    while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
    }
    const Clock::time_point end = Clock::now();
    std::fclose(f);
    return Seconds(end - start);
}

double FileBytes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))
        return 0.0;
    return double(attributes.nFileSizeHigh) * 4294967296.0 + attributes.nFileSizeLow;
}

// One run in this process; prints one result line for the parent.
int RunSize(int32_t triangles, Layout layout, double weld)
{
    const std::string folder = TempFolder();
    const std::string stem = folder + "ConverterBench_" + std::to_string(triangles) + "_" +
                             LayoutName(layout);
    const std::string input = stem + ".fac";
    const std::string output = stem + "_out.fac";
    int32_t vertices = 0;
    if (GenerateModel(triangles, layout, input, &vertices).empty()) {
        std::fprintf(stderr, "could not write %s\n", input.c_str());
        return 1;
    }
    const double inputBytes = FileBytes(input);
    const double readSeconds = PlainRead(input);

    ConsoleSink sink;
    AttachProgressSink(&sink);
    InitInputBuffers();
    InitOutputBuffers();
    TranslationState* state = nullptr;
    if (!InitTranslation(&state, false))
        return 1;
    ResetModelVariables();
    InstallFormatEntries();
    // Room for the coordinates, the polygons and the post-processing's scratch records.
    const int64_t wanted =
        std::max(int64_t(triangles) * 320, int64_t(vertices) * 130 + int64_t(triangles) * 80) +
        0x4000000;
    state->memorySize = int32_t(wanted > 0x7FFF0000 ? 0x7FFF0000 : wanted);
    if (weld > 0.0) {
        state->exactMatching = 0;
        state->weldTolerance = weld;
        state->weldScale = 1.0 / weld;
    }

    const Clock::time_point start = Clock::now();
    const FWFilePath inputPath(input.c_str());
    NameInputFile(inputPath);
    bool ok = AllocModelMemory(kModelMemoryReserve) && ImportByType(inputPath, kImportFACT);
    if (ok)
        CompactModel();
    const Clock::time_point imported = Clock::now();
    const int32_t coordinates = state->totalCoordinates;
    const int32_t polygons = state->totalPolygons;
    if (ok) {
        const FWFilePath outputPath(output.c_str());
        NameOutputFile(outputPath);
        ok = ExportByType(outputPath, kExportFACT);
    }
    const Clock::time_point exported = Clock::now();
    FreeModelMemory();

    // The same import with the optional post-processing off, to tell the reader's share
    // from the post-processing's; once, beside the grid's default import.
    double plainSeconds = 0.0;
    if (layout == Layout::kGrid && weld == 0.0) {
        state->shareCoordinates = 0;
        state->smoothing = 0;
        state->skipNormals = 1;
        // Mapped afresh, as the default import's was: the model memory would otherwise hand
        // this one the pages that import left.
        ReturnSpareModelMemory();
        const Clock::time_point plainStart = Clock::now();
        ok = ok && AllocModelMemory(kModelMemoryReserve) && ImportByType(inputPath, kImportFACT);
        if (ok)
            CompactModel();
        plainSeconds = Seconds(Clock::now() - plainStart);
        FreeModelMemory();
    }
    FreeTranslation(&state);

    PROCESS_MEMORY_COUNTERS counters;
    std::memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);

    const double outputBytes = FileBytes(output);
    DeleteFileA(input.c_str());
    DeleteFileA(output.c_str());
    if (!ok) {
        std::fprintf(stderr, "the conversion of %d triangles failed\n", triangles);
        return 1;
    }
    std::printf("RESULT %d %d %d %d %.6f %.6f %.6f %.6f %.1f %.1f %.1f\n", triangles, vertices,
                coordinates, polygons, readSeconds, Seconds(imported - start),
                Seconds(exported - imported), plainSeconds,
                double(counters.PeakWorkingSetSize) / 1048576.0, inputBytes / 1048576.0,
                outputBytes / 1048576.0);
    return 0;
}

struct Result {
    int32_t triangles = 0, vertices = 0, coordinates = 0, polygons = 0;
    double readSeconds = 0, importSeconds = 0, exportSeconds = 0, plainImportSeconds = 0,
           peakWorkingSet = 0, inputMB = 0, outputMB = 0;
    double Total() const { return importSeconds + exportSeconds; }
};

// Runs this program on one case and size and reads its result line.
bool RunChild(int32_t triangles, const Case& c, Result* result)
{
    char self[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self)
        return false;
    char weld[32];
    std::snprintf(weld, sizeof weld, "%g", c.weld);
    std::string command = "\"" + std::string(self) + "\" --size " + std::to_string(triangles) +
                          " --layout " + LayoutName(c.layout) + " --weld " + weld;

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return false;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);

    const size_t at = text.find("RESULT ");
    return exitCode == 0 && at != std::string::npos &&
           std::sscanf(text.c_str() + at, "RESULT %d %d %d %d %lf %lf %lf %lf %lf %lf %lf",
                       &result->triangles, &result->vertices, &result->coordinates,
                       &result->polygons, &result->readSeconds, &result->importSeconds,
                       &result->exportSeconds, &result->plainImportSeconds,
                       &result->peakWorkingSet, &result->inputMB, &result->outputMB) == 11;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The median of each figure over the samples (the counts are the same in every run).
Result MedianOf(const std::vector<Result>& samples)
{
    Result m = samples.front();
    auto median = [&samples](double Result::*field) {
        std::vector<double> values;
        for (const Result& r : samples)
            values.push_back(r.*field);
        return Median(values);
    };
    m.readSeconds = median(&Result::readSeconds);
    m.importSeconds = median(&Result::importSeconds);
    m.exportSeconds = median(&Result::exportSeconds);
    m.plainImportSeconds = median(&Result::plainImportSeconds);
    m.peakWorkingSet = median(&Result::peakWorkingSet);
    return m;
}

double PerSecond(double megabytes, double seconds)
{
    return seconds > 0.0 ? megabytes / seconds : 0.0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::strcmp(argv[1], "--size") == 0 && std::strcmp(argv[3], "--layout") == 0 &&
        std::strcmp(argv[5], "--weld") == 0) {
        Layout layout;
        if (!LayoutNamed(argv[4], &layout))
            return 1;
        return RunSize(std::atoi(argv[2]), layout, std::atof(argv[6]));
    }

    bool withinBound = true;
    for (const Case& c : kCases) {
        std::printf("%s (medians of %d runs)\n", c.title, kSamples);
        std::printf("%10s %9s %11s %9s %8s %9s %9s %9s %8s %8s %8s %10s %8s\n", "triangles",
                    "vertices", "coordinates", "polygons", "in MB", "import s", "export s",
                    "total s", "imp MB/s", "read MB/s", "plain s", "peak WS MB", "out MB");
        std::vector<Result> results;
        for (int32_t size : kSizes) {
            std::vector<Result> samples;
            for (int k = 0; k < kSamples; ++k) {
                Result r;
                if (!RunChild(size, c, &r)) {
                    std::fprintf(stderr, "the run of %d triangles (%s) failed\n", size, c.title);
                    return 1;
                }
                samples.push_back(r);
            }
            const Result r = MedianOf(samples);
            std::printf("%10d %9d %11d %9d %8.1f %9.3f %9.3f %9.3f %8.1f %9.1f %8.3f %10.1f %8.1f\n",
                        r.triangles, r.vertices, r.coordinates, r.polygons, r.inputMB,
                        r.importSeconds, r.exportSeconds, r.Total(),
                        PerSecond(r.inputMB, r.importSeconds), PerSecond(r.inputMB, r.readSeconds),
                        r.plainImportSeconds, r.peakWorkingSet, r.outputMB);
            std::fflush(stdout);
            results.push_back(r);
        }
        // The smallest model may fit the processor's caches, where coordinates out of mesh
        // order cost little, so the first step can grow by more than the work does; the
        // step between the two largest, both far beyond the caches, is the one judged.
        for (size_t i = 1; i < results.size(); ++i) {
            const double ratio = results[i].Total() / results[i - 1].Total();
            const bool judged = i + 1 == results.size();
            const bool ok = ratio <= c.maxGrowth;
            if (judged)
                withinBound = withinBound && ok;
            std::printf("  %d -> %d triangles: %.2f times the time (import %.2f, export %.2f; "
                        "bound %.1f) %s\n",
                        results[i - 1].triangles, results[i].triangles, ratio,
                        results[i].importSeconds / results[i - 1].importSeconds,
                        results[i].exportSeconds / results[i - 1].exportSeconds, c.maxGrowth,
                        !judged ? (ok ? "within bounds" : "faster than its bound (not judged)")
                        : ok    ? "within bounds"
                                : "FASTER GROWTH THAN ITS BOUND");
        }
        std::fflush(stdout);
    }
    return withinBound ? 0 : 2;
}
