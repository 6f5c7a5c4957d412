/*
 * Exercises the building of model groups in one memory block, where coordinates are taken from the
 * top downwards and groups, chunks and polygons from the bottom upwards. A group is made, given
 * coordinates, then polygons that refer to them, then closed, and discarded if it stayed empty;
 * FinishGroups runs after the last group and sets display names, parents and bounds. The settings
 * in fState choose between exact matching and welding, and gModelMemory holds the block that the
 * tests share. The faster searches are held against plain versions: PlainWeld for welding,
 * SpikesRemovedByPasses for spikes, and a switchable plain coordinate hash.
 */
#include "ModelMemory.h"

#include "CoordinateIndex.h"
#include "ModelMemoryFixture.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The error text carries its length in its first byte and has no use for a terminator here, so the
// string is built from byte 1 with that length.
std::string LastText()
{
    return std::string(reinterpret_cast<const char*>(LastErrorText() + 1), LastErrorText()[0]);
}

// Adds to the memory fixture a known input name and a switch to welding, the two settings that the
// expected group names and coordinate links below depend on.
class ModelBuildingTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        // Names of unnamed groups build on this: the first one closes as "scene 1", and in single
        // group mode the group is plainly "scene".
        SetInputName("scene");
    }
    void SetInputName(const std::string& name)
    {
        // The length is kept in one byte, so a name must not exceed 255 characters; copy() adds no
        // terminator after the text.
        fState->inputName[0] = (unsigned char)name.size();
        name.copy(reinterpret_cast<char*>(fState->inputName + 1), name.size());
    }
    // The tolerance must not be zero, as the scale is its reciprocal. With 0.01 the scale is 100,
    // which makes a cell one tolerance wide: 0.999 falls into cell 99 and 1.0049 into cell 100.
    void Weld(double tolerance)
    {
        fState->exactMatching = 0;
        fState->weldTolerance = tolerance;
        fState->weldScale = 1.0 / tolerance;
    }
    // The coordinates of a polygon's entries, in order.
    static std::vector<ModelCoordinate*> Vertices(const ModelPolygon* p)
    {
        std::vector<ModelCoordinate*> v;
        for (int32_t i = 0; i < p->vertexCount; ++i)
            v.push_back(PolygonVertices(p)[i].coordinate);
        return v;
    }
};

// Coordinate matching

TEST_F(ModelBuildingTest, BitIdenticalPositionsInOneGroupReferToTheFirst)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* a = b.Coordinate(1.5f, 2.0f, -3.0f);
    ModelCoordinate* other = b.Coordinate(1.5f, 2.0f, 3.0f);
    ModelCoordinate* again = b.Coordinate(1.5f, 2.0f, -3.0f);
    // The count is of records, not of places: the third call finds a match and still adds a
    // record.
    EXPECT_EQ(b.coordinates, 3);
    // The sign bit does not reach the bucket: the two differing positions share a chain.
    EXPECT_EQ(a->link, reinterpret_cast<uintptr_t>(other) | kCoordinateChainBit);
    // A link with the chain bit names the next coordinate of the bucket, not a representative. So
    // this one stands for itself although its link is not zero.
    EXPECT_EQ(RepresentativeCoordinate(a), a);
    EXPECT_EQ(RepresentativeCoordinate(other), other);
    // For a repeat the link is the bare address of its first, with the chain bit clear; that bit
    // alone tells the two uses of the field apart.
    EXPECT_EQ(again->link, reinterpret_cast<uintptr_t>(a));
    EXPECT_NE(other->link, reinterpret_cast<uintptr_t>(a));
    EXPECT_EQ(RepresentativeCoordinate(again), a);
    EXPECT_TRUE(SameCoordinate(again, a));
    EXPECT_FALSE(SameCoordinate(other, a));
    // A new record every time, the newest lowest.
    EXPECT_LT(again, other);
    EXPECT_LT(other, a);
}

TEST_F(ModelBuildingTest, CoordinatesOfDifferentGroupsAreNeverMatched)
{
    GroupUnderConstruction first;
    ASSERT_TRUE(first.Make());
    ModelCoordinate* a = first.Coordinate(1, 1, 1);
    first.Polygon({a});
    // Closing ends the life of the group's matching data, so the same position in the next group
    // has to start afresh.
    first.Close();
    GroupUnderConstruction second;
    ASSERT_TRUE(second.Make());
    ModelCoordinate* b = second.Coordinate(1, 1, 1);
    // Zero means both the first of its kind and the end of its chain, which is what the first
    // coordinate of a group must get.
    EXPECT_EQ(b->link, 0u);
    EXPECT_FALSE(SameCoordinate(a, b));
}

TEST_F(ModelBuildingTest, NegativeZeroMatchesZeroAndIsStoredAsZero)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* zero = b.Coordinate(0.0f, 0.0f, 0.0f);
    // The bit patterns differ, 0x80000000 against 0, so matching by bits would keep the two apart
    // unless the sign of a zero is dropped first.
    ModelCoordinate* negative = b.Coordinate(-0.0f, 0.0f, -0.0f);
    EXPECT_EQ(negative->link, reinterpret_cast<uintptr_t>(zero));
    EXPECT_FALSE(std::signbit(negative->position[0]));
    EXPECT_FALSE(std::signbit(negative->position[2]));
}

TEST_F(ModelBuildingTest, ExactMatchingLooksAtFewCoordinatesHoweverLongAChainGrows)
{
    // Bit patterns that add up to the same key put every position in one bucket: walking
    // that chain for each new coordinate would look at some 3e8 coordinates.
    FreeModelMemory();
    // The size is read when the block is allocated, so it is set between freeing and allocating.
    // The 40,000 records made below have to fit.
    fState->memorySize = 0x800000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    const int distinct = 20000;
    // What x gains in its bit pattern y loses, so the sum stays the same. For i = 1 it is
    // 0x3F800040 + 0x3FFFFFC0 = 0x7F800000, just as for i = 0, where it is 0x3F800000 +
    // 0x40000000.
    auto at = [](int i, float* x, float* y) {
        const uint32_t xBits = 0x3F800000u + uint32_t(i) * 64u;
        const uint32_t yBits = 0x40000000u - uint32_t(i) * 64u;
        std::memcpy(x, &xBits, sizeof xBits);
        std::memcpy(y, &yBits, sizeof yBits);
    };
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    const uint64_t before = ExactHashComparisons();
    std::vector<ModelCoordinate*> firsts, repeats;
    for (int i = 0; i < distinct; ++i) {
        float x, y;
        at(i, &x, &y);
        firsts.push_back(b.Coordinate(x, y, 0));
    }
    // The repeats run backwards, so repeats[0] belongs to the last position and repeats[distinct -
    // 1 - i] to firsts[i]. Their z is -0.0 where the firsts had 0, so the quick search has to drop
    // the sign of zero as well.
    for (int i = distinct - 1; i >= 0; --i) {
        float x, y;
        at(i, &x, &y);
        repeats.push_back(b.Coordinate(x, y, -0.0f));
    }
    ASSERT_FALSE(IsAborted());
    // The bound allows eight comparisons for each of the 40,000 calls, 320,000 in all, far below
    // what walking the chain would take.
    EXPECT_LT(ExactHashComparisons() - before, uint64_t(8 * 2 * distinct));

    // The links are those of the walk along the one chain: each first of its kind names
    // the next, each repeat its first.
    for (int i = 0; i + 1 < distinct; ++i)
        ASSERT_EQ(firsts[size_t(i)]->link,
                  reinterpret_cast<uintptr_t>(firsts[size_t(i) + 1]) | kCoordinateChainBit)
            << i;
    // The chain grows at its end, so the coordinate made last has nothing after it.
    EXPECT_EQ(firsts.back()->link, 0u);
    for (int i = 0; i < distinct; ++i)
        ASSERT_EQ(repeats[size_t(distinct - 1 - i)]->link, reinterpret_cast<uintptr_t>(firsts[size_t(i)]))
            << i;

    // The next group knows none of them.
    b.Close();
    // The group has coordinates but no polygon, so discarding it gives its memory back before the
    // next group is made.
    b.Discard();
    GroupUnderConstruction next;
    ASSERT_TRUE(next.Make());
    float x, y;
    // Position 7 was among those of the group just discarded. A zero link shows that no entry of
    // the old index is found any more.
    at(7, &x, &y);
    ModelCoordinate* again = next.Coordinate(x, y, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->link, 0u);
}

TEST_F(ModelBuildingTest, ANewCoordinateStartsWithItsPositionAsTextureAndNoBasis)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* c = b.Coordinate(4, 5, 6);
    EXPECT_EQ(c->colour, 0xFFFFFFFFu);
    EXPECT_EQ(c->texture[0], 4.0f);
    EXPECT_EQ(c->texture[2], 6.0f);
    EXPECT_EQ(c->normal[1], 0.0f);
    EXPECT_FALSE(IsVertexBasisSet(*c));
    // The first record ends exactly at the top of the block. Later ones follow below it at the
    // same spacing, which is what lets the code reach them by index from the top.
    EXPECT_EQ(reinterpret_cast<char*>(c), gModelMemory.topBase - kCoordinateRecordSize);
}

