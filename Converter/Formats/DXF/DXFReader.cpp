#include "DXFFormat.h"
#include "DXFReader.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWResourceFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The group reader, the sections and the layer table. A text file is read a line at a time
// where it lies in the input buffer; its groups mean what the text reader's tokens would make
// of them (a value is the first token of its line, a text the whole line, both cut to 255
// characters). A binary file is read with the input buffer's readers. A file that ends early
// reads as if its EOF group had come there.

DXFReaderState gDXF;
PagesAhead gDXFPages;

namespace {

constexpr uint32_t kVis3 = 0x56697333;     // 'Vis3'
constexpr uint32_t kVTVS = 0x56545653;     // 'VTVS'
constexpr uint32_t kSIxD = 0x5349B044;     // the bytes 53 49 B0 44
constexpr uint32_t kGroupsPerClockCheck = 4096;
constexpr uint64_t kPolygonsPerWant = 256;

// Producers known to write closed polylines that are meant as polygons, as their comments
// name them (upper-cased).
const char* const kPolygonProducers[] = {
    "$POLYLINE=POLYGON$", "STRATA", "CRYSTALGRAPHICS", "FORM\xA5Z", "AUTODESSYS",
    "MODELSHOP", "SWIVEL", "PARACOMP", "VIRTUS", "INFINI-D",
};

uint32_t gGroupsRead = 0;
bool gPlainReading = false;

// While the file is read, the pages that the import writes next are made resident on other
// threads (PagesAhead.h), counted from what the reading has made so far, so that no page is
// touched that the import would not write: at the bottom, beyond the working records, the
// room that the polygon records and then the compacted coordinates take behind them; at the
// top, below the layer table, the room of a coordinate per vertex kept.
void WantPagesAhead()
{
    const uintptr_t start = uintptr_t(gDXF.temporaryStart);
    const uintptr_t end = uintptr_t(gDXF.layerBase);
    const uintptr_t bottom = uintptr_t(gModelMemory.bottom);
    const uintptr_t top = uintptr_t(gModelMemory.top);
    if (!start || !(start <= bottom && bottom <= top && top <= end))
        return;
    const uint64_t coordinates = gDXF.madeVertices * kCoordinateRecordSize;
    const uint64_t records = gDXF.madePolygons * sizeof(ModelPolygon) + gDXF.madeVertices * sizeof(ModelVertex);
    // Working records and layer table, then polygon records while the groups are built;
    // polygon records and coordinates once they are compacted.
    const uint64_t working = (bottom - start) + (end - top);
    const uint64_t room = end - start;
    const uint64_t reach = std::min(room, std::max(working + records, records + coordinates));
    gDXFPages.WantBottom(reinterpret_cast<const char*>(start + uintptr_t(reach)));
    gDXFPages.WantTop(reinterpret_cast<const char*>(end - uintptr_t(std::min(room, coordinates))));
}

bool IsSeparator(unsigned char c)
{
    return c <= 32 || c == ',';
}

bool IsDelimiter(unsigned char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

// The first token of a line: separators skipped, up to a delimiter, at most 255 characters.
void FirstToken(const char** text, int32_t* length)
{
    const char* at = *text;
    const char* end = at + *length;
    while (at < end && IsSeparator(static_cast<unsigned char>(*at)))
        ++at;
    const char* stop = at;
    while (stop < end && !IsDelimiter(static_cast<unsigned char>(*stop)))
        ++stop;
    *text = at;
    *length = int32_t(stop - at) > 255 ? 255 : int32_t(stop - at);
}

void SetText(const char* text, int32_t length)
{
    if (length > 255)
        length = 255;
    gDXF.group.text[0] = static_cast<unsigned char>(length);
    std::memcpy(gDXF.group.text + 1, text, size_t(length));
}

bool Is(const unsigned char* text, const char* word, size_t length)
{
    return std::memcmp(text + 1, word, length) == 0;
}

DXFKeyword Classify(const unsigned char* t)
{
    switch (t[0]) {
    case 3:
        if (Is(t, "EOF", 3)) return DXFKeyword::kEOF;
        if (Is(t, "ARC", 3)) return DXFKeyword::kArc;
        break;
    case 4:
        if (Is(t, "LINE", 4)) return DXFKeyword::kLine;
        break;
    case 5:
        if (Is(t, "TABLE", 5)) return DXFKeyword::kTable;
        if (Is(t, "LAYER", 5)) return DXFKeyword::kLayer;
        if (Is(t, "BLOCK", 5)) return DXFKeyword::kBlock;
        if (Is(t, "POINT", 5)) return DXFKeyword::kPoint;
        if (Is(t, "TRACE", 5)) return DXFKeyword::kTrace;
        if (Is(t, "SOLID", 5)) return DXFKeyword::kSolid;
        break;
    case 6:
        if (Is(t, "ENDSEC", 6)) return DXFKeyword::kEndSection;
        if (Is(t, "ENDTAB", 6)) return DXFKeyword::kEndTable;
        if (Is(t, "ENDBLK", 6)) return DXFKeyword::kEndBlock;
        if (Is(t, "3DLINE", 6)) return DXFKeyword::k3DLine;
        if (Is(t, "CIRCLE", 6)) return DXFKeyword::kCircle;
        if (Is(t, "3DFACE", 6)) return DXFKeyword::k3DFace;
        if (Is(t, "VERTEX", 6)) return DXFKeyword::kVertex;
        if (Is(t, "SEQEND", 6)) return DXFKeyword::kSequenceEnd;
        if (Is(t, "INSERT", 6)) return DXFKeyword::kInsert;
        break;
    case 7:
        if (Is(t, "SECTION", 7)) return DXFKeyword::kSection;
        break;
    case 8:
        if (Is(t, "POLYLINE", 8)) return DXFKeyword::kPolyline;
        break;
    default:
        break;
    }
    return DXFKeyword::kOther;
}

bool IsReal(int32_t code)
{
    return (code >= 10 && code <= 59) || (code >= 210 && code <= 239);
}

bool IsInteger(int32_t code)
{
    return code >= 60 && code <= 79;
}

void SetEOF()
{
    DXFGroup& g = gDXF.group;
    g.code = 0;
    g.keyword = DXFKeyword::kEOF;
    g.real = 0.0;
    g.integer = 0;
    g.text[0] = 3;
    std::memcpy(g.text + 1, "EOF", 3);
}

void SearchComment()
{
    unsigned char* upper = PStrUpperCopy(gDXF.group.text);
    for (const char* producer : kPolygonProducers)
        if (PStrPos(PS(producer), upper) != 0)
            gDXF.polylinesAsPolygons = true;
}

// The group code of a line: its first token read as an integer.
int32_t GroupCode(const char* line, int32_t length)
{
    // Most codes are a few digits after blanks: read here; anything else the general way.
    const char* at = line;
    const char* const end = line + length;
    while (at < end && IsSeparator(static_cast<unsigned char>(*at)))
        ++at;
    int32_t code = 0;
    const char* digit = at;
    while (digit < end && digit - at < 9 && *digit >= '0' && *digit <= '9')
        code = code * 10 + (*digit++ - '0');
    if (digit > at && (digit == end || *digit < '0' || *digit > '9'))
        return code;
    FirstToken(&line, &length);
    return TextToInt(line, length);
}

// The group's value from its second line.
void TakeGroupValue(int32_t code, const char* line, int32_t length)
{
    DXFGroup& g = gDXF.group;
    g.keyword = DXFKeyword::kOther;
    if (code == 0 || IsReal(code) || IsInteger(code)) {
        FirstToken(&line, &length);
        if (code == 0) {
            SetText(line, length);
            PStrUpperCase(g.text);
            g.keyword = Classify(g.text);
        } else if (IsReal(code)) {
            g.real = FiniteOrZero(TextToDouble(line, length));
        } else {
            g.integer = TextToInt(line, length);
        }
    } else {
        SetText(line, length);
        if (code == 999) {
            if (gDXF.searchComments)
                SearchComment();
            code = 255;
        } else if (code > 254) {
            code = 254;
        }
    }
    g.code = code;
}

// False when the file ends before the group does.
bool ReadTextGroup()
{
    const char* line;
    int32_t length;
    if (!ReadLineInPlace(&line, &length))
        return false;
    const int32_t code = GroupCode(line, length);
    if (!ReadLineInPlace(&line, &length))
        return false;
    TakeGroupValue(code, line, length);
    return true;
}

// The end of the line that begins at `from`: the index of its CR or LF, or `available`.
inline int32_t LineEndAt(const unsigned char* data, int32_t from, int32_t available)
{
    while (from < available && data[from] != '\n' && data[from] != '\r')
        ++from;
    return from;
}

// Past a line end at `end` (CR, LF, CR LF or LF CR), whose next byte is in the buffer.
inline int32_t PastLineEnd(const unsigned char* data, int32_t end)
{
    return end + 1 + (data[end + 1] == (data[end] == '\r' ? '\n' : '\r'));
}

// The common case of a text group: both its lines, with the bytes after their ends, lie in the
// input buffer. They are taken there, as ReadLineInPlace would take them one by one; false
// (nothing read) when the buffer does not hold them.
bool ReadTextGroupInBuffer()
{
    InputBuffer* b = CurrentInputBuffer();
    if (!b)
        return false;
    const unsigned char* const data = b->data + b->readIndex;
    const int32_t available = b->fill - b->readIndex;
    const int32_t firstEnd = LineEndAt(data, 0, available);
    if (firstEnd + 1 >= available)
        return false;
    const int32_t second = PastLineEnd(data, firstEnd);
    const int32_t secondEnd = LineEndAt(data, second, available);
    if (secondEnd + 1 >= available)
        return false;
    const int32_t next = PastLineEnd(data, secondEnd);
    const char* const text = reinterpret_cast<const char*>(data);
    const int32_t code = GroupCode(text, firstEnd);
    TakeGroupValue(code, text + second, secondEnd - second);
    b->readIndex += next;
    b->position += next;
    return true;
}

// A string of a binary file: at most 255 characters kept, the rest up to its zero byte
// passed over, so that it is never read as groups.
void ReadBinaryString()
{
    ReadCString(gDXF.group.text);
    if (gDXF.group.text[0] < 255)
        return;
    while (!IsAborted() && !AtEndOfInput())
        if (ReadUInt8() == 0)
            break;
}

void ReadBinaryGroup()
{
    DXFGroup& g = gDXF.group;
    int32_t code = ReadUInt8();
    g.keyword = DXFKeyword::kOther;
    if (code == 255) {
        // An extended code: its 16-bit number, then a string whatever the number.
        const int32_t extended = ReadUInt16LE();
        ReadBinaryString();
        code = extended == 999 ? 255 : 254;
    } else if (IsReal(code)) {
        g.real = FiniteOrZero(ReadDoubleLE());
    } else if (IsInteger(code)) {
        g.integer = ReadInt16LE();
    } else {
        ReadBinaryString();
        if (code == 0) {
            PStrUpperCase(g.text);
            g.keyword = Classify(g.text);
        }
    }
    g.code = code;
}

void StepProgressIfDue()
{
    if (++gGroupsRead % kGroupsPerClockCheck != 0)
        return;
    WantPagesAhead();
    if (ProgressUpdateDue())
        StepProgress(InputPosition());
}

// The HEADER section and every section the reader does not know: passed over.
void SkipSection()
{
    while (!AtDXFKeyword(DXFKeyword::kEndSection) && !AtDXFKeyword(DXFKeyword::kEOF))
        ReadDXFGroup();
}

void ReadLayerRecord()
{
    PStr255 name = {0};
    int16_t colour = 0;
    ReadDXFGroup();
    while (!AtDXFGroup0()) {
        if (gDXF.group.code == 2)
            PStrCpy(name, gDXF.group.text);
        else if (gDXF.group.code == 62)
            colour = int16_t(AbsInt(gDXF.group.integer));  // a layer switched off counts as on
        ReadDXFGroup();
    }
    FindOrAddLayer(name, &colour);
}

void ReadTables()
{
    while (!AtDXFKeyword(DXFKeyword::kEndSection) && !AtDXFKeyword(DXFKeyword::kEOF)) {
        if (!AtDXFKeyword(DXFKeyword::kTable)) {
            ReadDXFGroup();
            continue;
        }
        ReadDXFGroup();
        while (!AtDXFKeyword(DXFKeyword::kEndTable) && !AtDXFKeyword(DXFKeyword::kEndSection) &&
               !AtDXFKeyword(DXFKeyword::kEOF)) {
            if (AtDXFKeyword(DXFKeyword::kLayer))
                ReadLayerRecord();
            else
                ReadDXFGroup();
        }
        if (AtDXFKeyword(DXFKeyword::kEndTable))
            ReadDXFGroup();
    }
}

void ReadSection()
{
    ReadDXFGroup();
    while (!AtDXFKeyword(DXFKeyword::kEndSection) && !AtDXFKeyword(DXFKeyword::kEOF) &&
           !IsAborted()) {
        if (gDXF.group.code != 2) {
            ReadDXFGroup();
            continue;
        }
        const unsigned char* name = gDXF.group.text;
        if (PStrCompare(name, PS("HEADER")) == 0) {
            gDXF.section = kDXFHeader;
            ReadDXFGroup();
            SkipSection();
        } else if (PStrCompare(name, PS("TABLES")) == 0) {
            gDXF.section = kDXFTables;
            ReadDXFGroup();
            ReadTables();
        } else if (PStrCompare(name, PS("BLOCKS")) == 0) {
            gDXF.section = kDXFBlocks;
            ReadDXFGroup();
            ReadDXFBlocks();
        } else if (PStrCompare(name, PS("ENTITIES")) == 0) {
            ReadDXFGroup();
            ReadDXFEntitySection();
        } else {
            ReadDXFGroup();
        }
    }
    // A section that the end of the input closed (and the entity in it, if any) was cut.
    if (AtDXFKeyword(DXFKeyword::kEOF) && gDXF.endedEarly)
        gDXF.leftOpen = true;
}

void SetPolylineFlag()
{
    const TranslationState* s = CurrentState();
    const uint32_t creator = s->inputCreator;
    gDXF.polylinesAsPolygons = s->dxfPolylineMode == 1 ||
                               (s->dxfPolylineMode == 2 && creator == kVis3) ||
                               creator == kVTVS || creator == kSIxD;
    gDXF.searchComments = !gDXF.binary && s->dxfPolylineMode == 2;
}

void ReadDXFFile()
{
    BeginProgress(PS(gDXF.binary ? "Reading Binary DXF" : "Reading DXF"), PS("File Position"), 1,
                  InputSize());
    RefreshProgress();
    gGroupsRead = 0;
    ResetDXFBlocks();
    gDXF.layerBase = gModelMemory.top;
    gDXF.layerCount = 0;
    gDXF.temporaryStart = gModelMemory.bottom;
    gDXF.entitiesEnd = gModelMemory.bottom;
    gDXF.currentColour = 0;
    gDXF.currentLayer = 0;
    int16_t colour = 0;
    FindOrAddLayer(PS("0"), &colour);
    SetEOF();
    SetPolylineFlag();

    gDXFPages.Start(gPlainReading ? 0 : PagesAheadThreads(InputSize()));
    ReadDXFGroup();
    while (!AtDXFKeyword(DXFKeyword::kEOF) && !IsAborted()) {
        if (AtDXFKeyword(DXFKeyword::kSection))
            ReadSection();
        else
            ReadDXFGroup();
    }
    gDXFPages.Finish();
    if (!IsAborted())
        StepProgress(InputSize());
    if (gDXF.entityItems > 0 && !IsAborted())
        BuildDXFGroups();
    else
        ReleaseDXFWorkspace();
}

}  // namespace

void ReadDXFGroup()
{
    StepProgressIfDue();
    if (!gDXF.binary && !gPlainReading && !IsAborted() && ReadTextGroupInBuffer())
        return;
    if (IsAborted() || AtEndOfInput()) {
        SetEOF();
        gDXF.endedEarly = true;
        return;
    }
    const bool wasQuiet = SetQuiet(true);
    bool complete = true;
    if (gDXF.binary)
        ReadBinaryGroup();
    else
        complete = ReadTextGroup();
    if (!complete || IsAborted()) {
        // The input ran out inside the group: the file ends here, as if its EOF had come.
        SetEOF();
        gDXF.endedEarly = true;
        ClearAborted();
    }
    SetQuiet(wasQuiet);
}

void SetPlainDXFReading(bool plain)
{
    gPlainReading = plain;
}

bool AtDXFEntitiesEnd()
{
    if (gDXF.group.code != 0)
        return false;
    const DXFKeyword k = gDXF.group.keyword;
    return k == DXFKeyword::kEndBlock || k == DXFKeyword::kEndSection || k == DXFKeyword::kEOF;
}

void NoteDXFPolygon(const DXFPolygon* polygon)
{
    ++gDXF.madePolygons;
    gDXF.madeVertices += uint64_t(DXFKeptVertexCount(
        reinterpret_cast<const float (*)[3]>(DXFVertices(polygon)), polygon->vertexCount));
    if (gDXF.madePolygons % kPolygonsPerWant == 0)
        WantPagesAhead();
}

uint32_t DXFColourWord(int32_t colour)
{
    return ClutColourWord(gDXF.colours, colour);
}

bool ImportDXF()
{
    ResetInput();
    gDXF = DXFReaderState{};
    gDXF.colours = GetClutResource(1000);
    if (!gDXF.colours) {
        ReportOSError(PS("Missing DXF clut Resource"), FWResError());
        CloseInput();
        return false;
    }
    PStr255 first;
    ReadTextLine(first);
    gDXF.binary = PStrCompare(first, PS("AutoCAD Binary DXF")) == 0 && !IsAborted();
    if (gDXF.binary) {
        // The sentinel's line ends in CR LF, 26 and 0; the groups begin behind the 0.
        if (PeekUInt8() == 26) {
            ReadUInt8();
            if (PeekUInt8() == 0)
                ReadUInt8();
        }
    } else {
        ClearAborted();
        ResetInput();
    }
    ReadDXFFile();
    // What was read before the end stays, with the reader's word for the cut.
    if (gDXF.leftOpen && !IsAborted())
        ReportCutShort(PS("Attempted to read past the end of the file at position"), InputSize());
    CloseInput();
    if (CurrentState()->groupCount > 0 && !IsAborted() && CurrentState()->dxfSwapYZ)
        SwapDXFYZ();
    gDXF.colours = nullptr;
    return FinishImport();
}
