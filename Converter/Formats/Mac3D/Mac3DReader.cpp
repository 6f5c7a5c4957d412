/*
 * Text becomes model groups one object at a time: ImportMac3D checks the signature line, then
 * ReadObject reads vertices, edges and faces. Vertices and edges go into temporary tables that
 * later numbers index, so the sections must be read in that order, and the tables are dropped once
 * the polygons exist. ChainEdges puts a copy of a face's edges in walking order and BuildFace
 * makes the polygon; with a face count of zero the edges become one polygon or separate lines. The
 * loops test the shared abort state and stop once it is set.
 */
#include "Mac3DFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TextInput.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

// A face names its edges by number; a number outside the object's edges refuses the file
// ("Edge out of range") as a vertex number outside its vertices does.

namespace {

struct Edge {
    int32_t first;  // index into the vertex table
    int32_t second;
    int32_t visible;
};

// edgeCount grows with each edge stored and can stay below the file's count, while edgeBytes keeps
// the full size taken, which is what must be given back.
struct Object : TableGroup {
    Edge* edges = nullptr;
    int32_t edgeCount = 0;
    size_t edgeBytes = 0;
    uint32_t colour = 0xFFFFFFFFu;
};

// Turns the entries into one closed loop; false when they do not close.
bool ChainEdges(std::vector<Edge>& entries)
{
    // The entries between the two edges of each invisible pair run the other way.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].visible)
            continue;
        // With entries 0 to 4, of which 1 and 4 are invisible, the order becomes 0, 1, 3, 2, 4. An
        // invisible entry without a partner changes nothing.
        size_t j = i + 1;
        while (j < entries.size() && entries[j].visible)
            ++j;
        if (j >= entries.size())
            break;
        std::reverse(entries.begin() + long(i) + 1, entries.begin() + long(j));
        // The partner is used up here, so it cannot open a pair of its own.
        i = j;
    }
    // The first entry is never turned round below, so its stored direction sets that of the loop.
    // Entries 0-1, 2-1, 0-2 do not lead on from first to second and become 0-2, 2-1, 0-1; the last
    // is later turned to 1-0, which closes the loop.
    if (entries.size() >= 2 && entries[0].second != entries[1].first)
        std::reverse(entries.begin(), entries.end());
    // An edge from a vertex to itself adds nothing to the loop.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Edge& e) { return e.first == e.second; }),
                  entries.end());
    // Each step takes the first entry still to be placed that touches the last vertex; the
    // entries to be placed are found by vertex, so that a long face chains in n log n.
    std::map<int32_t, std::set<size_t>> touching;
    for (size_t i = 0; i < entries.size(); ++i) {
        touching[entries[i].first].insert(i);
        touching[entries[i].second].insert(i);
    }
    // The sets hold positions, so an entry must be unlisted before it moves and listed again under
    // its new position.
    auto unlist = [&](size_t at) {
        touching[entries[at].first].erase(at);
        touching[entries[at].second].erase(at);
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            const int32_t last = entries[i - 1].second;
            const std::set<size_t>& candidates = touching[last];
            if (candidates.empty())
                return false;
            // Copied out because unlist erases it from this same set. Positions below i are
            // already unlisted, so k is never less than i.
            const size_t k = *candidates.begin();
            unlist(k);
            if (k != i) {
                // The entry at i takes the place of the one chosen.
                unlist(i);
                std::swap(entries[k], entries[i]);
                touching[entries[k].first].insert(k);
                touching[entries[k].second].insert(k);
            }
            if (entries[i].first != last)
                std::swap(entries[i].first, entries[i].second);
        } else {
            unlist(0);
        }
    }
    // A single edge cannot pass, since edges from a vertex to itself are gone by now.
    return !entries.empty() && entries.back().second == entries.front().first;
}

// Expects entries that ChainEdges has accepted: each vertex is the start of its edge, and the
// edge's end is the next entry's start.
void BuildFace(Object& object, const std::vector<Edge>& entries)
{
    const int32_t n = int32_t(entries.size());
    if (!PolygonFits(n, "Out of memory reading vertices", n))
        return;
    ModelPolygon* polygon = NewPolygonAtBottom(n, object.colour);
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < n; ++i) {
        v[i].coordinate = object.table[entries[size_t(i)].first];
        v[i].flags = entries[size_t(i)].visible ? kVertexEdgeVisible : 0;
    }
    InsertPolygon(&polygon, &object.polygonCount);
}

void EdgesAsLines(Object& object)
{
    // Room for all the lines is checked before the first is made, in 64 bits so that a large count
    // cannot wrap. Invisible edges become lines too.
    if (uint64_t(object.edgeCount) * PolygonRecordSize(2) + kArenaAlignment >=
        uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory creating vertices"), object.edgeCount);
        return;
    }
    for (int32_t i = 0; i < object.edgeCount && !IsAborted(); ++i) {
        const Edge& e = object.edges[i];
        PtrQuad line = {2, object.colour, 0, {object.table[e.first], object.table[e.second]}};
        PtrQuadPoly(&object.polygonCount, line);
    }
}

