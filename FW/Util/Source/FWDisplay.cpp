/*
 * Searches a linked list of displays by point, by overlap with a rectangle and by the main flag,
 * and keeps the program-wide display scale. The overloads without a list fetch the desktop's list
 * on each call and hand it to the one that takes a first record. The searches leave the list
 * unchanged, and a null first record is an empty list.
 */
#include "FWDisplay.h"

#include "Win32_FWUtils.h"

namespace {

float gDisplayScale = 1.0f;
// While pinned, nothing but FWFixDisplayScale changes the scale.
bool gDisplayScalePinned = false;

// Areas in double precision: a 16-bit width times a 16-bit height overflows 32 bits.
double Area(const FWRect& rect)
{
    return static_cast<double>(rect.Width()) * rect.Height();
}

double OverlapArea(const FWRect& a, const FWRect& b)
{
    FWRect overlap;
    return a.Intersect(b, &overlap) ? Area(overlap) : 0.0;
}

} // namespace

FWDisplay* FWDisplay::GetMain()
{
    return GetMain(FWGetDesktopBounds());
}

FWDisplay* FWDisplay::FindContaining(const FWPoint& point)
{
    return FindContaining(FWGetDesktopBounds(), point);
}

FWDisplay* FWDisplay::FindForPoint(const FWPoint& point)
{
    return FindForPoint(FWGetDesktopBounds(), point);
}

FWDisplay* FWDisplay::FindLargestOverlap(const FWRect& rect)
{
    return FindLargestOverlap(FWGetDesktopBounds(), rect);
}

int FWDisplay::Coverage(const FWRect& rect)
{
    return Coverage(FWGetDesktopBounds(), rect);
}

FWDisplay* FWDisplay::GetMain(FWDisplay* first)
{
    for (FWDisplay* display = first; display; display = display->next) {
        if (display->isMain)
            return display;
    }
    return nullptr;
}

FWDisplay* FWDisplay::FindContaining(FWDisplay* first, const FWPoint& point)
{
    for (FWDisplay* display = first; display; display = display->next) {
        if (display->bounds.Contains(point))
            return display;
    }
    return nullptr;
}

// One pass answers a containing display at once and otherwise remembers the nearest display above
// or below the point and the nearest one beside it. For a point at h 50, v 300, a display spanning
// 0 to 100 both ways is 200 away and still beats one whose left edge is at h 60.
FWDisplay* FWDisplay::FindForPoint(FWDisplay* first, const FWPoint& point)
{
    const int32_t h = point.h;
    const int32_t v = point.v;
    int32_t bestVertical = 99999999;
    int32_t bestHorizontal = 99999999;
    FWDisplay* nearestVertically = nullptr;
    FWDisplay* nearestHorizontally = nullptr;

    for (FWDisplay* display = first; display; display = display->next) {
        const FWRect& b = display->bounds;
        if (b.Contains(point))
            return display;
        // A display in the point's column is preferred to one beside it, however close.
        if (b.left <= h && h < b.right) {
            int32_t distance = -1;
            if (v < b.top)
                distance = b.top - v;
            else if (v >= b.bottom)
                distance = v - b.bottom;
            if (distance >= 0 && distance < bestVertical) {
                bestVertical = distance;
                nearestVertically = display;
            }
        } else {
            // Only the horizontal gap counts here; the vertical offset is ignored. On equal gaps
            // the display earlier in the list stays.
            const int32_t distance = h < b.left ? b.left - h : h - b.right;
            if (distance < bestHorizontal) {
                bestHorizontal = distance;
                nearestHorizontally = display;
            }
        }
    }
    if (nearestVertically)
        return nearestVertically;
    if (nearestHorizontally)
        return nearestHorizontally;
    return GetMain(first);
}

// The first display is the answer when nothing overlaps, and an empty list gives null. Equal areas
// keep the earlier display.
FWDisplay* FWDisplay::FindLargestOverlap(FWDisplay* first, const FWRect& rect)
{
    FWDisplay* best = first;
    double bestArea = 0.0;
    for (FWDisplay* display = first; display; display = display->next) {
        const double area = OverlapArea(display->bounds, rect);
        if (area > bestArea) {
            bestArea = area;
            best = display;
        }
    }
    return best;
}

int FWDisplay::Coverage(const FWDisplay* first, const FWRect& rect)
{
    double covered = 0.0;
    for (const FWDisplay* display = first; display; display = display->next)
        covered += OverlapArea(display->bounds, rect);
    // Areas are whole numbers, so the exact comparison holds: a 100 by 100 rectangle split 40 and
    // 60 columns across two displays sums to 4000 + 6000 = 10000. A rectangle of zero area that
    // overlaps nothing counts as full, since this test comes first.
    if (covered == Area(rect))
        return kCoverageFull;
    if (covered == 0.0)
        return kCoverageNone;
    return kCoveragePartial;
}

void FWGetDisplaysUnion(FWRect& output)
{
    FWGetDisplaysUnion(FWGetDesktopBounds(), output);
}

void FWGetDisplaysUnion(const FWDisplay* first, FWRect& output)
{
    if (!first) {
        output = FWRect();
        return;
    }
    // The first display's bounds seed the union, so no made-up rectangle at the origin takes part.
    FWRect result = first->bounds;
    for (const FWDisplay* display = first->next; display; display = display->next)
        result.Union(display->bounds, result);
    output = result;
}

float FWGetDisplayScale()
{
    return gDisplayScale;
}

void FWSetDisplayScale(float scale)
{
    if (!gDisplayScalePinned && scale > 1.0f)
        gDisplayScale = scale;
}

void FWFixDisplayScale(float scale)
{
    gDisplayScale = scale > 1.0f ? scale : 1.0f;
    gDisplayScalePinned = true;
}

void FWUnfixDisplayScale()
{
    // The pinned value stays in force until FWSetDisplayScale accepts another.
    gDisplayScalePinned = false;
}
