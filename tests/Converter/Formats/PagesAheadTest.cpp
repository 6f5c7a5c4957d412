// The pages of the free space touched ahead of a reader on other threads: whatever the reader
// writes at either end, in any order and size, and wherever the ends meet, every byte it wrote
// and every byte it did not keep their values.

#include "FormatSession.h"

#include "MacMemory.h"
#include "ModelMemory.h"
#include "PagesAhead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class PagesAheadTest : public FormatSession {
protected:
    // The free space filled with a pattern of its offsets, as bytes the reader never wrote.
    void FillFreeSpace()
    {
        for (char* p = gModelMemory.bottom; p < gModelMemory.top; ++p)
            *p = Pattern(p);
    }
    char Pattern(const char* p) const
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return char((a * 131u) >> 3);
    }
    uint32_t Next()
    {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    }
    uint32_t seed = 41;
};

TEST_F(PagesAheadTest, TheReadersBytesAndTheRestKeepTheirValues)
{
    state->memorySize = 0x02000000;
    struct Case {
        const char* what;
        unsigned threads;
        uint32_t largest;  // bytes of the largest write
        bool wantTop;      // the top wanted far below what is written there
        bool wantBottom;   // the bottom wanted far beyond what is written there
        bool bulk;         // the pages made resident in bulk, or touched
    };
    const Case cases[] = {
        {"small writes", 3, 64, false, false, true},
        {"writes of many pages", 3, 300000, false, false, true},
        {"the top wanted, the bottom written into it", 2, 4096, true, false, true},
        {"one thread", 1, 20000, true, false, true},
        {"the bottom wanted, the top written into it", 2, 4096, false, true, true},
        {"both wanted past each other", 3, 20000, true, true, true},
        {"both wanted, pages touched", 3, 20000, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacMemory_SetBulkResidency(c.bulk);
        FreeModelMemory();
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
        FillFreeSpace();
        char* const start = gModelMemory.bottom;
        char* const end = gModelMemory.top;
        PagesAhead ahead;
        ahead.Start(c.threads);
        if (c.wantTop)
            ahead.WantTop(start + (end - start) / 8);
        if (c.wantBottom)
            ahead.WantBottom(end - (end - start) / 8);
        // Writes alternate between the ends until they meet; each byte written gets a value
        // the pattern does not give it.
        char* bottom = start;
        char* top = end;
        for (;;) {
            const size_t bytes = 1 + Next() % c.largest;
            const bool atBottom = c.wantTop == c.wantBottom ? Next() % 2 == 0
                                  : c.wantTop           ? Next() % 4 != 0
                                                        : Next() % 4 == 0;
            if (size_t(top - bottom) < bytes)
                break;
            if (atBottom) {
                ahead.NeedBottom(bottom + bytes);
                for (size_t i = 0; i < bytes; ++i, ++bottom)
                    *bottom = char(~Pattern(bottom));
            } else {
                ahead.NeedTop(top - bytes);
                for (size_t i = 0; i < bytes; ++i) {
                    --top;
                    *top = char(~Pattern(top));
                }
            }
        }
        ahead.Finish();
        size_t wrong = 0;
        for (char* p = start; p < end; ++p) {
            const bool written = p < bottom || p >= top;
            if (*p != (written ? char(~Pattern(p)) : Pattern(p)))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_LE(ahead.TouchedPages(), size_t(end - start) / PagesAhead::kPage + 1);
    }
    MacMemory_SetBulkResidency(true);
    FreeModelMemory();
}

// Without threads, or never started, every call only hands the bytes over.
TEST_F(PagesAheadTest, WithoutThreadsTheReaderOwnsEverything)
{
    state->memorySize = 0x00400000;
    FreeModelMemory();
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    for (unsigned threads : {0u, 1u}) {
        PagesAhead ahead;
        if (threads)
            ahead.Start(0);
        ahead.NeedBottom(gModelMemory.top);
        ahead.NeedTop(gModelMemory.bottom);
        ahead.WantTop(gModelMemory.bottom);
        ahead.WantBottom(gModelMemory.top);
        ahead.Finish();
        EXPECT_EQ(ahead.TouchedPages(), 0u);
    }
    FreeModelMemory();
}

// A reading whose pages are written already (a block kept from the import before) goes
// without threads; where any one of its pages is not, or lies outside the block, it has the
// usual threads, and a number set by the tests stands whatever the pages hold.
TEST_F(PagesAheadTest, PagesWrittenAlreadyNeedNoThreads)
{
    state->memorySize = 0x00400000;
    FreeModelMemory();
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    const int64_t bytes = int64_t(8) << 20;
    const unsigned usual = PagesAheadThreads(bytes);
    char* const bottom = gModelMemory.bottom;
    char* const top = gModelMemory.top;
    const char* const ends[] = {bottom, bottom + 100000, top - 1, top - 100000};
    const char* const outside[] = {bottom, *gModelMemory.block - 1};
    std::memset(bottom, 1, 100001);
    std::memset(top - 100000, 1, 100000);
    EXPECT_EQ(PagesAheadThreads(bytes, ends, 4), 0u);
    EXPECT_EQ(PagesAheadThreads(bytes, outside, 2), usual);
    SetPagesAheadThreads(2);
    EXPECT_EQ(PagesAheadThreads(bytes, ends, 4), 2u);
    SetPagesAheadThreads(-1);
    EXPECT_EQ(PagesAheadThreads(1000, ends, 4), PagesAheadThreads(1000));  // a small input
    FreeModelMemory();
}

}  // namespace
