#include "ConversionTool.h"
#include "GoldenFiles.h"
#include "SampleModel.h"

#include "TestFiles.h"

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "SettingsPayload.h"
#include "Translation.h"
#include "TranslationState.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The sample model stands in for a format of its own: an importer that builds it whatever
// the file holds, in a slot of the dispatch, and what the last run's settings were.
double gSmoothingAngleSeen = 0;
int32_t gMemorySizeSeen = 0;

bool SampleImporter()
{
    gSmoothingAngleSeen = CurrentState()->smoothingAngle;
    gMemorySizeSeen = CurrentState()->memorySize;
    CloseInput();
    return BuildSampleModel();
}

ImportEntry gSavedEntry = nullptr;

void InstallSampleImporter()
{
    gSavedEntry = SetImportEntry(kImportQuadGeneric, SampleImporter);
}

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

// Runs the tool in this process on files for its two streams.
RunResult RunTool(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "convtool");
    std::FILE* out = std::fopen("tool.out", "wb");
    std::FILE* err = std::fopen("tool.err", "wb");
    RunResult result;
    result.code = RunConversionTool(int(arguments.size()), arguments.data(), out, err,
                                    InstallSampleImporter);
    std::fclose(out);
    std::fclose(err);
    SetImportEntry(kImportQuadGeneric, gSavedEntry);
    result.out = ReadWholeFile("tool.out");
    result.err = ReadWholeFile("tool.err");
    return result;
}

// The settings that keep post-processing out of the sample's way, and memory for it.
const std::vector<const char*> kQuiet = {"--set", "skipNormals=1", "--set", "smoothing=0",
                                         "--set", "memorySize=0x400000"};

std::vector<const char*> With(std::vector<const char*> first, const std::vector<const char*>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The lines of a dump that start with the prefix, each cut after the marker when given.
std::vector<std::string> Lines(const std::string& dump, const std::string& prefix,
                               const std::string& from = "")
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < dump.size()) {
        size_t end = dump.find('\n', at);
        if (end == std::string::npos)
            end = dump.size();
        std::string line = dump.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) {
            if (!from.empty() && line.find(from) != std::string::npos)
                line = line.substr(line.find(from));
            lines.push_back(line);
        }
        at = end + 1;
    }
    return lines;
}

// Each test program works in a folder of its own inside the working folder, so that two
// runs of the tests at the same time do not write each other's files. The folder goes
// again after a test that passed.
class ConversionTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = "run-" + std::to_string(_getpid());
        _mkdir(folder.c_str());
        ASSERT_EQ(_chdir(folder.c_str()), 0);
        WriteWholeFile("input.txt", "anything");
    }
    void TearDown() override
    {
        ASSERT_EQ(_chdir(".."), 0);
        if (HasFailure())
            return;
        if (DIR* dir = opendir(folder.c_str())) {
            std::vector<std::string> names;
            while (dirent* entry = readdir(dir))
                names.push_back(entry->d_name);
            closedir(dir);
            for (const std::string& name : names)
                std::remove((folder + "/" + name).c_str());
        }
        _rmdir(folder.c_str());
    }
    std::string folder;
};

// Each golden dump is made twice: in the model memory's blocks as they come, and in blocks
// whose bytes at both ends were set to a pattern first, as a block kept from an earlier
// import holds that import's bytes; a dump that changed would show a read of bytes the
// import never wrote.
void ExpectGoldenDump(const std::vector<const char*>& arguments, const char* golden)
{
    for (int pattern : {-1, 0xA5}) {
        SCOPED_TRACE(pattern);
        SetModelBlockFill(pattern, size_t(16) << 20);
        const RunResult r = RunTool(arguments);
        SetModelBlockFill(-1, 0);
        EXPECT_EQ(r.code, kToolSuccess) << r.err;
        EXPECT_EQ(r.err, "");
        ExpectMatchesGolden(r.out, golden);
    }
}

