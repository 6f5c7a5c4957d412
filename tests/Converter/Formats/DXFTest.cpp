// The DXF reader: the independent fixtures in text and binary form, the group reader, layers
// and colours, each entity's polygons, polylines, inserts and blocks, the three groupings,
// and the drawings that must end in a message (or end at all).

#include "DXFText.h"
#include "FormatSession.h"
#include "MacWrappedFiles.h"
#include "ToolRun.h"

#include "DXF/DXFReader.h"
#include "FormatsInputs.h"
#include "MacFileHeader.h"
#include "ModelChecksum.h"
#include "ModelDump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

using namespace dxf;
using fact::Point;

namespace {

class DXFTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        ASSERT_TRUE(resources.IsOpen()) << "the converter's resource file beside the program";
        state->dxfSwapYZ = 0;
        state->shareCoordinates = 0;
    }

    bool Read(const std::string& text, const std::string& name = "drawing.dxf")
    {
        return Import(text, kImportDXF, name);
    }

    // The groups' names and polygon counts, "name:count" joined by blanks.
    static std::string Counts()
    {
        std::string all;
        for (const GroupView& g : ModelGroups())
            all += (all.empty() ? "" : " ") + g.name + ":" + std::to_string(g.polygons.size());
        return all;
    }

    ApplicationResources resources;
};

// b is a of the same vertices in the same cyclic order (the model turns polygons to begin
// at their oldest coordinate).
::testing::AssertionResult SameCycle(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() == b.size())
        for (size_t s = 0; s < a.size(); ++s) {
            bool same = true;
            for (size_t i = 0; i < a.size() && same; ++i)
                same = std::fabs(a[i].x - b[(i + s) % b.size()].x) < 1e-4f &&
                       std::fabs(a[i].y - b[(i + s) % b.size()].y) < 1e-4f &&
                       std::fabs(a[i].z - b[(i + s) % b.size()].z) < 1e-4f;
            if (same)
                return ::testing::AssertionSuccess();
        }
    std::ostringstream text;
    for (const Point& p : b)
        text << p << " ";
    return ::testing::AssertionFailure() << "vertices " << text.str();
}

std::map<std::string, std::string> ExpectedFigures(const std::string& path)
{
    std::map<std::string, std::string> figures;
    std::ifstream in(path);
    std::string kind, key, value;
    while (in >> kind >> key) {
        if (kind == "root" || kind == "instances") {
            figures[kind] = key;
            continue;
        }
        in >> value;
        figures[kind + " " + key] = value;
    }
    return figures;
}

TEST_F(DXFTest, TheIndependentFixturesReadAlikeInTextAndBinary)
{
    const std::map<std::string, std::string> expected = ExpectedFigures("dxf/drawing.expected");
    ASSERT_FALSE(expected.empty()) << "the fixtures are written at build time";
    for (int16_t grouping : {0, 2, 1}) {
        SCOPED_TRACE("grouping " + std::to_string(grouping));
        state->dxfGrouping = grouping;
        std::string dumps[2];
        for (int binary = 0; binary < 2; ++binary) {
            const char* name = binary ? "dxf/drawing.dxb" : "dxf/drawing.dxf";
            ASSERT_TRUE(ImportFile(name, kImportDXF)) << Shown();
            EXPECT_EQ(Shown(), "");
            const std::vector<GroupView> groups = ModelGroups();
            if (grouping != 1) {
                ASSERT_EQ(groups.size(), 6u);
                for (const GroupView& g : groups) {
                    const std::string key = grouping == 0 ? "layer " + g.name
                                                          : "colour " + g.name.substr(6);
                    ASSERT_TRUE(expected.count(key)) << key;
                    EXPECT_EQ(std::to_string(g.polygons.size()), expected.at(key)) << key;
                }
                dumps[binary] = DumpModel();
            } else {
                // The ENTITIES block, then each placed plate with its bolt below it.
                const int instances = std::stoi(expected.at("instances"));
                ASSERT_EQ(groups.size(), size_t(1 + 2 * instances));
                EXPECT_EQ(std::to_string(groups[0].polygons.size()), expected.at("root"));
                for (int i = 0; i < instances; ++i) {
                    EXPECT_EQ(groups[size_t(1 + 2 * i)].name, "Plate");
                    EXPECT_EQ(groups[size_t(2 + 2 * i)].name, "Bolt");
                }
                const ModelGroup* root = gModelMemory.firstGroup;
                EXPECT_EQ(root->info.childCount, instances);
                EXPECT_EQ(root->info.descendantCount, 2 * instances);
            }
        }
        EXPECT_EQ(dumps[0], dumps[1]) << "the binary drawing is the text drawing";
    }
}

