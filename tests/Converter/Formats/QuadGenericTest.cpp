// Quad files (chosen by the file type 'QNMD') and Generic text in its contour and keyword
// forms: repeated points, polylines, closing contours, nodes and polygon positions, colours.

#include "MacWrappedFiles.h"
#include "OldFormatBytes.h"

#include "MacFileHeader.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

// Writes Quad and Generic files, imports both with the same import code, and checks polygons,
// group names, colours and messages. The form the reader takes depends on state->inputFileType,
// which lasts from one import to the next, so the helpers Quad and Generic set it before each
// import. Start, Code, Points and End build a Quad file record by record. The last test leaves
// those two helpers aside and has TakeInputFileCodes set the type from the file itself.
constexpr uint32_t kQNMD = 0x514E4D44;

class QuadGenericTest : public OldFormatSession {
protected:
    bool Quad(const std::string& bytes)
    {
        state->inputFileType = kQNMD;
        return Import(bytes, kImportQuadGeneric, "model.quad");
    }
    bool Generic(const std::string& text)
    {
        state->inputFileType = 0;
        return Import(text, kImportQuadGeneric, "model.txt");
    }
};

using Q = std::vector<int32_t>;

std::string Code(int code)
{
    return BE16(uint32_t(code));
}

// Each Q has to hold three numbers. A record takes four points, 4 x 12 = 48 bytes after its code,
// the same length that Start fills with zeros.
std::string Points(const std::vector<Q>& points)
{
    std::string bytes;
    for (const Q& p : points)
        bytes += BE32(uint32_t(p[0])) + BE32(uint32_t(p[1])) + BE32(uint32_t(p[2]));
    return bytes;
}

std::string Start()
{
    return Code(-2) + std::string(48, '\0');
}

// The end record is shorter than the others: 30 bytes after its code, not 48.
std::string End()
{
    return Code(-3) + std::string(30, '\0');
}

// In the polyline of code 37, a second point equal to the first means that the next record belongs
// to it. That record's code 0 starts no quadrilateral: its four points go on from the three
// before, which makes 7 points and 6 lines. Records of code -1 and 500 add nothing but still take
// up their 48 bytes, so the one after them is found.
TEST_F(QuadGenericTest, QuadRecords)
{
    struct Case {
        const char* what;
        std::string records;
        std::vector<std::vector<Point>> polygons;
    };
    // Coordinates come out divided by 1000, with z turned round and moved: the expected values fit
    // -50 - z / 1000, so 0 gives -50 and 1000 gives -51. Equal points at the end of a record
    // shorten its polygon from four points to three, two or one.
    const Case cases[] = {
        {"four points", Code(0) + Points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}),
         {{{0, 0, -50}, {1, 0, -50}, {1, 1, -50}, {0, 1, -50}}}},
        {"the last two equal: a triangle", Code(3) + Points({{1000, 2000, 0}, {0, 0, 0}, {0, 1000, 0}, {0, 1000, 0}}),
         {{{1, 2, -50}, {0, 0, -50}, {0, 1, -50}}}},
        {"the last three equal: a line", Code(1) + Points({{0, 0, 0}, {0, 1000, 0}, {0, 1000, 0}, {0, 1000, 0}}),
         {{{0, 0, -50}, {0, 1, -50}}}},
        {"all four equal: a point", Code(1) + Points({{0, 0, 1000}, {0, 0, 1000}, {0, 0, 1000}, {0, 0, 1000}}),
         {{{0, 0, -51}}}},
        {"a polyline of one run", Code(21) + Points({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}}),
         {{{0, 0, -50}, {1, 0, -50}}, {{1, 0, -50}, {2, 0, -50}}, {{2, 0, -50}, {3, 0, -50}}}},
        {"a polyline whose second point repeats the first, and a second run",
         Code(37) + Points({{0, 0, 0}, {0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}}) + Code(0) +
             Points({{3000, 0, 0}, {4000, 0, 0}, {4000, 1000, 0}, {3000, 1000, 0}}),
         {{{0, 0, -50}, {1, 0, -50}}, {{1, 0, -50}, {2, 0, -50}}, {{2, 0, -50}, {3, 0, -50}},
          {{3, 0, -50}, {4, 0, -50}}, {{4, 0, -50}, {4, 1, -50}}, {{4, 1, -50}, {3, 1, -50}}}},
        {"records of nothing are passed over", Code(-1) + std::string(48, 'x') + Code(500) + std::string(48, 'y') +
             Code(5) + Points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {1000, 1000, 0}}),
         {{{0, 0, -50}, {1, 0, -50}, {1, 1, -50}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Quad(Start() + c.records + End())) << Shown();
        // Compared in exact order, without SameCycle: each expected list begins with the point
        // that comes first in the file, and the model begins its polygons at the oldest
        // coordinate.
        EXPECT_EQ(AllPolygons(), c.polygons);
    }
    ASSERT_TRUE(Quad(Start() + Code(3) + Points({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 1000, 0}}) +
                     Start() + Code(12) + Points({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 1000, 0}}) +
                     End()));
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u) << "each group start opens a group";
    // The colour follows the record's code: 3 gives 0xFFFF00FF and 12 gives 0xFFFF8000.
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFF00FFu);
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFF8000u);

    EXPECT_FALSE(Quad(Code(0) + Points({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 1000, 0}}) + End()));
    EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n") << "a file that does not start with -2";
}

