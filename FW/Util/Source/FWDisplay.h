#ifndef FWDISPLAY_H
#define FWDISPLAY_H

#include "FWRect.h"

#include <cstdint>

// One display of the desktop, in a singly linked list that the platform layer owns
// (FWGetDesktopBounds). Every search uses the bounds, the rectangle meant for placement.
// The forms without a list search the desktop's list; the others take the list's first
// record, so that any list can be searched.
class FWDisplay {
public:
    // Answers of Coverage.
    enum : int { kCoverageFull = 0, kCoverageNone = 1, kCoveragePartial = 2 };

    FWDisplay() : next(nullptr), depth(0), isMain(false) {}

    const FWRect& Bounds() const { return bounds; }
    bool IsMain() const { return isMain; }

    static FWDisplay* GetMain();
    static FWDisplay* FindContaining(const FWPoint& point);
    // The display of the point, or the nearest one; never null while a main display exists.
    static FWDisplay* FindForPoint(const FWPoint& point);
    static FWDisplay* FindLargestOverlap(const FWRect& rect);
    static int Coverage(const FWRect& rect);

    static FWDisplay* GetMain(FWDisplay* first);
    static FWDisplay* FindContaining(FWDisplay* first, const FWPoint& point);
    static FWDisplay* FindForPoint(FWDisplay* first, const FWPoint& point);
    static FWDisplay* FindLargestOverlap(FWDisplay* first, const FWRect& rect);
    static int Coverage(const FWDisplay* first, const FWRect& rect);

    FWDisplay* next;
    FWRect frame;
    FWRect bounds;
    int16_t depth;   // bits per pixel
    bool isMain;
};

// The union of all displays' bounds; all zeros for an empty list.
void FWGetDisplaysUnion(FWRect& output);
void FWGetDisplaysUnion(const FWDisplay* first, FWRect& output);

// Device pixels per framework unit. It never drops below 1.0: smaller values are ignored.
float FWGetDisplayScale();
void FWSetDisplayScale(float scale);
// Pins the scale to exactly that value (at least 1.0) and makes FWSetDisplayScale ignore
// every later value until FWUnfixDisplayScale: pixel checks need a scale that no start-up
// preference can change.
void FWFixDisplayScale(float scale);
void FWUnfixDisplayScale();

#endif
