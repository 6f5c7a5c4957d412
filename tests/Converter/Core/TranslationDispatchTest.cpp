/*
 * Drives the import and export dispatch with a fake importer and a fake exporter put into the
 * format tables, so that the checks fall on the dispatch's own work: finding the entry, opening
 * and closing the files, reporting an empty import, and replacing or keeping the export target. A
 * test tells the fakes how to end through file-level variables and reads back from others what
 * they saw; the Dispatch fixture sets these up and later restores the table entries. Other tests
 * cover the reorientation of points and of a small built model, and the reading of colour tables
 * from raw bytes.
 */
#include "TranslationSession.h"

#include "TestFiles.h"

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "TranslationDispatch.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Compared whole with the recorded message, so even the two spaces after the first sentence count.
const char* const kUnknownType = "Couldn't determine file type.  Set type manually and try again.";

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderContents(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same answer as a folder without
    // files.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so the names are sorted to let tests compare the result with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// What the fake formats saw and do.
int gImporterCalls = 0;
// Copied from the state while the importer runs, which shows that the dispatch records the type
// before the call and not after it.
int16_t gImportTypeSeen = 0;
uint8_t gFirstByteSeen = 0;
// The bytes the fake exporter writes. A test may replace them before exporting, for example to
// outgrow the output buffer.
std::string gExporterWrites;
// The ways an exporter can leave its output: closed, closed and deleted after a report, closed
// with a bare false, or still open. The dispatch has to settle the target file after each of them.
enum class ExportEnd { kSuccess, kReportAndDelete, kFailQuietly, kForgetToClose };
ExportEnd gExportEnd = ExportEnd::kSuccess;

// What the fake importer makes of its file.
enum class ImportEnd { kModel, kTrueWithoutPolygons, kFalse, kOwnFailure };
ImportEnd gImportEnd = ImportEnd::kModel;

// Takes no arguments, as the table's entries do: it finds its type in the current state and its
// data in the current input buffer. Reading one byte is enough to prove that the file was opened
// and stands at its start.
bool FakeImporter()
{
    ++gImporterCalls;
    gImportTypeSeen = CurrentState()->importType;
    gFirstByteSeen = ReadUInt8();
    switch (gImportEnd) {
    case ImportEnd::kModel:
        // The counts of a model of one group with one polygon, as building it would leave them.
        CurrentState()->groupCount = 1;
        CurrentState()->totalPolygons = 1;
        return true;  // leaves its input open: the dispatch closes it
    case ImportEnd::kTrueWithoutPolygons:
        // One group without a polygon: the result is true and the group count is not zero, yet the
        // dispatch must still treat the import as having read nothing.
        CurrentState()->groupCount = 1;
        CurrentState()->totalPolygons = 0;
        return true;
    case ImportEnd::kFalse:
        return false;
    case ImportEnd::kOwnFailure:
        // Shown as "Own failure: 7". The report also sets the abort flag, so this ending differs
        // from the plain false above in having been explained to the user already.
        ReportError(PS("Own failure"), 7);
        return false;
    }
    // Each enumerator returns inside the switch, so this only gives the function a value on the
    // path that remains formally possible.
    return false;
}

// Writes the same bytes whatever ending is chosen, so a failing export has already produced output
// when it fails. That is what makes the tests on keeping the old target meaningful.
bool FakeExporter()
{
    BeginOutput();
    WriteBytes(gExporterWrites.data(), int32_t(gExporterWrites.size()));
    switch (gExportEnd) {
    case ExportEnd::kSuccess:
        CloseOutput();
        return true;
    case ExportEnd::kReportAndDelete:
        // The report comes first and sets the abort flag; the output is then closed before it is
        // deleted.
        ReportMessage(PS("No polygons were found to output to file"));
        CloseOutput();
        DeleteOutput();
        return false;
    case ExportEnd::kFailQuietly:
        // No report and no deletion: the written output is still there when false comes back, and
        // clearing it away falls to the dispatch.
        CloseOutput();
        return false;
    case ExportEnd::kForgetToClose:
        // Claims success without CloseOutput, so the bytes may still sit in the buffer and the
        // dispatch must write them out.
        return true;
    }
    return false;
}

// Puts the fakes in place of one import and one export entry and empties one more of each, to
// stand for formats that are known but not built. The tables outlast a test, so each replaced
// entry is kept and put back.
class Dispatch : public TranslationSession {
protected:
    void SetUp() override
    {
        // The session comes first, since it creates the state and the buffers that the dispatch
        // and the fakes work on.
        TranslationSession::SetUp();
        gImporterCalls = 0;
        gImportTypeSeen = 0;
        gExporterWrites = "new model";
        // Both fakes succeed unless a test says otherwise, so an ending chosen by one test does
        // not reach the next.
        gImportEnd = ImportEnd::kModel;
        gExportEnd = ExportEnd::kSuccess;
        // The setter returns the entry it replaces, which is the value TearDown needs.
        savedImporter = SetImportEntry(kImportQuadGeneric, FakeImporter);
        // A null entry keeps the format in the table but leaves it without a function to call.
        savedUnbuilt = SetImportEntry(kImportZING, nullptr);
        savedExporter = SetExportEntry(kExportFACT, FakeExporter);
        savedUnbuiltExporter = SetExportEntry(kExport3DMF, nullptr);
        // The folder may remain from an earlier run, so its files are removed as well: several
        // tests compare the complete list of names in it, and a leftover would make them fail.
        FWFilePath(kFolder).MakeDirectory();
        for (const std::string& name : FolderContents(kFolder))
            std::remove((std::string(kFolder) + "\\" + name).c_str());
    }
    void TearDown() override
    {
        // Each saved entry returns to the code it was taken from, so tests that run later find the
        // tables as they were.
        SetImportEntry(kImportQuadGeneric, savedImporter);
        SetImportEntry(kImportZING, savedUnbuilt);
        SetExportEntry(kExportFACT, savedExporter);
        SetExportEntry(kExport3DMF, savedUnbuiltExporter);
        TranslationSession::TearDown();
    }
    static std::string InFolder(const std::string& name)
    {
        return std::string(kFolder) + "\\" + name;
    }

    static constexpr const char* kFolder = "exports";
    ImportEntry savedImporter = nullptr;
    ImportEntry savedUnbuilt = nullptr;
    ExportEntry savedExporter = nullptr;
    ExportEntry savedUnbuiltExporter = nullptr;
};

TEST_F(Dispatch, ImportRunsTheImporterOfTheCodeOnTheOpenedFile)
{
    // "Q" is the first byte, so finding it in gFirstByteSeen shows that nothing was consumed
    // before the importer ran.
    WriteWholeFile("input.txt", "Qdata");
    EXPECT_TRUE(ImportByType(FWFilePath("input.txt"), kImportQuadGeneric));
    EXPECT_EQ(gImporterCalls, 1);
    EXPECT_EQ(gImportTypeSeen, kImportQuadGeneric);
    EXPECT_EQ(gFirstByteSeen, 'Q');
    EXPECT_EQ(CurrentInputBuffer()->stream, nullptr);  // closed after the importer
    EXPECT_TRUE(sink.messages.empty());
}

// An import that read nothing is reported once, here, whatever the importer said; a failure
// of the importer's own has had its report already.
TEST_F(Dispatch, AnImportThatReadNothingIsReportedOnce)
{
    // The message holds two sentences parted by a tab, and the tab belongs to the expected text.
    const char* const nothingRead =
        "A problem was detected while importing the selected model file.\t"
        "No information was read from the file";
    WriteWholeFile("input.txt", "Qdata");
    const struct {
        ImportEnd end;
        const char* message;
    } cases[] = {{ImportEnd::kTrueWithoutPolygons, nothingRead},
                 {ImportEnd::kFalse, nothingRead},
                 {ImportEnd::kOwnFailure, "Own failure: 7"}};
    for (const auto& c : cases) {
        gImportEnd = c.end;
        sink.messages.clear();
        // Only the first report after the flag is cleared gets shown. Without this line the abort
        // of one case would hide the report of the next, and its message list would stay empty.
        ClearAborted();
        EXPECT_FALSE(ImportByType(FWFilePath("input.txt"), kImportQuadGeneric));
        EXPECT_TRUE(IsAborted());
        // Comparing the whole list checks the number of messages too: the importer's own failure
        // must not be followed by the text about nothing having been read.
        EXPECT_EQ(sink.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(Dispatch, UnknownCodesAndImportersNotBuiltAnswerAsUnknownTypes)
{
    WriteWholeFile("input.txt", "data");
    // 31 lies just past the import table, 0 and -1 lie before it, and kImportZING lies inside it
    // with the null entry from SetUp. All four must get the same answer.
    for (int16_t code : {int16_t(31), int16_t(0), int16_t(-1), int16_t(kImportZING)}) {
        sink.messages.clear();
        EXPECT_FALSE(ImportByType(FWFilePath("input.txt"), code)) << code;
        ASSERT_EQ(sink.messages.size(), 1u) << code;
        EXPECT_EQ(sink.messages[0], kUnknownType);
        // The code is recorded even though it is refused, so the state shows what was asked for.
        EXPECT_EQ(CurrentState()->importType, code);
        // A refused type must not leave the input file open.
        EXPECT_EQ(CurrentInputBuffer()->stream, nullptr);
    }
    EXPECT_EQ(gImporterCalls, 0);
}

TEST_F(Dispatch, ImportOfAMissingFileRaisesTheOpenFailure)
{
    // A file that cannot be opened comes out as an exception and not as a false result, so callers
    // must handle both kinds of failure. The importer is not reached.
    EXPECT_THROW(ImportByType(FWFilePath("missing.txt"), kImportQuadGeneric),
                 FWOpenFailedException);
    EXPECT_EQ(gImporterCalls, 0);
}

TEST_F(Dispatch, ExportWritesANewFileAndRecordsItsCodes)
{
    const std::string target = InFolder("model.fac");
    EXPECT_TRUE(ExportByType(FWFilePath(target.c_str()), kExportFACT));
    EXPECT_EQ(ReadWholeFile(target), "new model");
    // The folder holds the target alone, so no working file of the export may remain beside it.
    EXPECT_EQ(FolderContents(kFolder), (std::vector<std::string>{"model.fac"}));
    EXPECT_EQ(CurrentState()->exportType, kExportFACT);
    EXPECT_EQ(CurrentState()->outputCreator, 0x4856414Du);   // 'HVAM'
    EXPECT_EQ(CurrentState()->outputFileType, 0x46414354u);  // 'FACT'
}

TEST_F(Dispatch, ASuccessfulExportReplacesAnExistingTarget)
{
    const std::string target = InFolder("model.fac");
    WriteWholeFile(target, "the user's old model");
    // 0x50000 is 327,680 bytes, so the buffer has to be emptied to the file before the export
    // ends, and the parts must join without loss.
    gExporterWrites = std::string(0x50000, 'n');  // more than one buffer's worth
    EXPECT_TRUE(ExportByType(FWFilePath(target.c_str()), kExportFACT));
    // The whole content is compared, so a remnant of the old model or a missing piece at a buffer
    // boundary would show.
    EXPECT_EQ(ReadWholeFile(target), gExporterWrites);
    EXPECT_EQ(FolderContents(kFolder), (std::vector<std::string>{"model.fac"}));
}

// A failed export must not cost the user the file that was there before, whichever way the
// exporter ends.
TEST_F(Dispatch, AFailedExportKeepsTheExistingTargetAndLeavesNothingElse)
{
    const std::string target = InFolder("model.fac");
    for (ExportEnd end : {ExportEnd::kReportAndDelete, ExportEnd::kFailQuietly}) {
        // The old file is written again for each ending, so the second pass does not depend on how
        // the first one left it.
        WriteWholeFile(target, "the user's old model");
        // The reporting ending sets the abort flag, which must not carry over into the pass that
        // fails quietly.
        ClearAborted();
        gExportEnd = end;
        EXPECT_FALSE(ExportByType(FWFilePath(target.c_str()), kExportFACT));
        EXPECT_EQ(ReadWholeFile(target), "the user's old model");
        // Here the list proves that the exporter's unfinished output is gone, also when the
        // exporter did not delete it.
        EXPECT_EQ(FolderContents(kFolder), (std::vector<std::string>{"model.fac"}));
    }
}

TEST_F(Dispatch, AnAbortedExportLeavesNoFile)
{
    // Unlike the test before, there is no earlier file under this name, so a failed export must
    // leave the folder as empty as it was.
    const std::string target = InFolder("new.fac");
    for (ExportEnd end : {ExportEnd::kReportAndDelete, ExportEnd::kFailQuietly}) {
        ClearAborted();
        gExportEnd = end;
        EXPECT_FALSE(ExportByType(FWFilePath(target.c_str()), kExportFACT));
        EXPECT_FALSE(FWFilePath(target.c_str()).Exists());
        EXPECT_TRUE(FolderContents(kFolder).empty());
    }
}

TEST_F(Dispatch, AnExporterThatLeavesItsOutputOpenStillGetsItsFileWritten)
{
    const std::string target = InFolder("open.fac");
    gExportEnd = ExportEnd::kForgetToClose;
    EXPECT_TRUE(ExportByType(FWFilePath(target.c_str()), kExportFACT));
    EXPECT_EQ(ReadWholeFile(target), "new model");
    // The file's content shows that the buffer was written out; this shows that the output was
    // closed as well, so the next export does not meet one still open.
    EXPECT_FALSE(CurrentOutputBuffer()->open);
}

TEST_F(Dispatch, AnExporterNotBuiltIsRefusedBeforeAnythingIsWritten)
{
    const std::string target = InFolder("model.3dmf");
    // An existing target makes the refusal visible on disk: had the output been begun before the
    // missing entry was noticed, "old" could be lost.
    WriteWholeFile(target, "old");
    EXPECT_FALSE(ExportByType(FWFilePath(target.c_str()), kExport3DMF));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "3DMF files cannot be written by this version.");
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(ReadWholeFile(target), "old");
    EXPECT_EQ(FolderContents(kFolder), (std::vector<std::string>{"model.3dmf"}));
}

TEST_F(Dispatch, AnExportCodeOutsideTheTableIsReported)
{
    // Export codes run from 0 to 12, so 13 is the first one outside. It is refused with false and
    // an abort, and no file is made.
    EXPECT_FALSE(ExportByType(FWFilePath(InFolder("x").c_str()), 13));
    EXPECT_TRUE(IsAborted());
    EXPECT_TRUE(FolderContents(kFolder).empty());
}

TEST_F(Dispatch, ATargetThatCannotBeCreatedRaisesTheOpenFailure)
{
    // The parent folder does not exist and the dispatch does not create it. As with a missing
    // input, the failure leaves as an exception.
    EXPECT_THROW(ExportByType(FWFilePath("no such folder\\model.fac"), kExportFACT),
                 FWOpenFailedException);
}

TEST_F(Dispatch, EveryCodeHasItsEntryNamed)
{
    for (int16_t code = kFirstImportType; code <= kLastImportType; ++code) {
        // A lookup by code must return the entry carrying that same code, which ties the order of
        // the table to the numbering.
        const ImportFormat* format = FindImportFormat(code);
        ASSERT_NE(format, nullptr) << code;
        EXPECT_EQ(format->code, code);
        // rfind with start position 0 can match only at the beginning, so the result is 0 exactly
        // when the name starts with the prefix.
        EXPECT_EQ(std::string(format->entryName).rfind("Import", 0), 0u);
    }
    for (int16_t code = kFirstExportType; code <= kLastExportType; ++code) {
        const ExportFormat* format = FindExportFormat(code);
        ASSERT_NE(format, nullptr) << code;
        EXPECT_EQ(format->code, code);
        EXPECT_EQ(std::string(format->entryName).rfind("Export", 0), 0u);
    }
    EXPECT_EQ(FindImportFormat(0), nullptr);
    EXPECT_EQ(FindImportFormat(31), nullptr);
    EXPECT_EQ(FindExportFormat(-1), nullptr);
    EXPECT_EQ(FindExportFormat(13), nullptr);
    EXPECT_STREQ(FindImportFormat(kImportFACT)->entryName, "ImportFACT");
    EXPECT_STREQ(FindExportFormat(kExport3DGF)->entryName, "Export3DGF");
    EXPECT_EQ(FindExportFormat(kExportZoom)->creator, 0x5A6F6F6Du);  // 'Zoom'
    // Setting an entry outside the table answers null and adds nothing, as the lookup after it
    // confirms.
    EXPECT_EQ(SetImportEntry(31, FakeImporter), nullptr);
    EXPECT_EQ(FindImportFormat(31), nullptr);
}

TEST_F(Dispatch, DefaultExportExtensionFollowsTheExportCode)
{
    // The input name is a Pascal string, with its length in the first byte, so the literal has to
    // be converted.
    CToPString("teapot.3ds", CurrentState()->inputName);
    // Indexed by export code. Codes 0, 2, 3 and 9 append an extension and the others keep the name
    // as it is. The old extension is not replaced: code 0 turns "teapot.3ds" into
    // "teapot.3ds.dxf".
    const char* const expected[] = {"teapot.3ds.dxf", "teapot.3ds", "teapot.3ds.fac",
                                    "teapot.3ds.lwo", "teapot.3ds", "teapot.3ds",
                                    "teapot.3ds",     "teapot.3ds", "teapot.3ds",
                                    "teapot.3ds.obj", "teapot.3ds", "teapot.3ds",
                                    "teapot.3ds"};
    for (int16_t code = kFirstExportType; code <= kLastExportType; ++code) {
        CurrentState()->exportType = code;
        FWStr<255> name;
        DefaultExportExtension(name);
        EXPECT_STREQ(name.CStr(), expected[code]) << code;
    }
}

TEST_F(Dispatch, InputAndOutputNamesComeFromTheirPaths)
{
    // One path uses a backslash and the other a slash, so both must be taken as separators when
    // the last part is cut out.
    NameInputFile(FWFilePath("models\\car.dxf"));
    NameOutputFile(FWFilePath("out/car.fac"));
    // The first byte is the length and the characters start at the second, so the string is built
    // from a pointer and a count, not from a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CurrentState()->inputName + 1),
                          CurrentState()->inputName[0]),
              "car.dxf");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CurrentState()->outputName + 1),
                          CurrentState()->outputName[0]),
              "car.fac");
    // Zero is the default for no folder, so a named file must get a positive number, and two
    // different folders must get different ones.
    EXPECT_GT(CurrentState()->inputFolder, 0);
    EXPECT_GT(CurrentState()->outputFolder, 0);
    EXPECT_NE(CurrentState()->inputFolder, CurrentState()->outputFolder);
}

