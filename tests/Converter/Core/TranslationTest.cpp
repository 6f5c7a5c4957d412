/*
 * Tests the life of the translation record and the small services around it: creation with default
 * settings, restoring those settings, release, the cosine limits worked out from the angles, and
 * the guarded allocation functions. They meet in the abort flag, which makes both initialisation
 * and allocation refuse to work once it is set. For that reason the fixture clears it before and
 * after each test. A test that needs a record creates it itself, and the fixture frees whatever is
 * left.
 */
#include "Translation.h"

#include "MacMemory.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Does not create a record in SetUp, because several tests check InitTranslation itself or the
// state without a record.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { ClearAborted(); }
    void TearDown() override
    {
        // A test may have freed the record already or never made one. FreeTranslation clears the
        // pointer it is given, so this check prevents a second release.
        if (fState)
            FreeTranslation(&fState);
        ClearAborted();
    }
    TranslationState* fState = nullptr;
};

// Each setting is read as a double, so flags, counts, codes and angles fit into one table. The
// integers used here are small enough for a double to hold exactly, 0xF000000 included.
struct DefaultCase {
    const char* field;
    std::function<double(const TranslationState&)> value;
    double expected;
};

TEST_F(TranslationTest, TheRecordStartsWithTheDefaultsOfEverySetting)
{
    ASSERT_TRUE(InitTranslation(&fState, false));
    ASSERT_NE(fState, nullptr);
    EXPECT_EQ(CurrentState(), fState);
    // Names are checked by their length byte alone, where 0 means an empty name. A new setting
    // needs a row here, or its default goes untested.
    const DefaultCase cases[] = {
        {"skipKeywordDetection", [](const TranslationState& s) { return s.skipKeywordDetection; }, 1},
        {"chosenImportType", [](const TranslationState& s) { return s.chosenImportType; }, 0},
        {"importType", [](const TranslationState& s) { return s.importType; }, 0},
        {"inputCreator", [](const TranslationState& s) { return s.inputCreator; }, 0},
        {"inputFileType", [](const TranslationState& s) { return s.inputFileType; }, 0},
        {"inputName", [](const TranslationState& s) { return s.inputName[0]; }, 0},
        {"inputFolder", [](const TranslationState& s) { return s.inputFolder; }, 0},
        {"exportType", [](const TranslationState& s) { return s.exportType; }, 3},
        {"outputName", [](const TranslationState& s) { return s.outputName[0]; }, 0},
        {"outputFolder", [](const TranslationState& s) { return s.outputFolder; }, 0},
        {"totalCoordinates", [](const TranslationState& s) { return s.totalCoordinates; }, 0},
        {"totalPolygons", [](const TranslationState& s) { return s.totalPolygons; }, 0},
        {"countPoints", [](const TranslationState& s) { return s.countPoints; }, 0},
        {"countLarger", [](const TranslationState& s) { return s.countLarger; }, 0},
        {"groupCount", [](const TranslationState& s) { return s.groupCount; }, 0},
        {"weldTolerance", [](const TranslationState& s) { return s.weldTolerance; }, 0.0},
        {"weldScale", [](const TranslationState& s) { return s.weldScale; }, 0.0},
        {"smoothingAngle", [](const TranslationState& s) { return s.smoothingAngle; }, 40.0},
        {"coplanarAngle", [](const TranslationState& s) { return s.coplanarAngle; }, 0.1},
        {"collinearAngle", [](const TranslationState& s) { return s.collinearAngle; }, 0.1},
        {"singleGroup", [](const TranslationState& s) { return s.singleGroup; }, 0},
        {"shareCoordinates", [](const TranslationState& s) { return s.shareCoordinates; }, 1},
        {"exactMatching", [](const TranslationState& s) { return s.exactMatching; }, 1},
        {"fixCones", [](const TranslationState& s) { return s.fixCones; }, 0},
        {"skipNormals", [](const TranslationState& s) { return s.skipNormals; }, 0},
        {"orientPolygons", [](const TranslationState& s) { return s.orientPolygons; }, 0},
        {"smoothing", [](const TranslationState& s) { return s.smoothing; }, 1},
        {"mergeCoplanar", [](const TranslationState& s) { return s.mergeCoplanar; }, 0},
        {"mergeSameColourOnly", [](const TranslationState& s) { return s.mergeSameColourOnly; }, 1},
        {"mergeSkipAngleTest", [](const TranslationState& s) { return s.mergeSkipAngleTest; }, 1},
        {"removeDegenerate", [](const TranslationState& s) { return s.removeDegenerate; }, 0},
        {"removeDuplicates", [](const TranslationState& s) { return s.removeDuplicates; }, 0},
        {"largePolygonNormals", [](const TranslationState& s) { return s.largePolygonNormals; }, 1},
        {"alwaysRecomputeNormals", [](const TranslationState& s) { return s.alwaysRecomputeNormals; }, 0},
        {"cyberColumnStep", [](const TranslationState& s) { return s.cyberColumnStep; }, 4},
        {"cyberRowStep", [](const TranslationState& s) { return s.cyberRowStep; }, 4},
        {"cyberTriangles", [](const TranslationState& s) { return s.cyberTriangles; }, 0},
        {"cyberAverage", [](const TranslationState& s) { return s.cyberAverage; }, 1},
        {"cyberGridFlag", [](const TranslationState& s) { return s.cyberGridFlag; }, 1},
        {"cyberOffset", [](const TranslationState& s) { return s.cyberOffset; }, 0.0},
        {"cyberScale", [](const TranslationState& s) { return s.cyberScale; }, 1.0},
        {"dxfSwapYZ", [](const TranslationState& s) { return s.dxfSwapYZ; }, 1},
        {"dxfGrouping", [](const TranslationState& s) { return s.dxfGrouping; }, 0},
        {"dxfPolylineMode", [](const TranslationState& s) { return s.dxfPolylineMode; }, 2},
        {"curveSegments", [](const TranslationState& s) { return s.curveSegments; }, 40},
        {"overrideSubdivision", [](const TranslationState& s) { return s.overrideSubdivision; }, 0},
        {"subdivisionMethod", [](const TranslationState& s) { return s.subdivisionMethod; }, 0},
        {"subdivisionU", [](const TranslationState& s) { return s.subdivisionU; }, 32},
        {"subdivisionV", [](const TranslationState& s) { return s.subdivisionV; }, 32},
        {"subdivisionTolerance", [](const TranslationState& s) { return s.subdivisionTolerance; }, 0.01},
        {"maxPolygonSize", [](const TranslationState& s) { return s.maxPolygonSize; }, 4},
        {"exportNoProgress", [](const TranslationState& s) { return s.exportNoProgress; }, 0},
        {"exportSpareOption", [](const TranslationState& s) { return s.exportSpareOption; }, 0},
        {"exportBreakLarge", [](const TranslationState& s) { return s.exportBreakLarge; }, 0},
        {"exportFaces", [](const TranslationState& s) { return s.exportFaces; }, 1},
        {"exportLines", [](const TranslationState& s) { return s.exportLines; }, 1},
        {"exportPoints", [](const TranslationState& s) { return s.exportPoints; }, 1},
        {"exportEdges", [](const TranslationState& s) { return s.exportEdges; }, 0},
        {"exportVertices", [](const TranslationState& s) { return s.exportVertices; }, 0},
        {"dxfTransformGroups", [](const TranslationState& s) { return s.dxfTransformGroups; }, 1},
        {"dxfFaceMode", [](const TranslationState& s) { return s.dxfFaceMode; }, 0},
        {"dxfPlatform", [](const TranslationState& s) { return s.dxfPlatform; }, 1},
        {"dxfPrecision", [](const TranslationState& s) { return s.dxfPrecision; }, 4},
        {"keyBindings.useBuiltInKeys", [](const TranslationState& s) { return s.keyBindings.useBuiltInKeys; }, 1},
        {"keyBindings.keys[12]", [](const TranslationState& s) { return s.keyBindings.keys[12]; }, 'O'},
        {"memorySize", [](const TranslationState& s) { return s.memorySize; }, double(0xF000000)},
    };
    // The comparison is exact. A field expected to be 0.1 or 0.01 must therefore be held in double
    // precision, since the same value rounded to float would differ.
    for (const DefaultCase& c : cases)
        EXPECT_EQ(c.value(*fState), c.expected) << c.field;
}

