#ifndef FWPOINT_H
#define FWPOINT_H

#include <cstdint>

class FWRect;

// A point in framework units. The vertical coordinate comes first in storage, as the
// framework's stored records expect; v grows downwards.
class FWPoint {
public:
    FWPoint() : v(0), h(0) {}
    FWPoint(int16_t hValue, int16_t vValue) : v(vValue), h(hValue) {}

    void Set(int16_t hValue, int16_t vValue) { h = hValue; v = vValue; }
    void Offset(int16_t dh, int16_t dv);
    // Both edges count: a pinned point may end on the right or bottom edge.
    void Pin(const FWRect& rect);

    bool operator==(const FWPoint& other) const { return h == other.h && v == other.v; }
    bool operator!=(const FWPoint& other) const { return !(*this == other); }

    int16_t v;
    int16_t h;
};

#endif
