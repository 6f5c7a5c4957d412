#include "OFFFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWException.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The whole file is one group. Each vertex becomes a coordinate at once, its reference kept
// in a table at the bottom that the polygons (built behind it) index; the polygons then move
// down over the table. While the polygons are read each one's colour word holds its number in
// the file, so that the colour file's entries find the polygons that are left.
//
// The geometry is read a line at a time where it lies in the input buffer; only lines of
// numbers count, and a comment ("#" to the end of the line) is no part of its line. A file
// that ends before its header's counts are read is reported; what it gave is kept.
//
// Vertex i's coordinate is the i-th one made below the group's start, as long as every vertex
// made one: then the table's entries are known without being written. Its bytes are still
// taken, as the free space counts them, but from the top while the polygons are read (beside
// the coordinates, where nothing is written), so that the polygons are built in their place
// and need not move.

namespace {

// Lines of the geometry file read so far, and whether it ended before its counts.
int32_t gLines = 0;
bool gCutShort = false;
bool gPlain = false;

struct Line {
    const char* at = nullptr;
    const char* end = nullptr;
};

// What each character is to the lines of numbers: one of theirs, and one passed over
// between and around numbers.
constexpr uint8_t kNumberCharacter = 1;
constexpr uint8_t kSkippedCharacter = 2;

struct CharacterKinds {
    uint8_t kind[256] = {};
    constexpr CharacterKinds()
    {
        for (int c = 0; c <= 32; ++c)
            kind[c] |= kSkippedCharacter;
        kind[int(',')] |= kSkippedCharacter;
        for (int c = '0'; c <= '9'; ++c)
            kind[c] |= kNumberCharacter;
        for (char c : {' ', '\t', '+', ',', '-', '.', 'E', 'e'})
            kind[static_cast<unsigned char>(c)] |= kNumberCharacter;
    }
};
constexpr CharacterKinds kKinds;

bool IsSkipped(char c)
{
    return kKinds.kind[static_cast<unsigned char>(c)] & kSkippedCharacter;
}

bool IsNumberCharacter(char c)
{
    return kKinds.kind[static_cast<unsigned char>(c)] & kNumberCharacter;
}

// Cuts the comment, then answers whether what is left is a line of numbers.
bool IsNumberLine(Line& line)
{
    if (const void* hash = std::memchr(line.at, '#', size_t(line.end - line.at)))
        line.end = static_cast<const char*>(hash);
    while (line.at < line.end && IsSkipped(*line.at))
        ++line.at;
    while (line.end > line.at && IsSkipped(line.end[-1]))
        --line.end;
    if (line.at == line.end)
        return false;
    for (const char* c = line.at; c < line.end; ++c)
        if (!IsNumberCharacter(*c))
            return false;
    return true;
}

// What ScanBufferedLine makes of each character, in one pass over the line: where the line
// ends, where its comment starts, which characters count for the trimmed line (those that are
// not passed over) and which make it no line of numbers.
constexpr uint8_t kScanCounts = 1;     // not passed over: the trimmed line reaches it
constexpr uint8_t kScanForeign = 2;    // no number character
constexpr uint8_t kScanControl = 4;    // passed over, yet no number character
constexpr uint8_t kScanStop = 8;       // the line's end, or its comment's start

struct ScanKinds {
    uint8_t kind[256] = {};
    constexpr ScanKinds()
    {
        for (int c = 0; c < 256; ++c) {
            const uint8_t k = kKinds.kind[c];
            if (!(k & kSkippedCharacter))
                kind[c] |= kScanCounts;
            if (!(k & kNumberCharacter))
                kind[c] |= (k & kSkippedCharacter) ? kScanControl : kScanForeign;
        }
        kind[int('\n')] = kind[int('\r')] = kind[int('#')] = kScanStop;
    }
};
constexpr ScanKinds kScan;

enum class Scan { kNumbers, kOther, kNotBuffered };

// The next physical line taken from the input buffer, when it lies there whole with its end,
// and judged as IsNumberLine judges it, in the one pass that finds its end: `line` is left
// as the ordinary way leaves it. kNotBuffered reads nothing; the ordinary way then takes the
// line (refilling the buffer, gathering a long line, seeing the text's end).
Scan ScanBufferedLine(Line& line)
{
    const InputBuffer* b = CurrentInputBuffer();
    if (!b || IsAborted() || b->position >= b->size)
        return Scan::kNotBuffered;
    const unsigned char* start = b->data + b->readIndex;
    const int32_t available = b->fill - b->readIndex;
    // Most lines hold number characters only up to their end or comment: a tight walk finds
    // that, and the trimmed line is then found from its two ends.
    int32_t i = 0;
    while (i < available && kScan.kind[start[i]] <= kScanCounts)
        ++i;
    int32_t first = -1, last = -1;
    bool numbers = true;
    if (i < available && !(kScan.kind[start[i]] & kScanStop)) {
        // A control character or one of no number: the line is judged character by character.
        bool control = false;  // a control character after the first that counts
        for (i = 0; i < available; ++i) {
            const uint8_t k = kScan.kind[start[i]];
            if (k == 0)
                continue;
            if (k & kScanStop)
                break;
            if (k & kScanControl) {
                control = control || first >= 0;
                continue;
            }
            if (first < 0)
                first = i;
            last = i;
            if ((k & kScanForeign) || control)
                numbers = false;
        }
    } else {
        first = 0;
        while (first < i && kScan.kind[start[first]] == 0)
            ++first;
        if (first == i) {
            first = -1;
        } else {
            last = i - 1;
            while (kScan.kind[start[last]] == 0)
                --last;
        }
    }
    const int32_t cut = i;
    if (i < available && start[i] == '#') {
        while (i < available && start[i] != '\n' && start[i] != '\r')
            ++i;
    }
    const int32_t end = i;
    // As ReadLineInPlace: the line's end and its partner must be buffered, unless the file
    // has no more.
    const bool moreInFile = int64_t(b->position) + available < b->size;
    if (!(end + 1 < available || !moreInFile) || available == 0)
        return Scan::kNotBuffered;
    int32_t taken = end;
    if (end < available) {
        const unsigned char partner = start[end] == '\r' ? '\n' : '\r';
        ++taken;
        if (end + 1 < available && start[end + 1] == partner)
            ++taken;
    }
    ReadInPlace(taken);
    ++gLines;
    const char* text = reinterpret_cast<const char*>(start);
    if (first < 0) {
        line.at = line.end = text + cut;
        return Scan::kOther;
    }
    line.at = text + first;
    line.end = text + last + 1;
    return numbers ? Scan::kNumbers : Scan::kOther;
}

// The next line of numbers of the geometry file; false when the text has ended.
bool NextNumberLine(Line& line)
{
    for (;;) {
        if (!gPlain) {
            const Scan scan = ScanBufferedLine(line);
            if (scan == Scan::kNumbers)
                return true;
            if (scan == Scan::kOther)
                continue;
        }
        const char* text;
        int32_t length;
        if (!ReadLineInPlace(&text, &length))
            break;
        ++gLines;
        line.at = text;
        line.end = text + length;
        if (IsNumberLine(line))
            return true;
    }
    if (!IsAborted())
        gCutShort = true;
    return false;
}

bool NextToken(Line& line, const char** token, int32_t* length)
{
    while (line.at < line.end && IsSkipped(*line.at))
        ++line.at;
    if (line.at >= line.end)
        return false;
    const char* begin = line.at;
    while (line.at < line.end && *line.at != ' ' && *line.at != ',' && *line.at != '\t')
        ++line.at;
    *token = begin;
    *length = int32_t(line.at - begin);
    return true;
}

double RealToken(Line& line)
{
    const char* token;
    int32_t length;
    return NextToken(line, &token, &length) ? FiniteOrZero(TextToDouble(token, length)) : 0.0;
}

// The next token of a line of numbers as RealToken reads it. A plain decimal ([sign] digits
// [. digits], ended by a separator or the line's end) is converted in the step that finds its
// end, with the arithmetic of TextToDouble's own exact conversion; any other token (an
// exponent, too many digits) goes to RealToken.
double QuickRealToken(Line& line)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    while (line.at < line.end && IsSkipped(*line.at))
        ++line.at;
    const char* p = line.at;
    const char* const end = line.end;
    if (p >= end)
        return 0.0;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    uint64_t mantissa = 0;
    int32_t digits = 0;
    int32_t scale = 0;
    bool anyDigit = false;
    for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
        anyDigit = true;
        if (mantissa == 0 && *p == '0')
            continue;
        if (++digits > 19)
            return RealToken(line);
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    }
    if (p < end && *p == '.') {
        for (++p; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
            anyDigit = true;
            --scale;
            if (mantissa == 0 && *p == '0')
                continue;
            if (++digits > 19)
                return RealToken(line);
            mantissa = mantissa * 10 + uint64_t(*p - '0');
        }
    }
    if (!anyDigit || (p < end && *p != ' ' && *p != ',' && *p != '\t'))
        return RealToken(line);
    if (mantissa == 0) {
        line.at = p;
        return 0.0;
    }
    if (mantissa >= (uint64_t(1) << 53) || scale < -22)
        return RealToken(line);
    line.at = p;
    const double value = double(mantissa) / kPowers[-scale];
    return negative ? -value : value;
}