TEST_F(DXFTest, BinaryStringsAndExtendedCodesKeepTheGroupsInStep)
{
    // A layer name of 300 characters keeps 255 (the group name its first 31); the rest up to
    // its zero byte is not read as groups. A comment comes with an extended code and stays a
    // string.
    const std::string longName = std::string(40, 'L') + std::string(260, 'x');
    Binary b;
    b.Text(0, "SECTION").Text(2, "ENTITIES").Text(999, "a comment of the extended kind");
    b.Text(0, "3DFACE").Text(8, longName).Integer(62, 5);
    b.Corners({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    b.Text(0, "3DFACE").Text(8, "second").Corners({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}});
    b.Text(0, "ENDSEC").Text(0, "EOF");
    ASSERT_TRUE(Read(b.Bytes(), "drawing.dxb")) << Shown();
    EXPECT_EQ(Counts(), std::string(31, 'L') + ":1 second:1");

    // Cut inside the second face: what was read stays, and the cut is told.
    const std::string bytes = b.Bytes();
    const std::string cut = bytes.substr(0, bytes.find("second") + 20);
    ASSERT_TRUE(Read(cut, "drawing.dxb")) << Shown();
    EXPECT_EQ(Shown(), "Attempted to read past the end of the file at position: " +
                           std::to_string(cut.size()) + "\n");
    EXPECT_EQ(ModelGroups().size(), 1u);
}

TEST_F(DXFTest, DrawingsThatEndEarlyOrHoldNothing)
{
    const std::string two = Entities(Square(0, G(8, "A")) + Square(1, G(8, "B")));
    // A text file cut inside the second face keeps the first, and the cut is told.
    const std::string cut = two.substr(0, two.rfind(" 20"));
    ASSERT_TRUE(Read(cut)) << Shown();
    EXPECT_EQ(Counts(), "A:1");
    EXPECT_EQ(Shown(), "Attempted to read past the end of the file at position: " +
                           std::to_string(cut.size()) + "\n");
    // No groups at all, or no entities: the dispatch says that nothing was read.
    for (const std::string& text : {std::string(), std::string("  0\nEOF\n"),
                                    Section("HEADER", G(9, "$ACADVER") + G(1, "AC1009")) + G(0, "EOF")}) {
        EXPECT_FALSE(Read(text));
        EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");
    }
}

// A comment, a text or a value line longer than the input buffer is one line of its group:
// the groups after it stay in step.
TEST_F(DXFTest, LinesLongerThanTheBufferKeepTheGroupsInStep)
{
    const std::string longText(300000, 'c');
    for (const std::string& text :
         {G(999, longText) + Entities(Square(0, G(8, "A"))),
          Entities(G(0, "TEXT") + G(1, longText + "  0") + Square(0, G(8, "A"))),
          Entities(Square(0, G(8, "A") + G(62, "1" + std::string(0x40000, ' ')) + G(999, longText)))}) {
        ASSERT_TRUE(Read(text)) << Shown();
        EXPECT_EQ(Counts(), "A:1");
        EXPECT_EQ(Shown(), "");
    }
}

// A drawing of many entities whose every line is written in one of the ways a file may hold
// it: each line end CR, LF, CR LF or LF CR; group codes with blanks, commas or tabs around
// them, signs, leading zeros, ten digits or text behind; values with blanks, commas, trailing
// words, exponents, more digits than a double holds, or out of range; and now and then a
// comment longer than the input buffer.
std::string UnevenDrawing(uint32_t seed, size_t padding)
{
    std::mt19937 random(seed);
    auto pick = [&random](size_t n) { return size_t(random() % n); };
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\r"};
    std::string text;
    auto line = [&](const std::string& content) { text += content + ends[pick(4)]; };
    auto code = [&](int c) {
        const std::string digits = std::to_string(c);
        switch (pick(12)) {
        case 0: line(digits); break;
        case 1: line("+" + digits); break;
        case 2: line("00" + digits); break;
        case 3: line("\t" + digits + " "); break;
        case 4: line(", " + digits + ",x"); break;
        case 5: line(std::string(10 - std::min<size_t>(digits.size(), 10), '0') + digits); break;
        case 6: line(digits + "abc"); break;
        default: {
            char three[8];
            std::snprintf(three, sizeof three, "%3d", c);
            line(three);
        }
        }
    };
    auto real = [&](double v) {
        char number[64];
        switch (pick(10)) {
        case 0: std::snprintf(number, sizeof number, "%.17g", v); break;
        case 1: std::snprintf(number, sizeof number, "%.6e", v); break;
        case 2: std::snprintf(number, sizeof number, "  %.3f, 7", v); break;
        case 3: std::snprintf(number, sizeof number, "%.30f", v); break;
        case 4: std::snprintf(number, sizeof number, "%.6fE+02", v); break;
        case 5: std::snprintf(number, sizeof number, "%s", pick(2) ? "1e400" : "-.5e-330"); break;
        default: std::snprintf(number, sizeof number, "%.6f", v); break;
        }
        line(number);
    };
    std::uniform_real_distribution<double> unit(-100.0, 100.0);
    code(999);
    line(std::string(padding, 'p'));
    code(0), line("SECTION"), code(2), line("ENTITIES");
    for (int k = 0; k < 2500; ++k) {
        code(0);
        const size_t kind = pick(5);
        line(kind == 0 ? "3DFACE" : kind == 1 ? "line" : kind == 2 ? "CIRCLE" : kind == 3 ? "POLYLINE" : "TEXT");
        code(8), line("L" + std::to_string(pick(9)));
        if (pick(4) == 0)
            code(62), line(std::to_string(pick(256)));
        const int points = kind == 0 ? 4 : kind == 1 ? 2 : 1;
        for (int i = 0; i < points; ++i)
            for (int axis = 1; axis <= 3; ++axis)
                code(axis * 10 + i), real(unit(random));
        if (kind == 2)
            code(40), real(std::fabs(unit(random)));
        if (kind == 3) {
            code(66), line("1"), code(70), line(pick(2) ? "1" : "0");
            for (int v = 0; v < 3 + int(pick(4)); ++v) {
                code(0), line("VERTEX");
                for (int axis = 1; axis <= 3; ++axis)
                    code(axis * 10), real(unit(random));
            }
            code(0), line("SEQEND");
        }
        if (kind == 4)
            code(1), line(pick(250) == 0 ? std::string(300000, 't') : "words, and more");
    }
    code(0), line("ENDSEC"), code(0), line("EOF");
    return text;
}

// The usual reading (text groups taken where they lie in the input buffer, pages made
// resident ahead of a large file's reading) builds the model, shows the messages and reports
// what the plain reading does: on uneven drawings whose groups meet the buffer's end at every
// kind of place, on them cut short anywhere, and on the benchmark's drawings at a size whose
// pages are made resident ahead.
TEST_F(DXFTest, TheUsualReadingGivesWhatThePlainReadingGives)
{
    auto compare = [this](const std::string& name) {
        return ExpectSameAsPlainWay(name, kImportDXF, SetPlainDXFReading);
    };
    std::mt19937 cuts(5);
    for (uint32_t seed = 1; seed <= 2; ++seed)
        for (size_t padding : {size_t(0), size_t(7), size_t(4093)}) {
            const std::string text = UnevenDrawing(seed, padding);
            SCOPED_TRACE("seed " + std::to_string(seed) + " padding " + std::to_string(padding));
            WriteWholeFile("uneven.dxf", text);
            for (int16_t grouping : {0, 2, 1}) {
                state->dxfGrouping = grouping;
                EXPECT_TRUE(compare("uneven.dxf")) << Shown();
            }
            state->dxfGrouping = 0;
            for (int k = 0; k < 3; ++k) {
                const size_t at = cuts() % text.size();
                SCOPED_TRACE("cut at " + std::to_string(at));
                WriteWholeFile("cut.dxf", text.substr(0, at));
                compare("cut.dxf");
            }
        }

    using namespace formats_inputs;
    const InputSizes sizes = gSizes;
    gSizes.triangles = 30000;
    gSizes.columns = 101;
    gSizes.siteInserts = 200;
    gSizes.siteFaces = 30000;
    gSizes.siteLines = 2000;
    ASSERT_TRUE(WriteDXF("surface.dxf", 1) && WriteDXF("layers.dxf", 300) && WriteSite("site.dxf"));
    gSizes = sizes;
    state->memorySize = 0x04000000;
    for (const char* name : {"surface.dxf", "layers.dxf", "site.dxf"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(ReadWholeFile(name).size(), size_t(4) << 20) << "large enough to be read with pages ahead";
        EXPECT_TRUE(compare(name)) << Shown();
    }
}

TEST_F(DXFTest, ClosedPolylinesAsPolygonsOrSegments)
{
    const std::string polyline = G(0, "POLYLINE") + G(66, 1) + G(70, 1) + G(0, "VERTEX") +
                                 XYZ(0, {0, 0, 0}) + G(0, "VERTEX") + XYZ(0, {1, 0, 0}) +
                                 G(0, "VERTEX") + XYZ(0, {0, 1, 0}) + G(0, "SEQEND");
    struct Case {
        int16_t mode;
        const char* comment;  // null: none
        uint32_t creator;
        bool polygon;
    };
    const Case cases[] = {
        {2, nullptr, 0, false},
        {2, "Exported by strata studio", 0, true},
        {2, "by FORM\xA5Z", 0, true},
        {0, "strata", 0, false},
        {1, nullptr, 0, true},
        {2, nullptr, 0x56697333, true},   // 'Vis3'
        {0, nullptr, 0x56697333, false},
        {0, nullptr, 0x56545653, true},   // 'VTVS'
        {0, nullptr, 0x5349B044, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + (c.comment ? c.comment : "") + " " +
                     std::to_string(c.creator));
        state->dxfPolylineMode = c.mode;
        state->inputCreator = c.creator;
        ASSERT_TRUE(Read((c.comment ? G(999, c.comment) : "") + Entities(polyline))) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        if (c.polygon) {
            ASSERT_EQ(groups[0].polygons.size(), 1u);
            EXPECT_TRUE(SameCycle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, groups[0].polygons[0].vertices));
        } else {
            ASSERT_EQ(groups[0].polygons.size(), 3u) << "one segment per vertex";
            for (const PolygonView& p : groups[0].polygons)
                EXPECT_EQ(p.vertices.size(), 2u);
        }
    }
}

// The producers told by creator, from the creator of a drawing that comes with a Mac header
// (as the application takes it before each import): the drawing is its data fork.
TEST_F(DXFTest, TheCreatorOfAWrappedDrawingDecidesItsClosedPolylines)
{
    const std::string drawing = Entities(G(0, "POLYLINE") + G(66, 1) + G(70, 1) + G(0, "VERTEX") +
                                         XYZ(0, {0, 0, 0}) + G(0, "VERTEX") + XYZ(0, {1, 0, 0}) +
                                         G(0, "VERTEX") + XYZ(0, {0, 1, 0}) + G(0, "SEQEND"));
    struct Case {
        const char* what;
        std::string bytes;
        size_t polygons;
    };
    MacWrapped::MacBinaryParts mac;
    mac.data = drawing;
    mac.type = MacWrapped::Code("TEXT");
    mac.creator = MacWrapped::Code("VTVS");
    const Case cases[] = {
        {"MacBinary, creator VTVS", MacWrapped::MacBinary(mac), 1},
        {"AppleSingle, creator VTVS",
         MacWrapped::AppleSingle({{MacWrapped::kFinderInfo,
                                   MacWrapped::FinderInfo(MacWrapped::Code("TEXT"), MacWrapped::Code("VTVS"))},
                                  {MacWrapped::kDataFork, drawing}}),
         1},
        {"AppleSingle, another creator",
         MacWrapped::AppleSingle({{MacWrapped::kFinderInfo,
                                   MacWrapped::FinderInfo(MacWrapped::Code("TEXT"), MacWrapped::Code("ttxt"))},
                                  {MacWrapped::kDataFork, drawing}}),
         3},
        {"a plain file", drawing, 3},
    };
    state->dxfPolylineMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile("wrapped", c.bytes);
        TakeInputFileCodes(FWFilePath("wrapped"));
        ASSERT_TRUE(ImportFile("wrapped", kImportDXF)) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].polygons.size(), c.polygons);
    }
}

