#include "ModelMemory.h"

#include "MacMemory.h"
#include "PagedParts.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "PString.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

ModelMemory gModelMemory = {};

namespace {

constexpr int32_t kHashTableBytes = int32_t(kHashBuckets * sizeof(ModelCoordinate*));
constexpr int32_t kSmallestModelMemory = 0xFFFF;
constexpr int32_t kSmallestDetonateBuffer = 4095;

const char kOutOfMemory[] =
    "Out of memory during file import/export.  Please increase this application's memory size.";

ModelMemory& M()
{
    return gModelMemory;
}

// Moves a pointer that lies in [from, to) by delta; others stay as they are.
template <typename T>
void Shift(T*& pointer, const char* from, const char* to, ptrdiff_t delta)
{
    char* p = reinterpret_cast<char*>(pointer);
    if (p >= from && p < to)
        pointer = reinterpret_cast<T*>(p + delta);
}

// The hash link may hold the address of a coordinate of the moved run, with or without its
// chain bit; marks of the post-processing (small numbers, or values outside the run) stay.
void ShiftLink(uintptr_t& link, const char* from, const char* to, ptrdiff_t delta)
{
    const uintptr_t address = link & ~kCoordinateChainBit;
    const char* p = reinterpret_cast<const char*>(address);
    if (p >= from && p < to && size_t(to - p) % kCoordinateRecordSize == 0)
        link = uintptr_t(p + delta) | (link & kCoordinateChainBit);
}

// The polygons of a group that lie whole below the bottom pointer, at most the group's count.
template <typename Visit>
void ForEachPolygon(ModelGroup* group, Visit visit)
{
    char* p = reinterpret_cast<char*>(group->polygons);
    for (int32_t i = 0; i < group->info.polygonCount; ++i) {
        if (!p || p < M().bottomBase || size_t(M().bottom - p) < sizeof(ModelPolygon))
            return;
        ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(p);
        if (polygon->vertexCount < 0 ||
            PolygonRecordSize(polygon->vertexCount) > size_t(M().bottom - p))
            return;
        visit(polygon);
        p += PolygonRecordSize(polygon->vertexCount);
        if ((i & 0xFF) == 0xFF)
            YieldProgress();
    }
}

}  // namespace