TEST_F(TranslationTest, KeepingTheChosenTypeSetsBothTypeCodesTo7FFF)
{
    // The second argument asks for the chosen type to be kept, which marks both codes with 0x7FFF,
    // the largest 16-bit signed value, in place of 0. The call with false below brings back the
    // zeros.
    ASSERT_TRUE(InitTranslation(&fState, true));
    EXPECT_EQ(fState->chosenImportType, 0x7FFF);
    EXPECT_EQ(fState->importType, 0x7FFF);
    SetDefaultSettings(fState, false);
    EXPECT_EQ(fState->chosenImportType, 0);
    EXPECT_EQ(fState->importType, 0);
}

TEST_F(TranslationTest, SetDefaultSettingsRestoresChangedSettingsButNotTheFileNames)
{
    ASSERT_TRUE(InitTranslation(&fState, false));
    fState->smoothingAngle = 12.0;
    fState->exportFaces = 0;
    fState->memorySize = 5;
    // Only the length byte is changed; that is enough to notice if the defaults were to clear the
    // name.
    fState->inputName[0] = 3;
    // Works in place and returns the same record, so no second one has to be freed.
    EXPECT_EQ(SetDefaultSettings(fState, false), fState);
    EXPECT_EQ(fState->smoothingAngle, 40.0);
    EXPECT_EQ(fState->exportFaces, 1);
    EXPECT_EQ(fState->memorySize, 0xF000000);
    EXPECT_EQ(fState->inputName[0], 3);
}