TEST_F(DXFTest, LayersKeepTheirColoursAndLayerZeroKeepsNone)
{
    const FWHandle table = GetClutResource(1000);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ClutEntryCount(table), 256);
    EXPECT_EQ(ClutColourWord(table, 0), 0xFF000000u);
    EXPECT_EQ(ClutColourWord(table, 1), 0xFFFF0000u);
    EXPECT_EQ(ClutColourWord(table, 257), 0xFFFF0000u) << "numbers wrap at 256";

    // Layer "0" keeps colour 0 whatever its table entry says; a known layer gives its colour
    // to an entity without one; a layer the table does not know is made with the colour the
    // entity had when it named it; a group 62 after the layer wins.
    ASSERT_TRUE(Read(Layers({{"0", 7}, {"Green", 3}}) +
                     Entities(Square(0, G(8, "0")) + Square(1, G(8, "Green")) +
                              Square(2, G(62, 5) + G(8, "New")) + Square(3, G(8, "New")) +
                              Square(4, G(8, "Green") + G(62, 1)))))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(Counts(), "0:1 Green:2 New:2");
    EXPECT_EQ(groups[0].polygons[0].colour, ClutColourWord(table, 0));
    EXPECT_EQ(groups[1].polygons[0].colour, ClutColourWord(table, 3));
    EXPECT_EQ(groups[1].polygons[1].colour, ClutColourWord(table, 1));
    EXPECT_EQ(groups[2].polygons[0].colour, ClutColourWord(table, 5));
    EXPECT_EQ(groups[2].polygons[1].colour, ClutColourWord(table, 5));
}