TEST_F(ModelBuildingTest, InfiniteAndUndefinedPositionsAreDroppedSilently)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    const float bad[] = {std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float v : bad) {
        // A null answer is not an error: the run goes on, and a polygon later given this null is
        // dropped in its turn.
        EXPECT_EQ(b.Coordinate(1, v, 2), nullptr);
        EXPECT_EQ(b.Coordinate(v, 0, 0), nullptr);
    }
    EXPECT_EQ(b.coordinates, 0);
    EXPECT_FALSE(IsAborted());
    // The top has not moved, so a declined position costs no memory and leaves no gap between the
    // records around it.
    EXPECT_EQ(gModelMemory.top, gModelMemory.topBase);
}

TEST_F(ModelBuildingTest, WeldingJoinsNeighboursCloserThanTheTolerance)
{
    Weld(0.01);
    // With cells 0.01 wide, 0.999 and 1.0049 lie in cells 99 and 100 but 0.0059 apart, so they
    // weld. 1.0 and 1.011 are 0.011 apart and do not. -0.004 and 0.004 fall into cells -1 and 0
    // and are 0.008 apart, so the search must cross zero as well.
    const struct {
        float first;
        float second;
        bool welded;
    } cases[] = {
        {0.999f, 1.0049f, true},  // different cells, neighbours
        {1.0f, 1.011f, false},
        {1.0f, 1.0f, true},
        {-0.004f, 0.004f, true},
        {5.0f, 5.02f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        // The pairs need separate groups: 1.0 of the second case would lie within the tolerance of
        // both records of the first.
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        ModelCoordinate* first = b.Coordinate(c.first, 2.0f, 3.0f);
        ModelCoordinate* second = b.Coordinate(c.second, 2.0f, 3.0f);
        EXPECT_EQ(SameCoordinate(first, second), c.welded);
        EXPECT_EQ(second->position[0], c.second);  // welding keeps each record's own position
    }
}

TEST_F(ModelBuildingTest, AWeldWithSeveralCandidatesTakesTheMostRecent)
{
    Weld(0.01);
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* older = b.Coordinate(1.000f, 0, 0);
    ModelCoordinate* newer = b.Coordinate(1.015f, 0, 0);
    ASSERT_FALSE(SameCoordinate(older, newer));
    // This lies 0.008 from the older and 0.007 from the newer, so both are within 0.01, while
    // those two are 0.015 apart and did not join. One record links to one representative, here the
    // later of the two.
    ModelCoordinate* between = b.Coordinate(1.008f, 0, 0);
    EXPECT_EQ(RepresentativeCoordinate(between), newer);
}

TEST_F(ModelBuildingTest, WeldingWithoutATolerancematchesExactly)
{
    Weld(0.01);
    // Exact matching stays switched off, so the welding setting meets a tolerance of zero. With
    // the tolerance of 0.01 the 2.001 below would have joined 2; with zero, a match takes equal
    // positions.
    fState->weldTolerance = 0.0;
    fState->weldScale = 0.0;
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* a = b.Coordinate(2, 2, 2);
    ModelCoordinate* c = b.Coordinate(2.001f, 2, 2);
    ModelCoordinate* same = b.Coordinate(2, 2, 2);
    EXPECT_FALSE(SameCoordinate(a, c));
    EXPECT_TRUE(SameCoordinate(a, same));
}

// The welding rule walked along every earlier coordinate: a new position welds to the most
// recent first-of-its-kind coordinate within the tolerance that lies in the bucket of one of
// the 27 cells around it; one without a candidate joins its own cell's chain at the end.
struct PlainWeld {
    // The tolerance, compared per axis, and the factor that turns a position into a cell number.
    // Both are single precision, and callers narrow their doubles to them, so that rounding at the
    // limits is the same as for the positions.
    float t, s;
    struct Entry {
        float p[3];
        uint32_t bucket;  // of its own cell
        size_t next;      // next of its chain; 0 at the end (entries are numbered from 1)
    };
    std::vector<Entry> firsts{Entry{}};  // entry 0 stands for no coordinate
    // The last entry of each bucket's chain, or 0 while the bucket is empty. That works because
    // real entries are numbered from 1.
    std::vector<size_t> tails = std::vector<size_t>(65536, 0);

    // Adds the bit patterns of the three cell numbers and keeps bits 8 to 23 of the sum. The sign,
    // bit 31, falls outside the mask: 1.0 is 0x3F800000 and -1.0 is 0xBF800000, and with two zeros
    // both give bucket 0x8000. A sum that wraps round loses nothing that the mask would have kept.
    static uint32_t Bucket(float x, float y, float z)
    {
        uint32_t bx, by, bz;
        std::memcpy(&bx, &x, 4);
        std::memcpy(&by, &y, 4);
        std::memcpy(&bz, &z, 4);
        return ((bx + by + bz) >> 8) & 0xFFFF;
    }
    // The candidate (an index of `firsts`), or 0 after chaining the position.
    size_t Add(const float p[3])
    {
        // The cell numbers stay floats and are never turned into integers, so a far position times
        // a large scale cannot overflow. Rounding down, not towards zero, puts -0.4 into cell -1
        // and 0.4 into cell 0.
        const float cell[3] = {std::floor(p[0] * s), std::floor(p[1] * s), std::floor(p[2] * s)};
        // Collects buckets rather than cells. An entry from a more distant cell counts as well if
        // its bucket happens to be one of these 27 and it is within the tolerance.
        std::vector<uint32_t> visited;
        for (float dx : {-1.0f, 1.0f, 0.0f})
            for (float dy : {-1.0f, 1.0f, 0.0f})
                for (float dz : {-1.0f, 1.0f, 0.0f})
                    visited.push_back(Bucket(cell[0] + dx, cell[1] + dy, cell[2] + dz));
        // Later entries lie lower in memory, so the most recent candidate wins.
        for (size_t i = firsts.size() - 1; i > 0; --i) {
            // The comparison is strict and made on each axis by itself, so the reach is a box, not
            // a ball, and a difference of exactly the tolerance does not weld. The bucket test
            // comes last because it searches a list.
            const Entry& e = firsts[i];
            if (std::fabs(e.p[0] - p[0]) < t && std::fabs(e.p[1] - p[1]) < t &&
                std::fabs(e.p[2] - p[2]) < t &&
                std::find(visited.begin(), visited.end(), e.bucket) != visited.end())
                return i;
        }
        // No candidate was found, so the position becomes a first of its kind and is filed under
        // its own cell, not under a neighbour's.
        const uint32_t bucket = Bucket(cell[0], cell[1], cell[2]);
        firsts.push_back(Entry{{p[0], p[1], p[2]}, bucket, 0});
        if (tails[bucket])
            firsts[tails[bucket]].next = firsts.size() - 1;
        // The former last entry has to be linked to the new one before this line overwrites its
        // number; the other way round the chain would be cut.
        tails[bucket] = firsts.size() - 1;
        return 0;
    }
};

TEST_F(ModelBuildingTest, CoordinatesMadeInABatchAreThoseOfSingleCalls)
{
    // Repeats near and far apart, -0.0, and an infinity that is declined; exact and welding.
    std::vector<std::array<float, 3>> positions;
    // The first coordinate repeats after 37 positions and the second after 11, so a whole position
    // returns after 407: number 407 is number 0 again. Positions 111 apart share x and mostly
    // differ by 0.5 in y, which welds under the tolerance of 0.6 but not under exact matching.
    for (int i = 0; i < 700; ++i)
        positions.push_back({float(i % 37), float(i % 11) * 0.5f, i % 5 == 0 ? -0.0f : 0.0f});
    positions[400][1] = std::numeric_limits<float>::infinity();
    for (const double tolerance : {0.0, 0.6}) {
        SCOPED_TRACE(tolerance);
        fState->exactMatching = tolerance > 0.0 ? 0 : 1;
        fState->weldTolerance = tolerance;
        fState->weldScale = tolerance > 0.0 ? 1.0 / tolerance : 0.0;
        // Links as numbers: the place of the coordinate named, from the group's first.
        auto links = [&](const std::vector<ModelCoordinate*>& made, const ModelCoordinate* top) {
            std::vector<long long> out;
            for (const ModelCoordinate* c : made) {
                if (!c || c->link == 0) {
                    out.push_back(c ? 0 : -1);
                    continue;
                }
                // The chain bit sits in the address itself and has to be cleared before the link
                // can be used as a pointer.
                const auto* named =
                    reinterpret_cast<const ModelCoordinate*>(c->link & ~kCoordinateChainBit);
                // The first record lies one below the top, so places start at 1 and their doubles
                // at 2. No real link can therefore be taken for the 0 of an empty link or the -1
                // of a declined position.
                out.push_back((long long)(top - named) * 2 + (long long)(c->link & kCoordinateChainBit));
            }
            return out;
        };
        GroupUnderConstruction single;
        ASSERT_TRUE(single.Make());
        std::vector<ModelCoordinate*> one;
        for (const auto& p : positions)
            one.push_back(single.Coordinate(p[0], p[1], p[2]));
        // The links have to be read now: discarding the group gives back the memory the records
        // lie in, and the batch then builds there.
        const std::vector<long long> expected = links(one, single.coordinateStart);
        single.Close();
        single.Discard();

        GroupUnderConstruction batch;
        ASSERT_TRUE(batch.Make());
        std::vector<ModelCoordinate*> many(positions.size());
        // The cast treats the vector's arrays as rows of three floats and relies on std::array
        // adding nothing to them. The answer is the number of positions dealt with, so it includes
        // the declined one.
        EXPECT_EQ(NewCoordinates(&batch.coordinates,
                                 reinterpret_cast<const float(*)[3]>(positions.data()),
                                 int32_t(positions.size()), many.data()),
                  int32_t(positions.size()));
        // The infinity at place 400 was handled but made no record, hence 699 coordinates for 700
        // positions, with a null in the list at that place.
        EXPECT_EQ(batch.coordinates, int32_t(positions.size()) - 1);
        EXPECT_EQ(many[400], nullptr);
        EXPECT_EQ(links(many, batch.coordinateStart), expected);
        batch.Close();
        batch.Discard();
    }
}

TEST_F(ModelBuildingTest, WeldingFindsWhatTheRuleFindsOnRandomPointSets)
{
    FreeModelMemory();
    fState->memorySize = 0x800000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    uint32_t seed = 2024;
    // The seed is fixed, so a failure comes back on the next run. Dropping the low 8 bits leaves
    // 24, and dividing by 2^24 keeps the result below 1, which the index computed from it further
    // down relies on.
    auto random = [&seed]() {  // in [0, 1)
        seed = seed * 1103515245u + 12345u;
        return double(seed >> 8) / double(1u << 24);
    };
    // In most sets a cell is as wide as the tolerance, but not in the last two: 0.01 * 150 is 1.5
    // cells and 0.05 * 100 is 5. There a point can be within the tolerance and yet outside the 27
    // cells, and is then not to be found. At 9.0e6 with scale 1000 the cell numbers reach 9e9,
    // more than 32 bits hold.
    const struct {
        const char* what;
        double tolerance, scale;
        double origin, spread;  // positions lie in [origin, origin + spread) on each axis
        bool onCellEdges;       // put on a cell boundary, or a rounding off it
    } sets[] = {
        {"dense cluster", 0.01, 100.0, -0.2, 0.4, false},
        {"cell edges", 0.001, 1000.0, -0.05, 0.1, true},
        {"coarse cells", 2.5, 0.4, -40.0, 80.0, false},
        {"coarse cell edges", 0.3, 1.0 / 0.3, -6.0, 12.0, true},
        {"far from the origin", 0.001, 1000.0, 3000.0, 0.5, true},
        {"beyond the indexed cells", 0.001, 1000.0, 9.0e6, 0.05, false},
        {"scale finer than the tolerance", 0.01, 150.0, 0.0, 0.6, false},
        {"tolerance of many cells", 0.05, 100.0, 0.0, 1.5, false},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.what);
        fState->exactMatching = 0;
        fState->weldTolerance = set.tolerance;
        fState->weldScale = set.scale;
        PlainWeld plain{float(set.tolerance), float(set.scale)};
        // The null in front keeps this list numbered like the one in PlainWeld, whose entry 0 also
        // stands for none.
        std::vector<ModelCoordinate*> firsts{nullptr};
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        for (int i = 0; i < 3000; ++i) {
            float p[3];
            for (float& v : p) {
                double x = set.origin + random() * set.spread;
                if (set.onCellEdges) {
                    // Rounding down to a whole cell and dividing back puts the value on a
                    // boundary, where the smallest error decides which cell it falls into.
                    x = std::floor(x * set.scale) / set.scale;
                    // Gives -2 to 2 steps of the last binary digit, so the point lies just below,
                    // on or just above the boundary.
                    const int nudge = int(random() * 5.0) - 2;  // a few ulps either way
                    float f = float(x);
                    for (int k = 0; k < std::abs(nudge); ++k)
                        f = std::nextafter(f, nudge < 0 ? -1e30f : 1e30f);
                    v = f;
                } else {
                    v = float(x);
                }
            }
            // Every so often a position again, or one a hair away.
            if (i > 0 && random() < 0.1) {
                // The index runs from 1 to the last entry, never to the null at 0, and there is an
                // entry to choose since the very first coordinate finds nothing to weld to. Moving
                // y up by one binary digit keeps the point from being a mere bitwise repeat.
                const float* again = firsts[1 + size_t(random() * double(firsts.size() - 1))]->position;
                p[0] = again[0];
                p[1] = std::nextafter(again[1], 1e30f);
                p[2] = again[2];
            }
            // Both sides must see the same positions in the same order, once each. One call more
            // or less here would shift the numbering that firsts shares with the plain rule.
            const size_t expected = plain.Add(p);
            ModelCoordinate* c = b.Coordinate(p[0], p[1], p[2]);
            ASSERT_NE(c, nullptr);
            if (expected) {
                ASSERT_EQ(c->link, reinterpret_cast<uintptr_t>(firsts[expected])) << "coordinate " << i;
            } else {
                // A new first either ends its chain or names the next entry with the chain bit. A
                // bare address would mean it had been welded to something the rule did not find.
                ASSERT_TRUE(c->link == 0 || (c->link & kCoordinateChainBit)) << "coordinate " << i;
                firsts.push_back(c);
            }
        }
        // The chains are those of the rule.
        for (size_t i = 1; i < firsts.size(); ++i) {
            // This can be checked only after the last position, because a later first changes the
            // link of the one before it in its bucket.
            const size_t next = plain.firsts[i].next;
            ASSERT_EQ(firsts[i]->link,
                      next ? reinterpret_cast<uintptr_t>(firsts[next]) | kCoordinateChainBit : 0u)
                << "first " << i;
        }
        b.Close();
        b.Discard();
        ASSERT_FALSE(IsAborted());
    }
}

