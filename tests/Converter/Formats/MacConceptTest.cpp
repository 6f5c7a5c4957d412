// MacConcept text files: the points of a line make one polyline; what is not a whole point
// is dropped; a file with words that are no numbers is not MacConcept.

#include "OldFormatBytes.h"

#include <gtest/gtest.h>

using namespace fact;

namespace {

class MacConceptTest : public OldFormatSession {};

TEST_F(MacConceptTest, LinesOfPointsArePolylines)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::vector<Point>> lines;
    };
    // Numbers are taken in threes within a line, so three points give two polygons of two points
    // that share the middle one. Points on separate lines are not joined, which is why two lines
    // of one point each read nothing.
    const Case cases[] = {
        {"one line", "0 0 0 1 0 0\n", {{{0, 0, 0}, {1, 0, 0}}}},
        {"a seventh number is dropped", "0 0 0, 1 0 0 7\n", {{{0, 0, 0}, {1, 0, 0}}}},
        {"three points, tabs and commas", "0,0,0\t1 0 0 1,1,0\n", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}},
        {"each line its own polyline", "0 0 0 1 0 0\n\n2 0 0 3 0 0\r\n",
         {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}}},
        {"single points give nothing", "0 0 0\n1 0 0\n", {}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read = Import(c.text, kImportMacConcept, "model.mc");
        EXPECT_EQ(read, !c.lines.empty());
        if (!read) {
            EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");
            continue;
        }
        // A successful import must be silent, even where a seventh number was dropped.
        EXPECT_EQ(Shown(), "");
        ASSERT_EQ(ModelGroups().size(), 1u);
        const auto polygons = AllPolygons();
        ASSERT_EQ(polygons.size(), c.lines.size());
        for (size_t i = 0; i < polygons.size(); ++i)
            EXPECT_EQ(polygons[i], c.lines[i]) << i;
        EXPECT_EQ(ModelGroups()[0].polygons[0].colour, 0xFFFFFFFFu);
    }
}

TEST_F(MacConceptTest, OtherFilesAreRefused)
{
    // One bad word refuses the whole file, even after a good first line, and the message counts
    // lines from 1. The length 9 takes in the closing zero byte of the eight-character literal, so
    // the binary case also holds a zero byte.
    const Refusal cases[] = {
        {"a word on the first line", "solid cube\n0 0 0 1 0 0\n",
         "Not a MacConcept file: a word that is no number on line: 1"},
        {"a word after numbers", "0 0 0 1 0 0\n2 0 0 x 3 0 0\n",
         "Not a MacConcept file: a word that is no number on line: 2"},
        {"binary bytes", std::string("\x01\x02\xff\x80 0 0", 9),
         "Not a MacConcept file: a word that is no number on line: 1"},
    };
    // Copied into a vector because that is the form the refusal lists are passed in.
    ExpectRefusals(std::vector<Refusal>(std::begin(cases), std::end(cases)), kImportMacConcept,
                   "model.mc");
}

}  // namespace