// The next token as TextToInt reads it: a token of one to nine digits is read here, in the
// same step that finds its end; others go to TextToInt. False when the line has no more.
bool IndexToken(Line& line, int32_t* value)
{
    while (line.at < line.end && IsSkipped(*line.at))
        ++line.at;
    if (line.at >= line.end)
        return false;
    const char* p = line.at;
    uint32_t digits = 0;
    int32_t count = 0;
    while (p < line.end && count < 10 && static_cast<unsigned char>(*p - '0') < 10) {
        digits = digits * 10 + uint32_t(*p - '0');
        ++p;
        ++count;
    }
    if (count > 0 && count <= 9 && (p == line.end || *p == ' ' || *p == ',' || *p == '\t')) {
        line.at = p;
        *value = int32_t(digits);
        return true;
    }
    const char* token;
    int32_t length;
    NextToken(line, &token, &length);
    *value = TextToInt(token, length);
    return true;
}

int32_t IntToken(Line& line, bool* present = nullptr)
{
    const char* token;
    int32_t length;
    const bool found = NextToken(line, &token, &length);
    if (present)
        *present = found;
    return found ? TextToInt(token, length) : 0;
}

// 0 for a name of at least five characters ending in ".OFF" (any case), else 1.
int32_t IndexBase()
{
    const unsigned char* name = CurrentState()->inputName;
    if (name[0] < 5)
        return 1;
    const char* tail = reinterpret_cast<const char*>(name + 1 + name[0] - 4);
    const char kOff[] = ".OFF";
    for (int i = 0; i < 4; ++i) {
        char c = tail[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != kOff[i])
            return 1;
    }
    return 0;
}

