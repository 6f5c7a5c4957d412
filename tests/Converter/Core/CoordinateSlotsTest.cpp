#include "CoordinateSlots.h"
#include "ModelCoordinate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The slot table on memory put aside by earlier groups against the table taken fresh for every
// growth: group after group of every size (small ones, ones that grow past the first table,
// large ones, ones reserved ahead), the same answers to every search, the same slots looked at.

namespace {

struct Visit {
    std::vector<const ModelCoordinate*> seen;
    uint64_t looked = 0;
};

// Every coordinate kept under `hash`, in the table's order; or those up to `stop`.
Visit Search(const CoordinateSlots& slots, uint32_t hash, const ModelCoordinate* stop)
{
    Visit v;
    v.looked = slots.ForEach(hash, [&](ModelCoordinate* c) {
        v.seen.push_back(c);
        return c == stop;
    });
    return v;
}

TEST(CoordinateSlots, TablesOnMemoryPutAsideAnswerAsFreshOnes)
{
    constexpr size_t kRecords = 200000;
    std::vector<ModelCoordinate> records(kRecords);
    CoordinateSlots plain, reused;
    plain.SetPlain(true);
    std::mt19937 random(41);
    const uint32_t sizes[] = {0, 7, 1000, 1024, 1025, 3000, 40000, 150000, 513, 90000};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % 17 == 16) {
            plain.Release();
            reused.Release();
        }
        // The run's end anywhere in the records, the coordinates below it.
        const size_t endIndex = kRecords - random() % 20000;
        const char* end = reinterpret_cast<const char*>(records.data() + endIndex);
        plain.Clear(end);
        reused.Clear(end);
        const uint32_t count = sizes[random() % (sizeof sizes / sizeof sizes[0])];
        if (random() % 3 == 0) {
            const uint64_t ahead = count / 2 + random() % (count + 1);
            plain.Reserve(ahead);
            reused.Reserve(ahead);
        }
        // About eight coordinates a hash value in some groups (runs of equal hashes), any
        // hash in others.
        const uint32_t spread = random() % 2 == 0 ? count / 8 + 16 : 0xFFFFFFFFu;
        std::vector<uint32_t> hashes;
        std::vector<const ModelCoordinate*> added;
        for (uint32_t i = 0; i < count && i < endIndex; ++i) {
            const ModelCoordinate* c = &records[endIndex - 1 - i];
            const uint32_t hash = spread == 0xFFFFFFFFu ? uint32_t(random())
                                                        : uint32_t(random() % spread) * 2654435761u;
            const bool a = plain.Add(c, hash);
            const bool b = reused.Add(c, hash);
            ASSERT_EQ(a, b) << i;
            ASSERT_TRUE(a) << i;
            hashes.push_back(hash);
            added.push_back(c);
        }
        // Places outside the run are refused by both.
        EXPECT_FALSE(reused.Add(reinterpret_cast<const ModelCoordinate*>(end), 5));
        EXPECT_FALSE(plain.Add(reinterpret_cast<const ModelCoordinate*>(end), 5));
        for (int q = 0; q < 300 && !hashes.empty(); ++q) {
            const size_t k = random() % hashes.size();
            const bool toTheEnd = q % 2 == 0;
            const Visit a = Search(plain, hashes[k], toTheEnd ? nullptr : added[k]);
            const Visit b = Search(reused, hashes[k], toTheEnd ? nullptr : added[k]);
            ASSERT_EQ(a.seen, b.seen) << q;
            ASSERT_EQ(a.looked, b.looked) << q;
            ASSERT_FALSE(a.seen.empty());
            if (!toTheEnd) {
                ASSERT_EQ(a.seen.back(), added[k]);
            }
        }
        // A hash no coordinate has: nothing found, the same slots passed over.
        const uint32_t absent = spread == 0xFFFFFFFFu ? 0xFFFFFFFFu : (spread + 1) * 2654435761u;
        const Visit a = Search(plain, absent, nullptr);
        const Visit b = Search(reused, absent, nullptr);
        EXPECT_EQ(a.looked, b.looked);
        EXPECT_EQ(a.seen.size(), b.seen.size());
    }
}

}  // namespace
