#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "ModelMemory.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

// During the cone fix a coordinate's link word counts the triangles that use it; the
// coordinates a fan of seven or more triangles meets at are the apexes.
intptr_t TriangleCount(const ModelCoordinate* c)
{
    return c ? intptr_t(c->link) : 0;
}

bool IsApex(const ModelCoordinate* c)
{
    return TriangleCount(c) > 6;
}

bool IsApexCopy(const ModelCoordinate* c)
{
    return c && c->link == kMarkClaimed;
}

// A triangle already turned into a quadrilateral here: its last vertex is an apex copy.
bool IsConvertedQuad(const ModelPolygon* p)
{
    return p->vertexCount == 4 && IsApexCopy(PolygonVertexAt(p, 4)->coordinate);
}

struct Adjacency {
    ModelCoordinate* apex;
    ModelCoordinate* neighbour;
    int32_t polygon;

    bool operator<(const Adjacency& other) const
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(apex);
        const uintptr_t b = reinterpret_cast<uintptr_t>(other.apex);
        if (a != b)
            return a < b;
        const uintptr_t c = reinterpret_cast<uintptr_t>(neighbour);
        const uintptr_t d = reinterpret_cast<uintptr_t>(other.neighbour);
        if (c != d)
            return c < d;
        return polygon < other.polygon;
    }
};

// Splits every fan of seven or more triangles at its apex. The triangles of the fan become
// quadrilaterals, each growing by one vertex, so every triangle that touches an apex is
// given its spare vertex entry once, up front, and the polygons are closed up again at the
// end: two moves of the polygon area in all, however many fans there are. The neighbour
// across an edge is looked up in a sorted table of the apexes' edges instead of among all
// later polygons.
class ConeSplitter {
public:
    explicit ConeSplitter(const GroupArea& area) : fArea(area) {}

    void Run()
    {
        const int32_t count = *fArea.polygonCount;
        fPolygons.reserve(size_t(count));
        std::vector<bool> spare(size_t(count), false);
        int32_t spares = 0;
        // Everything that allocates comes first: nothing may fail once the polygons move.
        ModelPolygon* p = fArea.firstPolygon;
        for (int32_t i = 0; i < count; ++i, p = NextPolygon(p)) {
            fPolygons.push_back(p);
            if (p->vertexCount != 3)
                continue;
            bool touchesApex = false;
            for (int32_t j = 1; j <= 3; ++j) {
                ModelCoordinate* c = PolygonVertexAt(p, j)->coordinate;
                if (!IsApex(c))
                    continue;
                touchesApex = true;
                fEdges.push_back({c, PolygonVertexAt(p, j - 1)->coordinate, i});
                fEdges.push_back({c, PolygonVertexAt(p, j + 1)->coordinate, i});
            }
            if (touchesApex) {
                spare[size_t(i)] = true;
                ++spares;
            }
        }
        std::sort(fEdges.begin(), fEdges.end());
        const size_t reserve = sizeof(ModelVertex) * size_t(spares);
        if (!(reserve < FreeModelBytes())) {
            ReportOutOfMemory();
            return;
        }

        ModelMemory& memory = gModelMemory;
        size_t shift = reserve;
        for (int32_t i = count - 1; i >= 0; --i) {
            if (spare[size_t(i)])
                shift -= sizeof(ModelVertex);
            char* from = reinterpret_cast<char*>(fPolygons[size_t(i)]);
            if (shift)
                std::memmove(from + shift, from, PolygonRecordSize(fPolygons[size_t(i)]->vertexCount));
            fPolygons[size_t(i)] = reinterpret_cast<ModelPolygon*>(from + shift);
        }
        memory.bottom += reserve;

        for (int32_t i = 0; i < count && !IsAborted(); ++i) {
            YieldProgress();
            SplitPolygon(i);
        }

        char* out = reinterpret_cast<char*>(fArea.firstPolygon);
        for (ModelPolygon* polygon : fPolygons) {
            const size_t size = PolygonRecordSize(polygon->vertexCount);
            if (out != reinterpret_cast<char*>(polygon))
                std::memmove(out, polygon, size);
            out += size;
        }
        memory.bottom = out;
    }