TEST_F(ModelBuildingTest, WeldingLooksAtFewCoordinatesHoweverLongAChainGrows)
{
    // Cells whose bit patterns add up to one key share one bucket: walking that chain for
    // each new coordinate would look at some 2e8 coordinates.
    FreeModelMemory();
    fState->memorySize = 0x800000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    fState->exactMatching = 0;
    fState->weldTolerance = 0.5;
    fState->weldScale = 2.0;
    const int distinct = 20000;
    const float base = 2097152.0f;  // 2^21: whole numbers 4 bit patterns apart
    // Times the scale of 2 these fall in the middle of cells base + i and base + 60000 - i. One
    // number rises as the other falls, both in a range where the steps are even, so their bit
    // patterns keep one sum.
    auto at = [&](int i, float* x, float* y) {
        *x = (base + float(i) + 0.5f) / 2.0f;
        *y = (base + float(3 * distinct - i) + 0.5f) / 2.0f;
    };
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    const uint64_t before = WeldHashComparisons();
    std::vector<ModelCoordinate*> firsts;
    for (int i = 0; i < distinct; ++i) {
        float x, y;
        // Going by two puts neighbouring firsts 1.0 apart in x and in y, twice the tolerance.
        at(2 * i, &x, &y);  // every other cell, so that no two are within the tolerance
        firsts.push_back(b.Coordinate(x, y, 0.25f));
    }
    for (int i = 0; i < distinct; ++i) {
        float x, y;
        at(2 * i, &x, &y);
        // The shift of 0.125 stays inside the same cell and within the tolerance of 0.5. The
        // nearest other first is 0.875 away, so firsts[i] is the one possible match.
        ModelCoordinate* near = b.Coordinate(x + 0.125f, y, 0.25f);
        ASSERT_EQ(near->link, reinterpret_cast<uintptr_t>(firsts[size_t(i)])) << i;
    }
    ASSERT_FALSE(IsAborted());
    // The allowance is 40 comparisons for each of 40,000 calls, 1.6 million in all. It is wider
    // than for exact matching because a weld has to look into neighbouring cells too.
    EXPECT_LT(WeldHashComparisons() - before, uint64_t(40 * 2 * distinct));
    for (int i = 0; i + 1 < distinct; ++i)
        ASSERT_EQ(firsts[size_t(i)]->link,
                  reinterpret_cast<uintptr_t>(firsts[size_t(i) + 1]) | kCoordinateChainBit)
            << i;
}

// Filing polygons

TEST_F(ModelBuildingTest, AQuadWithTwoEqualNeighboursBecomesATriangle)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* p = b.Coordinate(0, 0, 0);
    ModelCoordinate* q = b.Coordinate(1, 0, 0);
    ModelCoordinate* q2 = b.Coordinate(1, 0, 0);
    ModelCoordinate* r = b.Coordinate(0, 1, 0);
    ASSERT_TRUE(b.Polygon({p, q, q2, r}));
    EXPECT_EQ(b.polygons, 1);
    const ModelPolygon* polygon = b.polygonStart;
    // The second of the equal neighbours goes, so the polygon keeps q and not its repeat q2.
    EXPECT_EQ(Vertices(polygon), (std::vector<ModelCoordinate*>{p, q, r}));
    // The record was built for four vertices and has shrunk to three. The bottom has to follow, or
    // the next polygon would not start where NextPolygon looks for it.
    EXPECT_EQ(gModelMemory.bottom, reinterpret_cast<const char*>(NextPolygon(polygon)));
}

