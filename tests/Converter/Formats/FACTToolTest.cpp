// The model format through the headless conversion tool: the canonical dump of a file made
// byte by byte, and files written and read back equal.

#include "FACTBytes.h"

#include "GoldenFiles.h"
#include "ToolRun.h"

#include "ModelMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace fact;

namespace {

// Three groups that use most of the format: a roof of two quads meeting at a right angle
// with a triangle at one end (smoothing splits the ridge), per-vertex colours and a header
// chunk; a pentagon given as a long element with its pieces; facets on double coordinates,
// coloured by a surface record.
std::string SampleFile()
{
    const std::vector<Point> roof = {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1},
                                     {2, 2, 0}, {0, 2, 0}};
    std::string colours;
    for (uint32_t i = 0; i < roof.size(); ++i)
        colours += BE32(0x00100000u * (i + 1));
    GroupInfo body;
    body.name = "Roof";
    body.groupNumber = 3;
    GroupAttrs attrs;
    attrs.groupColour = 0x00C08040;
    const std::string group1 = Group(
        body,
        Coordinates(roof) + Chunk("CVRT", colours) +
            Chunk("ELEM", ShortElement({1, 2, 3, 4}, 1, 0x00FF0000) +
                              ShortElement({4, 3, 5, 6}, 1, 0x0000FF00) +
                              ShortElement({2, 5, 3}, 1, 0x000000FF)),
        Chunk("ODD!", "abc"), attrs);

    GroupInfo lid;
    lid.name = "Lid";
    const std::vector<Point> pentagon = {{0, 0, 5}, {2, 0, 5}, {3, 1, 5}, {1, 3, 5}, {-1, 1, 5}};
    const std::string group2 =
        Group(lid, Coordinates(pentagon) +
                       Chunk("ELEM", LongElement({1, 2, 3, 4, 5}, 1, 3, 0x00777777) +
                                         ShortElement({1, 2, 3}, 1, 0x00777777) +
                                         ShortElement({1, 3, 4}, 1, 0x00777777) +
                                         ShortElement({1, 4, 5}, 1, 0x00777777)));

    GroupInfo facets;
    facets.name = "Facets";
    std::string doubles;
    for (const Point& p : std::vector<Point>{{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}})
        doubles += Double(p.x) + Double(p.y) + Double(p.z);
    const std::string group3 = Group(
        facets, Chunk("DCOR", doubles) +
                    Chunk("FACT", BE16(1) + BE16(2) + BE16(3) + BE16(0) + BE16(1) + BE16(3) +
                                      BE16(4) + BE16(0)) +
                    Chunk("SURF", BE16(0) + BE32(0x00ABCDEF) + BE16(2) + BE16(1) + BE32(0) +
                                      BE32(0) + BE16(0)));
    return File(group1 + group2 + group3);
}

class FACTTool : public ::testing::Test {};

// Also in model memory blocks whose bytes at both ends were set to a pattern first (what a
// block kept from an earlier import may hold): the same dump.
TEST_F(FACTTool, DumpsAFileMadeByteByByte)
{
    WriteWholeFile("sample.fac", SampleFile());
    for (int pattern : {-1, 0xA5}) {
        SCOPED_TRACE(pattern);
        SetModelBlockFill(pattern, size_t(16) << 20);
        const RunResult r = RunTool({"sample.fac"});
        SetModelBlockFill(-1, 0);
        ASSERT_EQ(r.code, kToolSuccess) << r.err;
        EXPECT_EQ(r.err, "");
        ExpectMatchesGolden(r.out, "fact-sample.txt");
    }
}

// Written and read back, the model is the same in its groups, coordinates and polygons;
// only the reader's own additions differ: each group keeps the header chunk 'TVER' of the
// file it came from, so the file read back has one more of them, the writer's.
TEST_F(FACTTool, WrittenAndReadBackEqual)
{
    WriteWholeFile("sample.fac", SampleFile());
    const RunResult first = RunTool({"--no-chunk-data", "sample.fac"});
    ASSERT_EQ(first.code, kToolSuccess) << first.err;
    const RunResult written = RunTool({"--export", "2", "--output", "again.fac", "sample.fac"});
    ASSERT_EQ(written.code, kToolSuccess) << written.err;
    const RunResult second = RunTool({"--no-chunk-data", "again.fac"});
    ASSERT_EQ(second.code, kToolSuccess) << second.err;

    std::vector<std::string> expected;
    bool chunkSeen = false;
    for (const std::string& line : SplitLines(first.out)) {
        if (line.rfind("group ", 0) == 0)
            chunkSeen = false;
        if (line.rfind("  chunk ", 0) == 0 && !chunkSeen) {
            expected.push_back("  chunk TVER 8");
            chunkSeen = true;
        }
        expected.push_back(line);
    }
    EXPECT_EQ(SplitLines(second.out), expected);
}

