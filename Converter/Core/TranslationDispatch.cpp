/*
 * Runs the importer or exporter chosen by a numeric code and turns its outcome into a true or
 * false answer. ImportModelFile allocates model memory and calls ImportByType, repeating with more
 * memory while the failure is a lack of it; ExportByType writes through a safe writer and commits
 * only a finished file. Both use the current TranslationState, whose counters decide whether an
 * import read anything. The remaining functions name the input and output files, turn or mirror
 * the loaded model, and read colour tables.
 */
#include "TranslationDispatch.h"

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "Translation.h"
#include "TranslationPaths.h"
#include "TranslationReporting.h"
#include "TranslationStreams.h"

#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWResourceFile.h"
#include "FWSafeFileWriter.h"
#include "FWStreamExceptions.h"

#include <algorithm>
#include <memory>

namespace {

const char kNothingRead[] =
    "A problem was detected while importing the selected model file.\t"
    "No information was read from the file";

void ReportWriteFailure(const FWException& failure)
{
    PStr255 text;
    CToPString("Could not write the file because ", text);
    PStrAppend(text, PS(failure.GetMessage()));
    PStrAppend(text, PS("."));
    ReportMessage(text);
}

// Closes the input buffer that the import opened, whichever buffer the importer left
// current.
class InputCloser {
public:
    InputCloser() : fIndex(CurrentInputBufferIndex()) {}
    ~InputCloser()
    {
        const int32_t current = CurrentInputBufferIndex();
        if (current == fIndex) {
            CloseInput();
            return;
        }
        // The importer may have changed the number of buffers: one that is gone needs no closing,
        // and the importer's own choice becomes current again only if it still exists after the
        // close.
        if (fIndex < InputBufferCount()) {
            SetInputBuffer(fIndex);
            CloseInput();
            if (current < InputBufferCount())
                SetInputBuffer(current);
        }
    }
    InputCloser(const InputCloser&) = delete;
    InputCloser& operator=(const InputCloser&) = delete;

private:
    int32_t fIndex;
};

void CopyName(const FWFilePath& path, unsigned char* name)
{
    FWDynamicString leaf;
    LeafNameOf(path, leaf);
    CToPString(leaf.CStr(), name);
}

// Texture vectors go through the normal matrix, not the position matrix. The matrices themselves
// stay as they are, so the caller must reset them or the transform would count twice.
void BakeGroupTransform(ModelGroup* group)
{
    const ModelMatrix& position = group->info.positionMatrix;
    const ModelMatrix& normal = group->info.normalMatrix;
    for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
        ModelCoordinate* c = GroupCoordinate(group, i);
        TransformFloatPoint(&c->position[0], &c->position[1], &c->position[2], &position);
        TransformFloatPoint(&c->normal[0], &c->normal[1], &c->normal[2], &normal);
        TransformFloatPoint(&c->texture[0], &c->texture[1], &c->texture[2], &normal);
    }
}

} // namespace

bool ImportByType(const FWFilePath& path, int16_t code)
{
    if (TranslationState* state = CurrentState())
        state->importType = code;
    InputCloser closer;
    OpenInputFile(path);
    if (IsAborted())
        return false;
    const ImportFormat* format = FindImportFormat(code);
    if (!format || !format->entry) {
        ShowMessage(PS("Couldn't determine file type.  Set type manually and try again."));
        return false;
    }
    // An import that read nothing is a failure, also when the importer found nothing wrong:
    // an empty, cut-off or foreign file must not pass for an empty model. The importer's own
    // failure has had its one report already (the abort flag says so).
    const bool imported = format->entry();
    if (IsAborted())
        return false;
    const TranslationState* state = CurrentState();
    // An importer that answers true with 2 groups but 0 polygons still fails here.
    if (!imported || !state || state->groupCount <= 0 || state->totalPolygons <= 0) {
        ReportMessage(PS(kNothingRead));
        return false;
    }
    return true;
}

namespace {

// The setting and the holding of memory reports, put back however the import ends.
class MemoryRetryScope {
public:
    explicit MemoryRetryScope(TranslationState* state) : fState(state), fSetting(state->memorySize)
    {
        HoldMemoryReports(true);
    }
    ~MemoryRetryScope()
    {
        fState->memorySize = fSetting;
        HoldMemoryReports(false);
    }
    MemoryRetryScope(const MemoryRetryScope&) = delete;
    MemoryRetryScope& operator=(const MemoryRetryScope&) = delete;

    int32_t Setting() const { return fSetting; }

private:
    TranslationState* fState;
    int32_t fSetting;
};

// "The model does not fit in 960 MB of model memory, ...": what the last report adds.
void ExplainMemoryLimit(unsigned char* text, int64_t tried, bool largest, int32_t setting)
{
    CToPString("The model does not fit in ", text);
    PStrAppend(text, PStrLongStr(int32_t(tried / 0x100000)));
    if (largest) {
        PStrAppend(text, PS(" MB of model memory, the most that the \"Model memory\" "
                            "preference allows."));
        return;
    }
    PStrAppend(text, PS(" MB of model memory, the most that could be had here (the \"Model "
                        "memory\" preference: "));
    PStrAppend(text, PStrLongStr(setting));
    PStrAppend(text, PS(" bytes)."));
}

}  // namespace