TEST_F(ConversionTool, DumpsTheImportedModel)
{
    ExpectGoldenDump(With({"--import", "9"}, With(kQuiet, {"input.txt"})), "sample-model.txt");
}

// The tree's sample model at the default settings; the native converter tree's tool must
// give the same text (its CTest entry ConverterNativeHouseDump).
TEST_F(ConversionTool, DumpsTheSampleHouse)
{
    ExpectGoldenDump({"--dump", SAMPLE_HOUSE}, "house.txt");
}

// The counts alone, as the dump's model totals give them (2 groups, 7 coordinates, 4 polygons).
TEST_F(ConversionTool, SummaryGivesTheModelsCountsOnly)
{
    const RunResult r = RunTool(With({"--import", "9", "--summary"}, With(kQuiet, {"input.txt"})));
    EXPECT_EQ(r.code, kToolSuccess) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "groups 2 coordinates 7 polygons 4\n");
}

TEST_F(ConversionTool, UsageErrors)
{
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"--frobnicate", "input.txt"},
        {"--export", "2", "input.txt"},
        {"--output", "x.fac", "input.txt"},
        {"--import", "abc", "input.txt"},
        {"--import"},
        {"--reorient", "9", "input.txt"},
        {"--set", "noSuchSetting=1", "input.txt"},
        {"--set", "smoothing", "input.txt"},
        {"--set", "smoothing=300", "input.txt"},
        {"a.txt", "b.txt"},
        {"--summary", "--dump", "input.txt"},
        {"--summary", "--export", "2", "--output", "x.fac", "input.txt"},
    };
    for (const std::vector<const char*>& arguments : cases) {
        const RunResult r = RunTool(arguments);
        EXPECT_EQ(r.code, kToolUsage) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_NE(r.err.find("usage: convtool"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ConversionTool, DetectsTheTypeOfAFile)
{
    WriteWholeFile("model.bin", std::string("FORM\0\0\0\x04" "3DFL", 12));
    RunResult r = RunTool({"--detect", "model.bin"});
    EXPECT_EQ(r.code, kToolSuccess);
    EXPECT_EQ(r.out, "7 FACT\n");
    r = RunTool({"--detect", "input.txt"});
    EXPECT_EQ(r.code, kToolImportFailed);
    EXPECT_EQ(r.out, "0 unknown\n");
}

TEST_F(ConversionTool, AFileOfNoKnownTypeIsNotImported)
{
    const RunResult r = RunTool({"input.txt"});
    EXPECT_EQ(r.code, kToolImportFailed);
    EXPECT_NE(r.err.find("could not be determined"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(ConversionTool, CodeOutsideTheTableGivesTheUnknownTypeMessage)
{
    const RunResult r = RunTool({"--import", "31", "input.txt"});
    EXPECT_EQ(r.code, kToolImportFailed);
    EXPECT_NE(r.err.find("message: Couldn't determine file type.  Set type manually and try "
                         "again.\n"),
              std::string::npos)
        << r.err;
}

TEST_F(ConversionTool, AMissingInputIsAFileError)
{
    const RunResult r = RunTool({"--import", "9", "missing.txt"});
    EXPECT_EQ(r.code, kToolFileError);
    EXPECT_NE(r.err.find("could not open"), std::string::npos) << r.err;
}

TEST_F(ConversionTool, SettingsComeFromThePayloadFileAndThenTheCommandLine)
{
    TranslationState* state = nullptr;
    ASSERT_TRUE(InitTranslation(&state, false));
    state->smoothingAngle = 12.5;
    state->memorySize = 0x3000000;
    uint8_t payload[kSettingsPayloadSize];
    EncodeSettingsPayload(*state, payload);
    FreeTranslation(&state);
    WriteWholeFile("settings.bin", std::string(reinterpret_cast<char*>(payload), sizeof payload));

    RunResult r = RunTool({"--import", "9", "--settings", "settings.bin", "input.txt"});
    EXPECT_EQ(r.code, kToolSuccess) << r.err;
    EXPECT_EQ(gSmoothingAngleSeen, 12.5);
    EXPECT_EQ(gMemorySizeSeen, 0x3000000);
    r = RunTool({"--import", "9", "--settings", "settings.bin", "--set", "smoothingAngle=30",
             "input.txt"});
    EXPECT_EQ(gSmoothingAngleSeen, 30.0);
    EXPECT_EQ(gMemorySizeSeen, 0x3000000);
    r = RunTool({"--import", "9", "--settings", "missing.bin", "input.txt"});
    EXPECT_EQ(r.code, kToolFileError);
}

TEST_F(ConversionTool, NamedSettingsAsTheDialogsSetThem)
{
    TranslationState* state = nullptr;
    ASSERT_TRUE(InitTranslation(&state, false));
    std::string error;
    EXPECT_TRUE(ApplySetting(*state, "weldTolerance=0.01", &error));
    EXPECT_EQ(state->exactMatching, 0);
    EXPECT_DOUBLE_EQ(state->weldScale, 100.0);
    EXPECT_TRUE(ApplySetting(*state, "weldTolerance=0", &error));
    EXPECT_EQ(state->exactMatching, 1);
    EXPECT_DOUBLE_EQ(state->weldScale, 100.0);  // left as it was
    EXPECT_TRUE(ApplySetting(*state, "dxfPrecision=-3", &error));
    EXPECT_EQ(state->dxfPrecision, -3);
    EXPECT_TRUE(ApplySetting(*state, "maxPolygonSize=0x10", &error));
    EXPECT_EQ(state->maxPolygonSize, 16);
    EXPECT_FALSE(ApplySetting(*state, "dxfPrecision=40000", &error));
    EXPECT_FALSE(ApplySetting(*state, "smoothingAngle=fast", &error));
    EXPECT_NE(error.find("smoothingAngle"), std::string::npos);
    FreeTranslation(&state);
}

// The sample written as FACT and read back through the tool keeps its coordinates and the
// vertices of its polygons.
TEST_F(ConversionTool, AModelWrittenAsFACTReadsBackTheSame)
{
    std::remove("sample.fac");
    RunResult r = RunTool(With({"--import", "9", "--export", "2", "--output", "sample.fac"},
                           With(kQuiet, {"input.txt"})));
    ASSERT_EQ(r.code, kToolSuccess) << r.err;
    const std::string original = RunTool(With({"--import", "9"}, With(kQuiet, {"input.txt"}))).out;
    r = RunTool(With({"--no-chunk-data"}, With(kQuiet, {"sample.fac"})));
    ASSERT_EQ(r.code, kToolSuccess) << r.err;
    EXPECT_EQ(Lines(r.out, "  coordinate"), Lines(original, "  coordinate"));
    EXPECT_EQ(Lines(r.out, "  polygon", "vertices"), Lines(original, "  polygon", "vertices"));
    EXPECT_EQ(Lines(r.out, "  name"), Lines(original, "  name"));
    EXPECT_EQ(Lines(r.out, "  colours"), Lines(original, "  colours"));
}

TEST_F(ConversionTool, AFailedExportKeepsTheOldFile)
{
    WriteWholeFile("kept.3dmf", "old");
    const RunResult r = RunTool(With({"--import", "9", "--export", "99", "--output", "kept.3dmf"},
                                 With(kQuiet, {"input.txt"})));
    EXPECT_EQ(r.code, kToolExportFailed);
    EXPECT_NE(r.err.find("message: Unknown export file type: 99"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile("kept.3dmf"), "old");
}

TEST_F(ConversionTool, ReorientingShowsInTheDump)
{
    const RunResult r =
        RunTool(With({"--import", "9", "--reorient", "1"}, With(kQuiet, {"input.txt"})));
    ASSERT_EQ(r.code, kToolSuccess) << r.err;
    // (1, 0, 0) with x and y exchanged.
    EXPECT_NE(r.out.find("  coordinate 2 position 0.000000 1.000000 0.000000"),
              std::string::npos)
        << r.out;
}

// The real program, started as its own process on a FACT file, writes the same dump as the
// tool run here.
TEST_F(ConversionTool, TheProgramWritesTheSameDump)
{
    std::remove("program.fac");
    ASSERT_EQ(RunTool(With({"--import", "9", "--export", "2", "--output", "program.fac"},
                       With(kQuiet, {"input.txt"})))
                  .code,
              kToolSuccess);
    const RunResult here = RunTool(With({"--no-chunk-data"}, With(kQuiet, {"program.fac"})));
    ASSERT_EQ(here.code, kToolSuccess) << here.err;
    std::remove("program.dump");
    const intptr_t code = _spawnl(_P_WAIT, CONVTOOL_PATH, "convtool", "--no-chunk-data", "--set",
                                  "skipNormals=1", "--set", "smoothing=0", "--set",
                                  "memorySize=0x400000", "--dump-file", "program.dump",
                                  "program.fac", nullptr);
    EXPECT_EQ(code, kToolSuccess);
    EXPECT_EQ(ReadWholeFile("program.dump"), here.out);
}

// The real program opens its resource file beside itself, as the application does: a copy
// without one can neither read nor write DXF, and says why.
TEST_F(ConversionTool, TheProgramNeedsItsResourceFileForDXF)
{
    WriteWholeFile("square.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n"
                                 " 11\n1\n 21\n0\n 31\n0\n 12\n1\n 22\n1\n 32\n0\n 13\n0\n 23\n1\n"
                                 " 33\n0\n  0\nENDSEC\n  0\nEOF\n");
    WriteWholeFile("triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    _mkdir("alone");
    WriteWholeFile("alone\\convtool.exe", ReadWholeFile(CONVTOOL_PATH));
    // One run of a program, its error stream into a file meanwhile.
    auto run = [](const char* program, std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "convtool");
        arguments.push_back(nullptr);
        std::fflush(stderr);
        const int saved = _dup(2);
        const int file = _open("child.err", _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
        _dup2(file, 2);
        const intptr_t code = _spawnv(_P_WAIT, program, arguments.data());
        _dup2(saved, 2);
        _close(file);
        _close(saved);
        return std::make_pair(int(code), ReadWholeFile("child.err"));
    };
    const std::vector<const char*> import = {"--dump-file", "square.dump", "square.dxf"};
    const std::vector<const char*> exportDXF = {"--export", "0", "--output", "written.dxf", "triangle.obj"};
    for (const char* program : {CONVTOOL_PATH, "alone\\convtool.exe"}) {
        SCOPED_TRACE(program);
        const bool alone = std::string(program) != CONVTOOL_PATH;
        std::remove("written.dxf");
        const auto read = run(program, import);
        const auto written = run(program, exportDXF);
        if (!alone) {
            EXPECT_EQ(read.first, kToolSuccess) << read.second;
            EXPECT_EQ(written.first, kToolSuccess) << written.second;
            EXPECT_NE(ReadWholeFile("written.dxf"), "");
            continue;
        }
        EXPECT_EQ(read.first, kToolImportFailed);
        EXPECT_NE(read.second.find("the import of square.dxf failed (Missing DXF clut Resource: -"),
                  std::string::npos) << read.second;
        EXPECT_EQ(written.first, kToolExportFailed);
        EXPECT_NE(written.second.find("the export to written.dxf failed (Missing DXF clut Resource: -"),
                  std::string::npos) << written.second;
        EXPECT_EQ(ReadWholeFile("written.dxf"), "") << "nothing is left of the file";
    }
    std::remove("alone\\convtool.exe");
    _rmdir("alone");
}

} // namespace