TEST_F(ModelBuildingTest, DegeneratePolygonsAreDroppedAndTheirBytesGivenBack)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* a = b.Coordinate(0, 0, 0);
    ModelCoordinate* a2 = b.Coordinate(0, 0, 0);
    ModelCoordinate* c = b.Coordinate(1, 0, 0);
    ModelCoordinate* d = b.Coordinate(1, 1, 0);
    char* const start = gModelMemory.bottom;
    // What counts is what is left after equal neighbours and spikes are gone. In {a, c, d, c} both
    // neighbours of a are c, so a goes, then one c that has become a neighbour of the other, and
    // two vertices are no face. A null vertex drops the polygon whatever the others are, even when
    // it is a line or a point.
    const struct {
        const char* what;
        std::vector<ModelCoordinate*> vertices;
    } cases[] = {
        {"a triangle with two equal vertices", {a, a2, c}},
        {"a fold-back", {a, c, a}},
        {"a point without a coordinate", {nullptr}},
        {"a line with a missing end", {a, nullptr}},
        {"a triangle with a missing vertex", {a, c, nullptr}},
        {"four vertices of one place", {a, a2, a, a2}},
        {"a quad folding back on itself", {a, c, d, c}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PtrQuad quad{int32_t(k.vertices.size()), 0, 0, {}};
        for (size_t i = 0; i < k.vertices.size(); ++i)
            quad.vertices[i] = k.vertices[i];
        EXPECT_FALSE(PtrQuadPoly(&b.polygons, quad));
        EXPECT_EQ(b.polygons, 0);
        // The bytes taken for the attempt are returned, so the next case starts at the same place.
        EXPECT_EQ(gModelMemory.bottom, start);
    }
    EXPECT_FALSE(IsAborted());
}

TEST_F(ModelBuildingTest, ALineOfOnePlaceBecomesAPoint)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* a = b.Coordinate(3, 3, 3);
    ModelCoordinate* a2 = b.Coordinate(3, 3, 3);
    // Two equal ends leave one vertex. A line may shrink to a point in this way, whereas a face
    // that falls below three vertices is dropped.
    ASSERT_TRUE(b.Polygon({a2, a}));
    EXPECT_EQ(b.polygonStart->vertexCount, 1);
    EXPECT_EQ(gModelMemory.bottom, reinterpret_cast<char*>(b.polygonStart) + PolygonRecordSize(1));
}

TEST_F(ModelBuildingTest, SpikesGoButStraightRunsStay)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* p0 = b.Coordinate(0, 0, 0);
    ModelCoordinate* p1 = b.Coordinate(2, 0, 0);
    ModelCoordinate* tip = b.Coordinate(4, 0, 0);
    ModelCoordinate* p3 = b.Coordinate(3, 0, 0);
    ModelCoordinate* p4 = b.Coordinate(2, 2, 0);
    ModelPolygon* spiky = b.Filed({p0, p1, tip, p3, p4});
    ASSERT_NE(spiky, nullptr);
    // At the tip, x = 4, the edges from 2 and from 3 arrive in the same direction, so it is a
    // spike. Once it is gone, p1 lies between 0 and 3 with its edges in opposite directions, which
    // is a straight run, and it stays.
    EXPECT_EQ(Vertices(spiky), (std::vector<ModelCoordinate*>{p0, p1, p3, p4}));
    EXPECT_EQ(gModelMemory.bottom, reinterpret_cast<char*>(NextPolygon(spiky)));

    ModelCoordinate* mid = b.Coordinate(1, 0, 0);
    // Here mid, at x = 1, lies between 0 and 2 on a straight line. It adds nothing to the shape
    // but is kept, since a vertex goes only where the outline turns back on itself.
    ModelPolygon* straight = b.Filed({p0, mid, p1, p4});
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->vertexCount, 4);
    EXPECT_EQ(b.polygons, 2);
}

TEST_F(ModelBuildingTest, APolygonStartsAtItsOldestCoordinate)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* oldest = b.Coordinate(0, 0, 0);
    ModelCoordinate* middle = b.Coordinate(1, 0, 0);
    ModelCoordinate* newest = b.Coordinate(0, 1, 0);
    ModelCoordinate* copyOfOldest = b.Coordinate(0, 0, 0);  // its representative is the oldest
    ASSERT_TRUE(b.Polygon({middle, newest, oldest}));
    // The vertices are turned round, not sorted: middle, newest, oldest becomes oldest, middle,
    // newest, so the winding and with it the side the face shows are unchanged.
    EXPECT_EQ(Vertices(b.polygonStart), (std::vector<ModelCoordinate*>{oldest, middle, newest}));
    // Taken before the second polygon exists: this is the address at which it will be built.
    ModelPolygon* second = NextPolygon(b.polygonStart);
    ASSERT_TRUE(b.Polygon({newest, copyOfOldest, middle}));
    // The copy is the youngest record, yet it comes first because age is judged by its
    // representative. The entry still holds the copy itself, so its own texture and normal are not
    // lost.
    EXPECT_EQ(Vertices(second), (std::vector<ModelCoordinate*>{copyOfOldest, middle, newest}));
}

TEST_F(ModelBuildingTest, PolygonsByPositionMakeTheirOwnCoordinates)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    // The positions are given axis by axis, so the first vertex is (0, 0, 2). The 9s stand in the
    // fourth slot, which a count of 3 must leave unread.
    CoordQuad quad{3, 0xFF102030, 0, {0, 1, 0, 9}, {0, 0, 1, 9}, {2, 2, 2, 9}};
    ASSERT_TRUE(CoordQuadPoly(&b.coordinates, &b.polygons, quad));
    EXPECT_EQ(b.coordinates, 3);
    EXPECT_EQ(b.polygons, 1);
    EXPECT_EQ(b.polygonStart->colour, 0xFF102030u);
    EXPECT_EQ(b.polygonStart->flags, 0u);
    EXPECT_EQ(PolygonVertices(b.polygonStart)[0].coordinate->position[2], 2.0f);
}

TEST_F(ModelBuildingTest, AnIndexOutsideTheTableIsReportedAndEntryZeroStandsIn)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    // The entries of a braced list are evaluated from left to right, so table[0] is the oldest
    // coordinate and the polygon below is turned to begin with it: 2, 1, 0 becomes 0, 2, 1.
    ModelCoordinate* table[3] = {b.Coordinate(0, 0, 0), b.Coordinate(1, 0, 0), b.Coordinate(0, 1, 0)};
    IndexQuad good{3, 0, 0, {2, 1, 0, 0}};
    ASSERT_TRUE(IndexQuadPoly(table, 3, &b.polygons, good));
    EXPECT_EQ(Vertices(b.polygonStart), (std::vector<ModelCoordinate*>{table[0], table[2], table[1]}));

    // With three entries the valid indices are 0 to 2, so 3 is the first one outside.
    IndexQuad bad{3, 0, 0, {0, 3, 1, 0}};
    char* const before = gModelMemory.bottom;
    EXPECT_FALSE(IndexQuadPoly(table, 3, &b.polygons, bad));
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(LastText(), "Vertex out of range");
    EXPECT_EQ(LastErrorCode(), 3);
    // The refused polygon was laid down at the old bottom, and its bytes can still be looked at
    // there. They show that the bad index was replaced and not used to read past the table.
    const ModelPolygon* built = reinterpret_cast<const ModelPolygon*>(before);
    EXPECT_EQ(PolygonVertices(built)[1].coordinate, table[0]);
}

TEST_F(ModelBuildingTest, AnEmptyTableGivesNoCoordinateToStandIn)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    IndexQuad quad{2, 0, 0, {0, 0, 0, 0}};
    EXPECT_FALSE(IndexQuadPoly(nullptr, 0, &b.polygons, quad));
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(b.polygons, 0);
}

TEST_F(ModelBuildingTest, DescriptionsWithVertexCountsOutsideOneToFourBuildNothing)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* a = b.Coordinate(0, 0, 0);
    char* const bottom = gModelMemory.bottom;
    char* const top = gModelMemory.top;
    // Takes the values next to the valid range and both ends of int32_t, where a record size
    // worked out from the count would overflow or turn negative.
    const int32_t counts[] = {0, -1, 5, 0x7FFFFFFF, int32_t(0x80000000)};
    ModelCoordinate* table[1] = {a};
    for (int32_t n : counts) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(PtrQuadPoly(&b.polygons, PtrQuad{n, 0, 0, {a, a, a, a}}));
        EXPECT_FALSE(CoordQuadPoly(&b.coordinates, &b.polygons, CoordQuad{n, 0, 0, {}, {}, {}}));
        EXPECT_FALSE(IndexQuadPoly(table, 1, &b.polygons, IndexQuad{n, 0, 0, {}}));
    }
    // Neither end of the memory has moved, so the count is refused before any coordinate or
    // polygon is begun, and without aborting the run.
    EXPECT_EQ(gModelMemory.bottom, bottom);
    EXPECT_EQ(gModelMemory.top, top);
    EXPECT_EQ(b.polygons, 0);
    EXPECT_EQ(b.coordinates, 1);
    EXPECT_FALSE(IsAborted());
}

