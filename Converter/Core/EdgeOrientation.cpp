#include "ModelMemory.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

namespace {

// An edge record in the free space, 12 bytes, so that models of millions of edges still fit.
// Coordinates are named by their number counted down from the group's coordinate end (1 for
// the oldest). The top bit of `high` tells whether the edge was first recorded running from
// the lower-addressed coordinate to the higher.
struct EdgeRecord {
    uint32_t next;  // record number, 0 at the end of the list
    uint32_t low;
    uint32_t high;
};

constexpr uint32_t kRunsUpward = 0x80000000u;

// Records are found through a table of list heads hashed on both ends, so that a coordinate
// at the centre of a large fan costs no more than any other. Without room for the table
// each list starts in the link word of the edge's lower-addressed coordinate.
class EdgeTable {
public:
    explicit EdgeTable(const GroupArea& area) : fArea(area), fSavedBottom(gModelMemory.bottom)
    {
        uint32_t buckets = 16;
        while (buckets < uint32_t(*area.coordinateCount))
            buckets <<= 1;
        ModelMemory& memory = gModelMemory;
        if (sizeof(uint32_t) * size_t(buckets) < FreeModelBytes() / 2) {
            fHeads = reinterpret_cast<uint32_t*>(memory.bottom);
            for (uint32_t i = 0; i < buckets; ++i)
                fHeads[i] = 0;
            fMask = buckets - 1;
            memory.bottom += ArenaSize(sizeof(uint32_t) * size_t(buckets));
        }
        fRecords = reinterpret_cast<EdgeRecord*>(memory.bottom);
    }

    ~EdgeTable() { gModelMemory.bottom = fSavedBottom; }

    EdgeTable(const EdgeTable&) = delete;
    EdgeTable& operator=(const EdgeTable&) = delete;

    // The direction flag of the recorded edge, or -1 when it is not recorded.
    int Find(ModelCoordinate* low, ModelCoordinate* high) const
    {
        const uint32_t lowNumber = Number(low), highNumber = Number(high);
        for (uint32_t r = Head(low, lowNumber, highNumber); r; r = fRecords[r - 1].next) {
            const EdgeRecord& record = fRecords[r - 1];
            if (record.low == lowNumber && (record.high & ~kRunsUpward) == highNumber)
                return (record.high & kRunsUpward) ? 1 : 0;
        }
        return -1;
    }

    bool Add(ModelCoordinate* low, ModelCoordinate* high, bool upward)
    {
        ModelMemory& memory = gModelMemory;
        if (!(sizeof(EdgeRecord) < FreeModelBytes())) {
            ReportError(PS("Out of memory adding edge record"), int32_t(FreeModelBytes()));
            return false;
        }
        memory.bottom += sizeof(EdgeRecord);
        const uint32_t lowNumber = Number(low), highNumber = Number(high);
        EdgeRecord& record = fRecords[fCount];
        ++fCount;
        record.next = Head(low, lowNumber, highNumber);
        record.low = lowNumber;
        record.high = highNumber | (upward ? kRunsUpward : 0);
        if (fHeads)
            fHeads[Bucket(lowNumber, highNumber)] = fCount;
        else
            low->link = fCount;
        return true;
    }

private:
    uint32_t Number(const ModelCoordinate* c) const { return uint32_t(fArea.coordinateEnd - c); }

    uint32_t Bucket(uint32_t low, uint32_t high) const
    {
        return ((low * 0x9E3779B1u) ^ (high * 0x85EBCA77u)) & fMask;
    }

    uint32_t Head(const ModelCoordinate* low, uint32_t lowNumber, uint32_t highNumber) const
    {
        return fHeads ? fHeads[Bucket(lowNumber, highNumber)] : uint32_t(low->link);
    }

    const GroupArea& fArea;
    char* fSavedBottom;
    uint32_t* fHeads = nullptr;
    uint32_t fMask = 0;
    EdgeRecord* fRecords;  // record number r is fRecords[r - 1]
    uint32_t fCount = 0;
};

// The edge from a to b as its record sees it: the lower-addressed end, the other end, and
// whether a is the lower one.
struct Edge {
    ModelCoordinate* low;
    ModelCoordinate* high;
    bool upward;
};

bool EdgeAt(ModelPolygon* polygon, int32_t j, Edge* edge)
{
    ModelCoordinate* a = PolygonVertexAt(polygon, j)->coordinate;
    ModelCoordinate* b = PolygonVertexAt(polygon, j + 1)->coordinate;
    if (!a || !b || a == b)
        return false;
    edge->upward = a < b;
    edge->low = edge->upward ? a : b;
    edge->high = edge->upward ? b : a;
    return true;
}

} // namespace

bool OrientByEdges(const GroupArea& area)
{
    bool consistent = true;
    {
        EdgeTable edges(area);
        ModelPolygon* p = area.firstPolygon;
        for (int32_t i = 0; i < *area.polygonCount && consistent; ++i, p = NextPolygon(p)) {
            if (IsAborted())
                break;
            if ((i & 0xFF) == 0)
                YieldProgress();
            const int32_t n = p->vertexCount;
            if (n <= 2)
                continue;
            int32_t with = 0, against = 0;
            for (int32_t j = 1; j <= n; ++j) {
                Edge edge;
                if (!EdgeAt(p, j, &edge))
                    continue;
                const int recorded = edges.Find(edge.low, edge.high);
                if (recorded < 0)
                    continue;
                if ((recorded == 1) == edge.upward)
                    ++with;
                else
                    ++against;
            }
            if (with > 0 && against > 0) {
                consistent = false;
                break;
            }
            // A neighbour that faces the same way runs a shared edge the other way round.
            if (with > 0)
                ReverseVertexRange(p, 1, n);
            for (int32_t j = 1; j <= n; ++j) {
                Edge edge;
                if (!EdgeAt(p, j, &edge) || edges.Find(edge.low, edge.high) >= 0)
                    continue;
                if (!edges.Add(edge.low, edge.high, edge.upward)) {
                    consistent = false;
                    break;
                }
            }
        }
    }
    ClearCoordinateMarks(area);
    return consistent;
}
