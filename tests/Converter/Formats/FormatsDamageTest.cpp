// Every reader of the published formats through the headless conversion tool, on damaged
// copies of a valid file: every truncation, flipped bytes, and counts made huge or negative.
// Each run must end quickly with a dump, or with one report in the format's own sentences.

#include "LightWaveBytes.h"
#include "ThreeDStudioBytes.h"
#include "ToolRun.h"

#include "FormatEntries.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace fact;

namespace {

struct Sample {
    const char* name;  // the file's name, whose extension some readers look at
    int16_t code;
    std::string bytes;
    std::vector<const char*> messages;  // beginnings of the format's messages
    std::vector<std::pair<std::string, std::string>> counts;  // a count's text and a replacement
};

std::string NObjFile()
{
    std::string header = BE32(0x0DDD) + BE32(4) + BE32(0) + BE32(0) + BE32(0) + BE32(2);
    header.resize(888, '\0');
    std::string v;
    for (const Point& p : std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        v += BE16(1357) + Singles({p.x, p.y, p.z});
    auto element = [](int kind, std::vector<int> indices) {
        std::string e = BE16(1341) + BE16(uint32_t(kind)) + std::string(10, '\0') +
                        BE16(uint32_t(indices.size())) + BE16(1) + BE16(0) + std::string(26, '\0');
        for (int i : indices)
            e += BE16(uint32_t(i));
        return e + BE16(0);
    };
    return header + v + element(3, {0, 1, 2, 3}) + element(2, {0, 2});
}

std::vector<Sample> Samples()
{
    const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string lwob =
        LWOForm("LWOB", Points(square) + IFFChunk("SRFS", Names({"A", "Bee"})) +
                            IFFChunk("POLS", Polygon({0, 1, 2}, 1) + Polygon({0, 2, 3}, -2) + BE16(1) +
                                                 Polygon({1, 2, 3}, 2)));
    std::string map = "TXUV" + BE16(2) + std::string("uv") + '\0' + '\0';
    for (int i = 0; i < 4; ++i)
        map += BE16(uint32_t(i)) + Singles({0.25f * float(i), 0.5f});
    const std::string lwo2 = LWOForm(
        "LWO2", IFFChunk("TAGS", Names({"S1", "S2"})) + Points(square) +
                    IFFChunk("POLS", "FACE" + Face({0, 1, 2}) + Face({0, 2, 3})) + Points(square) +
                    IFFChunk("VMAP", map) + IFFChunk("POLS", "FACE" + Face({0, 1, 2, 3})) +
                    Tags({{0, 1}}));
    const std::string studio = File3DS(
        Material("Red", Chunk3DS(0xA020, Colour24(255, 0, 0)) + Chunk3DS(0xA050, Percent(40))) +
        Object("Box", Vertices(square) + Faces({{0, 1, 2}, {0, 2, 3}}, MaterialGroup("Red", {1}))) +
        Object("Two", Vertices({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}) + Faces({{0, 1, 2}})));
    return {
        {"model.obj", kImportWavefront,
         "# a comment\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
         "g one\nf 1/1/1 2/2/1 3/1/1\ng two\nf -4 -2 -1\nl 1 2 3\np 4\n",
         {"Bad vertex on line number: ", "No vertex coordinates found in file", "Vertex out of range: ",
          "Bad vertex found in file: ", "Out of memory "},
         {{"v 1 1 0", "v 1e39 -1e39 0"}, {"f -4 -2 -1", "f -99999999999 2 3"}}},
        {"binary.obj", kImportWavefront, NObjFile(),
         {"Incorrect ", "Vertex out of range 1: ", "Out of memory ", "No vertex coordinates found in file",
          "Attempted to read past the end of the file at position: "},
         {{BE32(4), BE32(0x7FFFFFFF)}, {BE32(2), BE32(0xFFFFFFFF)}}},
        {"model.off", kImportOFF,
         "OFF\n# shape\n4 2 5\n0 0 0\n1 0 0 # here\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n",
         {"Coordinate count is zero", "Polygon count is zero", "Out of memory reading ",
          "Vertex out of range: "},
         {{"4 2 5", "99999999999999 2 5"}, {"4 2 5", "-4 -2 5"}, {"3 0 1 2", "-3 0 1 2"}}},
        {"model.geo", kImportMovieBYU,
         "2 4 3 8\n1 2 3 3\n0 0 0 1 0 0\n1 1 0 0 1 0\n1 2 -3 1 3 -4 2 -4\n",
         {"Group count is <= 0: ", "Coordinate count is <= 0: ", "Polygon count is <= 0: ",
          "Vetex count <= 0: ", "Out of memory reading ", "Vertex out of range: ",
          "lastPoly>vertexCount: ", "Read past last line of file: "},
         {{"2 4 3 8", "2 4000000000 3 8"}, {"2 4 3 8", "-2 4 3 -8"}}},
        {"model.vsa", kImportVideoScape,
         "3DG1\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3 12\n3 0 1 2 -2\n1\n2 1 3 50\n",
         {"Not a VideoScape file: ", "Out of memory reading ", "Out of memory converting polygon: ",
          "Vertex out of range: ", "Read past last line of file: "},
         {{"\n4\n", "\n2000000000\n"}, {"\n4\n", "\n-4\n"}, {"4 0 1 2 3 12", "2000000 0 1 2 3 12"}}},
        {"model.3ds", kImport3DStudio, studio,
         {"A problem was detected while importing the selected model file.\t", "Out of memory "},
         {{LE16(4) + LEFloat(0), LE16(0xFFFF) + LEFloat(0)}, {LE16(2) + LE16(0), LE16(0xFFFF) + LE16(0)}}},
        {"model.lwo", kImportLightWave, lwob,
         {"Not an IFF file: ", "Wrong IFF file type: ", "No PNTS record read before POLS/PCHS record: ",
          "Bad vertex count: ", "Bad vertex in polygon: ", "Out of memory "},
         {{"PNTS" + BE32(48), "PNTS" + BE32(0x7FFFFFF0)}, {"POLS" + BE32(32), "POLS" + BE32(0xFFFFFFF0)}}},
        {"layers.lwo", kImportLightWave, lwo2,
         {"Not an IFF file: ", "Wrong IFF file type: ", "No PNTS record read before POLS/PCHS record: ",
          "Bad vertex count: ", "Bad vertex in polygon: ", "Out of memory "},
         {{"PNTS" + BE32(48), "PNTS" + BE32(0xFFFFFFF0)}}},
    };
}

bool IsFormatMessage(const Sample& sample, const std::string& message)
{
    if (message.rfind("A problem was detected while importing the selected model file.\t", 0) == 0)
        return true;
    for (const char* beginning : sample.messages)
        if (message.rfind(beginning, 0) == 0)
            return true;
    return false;
}

void Check(const Sample& sample, const std::string& bytes, const std::string& what)
{
    SCOPED_TRACE(what);
    WriteWholeFile(sample.name, bytes);
    const std::string code = std::to_string(sample.code);
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = RunTool({"--import", code.c_str(), sample.name});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::vector<std::string> messages = ToolMessages(r.err);
    for (const std::string& message : messages)
        EXPECT_TRUE(IsFormatMessage(sample, message)) << message;
    if (r.code == kToolSuccess) {
        EXPECT_EQ(r.out.rfind("model\n", 0), 0u);
        EXPECT_EQ(r.out.substr(r.out.size() - 4), "end\n");
        EXPECT_LE(messages.size(), 1u) << r.err;
    } else {
        EXPECT_EQ(r.code, kToolImportFailed) << r.err;
        EXPECT_EQ(messages.size(), 1u) << "one failure, one report: " << r.err;
    }
}

class FormatsDamageTest : public ::testing::Test {};

TEST_F(FormatsDamageTest, EveryReaderEndsWithADumpOrItsReport)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        // The file itself reads.
        WriteWholeFile(sample.name, sample.bytes);
        const std::string code = std::to_string(sample.code);
        const RunResult whole = RunTool({"--import", code.c_str(), sample.name});
        ASSERT_EQ(whole.code, kToolSuccess) << whole.err;
        EXPECT_EQ(whole.err, "");

        const size_t step = sample.bytes.size() / 40 + 1;
        for (size_t length = 0; length < sample.bytes.size(); length += step)
            Check(sample, sample.bytes.substr(0, length), "cut at " + std::to_string(length));
        uint32_t seed = 7;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            std::string damaged = sample.bytes;
            damaged[(seed >> 8) % damaged.size()] ^= char(1 + (seed >> 3) % 255);
            Check(sample, damaged, "flip " + std::to_string(i));
        }
        for (const auto& count : sample.counts) {
            std::string changed = sample.bytes;
            const size_t at = changed.find(count.first);
            ASSERT_NE(at, std::string::npos) << count.second;
            changed.replace(at, count.first.size(), count.second);
            Check(sample, changed, "count " + count.second);
        }
    }
}

}  // namespace
