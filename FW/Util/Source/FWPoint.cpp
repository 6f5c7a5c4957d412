/*
 * Moves a point by an offset, or clamps each coordinate separately to the nearest edge of a
 * rectangle.
 */
#include "FWPoint.h"

#include "FWRect.h"

void FWPoint::Offset(int16_t dh, int16_t dv)
{
    h = static_cast<int16_t>(h + dh);
    v = static_cast<int16_t>(v + dv);
}

void FWPoint::Pin(const FWRect& rect)
{
    if (h < rect.left)
        h = rect.left;
    else if (h > rect.right)
        h = rect.right;
    if (v < rect.top)
        v = rect.top;
    else if (v > rect.bottom)
        v = rect.bottom;
}
