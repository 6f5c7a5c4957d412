/*
 * Keeps a list of distinct corners, where adding a stored point again changes nothing, and tests
 * points against the outline they form by counting the edges crossed towards larger h.
 */
#include "FWPolygon.h"

#include <algorithm>

FWPolygon::FWPolygon(const FWPoint* points, int32_t count)
{
    AddPoint(points, count);
}

void FWPolygon::AddPoint(const FWPoint& point)
{
    if (!HasPoint(point))
        fPoints.push_back(point);
}

void FWPolygon::AddPoint(const FWPoint* points, int32_t count)
{
    if (!points)
        return;
    for (int32_t i = 0; i < count; ++i)
        AddPoint(points[i]);
}

void FWPolygon::RemovePoint(const FWPoint& point)
{
    fPoints.erase(std::remove(fPoints.begin(), fPoints.end(), point), fPoints.end());
}

void FWPolygon::RemovePoint(const FWPoint* points, int32_t count)
{
    if (!points)
        return;
    for (int32_t i = 0; i < count; ++i)
        RemovePoint(points[i]);
}

bool FWPolygon::HasPoint(const FWPoint& point) const
{
    return std::find(fPoints.begin(), fPoints.end(), point) != fPoints.end();
}

bool FWPolygon::Contains(const FWPoint& point) const
{
    if (fPoints.empty())
        return false;
    // 64-bit products: the differences of 16-bit coordinates span 17 bits each.
    const int64_t ph = point.h;
    const int64_t pv = point.v;
    bool inside = false;
    const FWPoint* start = &fPoints.back();
    // A corner exactly at pv counts as below, so horizontal edges are skipped. For the square
    // 0..10 and the point (5, 5), only the edge at h = 10 flips the result, giving inside.
    bool startBelow = start->v >= pv;
    for (const FWPoint& end : fPoints) {
        const bool endBelow = end.v >= pv;
        if (startBelow != endBelow) {
            const bool startRight = start->h >= ph;
            if (startRight == (end.h >= ph)) {
                if (startRight)
                    inside = !inside;
            } else {
                // The ends lie on different sides of pv, so the divisor cannot be zero. The
                // division truncates towards zero.
                const int64_t crossing =
                    end.h - (end.v - pv) * (start->h - end.h) / (start->v - end.v);
                if (crossing >= ph)
                    inside = !inside;
            }
        }
        start = &end;
        startBelow = endBelow;
    }
    return inside;
}
