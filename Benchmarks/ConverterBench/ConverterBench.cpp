// Measures one conversion at three model sizes: a generated surface of 250,000, 1,000,000
// and 4,000,000 triangles in one group is written as a model file, imported (with the
// default post-processing: coordinate sharing, smoothing at 40 degrees, vertex normals),
// compacted and exported again. Prints the import and export times and the peak memory of
// each size (and, apart, the import with the optional post-processing off), and how the time
// grows from one size to the next, four times larger: a
// conversion that grows no faster than n log n takes at most about 4.5 times as long.
//
// Each size runs in a process of its own, so that its peak memory is its own.
//
//   ConverterBench                 all three sizes
//   ConverterBench --size <n>      one size, n triangles (the child processes)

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

#include "FWFilePath.h"

#include "Win32_Windows.h"
#include <psapi.h>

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

// Big-endian bytes into a buffer that is written out in one go.
class Bytes {
public:
    void U8(uint32_t v) { fData.push_back(char(v)); }
    void BE32(uint32_t v)
    {
        U8(v >> 24);
        U8(v >> 16);
        U8(v >> 8);
        U8(v);
    }
    void Index(uint32_t v, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            U8(v >> (8 * i));
    }
    void Single(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        BE32(bits);
    }
    void Text(const char* s) { fData.append(s, std::strlen(s)); }
    size_t Size() const { return fData.size(); }
    void Patch(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            fData[at + size_t(i)] = char(v >> (24 - 8 * i));
    }
    // Starts a chunk or form; answers the place of its size for End.
    size_t Begin(const char* id)
    {
        Text(id);
        const size_t at = Size();
        BE32(0);
        return at;
    }
    void End(size_t sizeAt) { Patch(sizeAt, uint32_t(Size() - sizeAt - 4)); }
    bool WriteTo(const std::string& path) const
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(fData.data(), 1, fData.size(), f) == fData.size();
        return std::fclose(f) == 0 && ok;
    }

private:
    std::string fData;
};

// A rolling surface with sharp ridges every 20 columns, so that smoothing has creases to
// split, as one group of rows x (kColumns - 1) x 2 triangles.
std::string GenerateModel(int32_t triangles, const std::string& path, int32_t* vertices)
{
    const int32_t rows = triangles / (2 * (kColumns - 1)) + 1;
    const int32_t n = rows * kColumns;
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

    const size_t coordinates = b.Begin("CORD");
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const float ridge = std::fabs(float(c % 20) - 10.0f) * 3.0f;
            const float wave = 2.0f * std::sin(float(c) * 0.05f) * std::cos(float(r) * 0.07f);
            b.Single(float(c));
            b.Single(float(r));
            b.Single(ridge + wave);
        }
    b.End(coordinates);

    const size_t elements = b.Begin("ELEM");
    int32_t written = 0;
    for (int32_t r = 0; r + 1 < rows && written < triangles; ++r)
        for (int32_t c = 0; c + 1 < kColumns && written < triangles; ++c) {
            const uint32_t a = uint32_t(r * kColumns + c + 1);
            const uint32_t quad[4] = {a, a + 1, a + 1 + kColumns, a + kColumns};
            const uint32_t pair[2][3] = {{quad[0], quad[1], quad[2]}, {quad[0], quad[2], quad[3]}};
            for (const auto& t : pair) {
                b.U8(0);
                b.U8(0);
                b.BE32(0xFFC0C0C0);
                for (uint32_t index : t)
                    b.Index(index, width);
                b.Index(0, width);
                ++written;
            }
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

// One size in this process; prints one result line for the parent.
int RunSize(int32_t triangles)
{
    const std::string folder = TempFolder();
    const std::string input = folder + "ConverterBench_" + std::to_string(triangles) + ".fac";
    const std::string output = folder + "ConverterBench_" + std::to_string(triangles) + "_out.fac";
    int32_t vertices = 0;
    if (GenerateModel(triangles, input, &vertices).empty()) {
        std::fprintf(stderr, "could not write %s\n", input.c_str());
        return 1;
    }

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
    const int64_t wanted = int64_t(triangles) * 320 + 0x4000000;
    state->memorySize = int32_t(wanted > 0x7FFF0000 ? 0x7FFF0000 : wanted);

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
    // from the post-processing's.
    state->shareCoordinates = 0;
    state->smoothing = 0;
    state->skipNormals = 1;
    const Clock::time_point plainStart = Clock::now();
    ok = ok && AllocModelMemory(kModelMemoryReserve) && ImportByType(inputPath, kImportFACT);
    if (ok)
        CompactModel();
    const Clock::time_point plainEnd = Clock::now();
    FreeModelMemory();
    FreeTranslation(&state);

    PROCESS_MEMORY_COUNTERS counters;
    std::memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);

    WIN32_FILE_ATTRIBUTE_DATA attributes;
    double outputBytes = 0;
    if (GetFileAttributesExA(output.c_str(), GetFileExInfoStandard, &attributes))
        outputBytes = double(attributes.nFileSizeHigh) * 4294967296.0 + attributes.nFileSizeLow;
    DeleteFileA(input.c_str());
    DeleteFileA(output.c_str());
    if (!ok) {
        std::fprintf(stderr, "the conversion of %d triangles failed\n", triangles);
        return 1;
    }
    std::printf("RESULT %d %d %d %d %.6f %.6f %.6f %.1f %.1f\n", triangles, vertices, coordinates,
                polygons, Seconds(imported - start), Seconds(exported - imported),
                Seconds(plainEnd - plainStart), double(counters.PeakWorkingSetSize) / 1048576.0,
                outputBytes / 1048576.0);
    return 0;
}

