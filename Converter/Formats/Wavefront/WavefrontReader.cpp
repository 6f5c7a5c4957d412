#include "WavefrontFormat.h"

#include "ByteCopy.h"
#include "GroupBuilding.h"
#include "GroupInformation.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PagesAhead.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

// The reader makes one pass over the lines and keeps what it reads in the model memory,
// outside any group: a table of vertex records that grows down from the top (the k-th 'v',
// 'vt' and 'vn' statements all fill record k), and at the bottom the group entries and the
// blocks of polygons, each polygon as its element indices. Once the file is read the table
// moves down behind the polygons, the groups are built from the blocks (their coordinates
// from the top again), and the groups move down over everything temporary.
//
// Lines are taken where they lie in the input buffer and their tokens converted in place:
// a large file is mostly numbers, and a call per character or a string per token would cost
// more than the conversion itself.

namespace {

constexpr size_t kRecordBytes = 9 * sizeof(float);  // position, normal, texture u v w

struct PolygonBlock;

struct GroupEntry {
    GroupEntry* next;
    PolygonBlock* first;
    PolygonBlock* last;
    int32_t total;  // polygons of the closed blocks
    unsigned char name[256];
};

// Followed by `count` polygons: a vertex count n, then n triples of vertex, texture and
// normal index (0: not given).
struct PolygonBlock {
    PolygonBlock* next;
    GroupEntry* owner;
    int32_t count;
    int32_t reserved;
};

struct Element {
    int32_t vertex;
    int32_t texture;
    int32_t normal;
};

struct Reader {
    char* start = nullptr;      // the bottom when the import began
    char* tableBase = nullptr;  // record k lies k records below it
    int32_t records = 0;
    int32_t vertices = 0;
    int32_t textures = 0;
    int32_t normals = 0;
    GroupEntry* firstEntry = nullptr;
    GroupEntry* lastEntry = nullptr;
    GroupEntry* current = nullptr;
    PolygonBlock* block = nullptr;
    int32_t entryCount = 0;
    int32_t lineNumber = 0;
    uint64_t polygons = 0;  // of all blocks, and their corners
    uint64_t corners = 0;
    int32_t notFinite = 0;  // numbers of 'v', 'vn' and 'vt' that are not finite floats
};

Reader gReader;
// The entries by upper-cased name, so that a file of many groups finds each in one look-up.
std::unordered_map<std::string, GroupEntry*> gEntriesByName;

// The pages the reading is about to write, made resident on other threads while it reads.
PagesAhead gAhead;

// The elements of the statement being read; kept between statements, so that it stops
// growing once it holds the longest statement.
Element* gElements = nullptr;
int32_t gElementCapacity = 0;

float* Record(int32_t k)
{
    return reinterpret_cast<float*>(gReader.tableBase - size_t(k) * kRecordBytes);
}

bool IsSkipped(char c)
{
    return static_cast<unsigned char>(c) <= 32 || c == ',';
}

bool IsDelimiter(char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// One line's tokens, taken from the front.
struct Tokens {
    const char* at;
    const char* end;

    bool Next(const char** token, int32_t* length)
    {
        while (at < end && IsSkipped(*at))
            ++at;
        if (at >= end)
            return false;
        const char* begin = at;
        while (at < end && !IsDelimiter(*at))
            ++at;
        *token = begin;
        *length = int32_t(at - begin);
        return true;
    }
};

// The usual reading converts the common forms of a number or an element in the pass that
// finds the token's end; the plain reading (for the tests) takes each token first and converts
// it after, as TextToDouble and TextToInt read it.
bool gPlain = false;

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

// Where a token's conversion may stop for the token to be read whole: its end.
bool EndsToken(const char* at, const char* end)
{
    return at == end || IsDelimiter(*at);
}

}  // namespace

// A plain decimal read exactly as TextToDouble's own fast conversion reads it (StringHelpers),
// from a token's first character: answers false where that conversion would leave the number
// to the C library (or where nothing stands), else the value and where the number stops. The
// grammar takes no delimiter, so a number that stops at the token's end gives the value its
// whole token gives.
bool WavefrontFastNumber(const char* at, const char* end, double* value, const char** stop)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-'))
        negative = *at++ == '-';
    // The digits counted are those from the first that is not zero; a zero before it adds
    // nothing to the mantissa, and more than 19 may not fit it (told once a part is read).
    uint64_t mantissa = 0;
    int32_t digits = 0;
    int32_t scale = 0;
    const char* first = at;
    while (at < end && *at == '0')
        ++at;
    const char* significant = at;
    for (; at < end && IsDigit(*at); ++at)
        mantissa = mantissa * 10 + uint64_t(*at - '0');
    digits = int32_t(at - significant);
    if (digits > 19)
        return false;
    bool anyDigit = at > first;
    if (at < end && *at == '.') {
        first = ++at;
        if (mantissa == 0) {
            while (at < end && *at == '0')
                ++at;
        }
        significant = at;
        for (; at < end && IsDigit(*at); ++at)
            mantissa = mantissa * 10 + uint64_t(*at - '0');
        digits += int32_t(at - significant);
        if (digits > 19)
            return false;
        scale -= int32_t(at - first);
        anyDigit = anyDigit || at > first;
    }
    if (!anyDigit)
        return false;
    if (at < end && (*at == 'e' || *at == 'E')) {
        const char* j = at + 1;
        bool negativeExponent = false;
        if (j < end && (*j == '+' || *j == '-'))
            negativeExponent = *j++ == '-';
        if (j < end && IsDigit(*j)) {
            int32_t exponent = 0;
            for (; j < end && IsDigit(*j); ++j) {
                if (exponent < 10000)
                    exponent = exponent * 10 + (*j - '0');
            }
            scale += negativeExponent ? -exponent : exponent;
            at = j;
        }
    }
    if (at < end && (*at == 'x' || *at == 'X'))
        return false;
    *stop = at;
    if (mantissa >= (uint64_t(1) << 53) || scale > 22 || scale < -22) {
        if (mantissa != 0)
            return false;
        *value = negative ? -0.0 : 0.0;
        return true;
    }
    const double result =
        scale >= 0 ? double(mantissa) * kPowers[scale] : double(mantissa) / kPowers[-scale];
    *value = negative ? -result : result;
    return true;
}