TEST_F(ModelBuildingTest, APolygonWhoseCountRunsPastTheBottomIsNotFiled)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    ModelCoordinate* a = b.Coordinate(0, 0, 0);
    void* memory = nullptr;
    ASSERT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(3)), &memory));
    ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
    polygon->vertexCount = 1000;  // claims more entries than were built
    PolygonVertices(polygon)[0] = ModelVertex{0, a};
    // The claimed 1000 entries would end far beyond the bottom, so the entries cannot be walked.
    // The call clears the caller's pointer and takes the bottom back to where the record began.
    EXPECT_FALSE(InsertPolygon(&polygon, &b.polygons));
    EXPECT_EQ(polygon, nullptr);
    EXPECT_EQ(b.polygons, 0);
    EXPECT_EQ(gModelMemory.bottom, static_cast<char*>(memory));
}

// The spike removal the plain way: pass after pass from the first vertex, the first spike goes.
std::vector<ModelCoordinate*> SpikesRemovedByPasses(std::vector<ModelCoordinate*> v)
{
    // Gives the direction between two points in double precision. Points in one place have no
    // direction, and dividing by a length of 0 would give NaN, so (0, 0, 1) is used instead.
    auto unit = [](const float* to, const float* from, double out[3]) {
        double x = double(to[0]) - from[0], y = double(to[1]) - from[1], z = double(to[2]) - from[2];
        const double length = std::sqrt(x * x + y * y + z * z);
        if (length == 0.0) {
            x = 0, y = 0, z = 1;
        } else {
            x /= length, y /= length, z /= length;
        }
        out[0] = x, out[1] = y, out[2] = z;
    };
    for (;;) {
        const size_t n = v.size();
        // Fewer than three vertices have no corner that could fold back; this is also what ends
        // the removal for an outline that collapses altogether.
        if (n < 3)
            return v;
        size_t spike = n;
        for (size_t i = 0; i < n && spike == n; ++i) {
            // Adding n before taking the remainder keeps the unsigned index from going below zero:
            // for i = 0 and n = 5 it gives 4, the last vertex.
            ModelCoordinate* before = v[(i + n - 1) % n];
            ModelCoordinate* after = v[(i + 1) % n];
            double u[3], w[3];
            unit(v[i]->position, before->position, u);
            unit(v[i]->position, after->position, w);
            // Both directions point to the vertex, so a cosine of 1 means the outline returns the
            // way it came, and -1 a straight run. A margin of 1e-12 in the cosine is an angle of
            // about 1.4e-6 radians.
            if (SameCoordinate(v[i], before) || 1.0 - (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) < 1e-12)
                spike = i;
        }
        if (spike == n)
            return v;
        // After a removal the neighbours have new edges and may be spikes themselves, even ones
        // before this place, so the search begins again at the first vertex.
        v.erase(v.begin() + ptrdiff_t(spike));
    }
}

TEST_F(ModelBuildingTest, SpikeRemovalMatchesPassesFromTheStartOnRandomPolygons)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    // Few places on a line and a square, so that repeats, fold-backs and straight runs abound.
    std::vector<ModelCoordinate*> places;
    for (int i = 0; i < 6; ++i)
        places.push_back(b.Coordinate(float(i % 3), float(i / 3 % 2), 0));
    places.push_back(b.Coordinate(0, 0, 0));  // a second record of a place
    // Places a hair off the line and the square, so that corners come near folding back
    // at every degree of nearness.
    for (const float off : {1e-7f, 1e-5f, 3e-3f, 0.03f})
        places.push_back(b.Coordinate(3.0f, off, off * 0.5f));
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 400; ++round) {
        // Between 3 and 42 vertices are drawn from just 11 places, so equal neighbours and
        // fold-backs come up all the time.
        const int32_t n = 3 + int32_t(next(40));
        std::vector<ModelCoordinate*> vertices;
        for (int32_t i = 0; i < n; ++i)
            vertices.push_back(places[next(uint32_t(places.size()))]);
        void* memory = nullptr;
        ASSERT_TRUE(AllocFromBottom(int32_t(PolygonRecordSize(n)), &memory));
        // The record is filled in by hand and not filed, so RemoveSpikes meets the vertices in the
        // order drawn, before any turning to the oldest coordinate.
        ModelPolygon* polygon = static_cast<ModelPolygon*>(memory);
        polygon->vertexCount = n;
        // Each entry carries its place in the outline beside the coordinate; the comparison below
        // looks at the coordinates alone.
        for (int32_t i = 0; i < n; ++i)
            PolygonVertices(polygon)[i] = ModelVertex{uint32_t(i), vertices[size_t(i)]};
        const int32_t removed = RemoveSpikes(polygon);
        const std::vector<ModelCoordinate*> expected = SpikesRemovedByPasses(vertices);
        ASSERT_EQ(Vertices(polygon), expected) << "round " << round;
        EXPECT_EQ(removed, n - int32_t(expected.size()));
        // Nothing was filed, so taking the bottom back is enough to let the 400 rounds use the
        // same bytes.
        gModelMemory.bottom = static_cast<char*>(memory);
    }
}

TEST_F(ModelBuildingTest, ManyGroupsOfOneNameAreNumberedInTurn)
{
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        // One point is enough to make the group count as filled.
        b.Polygon({b.Coordinate(0, 0, 0)});
        b.Close(i == 1 ? "Leg 3" : "leg");
    }
    FinishGroups();
    std::vector<std::string> display;
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next)
        display.push_back(Name(g->displayName));
    ASSERT_EQ(display.size(), size_t(count));
    EXPECT_EQ(display[0], "leg");
    EXPECT_EQ(display[1], "Leg 3");
    EXPECT_EQ(display[2], "leg 2");
    EXPECT_EQ(display[3], "leg 4");  // "leg 3" is taken by "Leg 3"
    // From the fourth group on the number equals the group's place, because the skipped 3 makes up
    // for the first group having no number: place 4 has "leg 4" and place 300 has "leg 300".
    EXPECT_EQ(display[count - 1], "leg " + std::to_string(count));
}

// Running out of memory

TEST_F(ModelBuildingTest, EveryBuildingCallStopsAtTheEndOfTheMemory)
{
    ModelMemory& m = gModelMemory;
    struct Case {
        const char* what;
        const char* message;
        std::function<bool(GroupUnderConstruction&)> build;
    };
    const Case cases[] = {
        {"coordinates", "Out of memory creating coordinate",
         [](GroupUnderConstruction& b) { return b.Coordinate(1, 2, 3) != nullptr; }},
        {"points", "Out of memory creating PtrQuadPoly",
         [](GroupUnderConstruction& b) {
             // Uses the coordinate made before the loop, so that polygons alone fill the memory
             // and the message is theirs.
             return PtrQuadPoly(&b.polygons, PtrQuad{1, 0, 0, {GroupCoordinate(b.group, 0)}});
         }},
        {"quads by position", "Out of memory creating CoordQuadPoly",
         [](GroupUnderConstruction& b) {
             // Each call makes four new coordinates and a polygon, so the memory is filled from
             // both ends at once.
             return CoordQuadPoly(&b.coordinates, &b.polygons,
                                  CoordQuad{4, 0, 0, {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}});
         }},
        {"chunks", "Out of memory adding chunk",
         [](GroupUnderConstruction& b) { return AddGroupChunk(b.group, 1, 1000, nullptr) != nullptr; }},
        {"groups", "Out of memory making group",
         [](GroupUnderConstruction& b) {
             // The helper object ends with each call, but the group it made stays in the memory
             // block, so repeated calls use it up.
             GroupUnderConstruction other;
             (void)b;
             return other.Make();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAborted();
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        ASSERT_NE(b.Coordinate(-1, -1, -1), nullptr);
        // Stops the loop should a call go on succeeding. As long as a success takes 16 bytes or
        // more, the memory must run out before this many.
        const int32_t limit = m.blockSize / 16 + 10;
        int32_t made = 0;
        while (made < limit && c.build(b))
            ++made;
        EXPECT_LT(made, limit);
        EXPECT_TRUE(IsAborted());
        EXPECT_EQ(LastText(), c.message);
        // The two ends may meet but not cross. If they did, coordinates and polygons would
        // overwrite each other.
        EXPECT_LE(m.bottom, m.top);
        EXPECT_GE(m.bottom, m.bottomBase);
        EXPECT_LE(m.top, m.topBase);
        FreeModelMemory();
    }
    // The last case leaves the block freed and the run aborted, so both are set right again before
    // the test ends.
    ClearAborted();
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
}

TEST_F(ModelBuildingTest, AChunkOfAnImpossibleSizeIsRefused)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    char* const bottom = gModelMemory.bottom;
    // The largest int32_t overflows as soon as a header is added or the size rounded up in 32
    // bits, and the other two are negative. All must be caught before the bottom is moved.
    const int32_t sizes[] = {0x7FFFFFFF, -1, int32_t(0x80000000)};
    for (int32_t size : sizes) {
        SCOPED_TRACE(size);
        ClearAborted();
        // Starts as a pointer that is not null, so the null found afterwards must have been
        // written by the refused call.
        void* data = &data;
        EXPECT_EQ(AddGroupChunk(b.group, 1, size, &data), nullptr);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(LastText(), "Out of memory adding chunk");
        EXPECT_EQ(gModelMemory.bottom, bottom);
    }
}

TEST_F(ModelBuildingTest, ChunksComeBeforeThePolygonsInTheirOrder)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    void* first = nullptr;
    void* second = nullptr;
    ModelGroupChunk* a = AddGroupChunk(b.group, 0x41414141, 3, &first);
    ModelGroupChunk* c = AddGroupChunk(b.group, 0x42424242, 16, &second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(b.group->firstChunk, a);
    EXPECT_EQ(b.group->lastChunk, c);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->next, nullptr);
    // The chunk keeps the size asked for, 3, although the memory behind it is aligned, so a reader
    // of the chunk sees no padding as data.
    EXPECT_EQ(a->size, 3);
    EXPECT_EQ(first, ChunkData(a));
    // Adding a chunk moves the start of the group's polygons along to the new bottom, so the first
    // polygon will follow directly after the last chunk.
    EXPECT_EQ(reinterpret_cast<char*>(b.group->polygons), gModelMemory.bottom);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gModelMemory.bottom) % kArenaAlignment, 0u);
}

