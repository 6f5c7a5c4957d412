#ifndef OUTLINEVIEWSUPPORT_H
#define OUTLINEVIEWSUPPORT_H

// What the outline view's three files share: rectangles and points from wide values, the
// half-open point test of rows and boxes.

#include "FWPoint.h"
#include "FWRect.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <cstdint>

inline int16_t OutlineCoordinate(int32_t value)
{
    return static_cast<int16_t>(std::max<int32_t>(-32768, std::min<int32_t>(32767, value)));
}

inline FWRect OutlineBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return FWRect(OutlineCoordinate(left), OutlineCoordinate(top), OutlineCoordinate(right), OutlineCoordinate(bottom));
}

inline FWPoint OutlinePoint(int32_t h, int32_t v)
{
    return FWPoint(OutlineCoordinate(h), OutlineCoordinate(v));
}

// Left and top edges in, right and bottom edges out.
inline bool OutlineWithin(const FWRect& rect, const FWPoint& point)
{
    return point.h >= rect.left && point.h < rect.right && point.v >= rect.top && point.v < rect.bottom;
}

using Widget::OriginScope;

#endif