// One index of an element as TextToInt reads it, for the form of a sign and at most nine
// digits: answers where it stops.
static const char* FastIndex(const char* at, const char* end, int32_t* value)
{
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-'))
        negative = *at++ == '-';
    const char* first = at;
    int32_t magnitude = 0;
    while (at < end && IsDigit(*at) && at - first < 9)
        magnitude = magnitude * 10 + (*at++ - '0');
    *value = negative ? -magnitude : magnitude;
    return at;
}

// An element token of the form "v", "v/t", "v//n" or "v/t/n" (each a sign and at most nine
// digits) read where it lies, as ReadElements' plain way reads its token: answers false for
// any other token (a tenth digit, a blank inside, a continuation), which goes the plain way.
// The indices are raw (before negative ones count back).
bool WavefrontFastElement(const char* at, const char* end, int32_t raw[3], int32_t* parts,
                          const char** stop)
{
    raw[0] = raw[1] = raw[2] = 0;
    for (int32_t part = 0; part < 3; ++part) {
        at = FastIndex(at, end, &raw[part]);
        if (EndsToken(at, end)) {
            *parts = part + 1;
            *stop = at;
            return true;
        }
        if (*at != '/' || part == 2)
            return false;
        ++at;
    }
    return false;
}

namespace {

void AlignBottom()
{
    const uintptr_t b = reinterpret_cast<uintptr_t>(gModelMemory.bottom);
    gModelMemory.bottom += ArenaSize(b) - b;
}

// ModelRoom, with its first test made here: a statement that fits costs no call.
bool Room(uint64_t bytes)
{
    return bytes < uint64_t(FreeModelBytes()) || ModelRoom(bytes);
}

bool RoomAtBottom(size_t bytes)
{
    return gModelMemory.bottom && Room(uint64_t(bytes) + kArenaAlignment);
}

// A new block at the end of the entry's chain, at the bottom.
bool OpenBlock(GroupEntry* entry)
{
    AlignBottom();
    if (!RoomAtBottom(sizeof(PolygonBlock))) {
        ReportError(PS("Out of memory adding group polygon block"), gReader.entryCount);
        return false;
    }
    gAhead.NeedBottom(gModelMemory.bottom + sizeof(PolygonBlock));
    PolygonBlock* block = reinterpret_cast<PolygonBlock*>(gModelMemory.bottom);
    gModelMemory.bottom += sizeof(PolygonBlock);
    block->next = nullptr;
    block->owner = entry;
    block->count = 0;
    block->reserved = 0;
    if (entry->last)
        entry->last->next = block;
    else
        entry->first = block;
    entry->last = block;
    gReader.block = block;
    gReader.current = entry;
    return true;
}

void CloseBlock()
{
    if (gReader.block)
        gReader.block->owner->total += gReader.block->count;
    gReader.block = nullptr;
}

GroupEntry* AddEntry(const unsigned char* name)
{
    AlignBottom();
    if (!RoomAtBottom(sizeof(GroupEntry))) {
        ReportError(PS("Out of memory adding group polygon block"), gReader.entryCount);
        return nullptr;
    }
    gAhead.NeedBottom(gModelMemory.bottom + sizeof(GroupEntry));
    GroupEntry* entry = reinterpret_cast<GroupEntry*>(gModelMemory.bottom);
    gModelMemory.bottom += sizeof(GroupEntry);
    entry->next = nullptr;
    entry->first = nullptr;
    entry->last = nullptr;
    entry->total = 0;
    PStrCpy(entry->name, name);
    if (gReader.lastEntry)
        gReader.lastEntry->next = entry;
    else
        gReader.firstEntry = entry;
    gReader.lastEntry = entry;
    ++gReader.entryCount;
    return entry;
}

bool SameName(const unsigned char* a, const unsigned char* b)
{
    if (a[0] != b[0])
        return false;
    for (int32_t i = 1; i <= a[0]; ++i)
        if (Upper(char(a[i])) != Upper(char(b[i])))
            return false;
    return true;
}

// ---- statements --------------------------------------------------------------------------

// The record that the next statement of a kind fills: record (count + 1), made when the table
// does not reach it yet.
float* NextRecord(int32_t count)
{
    const int32_t k = count + 1;
    if (k <= gReader.records)
        return Record(k);
    if (!Room(uint64_t(kRecordBytes) + kArenaAlignment)) {
        ReportError(PS("Out of memory reading vertex"), gReader.vertices);
        return nullptr;
    }
    gModelMemory.top -= kRecordBytes;
    gAhead.NeedTop(gModelMemory.top);
    ++gReader.records;
    float* record = Record(k);
    static const float kFresh[9] = {0, 0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(record, kFresh, sizeof kFresh);
    return record;
}

// 'v', 'vn' and 'vt': `count` numbers into values.
bool ReadNumbers(Tokens& tokens, float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const char* token;
        int32_t length;
        double value;
        const char* stop;
        while (tokens.at < tokens.end && IsSkipped(*tokens.at))
            ++tokens.at;
        if (!gPlain && tokens.at < tokens.end &&
            WavefrontFastNumber(tokens.at, tokens.end, &value, &stop) &&
            EndsToken(stop, tokens.end)) {
            tokens.at = stop;
        } else {
            if (!tokens.Next(&token, &length) || token[0] == '!') {
                ReportError(PS("Bad vertex on line number"), gReader.lineNumber);
                return false;
            }
            value = TextToDouble(token, length);
        }
        // Not a number, infinite, or beyond a float's range: read as 0, and told.
        // FiniteOrZero's test, made here for the call it saves on every number.
        values[i] = float(value == 0.0 || !std::isfinite(value) ? 0.0 : value);
        if (!std::isfinite(values[i])) {
            values[i] = 0.0f;
            ++gReader.notFinite;
        } else if (!std::isfinite(value)) {
            ++gReader.notFinite;
        }
    }
    return true;
}

void ReadVertexStatement(Tokens& tokens, int32_t* count, int32_t offset, int32_t numbers)
{
    float values[3];
    if (!ReadNumbers(tokens, values, numbers))
        return;
    float* record = NextRecord(*count);
    if (!record)
        return;
    CopyBytes(record + offset, values, sizeof(float) * size_t(numbers));
    ++*count;
}

// One index of an element: 0 when empty or not a number; a negative one counts back from
// the end of its kind as read so far.
int32_t CountedBack(int32_t value, int32_t count)
{
    return value < 0 ? int32_t(int64_t(value) + count + 1) : value;
}

int32_t ElementIndex(const char* text, int32_t length, int32_t count)
{
    return CountedBack(TextToInt(text, length), count);
}

const char* FindSlash(const char* at, const char* end)
{
    while (at < end && *at != '/')
        ++at;
    return at;
}

Element ParseElement(const char* token, int32_t length)
{
    Element e = {0, 0, 0};
    const char* end = token + length;
    const char* slash1 = FindSlash(token, end);
    e.vertex = ElementIndex(token, int32_t(slash1 - token), gReader.vertices);
    if (slash1 == end)
        return e;
    const char* t = slash1 + 1;
    const char* slash2 = FindSlash(t, end);
    e.texture = ElementIndex(t, int32_t(slash2 - t), gReader.textures);
    if (slash2 < end)
        e.normal = ElementIndex(slash2 + 1, int32_t(end - slash2 - 1), gReader.normals);
    return e;
}

bool GrowElements(int32_t needed)
{
    if (needed <= gElementCapacity)
        return true;
    int32_t capacity = gElementCapacity < 16 ? 16 : gElementCapacity;
    while (capacity < needed)
        capacity = capacity > 0x3FFFFFFF / 2 ? needed : capacity * 2;
    Element* grown = static_cast<Element*>(AllocPtr(int32_t(size_t(capacity) * sizeof(Element))));
    if (!grown)
        return false;
    if (gElements)
        std::memcpy(grown, gElements, size_t(gElementCapacity) * sizeof(Element));
    FreePtr(&gElements);
    gElements = grown;
    gElementCapacity = capacity;
    return true;
}

// The elements of an 'f', 'fo', 'l' or 'p' statement, continued over lines that end in a
// backslash; answers their number, or -1 after a report.
int32_t ReadElements(Tokens& tokens)
{
    int32_t count = 0;
    const char* lastToken = "";
    int32_t lastLength = 0;
    for (;;) {
        const char* token;
        int32_t length;
        if (!gPlain) {
            while (tokens.at < tokens.end && IsSkipped(*tokens.at))
                ++tokens.at;
            int32_t raw[3];
            int32_t parts;
            const char* stop;
            const bool accepted = tokens.at < tokens.end &&
                                  (IsDigit(*tokens.at) || *tokens.at == '+' || *tokens.at == '-');
            if (accepted && WavefrontFastElement(tokens.at, tokens.end, raw, &parts, &stop)) {
                if (count >= gElementCapacity && !GrowElements(count + 1))
                    return -1;
                Element& e = gElements[count++];
                e.vertex = CountedBack(raw[0], gReader.vertices);
                e.texture = parts >= 2 ? CountedBack(raw[1], gReader.textures) : 0;
                e.normal = parts >= 3 ? CountedBack(raw[2], gReader.normals) : 0;
                tokens.at = stop;
                continue;
            }
        }
        if (!tokens.Next(&token, &length))
            return count;
        lastToken = token;
        lastLength = length;
        bool continued = false;
        if (token[length - 1] == '\\') {
            --length;
            continued = true;
        }
        if (length > 0) {
            if (token[0] == '/' || token[0] == '!')
                return count;
            const bool accepted = (token[0] >= '0' && token[0] <= '9') || token[0] == '+' ||
                                  token[0] == '-';
            if (accepted) {
                if (!GrowElements(count + 1))
                    return -1;
                gElements[count++] = ParseElement(token, length);
            }
        }
        if (continued) {
            const char* text;
            int32_t lineLength;
            if (!ReadLineInPlace(&text, &lineLength)) {
                if (!IsAborted()) {
                    unsigned char* message = PS("Bad vertex found in file: \"");
                    char shown[256];
                    const int32_t n = lastLength > 200 ? 200 : lastLength;
                    std::memcpy(shown, lastToken, size_t(n));
                    shown[n] = 0;
                    PStrAppend(message, PS(shown));
                    PStrAppend(message, PS("\""));
                    ReportMessage(message);
                }
                return -1;
            }
            ++gReader.lineNumber;
            tokens.at = text;
            tokens.end = text + lineLength;
        }
    }
}

// One polygon of the elements first .. first + n - 1 into the current block.
bool AddPolygon(const Element* elements, int32_t n, const char* polygonMessage,
                const char* vertexMessage)
{
    const size_t bytes = sizeof(int32_t) + sizeof(Element) * size_t(n);
    // Room for the whole polygon is room for its count: one test where it fits, the two in
    // their order where it does not.
    const bool fits = gModelMemory.bottom &&
                      uint64_t(bytes) + kArenaAlignment < uint64_t(FreeModelBytes());
    if (!fits && !RoomAtBottom(sizeof(int32_t))) {
        ReportError(PS(polygonMessage), gReader.block->count);
        return false;
    }
    int32_t* polygon = reinterpret_cast<int32_t*>(gModelMemory.bottom);
    if (!fits && !RoomAtBottom(bytes)) {
        // The first element that does not fit, as the reader would have found it.
        const size_t fit = (size_t(FreeModelBytes()) - sizeof(int32_t)) / sizeof(Element);
        ReportError(PS(vertexMessage), int32_t(fit < size_t(n) ? fit + 1 : size_t(n)));
        return false;
    }
    gAhead.NeedBottom(gModelMemory.bottom + bytes);
    polygon[0] = n;
    CopyBytes(polygon + 1, elements, sizeof(Element) * size_t(n));
    gModelMemory.bottom += bytes;
    ++gReader.block->count;
    ++gReader.polygons;
    gReader.corners += uint64_t(n);
    return true;
}

void ReadFace(Tokens& tokens)
{
    const int32_t n = ReadElements(tokens);
    if (n > 0)
        AddPolygon(gElements, n, "Out of memory reading polygon",
                   "Out of memory reading polygon vertex");
}

void ReadLine(Tokens& tokens)
{
    const int32_t n = ReadElements(tokens);
    if (n == 1)
        AddPolygon(gElements, 1, "Out of memory reading polygon", "Out of memory reading line vertex");
    for (int32_t i = 0; i + 1 < n && !IsAborted(); ++i)
        AddPolygon(gElements + i, 2, "Out of memory reading polygon",
                   "Out of memory reading line vertex");
}

void ReadPoints(Tokens& tokens)
{
    const int32_t n = ReadElements(tokens);
    for (int32_t i = 0; i < n && !IsAborted(); ++i)
        AddPolygon(gElements + i, 1, "Out of memory reading polygon",
                   "Out of memory reading point vertex");
}

void ReadGroupStatement(const char* rest, const char* end)
{
    const char* cut = rest;
    while (cut < end && *cut != '/' && *cut != '!')
        ++cut;
    while (rest < cut && IsSkipped(*rest))
        ++rest;
    while (cut > rest && IsSkipped(cut[-1]))
        --cut;
    PStr255 name;
    const int32_t n = cut - rest > 255 ? 255 : int32_t(cut - rest);
    name[0] = static_cast<unsigned char>(n);
    std::memcpy(name + 1, rest, size_t(n));
    if (gReader.current && SameName(name, gReader.current->name))
        return;
    CloseBlock();
    // Names are told apart without regard to case: the index is kept by the upper-cased name.
    std::string key(reinterpret_cast<const char*>(name + 1), name[0]);
    for (char& c : key)
        c = Upper(c);
    GroupEntry*& found = gEntriesByName[key];
    if (!found)
        found = AddEntry(name);
    if (found)
        OpenBlock(found);
}

enum class Statement { Other, Vertex, Normal, Texture, Face, Line, Point, Group };

// The statement of a line's first token, its letters taken in either case.
Statement StatementOf(const char* token, int32_t length)
{
    const char first = Upper(token[0]);
    if (length == 1) {
        switch (first) {
        case 'V': return Statement::Vertex;
        case 'F': return Statement::Face;
        case 'L': return Statement::Line;
        case 'P': return Statement::Point;
        case 'G': return Statement::Group;
        default: return Statement::Other;
        }
    }
    if (length == 2) {
        const char second = Upper(token[1]);
        if (first == 'V' && second == 'N')
            return Statement::Normal;
        if (first == 'V' && second == 'T')
            return Statement::Texture;
        if (first == 'F' && second == 'O')
            return Statement::Face;
    }
    return Statement::Other;
}

void ParseLines()
{
    const char* text;
    int32_t length;
    uint32_t lines = 0;
    // ReadLineInPlace answers false once the import is aborted.
    while (ReadLineInPlace(&text, &length)) {
        ++gReader.lineNumber;
        // Asking the clock is a system call on this platform: every 256th line asks.
        if ((++lines & 0xFF) == 0) {
            // The groups will write a coordinate per corner down from the top.
            const uint64_t wanted = std::min<uint64_t>(gReader.corners * kCoordinateRecordSize,
                                                       uint64_t(FreeModelBytes()));
            gAhead.WantTop(gModelMemory.topBase - wanted);
            if (ProgressUpdateDue())
                StepProgress(InputPosition());
        }
        Tokens tokens = {text, text + length};
        const char* keyword;
        int32_t n;
        if (!tokens.Next(&keyword, &n))
            continue;
        switch (StatementOf(keyword, n)) {
        case Statement::Vertex: ReadVertexStatement(tokens, &gReader.vertices, 0, 3); break;
        case Statement::Normal: ReadVertexStatement(tokens, &gReader.normals, 3, 3); break;
        case Statement::Texture: ReadVertexStatement(tokens, &gReader.textures, 6, 2); break;
        case Statement::Face: ReadFace(tokens); break;
        case Statement::Line: ReadLine(tokens); break;
        case Statement::Point: ReadPoints(tokens); break;
        case Statement::Group: ReadGroupStatement(tokens.at, tokens.end); break;
        case Statement::Other: break;
        }
    }
}

// ---- building the groups -----------------------------------------------------------------

struct GroupBuild : BuildingGroup {
    bool normalsGiven = true;
    bool textureGiven = false;
};

// Normal and texture of one vertex of a polygon of n vertices.
void CopyVertexData(GroupBuild& build, ModelCoordinate* c, const Element& e, int32_t n)
{
    if (build.normalsGiven) {
        if (e.normal >= 1 && e.normal <= gReader.normals)
            std::memcpy(c->normal, Record(e.normal) + 3, 3 * sizeof(float));
        else if (n > 2)
            build.normalsGiven = false;
    }
    if (e.texture >= 1 && e.texture <= gReader.textures) {
        build.textureGiven = true;
        std::memcpy(c->texture, Record(e.texture) + 6, 3 * sizeof(float));
    } else {
        std::memcpy(c->texture, Record(e.vertex) + 6, 3 * sizeof(float));
    }
}

uint64_t PolygonBytes(uint64_t vertices, uint64_t polygons)
{
    return polygons * sizeof(ModelPolygon) +
           vertices * (sizeof(ModelVertex) + kCoordinateRecordSize) + kArenaAlignment;
}

// The one-at-a-time way, which reports each failure where it happens.
void BuildPolygon(GroupBuild& build, const Element* e, int32_t n)
{
    if (!ModelRoom(PolygonBytes(uint64_t(n), 1))) {
        ReportError(PS("Out of memory making polygon"), n);
        return;
    }
    ModelPolygon* polygon = NewPolygonAtBottom(n);
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        if (e[i].vertex < 1 || e[i].vertex > gReader.vertices) {
            ReportError(PS("Vertex out of range"), e[i].vertex);
            break;
        }
        const float* p = Record(e[i].vertex);
        ModelCoordinate* c = NewCoordinate(&build.coordinateCount, p[0], p[1], p[2]);
        v[i].coordinate = c;
        if (c)
            CopyVertexData(build, c, e[i], n);
    }
    InsertPolygon(&polygon, &build.polygonCount);
}

