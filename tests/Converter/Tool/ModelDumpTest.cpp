/*
 * Checks the text that DumpModel makes of models built in memory, with no file or importer
 * involved. The fixture opens a translation session, turns post-processing down and allocates the
 * model memory; each test then builds a model, or leaves it empty, and compares the whole dump or
 * looks for single lines in it. Between them the tests cover the golden text, compaction, parent
 * numbers in a long list, and the parts that are written only when set or asked for.
 */
#include "GoldenFiles.h"
#include "ModelDump.h"
#include "SampleModel.h"
#include "TranslationSession.h"

#include "ModelMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ModelDumpTest : public TranslationSession {
protected:
    void SetUp() override
    {
        // Has to come first, as the lines below write to the session's state. The settings are in
        // place before the model memory is allocated.
        TranslationSession::SetUp();
        state->memorySize = 0x400000;
        // Post-processing kept to a minimum, so the dump shows what was built.
        state->skipNormals = 1;
        state->smoothing = 0;
        ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    }

    // The line breaks on both sides make this match whole lines only: "  chunk NOTE 3" is not
    // found in "  chunk NOTE 3 616263". The very first line of a dump has no break before it and
    // cannot be found this way.
    bool Contains(const std::string& dump, const std::string& line)
    {
        return dump.find("\n" + line + "\n") != std::string::npos;
    }
};

TEST_F(ModelDumpTest, TheSampleModelDumpsAsItsGoldenText)
{
    ASSERT_TRUE(BuildSampleModel());
    // Needed for the golden text, whose polygon kinds are counted by compaction.
    CompactModel();
    ExpectMatchesGolden(DumpModel(), "sample-model.txt");
}

// Compaction moves every coordinate; the dump, which numbers them within their group,
// shows the same model, with the polygon kinds that compaction counts.
TEST_F(ModelDumpTest, TheDumpIsTheSameEveryTimeAndAcrossCompaction)
{
    ASSERT_TRUE(BuildSampleModel());
    std::string before = DumpModel();
    EXPECT_EQ(DumpModel(), before);
    CompactModel();
    std::string after = DumpModel();
    EXPECT_EQ(DumpModel(), after);
    const std::string kindsBefore = "  kinds 0 0 0 0 0\n";
    // One point, one line and two triangles, as BuildSampleModel makes them.
    const std::string kindsAfter = "  kinds 1 1 2 0 0\n";
    // Both lines must be present before the replacement below, since replacing at npos would
    // throw. Once the kinds are swapped in, the two dumps have to agree in every other byte.
    ASSERT_NE(before.find(kindsBefore), std::string::npos) << before;
    ASSERT_NE(after.find(kindsAfter), std::string::npos) << after;
    before.replace(before.find(kindsBefore), kindsBefore.size(), kindsAfter);
    EXPECT_EQ(after, before);
}

