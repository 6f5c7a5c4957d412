// InsertPolygon files the common polygon (3 or more vertices that all stay) the quick way and
// every other one the plain way. Generated models are built twice in the same block, once
// with every polygon filed the plain way (SetPlainPolygonFiling) and once as usual, and
// whatever the building left must be the same: every byte at both ends of the arena, every
// filing's answer, the counts, and every message and progress call, also where the memory
// runs out part of the way through.

#include "TranslationSession.h"

#include "GroupBuilding.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A small generator of our own, so that the models do not depend on the library's
// distributions.
class Random {
public:
    explicit Random(uint64_t seed) : fState(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next()
    {
        fState = fState * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(fState >> 33);
    }
    int32_t Below(int32_t n) { return int32_t(Next() % uint32_t(n)); }
    bool Chance(int32_t percent) { return Below(100) < percent; }

private:
    uint64_t fState;
};

enum class Matching { kExact, kWeld };

// What one build left behind.
struct Outcome {
    char* base = nullptr;
    std::vector<char> bottomPart;
    std::vector<char> topPart;
    std::vector<intptr_t> filings;  // per InsertPolygon: its answer and where the polygon is
    std::vector<int32_t> counts;    // per group: coordinates and polygons as they were closed
    std::vector<int32_t> totals;
    bool aborted = false;
    std::string lastError;
    std::vector<std::string> calls;
};

class PolygonFilingTest : public TranslationSession {
protected:
    void TearDown() override
    {
        SetPlainPolygonFiling(false);
        TranslationSession::TearDown();
    }

    // The model of `seed` built in a model memory of `memorySize`, the plain way or not.
    Outcome Build(uint64_t seed, Matching matching, int32_t memorySize, bool plain)
    {
        SetDefaultSettings(state, false);
        state->memorySize = memorySize;
        if (matching == Matching::kWeld) {
            state->exactMatching = 0;
            state->weldTolerance = 0.01;
            state->weldScale = 100.0;
        }
        FreeModelMemory();
        ClearAborted();
        sink.calls.clear();
        sink.messages.clear();
        Outcome outcome;
        if (!AllocModelMemory(kModelMemoryReserve)) {
            ADD_FAILURE() << "no model memory of " << memorySize;
            return outcome;
        }
        SetPlainPolygonFiling(plain);
        BuildModel(seed, outcome);
        SetPlainPolygonFiling(false);
        const ModelMemory& m = gModelMemory;
        outcome.base = m.bottomBase;
        outcome.bottomPart.assign(m.bottomBase, m.bottom);
        // The clock's time stamps of the group records, which two builds need not share.
        for (const size_t at : fStamps) {
            if (at + sizeof(uint32_t) <= outcome.bottomPart.size())
                std::memset(outcome.bottomPart.data() + at, 0, sizeof(uint32_t));
        }
        outcome.topPart.assign(m.top, m.topBase);
        outcome.totals = {state->groupCount, state->totalCoordinates, state->totalPolygons,
                          state->countPoints, state->countLines, state->countTriangles,
                          state->countQuads, state->countLarger};
        outcome.aborted = IsAborted();
        const unsigned char* text = LastErrorText();
        outcome.lastError.assign(reinterpret_cast<const char*>(text + 1), text[0]);
        outcome.calls = sink.calls;
        return outcome;
    }

