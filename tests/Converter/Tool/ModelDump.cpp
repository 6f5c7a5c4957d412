/*
 * Walks the group list of the model in memory and appends each record to one string as lines of
 * text. DumpModel writes the totals held in the current translation state, numbers the groups,
 * then walks the list a second time and hands each group to DumpGroup. Pointers to parents and
 * coordinates become numbers on the way, so the text does not depend on where the model lies in
 * memory. Writer does the formatting: Key opens a line, the value calls add to it and End closes
 * it. With no current state the group limit is 0, and only the lines "model" and "end" come out.
 */
#include "ModelDump.h"

#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "ModelGroup.h"
#include "ModelGroupChunk.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "ModelPolygon.h"
#include "Translation.h"
#include "TranslationState.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// Appends to a string owned by the caller, which must outlive the writer. Value calls put a space
// in front of what they add and return the writer, so that they chain; a line stays open until End
// is called.
class Writer {
public:
    explicit Writer(std::string& out) : fOut(out) {}

    void Line(const char* text)
    {
        fOut += text;
        fOut += '\n';
    }

    // A key and its values on one line, indented under the current record.
    Writer& Key(const char* key)
    {
        fOut += "  ";
        fOut += key;
        return *this;
    }
    Writer& Int(long long value)
    {
        char text[32];
        std::snprintf(text, sizeof text, " %lld", value);
        fOut += text;
        return *this;
    }
    // The digit count is a minimum width filled with zeros: the value 2 with two digits gives "
    // 0x02", while a value that needs more digits is still written in full.
    Writer& Hex(uint32_t value, int digits = 8)
    {
        char text[32];
        std::snprintf(text, sizeof text, " 0x%0*X", digits, static_cast<unsigned>(value));
        fOut += text;
        return *this;
    }
    Writer& Real(double value)
    {
        fOut += ' ';
        fOut += FormatReal(value);
        return *this;
    }
    Writer& Reals(const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            Real(values[i]);
        return *this;
    }
    Writer& Word(const char* word)
    {
        fOut += ' ';
        fOut += word;
        return *this;
    }
    // Takes a string whose first byte is its length, so no terminator is looked for. Quotes and
    // backslashes get a backslash, and bytes outside printable ASCII become \xNN (a newline is
    // \x0A), which keeps a name on one line whatever it holds.
    Writer& Quoted(const unsigned char* pstring)
    {
        fOut += " \"";
        for (int i = 1; i <= pstring[0]; ++i) {
            const unsigned char c = pstring[i];
            if (c == '"' || c == '\\') {
                fOut += '\\';
                fOut += char(c);
            } else if (c < 32 || c > 126) {
                char text[8];
                std::snprintf(text, sizeof text, "\\x%02X", c);
                fOut += text;
            } else {
                fOut += char(c);
            }
        }
        fOut += '"';
        return *this;
    }
    Writer& Bytes(const void* data, int32_t size)
    {
        // An empty block adds nothing, not even the separating space, so the line does not end in
        // a blank.
        if (size <= 0)
            return *this;
        fOut += ' ';
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (int32_t i = 0; i < size; ++i) {
            char text[4];
            std::snprintf(text, sizeof text, "%02X", bytes[i]);
            fOut += text;
        }
        return *this;
    }
    void End() { fOut += '\n'; }

private:
    // Six decimals whatever the platform's printf does with the sign of zero.
    static std::string FormatReal(double value)
    {
        // C libraries spell these values differently, so they are written by hand to keep the text
        // the same everywhere.
        if (std::isnan(value))
            return "nan";
        if (std::isinf(value))
            return value < 0 ? "-inf" : "inf";
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        // Compared as text after rounding, because a small negative value such as -0.0000001 also
        // formats as "-0.000000", not just a true negative zero.
        if (std::strcmp(text, "-0.000000") == 0)
            return "0.000000";
        return text;
    }

    std::string& fOut;
};

// Compares without a tolerance. A matrix that is off by less than the six printed decimals is
// therefore still written out in full instead of being passed off as the identity.
bool IsExactIdentity(const ModelMatrix& matrix)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (matrix.m[r][c] != (r == c ? 1.0 : 0.0))
                return false;
        }
    }
    return true;
}

