#ifndef FWFLOATRECT_H
#define FWFLOATRECT_H

#include "FWRect.h"

// A rectangle of floats, in the same storage order as FWRect.
class FWFloatRect {
public:
    FWFloatRect() : top(0), left(0), bottom(0), right(0) {}
    FWFloatRect(const FWRect& rect)
        : top(rect.top), left(rect.left), bottom(rect.bottom), right(rect.right) {}

    void Set(float l, float t, float r, float b) { top = t; left = l; bottom = b; right = r; }

    float top;
    float left;
    float bottom;
    float right;
};

#endif
