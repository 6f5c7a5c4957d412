#ifndef FWPOLYGON_H
#define FWPOLYGON_H

#include "FWPoint.h"

#include <cstdint>
#include <vector>

// A closed polygon given by its points in insertion order, each point at most once.
class FWPolygon {
public:
    FWPolygon() = default;
    FWPolygon(const FWPoint* points, int32_t count);

    void AddPoint(const FWPoint& point);
    void AddPoint(const FWPoint* points, int32_t count);
    void RemovePoint(const FWPoint& point);
    void RemovePoint(const FWPoint* points, int32_t count);
    bool HasPoint(const FWPoint& point) const;
    int32_t Count() const { return static_cast<int32_t>(fPoints.size()); }
    const FWPoint& GetPoint(int32_t index) const { return fPoints[index]; }

    // Even-odd rule.
    bool Contains(const FWPoint& point) const;

private:
    std::vector<FWPoint> fPoints;
};

#endif