namespace {

// Blocks of the model memory that an import freed, kept for the next one as a heap keeps what
// it mapped: a large import writes hundreds of megabytes, and each page the process maps for
// the first time costs it far more than a second write to it. One block of each kind, with
// the size it was allocated at (its handle's length is set to each taker's size).
struct SpareBlock {
    FWHandle block;
    int32_t allocated;
    size_t resident;  // see gModelResident
};
SpareBlock gSpareModel = {};
SpareBlock gSpareHash = {};
SpareBlock gSpareDetonate = {};
// The sizes the blocks in use were allocated at.
int32_t gModelAllocated = 0;
int32_t gDetonateAllocated = 0;
// How far from its start the model block holds pages that the compactions of earlier imports
// made resident and kept (0 for a new block).
size_t gModelResident = 0;
bool gFreshBlocks = false;
int gFillPattern = -1;
size_t gFillBytes = 0;

bool HoldingSpares()
{
    return gSpareModel.block || gSpareHash.block || gSpareDetonate.block;
}

void DropSpare(SpareBlock& spare)
{
    if (spare.block)
        MacMemory_DisposeBlock(spare.block);
    spare = {};
}

// The block goes to the spare of its kind, or back to the system when that holds one already.
void KeepSpare(SpareBlock& spare, FWHandle* handle, int32_t allocated, size_t resident = 0)
{
    if (!*handle)
        return;
    if (gFreshBlocks || spare.block || allocated <= 0) {
        FreeHandle(handle);
        return;
    }
    spare.block = *handle;
    spare.allocated = allocated;
    spare.resident = resident;
    *handle = nullptr;
}

// The spare, when it was allocated at least that large and takes the size where it is; else
// it goes back to the system.
FWHandle TakeSpare(SpareBlock& spare, int32_t size, int32_t* allocated, size_t* resident)
{
    FWHandle block = spare.block;
    const int32_t had = spare.allocated;
    const size_t kept = spare.resident;
    spare = {};
    if (!block)
        return nullptr;
    if (size >= 0 && size <= had && MacMemory_TryResizeInPlace(block, size)) {
        *allocated = had;
        *resident = kept;
        return block;
    }
    MacMemory_DisposeBlock(block);
    return nullptr;
}

// A block of the model memory: the spare of its kind, or a new one (for `trial` null when it
// cannot be had, with nothing reported; else AllocHandle's block and report). A new block
// that cannot be had while other spares are kept is tried again without them.
FWHandle NewModelBlock(SpareBlock& spare, int32_t size, bool trial, int32_t* allocated,
                       size_t* resident)
{
    *allocated = size;
    *resident = 0;
    FWHandle block = TakeSpare(spare, size, allocated, resident);
    if (!block && trial) {
        block = MacMemory_TryNewBlock(size);
        if (!block && ReturnSpareModelMemory())
            block = MacMemory_TryNewBlock(size);
    } else if (!block) {
        block = AllocHandle(size);  // tries again without the spares itself
    }
    if (block && gFillPattern >= 0) {
        // The bytes a kept block still holds from the import before, at both ends where the
        // arena's two parts begin.
        const size_t length = size_t(MacMemory_BlockSize(block));
        const size_t ends = std::min(gFillBytes, length);
        std::memset(*block, gFillPattern, ends);
        std::memset(*block + length - ends, gFillPattern, ends);
    }
    return block;
}

void KeepModelBlocks()
{
    KeepSpare(gSpareHash, &M().hashBlock, kHashTableBytes);
    M().hashTable = nullptr;
    KeepSpare(gSpareModel, &M().block, gModelAllocated, gModelResident);
    gModelAllocated = 0;
    gModelResident = 0;
}

}  // namespace

bool HoldingSpareModelMemory()
{
    return HoldingSpares();
}

bool ReturnSpareModelMemory()
{
    const bool held = HoldingSpares();
    DropSpare(gSpareModel);
    DropSpare(gSpareHash);
    DropSpare(gSpareDetonate);
    return held;
}

void SetFreshModelBlocks(bool fresh)
{
    gFreshBlocks = fresh;
    if (fresh)
        ReturnSpareModelMemory();
}

void SetModelBlockFill(int pattern, size_t bytes)
{
    gFillPattern = pattern;
    gFillBytes = bytes;
}