// Polygons whose indices are all in range and that fit together are built a batch at a time:
// their coordinates are made in one call, which lets the coordinate hash look ahead.
constexpr int32_t kBatchCorners = 240;

void BuildBlock(GroupBuild& build, const PolygonBlock* block)
{
    const int32_t* p = reinterpret_cast<const int32_t*>(block + 1);
    int32_t left = block->count;
    float positions[kBatchCorners][3];
    ModelCoordinate* made[kBatchCorners];
    uint32_t polygonsBuilt = 0;
    while (left > 0 && !IsAborted()) {
        // Gather a batch.
        const int32_t* q = p;
        int32_t polygons = 0;
        int32_t corners = 0;
        while (polygons < left) {
            const int32_t n = q[0];
            if (n > kBatchCorners || corners + n > kBatchCorners)
                break;
            const Element* e = reinterpret_cast<const Element*>(q + 1);
            bool valid = true;
            for (int32_t i = 0; i < n && valid; ++i)
                valid = e[i].vertex >= 1 && e[i].vertex <= gReader.vertices;
            if (!valid)
                break;
            for (int32_t i = 0; i < n; ++i)
                std::memcpy(positions[corners + i], Record(e[i].vertex), 3 * sizeof(float));
            corners += n;
            ++polygons;
            q = reinterpret_cast<const int32_t*>(e + n);
        }
        // A batch short of room goes the one-at-a-time way, which finds where it runs out.
        if (polygons == 0 ||
            !(PolygonBytes(uint64_t(corners), uint64_t(polygons)) < uint64_t(FreeModelBytes()))) {
            // One polygon the slow way: too large, out of range, or short of room.
            const int32_t n = p[0];
            const Element* e = reinterpret_cast<const Element*>(p + 1);
            BuildPolygon(build, e, n);
            p = reinterpret_cast<const int32_t*>(e + n);
            --left;
            continue;
        }
        NewCoordinates(&build.coordinateCount, positions, corners, made);
        int32_t corner = 0;
        for (int32_t k = 0; k < polygons && !IsAborted(); ++k) {
            const int32_t n = p[0];
            const Element* e = reinterpret_cast<const Element*>(p + 1);
            ModelPolygon* polygon = NewPolygonAtBottom(n);
            ModelVertex* v = PolygonVertices(polygon);
            for (int32_t i = 0; i < n; ++i) {
                ModelCoordinate* c = made[corner + i];
                v[i].flags = 0;
                v[i].coordinate = c;
                if (c)
                    CopyVertexData(build, c, e[i], n);
            }
            corner += n;
            InsertPolygon(&polygon, &build.polygonCount);
            p = reinterpret_cast<const int32_t*>(e + n);
        }
        left -= polygons;
        polygonsBuilt += uint32_t(polygons);
        if ((polygonsBuilt & ~0xFFFu) != 0) {
            polygonsBuilt = 0;
            YieldProgress();
        }
    }
}

