// The readers of the published formats on one model: ConverterBench's rolling surface of
// 1,000,000 triangles written as OBJ, OFF, 3D Studio, LWO2 and text DXF (3D faces on one
// layer, and taken in turn by 10,000 layers) (the binary two in bands of
// rows whose points and faces their 16-bit counts and indices hold: 3D Studio objects of
// 33,033 points and 64,000 faces, LightWave layers of 65,065 points), each imported
// from the model memory's allocation to the compacted model, with the post-processing off and
// with the default settings, best of three. For OBJ the reading step is timed too: until the
// reader turns its progress item to "Building Groups".
//
//   FormatsBench --write <folder>       writes the files
//   FormatsBench <folder> [format...]   imports them (or those of the formats named); one
//                                       "RESULT" line per format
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
#include "FWFilePath.h"
#include "FWResourceFile.h"
#include "Win32_FWStartup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kTriangles = 1000000;
constexpr int32_t kColumns = 1001;
constexpr int32_t kRows = kTriangles / (2 * (kColumns - 1)) + 1;
// Rows of points per 3D Studio object (33 x 1001 points, 64,000 faces) and per LightWave
// layer (65 x 1001 = 65,065 points).
constexpr int32_t k3DSBandRows = 33;
constexpr int32_t kLayerRows = 65;
constexpr int kRuns = 3;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The surface of ConverterBench: sharp ridges every 20 columns over a gentle wave.
void Point(int32_t r, int32_t c, float p[3])
{
    p[0] = float(c);
    p[1] = float(r);
    p[2] = std::fabs(float(c % 20) - 10.0f) * 3.0f +
           2.0f * std::sin(float(c) * 0.05f) * std::cos(float(r) * 0.07f);
}

// The triangles of the rows [first, last) of quads, as grid points (row, column) relative to
// the band's first row.
template <typename Emit>
void BandTriangles(int32_t firstRow, int32_t lastRow, int32_t* left, Emit emit)
{
    for (int32_t r = firstRow; r < lastRow; ++r)
        for (int32_t c = 0; c + 1 < kColumns && *left > 0; ++c) {
            const int32_t a = (r - firstRow) * kColumns + c;
            emit(a, a + 1, a + 1 + kColumns);
            if (--*left > 0) {
                emit(a, a + 1 + kColumns, a + kColumns);
                --*left;
            }
        }
}


void Line(Bytes& b, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(Bytes& b, const char* format, ...)
{
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    b.Text(text, size_t(n > 0 ? n : 0));
}

bool WriteText(const std::string& path, bool obj)
{
    Bytes b;
    if (obj)
        Line(b, "# %d triangles\n", kTriangles);
    else
        Line(b, "OFF\n%d %d 0\n", kRows * kColumns, kTriangles);
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            float p[3];
            Point(r, c, p);
            Line(b, obj ? "v %.6f %.6f %.6f\n" : "%.6f %.6f %.6f\n", p[0], p[1], p[2]);
        }
    int32_t left = kTriangles;
    BandTriangles(0, kRows - 1, &left, [&b, obj](int32_t i, int32_t j, int32_t k) {
        if (obj)
            Line(b, "f %d %d %d\n", i + 1, j + 1, k + 1);
        else
            Line(b, "3 %d %d %d\n", i, j, k);
    });
    return b.WriteTo(path);
}

// The same triangles as text DXF 3DFACEs (the fourth corner repeats the third) on `layers`
// layers, taken in turn.
bool WriteDXF(const std::string& path, int32_t layers)
{
    Bytes b;
    Line(b, "  0\nSECTION\n  2\nENTITIES\n");
    int32_t left = kTriangles;
    int32_t face = 0;
    BandTriangles(0, kRows - 1, &left, [&](int32_t i, int32_t j, int32_t k) {
        Line(b, "  0\n3DFACE\n  8\nL%d\n", face++ % layers);
        const int32_t corners[4] = {i, j, k, k};
        for (int c = 0; c < 4; ++c) {
            float p[3];
            Point(corners[c] / kColumns, corners[c] % kColumns, p);
            Line(b, " 1%d\n%.6f\n 2%d\n%.6f\n 3%d\n%.6f\n", c, p[0], c, p[1], c, p[2]);
        }
    });
    Line(b, "  0\nENDSEC\n  0\nEOF\n");
    return b.WriteTo(path);
}

// The bands of rows: [first, last) rows of quads, each band's points rows first..last.
template <typename Visit>
void ForEachBand(int32_t bandRows, Visit visit)
{
    int32_t left = kTriangles;
    for (int32_t first = 0; first + 1 < kRows && left > 0; first += bandRows - 1) {
        const int32_t last = std::min(first + bandRows - 1, kRows - 1);
        visit(first, last, &left);
    }
}

