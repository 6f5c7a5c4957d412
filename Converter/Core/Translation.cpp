/*
 * Holds the pointer to the current settings record and three cosine limits cached from that
 * record's angles, so a changed angle has no effect on the limits until an update function runs. A
 * record is allocated, made current, zeroed and then filled with defaults, in that order. Memory
 * requests of the translation code pass through here as well: when one fails, spare model memory
 * is handed back and the request repeated before anything is reported. A reported failure raises
 * the abort flag, after which further requests answer null at once.
 */
#include "Translation.h"

#include "MacMemory.h"
#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "TranslationReporting.h"

#include "PString.h"

#include <cstdlib>
#include <cstring>

namespace {

TranslationState* gCurrentState = nullptr;
double gSmoothingLimit = 1.0;
double gCoplanarLimit = 1.0;
double gCollinearLimit = 1.0;

const char kAllocationFailed[] =
    "Please increase this application's memory size.  Not enough memory could be allocated";

// The cosine falls as the angle grows, so taking 0.00005 degrees off makes the limit slightly
// larger: at 40 degrees it is cos(39.99995), just above cos(40). An angle of 0 gives
// cos(-0.00005), still a hair under 1, so identical directions stay above it.
double ComparisonLimit(double degrees)
{
    return CosDegrees(degrees - 0.00005);
}

}  // namespace

bool InitTranslation(TranslationState** state, bool keepChosenType)
{
    TranslationState* record = static_cast<TranslationState*>(AllocPtr(sizeof(TranslationState)));
    *state = record;
    // After a failed allocation this makes null the current record, so users of CurrentState must
    // be ready for null.
    SetCurrentState(record);
    if (record) {
        // Fields without a default (the preview's walk, the output codes) start defined.
        std::memset(record, 0, sizeof *record);
        SetDefaultSettings(record, keepChosenType);
        record->inputName[0] = 0;
        record->outputName[0] = 0;
        record->inputFolder = 0;
        record->outputFolder = 0;
        record->inputCreator = 0;
        record->inputFileType = 0;
    }
    return !IsAborted();
}

TranslationState* SetDefaultSettings(TranslationState* s, bool keepChosenType)
{
    s->skipKeywordDetection = 1;
    s->chosenImportType = keepChosenType ? kKeepChosenImportType : 0;
    s->importType = s->chosenImportType;
    s->inputCreator = 0;
    s->inputFileType = 0;
    s->inputFolder = 0;
    s->exportType = 3;
    s->outputFolder = 0;

    // These totals are results, not settings: calling this on a record in use discards them, and
    // ImportByType would then take the model for empty.
    s->totalCoordinates = 0;
    s->totalPolygons = 0;
    s->countPoints = 0;
    s->countLines = 0;
    s->countTriangles = 0;
    s->countQuads = 0;
    s->countLarger = 0;
    s->groupCount = 0;

    s->weldTolerance = 0.0;
    s->weldScale = 0.0;
    s->smoothingAngle = 40.0;
    s->coplanarAngle = 0.1;
    s->collinearAngle = 0.1;
    s->singleGroup = 0;
    s->shareCoordinates = 1;
    s->exactMatching = 1;
    s->fixCones = 0;
    s->skipNormals = 0;
    s->orientPolygons = 0;
    s->smoothing = 1;
    s->mergeCoplanar = 0;
    s->mergeSameColourOnly = 1;
    s->mergeSkipAngleTest = 1;
    s->removeDegenerate = 0;
    s->removeDuplicates = 0;
    s->largePolygonNormals = 1;
    // Normals a file gives are kept unless the user asks otherwise.
    s->alwaysRecomputeNormals = 0;

    s->cyberColumnStep = 4;
    s->cyberRowStep = 4;
    s->cyberTriangles = 0;
    s->cyberAverage = 1;
    s->cyberGridFlag = 1;
    s->cyberOffset = 0.0;
    s->cyberScale = 1.0;
    s->dxfSwapYZ = 1;
    s->dxfGrouping = 0;
    s->dxfPolylineMode = 2;
    s->curveSegments = 40;
    s->overrideSubdivision = 0;
    s->subdivisionMethod = 0;
    s->subdivisionU = 32;
    s->subdivisionV = 32;
    s->subdivisionTolerance = 0.01;

    s->maxPolygonSize = 4;
    s->exportNoProgress = 0;
    s->exportSpareOption = 0;
    s->exportBreakLarge = 0;
    s->exportFaces = 1;
    s->exportLines = 1;
    s->exportPoints = 1;
    s->exportEdges = 0;
    s->exportVertices = 0;
    // A DXF written and read back keeps its orientation: the reader exchanges y and z
    // (dxfSwapYZ), so the writer does too; and its lines end as this system's text files do.
    s->dxfTransformGroups = 1;
    s->dxfFaceMode = 0;
    s->dxfPlatform = 1;
    s->dxfPrecision = 4;

    SetDefaultKeyBindings(s->keyBindings);
    s->memorySize = kDefaultMemorySize;
    return s;
}

