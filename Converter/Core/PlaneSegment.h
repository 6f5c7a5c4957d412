#ifndef PLANESEGMENT_H
#define PLANESEGMENT_H

// A segment in the projection plane of a polygon, prepared once and then tested against
// many edges: a diagonal of the complex-polygon splitting or a bridge of the contour joiner.
// Both ends and every edge carry a tolerance of 1e-7 times their Manhattan length, so that
// edges meeting the segment at one of its ends are not taken for crossings.
class PlaneSegment {
public:
    void Setup(double x1, double y1, double x2, double y2);

    // True when the edge from (ex1, ey1) to (ex2, ey2) crosses the segment. An edge that
    // shares an end point exactly with the segment never crosses it.
    bool CrossesEdge(double ex1, double ey1, double ex2, double ey2) const;

private:
    double fX1 = 0.0, fY1 = 0.0, fX2 = 0.0, fY2 = 0.0;
    double fMinX = 0.0, fMaxX = 0.0, fMinY = 0.0, fMaxY = 0.0;  // grown by the tolerance
    bool fVertical = true;
    double fSlope = 0.0, fIntercept = 0.0;  // only when not vertical
};

#endif