// Closing groups

TEST_F(ModelBuildingTest, AClosedGroupIsNamedNumberedColouredAndCounted)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    // The group is counted when it is made, not when it is closed, which is why discarding an
    // empty one has to lower the count again.
    EXPECT_EQ(fState->groupCount, 1);
    EXPECT_EQ(b.group->attributes.groupColour, kGroupColourUnset);
    ModelCoordinate* p = b.Coordinate(0, 0, 0);
    ModelCoordinate* q = b.Coordinate(1, 0, 0);
    ModelCoordinate* r = b.Coordinate(0, 1, 0);
    ASSERT_TRUE(b.Polygon({p, q, r}, 0xFF112244));
    b.Close();
    ModelGroup* g = b.group;
    EXPECT_EQ(gModelMemory.firstGroup, g);
    EXPECT_EQ(gModelMemory.lastGroup, g);
    EXPECT_EQ(Name(g->info.name), "scene 1");
    EXPECT_EQ(g->info.groupNumber, 1);
    // The colour was unset until now and is taken at closing, here from the group's single
    // polygon.
    EXPECT_EQ(g->attributes.groupColour, 0xFF112244u);
    EXPECT_EQ(g->info.polygonCount, 1);
    EXPECT_EQ(g->info.coordinateCount, b.coordinates);
    EXPECT_EQ(fState->totalPolygons, 1);
    EXPECT_EQ(fState->totalCoordinates, b.coordinates);
    EXPECT_NE(g->info.flags & kGroupHasNormals, 0u);
    EXPECT_NE(g->info.flags & kGroupLargePolygonNormals, 0u);
    EXPECT_NE(g->info.timeStamp, 0u);
}

TEST_F(ModelBuildingTest, NamesComeFromTheDefaultOrTheFileAndLoseALeadingDoubleTilde)
{
    // A name already in the group wins over the default, and with neither the input name and a
    // number are used. The tildes are cut and remembered as a flag, except when nothing would be
    // left after them. Names hold 31 characters, so the last case ends in the middle of its word,
    // after "thirty-".
    const struct {
        const char* own;
        const char* defaultName;
        const char* name;
        bool tilde;
    } cases[] = {
        {"", "", "scene 1", false},
        {"", "Body", "Body", false},
        {"Wheel", "Body", "Wheel", false},
        {"~~Hidden", "", "Hidden", true},
        {"~~", "", "~~", false},
        {"", "a name much longer than thirty-one characters", "a name much longer than thirty-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAborted();
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        // Writes the name into the group before closing, as its length followed by the text. An
        // empty one gives length 0, which closing takes as no name.
        b.group->info.name[0] = (unsigned char)std::strlen(c.own);
        std::memcpy(b.group->info.name + 1, c.own, std::strlen(c.own));
        ModelCoordinate* p = b.Coordinate(0, 0, 0);
        ASSERT_TRUE(b.Polygon({p}));
        b.Close(c.defaultName);
        EXPECT_EQ(Name(b.group->info.name), c.name);
        EXPECT_EQ((b.group->info.flags & kGroupTildeName) != 0, c.tilde);
    }
}

TEST_F(ModelBuildingTest, AnEmptyGroupIsDiscardedWithItsCoordinates)
{
    GroupUnderConstruction kept;
    ASSERT_TRUE(kept.Make());
    kept.Polygon({kept.Coordinate(0, 0, 0)});
    kept.Close();
    // The group has a polygon, so this call must leave it alone; the pointer checked next would
    // otherwise be null.
    kept.Discard();
    ASSERT_NE(kept.group, nullptr);
    char* const bottom = gModelMemory.bottom;
    char* const top = gModelMemory.top;

    GroupUnderConstruction empty;
    ASSERT_TRUE(empty.Make());
    empty.Coordinate(5, 5, 5);
    empty.Coordinate(6, 6, 6);
    empty.Close();
    empty.Discard();
    EXPECT_EQ(empty.group, nullptr);
    EXPECT_EQ(fState->groupCount, 1);
    EXPECT_EQ(gModelMemory.lastGroup, kept.group);
    // The discarded group had been appended after this one, so the link to it must be cleared, or
    // a later walk over the groups would run into freed memory.
    EXPECT_EQ(kept.group->next, nullptr);
    EXPECT_EQ(gModelMemory.bottom, bottom);
    EXPECT_EQ(gModelMemory.top, top);
}

TEST_F(ModelBuildingTest, AnEmptyGroupWithDescendantsStaysAndShowsItsNameInParentheses)
{
    GroupUnderConstruction parent;
    ASSERT_TRUE(parent.Make());
    parent.group->info.childCount = 1;
    // A group without polygons but with descendants is still needed to hold them together, and
    // this count is what keeps Discard from removing it.
    parent.group->info.descendantCount = 1;
    parent.Close("Assembly");
    parent.Discard();
    ASSERT_NE(parent.group, nullptr);
    EXPECT_EQ(Name(parent.group->info.name), "(Assembly)");
    EXPECT_EQ(parent.group->attributes.groupColour, 0xFFFFFFFFu);

    GroupUnderConstruction wrapped;
    ASSERT_TRUE(wrapped.Make());
    const char* already = "(done)";
    wrapped.group->info.name[0] = 6;
    std::memcpy(wrapped.group->info.name + 1, already, 6);
    wrapped.group->info.descendantCount = 1;
    wrapped.Close();
    EXPECT_EQ(Name(wrapped.group->info.name), "(done)");

    GroupUnderConstruction longName;
    ASSERT_TRUE(longName.Make());
    longName.group->info.descendantCount = 1;
    // The given name has 32 characters and a name holds 31. The parentheses take two, so 29
    // characters remain, and the closing one is kept rather than cut off.
    longName.Close("abcdefghijklmnopqrstuvwxyz012345");
    EXPECT_EQ(Name(longName.group->info.name), "(abcdefghijklmnopqrstuvwxyz012)");
}

TEST_F(ModelBuildingTest, InSingleGroupModeEveryGroupJoinsTheFirst)
{
    fState->singleGroup = 1;
    for (int i = 0; i < 3; ++i) {
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        ModelCoordinate* p = b.Coordinate(float(i), 0, 0);
        ModelCoordinate* q = b.Coordinate(float(i), 1, 0);
        ASSERT_TRUE(b.Polygon({p, q}));
        b.Close("ignored");
        b.Discard();
        // After the first round Make hands out the existing group again, so closing and discarding
        // must neither end it nor count its polygons twice.
        EXPECT_EQ(b.group, gModelMemory.firstGroup);
    }
    ModelGroup* g = gModelMemory.firstGroup;
    EXPECT_EQ(g->next, nullptr);
    EXPECT_EQ(fState->groupCount, 1);
    EXPECT_EQ(g->info.polygonCount, 3);
    EXPECT_EQ(fState->totalPolygons, 3);
    EXPECT_EQ(Name(g->info.name), "scene");
    int32_t counts[5] = {0, 0, 0, 0, 0};
    CountPolygonKinds(g, counts);
    // The three lines have two vertices each and are counted at index 1, one less than their
    // number of vertices.
    EXPECT_EQ(counts[1], 3);
}

TEST_F(ModelBuildingTest, AnAbortedGroupClosesEmpty)
{
    GroupUnderConstruction b;
    ASSERT_TRUE(b.Make());
    b.Polygon({b.Coordinate(0, 0, 0)});
    // The abort comes between filling and closing. Close then sets the caller's counts to zero and
    // adds nothing to the totals, so Discard sees an empty group and removes it.
    SetAborted();
    b.Close();
    EXPECT_EQ(b.polygons, 0);
    EXPECT_EQ(b.coordinates, 0);
    EXPECT_EQ(fState->totalPolygons, 0);
    b.Discard();
    EXPECT_EQ(gModelMemory.firstGroup, nullptr);
    EXPECT_EQ(fState->groupCount, 0);
}

// Finishing the model

TEST_F(ModelBuildingTest, DisplayNamesAreMadeUniqueRegardlessOfCase)
{
    const char* names[] = {"Part", "PART", "Part", "part 2", "Other"};
    for (const char* name : names) {
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        b.Polygon({b.Coordinate(0, 0, 0)});
        b.Close(name);
    }
    FinishGroups();
    std::vector<std::string> display;
    std::vector<int32_t> indices;
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        display.push_back(Name(g->displayName));
        indices.push_back(g->index);
    }
    // "PART" clashes with "Part" and becomes "PART 2". The third finds 2 taken and becomes "Part
    // 3". "part 2" now clashes with a name that was itself made up, and gets a number of its own:
    // "part 2 2". Each keeps its own spelling.
    EXPECT_EQ(display, (std::vector<std::string>{"Part", "PART 2", "Part 3", "part 2 2", "Other"}));
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ModelBuildingTest, BoundsCoverTheCoordinatesTheMatricesAndTheSubtrees)
{
    // An assembly of two parts, the second moved by its matrix, and a lone part after them.
    GroupUnderConstruction assembly;
    ASSERT_TRUE(assembly.Make());
    // The groups carry no pointers to children at this point. The counts say that the next two
    // groups made belong to this one, so the order of making is part of the model, and
    // FinishGroups derives the parents from it.
    assembly.group->info.childCount = 2;
    assembly.group->info.descendantCount = 2;
    assembly.Close("Assembly");

    const float parts[3][2][3] = {
        {{0, 0, 0}, {1, 2, 3}},
        {{-1, -1, -1}, {0, 0, 0}},
        {{10, 10, 10}, {11, 11, 11}},
    };
    for (int i = 0; i < 3; ++i) {
        GroupUnderConstruction b;
        ASSERT_TRUE(b.Make());
        ModelCoordinate* p = b.Coordinate(parts[i][0][0], parts[i][0][1], parts[i][0][2]);
        ModelCoordinate* q = b.Coordinate(parts[i][1][0], parts[i][1][1], parts[i][1][2]);
        ASSERT_TRUE(b.Polygon({p, q}));
        // Row 3 of the matrix holds the shift, so the second part, from -1 to 0 along x, lands
        // between 99 and 100.
        if (i == 1)
            b.group->info.positionMatrix.m[3][0] = 100.0;  // moved along x
        b.Close();
    }
    FinishGroups();
    ModelGroup* a = gModelMemory.firstGroup;
    ModelGroup* first = a->next;
    ModelGroup* second = first->next;
    ModelGroup* lone = second->next;
    EXPECT_EQ(first->parent, a);
    EXPECT_EQ(second->parent, a);
    EXPECT_EQ(lone->parent, nullptr);

    const std::vector<float> secondWorld(second->worldBounds, second->worldBounds + 6);
    EXPECT_EQ(secondWorld, (std::vector<float>{99, -1, -1, 100, 0, 0}));
    const std::vector<float> assemblyLocal(a->info.localBounds, a->info.localBounds + 6);
    // The local box joins those of the parts before their matrices are applied: x runs from -1 of
    // the second to 1 of the first.
    EXPECT_EQ(assemblyLocal, (std::vector<float>{-1, -1, -1, 1, 2, 3}));
    const std::vector<float> assemblyWorld(a->worldBounds, a->worldBounds + 6);
    // The world box joins the moved parts instead, from 0 to 100 along x. The model's box below
    // takes in the lone part too, which raises y and z to 11.
    EXPECT_EQ(assemblyWorld, (std::vector<float>{0, -1, -1, 100, 2, 3}));
    const std::vector<float> model(fState->modelBounds, fState->modelBounds + 6);
    EXPECT_EQ(model, (std::vector<float>{0, -1, -1, 100, 11, 11}));
}

