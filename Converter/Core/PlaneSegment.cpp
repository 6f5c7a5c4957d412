/*
 * Tests one prepared segment against many edges in a plane. Setup stores the slope, intercept and
 * grown bounding box once, so a CrossesEdge call works out only the edge's own. The test rejects
 * by boxes, then by shared ends, and otherwise intersects the two lines, or compares their
 * distance when they are parallel.
 */
#include "PlaneSegment.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRelativeTolerance = 1e-7;

bool Within(double value, double low, double high)
{
    return value >= low && value <= high;
}

}  // namespace

void PlaneSegment::Setup(double x1, double y1, double x2, double y2)
{
    fX1 = x1;
    fY1 = y1;
    fX2 = x2;
    fY2 = y2;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double e = (std::fabs(dy) + std::fabs(dx)) * kRelativeTolerance;
    fMinX = std::min(x1, x2) - e;
    fMaxX = std::max(x1, x2) + e;
    fMinY = std::min(y1, y2) - e;
    fMaxY = std::max(y1, y2) + e;
    // A segment of no length counts as vertical: its slope would be 0 / 0.
    fVertical = !(e <= std::fabs(dx)) || dx == 0.0;
    if (!fVertical) {
        fSlope = dy / dx;
        fIntercept = y1 - fSlope * x1;
    } else {
        fSlope = 0.0;
        fIntercept = 0.0;
    }
}

bool PlaneSegment::CrossesEdge(double ex1, double ey1, double ex2, double ey2) const
{
    const double edgeDx = ex2 - ex1;
    const double f = (std::fabs(ey2 - ey1) + std::fabs(edgeDx)) * kRelativeTolerance;
    const double minX = std::min(ex1, ex2) - f;
    const double maxX = std::max(ex1, ex2) + f;
    const double minY = std::min(ey1, ey2) - f;
    const double maxY = std::max(ey1, ey2) + f;
    if (minX > fMaxX || maxX < fMinX || minY > fMaxY || maxY < fMinY)
        return false;
    // The comparison is exact: an end that is merely close to one of the segment's goes on to the
    // tolerant tests and can count as a crossing.
    if ((ex1 == fX1 && ey1 == fY1) || (ex1 == fX2 && ey1 == fY2) ||
        (ex2 == fX1 && ey2 == fY1) || (ex2 == fX2 && ey2 == fY2))
        return false;

    const bool edgeVertical = std::fabs(edgeDx) < f || edgeDx == 0.0;
    if (fVertical) {
        // The boxes already overlap in y, so two upright lines meet when their x values agree
        // within f.
        if (edgeVertical)
            return std::fabs(fX1 - ex1) < f;
        const double slope = (ey2 - ey1) / edgeDx;
        const double y = slope * fX1 + (ey1 - slope * ex1);
        return Within(y, fMinY, fMaxY) && Within(y, minY, maxY) && Within(fX1, minX, maxX);
    }
    if (edgeVertical) {
        const double y = fSlope * ex1 + fIntercept;
        return Within(ex1, fMinX, fMaxX) && Within(y, fMinY, fMaxY) && Within(y, minY, maxY);
    }
    const double slope = (ey2 - ey1) / edgeDx;
    const double intercept = ey1 - slope * ex1;
    if (slope == fSlope)
        return std::fabs(intercept - fIntercept) < f;
    // Equal slopes have returned, so the divisor is not zero. Segment (0, 0)-(4, 4) and edge (0,
    // 4)-(4, 0) give x = (4 - 0) / (1 + 1) = 2 and y = 2, inside both boxes.
    const double x = (intercept - fIntercept) / (fSlope - slope);
    const double y = fSlope * x + fIntercept;
    return Within(x, fMinX, fMaxX) && Within(y, fMinY, fMaxY) && Within(x, minX, maxX) &&
           Within(y, minY, maxY);
}