    void ReportOutOfMemory() const
    {
        ReportError(PS("Out of memory fixing cones"), *fArea.coordinateCount);
    }

private:
    bool Room(int32_t entries, int32_t coordinates) const
    {
        const size_t bytes = sizeof(ModelVertex) * size_t(entries) +
                             sizeof(ModelCoordinate) * size_t(coordinates);
        if (bytes < FreeModelBytes())
            return true;
        ReportOutOfMemory();
        return false;
    }

    // The spare entry behind a triangle becomes its fourth vertex.
    static void Extend(ModelPolygon* triangle, ModelCoordinate* coordinate)
    {
        ModelVertex* added = PolygonVertices(triangle) + 3;
        added->flags = kVertexRepeated;
        added->coordinate = coordinate;
        triangle->vertexCount = 4;
    }

    void SplitPolygon(int32_t i)
    {
        ModelPolygon* p = fPolygons[size_t(i)];
        if (IsConvertedQuad(p)) {
            if (IsApex(PolygonVertexAt(p, 1)->coordinate)) {
                if (Room(1, 1))
                    SplitConeEdge(i, 1, 2);
            } else if (IsApex(PolygonVertexAt(p, 3)->coordinate)) {
                if (Room(1, 1)) {
                    RotateVertices(p, 1);
                    SplitConeEdge(i, 4, 3);
                }
            }
            return;
        }
        if (p->vertexCount != 3)
            return;
        for (int32_t k = 1; k <= 3; ++k) {
            if (!IsApex(PolygonVertexAt(p, k)->coordinate))
                continue;
            if (!Room(2, 2))
                return;
            RotateVertices(p, 1 - k);
            Extend(p, PolygonVertexAt(p, 1)->coordinate);
            if (SplitConeEdge(i, 4, 3))
                SplitConeEdge(i, 1, 2);
            return;
        }
    }

    // Gives the edge from P's vertex x (on an apex) to its vertex y a copy of the apex of its
    // own, shared with the triangle on the other side of the edge.
    bool SplitConeEdge(int32_t i, int32_t x, int32_t y)
    {
        ModelPolygon* p = fPolygons[size_t(i)];
        ModelVertex* apexEntry = PolygonVertexAt(p, x);
        ModelCoordinate* apex = apexEntry->coordinate;
        ModelCoordinate* other = PolygonVertexAt(p, y)->coordinate;
        ModelCoordinate* copy = AddCoordinateCopy(fArea, apex, "Out of memory adding coordinate");
        if (!copy)
            return false;
        copy->link = kMarkClaimed;
        apexEntry->coordinate = copy;
        apexEntry->flags |= kVertexRepeated;

        int32_t at = 0;
        bool otherBefore = false;
        ModelPolygon* n = FindNeighbour(apex, other, i, &at, &otherBefore);
        if (!n)
            return true;
        if (n->vertexCount == 4) {
            if (IsApex(PolygonVertexAt(n, 1)->coordinate)) {
                PolygonVertexAt(n, 1)->coordinate = copy;
            } else if (IsApex(PolygonVertexAt(n, 3)->coordinate)) {
                RotateVertices(n, 1);
                ModelVertex* last = PolygonVertexAt(n, 4);
                last->coordinate = copy;
                last->flags |= kVertexRepeated;
            }
            return true;
        }
        // The copy goes between the apex and the other end of the edge in N's cycle.
        RotateVertices(n, otherBefore ? 1 - at : -at);
        Extend(n, copy);
        return true;
    }