TEST_F(ModelBuildingTest, ADescendantCountPastTheEndIsClampedToTheGroupsThatFollow)
{
    GroupUnderConstruction top;
    ASSERT_TRUE(top.Make());
    top.group->info.childCount = 1000;
    // Added to the group's own place, a count this large would overflow, so it has to be cut to
    // the one group that follows before it is used to find the end of the subtree.
    top.group->info.descendantCount = 0x7FFFFFFF;
    top.Close("Top");
    GroupUnderConstruction leaf;
    ASSERT_TRUE(leaf.Make());
    ASSERT_TRUE(leaf.Polygon({leaf.Coordinate(7, 8, 9)}));
    leaf.Close();
    FinishGroups();
    EXPECT_EQ(top.group->info.childCount, 1);
    const std::vector<float> bounds(top.group->worldBounds, top.group->worldBounds + 6);
    EXPECT_EQ(bounds, (std::vector<float>{7, 8, 9, 7, 8, 9}));
}

TEST_F(ModelBuildingTest, AMatrixCountsAsTheIdentityWithinSinglePrecision)
{
    ModelMatrix m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EXPECT_TRUE(MatrixCountsAsIdentity(m));
    m.m[0][1] = 1e-9;
    // Single precision steps by about 1.2e-7 just above 1, so this value rounds to exactly 1.
    m.m[2][2] = 1.00000001;
    EXPECT_TRUE(MatrixCountsAsIdentity(m));
    // A thousand times the 1e-9 that passed above, and too large to be put down to rounding.
    m.m[3][1] = 1e-6;
    EXPECT_FALSE(MatrixCountsAsIdentity(m));
}

}  // namespace

namespace {

// One step of a reader making coordinates: a position, a repeat of an earlier coordinate of
// the group, a batch, a count expected ahead, a new group, or a change between exact matching
// and welding.
struct CoordinateStep {
    enum Kind { kNew, kRepeat, kBatch, kExpect, kGroup, kWeld, kExact } kind;
    std::array<float, 3> position{};
    size_t earlier = 0;  // kRepeat: which of the group's coordinates; kBatch: first position
    size_t count = 0;    // kBatch: positions; kExpect: coordinates
};

// What a run of steps made: per step the coordinate answered (its place below the top of the
// block, or -1), the group's records word by word with the links as places, the counts, the
// comparisons and how it ended.
struct CoordinateRun {
    std::vector<long long> answers;
    std::vector<uint64_t> records;
    std::vector<int32_t> counts;
    uint64_t comparisons = 0;
    bool aborted = false;
    std::string message;
};

// The runs compared allocate a block each, so addresses may differ between them while distances
// from the top do not. A record lies below the top, so its distance is positive and cannot be
// mistaken for the -1 of a null.
long long PlaceOf(const ModelCoordinate* c)
{
    return c ? (long long)(gModelMemory.topBase - reinterpret_cast<const char*>(c)) : -1;
}

void RecordGroup(const GroupUnderConstruction& b, CoordinateRun* run)
{
    run->counts.push_back(b.coordinates);
    for (int32_t i = 0; i < b.coordinates; ++i) {
        // Walks the records in the order they were made: the first lies directly below the start
        // and each later one below the one before.
        const ModelCoordinate* c = b.coordinateStart - (i + 1);
        const auto* named = reinterpret_cast<const ModelCoordinate*>(c->link & ~kCoordinateChainBit);
        run->records.push_back(c->link == 0 ? 0
                                            : uint64_t(PlaceOf(named)) * 2 + (c->link & kCoordinateChainBit));
        // Every field but the link, word by word (not the record's padding).
        uint32_t words[11];
        // Copying the bits keeps 0.0 and -0.0 apart, which a comparison of floats would call
        // equal. The fields fill the eleven words: one, one and three times three.
        std::memcpy(&words[0], &c->colour, 4);
        std::memcpy(&words[1], &c->basisNumber, 4);
        std::memcpy(&words[2], c->position, 12);
        std::memcpy(&words[5], c->normal, 12);
        std::memcpy(&words[8], c->texture, 12);
        run->records.insert(run->records.end(), words, words + 11);
    }
}

CoordinateRun RunCoordinateSteps(TranslationState* state, const std::vector<CoordinateStep>& steps,
                                 const std::vector<std::array<float, 3>>& batches, int32_t memory,
                                 bool plain)
{
    CoordinateRun run;
    FreeModelMemory();
    ClearAborted();
    state->exactMatching = 1;
    state->memorySize = memory;
    // Chooses between the plain search and the quick one before any coordinate is made, so one
    // group never mixes them.
    SetPlainCoordinateHash(plain);
    if (!AllocModelMemory(kModelMemoryReserve)) {
        run.aborted = true;
        return run;
    }
    // The counters go on rising from test to test, so the run's share is taken as a difference.
    const uint64_t before = ExactHashComparisons() + WeldHashComparisons();
    GroupUnderConstruction b;
    std::vector<ModelCoordinate*> made;
    bool open = b.Make();
    for (const CoordinateStep& step : steps) {
        // The step that runs out of memory still records its answer; the steps after it are left
        // out, and the records made so far are compared.
        if (!open || IsAborted())
            break;
        ModelCoordinate* c = nullptr;
        switch (step.kind) {
        case CoordinateStep::kNew:
            c = b.Coordinate(step.position[0], step.position[1], step.position[2]);
            made.push_back(c);
            break;
        case CoordinateStep::kRepeat:
            // A coordinate that was declined has no record to repeat. The null is stored all the
            // same, so that the numbers used by later steps still fit.
            if (step.earlier < made.size() && made[step.earlier])
                c = RepeatCoordinate(&b.coordinates, made[step.earlier]);
            made.push_back(c);
            break;
        case CoordinateStep::kBatch: {
            std::vector<ModelCoordinate*> out(step.count, nullptr);
            const int32_t n = NewCoordinates(&b.coordinates,
                                             reinterpret_cast<const float(*)[3]>(batches.data() + step.earlier),
                                             int32_t(step.count), out.data());
            run.answers.push_back(n);
            for (ModelCoordinate* m : out) {
                run.answers.push_back(PlaceOf(m));
                made.push_back(m);
            }
            // A batch has already given its count and its coordinates, so it must skip the single
            // answer recorded below the switch.
            continue;
        }
        case CoordinateStep::kExpect:
            ExpectCoordinates(step.count);
            continue;
        case CoordinateStep::kGroup:
            // Has to come before closing and discarding: the group has no polygons, so its records
            // are given back with it.
            RecordGroup(b, &run);
            b.Close();
            b.Discard();
            made.clear();
            open = b.Make();
            continue;
        case CoordinateStep::kWeld:
            state->exactMatching = 0;
            state->weldTolerance = 0.25;
            state->weldScale = 4.0;
            continue;
        case CoordinateStep::kExact:
            state->exactMatching = 1;
            continue;
        }
        run.answers.push_back(PlaceOf(c));
    }
    // The last group has no step that ends it, and an aborted one never reaches its own, so what
    // they hold is recorded here.
    if (open)
        RecordGroup(b, &run);
    run.comparisons = ExactHashComparisons() + WeldHashComparisons() - before;
    run.aborted = IsAborted();
    run.message = run.aborted ? LastText() : "";
    // Put back so that later tests run with the quick search.
    SetPlainCoordinateHash(false);
    return run;
}

}  // namespace

