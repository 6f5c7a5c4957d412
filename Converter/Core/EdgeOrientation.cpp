#include "ModelMemory.h"
#include "PString.h"
#include "PolygonEditing.h"
#include "PostProcessingSteps.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>

namespace {

bool gPlainRecordPages = false;
bool gPlainEdgeTable = false;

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

// A large model's records fill tens of megabytes of fresh pages: made resident in bulk a chunk
// ahead of the model memory's bottom rather than a fault at each page. The chunk grows with the
// records written, so that a small group's table asks for little.
void KeepRecordPagesAhead(const EdgeRecord* records, char** residentTo)
{
    constexpr size_t kFirstChunk = size_t(64) << 10;
    constexpr size_t kChunk = size_t(4) << 20;
    const char* bottom = gModelMemory.bottom;
    if (!(bottom > *residentTo) || gPlainRecordPages)
        return;
    const size_t written = size_t(bottom - reinterpret_cast<const char*>(records));
    const size_t ahead = std::min(kChunk, std::max(kFirstChunk, written));
    TouchModelMemory(*residentTo, *residentTo + ahead);
    *residentTo += ahead;
}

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
        KeepRecordPagesAhead(fRecords, &fResidentTo);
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

// The edge search of a large mesh, where the lists above cost a coordinate record and a few
// scattered edge records per look-up: each coordinate of the group has four slots of its own
// in one table, side by side in coordinate order, and an edge whose lower-addressed end is
// the group's takes a slot of that end, holding the other end's number and the direction
// flag. A mesh's coordinate is the lower-addressed end of about three edges, so a search
// reads one 16-byte entry and never the coordinates. Edges past the four slots, and edges with an
// end outside the group's coordinates, go to the hashed lists as above. Taken only when the
// free space holds the slots, the heads and a record for every vertex entry of the group:
// then neither table can run out of room, and both answer every search alike.
class SlotEdgeTable {
public:
    // Whether the table fits beside the group's polygons, which end at the bottom pointer.
    static bool Fits(const GroupArea& area)
    {
        const int32_t count = *area.coordinateCount;
        if (count <= 0 || gPlainEdgeTable)
            return false;
        const char* first = reinterpret_cast<const char*>(area.firstPolygon);
        const char* bottom = gModelMemory.bottom;
        if (!(first <= bottom))
            return false;
        const uint64_t headers = uint64_t(sizeof(ModelPolygon)) * uint64_t(*area.polygonCount);
        const uint64_t bytes = uint64_t(bottom - first);
        // Every edge recorded comes from a vertex entry, so there are no more records.
        const uint64_t entries = bytes > headers ? (bytes - headers) / sizeof(ModelVertex) : 0;
        if (entries >= kRecordLimit)
            return false;
        const uint64_t needed = SlotBytes(count) + HeadBytes(count) + entries * sizeof(EdgeRecord);
        if (!(needed < uint64_t(FreeModelBytes())))
            return false;
        // No more pages than the lists would take: their heads and a record for every other
        // vertex entry (each edge of a closed mesh has two). A group whose coordinates far
        // outnumber its edges (those sharing left unused) takes the lists.
        uint64_t listHeads = 16;
        while (listHeads < uint64_t(count))
            listHeads <<= 1;
        const uint64_t listBytes = sizeof(uint32_t) * listHeads + sizeof(EdgeRecord) * (entries / 2);
        if (SlotBytes(count) + HeadBytes(count) > listBytes)
            return false;
        // Out of mesh order each search would land on a page of its own, where the lists'
        // records, written in the polygons' order, lie close to what was just read.
        return CoordinatesInMeshOrder(area);
    }

    explicit SlotEdgeTable(const GroupArea& area)
        : fEnd(area.coordinateEnd), fCount(uint32_t(*area.coordinateCount)),
          fSavedBottom(gModelMemory.bottom)
    {
        ModelMemory& memory = gModelMemory;
        const size_t slotBytes = SlotBytes(int32_t(fCount));
        const size_t headBytes = HeadBytes(int32_t(fCount));
        fSlots = reinterpret_cast<uint32_t*>(memory.bottom);
        fHeads = reinterpret_cast<uint32_t*>(memory.bottom + slotBytes);
        fMask = uint32_t(headBytes / sizeof(uint32_t)) - 1;
        if (!gPlainRecordPages)
            TouchModelMemory(memory.bottom, memory.bottom + slotBytes + headBytes);
        std::fill(fSlots, fSlots + slotBytes / sizeof(uint32_t) + headBytes / sizeof(uint32_t), 0u);
        memory.bottom += slotBytes + headBytes;
        fRecords = reinterpret_cast<EdgeRecord*>(memory.bottom);
        fResidentTo = memory.bottom;
    }

    ~SlotEdgeTable() { gModelMemory.bottom = fSavedBottom; }

    SlotEdgeTable(const SlotEdgeTable&) = delete;
    SlotEdgeTable& operator=(const SlotEdgeTable&) = delete;

    int Find(ModelCoordinate* low, ModelCoordinate* high)
    {
        const uint32_t lowNumber = Number(low), highNumber = Number(high);
        if (InGroup(lowNumber) && InGroup(highNumber)) {
            const uint32_t* slot = fSlots + kSlots * size_t(lowNumber - 1);
            for (int k = 0; k < kSlots; ++k) {
                ++fSteps;
                const uint32_t entry = slot[k];
                if (entry == 0)
                    return -1;
                if ((entry & ~kRunsUpward) == highNumber)
                    return (entry & kRunsUpward) ? 1 : 0;
            }
        }
        return Search(fHeads[Bucket(lowNumber, highNumber)], lowNumber, highNumber);
    }