void BuildGroups()
{
    ChangeProgress(PS("Building Groups"), PS("Group"), 1, gReader.entryCount);
    int32_t number = 0;
    for (GroupEntry* entry = gReader.firstEntry; entry && !IsAborted(); entry = entry->next) {
        ++number;
        if (ProgressUpdateDue())
            StepProgress(number);
        if (entry->total <= 0)
            continue;
        GroupBuild build;
        if (!build.Make())
            break;
        for (const PolygonBlock* block = entry->first; block && !IsAborted(); block = block->next)
            BuildBlock(build, block);
        if (!IsAborted()) {
            if (build.normalsGiven)
                build.group->info.flags |= kGroupHasNormals;
            if (build.textureGiven)
                build.group->info.flags |= kGroupHasTexture;
        }
        build.Close(entry->name);
    }
    StepProgress(gReader.entryCount);
}

// The vertex table moves from the top down behind the temporary polygons, and the top is
// given back for the coordinates of the groups.
void MoveTableDown()
{
    const size_t bytes = size_t(gReader.records) * kRecordBytes;
    AlignBottom();
    char* destination = gModelMemory.bottom;
    gAhead.NeedBottom(destination + bytes);
    std::memmove(destination, gModelMemory.top, bytes);
    gReader.tableBase = destination + bytes;
    gModelMemory.bottom = destination + bytes;
    gModelMemory.top = gModelMemory.topBase;
    AlignBottom();
}

