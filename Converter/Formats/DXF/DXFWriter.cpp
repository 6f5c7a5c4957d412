/*
 * Writes the whole model as a text DXF: comments, a header from a resource, a layer table, then an
 * ENTITIES section with the groups in list order. WriteDXF first fills gWriter with the settings,
 * and before each group sets its layer, colour and matrix there; the entity helpers take these
 * from gWriter and not as arguments, so they must be set first. Polygons pass through
 * ForEachPolygon, which keeps the current colour in step, and ForEachPiece, which cuts them to
 * what the face form can hold. Faces leave as 3DFACE entities, as closed polylines or as one mesh
 * per group.
 */
#include "DXFFormat.h"

#include "ComplexPolygons.h"
#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWResourceFile.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The text form with one layer per group. Every item is a line of its own; group codes are
// right-aligned in three characters, colour numbers in seven.

namespace {

enum class FaceForm { k3DFace, kPolyline, kMesh };

// The state of one export, replaced whole when WriteDXF starts, so nothing carries over from an
// earlier run. The fields from matrix to groupColour are set anew for each group.
struct Writer {
    FWHandle colours = nullptr;
    FaceForm form = FaceForm::k3DFace;
    // Handed with force to BreakComplexPolygons. Write3DFace and WriteMeshFace write exactly four
    // corners, so for them a higher limit would lose vertices.
    int32_t limit = 4;
    bool force = true;
    int32_t precision = 4;
    bool showProgress = true;
    ModelMatrix matrix;
    bool transform = false;
    const ModelGroup* group = nullptr;
    // Points into a buffer local to the group loop of WriteDXF, so it holds only while that group
    // is being written.
    const unsigned char* layer = nullptr;
    uint32_t colourWord = 0;  // of the entity colour below
    int32_t colour = 1;
    // The mesh's own records use this, because colour changes with the polygons as they are
    // visited.
    int32_t groupColour = 1;
    // Runs on across groups, so that many small groups still reach a progress check.
    uint32_t polygonsSeen = 0;
};

Writer gWriter;

void Text(const char* text)
{
    WriteLine(PS(text));
}

// A group is two lines, the code and then its value. The code must come already padded to three
// characters, since nothing is added here.
void Pair(const char* code, const unsigned char* value)
{
    WriteLine(PS(code));
    WriteLine(value);
}

void Pair(const char* code, const char* value)
{
    Pair(code, PS(value));
}

void ColourPair(int32_t number)
{
    Pair(" 62", NumToPaddedPStr(number, 7));
}

void Coordinate(const char* code, double value)
{
    Pair(code, RealToPaddedPStr(value, 0, gWriter.precision));
}

// The entry of the colour table nearest to the colour word's red, green and blue, from entry
// 1 on; the first of equally near ones. Without entries past 0 the answer is 1.
int32_t NearestColour(uint32_t word)
{
    const int32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    // Above any distance two colours can have (the square root of 3 * 255 * 255 is about 442), so
    // the first entry compared always replaces it.
    double best = 9999.0;
    int32_t number = 1;
    const int32_t count = ClutEntryCount(gWriter.colours);
    for (int32_t i = 1; i < count; ++i) {
        uint8_t rgb[3];
        ClutEntryColour(gWriter.colours, i, rgb);
        const double dr = rgb[0] - r, dg = rgb[1] - g, db = rgb[2] - b;
        const double distance = std::sqrt(dr * dr + dg * dg + db * db);
        if (distance < best) {
            best = distance;
            number = i;
            // No later entry can be nearer than an exact match, and an equal one would not replace
            // it.
            if (distance == 0.0)
                break;
        }
    }
    return number;
}

void Position(const ModelCoordinate* c, double* x, double* y, double* z)
{
    *x = c->position[0];
    *y = c->position[1];
    *z = c->position[2];
    // The flag is false for an identity matrix, which spares a multiplication for each position.
    if (gWriter.transform)
        TransformPoint(x, y, z, &gWriter.matrix);
}

// Corner k of an entity: the three codes (10 + k, 20 + k, 30 + k) and the placed position.
void Corner(int k, const ModelCoordinate* c)
{
    // Indexed by corner and then by axis: the y of corner 2 goes out under " 22". A k outside 0 to
    // 3 would read past the table.
    static const char* const kCodes[4][3] = {{" 10", " 20", " 30"}, {" 11", " 21", " 31"},
                                            {" 12", " 22", " 32"}, {" 13", " 23", " 33"}};
    double p[3];
    Position(c, &p[0], &p[1], &p[2]);
    for (int a = 0; a < 3; ++a)
        Coordinate(kCodes[k][a], p[a]);
}

// The colour is the one TakePolygonColour left. Vertices exported as points come before any
// polygon is visited, so they have the group's colour.
void EntityHead(const char* kind)
{
    Pair("  0", kind);
    Pair("  8", gWriter.layer);
    ColourPair(gWriter.colour);
}

void WritePoint(const ModelCoordinate* c)
{
    EntityHead("POINT");
    Corner(0, c);
}

void WriteLine3D(const ModelCoordinate* a, const ModelCoordinate* b)
{
    EntityHead("3DLINE");
    Corner(0, a);
    Corner(1, b);
}

// The colour of the entities follows the polygon's.
void TakePolygonColour(const ModelPolygon* polygon)
{
    // The search through the table runs only when the colour word changes. Word and number must be
    // set together, or a polygon would keep the number of another colour.
    if (polygon->colour != gWriter.colourWord) {
        gWriter.colourWord = polygon->colour;
        gWriter.colour = NearestColour(polygon->colour);
    }
}

void StepProgressAt(const ModelPolygon* polygon)
{
    // The clock is looked at on every 256th polygon only. The position is the polygon's byte
    // offset from the bottom of the model memory, the same measure as the range WriteDXF gives to
    // BeginProgress.
    if (gWriter.showProgress && (++gWriter.polygonsSeen & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(int32_t(reinterpret_cast<const char*>(polygon) - gModelMemory.bottomBase));
}

// The pieces of a polygon as the face form cuts them.
template <typename Visit>
void ForEachPiece(ModelPolygon* polygon, Visit visit)
{
    // Stays null if no piece is handed back, and the loop then ends at once.
    ModelPolygon* first = nullptr;
    const int32_t pieces = BreakComplexPolygons(polygon, gWriter.limit, gWriter.force, &first);
    ModelPolygon* piece = first;
    for (int32_t i = 0; i < pieces && piece && !IsAborted(); ++i, piece = NextPolygon(piece))
        visit(piece);
}

template <typename Visit>
void ForEachPolygon(Visit visit)
{
    ModelPolygon* polygon = gWriter.group->polygons;
    for (int32_t p = 0; p < gWriter.group->info.polygonCount && !IsAborted();
         ++p, polygon = NextPolygon(polygon)) {
        StepProgressAt(polygon);
        TakePolygonColour(polygon);
        visit(polygon);
    }
}

void WritePointsLinesAndEdges()
{
    const TranslationState* s = CurrentState();
    // The vertex count decides the kind: one is a point, two a line, three or more an outline. A
    // polygon whose kind is not exported writes nothing here.
    ForEachPolygon([s](ModelPolygon* polygon) {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        if ((n == 1 && s->exportPoints) || (n == 2 && s->exportLines)) {
            ForEachPiece(polygon, [](ModelPolygon* piece) {
                const ModelVertex* p = PolygonVertices(piece);
                if (piece->vertexCount == 1)
                    WritePoint(p[0].coordinate);
                else if (piece->vertexCount == 2)
                    WriteLine3D(p[0].coordinate, p[1].coordinate);
            });
        } else if (n >= 3 && s->exportEdges) {
            // The closing edge goes first, then the others in order: a triangle gives 2-0, 0-1,
            // 1-2. The edges come from the uncut polygon, so the cuts between its pieces never
            // show as lines.
            WriteLine3D(v[n - 1].coordinate, v[0].coordinate);
            for (int32_t i = 0; i + 1 < n && !IsAborted(); ++i)
                WriteLine3D(v[i].coordinate, v[i + 1].coordinate);
        }
    });
}

int32_t NumberInGroup(const ModelCoordinate* c)
{
    // Coordinates are numbered downwards in memory: the record just below group->coordinates is 1,
    // the next one below is 2. WriteMesh must write its vertices in this same order, since the
    // faces refer to them by number.
    return int32_t(gWriter.group->coordinates - c);
}

void Write3DFace(const ModelPolygon* piece)
{
    const ModelVertex* v = PolygonVertices(piece);
    EntityHead("3DFACE");
    // A piece with three vertices repeats its last one: corners 0, 1, 2, 2.
    for (int k = 0; k < 4; ++k)
        Corner(k, v[k < piece->vertexCount ? k : piece->vertexCount - 1].coordinate);
}

void WritePolylineFace(const ModelPolygon* piece)
{
    const ModelVertex* v = PolygonVertices(piece);
    EntityHead("POLYLINE");
    Pair(" 66", "1");
    Pair(" 70", "9");
    for (int32_t i = 0; i < piece->vertexCount && !IsAborted(); ++i) {
        Pair("  0", "VERTEX");
        Pair("  8", gWriter.layer);
        Corner(0, v[i].coordinate);
        Pair(" 70", "32");
    }
    // Closes the vertex list that POLYLINE opened; it has to follow the last VERTEX.
    EntityHead("SEQEND");
}

// A face of the mesh has no position of its own, hence the zeros; it names its corners by vertex
// number. A triangle of vertices 5, 6 and 7 is written as 5, 6, 7, 7.
void WriteMeshFace(const ModelPolygon* piece)
{
    static const char* const kIndexCodes[4] = {" 71", " 72", " 73", " 74"};
    const ModelVertex* v = PolygonVertices(piece);
    EntityHead("VERTEX");
    Pair(" 10", "0.0");
    Pair(" 20", "0.0");
    Pair(" 30", "0.0");
    Pair(" 70", "128");
    for (int k = 0; k < 4; ++k) {
        const ModelCoordinate* c = v[k < piece->vertexCount ? k : piece->vertexCount - 1].coordinate;
        Pair(kIndexCodes[k], NumToPaddedPStr(NumberInGroup(c), 6));
    }
}

void WriteFaces()
{
    ForEachPolygon([](ModelPolygon* polygon) {
        if (polygon->vertexCount < 3)
            return;
        ForEachPiece(polygon, [](ModelPolygon* piece) {
            // Tested again after the cutting, because the piece writers repeat or join corners and
            // need at least three.
            if (piece->vertexCount < 3)
                return;
            NoteDecimalPiece(gWriter.group, piece, gWriter.precision);
            if (gWriter.form == FaceForm::kPolyline)
                WritePolylineFace(piece);
            else
                Write3DFace(piece);
        });
    });
}

// The face count goes over a ten-character placeholder once the faces are written.
void WriteMesh()
{
    const ModelGroup* group = gWriter.group;
    Pair("  0", "POLYLINE");
    Pair("  8", gWriter.layer);
    ColourPair(gWriter.groupColour);
    Pair(" 66", "1");
    Pair(" 10", "0.0");
    Pair(" 20", "0.0");
    Pair(" 30", "0.0");
    Pair(" 70", "64");
    Pair(" 71", NumToPaddedPStr(group->info.coordinateCount, 6));
    Text(" 72");
    // Taken after the code line and before the value line, so that the patch below hits the value
    // itself.
    const int32_t placeholder = OutputPosition();
    Text("         0");
    // All vertices come before the first face, and as many as code 71 announced.
    for (int32_t i = 0; i < group->info.coordinateCount && !IsAborted(); ++i) {
        Pair("  0", "VERTEX");
        Pair("  8", gWriter.layer);
        ColourPair(gWriter.groupColour);
        Corner(0, GroupCoordinate(group, i));
        Pair(" 70", "192");
    }
    int32_t faces = 0;
    // Visiting the polygons changes gWriter.colour, so each face has its polygon's colour. That is
    // why the head, the vertices and the SEQEND are written with groupColour instead of through
    // EntityHead.
    ForEachPolygon([&faces](ModelPolygon* polygon) {
        if (polygon->vertexCount < 3)
            return;
        ForEachPiece(polygon, [&faces](ModelPolygon* piece) {
            if (piece->vertexCount < 3)
                return;
            NoteDecimalPiece(gWriter.group, piece, gWriter.precision);
            // Counts pieces and not polygons, which is why the number is unknown until the cutting
            // is done.
            ++faces;
            WriteMeshFace(piece);
        });
    });
    Pair("  0", "SEQEND");
    Pair("  8", gWriter.layer);
    ColourPair(gWriter.groupColour);
    // The width must stay that of the placeholder, or the patch would run into the next line or
    // leave old characters: 12 becomes eight blanks and "12".
    PatchPStr(NumToPaddedPStr(faces, 10), placeholder);
}

// The settings are independent of each other, so one polygon can be written both as edges and as a
// face.
void WriteGroupEntities()
{
    const TranslationState* s = CurrentState();
    const ModelGroup* group = gWriter.group;
    if (s->exportVertices)
        for (int32_t i = 0; i < group->info.coordinateCount && !IsAborted(); ++i)
            WritePoint(GroupCoordinate(group, i));
    if (s->exportPoints || s->exportLines || s->exportEdges)
        WritePointsLinesAndEdges();
    if (s->exportFaces && !IsAborted()) {
        if (gWriter.form == FaceForm::kMesh)
            WriteMesh();
        else
            WriteFaces();
    }
}

// The group's name in the characters a layer name may have: at most 31, upper case, every
// other character an underscore; "MAIN" for no name.
std::string ConvertedName(const unsigned char* name)
{
    std::string converted(reinterpret_cast<const char*>(name + 1), name[0] > 31 ? 31 : name[0]);
    for (char& c : converted) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Tested after the change to upper case, so small letters survive as capitals: "Left wing"
        // becomes "LEFT_WING". A byte above 127 fails every range and becomes one underscore.
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
                          c == '-' || c == '_';
        if (!kept)
            c = '_';
    }
    return converted.empty() ? "MAIN" : converted;
}

// One layer name per group, in list order: a converted name that an earlier group already
// has takes "_" and the number of such earlier groups, with more underscores before it while
// that would be another group's name.
std::vector<std::string> LayerNames()
{
    std::vector<std::string> converted;
    // Filled with every group's name before any suffix is chosen, so that a candidate can also
    // give way to a group further down the list.
    std::unordered_set<std::string> all;
    for (const ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        converted.push_back(ConvertedName(g->info.name));
        all.insert(converted.back());
    }
    std::unordered_map<std::string, int32_t> earlier;
    std::vector<std::string> names;
    for (const std::string& name : converted) {
        const int32_t n = earlier[name]++;
        if (n == 0) {
            names.push_back(name);
            continue;
        }
        std::string base = name;
        std::string candidate = base + "_" + std::to_string(n);
        // For groups A, A and A_1, the second A would become A_1, which the third has, so it
        // becomes A__1.
        while (all.count(candidate) != 0) {
            base += "_";
            candidate = base + "_" + std::to_string(n);
        }
        names.push_back(candidate);
    }
    return names;
}

void WriteHeaderText(int16_t id)
{
    FWHandle text = FWResGetResource(FWResMakeType("TEXT"), id);
    // Without the resource the export goes on with no header text.
    if (!text || !*text)
        return;
    int32_t size = FWGetHandleSize(text);
    // Zero bytes at the end of the resource would otherwise land in the middle of the text file.
    while (size > 0 && (*text)[size - 1] == 0)
        --size;
    WriteBytes(*text, size);
}

// Entry i of both lists belongs to the i-th group of the model's list.
void WriteTables(const std::vector<std::string>& names, const std::vector<int32_t>& colours)
{
    Pair("  0", "SECTION");
    Pair("  2", "TABLES");
    Pair("  0", "TABLE");
    Pair("  2", "LAYER");
    // One more than the groups, for layer "0", which is written first.
    Pair(" 70", NumToPaddedPStr(CurrentState()->groupCount + 1, 7));
    Pair("  0", "LAYER");
    Pair("  2", "0");
    Pair(" 70", "     64");
    // A negative colour number marks a layer as switched off. The reader takes the absolute value,
    // so this one comes back as 7.
    Pair(" 62", "     -7");
    Pair("  6", "CONTINUOUS");
    for (size_t i = 0; i < names.size() && !IsAborted(); ++i) {
        Pair("  0", "LAYER");
        Pair("  2", names[i].c_str());
        Pair(" 70", "     64");
        ColourPair(colours[i]);
        Pair("  6", "CONTINUOUS");
    }
    Pair("  0", "ENDTAB");
    Pair("  0", "ENDSEC");
}

void WriteDXF()
{
    const TranslationState* s = CurrentState();
    gWriter = Writer{};
    gWriter.colours = GetClutResource(1000);
    if (!gWriter.colours) {
        ReportOSError(PS("Missing DXF clut Resource"), FWResError());
        return;
    }
    gWriter.showProgress = !s->exportNoProgress;
    gWriter.precision = s->dxfPrecision;
    // The bytes of model memory in use at the bottom, not the size of the output.
    const int32_t range = int32_t(gModelMemory.bottom - gModelMemory.bottomBase);
    if (gWriter.showProgress) {
        BeginProgress(PS("Writing DXF"), PS("Byte"), 1, range);
        RefreshProgress();
    }
    gWriter.form = s->dxfFaceMode == 2   ? FaceForm::kMesh
                   : s->dxfFaceMode == 1 ? FaceForm::kPolyline
                                         : FaceForm::k3DFace;
    gWriter.limit = gWriter.form == FaceForm::kPolyline ? 32000 : 4;
    gWriter.force = gWriter.form != FaceForm::kPolyline;

    Pair("999", "DXF file created by Halvorn(TM) Carrowind version 5.0");
    // The reader searches comments for this very text and then takes closed polylines as polygons,
    // so these faces can come back as faces.
    if (gWriter.form == FaceForm::kPolyline)
        Pair("999", "$POLYLINE=POLYGON$");
    WriteHeaderText(s->dxfPlatform == 1 ? 1001 : 1000);

    const std::vector<std::string> names = LayerNames();
    std::vector<int32_t> colours;
    for (const ModelGroup* g = gModelMemory.firstGroup; g; g = g->next)
        colours.push_back(NearestColour(g->attributes.groupColour));
    WriteTables(names, colours);

    Pair("  0", "SECTION");
    Pair("  2", "ENTITIES");
    size_t index = 0;
    for (const ModelGroup* g = gModelMemory.firstGroup; g && !IsAborted(); g = g->next, ++index) {
        PStr255 layer;
        CToPString(names[index].c_str(), layer);
        gWriter.group = g;
        gWriter.layer = layer;
        // Set together with the colour number, so polygons in the group's own colour need no
        // search.
        gWriter.colourWord = g->attributes.groupColour;
        gWriter.colour = gWriter.groupColour = colours[index];
        // The position matrix is applied either way; the setting only decides whether it goes
        // through SetMatrixSwappingYZ. That takes the values row by row, so m[2][1] is values[9].
        if (s->dxfTransformGroups) {
            double values[16];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    values[4 * r + c] = g->info.positionMatrix.m[r][c];
            SetMatrixSwappingYZ(&gWriter.matrix, values);
        } else {
            CopyMatrix(&gWriter.matrix, &g->info.positionMatrix);
        }
        gWriter.transform = !IsIdentityMatrix(&gWriter.matrix);
        WriteGroupEntities();
    }
    Pair("  0", "ENDSEC");
    Pair("  0", "EOF");
    if (gWriter.showProgress && !IsAborted())
        StepProgress(range);
}

}  // namespace

// The platform setting chooses the line ends here and the header resource in WriteDXF, so both
// always change together.
bool ExportDXF()
{
    const bool crlf = CurrentState()->dxfPlatform == 1;
    return RunExporter(WriteDXF, crlf ? LineEnds::kCarriageReturnLineFeed : LineEnds::kCarriageReturn);
}