// Every failed round frees the model memory; the next one tries twice the size. The loop ends on
// success, on a failure that is not about memory, when no larger block can be had, or at
// kLargestMemorySize. On success the model memory stays allocated for the caller, and the
// memorySize setting is restored in every case.
bool ImportModelFile(const FWFilePath& path, int16_t code, int32_t reserve)
{
    TranslationState* state = CurrentState();
    if (!state)
        return false;
    MemoryRetryScope scope(state);
    int64_t size = std::max<int64_t>(state->memorySize, 0);
    PStr255 report = {0};
    int64_t reportSize = 0;
    for (;;) {
        state->memorySize = int32_t(size);
        // Without this, a report held from the previous round would make a later failure of
        // another kind look like a lack of memory.
        ClearHeldMemoryReport();
        // The runs with twice the memory that a check of the model memory would need happen
        // inside this one where the block allows (ModelRoom); the size reached is the one
        // the import ran at.
        const bool allocated = AllocGrowingModelMemory(reserve);
        if (allocated && ImportByType(path, code))
            return true;
        if (allocated)
            size = std::max<int64_t>(size, state->memorySize);
        FreeModelMemory();
        if (!MemoryReportHeld())
            return false;  // another failure, reported already
        if (!allocated) {
            // No larger memory to be had: the last import's report stands.
            if (reportSize == 0) {
                // Reached only when the very first size could not be allocated. If instead 480 MB
                // failed during the import and 960 MB could not be allocated, the message speaks
                // of 480 MB.
                PStrCpy(report, HeldMemoryReportText());
                reportSize = size;
            }
            break;
        }
        PStrCpy(report, HeldMemoryReportText());
        reportSize = size;
        if (size >= kLargestMemorySize)
            break;
        // The 64-bit size lets the doubling pass the 32-bit range before it is capped. From 120 MB
        // the next try is 240 MB, or the cap if that is lower.
        size = std::min<int64_t>(size * 2, kLargestMemorySize);
        // A flag left set would make ImportByType give up right after opening the file.
        ClearAborted();
    }
    PStr255 explanation;
    ExplainMemoryLimit(explanation, reportSize, reportSize >= kLargestMemorySize, scope.Setting());
    HoldMemoryReports(false);
    // The report of the largest memory that was had.
    PStr255 shown;
    PStrCpy(shown, report);
    PStrAppend(shown, PS("\t"));
    PStrAppend(shown, explanation);
    ShowMessage(shown);
    SetAborted();
    return false;
}

// An unknown code, a known format without a writer and a failed commit are reported here and
// answer false; an exception from the exporter is passed on once the output is closed.
bool ExportByType(const FWFilePath& path, int16_t code)
{
    const ExportFormat* format = FindExportFormat(code);
    if (!format) {
        ReportError(PS("Unknown export file type"), code);
        return false;
    }
    if (!format->entry) {
        PStr255 text;
        CToPString(format->format, text);
        PStrAppend(text, PS(" files cannot be written by this version."));
        ReportMessage(text);
        return false;
    }
    if (IsAborted())
        return false;

    // The exporter writes a file of its own beside an existing target; only a complete
    // file replaces the target, and a writer that is not committed removes what it wrote.
    std::unique_ptr<FWSafeFileWriter> writer(OpenSafeOutput(path));
    AttachOutputStream(writer->GetStream(), writer->GetTemporary(), false);
    if (TranslationState* state = CurrentState()) {
        state->exportType = code;
        state->outputCreator = format->creator;
        state->outputFileType = format->fileType;
    }
    bool written = false;
    try {
        written = format->entry();
    } catch (...) {
        // The output buffer is attached to the writer's stream, so it must be closed before
        // unwinding destroys the writer.
        CloseOutput();
        throw;
    }
    // An exporter closes its output itself; this only catches one that forgot.
    CloseOutput();
    if (!written || IsAborted())
        return false;
    try {
        writer->Commit();
    } catch (const FWException& failure) {
        ReportWriteFailure(failure);
        return false;
    }
    // The creator and file type of the written file would be set here; this platform keeps
    // no such codes with a file.
    return true;
}

void DefaultExportExtension(FWString& name)
{
    TranslationState* state = CurrentState();
    if (!state) {
        name.Set("");
        return;
    }
    char text[256];
    // The extension is added to the whole input name, not exchanged: "part.dxf" exported as
    // Wavefront becomes "part.dxf.obj". Export types without a case below add nothing.
    name.Set(PToCString(state->inputName, text));
    switch (state->exportType) {
    case kExportDXF: name.Append(".dxf"); break;
    case kExportFACT: name.Append(".fac"); break;
    case kExportLightWave: name.Append(".lwo"); break;
    case kExportWavefront: name.Append(".obj"); break;
    default: break;
    }
}