namespace {

// The block that a setting gives the arena: the setting less the reserve, at the arena's
// alignment.
size_t ArenaBlockSize(int64_t setting, int32_t reserve)
{
    return size_t(setting - reserve) & ~(kArenaAlignment - 1);
}

bool AllocModelBlock(int32_t reserve, bool growing)
{
    // A block left from an import that was never freed goes first.
    ForgetVertexBases();
    ReleaseCoordinateIndex();
    KeepModelBlocks();
    ResetModelVariables();

    int32_t allocated = 0;
    size_t resident = 0;
    if (AvailableMemory() <= uint32_t(kHashTableBytes))
        ReportError(PS("Not enough memory for hashing table"), kHashTableBytes);
    else
        M().hashBlock = NewModelBlock(gSpareHash, kHashTableBytes, false, &allocated, &resident);
    if (IsAborted())
        return false;

    const int64_t setting = CurrentState()->memorySize;
    const int64_t size = setting - reserve;
    if (size <= kSmallestModelMemory) {
        ReportError(PS("Not enough memory to import file"), int32_t(size));
        return false;
    }
    const int64_t largest = int64_t(kLargestMemorySize) - reserve;
    // The pages of the block that the import never writes cost nothing; a block that large
    // that cannot be had is no failure: the import then runs in the setting's own block.
    if (growing && size < largest)
        M().block = NewModelBlock(gSpareModel, int32_t(largest), true, &gModelAllocated,
                                  &gModelResident);
    const bool grown = M().block != nullptr;
    if (!grown)
        M().block = NewModelBlock(gSpareModel, int32_t(size), false, &gModelAllocated,
                                  &gModelResident);
    if (!M().block)
        return false;
    MacMemory_LockBlock(M().block);
    MacMemory_LockBlock(M().hashBlock);
    M().hashTable = reinterpret_cast<ModelCoordinate**>(*M().hashBlock);
    // The top end must be as aligned as the base for the coordinates that grow down from it.
    M().blockSize = int32_t(size_t(MacMemory_BlockSize(M().block)) & ~(kArenaAlignment - 1));
    if (grown) {
        M().heldBack = size_t(M().blockSize) - ArenaBlockSize(setting, reserve);
        M().grownSize = int32_t(setting);
        M().grownReserve = reserve;
    }
    ResetModelArena();
    ClearCoordinateHash();
    return !IsAborted();
}

// The next size of the import's retry (twice the size, up to the largest), taken in the
// growing block.
bool GrowModelMemory()
{
    ModelMemory& m = M();
    // The import would only be run again after a report of running out that was held: not
    // once it has been aborted, nor while nothing is shown.
    if (m.grownSize <= 0 || m.grownSize >= kLargestMemorySize || !m.block || IsAborted() ||
        IsQuiet() || !HoldingMemoryReports())
        return false;
    const int32_t next = int32_t(std::min<int64_t>(int64_t(m.grownSize) * 2, kLargestMemorySize));
    m.heldBack -= ArenaBlockSize(next, m.grownReserve) - ArenaBlockSize(m.grownSize, m.grownReserve);
    m.grownSize = next;
    if (TranslationState* s = CurrentState())
        s->memorySize = next;
    ShowShownMessagesAgain();
    return true;
}

}  // namespace

bool AllocModelMemory(int32_t reserve)
{
    return AllocModelBlock(reserve, false);
}

bool AllocGrowingModelMemory(int32_t reserve)
{
    return AllocModelBlock(reserve, true);
}

bool ModelRoom(uint64_t bytes)
{
    while (!(bytes < uint64_t(FreeModelBytes()))) {
        if (!GrowModelMemory())
            return false;
    }
    return true;
}

void FreeModelMemory()
{
    ForgetVertexBases();
    ReleaseCoordinateIndex();
    KeepModelBlocks();
    ResetModelVariables();
}

void ResetModelVariables()
{
    M().block = nullptr;
    M().blockSize = 0;
    M().heldBack = 0;
    M().grownSize = 0;
    M().grownReserve = 0;
    ResetModelArena();
}

void ResetModelArena()
{
    ModelMemory& m = M();
    m.bottomBase = m.block ? *m.block : nullptr;
    m.topBase = m.bottomBase ? m.bottomBase + m.blockSize : nullptr;
    m.bottom = m.bottomBase;
    m.top = m.topBase;
    m.firstGroup = nullptr;
    m.lastGroup = nullptr;
    UpdateComparisonLimits();
    if (TranslationState* s = CurrentState()) {
        s->groupCount = 0;
        s->totalCoordinates = 0;
        s->totalPolygons = 0;
        s->countPoints = 0;
        s->countLines = 0;
        s->countTriangles = 0;
        s->countQuads = 0;
        s->countLarger = 0;
    }
}

void TouchModelMemory(char* from, char* to)
{
    const ModelMemory& m = M();
    from = std::max(from, m.bottom);
    to = std::min(to, m.top);
    if (!m.block || !from || !(from < to))
        return;
    auto resident = [&m](char* a, char* b) {
        MacMemory_MakeResident(m.block, size_t(a - *m.block), size_t(b - a));
    };
    // A large range is shared among a few threads: the system's work for each page overlaps.
    constexpr size_t kShared = size_t(16) << 20;
    const unsigned workers =
        size_t(to - from) < kShared ? 1u : std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    constexpr size_t kPage = 4096;
    RunInPageParts(uint64_t(to - from), kPage, workers, [from, &resident](uint64_t a, uint64_t b) {
        resident(from + a, from + b);
    });
}