// A code with the result expected for the point (1, 2, 3).
struct PointCase {
    int16_t code;
    float x, y, z;
};

TEST(ReorientPoint, SwapsAndNegations)
{
    // Codes 1 to 3 swap x with y, x with z and y with z; 4 to 6 negate one axis each; 7 negates
    // all three. Codes 0 and 8 leave a point unchanged.
    const PointCase cases[] = {{1, 2, 1, 3},   {2, 3, 2, 1},    {3, 1, 3, 2},
                               {4, -1, 2, 3},  {5, 1, -2, 3},   {6, 1, 2, -3},
                               {7, -1, -2, -3}, {0, 1, 2, 3},   {8, 1, 2, 3}};
    for (const PointCase& c : cases) {
        // Three different values, so that exchanging the wrong pair cannot pass unnoticed.
        float x = 1, y = 2, z = 3;
        ReorientPoint(&x, &y, &z, c.code);
        EXPECT_EQ(x, c.x) << c.code;
        EXPECT_EQ(y, c.y) << c.code;
        EXPECT_EQ(z, c.z) << c.code;
    }
}

// A model of one group with one quad, built as an importer builds it.
class Reorient : public TranslationSession {
protected:
    void SetUp() override
    {
        TranslationSession::SetUp();
        // Lowered from the default of 0xF000000 to 4 MiB before the model memory is allocated, as
        // one quad needs little.
        state->memorySize = 0x400000;
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
        ModelGroup* group = nullptr;
        char* base = nullptr;
        ModelCoordinate* coordinates = nullptr;
        ModelPolygon* polygons = nullptr;
        int32_t coordinateCount = 0;
        int32_t polygonCount = 0;
        ASSERT_TRUE(MakeGroup(&group, &base, &coordinates, &polygons, &coordinateCount,
                              &polygonCount));
        // The corners are (0, 0, 5), (2, 0, 5), (2, 1, 5) and (0, 1, 5): a rectangle two wide and
        // one high at z = 5. Its unequal sides and its offset let a swapped axis show in the
        // results.
        const CoordQuad quad = {4, 0xFFFFFFFF, 0, {0, 2, 2, 0}, {0, 0, 1, 1}, {5, 5, 5, 5}};
        ASSERT_TRUE(CoordQuadPoly(&coordinateCount, &polygonCount, quad));
        // The group is closed with the counts that CoordQuadPoly advanced, and FinishGroups
        // follows once no more groups will come. Only then is the model read back through
        // gModelMemory.
        CloseGroup(group, base, coordinates, polygons, &coordinateCount, &polygonCount,
                   PS("quad"));
        FinishGroups();
        ASSERT_FALSE(IsAborted());
        ASSERT_NE(gModelMemory.firstGroup, nullptr);
        // The local variable of the same name hides the member, hence the explicit this.
        this->group = gModelMemory.firstGroup;
        ASSERT_EQ(this->group->info.coordinateCount, 4);
        // Gives each corner the normal (0, 0, 1), so the tests have a known direction to follow.
        for (int32_t i = 0; i < 4; ++i)
            GroupCoordinate(this->group, i)->normal[2] = 1.0f;
    }
    ModelCoordinate* Coordinate(int32_t i) { return GroupCoordinate(group, i); }
    ModelGroup* group = nullptr;
};