TEST_F(DXFTest, CirclesAndArcs)
{
    const std::string circle = G(0, "CIRCLE") + XYZ(0, {10, 0, 0}) + G(40, 2.0);
    const std::string arc = G(0, "ARC") + XYZ(0, {0, 0, 0}) + G(40, 1.0) + G(50, 350.0) + G(51, 10.0);
    ASSERT_TRUE(Read(Entities(circle + G(8, "thin") + circle + G(8, "tube") + G(39, 3.0) + arc +
                              G(8, "arc"))))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(Counts(), "thin:40 tube:42 arc:39");
    for (const PolygonView& p : groups[0].polygons)
        EXPECT_EQ(p.vertices.size(), 2u);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(groups[1].polygons[i].vertices.size(), 4u);
    EXPECT_EQ(groups[1].polygons[40].vertices.size(), 40u) << "the cap at the base";
    EXPECT_EQ(groups[1].polygons[41].vertices.size(), 40u) << "the cap at the top";
    EXPECT_FLOAT_EQ(groups[1].polygons[41].vertices[0].z, 3.0f);
    // From 350 degrees over 20 degrees in 39 steps to 10 degrees.
    const auto at = [](double degrees) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        return Point{float(std::cos(r)), float(std::sin(r)), 0.0f};
    };
    const std::vector<PolygonView>& arcs = groups[2].polygons;
    EXPECT_TRUE(SameCycle({at(350), at(350 + 20.0 / 39)}, arcs.front().vertices));
    EXPECT_TRUE(SameCycle({at(10 - 20.0 / 39), at(10)}, arcs.back().vertices));
}

