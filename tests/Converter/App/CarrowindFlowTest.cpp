// Carrowind as a real program: started in a folder of its own with its resource file, worked
// by the driver that the main command uses (windows found by their titles, controls clicked
// where the layouts put them, the system's dialogs through their name field and OK). Each
// test keeps screenshots of the windows it went through.

#include "MacWrappedFiles.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "TestFolders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string WindowsPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path.size() > 0 && path[0] == '\\' ? "Z:" + path : path;
}

const std::string kProgram = WindowsPath(CARROWIND_EXE);
const std::string kResources = WindowsPath(CARROWIND_RSRC);
const std::string kDriver = WindowsPath(DRIVER_EXE);
const std::string kLayouts = WindowsPath(LAYOUTS_DIR);
const std::string kImportLayout = kLayouts + "\\ImportSettings.wintdef";
const std::string kExportLayout = kLayouts + "\\ExportSettings.wintdef";

const char* const kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
const char* const kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

struct Output {
    int64_t code = -1;
    std::string text;
};

// Runs a program to its end (at most the time given), with its standard output read.
Output RunCaptured(const std::string& commandLine, DWORD milliseconds)
{
    Output result;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info = {};
    std::string line = commandLine;
    const bool started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &info) != FALSE;
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return result;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD waiting = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
            char buffer[1024];
            DWORD got = 0;
            if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0)
                break;
            result.text.append(buffer, got);
        }
        if (WaitForSingleObject(info.hProcess, 50) == WAIT_OBJECT_0) {
            DWORD got = 0;
            char buffer[1024];
            while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
                   ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
                result.text.append(buffer, got);
            DWORD code = 0;
            GetExitCodeProcess(info.hProcess, &code);
            result.code = code;
            break;
        }
        if (GetTickCount() - start > milliseconds) {
            TerminateProcess(info.hProcess, 99);
            WaitForSingleObject(info.hProcess, 5000);
            break;
        }
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    CloseHandle(readEnd);
    return result;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A running Carrowind in a folder of its own (with its resource file beside it, and its
// "Preferences" folder made fresh), ended when the test ends.
class CarrowindFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fName = test->name();
        fFolder = WorkingFolder() + "CarrowindFlow\\" + fName;
        RemoveTree(fFolder);
        CreateDirectoryA((WorkingFolder() + "CarrowindFlow").c_str(), nullptr);
        CreateDirectoryA(fFolder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(kProgram.c_str(), (fFolder + "\\Carrowind.exe").c_str(), FALSE)) << kProgram;
        ASSERT_TRUE(CopyFileA(kResources.c_str(), (fFolder + "\\Carrowind.rsrc").c_str(), FALSE)) << kResources;
    }
    void TearDown() override
    {
        if (fProcess.hProcess) {
            if (WaitForSingleObject(fProcess.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(fProcess.hProcess, 99);
                WaitForSingleObject(fProcess.hProcess, 5000);
            }
            CloseHandle(fProcess.hThread);
            CloseHandle(fProcess.hProcess);
        }
    }

    std::string In(const std::string& name) const { return fFolder + "\\" + name; }

    void Start(const std::string& arguments = "")
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string line = Quoted(In("Carrowind.exe")) + (arguments.empty() ? "" : " " + arguments);
        ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, fFolder.c_str(),
                                   &startup, &fProcess));
    }

    // The driver's steps; a step that fails fails the test with what the driver said.
    std::string Drive(const std::vector<std::string>& steps, bool mustSucceed = true)
    {
        std::string line = Quoted(kDriver);
        for (const std::string& step : steps)
            line += " " + Quoted(step);
        const Output output = RunCaptured(line, 180000);
        if (mustSucceed)
            EXPECT_EQ(output.code, 0) << output.text;
        return output.text;
    }

    // The step that keeps a screenshot of the current window as build/screenshots/
    // CarrowindFlowTest_<test>_<what>.png.
    std::vector<std::string> Shot(const std::string& what)
    {
        return {"--shot", WindowsPath(Screenshot::PathFor("CarrowindFlowTest_" + fName + "_" + what))};
    }

    bool Running() const
    {
        return fProcess.hProcess && WaitForSingleObject(fProcess.hProcess, 0) == WAIT_TIMEOUT;
    }
    int64_t WaitForExit(DWORD milliseconds) const
    {
        if (WaitForSingleObject(fProcess.hProcess, milliseconds) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(fProcess.hProcess, &code);
        return code;
    }

    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // The steps that save each converted file in turn as FACT (the export dialog's default),
    // named after it, then wait and list what is open.
    void SaveEachAsFACT(std::vector<std::string>& steps, std::initializer_list<const char*> names) const
    {
        for (const char* name : names) {
            const std::vector<std::string> each = {"--window", "Export Model settings", "30",
                                                   "--control", kExportLayout, "44",
                                                   "--save", In(std::string(name) + ".fac"), "30"};
            steps.insert(steps.end(), each.begin(), each.end());
        }
        steps.insert(steps.end(), {"--sleep", "500", "--list"});
    }

    std::string fName;
    std::string fFolder;
    PROCESS_INFORMATION fProcess = {};
};

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The last export of a flow is written after its save dialog has gone.
bool Appears(const std::string& path)
{
    for (int wait = 0; wait < 100 && !Exists(path); ++wait)
        Sleep(100);
    return Exists(path);
}