void SetCurrentState(TranslationState* state)
{
    gCurrentState = state;
}

TranslationState* CurrentState()
{
    return gCurrentState;
}

void FreeTranslation(TranslationState** state)
{
    // Compared before FreePtr, which clears *state; releasing a record that is not current leaves
    // the current one in place.
    if (*state == gCurrentState)
        gCurrentState = nullptr;
    FreePtr(state);
}

void UpdateSmoothingLimit()
{
    if (gCurrentState)
        gSmoothingLimit = ComparisonLimit(gCurrentState->smoothingAngle);
}

void UpdateComparisonLimits()
{
    if (!gCurrentState)
        return;
    gSmoothingLimit = ComparisonLimit(gCurrentState->smoothingAngle);
    gCoplanarLimit = ComparisonLimit(gCurrentState->coplanarAngle);
    gCollinearLimit = ComparisonLimit(gCurrentState->collinearAngle);
}

double SmoothingLimit()
{
    return gSmoothingLimit;
}

double CoplanarLimit()
{
    return gCoplanarLimit;
}

double CollinearLimit()
{
    return gCollinearLimit;
}

uint32_t AvailableMemory()
{
    // 2560 MB, above the signed 32-bit maximum, so callers must keep the value unsigned.
    return 0xA0000000u;
}

void* AllocPtr(int32_t size)
{
    if (IsAborted())
        return nullptr;
    // malloc(0) may answer null, which would look like a failure, so an empty request takes one
    // byte. A negative size skips both attempts and goes straight to the report.
    void* block = size >= 0 ? std::malloc(size == 0 ? 1 : size_t(size)) : nullptr;
    if (!block && size >= 0 && ReturnSpareModelMemory())
        block = std::malloc(size == 0 ? 1 : size_t(size));
    if (!block)
        ReportOSError(PS(kAllocationFailed), kMacMemoryFull);
    return block;
}

void FreePtr(void** pointer)
{
    if (*pointer) {
        std::free(*pointer);
        *pointer = nullptr;
    }
}

FWHandle AllocHandle(int32_t size)
{
    if (IsAborted())
        return nullptr;
    FWHandle block = nullptr;
    // The blocks the model memory keeps for the next import go back before a failure counts.
    if (size >= 0 && HoldingSpareModelMemory()) {
        // While spare memory is held, a failed first attempt only releases it; the call further
        // down then makes the deciding attempt. A negative size goes directly to that call.
        block = MacMemory_TryNewBlock(size);
        if (!block)
            ReturnSpareModelMemory();
    }
    if (!block)
        block = MacMemory_NewBlock(size);
    if (!block)
        ReportOSError(PS(kAllocationFailed), MacMemory_LastError());
    return block;
}

void FreeHandle(FWHandle* handle)
{
    if (*handle) {
        MacMemory_DisposeBlock(*handle);
        *handle = nullptr;
    }
}
