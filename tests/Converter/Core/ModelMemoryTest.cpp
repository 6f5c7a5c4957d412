/*
 * Exercises the block of memory that holds a model during translation: groups, chunks and polygons
 * are taken from its bottom end, coordinate records from its top end. The first tests drive the
 * allocator directly on the memory the fixture sets up; the later ones start from three closed
 * groups and check that compaction and relocation still lead to the same positions. The tests work
 * on the global gModelMemory, the translation state and the abort flag. An abort stays in force
 * until ClearAborted, so a test that provokes a failure clears it before it relies on the next
 * allocation.
 */
#include "ModelMemory.h"

#include "ModelMemoryFixture.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using ModelMemoryTest = ModelMemoryFixture;

// The error text holds its length in the first byte and its characters behind it, so the length is
// passed along instead of looking for a terminator.
std::string LastText()
{
    return std::string(reinterpret_cast<const char*>(LastErrorText() + 1), LastErrorText()[0]);
}

const char kOutOfMemory[] =
    "Out of memory during file import/export.  Please increase this application's memory size.";

TEST_F(ModelMemoryTest, TheBlockIsTheMemorySizeLessTheReserveWithBothEndsFree)
{
    const ModelMemory& m = gModelMemory;
    ASSERT_NE(m.block, nullptr);
    EXPECT_EQ(m.blockSize, kTestMemorySize - kModelMemoryReserve);
    EXPECT_EQ(m.bottomBase, *m.block);
    EXPECT_EQ(m.topBase, m.bottomBase + m.blockSize);
    EXPECT_EQ(m.bottom, m.bottomBase);
    EXPECT_EQ(m.top, m.topBase);
    EXPECT_NE(m.hashTable, nullptr);
    EXPECT_EQ(m.firstGroup, nullptr);
    // Records at this end are carved downwards from topBase, so their alignment depends on it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m.topBase) % kArenaAlignment, 0u);
}

// The limit applies to what is left once the reserve is taken off: 0xFFFF bytes are refused,
// 0x10000 are accepted. Zero and negative sizes must fail the same way.
TEST_F(ModelMemoryTest, AModelMemoryOf64KOrLessIsRefused)
{
    const struct {
        int32_t memorySize;
        bool allocated;
    } cases[] = {
        {kModelMemoryReserve + 0xFFFF, false},
        {kModelMemoryReserve + 0x10000, true},
        {0, false},
        {-5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memorySize);
        ClearAborted();
        fState->memorySize = c.memorySize;
        EXPECT_EQ(AllocModelMemory(kModelMemoryReserve), c.allocated);
        if (!c.allocated) {
            EXPECT_TRUE(IsAborted());
            EXPECT_EQ(LastText(), "Not enough memory to import file");
            // The number reported is the size left after the reserve, so it is negative when the
            // memory size is smaller than the reserve.
            EXPECT_EQ(LastErrorCode(), c.memorySize - kModelMemoryReserve);
        }
        // Runs after refused cases too: freeing must work when nothing was allocated, and the next
        // case then starts without a block.
        FreeModelMemory();
        EXPECT_EQ(gModelMemory.block, nullptr);
        EXPECT_EQ(gModelMemory.hashTable, nullptr);
    }
}

