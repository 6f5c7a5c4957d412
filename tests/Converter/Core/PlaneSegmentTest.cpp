/*
 * Checks a segment's crossing test against a table of drawn situations: upright, parallel,
 * collinear, touching and separate pairs. Each row runs as its own test, which sets up the segment
 * and asks about the edge in both directions.
 */
#include "PlaneSegment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both arrays hold x1, y1, x2, y2. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct CrossingCase {
    const char* name;
    double segment[4];
    double edge[4];
    bool crosses;
};

class PlaneSegmentCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(PlaneSegmentCrossing, DecidesAsDrawn)
{
    const CrossingCase& c = GetParam();
    PlaneSegment segment;
    segment.Setup(c.segment[0], c.segment[1], c.segment[2], c.segment[3]);
    EXPECT_EQ(segment.CrossesEdge(c.edge[0], c.edge[1], c.edge[2], c.edge[3]), c.crosses);
    // The direction of the edge does not matter.
    EXPECT_EQ(segment.CrossesEdge(c.edge[2], c.edge[3], c.edge[0], c.edge[1]), c.crosses);
}

// Touching depends on where: a shared end point (2, 2) is no crossing, but an edge ending at (1,
// 1), inside the segment, is. In LinesMeetOutsideBothSegments the lines y = x and y = (x - 1.5) /
// 3 meet at x = -0.75, beyond both.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneSegmentCrossing,
    ::testing::Values(
        CrossingCase{"Cross", {0, 0, 2, 2}, {0, 2, 2, 0}, true},
        CrossingCase{"SeparateBoxes", {0, 0, 2, 2}, {3, 0, 3, 5}, false},
        CrossingCase{"SharedEndPoint", {0, 0, 2, 2}, {2, 2, 4, 0}, false},
        CrossingCase{"EdgeEndsOnTheSegment", {0, 0, 2, 2}, {1, 1, 2, 0}, true},
        CrossingCase{"VerticalEdge", {0, 0, 2, 0}, {1, -1, 1, 1}, true},
        CrossingCase{"VerticalEdgeBeside", {0, 0, 2, 1}, {1.5, -1, 1.5, 0.5}, false},
        CrossingCase{"VerticalSegment", {1, -1, 1, 1}, {0, 0, 2, 0}, true},
        CrossingCase{"VerticalSegmentAboveTheEdge", {1, 1, 1, 3}, {0, 0, 2, 0.5}, false},
        CrossingCase{"BothVerticalOverlapping", {0, 0, 0, 2}, {0, 1, 0, 3}, true},
        CrossingCase{"BothVerticalApart", {0, 0, 0, 2}, {0.5, 0, 0.5, 2}, false},
        CrossingCase{"ParallelApart", {0, 0, 2, 1}, {0, 1, 2, 2}, false},
        CrossingCase{"CollinearOverlapping", {0, 0, 2, 1}, {1, 0.5, 3, 1.5}, true},
        CrossingCase{"LinesMeetOutsideBothSegments", {0, 0, 2, 2}, {1.5, 0, 3, 0.5}, false},
        CrossingCase{"EdgeAboveTheSegment", {0, 0, 4, 0}, {1, 1, 3, 0.5}, false}),
    [](const ::testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.name); });

}  // namespace