    // The first polygon after polygon i that is a triangle, or a quadrilateral converted
    // here, with a vertex on the apex next to a vertex on `other`: where the apex is, and
    // whether `other` comes just before it.
    ModelPolygon* FindNeighbour(ModelCoordinate* apex, ModelCoordinate* other, int32_t i,
                                int32_t* at, bool* otherBefore) const
    {
        auto entry = std::lower_bound(fEdges.begin(), fEdges.end(), Adjacency{apex, other, i + 1});
        for (; entry != fEdges.end() && entry->apex == apex && entry->neighbour == other; ++entry) {
            ModelPolygon* n = fPolygons[size_t(entry->polygon)];
            if (n->vertexCount != 3 && !IsConvertedQuad(n))
                continue;
            for (int32_t j = 1; j <= n->vertexCount; ++j) {
                if (PolygonVertexAt(n, j)->coordinate != apex)
                    continue;
                *at = j;
                if (PolygonVertexAt(n, j - 1)->coordinate == other) {
                    *otherBefore = true;
                    return n;
                }
                if (PolygonVertexAt(n, j + 1)->coordinate == other) {
                    *otherBefore = false;
                    return n;
                }
            }
        }
        return nullptr;
    }

    const GroupArea& fArea;
    std::vector<ModelPolygon*> fPolygons;
    std::vector<Adjacency> fEdges;
};

// Coordinates no polygon uses (link word 0) go; the others close up towards the top end in
// their order, and the polygons follow them. The new places are worked out before anything
// moves, so no record is overwritten while something still needs it.
void DropUnusedCoordinates(const GroupArea& area)
{
    ModelCoordinate* first = area.FirstCoordinate();
    ModelCoordinate* place = area.coordinateEnd;
    for (ModelCoordinate* c = area.coordinateEnd; c-- > first;) {
        if (c->link != 0)
            c->link = reinterpret_cast<uintptr_t>(--place);
    }
    const int32_t unused = int32_t(place - first);
    if (unused == 0)
        return;

    ModelPolygon* p = area.firstPolygon;
    for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
        if ((i & 0xFF) == 0)
            YieldProgress();
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            if (v[k].coordinate)
                v[k].coordinate = reinterpret_cast<ModelCoordinate*>(v[k].coordinate->link);
        }
    }
    for (ModelCoordinate* c = area.coordinateEnd; c-- > first;) {
        if (c->link == 0)
            continue;
        ModelCoordinate* to = reinterpret_cast<ModelCoordinate*>(c->link);
        if (to != c)
            std::memcpy(static_cast<void*>(to), c, sizeof *c);
    }
    *area.coordinateCount -= unused;
    gModelMemory.top += sizeof(ModelCoordinate) * size_t(unused);
}

} // namespace

void FixCones(const GroupArea& area)
{
    const bool fixCones = CurrentState()->fixCones != 0;
    int32_t unseen = *area.coordinateCount;
    intptr_t most = 1;
    ModelPolygon* p = area.firstPolygon;
    PolygonLookAhead ahead(p, *area.polygonCount);
    for (int32_t i = 0; i < *area.polygonCount; ++i, p = NextPolygon(p)) {
        ahead.Advance();
        if (IsAborted())
            return;
        if ((i & 0xFF) == 0)
            YieldProgress();
        const bool triangle = fixCones && p->vertexCount == 3;
        ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            ModelCoordinate* c = v[k].coordinate;
            if (!c)
                continue;
            if (triangle) {
                if (c->link == 0) {
                    c->link = 1;
                    --unseen;
                } else if (c->link == kMarkOtherPolygons) {
                    c->link = 1;
                } else {
                    ++c->link;
                    most = std::max(most, intptr_t(c->link));
                }
            } else if (c->link == 0) {
                c->link = kMarkOtherPolygons;
                --unseen;
            }
        }
    }

    if (fixCones && most > 6) {
        try {
            ConeSplitter(area).Run();
        } catch (const std::bad_alloc&) {
            ReportError(PS("Out of memory fixing cones"), *area.coordinateCount);
        }
        if (IsAborted())
            return;
    }
    if (unseen > 0)
        DropUnusedCoordinates(area);
}