TEST_F(Reorient, NegatingNormalsLeavesPositionsAlone)
{
    // Copies and not pointers, because ReorientModel changes the coordinates in place.
    std::vector<ModelCoordinate> before;
    for (int32_t i = 0; i < 4; ++i)
        before.push_back(*Coordinate(i));
    // For a single point code 7 negates all three coordinates; for a model it turns the normals
    // only and leaves positions and texture coordinates as they were.
    ReorientModel(7);
    for (int32_t i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Coordinate(i)->position[k], before[size_t(i)].position[k]);
            EXPECT_EQ(Coordinate(i)->texture[k], before[size_t(i)].texture[k]);
            EXPECT_EQ(Coordinate(i)->normal[k], -before[size_t(i)].normal[k]);
        }
    }
}

TEST_F(Reorient, TheGroupTransformIsBakedInBeforeTheAxesSwap)
{
    ModelMatrix& position = group->info.positionMatrix;
    // The translation stands in the fourth row of the matrix, so a point is multiplied as a row
    // vector.
    position.m[3][0] = 10;  // a translation along x
    ReorientModel(2);       // then x and z change places
    // (0, 0, 5) moved to (10, 0, 5) and swapped to (5, 0, 10).
    EXPECT_EQ(Coordinate(0)->position[0], 5.0f);
    EXPECT_EQ(Coordinate(0)->position[1], 0.0f);
    EXPECT_EQ(Coordinate(0)->position[2], 10.0f);
    // The normal (0, 0, 1) is not moved by the translation; the swap alone turns it into (1, 0,
    // 0).
    EXPECT_EQ(Coordinate(0)->normal[0], 1.0f);
    EXPECT_EQ(Coordinate(0)->normal[2], 0.0f);
    // Once the transform is part of the coordinates, both matrices must return to identity, or it
    // would be applied a second time.
    EXPECT_TRUE(IsIdentityMatrix(&group->info.positionMatrix));
    EXPECT_TRUE(IsIdentityMatrix(&group->info.normalMatrix));
    // The bounds follow the new positions.
    EXPECT_EQ(state->modelBounds[0], 5.0f);
    // The quad's x ran from 0 to 2, then from 10 to 12 after the move, and became z in the swap.
    // So elements 2 and 5, the lowest and highest z, are 10 and 12.
    EXPECT_EQ(state->modelBounds[2], 10.0f);
    EXPECT_EQ(state->modelBounds[5], 12.0f);
}