void NameInputFile(const FWFilePath& path)
{
    if (TranslationState* state = CurrentState()) {
        CopyName(path, state->inputName);
        state->inputFolder = FolderReferenceFor(path);
    }
}

void NameOutputFile(const FWFilePath& path)
{
    if (TranslationState* state = CurrentState()) {
        CopyName(path, state->outputName);
        state->outputFolder = FolderReferenceFor(path);
    }
}

// Codes 1 to 3 exchange two axes, 4 to 6 negate one and 7 negates all three: from (1, 2, 3), code
// 2 makes (3, 2, 1) and code 5 makes (1, -2, 3). Each of the seven is a mirroring.
void ReorientPoint(float* x, float* y, float* z, int16_t code)
{
    float t;
    switch (code) {
    case 1: t = *x; *x = *y; *y = t; break;
    case 2: t = *x; *x = *z; *z = t; break;
    case 3: t = *y; *y = *z; *z = t; break;
    case 4: *x = -*x; break;
    case 5: *y = -*y; break;
    case 6: *z = -*z; break;
    case 7: *x = -*x; *y = -*y; *z = -*z; break;
    default: break;
    }
}

// Codes 1 to 6 change positions, normals and texture vectors alike; 7 turns only the normals
// around, and 8 reverses the vertex order of the polygons without touching coordinates.
void ReorientModel(int16_t code)
{
    if (code < 1 || code > 8)
        return;
    for (ModelGroup* group = gModelMemory.firstGroup; group; group = group->next) {
        if (code == 8) {
            ModelPolygon* polygon = group->polygons;
            for (int32_t i = 0; i < group->info.polygonCount; ++i) {
                if (polygon->vertexCount > 1)
                    ReverseVertexRange(polygon, 1, polygon->vertexCount);
                polygon = NextPolygon(polygon);
            }
            continue;
        }
        // The group transform must go into the coordinates before the axes change. With a shift of
        // 5 along x and code 1, (1, 2, 0) becomes (6, 2, 0) and then (2, 6, 0); exchanging first
        // would give (7, 1, 0).
        if (!MatrixCountsAsIdentity(group->info.positionMatrix))
            BakeGroupTransform(group);
        for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
            ModelCoordinate* c = GroupCoordinate(group, i);
            ReorientPoint(&c->normal[0], &c->normal[1], &c->normal[2], code);
            if (code != 7) {
                ReorientPoint(&c->position[0], &c->position[1], &c->position[2], code);
                ReorientPoint(&c->texture[0], &c->texture[1], &c->texture[2], code);
            }
        }
        SetIdentityMatrix(&group->info.positionMatrix);
        SetIdentityMatrix(&group->info.normalMatrix);
        SetIdentityMatrix(&group->info.thirdMatrix);
        SetIdentityMatrix(&group->info.fourthMatrix);
    }
    if (code != 8)
        FinishGroups();
}

FWHandle GetClutResource(int16_t id)
{
    FWHandle table = FWResGetResource(FWResMakeType("clut"), id);
    if (!table || FWResError() != 0)
        return nullptr;
    return table;
}

// The big-endian word at bytes 6 and 7 holds the entry count minus one, so 0x00FF means 256. The
// answer is limited to the entries that fit in the block: with that word, a table of 1032 bytes
// counts as 128.
int32_t ClutEntryCount(FWHandle table)
{
    constexpr int32_t kHeader = 8;
    constexpr int32_t kEntry = 8;
    if (!table || !*table)
        return 0;
    const int32_t size = FWGetHandleSize(table);
    if (size < kHeader)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(*table);
    const int32_t counted = (int32_t(bytes[6]) << 8 | bytes[7]) + 1;
    return std::min(counted, (size - kHeader) / kEntry);
}

bool ClutEntryColour(FWHandle table, int32_t index, uint8_t rgb[3])
{
    if (index < 0 || index >= ClutEntryCount(table))
        return false;
    // An entry is four big-endian 16-bit words, the last three being red, green and blue; only
    // their high bytes are used, so 0x80FF becomes 0x80. Entry 3 starts at byte 8 + 24 = 32.
    const unsigned char* entry = reinterpret_cast<const unsigned char*>(*table) + 8 + 8 * index;
    rgb[0] = entry[2];
    rgb[1] = entry[4];
    rgb[2] = entry[6];
    return true;
}

// Only the low byte of number counts: 256 reads entry 0 and -1 asks for entry 255. Components
// 0x12, 0x34 and 0x56 give 0xFF123456. A missing table or entry gives opaque white, which a caller
// cannot tell from a real white entry.
uint32_t ClutColourWord(FWHandle table, int32_t number)
{
    uint8_t rgb[3];
    if (!ClutEntryColour(table, number & 0xFF, rgb))
        return 0xFFFFFFFFu;
    return 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}
