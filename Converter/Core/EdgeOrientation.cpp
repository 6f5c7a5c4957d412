#include "ModelMemory.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>

namespace {

bool gPlainRecordPages = false;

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

// Each edge is listed under its lower-addressed coordinate, the list's head kept in that
// coordinate's link word: a mesh's polygons come in an order in which the coordinates and
// records of neighbours lie close together, so a search touches memory that was touched
// just before. A coordinate's list holds at most kListedPerCoordinate edges; further edges
// of a coordinate with more (the centre of a large fan) go to lists hashed on both ends, so
// that no search walks more than a few records. Without room for the hashed heads every
// edge stays in its coordinate's list.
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
            if (!gPlainRecordPages)
                TouchModelMemory(memory.bottom, memory.bottom + sizeof(uint32_t) * size_t(buckets));
            std::fill(fHeads, fHeads + buckets, 0u);
            fMask = buckets - 1;
            memory.bottom += ArenaSize(sizeof(uint32_t) * size_t(buckets));
        }
        fRecords = reinterpret_cast<EdgeRecord*>(memory.bottom);
        fResidentTo = memory.bottom;
    }

    ~EdgeTable() { gModelMemory.bottom = fSavedBottom; }

    EdgeTable(const EdgeTable&) = delete;
    EdgeTable& operator=(const EdgeTable&) = delete;

    // The direction flag of the recorded edge, or -1 when it is not recorded.
    int Find(ModelCoordinate* low, ModelCoordinate* high)
    {
        const uint32_t lowNumber = Number(low), highNumber = Number(high);
        const uint32_t link = uint32_t(low->link);
        int found = Search(link & kRecordMask, lowNumber, highNumber);
        if (found < 0 && fHeads && (link >> kListedShift) == kListedPerCoordinate)
            found = Search(fHeads[Bucket(lowNumber, highNumber)], lowNumber, highNumber);
        return found;
    }

    uint64_t Steps() const { return fSteps; }

    bool Add(ModelCoordinate* low, ModelCoordinate* high, bool upward)
    {
        ModelMemory& memory = gModelMemory;
        if (!(sizeof(EdgeRecord) < FreeModelBytes()) || fCount >= kRecordMask) {
            ReportError(PS("Out of memory adding edge record"), int32_t(FreeModelBytes()));
            return false;
        }
        memory.bottom += sizeof(EdgeRecord);
        if (memory.bottom > fResidentTo && !gPlainRecordPages) {
            // A large model's records fill tens of megabytes of fresh pages: made resident in
            // bulk a chunk ahead rather than a fault at each page. The chunk grows with the
            // records written, so that a small group's table asks for little.
            const size_t written = size_t(memory.bottom - reinterpret_cast<char*>(fRecords));
            const size_t ahead = std::min(kResidentChunk, std::max(kFirstResidentChunk, written));
            TouchModelMemory(fResidentTo, fResidentTo + ahead);
            fResidentTo += ahead;
        }
        const uint32_t lowNumber = Number(low), highNumber = Number(high);
        EdgeRecord& record = fRecords[fCount];
        ++fCount;
        record.low = lowNumber;
        record.high = highNumber | (upward ? kRunsUpward : 0);
        const uint32_t link = uint32_t(low->link);
        const uint32_t listed = link >> kListedShift;
        if (listed == kListedPerCoordinate && fHeads) {
            uint32_t& head = fHeads[Bucket(lowNumber, highNumber)];
            record.next = head;
            head = fCount;
        } else {
            record.next = link & kRecordMask;
            const uint32_t count = std::min(listed + 1, kListedPerCoordinate);
            low->link = fCount | (count << kListedShift);
        }
        return true;
    }

private:
    // A link word holds the head of the coordinate's list in its low bits (record numbers
    // stay below 2^28: the model memory is smaller than 2 GB and a record takes 12 bytes)
    // and the length of the list, up to its limit, in the top four.
    static constexpr uint32_t kListedShift = 28;
    static constexpr uint32_t kRecordMask = (1u << kListedShift) - 1;
    static constexpr uint32_t kListedPerCoordinate = 15;
    static constexpr size_t kFirstResidentChunk = size_t(64) << 10;
    static constexpr size_t kResidentChunk = size_t(4) << 20;

    int Search(uint32_t r, uint32_t lowNumber, uint32_t highNumber)
    {
        for (; r; r = fRecords[r - 1].next) {
            ++fSteps;
            const EdgeRecord& record = fRecords[r - 1];
            if (record.low == lowNumber && (record.high & ~kRunsUpward) == highNumber)
                return (record.high & kRunsUpward) ? 1 : 0;
        }
        return -1;
    }

    uint32_t Number(const ModelCoordinate* c) const { return uint32_t(fArea.coordinateEnd - c); }

    uint32_t Bucket(uint32_t low, uint32_t high) const
    {
        // The edges of a mesh join coordinates a fixed distance apart in creation order; a
        // full 64-bit product spreads such pairs evenly where a mix of the low bits does not.
        const uint64_t key = ((uint64_t(low) << 32) | high) * 0x9E3779B97F4A7C15ull;
        return uint32_t(key >> 32) & fMask;
    }

    const GroupArea& fArea;
    char* fSavedBottom;
    uint32_t* fHeads = nullptr;
    uint32_t fMask = 0;
    EdgeRecord* fRecords;  // record number r is fRecords[r - 1]
    char* fResidentTo;     // the records' pages below this are resident
    uint32_t fCount = 0;
    uint64_t fSteps = 0;
};

uint64_t gEdgeSteps = 0;

// The edges of a polygon up to this many vertices keep what the first look-up found, so
// that recording them does not look each one up again.
constexpr int32_t kRememberedEdges = 64;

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
        PolygonLookAhead ahead(p, *area.polygonCount);
        for (int32_t i = 0; i < *area.polygonCount && consistent; ++i, p = NextPolygon(p)) {
            ahead.Advance();
            if (IsAborted())
                break;
            if ((i & 0xFF) == 0)
                YieldProgress();
            const int32_t n = p->vertexCount;
            if (n <= 2)
                continue;
            const bool remember = n <= kRememberedEdges;
            bool known[kRememberedEdges];
            int32_t with = 0, against = 0;
            for (int32_t j = 1; j <= n; ++j) {
                Edge edge;
                int recorded = -1;
                if (EdgeAt(p, j, &edge))
                    recorded = edges.Find(edge.low, edge.high);
                if (remember)
                    known[j - 1] = recorded >= 0;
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
            const bool reversed = with > 0;
            if (reversed)
                ReverseVertexRange(p, 1, n);
            for (int32_t j = 1; j <= n; ++j) {
                // Reversed, edge j is the edge n - j of the first look-up (n for the last).
                const int32_t before = !reversed ? j : j == n ? n : n - j;
                if (remember && known[before - 1])
                    continue;
                // An edge not found before may still have come up earlier in this polygon.
                Edge edge;
                if (!EdgeAt(p, j, &edge) || edges.Find(edge.low, edge.high) >= 0)
                    continue;
                if (!edges.Add(edge.low, edge.high, edge.upward)) {
                    consistent = false;
                    break;
                }
            }
        }
        gEdgeSteps += edges.Steps();
    }
    ClearCoordinateMarks(area);
    return consistent;
}

uint64_t EdgeRecordSteps()
{
    return gEdgeSteps;
}

void SetPlainEdgeRecordPages(bool plain)
{
    gPlainRecordPages = plain;
}