void CompactModel()
{
    ModelMemory& m = M();
    if (IsAborted() || !m.block)
        return;
    // The hash goes back to the system rather than to its spare: held through the move, its
    // pages would add to the import's peak.
    FreeHandle(&m.hashBlock);
    m.hashTable = nullptr;
    ReleaseCoordinateIndex();

    char* const oldTop = m.top;
    char* const oldTopBase = m.topBase;
    const ptrdiff_t gap = m.top - m.bottom;
    // The run moves down a piece at a time and each piece's links are mended while it is in
    // the cache: one pass over the coordinates instead of two. A piece never lands on the
    // bytes of the pieces after it, which lie at least the gap higher.
    const size_t run = size_t(m.topBase - m.top);
    // The run's old bytes that the moved run does not cover are given back to the system a
    // slice at a time, as soon as they have been moved: the process then never holds the run
    // twice. The slice's new pages are made resident just before it moves. In a block kept
    // from an earlier import, a slice whose new place that import's model left resident keeps
    // its old pages too: the move maps nothing then, so the process holds no more than before
    // it, and the next import finds the coordinates' pages resident.
    constexpr size_t kPiece = kCoordinateRecordSize * 2048;
    constexpr size_t kSlice = kPiece * 256;
    char* const movedEnd = m.bottom + run;
    for (size_t slice = 0; slice < run; slice += kSlice) {
        const size_t sliceEnd = std::min(run, slice + kSlice);
        TouchModelMemory(m.bottom + slice, m.bottom + sliceEnd);
        for (size_t done = slice; done < sliceEnd; done += kPiece) {
            const size_t bytes = std::min(kPiece, sliceEnd - done);
            char* to = m.bottom + done;
            std::memmove(to, m.top + done, bytes);
            for (char* p = to; p < to + bytes; p += kCoordinateRecordSize)
                ShiftLink(reinterpret_cast<ModelCoordinate*>(p)->link, oldTop, oldTopBase, -gap);
        }
        char* const oldFrom = std::max(m.top + slice, movedEnd);
        char* const oldTo = m.top + sliceEnd;
        const bool landedOnResident = size_t(m.bottom + sliceEnd - *m.block) <= gModelResident;
        if (oldFrom < oldTo && !landedOnResident)
            MacMemory_DiscardBytes(m.block, size_t(oldFrom - *m.block), size_t(oldTo - oldFrom));
    }
    gModelResident = std::max(gModelResident, size_t(movedEnd - *m.block));
    m.top = m.bottom;
    m.topBase -= gap;
    m.blockSize -= int32_t(gap);
    // The compacted block is the model's, whatever size it was allocated at.
    m.heldBack = 0;
    m.grownSize = 0;
    MacMemory_ResizeInPlace(m.block, m.blockSize);

    TranslationState* s = CurrentState();
    int32_t counts[5] = {0, 0, 0, 0, 0};
    for (ModelGroup* group = m.firstGroup; group; group = group->next) {
        // The top end of a run may be the end of the block itself.
        char* end = reinterpret_cast<char*>(group->coordinates);
        if (end >= oldTop && end <= oldTopBase)
            group->coordinates = reinterpret_cast<ModelCoordinate*>(end - gap);
        // The kinds are counted on the same walk as CountPolygonKinds would count them: one
        // pass over the polygons of a large model instead of two.
        ForEachPolygon(group, [&](ModelPolygon* polygon) {
            ModelVertex* v = PolygonVertices(polygon);
            const int32_t n = polygon->vertexCount;
            if (n >= 1)
                ++counts[std::min(n, 5) - 1];
            for (int32_t i = 0; i < n; ++i)
                Shift(v[i].coordinate, oldTop, oldTopBase, -gap);
        });
    }
    s->countPoints = counts[0];
    s->countLines = counts[1];
    s->countTriangles = counts[2];
    s->countQuads = counts[3];
    s->countLarger = counts[4];
}