void DumpMatrix(Writer& w, const char* key, const ModelMatrix& matrix)
{
    w.Key(key);
    if (IsExactIdentity(matrix)) {
        w.Word("identity").End();
        return;
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            w.Real(matrix.m[r][c]);
    }
    w.End();
}

// Takes the highest byte first: 0x4E4F5445 gives "NOTE". Unprintable bytes become '?', so an odd
// id cannot break the line, though two such ids may then look alike.
void FourCharacters(uint32_t code, char text[5])
{
    for (int i = 0; i < 4; ++i) {
        const char c = char((code >> (24 - 8 * i)) & 0xFF);
        text[i] = (c >= 32 && c <= 126) ? c : '?';
    }
    text[4] = 0;
}

// Counts the groups visited by both walks of a dump, here and in DumpModel. It is not reset, so a
// caller measures one dump by the difference of two readings.
uint64_t gGroupSteps = 0;

// The numbers of the groups in list order, looked up by record: a walk along the list for
// each group's parent would make a model of many groups cost the square of their number.
class GroupNumbers {
public:
    explicit GroupNumbers(int32_t limit)
    {
        int32_t number = 1;
        // The limit ends the walk even if the list loops back on itself. DumpModel uses the same
        // start and the same limit, so a number found here matches the "group" header of that
        // record.
        for (const ModelGroup* g = gModelMemory.firstGroup; g && number <= limit; g = g->next) {
            ++gGroupSteps;
            fNumbers.emplace(g, number++);
        }
    }
    // 0 for none, or for a group that is not in the list.
    int32_t Of(const ModelGroup* group) const
    {
        const auto found = fNumbers.find(group);
        return found == fNumbers.end() ? 0 : found->second;
    }

private:
    std::unordered_map<const ModelGroup*, int32_t> fNumbers;
};

// The coordinate's number in its group (1 = the first created), 0 for none, -1 for one that
// is not the group's.
long long CoordinateNumber(const ModelGroup* group, const ModelCoordinate* coordinate)
{
    if (!coordinate)
        return 0;
    // Coordinates are stored downwards from group->coordinates, the first created lying one record
    // below it. The difference is thus already the number counted from 1: a coordinate three
    // records below gives 3.
    const ptrdiff_t number = group->coordinates - coordinate;
    if (number < 1 || number > group->info.coordinateCount)
        return -1;
    return number;
}

void DumpAttributes(Writer& w, const GroupAttributes& a)
{
    w.Key("attribute-flags").Hex(a.flags, 4).Hex(a.secondFlags, 4).End();
    w.Key("colours")
        .Hex(a.groupColour)
        .Hex(a.colour2)
        .Hex(a.colour3)
        .Hex(a.colour4)
        .End();
    w.Key("level-colours")
        .Hex(a.levelColour1)
        .Hex(a.levelColour2)
        .Hex(a.levelColour3)
        .Hex(a.levelColour4)
        .Hex(a.levelColour5)
        .Hex(a.levelColour6)
        .End();
    // The 21 values go out in the order of their numbers, single fields and arrays mixed: 4, then
    // 7, 1, 7 and 2.
    w.Key("values").Real(a.value1).Real(a.value2).Real(a.value3).Real(a.value4);
    w.Reals(a.values5to11, 7).Real(a.value12).Reals(a.values13to19, 7);
    w.Reals(a.values20to21, 2).End();
}