bool Write3DS(const std::string& path)
{
    Bytes b;
    b.LE16(0x4D4D);
    const size_t main = b.Size();
    b.LE32(0);
    b.LE16(0x3D3D);
    const size_t mesh = b.Size();
    b.LE32(0);
    int object = 0;
    ForEachBand(k3DSBandRows, [&](int32_t first, int32_t last, int32_t* left) {
        b.LE16(0x4000);
        const size_t named = b.Size();
        b.LE32(0);
        char name[16];
        std::snprintf(name, sizeof name, "band%d", ++object);
        b.Text(name, std::strlen(name) + 1);
        b.LE16(0x4100);
        const size_t triMesh = b.Size();
        b.LE32(0);
        const int32_t points = (last - first + 1) * kColumns;
        b.LE16(0x4110);
        b.LE32(uint32_t(6 + 2 + 12 * points));
        b.LE16(uint32_t(points));
        for (int32_t r = first; r <= last; ++r)
            for (int32_t c = 0; c < kColumns; ++c) {
                float p[3];
                Point(r, c, p);
                b.SingleLE(p[0]), b.SingleLE(p[1]), b.SingleLE(p[2]);
            }
        b.LE16(0x4120);
        const size_t faces = b.Size();
        b.LE32(0);
        const size_t countAt = b.Size();
        b.LE16(0);
        int32_t count = 0;
        BandTriangles(first, last, left, [&](int32_t i, int32_t j, int32_t k) {
            b.LE16(uint32_t(i)), b.LE16(uint32_t(j)), b.LE16(uint32_t(k)), b.LE16(0);
            ++count;
        });
        b.PatchLE16(countAt, uint32_t(count));
        b.PatchLE(faces, uint32_t(b.Size() - faces + 2));
        b.PatchLE(triMesh, uint32_t(b.Size() - triMesh + 2));
        b.PatchLE(named, uint32_t(b.Size() - named + 2));
    });
    b.PatchLE(mesh, uint32_t(b.Size() - mesh + 2));
    b.PatchLE(main, uint32_t(b.Size() - main + 2));
    return b.WriteTo(path);
}

bool WriteLWO2(const std::string& path)
{
    Bytes b;
    b.Text("FORM");
    b.BE32(0);
    b.Text("LWO2");
    int layers = 0;
    ForEachBand(kLayerRows, [&layers](int32_t, int32_t, int32_t*) { ++layers; });
    b.Text("TAGS");
    const size_t tags = b.Size();
    b.BE32(0);
    for (int i = 1; i <= layers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "layer%02d", i);  // seven characters and a zero
        b.Text(name, 8);
    }
    b.Patch(tags, uint32_t(b.Size() - tags - 4));
    int layer = 0;
    ForEachBand(kLayerRows, [&](int32_t first, int32_t last, int32_t* left) {
        b.Text("LAYR");
        b.BE32(18);
        b.BE16(uint32_t(layer++));
        b.BE16(0);
        b.Single(0), b.Single(0), b.Single(0);
        b.Text("L\0", 2);
        const int32_t points = (last - first + 1) * kColumns;
        b.Text("PNTS");
        b.BE32(uint32_t(12 * points));
        for (int32_t r = first; r <= last; ++r)
            for (int32_t c = 0; c < kColumns; ++c) {
                float p[3];
                Point(r, c, p);
                b.Single(p[0]), b.Single(p[1]), b.Single(p[2]);
            }
        b.Text("POLS");
        const size_t pols = b.Size();
        b.BE32(0);
        b.Text("FACE");
        BandTriangles(first, last, left, [&b](int32_t i, int32_t j, int32_t k) {
            b.BE16(3), b.BE16(uint32_t(i)), b.BE16(uint32_t(j)), b.BE16(uint32_t(k));
        });
        b.Patch(pols, uint32_t(b.Size() - pols - 4));
    });
    b.Patch(4, uint32_t(b.Size() - 8));
    return b.WriteTo(path);
}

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
bool ImportOnce(const std::string& path, int16_t code, bool defaults, double* seconds,
                double* reading, int32_t* polygons)
{
    TranslationState* state = CurrentState();
    // The default model memory, as a user has it: a model too large for it is imported
    // again with more, and that time counts.
    SetDefaultSettings(state, false);
    if (!defaults) {
        state->shareCoordinates = 0;
        state->smoothing = 0;
        state->skipNormals = 1;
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
    FreeModelMemory();
    AttachProgressSink(nullptr);
    return ok;
}

int Write(const std::string& folder)
{
    const bool ok = WriteText(folder + "surface.obj", true) && WriteText(folder + "surface.off", false) &&
                    Write3DS(folder + "surface.3ds") && WriteLWO2(folder + "surface.lwo") &&
                    WriteDXF(folder + "surface.dxf", 1) && WriteDXF(folder + "layers.dxf", 10000);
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
        int32_t polygons = 0;
        for (int run = 0; run < kRuns; ++run) {
            double seconds, read;
            if (!ImportOnce(path, f.code, false, &seconds, &read, &polygons)) {
                std::fprintf(stderr, "the import of %s failed\n", path.c_str());
                return 1;
            }
            raw = std::min(raw, seconds);
            reading = std::min(reading, read);
            if (!ImportOnce(path, f.code, true, &seconds, &read, &polygons)) {
                std::fprintf(stderr, "the import of %s failed\n", path.c_str());
                return 1;
            }
            withDefaults = std::min(withDefaults, seconds);
        }
        std::printf("RESULT %s %s %.0f %d %.4f %.4f %.4f\n", f.name, f.file, FileBytes(path),
                    polygons, raw, withDefaults, reading);
        std::fflush(stdout);
    }
    FreeTranslation(&state);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool write = argc == 3 && std::strcmp(argv[1], "--write") == 0;
    std::string folder = argc >= 2 ? argv[write ? 2 : 1] : "";
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    if (write)
        return Write(folder);
    if (argc >= 2)
        return Measure(folder, std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "usage: FormatsBench --write <folder> | FormatsBench <folder> [format...]\n");
    return 3;
}