bool AllocDetonateBuffer()
{
    TranslationState* s = CurrentState();
    s->exportNoProgress = 0;
    FreeDetonateBuffer();
    if (s->memorySize > kSmallestDetonateBuffer) {
        size_t resident = 0;
        M().detonateBlock =
            NewModelBlock(gSpareDetonate, s->memorySize, false, &gDetonateAllocated, &resident);
        if (M().detonateBlock) {
            MacMemory_LockBlock(M().detonateBlock);
            M().detonateStart = *M().detonateBlock;
            M().detonateEnd = M().detonateStart + s->memorySize;
        }
    } else {
        ReportError(PS("Not enough memory to detonate polygons"), s->memorySize);
    }
    return !IsAborted();
}

void FreeDetonateBuffer()
{
    KeepSpare(gSpareDetonate, &M().detonateBlock, gDetonateAllocated);
    gDetonateAllocated = 0;
    M().detonateStart = nullptr;
    M().detonateEnd = nullptr;
}

bool AllocFromBottom(int32_t count, void** result)
{
    *result = nullptr;
    if (IsAborted())
        return false;
    const size_t bytes = ArenaSize(size_t(count < 0 ? 0 : count));
    if (count < 0 || !M().bottom || !ModelRoom(bytes)) {
        ReportMessage(PS(kOutOfMemory));
        return false;
    }
    *result = M().bottom;
    M().bottom += bytes;
    return true;
}

bool AllocFromTop(int32_t count, void** result)
{
    *result = nullptr;
    if (IsAborted())
        return false;
    const size_t bytes = ArenaSize(size_t(count < 0 ? 0 : count));
    if (count < 0 || !M().top || !ModelRoom(bytes)) {
        ReportMessage(PS(kOutOfMemory));
        return false;
    }
    M().top -= bytes;
    *result = M().top;
    return true;
}

void ReleaseFromTop(int32_t count)
{
    if (count <= 0 || !M().top)
        return;
    const size_t bytes = std::min(ArenaSize(size_t(count)), size_t(M().topBase - M().top));
    M().top += bytes;
}

void MoveBlockDown(char* source, char* destination, int32_t length)
{
    ModelMemory& m = M();
    if (IsAborted() || length <= 0 || source <= destination)
        return;
    if (destination < m.bottomBase || source > m.bottom ||
        size_t(m.bottom - source) < size_t(length))
        return;
    // In place: the block comes first and the bytes it passed follow it, in their order.
    std::rotate(destination, source, source + length);
}

void RelocateGroups(ModelGroup* start, int32_t offset)
{
    ModelMemory& m = M();
    char* const from = reinterpret_cast<char*>(start);
    if (IsAborted() || !start || offset > 0 || from < m.bottomBase || from >= m.bottom ||
        from - m.bottomBase < -ptrdiff_t(offset))
        return;
    char* const to = m.bottom;
    auto moved = [&](const void* p) {
        const char* c = static_cast<const char*>(p);
        return c >= from && c < to;
    };
    ModelGroup* g = start;
    while (g && moved(g)) {
        ModelGroup* const following = g->next;
        ModelGroup* const moving = reinterpret_cast<ModelGroup*>(reinterpret_cast<char*>(g) + offset);
        if (!g->previous)
            m.firstGroup = moving;
        else if (reinterpret_cast<char*>(g->previous) < from)
            g->previous->next = moving;
        else
            Shift(g->previous, from, to, offset);
        if (g->next)
            Shift(g->next, from, to, offset);
        else
            m.lastGroup = moving;
        ModelGroupChunk* c = g->firstChunk;
        while (c && moved(c)) {
            ModelGroupChunk* const next = c->next;
            Shift(c->next, from, to, offset);
            c = next;
        }
        Shift(g->firstChunk, from, to, offset);
        Shift(g->lastChunk, from, to, offset);
        Shift(g->polygons, from, to, offset);
        Shift(g->parent, from, to, offset);
        g = following;
    }
    std::memmove(from + offset, from, size_t(to - from));
    m.bottom += offset;
}