// A contour is a count and a height, then that many points. The height becomes y and each pair
// becomes x and z, so "1 3" followed by "4 5" is the point (4, 3, 5).
TEST_F(QuadGenericTest, GenericContours)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::vector<Point>> polygons;
    };
    // Four points give three lines, and a fourth when the end lies close to the start: (0, 3) is 3
    // units from (0, 0) and is joined to it, while (0, 4) is left open. After a count of 0 the
    // next line is already the header of another contour.
    const Case cases[] = {
        {"a point and a line", "1 3\n4 5\n2 10\n0 0\n5 0\n", {{{4, 3, 5}}, {{0, 10, 0}, {5, 10, 0}}}},
        {"closed at 3 units", "4 1\n0 0\n10 0\n10 10\n0 3\n",
         {{{0, 1, 0}, {10, 1, 0}}, {{10, 1, 0}, {10, 1, 10}}, {{10, 1, 10}, {0, 1, 3}}, {{0, 1, 3}, {0, 1, 0}}}},
        {"open at 4 units", "4 1\n0 0\n10 0\n10 10\n0 4\n",
         {{{0, 1, 0}, {10, 1, 0}}, {{10, 1, 0}, {10, 1, 10}}, {{10, 1, 10}, {0, 1, 4}}}},
        {"a count of 0 reads no points", "0 5\n2 1\n0 0\n1 0\n", {{{0, 1, 0}, {1, 1, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Generic(c.text)) << Shown();
        const auto polygons = AllPolygons();
        ASSERT_EQ(polygons.size(), c.polygons.size());
        // The line that closes a contour runs back to its first point, which is older than the
        // point it starts from, so the model may hold it turned round. SameCycle accepts both.
        for (size_t i = 0; i < polygons.size(); ++i)
            EXPECT_TRUE(SameCycle(polygons[i], c.polygons[i])) << i;
    }
}

// Polygons name nodes by position from 0, not by the number on the line. The line numbered 5,
// which comes after 7, takes no position, so position 3 is (0, 1, 0) and "4 0 3 2 1" runs round
// the square the other way. A polygon may also go on past a line end: the first is "3 0 1" with
// the 2 of the next line, and the second starts on that same line.
TEST_F(QuadGenericTest, GenericKeywords)
{
    const std::string text =
        "SURFACE  Front Door ,\n"
        "color 1 0.5 0\n"
        "NODES 5\n"
        "1 0 0 0\n2 1 0 0\n7 1 1 0\n5 9 9 9\n8 0 1 0\n"
        "comment line\n"
        "POLYGONS 2\n"
        "3 0 1\n"
        " 2 4 0 3 2 1\n"
        "SURFACE\n"
        "NODES 3\n0 0 0 5\n1 1 0 5\n2 0 1 5\n"
        "POLYGONS 2\n"
        "0 rest is skipped\n"
        "3 2 1 0\n";
    ASSERT_TRUE(Generic(text)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    // The spaces before the name and the space and comma after it are dropped. A SURFACE without a
    // name gets the file's name and the number of the group.
    EXPECT_EQ(groups[0].name, "Front Door");
    EXPECT_EQ(groups[1].name, "model.txt 2");
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_TRUE(SameCycle(groups[0].polygons[0].vertices, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_TRUE(SameCycle(groups[0].polygons[1].vertices, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}))
        << "positions in the node list, the line numbered 5 skipped";
    // The keyword "color" is taken in lower case too, and 0.5 becomes 0x80.
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFF8000u);
    // The entry with a count of 0 uses up one of the two polygons announced and makes none, so one
    // is left.
    ASSERT_EQ(groups[1].polygons.size(), 1u);
    EXPECT_EQ(groups[1].polygons[0].colour, 0xFFFF8000u) << "the colour carries over";

    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // 2000000000 still fits a signed 32-bit number, so it reaches the reader whole and is refused
    // for the memory it needs: three 4-byte coordinates for each node would take 24000000000
    // bytes, more than 32 bits can count.
    const Case cases[] = {
        {"an empty file", "", kMessageNothingRead},
        {"a position past the nodes", "NODES 2\n1 0 0 0\n2 1 0 0\nPOLYGONS 1\n3 0 1 40000\n",
         "Vertex out of range: 40000"},
        {"a negative position", "NODES 2\n1 0 0 0\n2 1 0 0\nPOLYGONS 1\n3 0 1 -1\n", "Vertex out of range: -1"},
        {"more nodes than memory holds", "NODES 2000000000\n1 0 0 0\n",
         "Out of memory reading coordinates: 2000000000"},
        {"a polygon larger than memory", "NODES 1\n1 0 0 0\nPOLYGONS 1\n2000000000 0\n",
         "Out of memory reading polygon: 2000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Generic(c.text));
        EXPECT_EQ(Shown(), std::string(c.message) + "\n");
    }
}

// A Quad file from a Mac carries its type in its header: taken from there, as the
// application does before each import, it selects the Quad form, and the model comes from
// the data fork alone. The same bytes as a plain file have no type and are Generic text.
TEST_F(QuadGenericTest, AQuadFileInAMacHeaderIsReadByItsType)
{
    const std::string quad = Start() + Code(0) + Points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}) + End();
    const std::vector<std::vector<Point>> expected = {{{0, 0, -50}, {1, 0, -50}, {1, 1, -50}, {0, 1, -50}}};
    MacWrapped::MacBinaryParts mac;
    mac.data = quad;
    mac.type = kQNMD;
    mac.creator = MacWrapped::Code("QUAD");
    mac.resources = std::string(256, '\xFF');
    const std::string files[] = {
        MacWrapped::MacBinary(mac),
        MacWrapped::AppleSingle({{MacWrapped::kRealName, "model"},
                                 {MacWrapped::kFinderInfo, MacWrapped::FinderInfo(kQNMD, 0)},
                                 {MacWrapped::kDataFork, quad},
                                 {MacWrapped::kResourceFork, std::string(64, '\xFF')}}),
    };
    for (const std::string& bytes : files) {
        WriteWholeFile("wrapped.quad", bytes);
        // Cleared first, so that the type checked below can come only from the file's header.
        state->inputFileType = 0;
        TakeInputFileCodes(FWFilePath("wrapped.quad"));
        ASSERT_EQ(state->inputFileType, kQNMD);
        ASSERT_TRUE(ImportFile("wrapped.quad", kImportQuadGeneric)) << Shown();
        EXPECT_EQ(AllPolygons(), expected);
    }

    WriteWholeFile("plain.quad", quad);
    // Set the other way round from the loop above: a plain file has to clear the type, or it would
    // be read in the form of the file before it.
    state->inputFileType = kQNMD;
    TakeInputFileCodes(FWFilePath("plain.quad"));
    EXPECT_EQ(state->inputFileType, 0u);
    EXPECT_FALSE(ImportFile("plain.quad", kImportQuadGeneric)) << "read as Generic text";
}

}  // namespace