TEST_F(FACTTool, DamageIsReportedWithTheFormatsMessages)
{
    const std::string whole = SampleFile();
    GroupInfo only;
    only.name = "Only";
    const std::vector<Point> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::string oneGroup =
        File(Group(only, Coordinates(triangle) + Chunk("ELEM", ShortElement({1, 2, 3}, 1))));
    const std::string corrupted =
        "message: A problem was detected while importing the selected model file.\t"
        "The file's contents may be corrupted\n";
    const std::string nothingRead =
        "message: A problem was detected while importing the selected model file.\t"
        "No information was read from the file\n";
    const std::string pastTheEnd =
        File(Group(only, Coordinates(triangle) + Chunk("ELEM", ShortElement({1, 2, 4}, 1))));
    const float inf = std::numeric_limits<float>::infinity();
    const std::string infinite =
        File(Group(only, Coordinates({{inf, 0, 0}, {0, inf, 0}, {0, 0, -inf}}) +
                             Chunk("ELEM", ShortElement({1, 2, 3}, 1))));
    struct Case {
        const char* what;
        std::string file;
        int code;
        std::string message;
        bool singleGroup = false;
    };
    const Case cases[] = {
        {"the last group cut off", whole.substr(0, whole.size() - 5), kToolSuccess, corrupted},
        {"a triangle naming vertex 4 of 3", pastTheEnd, kToolImportFailed, nothingRead},
        {"in one group, a triangle naming vertex 4 of 3", pastTheEnd, kToolImportFailed,
         nothingRead, true},
        {"a triangle on infinite coordinates", infinite, kToolImportFailed, nothingRead},
        {"in one group, a triangle on infinite coordinates", infinite, kToolImportFailed,
         nothingRead, true},
        {"in one group, the only group without polygons", File(Group(only, Coordinates(triangle))),
         kToolImportFailed, nothingRead, true},
        {"in one group, the last group cut off", whole.substr(0, whole.size() - 5), kToolSuccess,
         corrupted, true},
        {"no group at all", File(""), kToolImportFailed, nothingRead},
        {"the only group cut off in its polygons", oneGroup.substr(0, oneGroup.size() - 3),
         kToolImportFailed, nothingRead},
        {"the only group cut off in its header", oneGroup.substr(0, oneGroup.size() / 2),
         kToolImportFailed, nothingRead},
        {"the only group without polygons", File(Group(only, Coordinates(triangle))),
         kToolImportFailed, nothingRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile("damaged.fac", c.file);
        const RunResult r = c.singleGroup ? RunTool({"--set", "singleGroup=1", "damaged.fac"})
                                          : RunTool({"damaged.fac"});
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Whether a message is one that damage may rightly cause: the format's own, the input
// buffer's for a read past the end, or the model memory's for a count that cannot fit.
bool IsDamageMessage(const std::string& message)
{
    static const char* const kBeginnings[] = {
        "A problem was detected while importing the selected model file.\t",
        "Not an IFF file: ",
        "Wrong IFF file type: ",
        "Past end of PolyFacets: ",
        "Attempted to read past the end of the file at position: ",
        "Out of memory ",
    };
    for (const char* beginning : kBeginnings)
        if (message.rfind(beginning, 0) == 0)
            return true;
    return false;
}

// A coarse pass of the damage tests through the tool: truncations and flipped bytes of the
// sample end with a dump or a reported failure, never with anything else.
TEST_F(FACTTool, TruncatedAndFlippedFilesEndWithADumpOrAReport)
{
    const std::string whole = SampleFile();
    std::vector<std::string> files;
    for (size_t length = 0; length < whole.size(); length += 37)
        files.push_back(whole.substr(0, length));
    uint32_t seed = 99;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string damaged = whole;
        damaged[(seed >> 8) % damaged.size()] ^= char(1 + (seed >> 3) % 255);
        files.push_back(damaged);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        WriteWholeFile("damaged.fac", files[i]);
        const RunResult r = RunTool({"--no-chunk-data", "damaged.fac"});
        const std::vector<std::string> messages = ToolMessages(r.err);
        for (const std::string& message : messages)
            EXPECT_TRUE(IsDamageMessage(message)) << message;
        if (r.code == kToolSuccess) {
            EXPECT_EQ(r.out.rfind("model\n", 0), 0u);
            EXPECT_EQ(r.out.substr(r.out.size() - 4), "end\n");
            // A model that was read is at most warned about.
            EXPECT_LE(messages.size(), 1u) << r.err;
        } else {
            EXPECT_EQ(r.code, kToolImportFailed);
            EXPECT_EQ(messages.size(), 1u) << "one failure, one report: " << r.err;
        }
    }
}

}  // namespace