// The colour file beside the input: its name with the extension replaced by ".pcol".
void ColourFileName(unsigned char* name)
{
    PStrCpy(name, CurrentState()->inputName);
    int32_t dot = name[0];
    while (dot > 0 && name[dot] != '.')
        --dot;
    if (dot > 0)
        name[0] = static_cast<unsigned char>(dot - 1);
    if (name[0] > 250)
        name[0] = 250;
    PStrAppend(name, PS(".pcol"));
}

void StepIfDue(uint32_t* lines)
{
    if ((++*lines & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

struct Build : BuildingGroup {
    ModelCoordinate** table = nullptr;
    int32_t tableLength = 0;
    size_t tableBytes = 0;
    // The table's entries are coordinateStart - (i + 1), none of them written.
    bool implied = false;
    // The table's bytes, taken from the top instead of the bottom, or 0.
    size_t heldAtTop = 0;

    ModelCoordinate* Entry(int64_t i) const
    {
        return implied ? coordinateStart - (i + 1) : table[i];
    }
};

// Every vertex so far made the coordinate below the one before it.
bool MadeInTurn(const Build& build, ModelCoordinate* const* made, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (made[k] != build.coordinateStart - (build.tableLength + k + 1))
            return false;
    return true;
}

void ReadVertices(Build& build, int32_t count)
{
    // A negative count is refused as the largest would be.
    const uint64_t n = count < 0 ? uint64_t(INT64_MAX) / 256 : uint64_t(count);
    build.table = static_cast<ModelCoordinate**>(
        build.TakeTable(n * sizeof(ModelCoordinate*), n * kCoordinateRecordSize,
                        "Out of memory reading coordinates", count));
    if (!build.table)
        return;
    build.tableBytes = size_t(count) * sizeof(ModelCoordinate*);
    // Each vertex line makes a coordinate in fresh pages at the top: as many as the count
    // says, and the text left can hold (a line takes 6 bytes at least), are made resident
    // first, on a few threads.
    const uint64_t vertexLines =
        std::min<uint64_t>(n, uint64_t(std::max(InputSize() - InputPosition(), 0)) / 6);
    TouchModelMemory(gModelMemory.top - std::min<uint64_t>(vertexLines * kCoordinateRecordSize,
                                                           uint64_t(FreeModelBytes())),
                     gModelMemory.top);
    ExpectCoordinates(vertexLines);

    constexpr int32_t kBatch = 256;
    float batch[kBatch][3];
    ModelCoordinate* made[kBatch];
    int32_t pending = 0;
    build.implied = !gPlain;
    auto make = [&]() {
        if (!build.implied) {
            build.tableLength += NewCoordinates(&build.coordinateCount, batch, pending,
                                                build.table + build.tableLength);
        } else {
            const int32_t n = NewCoordinates(&build.coordinateCount, batch, pending, made);
            if (!MadeInTurn(build, made, n)) {
                // A vertex made no coordinate (or one out of turn): the table is written.
                for (int32_t i = 0; i < build.tableLength; ++i)
                    build.table[i] = build.Entry(i);
                build.implied = false;
                std::copy(made, made + n, build.table + build.tableLength);
            }
            build.tableLength += n;
        }
        pending = 0;
    };
    uint32_t lines = 0;
    Line line;
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        StepIfDue(&lines);
        if (!NextNumberLine(line))
            break;
        if (!gPlain) {
            batch[pending][0] = float(QuickRealToken(line));
            batch[pending][1] = float(QuickRealToken(line));
            batch[pending][2] = float(QuickRealToken(line));
        } else {
            batch[pending][0] = float(RealToken(line));
            batch[pending][1] = float(RealToken(line));
            batch[pending][2] = float(RealToken(line));
        }
        if (++pending == kBatch)
            make();
    }
    if (pending > 0 && !IsAborted())
        make();
    if (build.implied && build.tableLength > 0 && !IsAborted()) {
        // The table's bytes move from the bottom to the top: the free space stays as large.
        const size_t bytes = ArenaSize(build.tableBytes);
        gModelMemory.bottom -= bytes;
        gModelMemory.top -= bytes;
        build.heldAtTop = bytes;
        build.polygonStart = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    }
}

// The polygons are read: the table's bytes are given back where they were taken.
void DropTable(Build& build)
{
    if (build.heldAtTop > 0) {
        gModelMemory.top += build.heldAtTop;
        build.heldAtTop = 0;
    } else {
        build.DropTable(build.table, build.tableBytes);
    }
}

// The next index of a polygon line; false when the line has no more.
bool NextIndex(Line& line, int32_t* value)
{
    if (!gPlain)
        return IndexToken(line, value);
    const char* token;
    int32_t length;
    if (!NextToken(line, &token, &length))
        return false;
    *value = TextToInt(token, length);
    return true;
}

void ReadPolygons(Build& build, int32_t count, int32_t base)
{
    // The same for the polygon records at the bottom: a triangle's record per polygon line
    // (8 bytes at least) that the count and the text left allow.
    const uint64_t textLeft = uint64_t(std::max(InputSize() - InputPosition(), 0));
    const uint64_t faces = std::min<uint64_t>(uint64_t(count < 0 ? 0 : count), textLeft / 8);
    TouchModelMemory(gModelMemory.bottom,
                     gModelMemory.bottom + std::min<uint64_t>(faces * PolygonRecordSize(3),
                                                              uint64_t(FreeModelBytes())));
    uint32_t lines = 0;
    Line line;
    for (int32_t j = 1; j <= count && !IsAborted(); ++j) {
        StepIfDue(&lines);
        if (!NextNumberLine(line))
            break;
        int32_t n = 0;
        if (!gPlain)
            IndexToken(line, &n);
        else
            n = IntToken(line);
        const uint64_t bytes = PolygonRecordSize(0) + uint64_t(uint32_t(n)) * sizeof(ModelVertex);
        if (n < 0 || !ModelRoom(bytes + kArenaAlignment)) {
            ReportError(PS("Out of memory reading polygon"), n);
            return;
        }
        ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
        polygon->vertexCount = n;
        polygon->colour = uint32_t(j);
        polygon->flags = 0;
        polygon->reserved = 0;
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n && !IsAborted(); ++i) {
            int32_t number = 0;
            bool found;
            while (!(found = NextIndex(line, &number))) {
                if (!NextNumberLine(line))
                    break;
            }
            // The text ended inside the polygon: it is not the polygon the file meant, and is
            // dropped.
            if (!found)
                return;
            const int64_t index = int64_t(number) - base;
            if (index < 0 || index >= build.tableLength) {
                ReportError(PS("Vertex out of range"), int32_t(index));
                return;
            }
            v[i].flags = 0;
            v[i].coordinate = build.Entry(index);
        }
        if (IsAborted())
            return;
        gModelMemory.bottom += PolygonRecordSize(polygon->vertexCount);
        InsertPolygon(&polygon, &build.polygonCount);
    }
}

uint8_t ColourByte(double value)
{
    const double scaled = value * 255.0;
    const double rounded = scaled < 0 ? std::trunc(scaled - 0.5) : std::trunc(scaled + 0.5);
    return rounded < 0 ? 0 : rounded > 255 ? 255 : uint8_t(rounded);
}

// The colour file through the text reader: skips to a line of numbers (comments cut); false
// when the text has ended.
bool NextColourLine(Line& line)
{
    while (!AtEndOfText()) {
        const unsigned char* text = CurrentTextLine();
        static PStr255 copy;
        PStrCpy(copy, text);
        ReadNextLine();
        line.at = reinterpret_cast<const char*>(copy + 1);
        line.end = line.at + copy[0];
        if (IsNumberLine(line))
            return true;
    }
    return false;
}

void ReadColours(Build& build)
{
    const bool wasQuiet = SetQuiet(true);
    StepProgress(InputSize());
    EndTextInput();
    PStr255 name;
    ColourFileName(name);
    bool opened = false;
    try {
        OpenTextInputByName(name, CurrentState()->inputFolder);
        opened = !IsAborted();
    } catch (const FWException&) {
        SetAborted();
    }
    ModelPolygon* cursor = build.polygonStart;
    int32_t left = build.polygonCount;
    if (opened) {
        BeginProgress(PS("Reading Colors"), PS("File Position"), 1, InputSize());
        Line line;
        const int32_t entries = NextColourLine(line) ? IntToken(line) : 0;
        for (int32_t j = 1; j <= entries && left > 0 && !IsAborted(); ++j) {
            if (!NextColourLine(line))
                break;
            const uint8_t r = ColourByte(RealToken(line));
            const uint8_t g = ColourByte(RealToken(line));
            const uint8_t b = ColourByte(RealToken(line));
            if (cursor->colour == uint32_t(j)) {
                cursor->colour = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
                cursor = NextPolygon(cursor);
                --left;
            }
        }
    }
    SetQuiet(wasQuiet);
    if (IsAborted()) {
        ClearAborted();
        cursor = build.polygonStart;
        left = build.polygonCount;
    }
    for (; left > 0; --left, cursor = NextPolygon(cursor))
        cursor->colour = 0xFFFFFFFFu;
}

// The keyword of an OFF file's first line: [ST][C][N][4][n]OFF, then perhaps BINARY and
// the counts. Answers whether the file may be read; the counts' line is left in `line` when
// the keyword's line holds them (else it is empty). A file that is not OFF, one of four or
// more dimensions and the binary form are refused here.
bool ReadKeyword(Line& line)
{
    const char* token;
    int32_t length;
    if (!NextToken(line, &token, &length))
        return true;
    const char* end = token + length;
    const char* at = token;
    auto take = [&](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (size_t(end - at) >= n && std::memcmp(at, prefix, n) == 0) {
            at += n;
            return true;
        }
        return false;
    };
    take("ST");
    take("C");
    take("N");
    const bool four = take("4");
    const bool dimensioned = take("n");
    if (!take("OFF") || at != end) {
        PStr255 first;
        const int32_t n = length > 200 ? 200 : length;
        first[0] = uint8_t(n);
        std::memcpy(first + 1, token, size_t(n));
        PStr255 message;
        CToPString("Not an OFF file: ", message);
        PStrAppend(message, first);
        ReportMessage(message);
        return false;
    }
    if (four) {
        ReportMessage(PS("4D OFF files cannot be read"));
        return false;
    }
    const char* rest = line.at;
    if (NextToken(line, &token, &length) && length == 6 && std::memcmp(token, "BINARY", 6) == 0) {
        ReportMessage(PS("Binary OFF files cannot be read"));
        return false;
    }
    line.at = rest;
    if (dimensioned) {
        // The dimension comes first: on the keyword's line or the next line of numbers.
        if (!IsNumberLine(line) && !NextNumberLine(line))
            return true;
        const int32_t dimension = IntToken(line);
        if (dimension != 3) {
            ReportError(PS("OFF files of other than three dimensions cannot be read"), dimension);
            return false;
        }
    }
    if (!IsNumberLine(line))
        line.at = line.end;
    return true;
}

void ReadOFF()
{
    const int32_t base = IndexBase();
    gLines = 0;
    gCutShort = false;
    Line line;
    int32_t vertexCount = 0;
    int32_t polygonCount = 0;
    // The first line that is not a comment: a keyword (perhaps with the counts after it) or
    // the counts.
    bool counts = false;
    const char* text;
    int32_t length;
    while (!counts && ReadLineInPlace(&text, &length)) {
        ++gLines;
        line.at = text;
        line.end = text + length;
        if (const void* hash = std::memchr(line.at, '#', size_t(line.end - line.at)))
            line.end = static_cast<const char*>(hash);
        Line numbers = line;
        if (IsNumberLine(numbers)) {
            line = numbers;
            counts = true;
        } else {
            while (line.at < line.end && IsSkipped(*line.at))
                ++line.at;
            if (line.at == line.end)
                continue;
            if (!ReadKeyword(line))
                return;
            counts = line.at < line.end || NextNumberLine(line);
        }
    }
    if (counts) {
        vertexCount = IntToken(line);
        polygonCount = IntToken(line);
        // A third count (edges, as most files have it) says nothing the reader needs.
    }
    if (IsAborted())
        return;
    if (vertexCount == 0) {
        ReportMessage(PS("Coordinate count is zero"));
        return;
    }
    if (polygonCount == 0) {
        ReportMessage(PS("Polygon count is zero"));
        return;
    }
    Build build;
    if (!build.Make())
        return;
    ReadVertices(build, vertexCount);
    if (build.tableLength > 0 && !IsAborted()) {
        ReadPolygons(build, polygonCount, base);
        DropTable(build);
    }
    if (build.polygonCount > 0 && !IsAborted())
        ReadColours(build);
    StepProgress(InputSize());
    build.Close(nullptr);
    if (gCutShort && !IsAborted())
        ReportCutShort(PS("Read past last line of file"), gLines + 1);
}

}  // namespace

void SetPlainOFFReading(bool plain)
{
    gPlain = plain;
}

bool ImportOFF()
{
    ResetInput();
    BeginProgress(PS("Reading OFF Model"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    ReadOFF();
    EndTextInput();
    return FinishImport();
}