TEST_F(DXFTest, FacesSolidsAndTraces)
{
    const std::vector<P> corners = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}};
    std::string solid = G(0, "SOLID") + G(8, "solid");
    std::string trace = G(0, "TRACE") + G(8, "trace");
    for (int k = 0; k < 4; ++k) {
        solid += XYZ(k, corners[size_t(k)]);
        trace += XYZ(k, corners[size_t(k)]);
    }
    ASSERT_TRUE(Read(Entities(solid + trace + Face({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, G(8, "triangle")) +
                              solid + G(39, 1.0))))
        << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(Counts(), "solid:7 trace:1 triangle:1");
    // The third and fourth points change places.
    const std::vector<Point> swapped = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    EXPECT_TRUE(SameCycle(swapped, groups[0].polygons[0].vertices));
    EXPECT_TRUE(SameCycle(swapped, groups[1].polygons[0].vertices));
    EXPECT_TRUE(SameCycle({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, groups[2].polygons[0].vertices));
    // With a thickness: the base, the top turned the other way, and four sides.
    EXPECT_TRUE(SameCycle({{0, 1, 1}, {2, 1, 1}, {2, 0, 1}, {0, 0, 1}}, groups[0].polygons[2].vertices));
    EXPECT_TRUE(SameCycle({{0, 0, 1}, {2, 0, 1}, {2, 0, 0}, {0, 0, 0}}, groups[0].polygons[3].vertices));
}

TEST_F(DXFTest, PolylineForms)
{
    auto vertex = [](const P& p, int flags, std::vector<int> indices = {}) {
        std::string v = G(0, "VERTEX") + XYZ(0, p) + G(70, flags);
        for (size_t k = 0; k < indices.size(); ++k)
            v += G(71 + int(k), indices[k]);
        return v;
    };
    // A polyface: four positions; faces 1 2 3 4, 1 2 0 0 (two vertices), -1 3 4 (an invisible
    // edge), and 1 2 9 (past the positions: no face).
    const std::string faces = G(0, "POLYLINE") + G(8, "faces") + G(66, 1) + G(70, 64) +
                              vertex({0, 0, 0}, 192) + vertex({1, 0, 0}, 192) + vertex({1, 1, 0}, 192) +
                              vertex({0, 1, 0}, 192) + vertex({}, 128, {1, 2, 3, 4}) +
                              vertex({}, 128, {1, 2, 0, 0}) + vertex({}, 128, {-1, 3, 4}) +
                              vertex({}, 128, {1, 2, 9}) + G(0, "SEQEND");
    // A polygon mesh of 3 x 3 vertices, closed in N: 2 x 3 quads; a header without group 66
    // that its first VERTEX follows; an open polyline of three vertices: two segments.
    std::string mesh = G(0, "POLYLINE") + G(8, "mesh") + G(66, 1) + G(70, 16 + 32) + G(71, 3) + G(72, 3);
    for (int m = 0; m < 3; ++m)
        for (int n = 0; n < 3; ++n)
            mesh += vertex({double(m), double(n), double(m * n)}, 64);
    mesh += G(0, "SEQEND");
    const std::string open = G(0, "POLYLINE") + G(8, "open") + G(70, 0) + vertex({0, 0, 0}, 0) +
                             vertex({1, 0, 0}, 0) + vertex({1, 1, 0}, 0) + G(0, "SEQEND");
    ASSERT_TRUE(Read(Entities(faces + mesh + open))) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(Counts(), "faces:3 mesh:6 open:2");
    EXPECT_EQ(groups[0].polygons[0].vertices.size(), 4u);
    EXPECT_EQ(groups[0].polygons[1].vertices.size(), 2u);
    EXPECT_TRUE(SameCycle({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, groups[0].polygons[2].vertices));
    // The quad at i = 0, j = 2 wraps to column 0.
    EXPECT_TRUE(SameCycle({{0, 2, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 2}}, groups[1].polygons[2].vertices));
}

TEST_F(DXFTest, MeshCountsAreCheckedInSixtyFourBits)
{
    struct Case {
        int m, n;
        const char* message;
    };
    const Case cases[] = {
        {-2, 3, "Out of memory adding mesh vertices: -6"},
        {100000, 100000, "Out of memory adding mesh vertices: 2147483647"},
        {65536, 65536, "Out of memory adding mesh vertices: 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(Read(Entities(G(0, "POLYLINE") + G(66, 1) + G(70, 16) + G(71, c.m) +
                                   G(72, c.n) + G(0, "VERTEX") + XYZ(0, {0, 0, 0}) + G(70, 64) +
                                   G(0, "SEQEND") + Square())));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

TEST_F(DXFTest, InsertsPlaceTheirBlocks)
{
    // Six copies, 3 columns by 2 rows: rotated by 90 degrees, still spaced along the
    // unrotated axes; the block's entity on layer "0" with colour 0 takes the insert's layer
    // and colour.
    const std::string blocks = Section("BLOCKS", Block("Tile", Face({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, G(8, "0") + G(62, 0))));
    const std::string array = Insert("Tile", {100, 0, 0}, G(8, "Tiles") + G(62, 1) + G(50, 90.0) +
                                                              G(70, 3) + G(71, 2) + G(44, 10.0) + G(45, 20.0));
    ASSERT_TRUE(Read(blocks + Entities(array))) << Shown();
    std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(Counts(), "Tiles:6");
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const PolygonView& p = groups[0].polygons[size_t(3 * row + column)];
            const float x = 100.0f + 10.0f * column, y = 20.0f * row;
            EXPECT_TRUE(SameCycle({{x, y + 1, 0}, {x, y + 2, 0}, {x - 1, y + 2, 0}}, p.vertices))
                << row << " " << column;
            EXPECT_EQ(p.colour, ClutColourWord(GetClutResource(1000), 1));
        }

    // The base point and the BLOCK's group 39 shift the block; scales and an extrusion go
    // before the placing. The last definition of a name wins; an insert of a block that does
    // not exist, and the self-insert inside a block, add nothing.
    const std::string shifted =
        Section("BLOCKS", Block("Old", Square()) +
                              G(0, "BLOCK") + G(2, "Old") + G(10, 1.0) + G(20, 1.0) + G(30, 0.0) +
                              G(39, 5.0) + Square() + Insert("Old", {0, 0, 0}) + G(0, "ENDBLK"));
    ASSERT_TRUE(Read(shifted + Entities(Insert("Old", {0, 0, 0}, G(8, "a") + G(41, 2.0)) +
                                        Insert("Missing", {0, 0, 0}, G(8, "b")) + Square(9, G(8, "c")))))
        << Shown();
    groups = ModelGroups();
    ASSERT_EQ(Counts(), "a:1 c:1");
    EXPECT_TRUE(SameCycle({{-2, -1, 5}, {0, -1, 5}, {0, 0, 5}, {-2, 0, 5}}, groups[0].polygons[0].vertices));

    ASSERT_TRUE(Read(Section("BLOCKS", Block("Up", Square())) +
                     Entities(Insert("Up", {0, 0, 0}, G(8, "down") + G(210, 0.0) + G(220, 0.0) + G(230, -1.0)))))
        << Shown();
    EXPECT_TRUE(SameCycle({{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}}, ModelGroups()[0].polygons[0].vertices));
}

TEST_F(DXFTest, TheThreeGroupings)
{
    const std::string blocks = Section("BLOCKS", Block("Wheel", Square(0, G(8, "Rim"))));
    const std::string entities =
        Entities(Square(1, G(8, "Body") + G(62, 1)) + Square(2, G(8, "Glass") + G(62, 257)) +
                 Insert("Wheel", {5, 0, 0}, G(62, 2)) + Insert("Wheel", {-5, 0, 0}, G(62, 0)));
    const std::string text = Layers({{"Empty", 4}, {"Body", 1}}) + blocks + entities;
    // By layer: the empty layer leaves no group. By colour: 1 and 257 are one group.
    state->dxfGrouping = 0;
    ASSERT_TRUE(Read(text)) << Shown();
    EXPECT_EQ(Counts(), "Body:1 Rim:2 Glass:1");
    state->dxfGrouping = 2;
    ASSERT_TRUE(Read(text)) << Shown();
    EXPECT_EQ(Counts(), "Color 0:1 Color 1:2 Color 2:1");
    // By block: the ENTITIES block first, named by default, then a group per placed wheel,
    // each counted as its child.
    state->dxfGrouping = 1;
    ASSERT_TRUE(Read(text)) << Shown();
    EXPECT_EQ(Counts(), "drawing.dxf 1:2 Wheel:1 Wheel:1");
    const ModelGroup* root = gModelMemory.firstGroup;
    EXPECT_EQ(root->info.childCount, 2);
    EXPECT_EQ(root->info.descendantCount, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(root->next->next->displayName + 1),
                          root->next->next->displayName[0]),
              "Wheel 2");
    // The wheels' own colours: entry 2, and entry 0 for an insert of colour 0.
    const std::vector<GroupView> groups = ModelGroups();
    EXPECT_EQ(groups[1].polygons[0].colour, ClutColourWord(GetClutResource(1000), 2));
    EXPECT_EQ(groups[2].polygons[0].colour, ClutColourWord(GetClutResource(1000), 0));
    // A block and an insert without a name are both "No Name".
    ASSERT_TRUE(Read(Section("BLOCKS", G(0, "BLOCK") + G(70, 0) + Square() + G(0, "ENDBLK")) +
                     Entities(G(0, "INSERT") + XYZ(0, {0, 0, 0}))))
        << Shown();
    EXPECT_EQ(Counts(), "(drawing.dxf 1):0 No Name:1");
    // A creator of 'PERS' marks every group.
    state->inputCreator = 0x50455253;
    ASSERT_TRUE(Read(text)) << Shown();
    for (const GroupView& g : ModelGroups())
        EXPECT_NE(g.flags & kGroupDynaPerspective, 0u) << g.name;
}

TEST_F(DXFTest, YAndZAreSwappedUnlessSwitchedOff)
{
    const std::string text = Entities(Face({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}));
    state->dxfSwapYZ = 1;
    ASSERT_TRUE(Read(text)) << Shown();
    EXPECT_TRUE(SameCycle({{1, 3, 2}, {4, 6, 5}, {7, 10, 8}}, ModelGroups()[0].polygons[0].vertices));
    state->dxfSwapYZ = 0;
    ASSERT_TRUE(Read(text)) << Shown();
    EXPECT_TRUE(SameCycle({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, ModelGroups()[0].polygons[0].vertices));
}

TEST_F(DXFTest, DrawingsThatAreRefused)
{
    struct Case {
        const char* what;
        std::string text;
        int16_t grouping;
        const char* message;
    };
    const std::string nested = Section("BLOCKS", Block("Empty", "") + Block("Many", Insert("Empty", {0, 0, 0})));
    const Case cases[] = {
        {"a BLOCKS section without ENDBLK",
         G(0, "SECTION") + G(2, "BLOCKS") + G(0, "BLOCK") + G(2, "B") + Square() + G(0, "ENDSEC") +
             Entities(Square()),
         0, "Missing ENDBLK"},
        // Placed 2,000 by 2,000 times, a block of one insert of an empty block would place four
        // million instances of nothing.
        {"an array of inserts of nothing", nested + Entities(Insert("Many", {0, 0, 0}, G(70, 2000) + G(71, 2000)) + Square()),
         0, "Too many DXF block instances: 1048576"},
        {"a huge array of a block with a face",
         Section("BLOCKS", Block("Face", Square())) +
             Entities(Insert("Face", {0, 0, 0}, G(70, 2000000000) + G(71, 2000000000))),
         0, "Out of memory adding block: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->dxfGrouping = c.grouping;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Read(c.text));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
    // Grouping by block builds nothing of a block that holds nothing, however often it is
    // placed.
    state->dxfGrouping = 1;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Read(nested + Entities(Insert("Many", {0, 0, 0}, G(70, 2000000000) + G(71, 2000000000)) +
                                       Insert("Empty", {0, 0, 0}, G(70, 2000000000) + G(71, 2000000000)) +
                                       Square())))
        << Shown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Counts(), "drawing.dxf 1:1");
}

TEST_F(DXFTest, LongChainsOfBlocksAndManyLayers)
{
    state->memorySize = 0x10000000;
    // 100,000 blocks, each inserting the next; the last holds a face. Walked with stacks of
    // the reader's own, not the program's. (The face stays on layer "0": a polygon takes the
    // layer of the insert that places it, and the inserts inside the blocks are on "0".)
    constexpr int kChain = 100000;
    std::string blocks;
    for (int i = 0; i < kChain; ++i)
        blocks += G(0, "BLOCK") + G(2, "B" + std::to_string(i)) +
                  (i + 1 < kChain ? Insert("B" + std::to_string(i + 1), {1, 0, 0}) : Square()) +
                  G(0, "ENDBLK");
    const std::string chain = Section("BLOCKS", blocks) + Entities(Insert("B0", {0, 0, 0}, G(8, "chain")));
    ASSERT_TRUE(Read(chain)) << Shown();
    ASSERT_EQ(Counts(), "0:1");
    float least = 1e9f;
    const std::vector<GroupView> placed = ModelGroups();
    for (const Point& p : placed[0].coordinates)
        least = std::min(least, p.x);
    EXPECT_EQ(least, float(kChain - 1)) << "every insert of the chain moved it by 1";
    state->dxfGrouping = 1;
    ASSERT_TRUE(Read(chain)) << Shown();
    EXPECT_EQ(state->groupCount, kChain + 1);
    EXPECT_EQ(gModelMemory.firstGroup->info.descendantCount, kChain);
    EXPECT_EQ(gModelMemory.lastGroup->info.polygonCount, 1);

    // More layers than a signed 16-bit index counts: the face of the last finds its group.
    state->dxfGrouping = 0;
    constexpr int kLayers = 33000;
    std::vector<std::pair<std::string, int>> layers;
    for (int i = 0; i < kLayers; ++i)
        layers.push_back({"L" + std::to_string(i), 1 + i % 255});
    ASSERT_TRUE(Read(Layers(layers) + Entities(Square(0, G(8, "L32999")) + Square(1, G(8, "L5")))))
        << Shown();
    EXPECT_EQ(Counts(), "L5:1 L32999:1");
}

TEST_F(DXFTest, WithoutTheColourTableNeitherDirectionWorks)
{
    WriteWholeFile("square.dxf", Entities(Square()));
    ASSERT_TRUE(ImportFile("square.dxf", kImportDXF)) << Shown();
    resources.Close();
    std::string written;
    EXPECT_FALSE(Export(&written, "written.dxf", kExportDXF));
    EXPECT_EQ(LastError(), "Missing DXF clut Resource");
    const int32_t code = LastErrorCode();
    EXPECT_NE(code, 0) << "the resource reader's error";
    EXPECT_EQ(Shown(), std::string(reinterpret_cast<const char*>(OSErrorText(code) + 1), OSErrorText(code)[0]) + "\n");
    EXPECT_EQ(written, "") << "no file is left";
    EXPECT_FALSE(ImportFile("square.dxf", kImportDXF));
    EXPECT_EQ(LastError(), "Missing DXF clut Resource");
    EXPECT_EQ(LastErrorCode(), code);
}

TEST_F(DXFTest, TheToolTakesTheCreatorAndFileType)
{
    const std::string polyline = G(0, "POLYLINE") + G(66, 1) + G(70, 1) + G(0, "VERTEX") +
                                 XYZ(0, {0, 0, 0}) + G(0, "VERTEX") + XYZ(0, {1, 0, 0}) +
                                 G(0, "VERTEX") + XYZ(0, {0, 1, 0}) + G(0, "SEQEND");
    WriteWholeFile("creator.dxf", Entities(polyline));
    for (const char* creator : {"inputCreator=VTVS", "inputCreator=0x5349B044"}) {
        SCOPED_TRACE(creator);
        const RunResult r = RunTool({"--set", "dxfPolylineMode=0", "--set", creator,
                                     "--set", "inputFileType=TEXT", "creator.dxf"});
        ASSERT_EQ(r.code, kToolSuccess) << r.err;
        EXPECT_NE(r.out.find("  kinds 0 0 1 0 0"), std::string::npos) << "one triangle";
    }
    std::string error;
    EXPECT_FALSE(ApplySetting(*state, "inputCreator=Vis", &error));
    EXPECT_TRUE(ApplySetting(*state, "inputFileType=QNMD", &error));
    EXPECT_EQ(state->inputFileType, 0x514E4D44u);
}

}  // namespace