TEST_F(ModelDumpTest, ManyGroupsAreDumpedInOneWalkWithTheirParents)
{
    // 3,000 groups of a point each, every tenth the parent of the nine that follow it.
    FreeModelMemory();
    // The fixture's memory is given back first, and the larger size set before the new allocation.
    state->memorySize = 0x800000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    constexpr int kGroups = 3000;
    for (int i = 0; i < kGroups; ++i) {
        ModelGroup* group;
        char* base;
        ModelCoordinate* coordinateStart;
        ModelPolygon* polygonStart;
        int32_t coordinates, polygons;
        ASSERT_TRUE(MakeGroup(&group, &base, &coordinateStart, &polygonStart, &coordinates, &polygons));
        // The test states the tree only through these counts and sets no parent itself; the parent
        // numbers checked below have to follow from them.
        if (i % 10 == 0)
            group->info.childCount = group->info.descendantCount = 9;
        PtrQuad point{1, 0xFF000000, 0, {NewCoordinate(&coordinates, float(i), 0, 0)}};
        ASSERT_TRUE(PtrQuadPoly(&polygons, point));
        // The name is a length byte of 1 followed by the letter g; the octal escape ends there
        // because g is no octal digit.
        CloseGroup(group, base, coordinateStart, polygonStart, &coordinates, &polygons,
                   reinterpret_cast<const unsigned char*>("\1g"));
        DiscardEmptyGroup(&group);
    }
    FinishGroups();
    ASSERT_FALSE(IsAborted());

    const uint64_t before = DumpGroupSteps();
    const std::string dump = DumpModel();
    // One visit per group for the numbering and one for the writing, 6,000 in all; finding the
    // parents must not add to that.
    EXPECT_EQ(DumpGroupSteps() - before, uint64_t(2 * kGroups));
    size_t at = 0;
    for (int i = 0; i < kGroups; ++i) {
        at = dump.find("\n  parent ", at);
        ASSERT_NE(at, std::string::npos) << i;
        // Skips the ten characters of the search text, so that atoi starts at the number and the
        // next search starts behind this match.
        at += 10;
        // Groups are numbered from 1: for i = 25 this gives 25 / 10 * 10 + 1 = 21, the group made
        // at i = 20, which itself has parent 0.
        const int parent = i % 10 == 0 ? 0 : i / 10 * 10 + 1;
        ASSERT_EQ(std::atoi(dump.c_str() + at), parent) << "group " << i + 1;
    }
}

// The header lines come from the translation state, so they are there, all zero, even when the
// list holds no group.
TEST_F(ModelDumpTest, AnEmptyModel)
{
    EXPECT_EQ(DumpModel(),
              "model\n"
              "  groups 0\n"
              "  totals 0 0\n"
              "  kinds 0 0 0 0 0\n"
              "  bounds 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
              "end\n");
}

TEST_F(ModelDumpTest, ChunkDataCanBeLeftOut)
{
    ASSERT_TRUE(BuildSampleModel());
    EXPECT_TRUE(Contains(DumpModel(), "  chunk NOTE 3 616263"));
    ModelDumpOptions options;
    options.chunkData = false;
    EXPECT_TRUE(Contains(DumpModel(options), "  chunk NOTE 3"));
}

TEST_F(ModelDumpTest, BasesVertexFlagsAndMatricesShowWhenSet)
{
    ASSERT_TRUE(BuildSampleModel());
    ModelGroup* wire = gModelMemory.firstGroup->next;
    // Index 2 is the third coordinate created, hence "coordinate 3" in the dump.
    ModelCoordinate* c = GroupCoordinate(wire, 2);
    float basis[9];
    // Multiples of a half are exact in binary, so the six decimals expected below hold no
    // rounding.
    for (int i = 0; i < 9; ++i)
        basis[i] = float(i) * 0.5f;
    ASSERT_TRUE(SetVertexBasis(*c, basis));
    ModelPolygon* line = wire->polygons;
    PolygonVertices(line)[1].flags = 0x2;
    wire->info.positionMatrix.m[3][1] = -0.0000001;  // prints as 0, but is no identity
    const std::string dump = DumpModel();
    EXPECT_TRUE(Contains(dump, "  coordinate 3 position 0.000000 4.000000 -1.000000 normal "
                               "0.000000 0.000000 0.000000 texture 0.000000 4.000000 "
                               "-1.000000 colour 0xFFFFFFFF basis 0.000000 0.500000 1.000000 "
                               "1.500000 2.000000 2.500000 3.000000 3.500000 4.000000"))
        << dump;
    EXPECT_NE(dump.find("vertices 1 2 vertex-flags 0x00 0x02\n"), std::string::npos) << dump;
    // The changed element is the fourteenth number, second in the last row. It shows as a plain
    // zero, yet all sixteen numbers appear in place of the word "identity".
    EXPECT_NE(dump.find("  position-matrix 1.000000 0.000000 0.000000 0.000000 0.000000 "
                        "1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 "
                        "0.000000 0.000000 0.000000 1.000000\n"),
              std::string::npos)
        << dump;
}

} // namespace