TEST_F(Reorient, ReversingKeepsEveryVertexAndTurnsTheOrder)
{
    ModelPolygon* polygon = group->polygons;
    // Pointers are kept here and not copies: reversing rearranges which coordinate each vertex
    // refers to and does not alter the coordinates.
    std::vector<ModelCoordinate*> before;
    for (int32_t v = 0; v < polygon->vertexCount; ++v)
        before.push_back(PolygonVertices(polygon)[v].coordinate);
    ReorientModel(8);
    ASSERT_EQ(size_t(polygon->vertexCount), before.size());
    // The order is mirrored as a whole: with four vertices, vertex 0 now refers to what vertex 3
    // referred to.
    for (size_t v = 0; v < before.size(); ++v)
        EXPECT_EQ(PolygonVertices(polygon)[v].coordinate, before[before.size() - 1 - v]);
    EXPECT_EQ(Coordinate(0)->normal[2], 1.0f);  // nothing else changes
}

} // namespace

// Colour tables are read without trusting their header or their handle: an entry exists when
// the header counts it and the handle holds all of its eight bytes.
TEST(ColourTable, EntriesExistWithinTheCountAndTheHandle)
{
    // The header stores the number of entries less one, entriesHeld is how many really follow it,
    // and count is the number that must come out.
    struct Case {
        const char* what;
        int32_t countLessOne;
        int32_t entriesHeld;
        int32_t count;
    };
    // The smaller number wins. A header value of 255 announces 256 entries, but with two held the
    // answer is 2; a value of 0 announces one, so the answer is 1 although three are held.
    const Case cases[] = {
        {"as counted", 2, 3, 3},
        {"the header counts more than the handle holds", 255, 2, 2},
        {"the header counts fewer", 0, 3, 1},
        {"only a header", 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is eight bytes long, with the count less one in its last two, high byte
        // first.
        std::vector<unsigned char> bytes = {0, 0, 0, 0, 0, 0, uint8_t(c.countLessOne >> 8),
                                            uint8_t(c.countLessOne)};
        for (int32_t i = 0; i < c.entriesHeld; ++i) {
            const unsigned char rgb[3] = {uint8_t(10 * i + 1), uint8_t(10 * i + 2), uint8_t(10 * i + 3)};
            // An entry is eight bytes: a two-byte number, then red, green and blue as two bytes
            // each. The low bytes are 0x80, so code that picked the wrong half of a channel would
            // give a visibly different colour.
            bytes.insert(bytes.end(), {0, uint8_t(i), rgb[0], 0x80, rgb[1], 0x80, rgb[2], 0x80});
        }
        FWHandle table = FWNewHandle(int32_t(bytes.size()));
        ASSERT_NE(table, nullptr);
        std::copy(bytes.begin(), bytes.end(), *table);
        EXPECT_EQ(ClutEntryCount(table), c.count);
        uint8_t rgb[3] = {0, 0, 0};
        // The index equal to the count is the first one past the end; with -1 below, both sides of
        // the range are tested.
        EXPECT_FALSE(ClutEntryColour(table, c.count, rgb));
        EXPECT_FALSE(ClutEntryColour(table, -1, rgb));
        EXPECT_EQ(ClutColourWord(table, c.count), 0xFFFFFFFFu) << "white for an entry it lacks";
        if (c.count > 1) {
            ASSERT_TRUE(ClutEntryColour(table, 1, rgb));
            EXPECT_EQ(rgb[0], 11);
            // Entry 1 holds 11, 12 and 13, which are 0B, 0C and 0D in the word, beneath a top byte
            // of FF.
            EXPECT_EQ(ClutColourWord(table, 1), 0xFF0B0C0Du) << "the high bytes";
            EXPECT_EQ(ClutColourWord(table, 257), 0xFF0B0C0Du) << "numbers count modulo 256";
        }
        FWDisposeHandle(table);
    }
    // A null handle counts as an empty table, so a lookup in it gives white like a lookup of a
    // missing entry.
    EXPECT_EQ(ClutEntryCount(nullptr), 0);
    EXPECT_EQ(ClutColourWord(nullptr, 1), 0xFFFFFFFFu);
}