    // Groups of coordinates on a small grid (so that places repeat and corners lie in line),
    // some made per corner as the readers that repeat a point's coordinate make them, and
    // polygons of 1 to 70 vertices among them: most of them plain, some with a missing
    // coordinate, a neighbour at the same place, a corner folding back or lying between its
    // neighbours, built at the bottom as the readers build them or through the descriptions.
    void BuildModel(uint64_t seed, Outcome& outcome)
    {
        Random random(seed);
        fStamps.clear();
        const int32_t groups = 6 + random.Below(10);
        for (int32_t g = 0; g < groups && !IsAborted(); ++g) {
            BuildingGroup build;
            if (!build.Make())
                break;
            fStamps.push_back(size_t(reinterpret_cast<char*>(build.group) - gModelMemory.bottomBase) +
                              offsetof(ModelGroup, info) + offsetof(GroupInformation, timeStamp));
            std::vector<ModelCoordinate*> made;
            const int32_t side = 3 + random.Below(6);
            const bool flat = random.Chance(50);
            auto position = [&](float* p) {
                p[0] = float(random.Below(side));
                p[1] = float(random.Below(side));
                p[2] = flat ? 0.0f : float(random.Below(3)) * 0.5f;
            };
            auto newCoordinate = [&]() {
                float p[3];
                position(p);
                ModelCoordinate* c = NewCoordinate(&build.coordinateCount, p[0], p[1], p[2]);
                made.push_back(c);
                return c;
            };
            const int32_t first = random.Below(3 * side * side);
            for (int32_t i = 0; i < first && !IsAborted(); ++i)
                newCoordinate();
            const int32_t polygons = 20 + random.Below(400);
            for (int32_t k = 0; k < polygons && !IsAborted(); ++k)
                BuildPolygon(random, build, made, newCoordinate, outcome);
            outcome.counts.push_back(build.coordinateCount);
            outcome.counts.push_back(build.polygonCount);
            build.Close(nullptr);
        }
        if (!IsAborted() && state->groupCount > 0)
            FinishGroups();
    }

    template <typename NewCoordinateFn>
    void BuildPolygon(Random& random, BuildingGroup& build, std::vector<ModelCoordinate*>& made,
                      NewCoordinateFn& newCoordinate, Outcome& outcome)
    {
        static const int32_t kCounts[] = {3, 3, 3, 3, 3, 4, 4, 4, 5, 6, 8, 1, 2, 3, 4};
        int32_t n = kCounts[random.Below(int32_t(sizeof kCounts / sizeof kCounts[0]))];
        if (random.Chance(4))
            n = 9 + random.Below(62);  // also past the quick filing's 64
        const bool odd = random.Chance(25);
        std::vector<ModelCoordinate*> vertices;
        for (int32_t i = 0; i < n && !IsAborted(); ++i) {
            ModelCoordinate* c = nullptr;
            const int32_t what = odd ? random.Below(100) : 0;
            if (what >= 90 && !vertices.empty()) {
                c = vertices.back();  // the same coordinate twice in a row
            } else if (what >= 85) {
                c = nullptr;
            } else if (what >= 75 && vertices.size() >= 2) {
                // A corner between, beyond or back on its neighbour's line.
                const float* a = vertices[vertices.size() - 2] ? vertices[vertices.size() - 2]->position
                                                               : nullptr;
                const float* b = vertices.back() ? vertices.back()->position : nullptr;
                if (a && b) {
                    const float t = float(random.Below(5) - 2) * 0.5f;
                    c = NewCoordinate(&build.coordinateCount, b[0] + (b[0] - a[0]) * t,
                                      b[1] + (b[1] - a[1]) * t, b[2] + (b[2] - a[2]) * t);
                    made.push_back(c);
                }
            } else if (made.empty() || random.Chance(20)) {
                c = newCoordinate();
            } else if (random.Chance(30)) {
                ModelCoordinate* earlier = made[size_t(random.Below(int32_t(made.size())))];
                if (earlier) {
                    // A coordinate for this corner of a point that has one already.
                    c = RepeatCoordinate(&build.coordinateCount, earlier);
                    made.push_back(c);
                }
            } else {
                c = made[size_t(random.Below(int32_t(made.size())))];
            }
            vertices.push_back(c);
        }
        if (IsAborted())
            return;
        n = int32_t(vertices.size());
        const uint32_t colour = random.Next();
        const int32_t way = random.Below(10);
        if (way == 0 && n >= 1 && n <= 4) {
            PtrQuad quad{n, colour, 0, {}};
            std::copy(vertices.begin(), vertices.end(), quad.vertices);
            outcome.filings.push_back(PtrQuadPoly(&build.polygonCount, quad) ? 1 : 0);
            return;
        }
        if (way == 1 && n >= 1 && n <= 4) {
            // By index into the coordinates made (an index outside would abort the build).
            IndexQuad quad{n, colour, 0, {}};
            bool indexed = true;
            for (int32_t i = 0; i < n && indexed; ++i) {
                const auto at = std::find(made.begin(), made.end(), vertices[size_t(i)]);
                indexed = vertices[size_t(i)] && at != made.end();
                quad.indices[i] = int32_t(at - made.begin());
            }
            if (indexed) {
                outcome.filings.push_back(
                    IndexQuadPoly(made.data(), int32_t(made.size()), &build.polygonCount, quad) ? 1 : 0);
                return;
            }
        }
        // At the bottom, as the readers build their records.
        if (!ModelRoom(PolygonRecordSize(n))) {
            ReportError(PS("Out of memory adding polygon"), n);
            return;
        }
        ModelPolygon* polygon = NewPolygonAtBottom(n, colour);
        polygon->flags = uintptr_t(random.Below(1000));
        for (int32_t i = 0; i < n; ++i)
            PolygonVertices(polygon)[i] = ModelVertex{uint32_t(random.Below(2)) * kVertexEdgeVisible,
                                                      vertices[size_t(i)]};
        const bool filed = InsertPolygon(&polygon, &build.polygonCount);
        outcome.filings.push_back(filed ? 2 : 0);
        outcome.filings.push_back(polygon ? reinterpret_cast<char*>(polygon) - gModelMemory.bottomBase
                                          : -1);
    }