// Writes one group in a fixed order of lines, which the golden texts depend on: record, bounds,
// matrices, attributes, chunks, coordinates, polygons. The number is the group's place in the
// list, while the "number" line shows the one stored in its record.
void DumpGroup(Writer& w, const ModelGroup* group, int32_t number, const GroupNumbers& numbers,
               const ModelDumpOptions& options)
{
    const GroupInformation& info = group->info;
    char header[32];
    std::snprintf(header, sizeof header, "group %d", static_cast<int>(number));
    w.Line(header);
    w.Key("name").Quoted(info.name).End();
    w.Key("display").Quoted(group->displayName).End();
    w.Key("number").Int(info.groupNumber).End();
    w.Key("flags").Hex(info.flags).End();
    w.Key("parent").Int(numbers.Of(group->parent)).End();
    w.Key("children").Int(info.childCount).Word("descendants").Int(info.descendantCount).End();
    w.Key("counts").Int(info.coordinateCount).Int(info.polygonCount);
    w.Word("third").Int(info.thirdCount).Word("last").Int(info.lastWord).End();
    w.Key("local-bounds").Reals(info.localBounds, 6).End();
    w.Key("world-bounds").Reals(group->worldBounds, 6).End();
    DumpMatrix(w, "position-matrix", info.positionMatrix);
    DumpMatrix(w, "normal-matrix", info.normalMatrix);
    DumpMatrix(w, "third-matrix", info.thirdMatrix);
    DumpMatrix(w, "fourth-matrix", info.fourthMatrix);
    DumpAttributes(w, group->attributes);

    for (const ModelGroupChunk* chunk = group->firstChunk; chunk; chunk = chunk->next) {
        char id[5];
        FourCharacters(chunk->id, id);
        w.Key("chunk").Word(id).Int(chunk->size);
        // The size is written either way; only the bytes depend on the option.
        if (options.chunkData)
            w.Bytes(ChunkData(chunk), chunk->size);
        w.End();
    }

    for (int32_t i = 0; i < info.coordinateCount; ++i) {
        // The index counts from 0 in order of creation, the printed number from 1, so that it
        // agrees with what CoordinateNumber gives for the polygons' vertices.
        const ModelCoordinate* c = GroupCoordinate(group, i);
        w.Key("coordinate").Int(i + 1);
        w.Word("position").Reals(c->position, 3);
        w.Word("normal").Reals(c->normal, 3);
        w.Word("texture").Reals(c->texture, 3);
        w.Word("colour").Hex(c->colour);
        if (IsVertexBasisSet(*c))
            w.Word("basis").Reals(VertexBasis(*c), 9);
        w.End();
    }

    // Polygons are reached one from the other through NextPolygon instead of by index, and the
    // group's polygon count, not an end mark, stops the walk.
    const ModelPolygon* polygon = group->polygons;
    for (int32_t i = 0; i < info.polygonCount; ++i, polygon = NextPolygon(polygon)) {
        w.Key("polygon").Int(i + 1);
        w.Word("colour").Hex(polygon->colour);
        w.Word("flags").Hex(static_cast<uint32_t>(polygon->flags));
        w.Word("vertices");
        // The flags follow the whole vertex list, so a first pass has to find out whether there
        // are any. If one vertex has flags, those of all are written, to keep them in step with
        // the vertices: "vertices 1 2 vertex-flags 0x00 0x02".
        bool anyVertexFlags = false;
        for (int32_t v = 0; v < polygon->vertexCount; ++v) {
            const ModelVertex& vertex = PolygonVertices(polygon)[v];
            w.Int(CoordinateNumber(group, vertex.coordinate));
            anyVertexFlags = anyVertexFlags || vertex.flags != 0;
        }
        if (anyVertexFlags) {
            w.Word("vertex-flags");
            for (int32_t v = 0; v < polygon->vertexCount; ++v)
                w.Hex(PolygonVertices(polygon)[v].flags, 2);
        }
        w.End();
    }
}

} // namespace

uint64_t DumpGroupSteps()
{
    return gGroupSteps;
}

std::string DumpModel(const ModelDumpOptions& options)
{
    std::string out;
    Writer w(out);
    w.Line("model");
    const TranslationState* state = CurrentState();
    if (state) {
        w.Key("groups").Int(state->groupCount).End();
        w.Key("totals").Int(state->totalCoordinates).Int(state->totalPolygons).End();
        w.Key("kinds")
            .Int(state->countPoints)
            .Int(state->countLines)
            .Int(state->countTriangles)
            .Int(state->countQuads)
            .Int(state->countLarger)
            .End();
        w.Key("bounds").Reals(state->modelBounds, 6).End();
    }
    int32_t number = 1;
    // Bounded by the group count as well as by the list, so that a damaged list cannot
    // make the dump run for ever.
    const int32_t limit = state ? state->groupCount : 0;
    // Built before any group is written, so that a parent's number is known wherever the parent
    // stands in the list.
    const GroupNumbers numbers(limit);
    for (const ModelGroup* g = gModelMemory.firstGroup; g && number <= limit; g = g->next) {
        ++gGroupSteps;
        DumpGroup(w, g, number++, numbers, options);
    }
    w.Line("end");
    return out;
}