// The lines of the driver's output that begin with the word.
std::vector<std::string> Lines(const std::string& output, const std::string& word)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, word.size(), word) == 0)
            lines.push_back(line.substr(word.size()));
    }
    return lines;
}

const std::vector<std::string> kAboutThenImport = {
    "--frame", "60", "--window", "About Carrowind 5.5.4", "30", "--key", "a",
    "--window", "Import Model settings", "30"};

TEST_F(CarrowindFlowTest, StartUpShowsTheAboutBoxThenTheImportSettingsAndCancelLeavesItIdle)
{
    Start();
    const std::string output = Drive(Join({
        {"--frame", "60", "--frame-info", "--window", "About Carrowind 5.5.4", "30"},
        Shot("AboutBox"),
        // Pressing a key does not close it; releasing it does.
        {"--key", "a", "--window", "Import Model settings", "30"},
        Shot("ImportSettings"),
        {"--control", kImportLayout, "40", "--gone", "10", "--sleep", "500", "--list"},
    }));
    EXPECT_NE(output.find("frame: Halvorn Carrowind, maximised"), std::string::npos) << output;
    // Idle: no window of its own is open, and it runs on until Quit.
    EXPECT_TRUE(Lines(output, "window: ").empty()) << output;
    EXPECT_TRUE(Running());
    // The preferences written with the defaults at the first start.
    EXPECT_EQ(ReadWholeFile(In("Preferences\\CarrowindPrefs.prf")).size(), 182u);
    Drive({"--quit"});
    EXPECT_EQ(WaitForExit(20000), 0);
}

TEST_F(CarrowindFlowTest, AFileOnTheCommandLineIsConvertedWithoutTheFileDialogThenTheStartUpImportFollows)
{
    WriteWholeFile(In("quad.obj"), kQuad);
    Start(Quoted(In("quad.obj")));
    const std::string output = Drive(Join({
        kAboutThenImport,
        {"--control", kImportLayout, "41", "--window", "Export Model settings", "30"},
        Shot("ExportDialog"),
        {"--control", kExportLayout, "44", "--save", In("quad.fac"), "30",
         // Then the start-up's own import command, with its file dialog.
         "--window", "Import Model settings", "30", "--control", kImportLayout, "41",
         "--cancel-dialog", "30", "--sleep", "500", "--list"},
    }));
    const std::vector<std::string> dialogs = Lines(output, "dialog: ");
    ASSERT_EQ(dialogs.size(), 2u) << output;
    EXPECT_EQ(dialogs[0], "Save As");
    EXPECT_EQ(dialogs[1], "Select files to import");
    const std::vector<std::string> proposed = Lines(output, "proposed: ");
    ASSERT_FALSE(proposed.empty()) << output;
    EXPECT_EQ(proposed[0], "quad.obj.fac");
    // The suite's own format, offered first.
    ASSERT_TRUE(Appears(In("quad.fac")));
    EXPECT_GT(ReadWholeFile(In("quad.fac")).size(), 0u);
    EXPECT_TRUE(Lines(output, "window: ").empty()) << output;
    Drive({"--quit"});
    EXPECT_EQ(WaitForExit(20000), 0);
}

TEST_F(CarrowindFlowTest, ThreeFilesAreConvertedInTurnAndAFileOfUnknownTypeIsSkippedSilently)
{
    WriteWholeFile(In("a.obj"), kQuad);
    WriteWholeFile(In("unknown.dat"), "nothing a model format would recognise\n");
    WriteWholeFile(In("b.obj"), kTriangle);
    WriteWholeFile(In("c.obj"), kQuad);
    Start();
    std::vector<std::string> steps = Join({
        kAboutThenImport,
        {"--control", kImportLayout, "41", "--open", In("a.obj"), In("unknown.dat"), In("b.obj"),
         In("c.obj"), "30"},
    });
    SaveEachAsFACT(steps, {"a", "b", "c"});
    const std::string output = Drive(steps);
    // Each file's export dialog and save dialog came before the next file was read.
    const std::vector<std::string> proposed = Lines(output, "proposed: ");
    ASSERT_EQ(proposed.size(), 4u) << output;   // the open dialog's empty name first
    EXPECT_EQ(proposed[1], "a.obj.fac");
    EXPECT_EQ(proposed[2], "b.obj.fac");
    EXPECT_EQ(proposed[3], "c.obj.fac");
    for (const char* name : {"a.fac", "b.fac", "c.fac"})
        EXPECT_TRUE(Appears(In(name))) << name;
    EXPECT_TRUE(Lines(output, "message: ").empty()) << output;
    EXPECT_TRUE(Lines(output, "window: ").empty()) << output;
    Drive({"--quit"});
    EXPECT_EQ(WaitForExit(20000), 0);
}