    bool Add(ModelCoordinate* low, ModelCoordinate* high, bool upward)
    {
        const uint32_t lowNumber = Number(low), highNumber = Number(high);
        if (InGroup(lowNumber) && InGroup(highNumber)) {
            uint32_t* slot = fSlots + kSlots * size_t(lowNumber - 1);
            for (int k = 0; k < kSlots; ++k) {
                if (slot[k] == 0) {
                    slot[k] = highNumber | (upward ? kRunsUpward : 0);
                    return true;
                }
            }
        }
        // Fits() left room for a record of every vertex entry.
        ModelMemory& memory = gModelMemory;
        memory.bottom += sizeof(EdgeRecord);
        KeepRecordPagesAhead(fRecords, &fResidentTo);
        EdgeRecord& record = fRecords[fRecordCount];
        ++fRecordCount;
        record.low = lowNumber;
        record.high = highNumber | (upward ? kRunsUpward : 0);
        uint32_t& head = fHeads[Bucket(lowNumber, highNumber)];
        record.next = head;
        head = fRecordCount;
        return true;
    }

    // Fetches the slots a polygon a few ahead will search.
    void Prefetch(const ModelPolygon* p) const
    {
        const ModelVertex* v = PolygonVertices(p);
        for (int32_t k = 0; k < p->vertexCount; ++k) {
            if (!v[k].coordinate)
                continue;
            const uint32_t number = Number(v[k].coordinate);
            if (InGroup(number))
                __builtin_prefetch(fSlots + kSlots * size_t(number - 1), 1);
        }
    }

    uint64_t Steps() const { return fSteps; }

private:
    static constexpr int kSlots = 4;
    static constexpr uint64_t kRecordLimit = uint64_t(1) << 28;

    static size_t SlotBytes(int32_t count) { return ArenaSize(sizeof(uint32_t) * kSlots * size_t(count)); }

    // Heads for a quarter of the coordinates: only the edges past a coordinate's slots and
    // those leaving the group are hashed.
    static size_t HeadBytes(int32_t count)
    {
        uint32_t buckets = 16;
        while (buckets < uint32_t(count) / 4)
            buckets <<= 1;
        return sizeof(uint32_t) * size_t(buckets);
    }

    bool InGroup(uint32_t number) const { return number - 1 < fCount; }

    // Numbers as the lists above count them; a null coordinate never comes here.
    uint32_t Number(const ModelCoordinate* c) const { return uint32_t(fEnd - c); }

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

    uint32_t Bucket(uint32_t low, uint32_t high) const
    {
        const uint64_t key = ((uint64_t(low) << 32) | high) * 0x9E3779B97F4A7C15ull;
        return uint32_t(key >> 32) & fMask;
    }

    const ModelCoordinate* fEnd;
    uint32_t fCount;
    char* fSavedBottom;
    uint32_t* fSlots = nullptr;
    uint32_t* fHeads = nullptr;
    uint32_t fMask = 0;
    EdgeRecord* fRecords = nullptr;
    char* fResidentTo = nullptr;
    uint32_t fRecordCount = 0;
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

// Edge j of the polygon, 1 <= j <= n: from vertex j to vertex j + 1, the last one back to
// vertex 1 (PolygonVertexAt's cyclic indices, without its division at every vertex).
bool EdgeAt(ModelPolygon* polygon, int32_t j, Edge* edge)
{
    const ModelVertex* v = PolygonVertices(polygon);
    ModelCoordinate* a = v[j - 1].coordinate;
    ModelCoordinate* b = v[j == polygon->vertexCount ? 0 : j].coordinate;
    if (!a || !b || a == b)
        return false;
    edge->upward = a < b;
    edge->low = edge->upward ? a : b;
    edge->high = edge->upward ? b : a;
    return true;
}

// Fetches the slots a step a few polygons ahead will search, where PolygonLookAhead would
// fetch coordinates the slotted table never reads.
class SlotLookAhead {
public:
    SlotLookAhead(const ModelPolygon* first, int32_t count, const SlotEdgeTable* slots)
        : fAhead(first), fLeft(slots ? count : 0), fSlots(slots)
    {
        for (int k = 0; k < kDistance; ++k)
            Advance();
    }
    void Advance()
    {
        if (fLeft <= 0)
            return;
        fSlots->Prefetch(fAhead);
        fAhead = NextPolygon(fAhead);
        --fLeft;
    }

private:
    static constexpr int kDistance = 8;
    const ModelPolygon* fAhead;
    int32_t fLeft;
    const SlotEdgeTable* fSlots;
};

template <class Table>
bool OrientWith(const GroupArea& area, Table& edges, const SlotEdgeTable* slots)
{
    bool consistent = true;
    ModelPolygon* p = area.firstPolygon;
    SlotLookAhead slotsAhead(p, *area.polygonCount, slots);
    PolygonLookAhead linksAhead(p, slots ? 0 : *area.polygonCount);
    for (int32_t i = 0; i < *area.polygonCount && consistent; ++i, p = NextPolygon(p)) {
        slotsAhead.Advance();
        linksAhead.Advance();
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
    return consistent;
}

} // namespace

bool OrientByEdges(const GroupArea& area)
{
    bool consistent = true;
    if (SlotEdgeTable::Fits(area)) {
        SlotEdgeTable edges(area);
        consistent = OrientWith(area, edges, &edges);
    } else {
        EdgeTable edges(area);
        consistent = OrientWith(area, edges, nullptr);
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

void SetPlainEdgeTable(bool plain)
{
    gPlainEdgeTable = plain;
}
