// OFF files and their ".pcol" colour files: index bases, the lines that count, colours that
// find their polygons, and the messages of damaged files.

#include "FormatSession.h"
#include "FormatsInputs.h"
#include "InputBuffer.h"
#include "OFF/OFFFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace fact;

namespace {

class OFFTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
        std::remove("box.pcol");
    }
    void TearDown() override
    {
        std::remove("box.pcol");
        FormatSession::TearDown();
    }

    bool ImportOFF(const std::string& text, const std::string& name = "box.off")
    {
        return Import(text, kImportOFF, name);
    }
};

const char kSquare[] = "4 3 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

TEST_F(OFFTest, IndexBaseComesFromTheName)
{
    struct Case {
        const char* name;
        bool read;
    };
    // Names of five characters or more ending in ".OFF" count from 0; all others from 1.
    const Case cases[] = {{"box.OFF", true}, {"b.off", true}, {"box.Off", true},
                          {"box.geom", false}, {".off", false}, {"box", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool imported = ImportOFF("OFF\n3 1\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", c.name);
        EXPECT_EQ(imported, c.read);
        if (c.read) {
            ASSERT_EQ(state->totalPolygons, 1);
            EXPECT_EQ(ModelGroups()[0].polygons[0].vertices,
                      (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
        } else {
            EXPECT_EQ(Shown(), "Vertex out of range: -1\n");
        }
    }
}

TEST_F(OFFTest, OnlyLinesOfNumbersCount)
{
    // Keyword lines and whole-line comments are skipped, a comment after numbers is cut off,
    // numbers after the third of a vertex line are ignored, a third header count of 0 (the
    // edges of most files) stops nothing, and a polygon's indices may go on over lines.
    ASSERT_TRUE(ImportOFF("OFF\n# a comment\n4 2 0\n"
                          "0 0 0 # first\n1 0 0 0 0 1\n1 1 0, 9\n0 1 0\n"
                          "3 0 1\n 2\n# between\n3 0 2 3 7 7\n"))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "box.off 1");
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu) << "no colour file: white";

}

// The keyword line: its variants, the counts on the same line, and the files it refuses.
TEST_F(OFFTest, TheKeywordLine)
{
    const std::vector<Point> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}};
    const std::string body = "0 0 0\n1 0 0\n0 1 2\n3 0 1 2\n";
    for (const std::string& head :
         {std::string("OFF\n3 1 0\n"), std::string("OFF 3 1 0\n"), std::string("# model\nCOFF 3 1\n"),
          std::string("STCNOFF\n3 1 0\n"), std::string("nOFF 3\n3 1 0\n"), std::string("nOFF\n3 3 1 0\n"),
          std::string("3 1 0\n")}) {
        SCOPED_TRACE(head);
        ASSERT_TRUE(ImportOFF(head + body)) << Shown();
        EXPECT_EQ(ModelGroups()[0].polygons[0].vertices, triangle);
        EXPECT_EQ(Shown(), "");
    }
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // A four-dimensional file would fold its faces onto lines: it is refused, not folded.
    const Case cases[] = {
        {"four dimensions", "4OFF\n3 1 0\n0 0 0 5\n1 0 0 5\n0 1 2 5\n3 0 1 2\n",
         "4D OFF files cannot be read"},
        {"four dimensions with colours", "C4OFF 3 1 0\n", "4D OFF files cannot be read"},
        {"a dimension of four", "nOFF 4\n3 1 0\n", "OFF files of other than three dimensions cannot be read: 4"},
        {"the binary form", "OFF BINARY\n", "Binary OFF files cannot be read"},
        {"another format's keyword", "UMESH\n3 1 0\n" + body, "Not an OFF file: UMESH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportOFF(c.text));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

TEST_F(OFFTest, IndicesAreReadWhole)
{
    // More vertices than a signed 16-bit index reaches.
    std::string text = "OFF\n33000 1 0\n";
    for (int i = 0; i < 33000; ++i)
        text += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 0\n";
    text += "3 32998 32999 0\n";
    ASSERT_TRUE(ImportOFF(text)) << Shown();
    EXPECT_EQ(ModelGroups()[0].polygons[0].vertices,
              (std::vector<Point>{{0, 0, 0}, {98, 329, 0}, {99, 329, 0}}))
        << "turned to begin at the oldest coordinate";
}

TEST_F(OFFTest, ColourFileEntriesFindTheirPolygons)
{
    struct Case {
        const char* what;
        const char* model;
        const char* colours;  // null: no colour file
        std::vector<uint32_t> expected;
    };
    const std::string three = std::string(kSquare) + "3 0 1 2\n3 0 2 3\n3 1 2 3\n";
    const std::string dropped = std::string(kSquare) + "3 0 1 2\n3 0 0 1\n3 1 2 3\n";
    const Case cases[] = {
        {"one entry per polygon", three.c_str(), "3\n1 0 0\n0 0.5 0\n0 0 1\n",
         {0xFFFF0000, 0xFF008000, 0xFF0000FF}},
        {"fewer entries leave the rest white", three.c_str(), "1\n1 1 0\n",
         {0xFFFFFF00, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"more entries are ignored", three.c_str(), "5\n0 0 0\n0 0 0\n0 0 0\n1 1 1\n1 0 0\n",
         {0xFF000000, 0xFF000000, 0xFF000000}},
        {"the entry of a dropped polygon is passed over", dropped.c_str(),
         "3\n1 0 0\n0 1 0\n0 0 1\n", {0xFFFF0000, 0xFF0000FF}},
        {"values outside 0 to 1 are held there", three.c_str(), "1\n2 -1 0.1\n",
         {0xFFFF001A, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"no colour file", three.c_str(), nullptr, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("box.pcol");
        if (c.colours)
            WriteWholeFile("box.pcol", c.colours);
        ASSERT_TRUE(ImportOFF(c.model)) << Shown();
        EXPECT_EQ(Shown(), "") << "a colour file is never a failure";
        std::vector<uint32_t> colours;
        const std::vector<GroupView> groups = ModelGroups();
        for (const PolygonView& p : groups[0].polygons)
            colours.push_back(p.colour);
        EXPECT_EQ(colours, c.expected);
    }
    // The colour file of "box.geom" is "box.pcol" too (indices from 1 there).
    WriteWholeFile("box.pcol", "1\n0 1 0\n");
    ASSERT_TRUE(ImportOFF("3 1\n0 0 0\n1 0 0\n0 1 0\n3 1 2 3\n", "box.geom")) << Shown();
    EXPECT_EQ(ModelGroups()[0].polygons[0].colour, 0xFF00FF00u);
}

TEST_F(OFFTest, DamagedFilesEndWithTheirMessages)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"no vertices", "OFF\n0 3 0\n", "Coordinate count is zero"},
        {"an empty file", "", "Coordinate count is zero"},
        {"no polygons", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n", "Polygon count is zero"},
        {"an index past the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         "Vertex out of range: 3"},
        {"a count beyond the 32-bit range", "OFF\n353535235358 1 0\n0 0 0\n",
         "Out of memory reading coordinates: 2147483647"},
        {"a negative vertex count", "OFF\n-5 1 0\n0 0 0\n", "Out of memory reading coordinates: -5"},
        {"a polygon of more vertices than memory holds",
         "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2000000000 0 1 2\n",
         "Out of memory reading polygon: 2000000000"},
        {"only degenerate polygons", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 0 0\n", kMessageNothingRead},
        {"vertices cut off", "OFF\n8 1 0\n0 0 0\n1 0 0\n", "Read past last line of file: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportOFF(c.text));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
    // Cut inside the polygons, or inside a polygon's indices (that polygon is dropped): the
    // polygons read are kept, and the user is told that the file ended early.
    const std::pair<std::string, const char*> cuts[] = {
        {"3 0 1 2\n", "Read past last line of file: 8\n"},
        {"3 0 1 2\n4 0 1", "Read past last line of file: 9\n"}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.first);
        ASSERT_TRUE(ImportOFF("OFF\n4 3 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n" + cut.first)) << Shown();
        EXPECT_EQ(state->totalPolygons, 1);
        EXPECT_EQ(Shown(), cut.second);
    }
}

// An uneven OFF file: vertices drawn from a few values (some too large for a coordinate, so
// that a vertex makes none), comments and lines that do not count, polygons of one to six
// corners that repeat corners, and now and then an index past the vertices.
std::string UnevenOFF(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](uint32_t n) { return uint32_t(random() % n); };
    const char* values[] = {"0", "-0", "1.5", "2", "-3e2", "1e300"};
    const int vertices = 3 + int(pick(300));
    const int polygons = 1 + int(pick(200));
    std::string text = "OFF\n" + std::to_string(vertices) + " " + std::to_string(polygons) + " 0\n";
    for (int i = 0; i < vertices; ++i) {
        if (pick(20) == 0)
            text += "# a comment\nnot a line of numbers\n";
        for (int k = 0; k < 3; ++k)
            text += std::string(values[pick(seed % 3 == 0 ? 6 : 5)]) + (k < 2 ? " " : "\n");
    }
    for (int j = 0; j < polygons; ++j) {
        const int n = 1 + int(pick(6));
        text += std::to_string(n);
        int last = int(pick(uint32_t(vertices)));
        for (int k = 0; k < n; ++k) {
            if (pick(5) > 0)
                last = int(pick(uint32_t(vertices) + (pick(400) == 0 ? 3 : 0)));
            // Indices in every form a reader of integers takes.
            const std::string digits = std::to_string(last);
            const std::string forms[] = {digits, "+" + digits, "00" + digits, digits + ".0",
                                         "\t" + digits, "," + digits, "0000000000" + digits};
            text += " " + forms[pick(4) == 0 ? pick(7) : 0];
        }
        text += pick(9) == 0 ? " # and a comment\n" : "\n";
    }
    return text;
}

// An OFF file of lines in every form a line's scan meets: each kind of line end (LF, CR LF, CR,
// LF CR), blanks, tabs and commas around and between the numbers, comments after the numbers
// and alone, control characters (passed over at a line's ends, no number's inside) and
// letters, vertices in every form a reader of reals meets (signs, no digits before or after
// the point, more digits than a double holds, exponents, no number at all), for even seeds an
// index past the vertices near the end, and (`longLine`) a vertex line longer than the input
// buffer. A comment of `shift` characters moves the buffer's ends to other lines.
std::string LinesOFF(uint32_t seed, int vertices, int polygons, int shift, bool longLine)
{
    std::mt19937 random(seed);
    auto pick = [&random](uint32_t n) { return uint32_t(random() % n); };
    const char* const values[] = {
        "0", "-0", "1.5", "2", "-3e2", "1e300", ".5", "5.", "-.25", "+1.25", "0.000", "-0.0",
        "123456.789012", "12345678901234567890.5", "9007199254740993", "4503599627370497.5",
        "0.00000000000000000000000001", "-0.000000000000000000000000", "1E5", "1.5e-7", "2e+3",
        "1.2.3", "-", ".", "+-1", "1-2", "00000000000000000000001.5", "3.14159265358979323846",
        "0.1", "-7.000001", "65535.99"};
    const char* const between[] = {" ", "\t", ",", "  ", " , ", "\t,", " \t "};
    const char* const before[] = {"", " ", "\t", ",", "\x01", " \x02 "};
    const char* const after[] = {"", " ", "\t", " # a comment", "# 1 2 3", "\x03", ",", " \x04\t"};
    const char* const others[] = {"not a line of numbers", "# a comment alone", "", "   ",
                                  "\x0c", "1 2 x", "1 \x01 2", "#", "\t# 4 5 6"};
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\r"};
    auto end = [&]() { return std::string(ends[pick(4)]); };
    auto maybeOther = [&]() {
        return pick(25) == 0 ? std::string(others[pick(9)]) + end() : std::string();
    };
    std::string text = "OFF" + end() + std::to_string(vertices) + " " +
                       std::to_string(polygons) + " 0" + end() + "#" +
                       std::string(size_t(shift), 'x') + end();
    for (int i = 0; i < vertices; ++i) {
        text += maybeOther();
        std::string line = before[pick(7) == 0 ? pick(6) : 0];
        for (int k = 0; k < 3; ++k) {
            line += values[pick(8) == 0 ? pick(31) : pick(4)];
            if (k < 2)
                line += longLine && i == vertices / 2 ? std::string(300000, ' ')
                                                      : std::string(between[pick(7)]);
        }
        line += after[pick(6) == 0 ? pick(8) : 0];
        text += line + end();
    }
    for (int j = 0; j < polygons; ++j) {
        text += maybeOther();
        const int n = 1 + int(pick(6));
        std::string line = before[pick(9) == 0 ? pick(6) : 0] + std::to_string(n);
        for (int k = 0; k < n; ++k) {
            const bool past = seed % 2 == 0 && j > polygons - 20 && pick(40) == 0;
            line += between[pick(7)] + std::to_string(pick(uint32_t(vertices)) + (past ? vertices : 0));
        }
        line += after[pick(6) == 0 ? pick(8) : 0];
        text += line + end();
    }
    return text;
}

// Files larger than the input buffer, whose lines lie across its ends at shifted places, in
// every form of line, whole and cut short: the lines judged and the numbers converted in one
// pass give what the plain reading gives.
TEST_F(OFFTest, LinesScannedOnceAreTheLinesReadTheOrdinaryWay)
{
    auto compare = [this](const std::string& name) {
        return ExpectSameAsPlainWay(name, kImportOFF, SetPlainOFFReading);
    };
    int imported = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string text = LinesOFF(seed, 9000, 15000, int(seed * 37 % 400), seed % 4 == 0);
        WriteWholeFile("lines.off", text);
        imported += compare("lines.off") ? 1 : 0;
        const size_t at = text.size() / 2 + seed * 7919;
        SCOPED_TRACE("cut at " + std::to_string(at));
        WriteWholeFile("lines.off", text.substr(0, at));
        compare("lines.off");
    }
    EXPECT_GE(imported, 4) << "the files without an index past the vertices build a model";
}

// A line of numbers whose end (of each kind) lies across the input buffer's first end, or
// just before or after it: the line, its end and the next line are what the plain reading
// takes.
TEST_F(OFFTest, LineEndsAcrossTheBufferEnd)
{
    for (const char* lineEnd : {"\r\n", "\n\r", "\r", "\n"}) {
        for (int delta = -2; delta <= 2; ++delta) {
            SCOPED_TRACE(std::string(lineEnd[0] == '\r' ? "CR" : "LF") +
                         (lineEnd[1] ? lineEnd[1] == '\r' ? " CR" : " LF" : "") + ", " +
                         std::to_string(delta));
            // The counts are written at a fixed width once the vertex lines are counted; long
            // vertex lines keep the vertices few.
            const size_t header = std::string("OFF\n00000000 00000001 0\n").size();
            std::string body;
            int vertices = 0;
            while (header + body.size() < size_t(kInputBufferBytes) - 100) {
                body += std::to_string(vertices % 3) + " " + std::to_string(vertices % 7) + " " +
                        std::string(40, '0') + std::to_string(vertices % 10) + lineEnd;
                ++vertices;
            }
            // The line's end begins at the buffer's end moved by delta.
            const size_t endAt = size_t(kInputBufferBytes + delta) - header;
            body += "3 4 ";
            body += std::string(endAt - body.size() - 1, '0') + "5" + lineEnd;
            body += std::string("6 7 8") + lineEnd + "9 1 2" + lineEnd;
            vertices += 3;
            char counts[32];
            std::snprintf(counts, sizeof counts, "OFF\n%08d 00000001 0\n", vertices);
            WriteWholeFile("across.off", counts + body + "3 0 1 5" + lineEnd);
            EXPECT_TRUE(ExpectSameAsPlainWay("across.off", kImportOFF, SetPlainOFFReading)) << Shown();
            // One vertex more than the lines give: the message counts the lines read.
            std::snprintf(counts, sizeof counts, "OFF\n%08d 00000001 0\n", vertices + 2);
            WriteWholeFile("across.off", counts + body + "3 0 1 5" + lineEnd);
            ExpectSameAsPlainWay("across.off", kImportOFF, SetPlainOFFReading);
            EXPECT_NE(Shown().find("Read past last line of file: "), std::string::npos) << Shown();
        }
    }
}

// The usual reading (the vertex table's entries known from the order the coordinates were
// made, the polygons built in their place) builds the model, shows the messages and reports
// what the plain reading does (the table written, the polygons moved over it): on uneven
// files, cut short anywhere, with colour files, at a model memory they fill up at every step,
// and on the benchmark's surface at a smaller size.
TEST_F(OFFTest, TheUsualReadingGivesWhatThePlainReadingGives)
{
    auto compare = [this](const std::string& name) {
        return ExpectSameAsPlainWay(name, kImportOFF, SetPlainOFFReading);
    };
    std::mt19937 cuts(3);
    int imported = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string text = UnevenOFF(seed);
        WriteWholeFile("uneven.off", text);
        std::remove("uneven.pcol");
        if (seed % 4 == 0)
            WriteWholeFile("uneven.pcol", "3\n1 0 0\n0 1 0\n0 0 1\n");
        for (int16_t share : {0, 1}) {
            state->shareCoordinates = share;
            imported += compare("uneven.off") ? 1 : 0;
        }
        state->shareCoordinates = 0;
        const size_t at = cuts() % text.size();
        SCOPED_TRACE("cut at " + std::to_string(at));
        WriteWholeFile("uneven.off", text.substr(0, at));
        compare("uneven.off");
    }
    std::remove("uneven.pcol");
    EXPECT_GT(imported, 12) << "most uneven files build a model";

    {
        using namespace formats_inputs;
        const InputSizes sizes = gSizes;
        gSizes.triangles = 30000;
        gSizes.columns = 101;
        ASSERT_TRUE(WriteText("surface.off", false));
        gSizes = sizes;
    }
    EXPECT_TRUE(compare("surface.off")) << Shown();
    // Out of memory while the coordinates, the polygons and the group are made.
    for (int32_t memory : {0x00040000, 0x000C0000, 0x00200000, 0x00300000}) {
        SCOPED_TRACE("memory " + std::to_string(memory));
        state->memorySize = kModelMemoryReserve + memory;
        EXPECT_FALSE(compare("surface.off"));
        EXPECT_NE(Shown().find("Out of memory"), std::string::npos) << Shown();
    }
}

}  // namespace