void ReadObject(uint32_t* steps)
{
    Object object;
    if (!object.Make())
        return;
    ReadNextLine();  // the heading
    int32_t index = 0;
    int32_t vertexCount = 0;
    while (!AtEndOfText() && !IsAborted()) {
        // Lines "-1 5" and "8" give colour index 5 and 8 vertices. Other negative numbers are
        // passed over, and without a -1 line the index stays 0.
        const int32_t first = ReadIntToken();
        if (first == -1)
            index = ReadIntToken();
        ReadNextLine();
        if (first >= 0) {
            vertexCount = first;
            break;
        }
    }
    if (!object.TakeVertexTable(vertexCount, "Out of memory reading coordinates", InputPosition()))
        return;
    for (int32_t i = 0; i < vertexCount && !AtEndOfText() && !IsAborted(); ++i) {
        StepWhenDue(steps, InputPosition());
        const float x = float(ReadRealToken());
        const float y = float(ReadRealToken());
        const float z = float(ReadRealToken());
        ReadNextLine();
        object.Add(x, y, z);
    }
    if (object.tableLength > 0 && !IsAborted()) {
        object.colour = Mac3DColour(index);
        const int32_t edges = ReadIntToken();
        ReadNextLine();
        const uint64_t n = edges < 0 ? 0 : uint64_t(edges);
        object.edges = static_cast<Edge*>(
            object.TakeTable(n * sizeof(Edge), 0, "Out of memory reading edges", edges));
        if (object.edges) {
            object.edgeBytes = size_t(n) * sizeof(Edge);
            for (uint64_t i = 0; i < n && !AtEndOfText() && !IsAborted(); ++i) {
                int32_t a = ReadIntToken();
                // "3 4" is stored as {2, 3, 1}; "-2 3 4" is the same edge, invisible, stored as
                // {2, 3, 0}.
                const bool visible = a != -2;
                if (!visible)
                    a = ReadIntToken();
                const int32_t b = ReadIntToken();
                ReadNextLine();
                bool inRange = true;
                for (int32_t number : {a, b}) {
                    // The limit is the table's length, not the count the file gave, as the text
                    // may end early.
                    if (number < 1 || number > object.tableLength) {
                        if (!IsAborted())
                            ReportError(PS("Vertex out of range"), number);
                        inRange = false;
                    }
                }
                if (!inRange)
                    break;
                object.edges[object.edgeCount++] = {a - 1, b - 1, visible ? 1 : 0};
            }
        }
        if (object.edgeCount > 0 && !IsAborted()) {
            const int32_t faces = ReadIntToken();
            ReadNextLine();
            // A face count of zero leaves the edges to speak for themselves: lines for colour
            // index 0, otherwise one face if they all chain into a loop.
            if (faces != 0) {
                for (int32_t f = 0; f < faces && !IsAborted(); ++f) {
                    int32_t count;
                    if (!NextNumberOverLines(&count))
                        break;
                    if (count > 0 && PolygonFits(count, "Out of memory reading vertices", count)) {
                        std::vector<Edge> entries;
                        for (int32_t i = 0; i < count && !IsAborted(); ++i) {
                            int32_t number;
                            if (!NextNumberOverLines(&number))
                                break;
                            if (number < 1 || number > object.edgeCount) {
                                ReportError(PS("Edge out of range"), number);
                                break;
                            }
                            // A copy, because ChainEdges reorders, turns and removes entries while
                            // later faces still look up the table by number.
                            entries.push_back(object.edges[number - 1]);
                        }
                        // A face whose edges do not close is left out without a report.
                        if (!IsAborted() && ChainEdges(entries))
                            BuildFace(object, entries);
                    }
                    ReadNextLine();
                }
            } else if (index == 0) {
                EdgesAsLines(object);
            } else {
                std::vector<Edge> all(object.edges, object.edges + object.edgeCount);
                if (ChainEdges(all))
                    BuildFace(object, all);
                else if (!IsAborted())
                    EdgesAsLines(object);
            }
        }
        // The tables were taken separately, so each size is rounded by itself. edgeBytes is still
        // 0 if the edge table was refused.
        object.DropTable(object.table, ArenaSize(object.tableBytes) + ArenaSize(object.edgeBytes));
    } else {
        object.DropVertexTable();
    }
    object.Close(nullptr);
}

}  // namespace

uint32_t Mac3DColour(int32_t index)
{
    if (index == 1)
        return 0xFF000000u;
    if (index >= 2 && index <= 35) {
        // Index 2 gives 34 * 255 / 34 = 255, index 18 gives 135 and index 35 gives 7, so g fits
        // one byte without masking.
        const uint32_t g = uint32_t((36 - index) * 255 / 34);
        return 0xFF000000u | g << 16 | g << 8 | g;
    }
    return 0xFFFFFFFFu;
}

bool ImportMac3D()
{
    BeginTextInput();
    PStr255 line;
    PStrCpy(line, ReadRestOfLine());
    if (line[0] < 5 || !BeginsWithText(line, "Mac3D")) {
        ReportNotAFile("Not a Mac3D export file: ", line);
        EndTextInput();
        return false;
    }
    BeginProgress(PS("Reading Mac3D"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    // One counter serves all objects, so progress steps keep their pace across many small ones.
    uint32_t steps = 0;
    while (!AtEndOfText() && !IsAborted()) {
        // Object counts may recur: after the objects of one count, the next line is read as
        // another.
        const int32_t objects = ReadIntToken();
        ReadNextLine();
        for (int32_t i = 0; i < objects && !AtEndOfText() && !IsAborted(); ++i)
            ReadObject(&steps);
    }
    StepProgress(InputSize());
    EndTextInput();
    return FinishImport();
}