struct Result {
    int32_t triangles = 0, vertices = 0, coordinates = 0, polygons = 0;
    double importSeconds = 0, exportSeconds = 0, plainImportSeconds = 0, peakWorkingSet = 0,
           outputMB = 0;
    double Total() const { return importSeconds + exportSeconds; }
};

// Runs this program on one size and reads its result line.
bool RunChild(int32_t triangles, Result* result)
{
    char self[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self)
        return false;
    std::string command = "\"" + std::string(self) + "\" --size " + std::to_string(triangles);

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
           std::sscanf(text.c_str() + at, "RESULT %d %d %d %d %lf %lf %lf %lf %lf",
                       &result->triangles, &result->vertices, &result->coordinates,
                       &result->polygons, &result->importSeconds, &result->exportSeconds,
                       &result->plainImportSeconds, &result->peakWorkingSet,
                       &result->outputMB) == 9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--size") == 0)
        return RunSize(std::atoi(argv[2]));

    std::printf("%10s %9s %11s %9s %9s %9s %9s %10s %10s %8s\n", "triangles", "vertices",
                "coordinates", "polygons", "import s", "export s", "total s", "plain imp s",
                "peak WS MB", "out MB");
    std::vector<Result> results;
    for (int32_t size : kSizes) {
        Result r;
        if (!RunChild(size, &r)) {
            std::fprintf(stderr, "the run of %d triangles failed\n", size);
            return 1;
        }
        std::printf("%10d %9d %11d %9d %9.3f %9.3f %9.3f %10.3f %10.1f %8.1f\n", r.triangles,
                    r.vertices, r.coordinates, r.polygons, r.importSeconds, r.exportSeconds,
                    r.Total(), r.plainImportSeconds, r.peakWorkingSet, r.outputMB);
        std::fflush(stdout);
        results.push_back(r);
    }
    bool withinBound = true;
    for (size_t i = 1; i < results.size(); ++i) {
        const double ratio = results[i].Total() / results[i - 1].Total();
        const bool ok = ratio <= 4.5;
        withinBound = withinBound && ok;
        std::printf("%d -> %d triangles: %.2f times the time (import %.2f, export %.2f, "
                    "plain import %.2f) %s\n",
                    results[i - 1].triangles, results[i].triangles, ratio,
                    results[i].importSeconds / results[i - 1].importSeconds,
                    results[i].exportSeconds / results[i - 1].exportSeconds,
                    results[i].plainImportSeconds / results[i - 1].plainImportSeconds,
                    ok ? "within n log n" : "FASTER GROWTH THAN n log n");
    }
    return withinBound ? 0 : 2;
}