    std::vector<size_t> fStamps;  // where the group records' time stamps lie

    static void ExpectSame(const Outcome& usual, const Outcome& plain)
    {
        ASSERT_EQ(usual.base, plain.base) << "both builds in the one block";
        EXPECT_EQ(usual.filings, plain.filings);
        EXPECT_EQ(usual.counts, plain.counts);
        EXPECT_EQ(usual.totals, plain.totals);
        EXPECT_EQ(usual.aborted, plain.aborted);
        EXPECT_EQ(usual.lastError, plain.lastError);
        EXPECT_EQ(usual.calls, plain.calls);
        EXPECT_TRUE(usual.bottomPart == plain.bottomPart) << "bottom part, " << plain.bottomPart.size() << " bytes";
        EXPECT_TRUE(usual.topPart == plain.topPart) << "top part, " << plain.topPart.size() << " bytes";
    }
};

TEST_F(PolygonFilingTest, PolygonsFiledTheQuickWayAreThosePlainFilingGives)
{
    constexpr int32_t kLarge = 0x01000000;
    int32_t built = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const Matching matching = seed % 3 == 0 ? Matching::kWeld : Matching::kExact;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Outcome plain = Build(seed, matching, kLarge, true);
        const Outcome usual = Build(seed, matching, kLarge, false);
        ExpectSame(usual, plain);
        EXPECT_FALSE(plain.aborted) << plain.lastError;
        built += plain.totals[2];
    }
    EXPECT_GT(built, 10000);
}

// Where the memory runs out at any point of a model: the setting is stepped 8 bytes at a time
// (the arena's alignment) through windows at several fractions of what the whole model
// takes, so that the last polygon meets every amount of room left: too little for its
// record, for its rotation to the oldest vertex, or for the groups' closing.
TEST_F(PolygonFilingTest, PolygonsFiledWhereTheMemoryRunsOutAreThosePlainFilingGives)
{
    constexpr int32_t kLarge = 0x01000000;
    const std::string sorting = "Out of memory sorting polygon";
    int32_t sortingReports = 0;
    int32_t runs = 0;
    for (uint64_t seed = 20; seed < 24; ++seed) {
        const Matching matching = seed == 22 ? Matching::kWeld : Matching::kExact;
        const Outcome whole = Build(seed, matching, kLarge, true);
        const int64_t used = int64_t(whole.bottomPart.size() + whole.topPart.size());
        for (const double fraction : {0.45, 0.7, 0.95}) {
            const int64_t arena = std::max<int64_t>(int64_t(used * fraction), 0x10000 + 8);
            for (int32_t step = 0; step < 48; ++step) {
                const int32_t setting = int32_t(arena + kModelMemoryReserve + 8 * step);
                SCOPED_TRACE("seed " + std::to_string(seed) + ", memory " + std::to_string(setting));
                const Outcome plain = Build(seed, matching, setting, true);
                const Outcome usual = Build(seed, matching, setting, false);
                ExpectSame(usual, plain);
                if (plain.lastError == sorting)
                    ++sortingReports;
                ++runs;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_EQ(runs, 4 * 3 * 48);
    // The rotation's own room test was met too.
    EXPECT_GT(sortingReports, 0);
}

}  // namespace