TEST_F(CarrowindFlowTest, AnUnreadableAnEmptyAndADamagedFileEachReportAndTheNextIsConverted)
{
    WriteWholeFile(In("held.obj"), kQuad);
    WriteWholeFile(In("empty.obj"), "");
    WriteWholeFile(In("damaged.obj"), "v 1 2 3\nv 4 5\nf 1 2 9 q\n");
    WriteWholeFile(In("good.obj"), kQuad);
    // Held open without sharing: Carrowind cannot open it.
    HANDLE held = CreateFileA(In("held.obj").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Start();
    const std::string output = Drive(Join({
        kAboutThenImport,
        {"--control", kImportLayout, "41", "--open", In("held.obj"), In("empty.obj"), In("damaged.obj"),
         In("good.obj"), "30", "--message", "Sorry, ", "30"},
        Shot("Unreadable"),
        {"--key", "return", "--message", "No vertex coordinates", "30", "--key", "return",
         "--message", "Bad vertex", "30", "--key", "return",
         "--window", "Export Model settings", "30", "--control", kExportLayout, "44",
         "--save", In("good.fac"), "30", "--sleep", "500", "--list"},
    }));
    CloseHandle(held);
    EXPECT_EQ(Lines(output, "message: ").size(), 3u) << output;
    EXPECT_TRUE(Appears(In("good.fac")));
    EXPECT_FALSE(Exists(In("held.obj.fac")));
    EXPECT_TRUE(Lines(output, "window: ").empty()) << output;
    Drive({"--quit"});
    EXPECT_EQ(WaitForExit(20000), 0);
}

// Drawings that come with a Mac header: the program recognises them by their data fork and
// takes their creator from the header, and one producer's closed polyline is one polygon
// where another's is a ring of segments.
TEST_F(CarrowindFlowTest, DrawingsWithAMacHeaderAreReadFromTheirDataForkWithTheirCreator)
{
    const std::string drawing =
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOLYLINE\r\n 66\r\n1\r\n 70\r\n1\r\n"
        "  0\r\nVERTEX\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n"
        "  0\r\nVERTEX\r\n 10\r\n1\r\n 20\r\n0\r\n 30\r\n0\r\n"
        "  0\r\nVERTEX\r\n 10\r\n0\r\n 20\r\n1\r\n 30\r\n0\r\n"
        "  0\r\nSEQEND\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    MacWrapped::MacBinaryParts mac;
    mac.data = drawing;
    mac.type = MacWrapped::Code("TEXT");
    mac.creator = MacWrapped::Code("VTVS");
    mac.resources = std::string(200, 'R');
    WriteWholeFile(In("closed"), MacWrapped::MacBinary(mac));
    WriteWholeFile(In("ring"), MacWrapped::AppleSingle(
                                   {{MacWrapped::kFinderInfo,
                                     MacWrapped::FinderInfo(MacWrapped::Code("TEXT"), MacWrapped::Code("ttxt"))},
                                    {MacWrapped::kDataFork, drawing}}));
    Start();
    std::vector<std::string> steps = Join({
        kAboutThenImport,
        {"--control", kImportLayout, "41", "--open", In("closed"), In("ring"), "30"},
    });
    SaveEachAsFACT(steps, {"closed", "ring"});
    const std::string output = Drive(steps);
    EXPECT_TRUE(Lines(output, "message: ").empty()) << output;
    ASSERT_TRUE(Appears(In("closed.fac")));
    ASSERT_TRUE(Appears(In("ring.fac")));
    // One triangle against three two-corner lines: the files cannot be the same size.
    const std::string closed = ReadWholeFile(In("closed.fac"));
    const std::string ring = ReadWholeFile(In("ring.fac"));
    EXPECT_GT(closed.size(), 0u);
    EXPECT_NE(closed.size(), ring.size());
    Drive({"--quit"});
    EXPECT_EQ(WaitForExit(20000), 0);
}

} // namespace