TEST_F(TranslationTest, FreeingTheRecordForgetsItAndClearsThePointer)
{
    ASSERT_TRUE(InitTranslation(&fState, false));
    // The address of the pointer is passed so that the caller's copy can be cleared. The shared
    // current state is cleared too, which keeps it from pointing at released memory.
    FreeTranslation(&fState);
    EXPECT_EQ(fState, nullptr);
    EXPECT_EQ(CurrentState(), nullptr);
}

TEST_F(TranslationTest, InitialisationAfterAnAbortAnswersFalse)
{
    // The flag is set before the call, so the refusal comes from the abort and not from a failed
    // allocation, and the pointer must stay null.
    SetAborted();
    EXPECT_FALSE(InitTranslation(&fState, false));
    EXPECT_EQ(fState, nullptr);
}

TEST_F(TranslationTest, TheComparisonLimitsAreCosinesOfTheAnglesLessAMargin)
{
    ASSERT_TRUE(InitTranslation(&fState, false));
    // acos(-1) is pi, so this is one degree in radians.
    const double degree = std::acos(-1.0) / 180.0;
    fState->smoothingAngle = 30.0;
    fState->coplanarAngle = 1.0;
    fState->collinearAngle = 2.0;
    // The limits are stored values and do not follow the settings by themselves: after an angle
    // changes, its update must run. Smoothing has one of its own; the coplanar and collinear
    // limits share the other.
    UpdateSmoothingLimit();
    EXPECT_NEAR(SmoothingLimit(), std::cos((30.0 - 0.00005) * degree), 1e-15);
    UpdateComparisonLimits();
    EXPECT_NEAR(CoplanarLimit(), std::cos((1.0 - 0.00005) * degree), 1e-15);
    EXPECT_NEAR(CollinearLimit(), std::cos((2.0 - 0.00005) * degree), 1e-15);
    // A cosine falls as the angle grows, so taking 0.00005 degrees off the angle raises the limit.
    // At 30 degrees it rises by about 4.4e-7, far more than the tolerance of 1e-15 used above.
    EXPECT_GT(SmoothingLimit(), std::cos(30.0 * degree));
}

TEST_F(TranslationTest, AFailedAllocationIsReportedWithTheMemoryError)
{
    // The recorded text is compared whole, including the two spaces between the sentences.
    const std::string text =
        "Please increase this application's memory size.  Not enough memory could be allocated";
    struct Case {
        const char* what;
        std::function<bool()> allocates;
    };
    const Case cases[] = {
        {"pointer", [] { return AllocPtr(-1) != nullptr; }},
        {"handle", [] { return AllocHandle(-1) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An aborted state makes the allocators return null without a new attempt, so the second
        // case would prove nothing if the flag of the first were still set.
        ClearAborted();
        EXPECT_FALSE(c.allocates());
        EXPECT_TRUE(IsAborted());
        // The number recorded is the memory system's own error code, kept beside the text.
        EXPECT_EQ(LastErrorCode(), kMacMemoryFull);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(LastErrorText() + 1), LastErrorText()[0]),
                  text);
    }
}

TEST_F(TranslationTest, NothingIsAllocatedOnceAborted)
{
    SetAborted();
    // Sixteen bytes would be available at any other time, so the null answers come from the abort
    // flag. Code that allocates several blocks in a row may thus check once at the end.
    EXPECT_EQ(AllocPtr(16), nullptr);
    EXPECT_EQ(AllocHandle(16), nullptr);
}

TEST_F(TranslationTest, BlocksAreFreedOnceAndThePointersCleared)
{
    void* pointer = AllocPtr(64);
    ASSERT_NE(pointer, nullptr);
    // Takes the address of the pointer and sets the pointer to null, which is what makes the
    // repeated call below harmless.
    FreePtr(&pointer);
    EXPECT_EQ(pointer, nullptr);
    FreePtr(&pointer);  // a second release does nothing

    FWHandle handle = AllocHandle(64);
    ASSERT_NE(handle, nullptr);
    FreeHandle(&handle);
    EXPECT_EQ(handle, nullptr);
    // The same rule holds for handles: a null handle is passed over, and releasing it does not
    // count as an error that aborts.
    FreeHandle(&handle);
    EXPECT_FALSE(IsAborted());
}

TEST_F(TranslationTest, TheAvailableMemoryIsTheFixedFigureOfThisPlatform)
{
    // 0xA0000000 is 2,684,354,560, more than a signed 32-bit number can hold, so the figure must
    // stay unsigned wherever it is compared.
    EXPECT_EQ(AvailableMemory(), 0xA0000000u);
}

}  // namespace
