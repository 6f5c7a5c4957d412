/*
 * Turns a line-based text model into one group a layer. Import3DTurbo checks the colour table and
 * the signature, then ReadRecords picks a reader by the first letter of each line. The Turbo
 * object carries the state between records: ReadLayer opens a group and fills its point table,
 * ReadFaces looks points up there, and CloseLayer finishes the group when the next layer or the
 * end comes. Faces therefore belong to the layer read last before them and are dropped when none
 * is open.
 */
#include "3DTurboFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWResourceFile.h"

namespace {

struct TurboPoint {
    float position[3];  // already (x, z, y) of the file
    int32_t links[4];   // point numbers from 1; 0 for none
};

// pointCount counts the points really read, so numbers from the file are checked against it and
// not against the announced count. pointBytes is kept for DropTable, which is given the table's
// size.
struct Layer : BuildingGroup {
    TurboPoint* points = nullptr;
    int32_t pointCount = 0;
    size_t pointBytes = 0;
    int32_t number = 0;
};

struct Turbo {
    FWHandle colours = nullptr;
    int variant = 0;
    bool open = false;
    Layer layer;
    uint32_t steps = 0;
};

// Does nothing without an open layer, so it can be called before each new layer and once more at
// the end.
void CloseLayer(Turbo& t)
{
    if (!t.open)
        return;
    t.open = false;
    t.layer.DropTable(t.layer.points, t.layer.pointBytes);
    PStr255 name;
    PStrCpy(name, PS("Layer "));
    PStrAppend(name, NumToPStr(t.layer.number));
    t.layer.Close(name);
}

// A line may end before its four links are given: a missing one counts as 0, as does a token that
// starts with '*'.
int32_t LinkToken()
{
    if (LineIsEmpty())
        return 0;
    const unsigned char* token = ReadToken();
    return token[0] == 0 || token[1] == '*' ? 0 : PStrToInt(token);
}

void ReadLayer(Turbo& t, const unsigned char* token)
{
    CloseLayer(t);
    t.layer = Layer{};
    if (!t.layer.Make())
        return;
    t.open = true;
    // The number is joined to the letter: "L12" has length 3, so two characters from the second on
    // give 12.
    t.layer.number = token[0] > 1 ? PStrToInt(PStrSub(token, 2, token[0] - 1)) : 0;
    const int32_t count = ReadIntToken();
    ReadNextLine();
    // A negative count becomes a number far too large for memory, yet small enough that
    // multiplying it by the point size stays within 64 bits.
    const uint64_t n = count < 0 ? uint64_t(INT64_MAX) / 256 : uint64_t(count);
    t.layer.points = static_cast<TurboPoint*>(
        t.layer.TakeTable(n * sizeof(TurboPoint), 0, "Out of memory reading points", count));
    if (!t.layer.points)
        return;
    t.layer.pointBytes = size_t(n) * sizeof(TurboPoint);
    for (int32_t i = 0; i < count && !AtEndOfText() && !IsAborted(); ++i) {
        StepWhenDue(&t.steps, InputPosition());
        TurboPoint& p = t.layer.points[i];
        ReadToken();  // the point's number
        const float x = float(ReadRealToken());
        const float y = float(ReadRealToken());
        const float z = float(ReadRealToken());
        p.position[0] = x;
        p.position[1] = z;
        p.position[2] = y;
        for (int32_t& link : p.links)
            link = LinkToken();
        ReadNextLine();
        ++t.layer.pointCount;
    }
    // Links are followed in a second pass because a point may name one that comes later in the
    // file.
    for (int32_t i = 0; i < t.layer.pointCount && !IsAborted(); ++i) {
        const TurboPoint& from = t.layer.points[i];
        for (int32_t link : from.links) {
            if (link < 1 || link > t.layer.pointCount)
                continue;
            const TurboPoint& to = t.layer.points[link - 1];
            CoordQuad line = {2, 0xFFFFFFFFu, 0, {from.position[0], to.position[0]},
                              {from.position[1], to.position[1]},
                              {from.position[2], to.position[2]}};
            CoordQuadPoly(&t.layer.coordinateCount, &t.layer.polygonCount, line);
        }
    }
}

void ReadFaces(Turbo& t)
{
    const int32_t count = ReadIntToken();
    ReadNextLine();
    for (int32_t j = 0; j < count && !AtEndOfText() && !IsAborted(); ++j) {
        StepWhenDue(&t.steps, InputPosition());
        ReadToken();  // the face's number
        // Variant 1 gives a colour number with the face; the other form uses colour 1 throughout.
        const int32_t index = t.variant == 1 ? ReadIntToken() : 1;
        const int32_t k = ReadIntToken();
        if (t.open && k > 0 && PolygonFits(k, "Out of memory reading face", count)) {
            ModelPolygon* polygon = NewPolygonAtBottom(k, ClutColourWord(t.colours, index));
            ModelVertex* v = PolygonVertices(polygon);
            int32_t made = 0;
            for (int32_t i = 0; i < k && !LineIsEmpty() && !IsAborted(); ++i) {
                const int32_t number = ReadIntToken();
                if (number < 1 || number > t.layer.pointCount)
                    continue;
                const float* p = t.layer.points[number - 1].position;
                v[made++].coordinate = NewCoordinate(&t.layer.coordinateCount, p[0], p[1], p[2]);
            }
            // The record was made for k corners, but a short line or an unknown point number
            // leaves fewer. With k 4 and one bad number, made is 3 and the bottom falls by the
            // difference of the two record sizes. This needs the polygon to be still the last
            // thing at the bottom.
            gModelMemory.bottom -= PolygonRecordSize(k) - PolygonRecordSize(made);
            polygon->vertexCount = made;
            InsertPolygon(&polygon, &t.layer.polygonCount);
        }
        ReadNextLine();
    }
}

void SkipLines(int64_t count)
{
    for (int64_t i = 0; i < count && !AtEndOfText() && !IsAborted(); ++i)
        ReadNextLine();
}

void ReadRecords(Turbo& t)
{
    while (!AtEndOfText() && !IsAborted()) {
        if (LineIsEmpty()) {
            ReadNextLine();
            continue;
        }
        PStr255 token;
        PStrCpy(token, ReadToken());
        // Clearing bit 5 makes a small letter a capital: 'l' 0x6C becomes 'L' 0x4C.
        const unsigned char kind = token[0] > 0 ? (token[1] & 0xDF) : 0;
        if (kind == 'L') {
            ReadLayer(t, token);
        } else if (kind == 'F') {
            ReadFaces(t);
        } else if (kind == 'S' || kind == 'O') {
            const int32_t count = ReadIntToken();
            ReadNextLine();
            // An 'O' entry takes two lines. The doubling is done in 64 bits, where a large 32-bit
            // count cannot overflow.
            SkipLines(kind == 'S' ? int64_t(count) : 2 * int64_t(count));
        } else {
            ReadNextLine();
        }
    }
    CloseLayer(t);
}

}  // namespace

bool Import3DTurbo()
{
    BeginTextInput();
    Turbo t;
    t.colours = GetClutResource(1003);
    if (!t.colours) {
        ReportOSError(PS("Missing 3D Turbo clut Resource"), FWResError());
        EndTextInput();
        return false;
    }
    PStr255 line;
    PStrCpy(line, ReadRestOfLine());
    if (IsText(line, "TEXT3DT+") || IsText(line, "TEXT3DT1")) {
        t.variant = line[8] == '1' ? 1 : 0;
        BeginProgress(PS("Reading 3D Turbo"), PS("File Position"), 1, InputSize());
        RefreshProgress();
        ReadRecords(t);
        StepProgress(InputSize());
    } else if (!IsAborted()) {
        ReportNotAFile("Not a 3D Turbo file: ", line);
    }
    EndTextInput();
    return FinishImport();
}