TEST_F(ModelBuildingTest, TheHashsOneWalkPerCoordinateMakesWhatItsSearchAndAddMake)
{
    // Positions of every kind: repeats at distances from 1 to thousands of coordinates, -0.0
    // beside 0.0, the ends of the float range, denormals, positions of one bucket and of one
    // full hash; groups that stay small and groups whose table grows, ahead of time or by
    // doubling, to the size a few threads clear; a stretch of welding inside a group (the index
    // then stops finding and the chains answer); memory that runs out at several points.
    std::mt19937 random(4141);
    std::vector<std::array<float, 3>> pool;
    // The list has 14 values, the number used to pick z below. 16777217 cannot be held in single
    // precision and becomes 16777216, so two entries are the same position value.
    const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                           1e-40f, 0.1f, 16777216.0f, 16777217.0f, 3.0e38f};
    for (float x : edges)
        for (float y : edges)
            pool.push_back({x, y, edges[random() % 14]});
    // Bit patterns of one sum: one bucket of the chains.
    for (uint32_t i = 0; i < 3000; ++i) {
        const uint32_t xBits = 0x3F800000u + i * 256u, yBits = 0x40000000u - i * 256u;
        std::array<float, 3> p{};
        std::memcpy(&p[0], &xBits, 4);
        std::memcpy(&p[1], &yBits, 4);
        p[2] = float(i % 3);
        pool.push_back(p);
    }
    // Pairs of one full hash, found among random positions.
    {
        std::unordered_map<uint32_t, std::array<float, 3>> byHash;
        int pairs = 0;
        for (int i = 0; i < 400000 && pairs < 40; ++i) {
            const std::array<float, 3> p{float(random() % 100000) * 0.125f, float(random() % 1000),
                                         float(int(random() % 64) - 32)};
            // A hash already present with a different position is the case wanted: the quick
            // search must then tell the two apart by position. The same position drawn twice is
            // passed over.
            const auto [it, fresh] = byHash.emplace(PositionHash(p.data()), p);
            if (!fresh && it->second != p) {
                pool.push_back(it->second);
                pool.push_back(p);
                ++pairs;
            }
        }
        // Without a single pair the test would still pass while leaving equal hashes untried.
        EXPECT_GT(pairs, 0);
    }
    // A grid of distinct positions for the large groups.
    for (int i = 0; i < 60000; ++i)
        pool.push_back({float(i % 300) * 0.5f, float(i / 300) * 0.25f, float((i * 7) % 13)});

    std::vector<std::array<float, 3>> batches;
    std::vector<CoordinateStep> steps;
    auto position = [&]() -> std::array<float, 3> {
        std::array<float, 3> p = pool[random() % pool.size()];
        // In about one draw of eight the zeros get a random sign, so matching meets 0.0 and -0.0
        // for the same place.
        if (random() % 8 == 0)
            for (float& v : p)
                if (v == 0.0f)
                    v = random() % 2 ? -0.0f : 0.0f;
        return p;
    };
    const size_t groupSizes[] = {5, 700, 1025, 3000, 20000, 90000, 300};
    for (const size_t size : groupSizes) {
        if (!steps.empty())
            steps.push_back({CoordinateStep::kGroup, {}, 0, 0});
        // Announces half, all or one and a half times the coordinates to come, so the table is
        // sometimes too small and has to grow after all.
        if (size > 1000 && random() % 2 == 0)
            steps.push_back({CoordinateStep::kExpect, {}, 0, size * (random() % 3 + 1) / 2});
        if (size == 90000)
            steps.push_back({CoordinateStep::kExpect, {}, 0, 300000});
        std::vector<std::array<float, 3>> group;
        size_t made = 0;
        while (made < size) {
            const unsigned pick = random() % 16;
            // The first step of a group is always a new position, because the choices below
            // subtract from the number made so far and need at least one. A pick of 15 adds
            // nothing unless the condition for welding holds; the loop then draws again.
            if (pick < 6 || group.empty()) {
                group.push_back(position());
                steps.push_back({CoordinateStep::kNew, group.back(), 0, 0});
                ++made;
            } else if (pick < 9) {
                // A repeat by position, this many coordinates back.
                const size_t back = std::min<size_t>(group.size(), size_t(1) << (random() % 14));
                group.push_back(group[group.size() - 1 - random() % back]);
                steps.push_back({CoordinateStep::kNew, group.back(), 0, 0});
                ++made;
            } else if (pick < 12) {
                const size_t back = std::min<size_t>(group.size(), size_t(1) << (random() % 14));
                // The distance is limited by the number made, so the result stays between 0 and
                // made - 1.
                const size_t earlier = made - 1 - random() % std::min(back, made);
                steps.push_back({CoordinateStep::kRepeat, {}, earlier, 0});
                // A filler at the origin takes the repeat's place in the list, and a later step
                // may draw it as a position like the others.
                group.push_back({});
                ++made;
            } else if (pick < 15) {
                const size_t n = 1 + random() % 300;
                steps.push_back({CoordinateStep::kBatch, {}, batches.size(), n});
                for (size_t k = 0; k < n; ++k) {
                    batches.push_back(random() % 3 == 0 && !group.empty() ? group[random() % group.size()]
                                                                          : position());
                    group.push_back(batches.back());
                }
                // The last batch can carry a group up to 299 coordinates past its size.
                made += n;
            } else if (size == 3000 && made > 1000 && made < 1500) {
                steps.push_back({CoordinateStep::kWeld, {}, 0, 0});
                for (int k = 0; k < 50; ++k)
                    steps.push_back({CoordinateStep::kNew, position(), 0, 0});
                steps.push_back({CoordinateStep::kExact, {}, 0, 0});
                made += 50;
            }
        }
    }
    // Repeats name a coordinate by its place in the group: one that is null (declined or
    // never made) is skipped by both runs alike.
    // Memory for every group, and memory that runs out in the group of 3000 (in its stretch of
    // welding or near it), of 20000, and early, half way and late in the group of 90000.
    for (const int32_t memory : {0x1000000, 0x28000, 0x100000, 0x180000, 0x300000, 0x4C0000}) {
        SCOPED_TRACE("memory " + std::to_string(memory));
        // Both runs get the same steps and the same memory, so any difference comes from the
        // search alone.
        const CoordinateRun plain = RunCoordinateSteps(fState, steps, batches, memory, true);
        const CoordinateRun fast = RunCoordinateSteps(fState, steps, batches, memory, false);
        EXPECT_EQ(fast.aborted, plain.aborted);
        EXPECT_EQ(fast.message, plain.message);
        EXPECT_EQ(fast.counts, plain.counts);
        // Even the number of comparisons has to agree, so the limits checked in the tests above
        // hold for either form.
        EXPECT_EQ(fast.comparisons, plain.comparisons);
        ASSERT_EQ(fast.answers.size(), plain.answers.size());
        EXPECT_TRUE(fast.answers == plain.answers);
        ASSERT_EQ(fast.records.size(), plain.records.size());
        EXPECT_TRUE(fast.records == plain.records);
        if (memory == 0x1000000) {
            EXPECT_FALSE(plain.aborted);
        } else {
            EXPECT_TRUE(plain.aborted);
            EXPECT_EQ(plain.message, "Out of memory creating coordinate");
        }
    }
    // The runs leave a block of another size and an abort behind, so the usual size is set before
    // allocating again.
    FreeModelMemory();
    ClearAborted();
    fState->memorySize = kTestMemorySize;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
}