// The threads that make the reading's pages resident ahead of it: none where a block kept
// from an import before holds them already, at both ends as far as a file of this size
// writes (a polygon's indices take about the bytes of its line, a vertex record a little more
// than its line).
unsigned ReadingThreads()
{
    const size_t far = std::max<size_t>(
        1, std::min<size_t>(size_t(std::max<int32_t>(InputSize(), 0)), FreeModelBytes() / 2));
    const char* const probes[] = {gModelMemory.bottom, gModelMemory.bottom + far - 1,
                                  gModelMemory.top - 1, gModelMemory.top - far};
    return PagesAheadThreads(InputSize(), probes, 4);
}

void ReadWavefrontText()
{
    const int32_t fileSize = InputSize();
    BeginProgress(PS("Reading Wavefront"), PS("File Position"), 1, fileSize);
    RefreshProgress();
    gReader = Reader();
    gEntriesByName.clear();
    gReader.start = gModelMemory.bottom;
    gReader.tableBase = gModelMemory.top;
    struct Ahead {
        Ahead() { gAhead.Start(ReadingThreads()); }
        ~Ahead() { gAhead.Finish(); }
    } ahead;
    GroupEntry* first = AddEntry(PS(""));
    gEntriesByName[std::string()] = first;
    if (first)
        OpenBlock(first);
    ParseLines();
    if (IsAborted())
        return;
    StepProgress(fileSize);
    CloseBlock();
    if (gReader.vertices == 0) {
        ReportMessage(PS("No vertex coordinates found in file"));
        return;
    }
    MoveTableDown();
    gAhead.Finish();
    // What the groups will write: a coordinate per corner at the top; the group records and
    // the polygons at the bottom. Part of the top was touched while the file was read.
    TouchModelMemory(gModelMemory.top - std::min<uint64_t>(gReader.corners * kCoordinateRecordSize,
                                                           uint64_t(FreeModelBytes())),
                     gModelMemory.top);
    TouchModelMemory(gModelMemory.bottom,
                     gModelMemory.bottom +
                         std::min<uint64_t>(uint64_t(gReader.entryCount) * kGroupRecordSize +
                                                gReader.polygons * sizeof(ModelPolygon) +
                                                gReader.corners * sizeof(ModelVertex),
                                            uint64_t(FreeModelBytes())));
    BuildGroups();
    if (ModelGroup* built = gModelMemory.firstGroup)
        RelocateGroups(built, int32_t(gReader.start - reinterpret_cast<char*>(built)));
    if (gReader.notFinite > 0 && !IsAborted())
        ReportWarning(PS("Numbers that are not finite were read as 0"), gReader.notFinite);
}

}  // namespace

void SetPlainWavefrontReading(bool plain)
{
    gPlain = plain;
}

bool ImportWavefront()
{
    ResetInput();
    const uint32_t magic = InputSize() >= 4 ? ReadUInt32BE() : 0;
    if (magic == 0x00000DDD || magic == 0x00000ADD) {
        ReadNObj();
        CloseInput();
    } else {
        SeekInput(0);
        ReadWavefrontText();
        CloseInput();
    }
    FreePtr(&gElements);
    gElementCapacity = 0;
    gEntriesByName = std::unordered_map<std::string, GroupEntry*>();
    return FinishImport();
}