// Sizes are rounded up to 8, so 3 bytes move the bottom up by 8 and 5 bytes move the top down by
// 8.
TEST_F(ModelMemoryTest, TheTwoEndsHandOutAlignedBytesUntilTheyMeet)
{
    ModelMemory& m = gModelMemory;
    void* low = nullptr;
    void* high = nullptr;
    ASSERT_TRUE(AllocFromBottom(3, &low));
    EXPECT_EQ(low, m.bottomBase);
    EXPECT_EQ(m.bottom, m.bottomBase + 8);
    ASSERT_TRUE(AllocFromTop(5, &high));
    EXPECT_EQ(high, m.topBase - 8);
    // Takes the size that was asked for, not the rounded one: 5 is rounded to 8 again, which
    // brings the top back exactly.
    ReleaseFromTop(5);
    EXPECT_EQ(m.top, m.topBase);
    ReleaseFromTop(1000);  // never past the end
    EXPECT_EQ(m.top, m.topBase);

    // A request for exactly the free bytes already fails. The result pointer starts out non-null,
    // so finding null afterwards shows that the failed call itself cleared it.
    const int32_t free = int32_t(FreeModelBytes());
    void* none = &none;
    EXPECT_FALSE(AllocFromBottom(free, &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(LastText(), kOutOfMemory);
    EXPECT_EQ(LastErrorCode(), 0);

    // Without clearing the flag here and below, the next calls would fail because of the earlier
    // abort and prove nothing about their sizes.
    ClearAborted();
    EXPECT_FALSE(AllocFromTop(free, &none));
    ClearAborted();
    EXPECT_FALSE(AllocFromBottom(-1, &none));
    // Three refused requests have left both ends where the last successful calls put them.
    EXPECT_EQ(m.bottom, m.bottomBase + 8);
    EXPECT_EQ(m.top, m.topBase);
}

TEST_F(ModelMemoryTest, NothingIsHandedOutOnceAborted)
{
    SetAborted();
    void* p = &p;
    EXPECT_FALSE(AllocFromBottom(8, &p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(AllocFromTop(8, &p));
    EXPECT_EQ(gModelMemory.bottom, gModelMemory.bottomBase);
}

// Traced through the first call: the two bytes at offset 10 go to offset 0 and the ten before them
// move up by 2. In the second, six bytes go from offset 6 to 2 and the four A's land behind them
// at 8. The first refused call would end at 12 + 8 = 20, past the 16 bytes in use.
TEST_F(ModelMemoryTest, MoveBlockDownPutsTheBlockFirstAndShiftsTheRestBehindIt)
{
    void* p = nullptr;
    ASSERT_TRUE(AllocFromBottom(16, &p));
    char* bytes = static_cast<char*>(p);
    std::memcpy(bytes, "AAAABBBBBBCCxxxx", 16);
    MoveBlockDown(bytes + 10, bytes, 2);
    EXPECT_EQ(std::string(bytes, 16), "CCAAAABBBBBBxxxx");
    MoveBlockDown(bytes + 6, bytes + 2, 6);
    EXPECT_EQ(std::string(bytes, 16), "CCBBBBBBAAAAxxxx");
    // A block above the bottom pointer, or a move upwards, is left alone.
    MoveBlockDown(bytes + 12, bytes, 8);
    MoveBlockDown(bytes, bytes + 4, 4);
    EXPECT_EQ(std::string(bytes, 16), "CCBBBBBBAAAAxxxx");
}

// Unlike the model block, this buffer gets the whole memory size with no reserve taken off.
// Allocating it also resets exportNoProgress.
TEST_F(ModelMemoryTest, TheDetonateBufferHasTheMemorySize)
{
    fState->exportNoProgress = 1;
    ASSERT_TRUE(AllocDetonateBuffer());
    EXPECT_EQ(fState->exportNoProgress, 0);
    ASSERT_NE(gModelMemory.detonateStart, nullptr);
    EXPECT_EQ(gModelMemory.detonateEnd - gModelMemory.detonateStart, kTestMemorySize);
    FreeDetonateBuffer();
    EXPECT_EQ(gModelMemory.detonateStart, nullptr);

    fState->memorySize = 4095;
    EXPECT_FALSE(AllocDetonateBuffer());
    EXPECT_EQ(LastText(), "Not enough memory to detonate polygons");
    // Here the number is the memory size itself, and the refusal must leave that setting
    // unchanged.
    EXPECT_EQ(LastErrorCode(), 4095);
    EXPECT_EQ(gModelMemory.detonateStart, nullptr);
    EXPECT_EQ(fState->memorySize, 4095);
}

// Three groups with chunks, shared and welded coordinates, points, lines, triangles, quads
// and a larger polygon, closed as an importer closes them.
class BuiltModelTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        fState->smoothing = 0;
        // Six bytes are the length byte 5 and the five letters; the terminator is not copied.
        std::memcpy(fState->inputName, "\x05model", 6);
        for (int g = 0; g < 3; ++g) {
            GroupUnderConstruction b;
            ASSERT_TRUE(b.Make());
            void* data = nullptr;
            // Sizes 5, 6 and 7 are not multiples of 8, so the data ends unevenly; the five letters
            // fit in the smallest.
            ASSERT_NE(AddGroupChunk(b.group, 0x54455354 + uint32_t(g), 5 + g, &data), nullptr);
            std::memcpy(data, "chunk", 5);
            // The builder took its copy of the polygon start before the chunk was added. It is
            // read again from the group so that Close works with the current place.
            b.polygonStart = b.group->polygons;
            const float z = float(g);
            ModelCoordinate* c[6];
            // Lays out a grid of 3 by 2: index 4 gives x = 4 % 3 = 1 and y = 4 / 3 = 1. The group
            // number serves as z, so positions of different groups cannot be mistaken for each
            // other.
            for (int i = 0; i < 6; ++i)
                c[i] = b.Coordinate(float(i % 3), float(i / 3), z);
            // One polygon for each of the five counters checked later. The six-sided one goes
            // through Filed, because Polygon keeps no more than four vertices.
            b.Polygon({c[0]});
            b.Polygon({c[0], c[1]});
            b.Polygon({c[0], c[1], c[4]});
            b.Polygon({c[1], c[2], c[5], c[4]});
            b.Filed({c[0], c[1], c[2], c[5], c[4], c[3]});
            b.Close();
            b.Discard();
            ASSERT_NE(b.group, nullptr);
        }
        FinishGroups();
        ASSERT_FALSE(IsAborted());
    }

    // Every position a vertex or a group's coordinate run leads to, in a fixed order.
    static std::vector<float> Reachable()
    {
        // Collects values, not addresses, since addresses change when the model moves. Going
        // through both the coordinate runs and the vertices shows a wrong pointer on either path.
        std::vector<float> values;
        for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
            for (int32_t i = 0; i < g->info.coordinateCount; ++i)
                for (float v : GroupCoordinate(g, i)->position)
                    values.push_back(v);
            ModelPolygon* p = g->polygons;
            for (int32_t k = 0; k < g->info.polygonCount; ++k, p = NextPolygon(p))
                for (int32_t i = 0; i < p->vertexCount; ++i)
                    for (float v : PolygonVertices(p)[i].coordinate->position)
                        values.push_back(v);
        }
        return values;
    }

    static bool AllPointersInBlock()
    {
        const ModelMemory& m = gModelMemory;
        auto inCoordinates = [&](const void* p) {
            const char* c = static_cast<const char*>(p);
            // A vertex must point at the start of a record, so its distance from topBase has to be
            // a whole number of records.
            return c >= m.top && c < m.topBase && size_t(m.topBase - c) % kCoordinateRecordSize == 0;
        };
        for (ModelGroup* g = m.firstGroup; g; g = g->next) {
            // This pointer may equal topBase, which no vertex pointer may: it is checked as the
            // end of a run, not as a record.
            const char* end = reinterpret_cast<const char*>(g->coordinates);
            if (end < m.top || end > m.topBase)
                return false;
            ModelPolygon* p = g->polygons;
            for (int32_t k = 0; k < g->info.polygonCount; ++k, p = NextPolygon(p))
                for (int32_t i = 0; i < p->vertexCount; ++i)
                    if (!inCoordinates(PolygonVertices(p)[i].coordinate))
                        return false;
        }
        return true;
    }
};

TEST_F(BuiltModelTest, CompactModelKeepsEveryPointerRightAndTheBlockInPlace)
{
    ModelMemory& m = gModelMemory;
    // A coordinate that refers to another one by its link, as the hash leaves them.
    ModelCoordinate* first = GroupCoordinate(m.firstGroup, 0);
    ModelCoordinate* second = GroupCoordinate(m.firstGroup, 1);
    // One link is a plain address, the other an address with the chain bit set. Both records move,
    // so both links must follow them and the bit must survive.
    second->link = reinterpret_cast<uintptr_t>(first);
    first->link = reinterpret_cast<uintptr_t>(second) | kCoordinateChainBit;
    GroupCoordinate(m.lastGroup, 0)->link = 0x80000000u;  // a mark, not an address

    const std::vector<float> before = Reachable();
    char* const base = m.bottomBase;
    const size_t used = size_t(m.bottom - m.bottomBase) + size_t(m.topBase - m.top);
    const int32_t coordinates = fState->totalCoordinates;

    CompactModel();
    EXPECT_FALSE(IsAborted());
    EXPECT_EQ(*m.block, base);
    EXPECT_EQ(m.bottomBase, base);
    // The gap between the ends is closed, and the block shrinks to the bytes that were in use at
    // the two ends.
    EXPECT_EQ(m.top, m.bottom);
    EXPECT_EQ(size_t(m.topBase - m.bottomBase), used);
    EXPECT_EQ(size_t(m.blockSize), used);
    EXPECT_EQ(m.hashTable, nullptr);
    EXPECT_TRUE(AllPointersInBlock());
    EXPECT_EQ(Reachable(), before);
    EXPECT_EQ(fState->totalCoordinates, coordinates);

    // Fetched again because the coordinates have moved; the old pointers no longer lead to these
    // records.
    first = GroupCoordinate(m.firstGroup, 0);
    second = GroupCoordinate(m.firstGroup, 1);
    EXPECT_EQ(second->link, reinterpret_cast<uintptr_t>(first));
    EXPECT_EQ(first->link, reinterpret_cast<uintptr_t>(second) | kCoordinateChainBit);
    EXPECT_EQ(GroupCoordinate(m.lastGroup, 0)->link, 0x80000000u);

    // Three groups with one polygon of each kind give 3 for each counter. Still 3 after the second
    // compaction below, so the counters start afresh and do not add up.
    EXPECT_EQ(fState->countPoints, 3);
    EXPECT_EQ(fState->countLines, 3);
    EXPECT_EQ(fState->countTriangles, 3);
    EXPECT_EQ(fState->countQuads, 3);
    EXPECT_EQ(fState->countLarger, 3);

    // A second compaction finds nothing to close and counts the same.
    CompactModel();
    EXPECT_EQ(Reachable(), before);
    EXPECT_EQ(fState->countPoints, 3);
}

TEST_F(BuiltModelTest, CompactModelDoesNothingOnceAborted)
{
    char* const top = gModelMemory.top;
    SetAborted();
    CompactModel();
    EXPECT_EQ(gModelMemory.top, top);
    EXPECT_NE(gModelMemory.hashTable, nullptr);
}

TEST_F(BuiltModelTest, RelocatedGroupsKeepTheirListsChunksAndPolygons)
{
    ModelMemory& m = gModelMemory;
    const std::vector<float> before = Reachable();
    // Rebuild the same model above 200 bytes of working data, then move it down over them.
    const size_t modelBytes = size_t(m.bottom - m.bottomBase);
    // Taken while the stored pointers hold their original addresses, so the byte comparison at the
    // end also proves that each pointer came back to its old value.
    std::vector<char> image(m.bottomBase, m.bottom);
    const ptrdiff_t scratch = 200;
    std::memmove(m.bottomBase + scratch, m.bottomBase, modelBytes);
    m.bottom += scratch;
    // Shifts by bytes whatever the pointer type, and leaves null as null so that list ends stay
    // ends.
    auto moveUp = [&](auto*& p) {
        if (p)
            p = reinterpret_cast<std::remove_reference_t<decltype(p)>>(reinterpret_cast<char*>(p) + scratch);
    };
    moveUp(m.firstGroup);
    moveUp(m.lastGroup);
    // Each next pointer is corrected before the loop steps through it. Vertex pointers need no
    // change, because the coordinates at the top end stay in place.
    for (ModelGroup* g = m.firstGroup; g; g = g->next) {
        moveUp(g->next);
        moveUp(g->previous);
        moveUp(g->polygons);
        moveUp(g->parent);
        moveUp(g->firstChunk);
        moveUp(g->lastChunk);
        for (ModelGroupChunk* c = g->firstChunk; c; c = c->next)
            moveUp(c->next);
    }
    // Confirms that the shift made by hand is right before the function under test undoes it.
    ASSERT_EQ(Reachable(), before);

    RelocateGroups(m.firstGroup, -int32_t(scratch));
    EXPECT_EQ(reinterpret_cast<char*>(m.firstGroup), m.bottomBase);
    EXPECT_EQ(m.bottom, m.bottomBase + modelBytes);
    EXPECT_EQ(std::vector<char>(m.bottomBase, m.bottom), image);
    EXPECT_EQ(Reachable(), before);
    int count = 0;
    for (ModelGroup* g = m.firstGroup; g; g = g->next, ++count) {
        ASSERT_NE(g->firstChunk, nullptr);
        EXPECT_EQ(std::string(static_cast<char*>(ChunkData(g->firstChunk)), 5), "chunk");
        EXPECT_EQ(g->firstChunk, g->lastChunk);
        if (g->next)
            EXPECT_EQ(g->next->previous, g);
        else
            EXPECT_EQ(g, m.lastGroup);
    }
    EXPECT_EQ(count, 3);
}

TEST_F(BuiltModelTest, RelocationOutsideTheBottomPartIsRefused)
{
    ModelMemory& m = gModelMemory;
    const std::vector<char> image(m.bottomBase, m.bottom);
    // The first group already lies at bottomBase, so there is no room below it for even 8 bytes.
    RelocateGroups(m.firstGroup, -8);  // would move below the block
    RelocateGroups(m.firstGroup, 8);   // upwards
    EXPECT_EQ(std::vector<char>(m.bottomBase, m.bottom), image);
    EXPECT_EQ(reinterpret_cast<char*>(m.firstGroup), m.bottomBase);
}

}  // namespace
