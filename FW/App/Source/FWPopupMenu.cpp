/*
 * Runs pop-up menus with nested sub-menus in an event loop of its own that blocks until an item is
 * chosen or tracking ends. TrackMenu opens the first level, then turns mouse events into points;
 * ProcessPoint hit-tests each one, moves the highlight and closes or schedules levels. Timers open
 * sub-menus, scroll, and end tracking when the mouse rests, and they act through the level
 * pointers kept in Shared. Shared also holds font, colours and the stack of open levels, and it
 * lives as long as some FWPopupMenu does. Acquire must therefore come before any measuring,
 * drawing or tracking.
 */
#include "FWPopupMenu.h"

#include "DiskImage.h"
#include "FWColor.h"
#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "FWDynamicString.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWFont.h"
#include "FWIdleTimer.h"
#include "FWInputSource.h"
#include "FWOpMenu.h"
#include "FWPopupWindow.h"
#include "FWStandardColors.h"
#include "FWUserOp.h"
#include "Win32_FWEvents.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// One open level of a tracked menu. The frame is the menu's rectangle in the level's
// window (placed at (1, 1): the window is a unit larger on every side for the border);
// inner is the frame less the two 10-unit bands that show the scroll arrows.
struct FWPopupItemRef {
    FWUserOp* op = nullptr;
    // In the coordinates of the level's window. OpenSubMenu places the sub-menu from it.
    FWRect rect;
    // The item's position in its menu; -1 no item; -2 to -5 the scroll codes.
    int32_t index = -1;
};

// State of one open menu window. OpenLevel creates it with its window and context, and DeleteLevel
// frees all three; the menu and its items belong to the caller.
class FWPopupLevel {
public:
    FWUserOp* menu = nullptr;
    FWPopupWindow* window = nullptr;
    FWDrawContext* context = nullptr;
    FWRect frame;
    FWRect inner;
    bool opensLeft = false;
    // 0 shows items, 1 shows just the up arrow, 2 just the down arrow. In modes 1 and 2 no item
    // fits at the wanted place, and lastVisible is null.
    int32_t scrollMode = 0;
    FWUserOp* firstVisible = nullptr;
    FWUserOp* lastVisible = nullptr;
    int32_t firstIndex = 0;
    // Distance from the frame's top to the top of firstVisible. It is 0 with the menu at its start
    // and at least kBand, as a rule, when the up arrow needs its band.
    int32_t offset = 0;
    // The highlighted item, or no item with a scroll code in index while the mouse is over a
    // scroll area.
    FWPopupItemRef current;
    FWPopupItemRef candidate;
    FWPopupLevel* parent = nullptr;
};

namespace {

constexpr int32_t kBand = 10;
// A press released within this time, without moving, leaves the menu open instead of ending it.
constexpr int32_t kOneShotMs = 500;
constexpr int32_t kMouseStoppedMs = 10000;
constexpr int32_t kSubMenuMs = 50;
constexpr int32_t kParentTrackingMs = 1500;
constexpr int32_t kScrollOutsideMs = 30;
constexpr int32_t kScrollBandMs = 300;
constexpr int32_t kBlinkTicks = 4;

void FireTimer(FWPopupTimerKind kind);

// Passes the idle timer's callback on to FireTimer with its kind. The scrolling timer is the one
// kind that repeats; the others are stopped as they fire.
class PopupTimer : public FWIdleTimer {
public:
    explicit PopupTimer(FWPopupTimerKind kind) : fKind(kind) {}
    void Fire() override
    {
        // A driver may fire a one-time timer early: the platform timer goes too.
        if (fKind != kFWPopupScrollingTimer)
            FWIdleTimer::Stop(this);
        FireTimer(fKind);
    }

private:
    FWPopupTimerKind fKind;
};

// State shared by all FWPopupMenu objects, counted by uses. One menu can be tracked at a time, so
// a single set of levels and timers is enough.
struct Shared {
    int32_t uses = 0;
    FWFont font;
    int32_t itemHeight = 0;
    int32_t ascent = 0;
    FWColor text{255, 0, 0, 0};
    FWColor grey{255, 102, 102, 102};   // disabled text and the dark edge
    FWColor background;
    FWColor highlight;
    FWColor lightEdge{255, 255, 255, 255};
    FWColor shadow{255, 255, 255, 255};
    PopupTimer oneShot{kFWPopupOneShotTimer};
    PopupTimer mouseStopped{kFWPopupMouseStoppedTimer};
    PopupTimer subMenu{kFWPopupSubMenuTimer};
    PopupTimer parentTracking{kFWPopupParentTrackingTimer};
    PopupTimer scrolling{kFWPopupScrollingTimer};

    // The first level is at the front, the deepest sub-menu at the back. Levels are added and
    // removed at the back.
    std::vector<FWPopupLevel*> levels;
    // The parent grace: the level a sub-menu was opened from, the sub-menu's level and
    // the parent item.
    FWPopupLevel* graceParent = nullptr;
    FWPopupLevel* graceSub = nullptr;
    FWPopupItemRef graceItem;
    // Number of mouse points seen since tracking began. The direction of movement is known from
    // two on.
    int32_t trailCount = 0;
    FWPoint trailCurrent;
    FWPoint trailPrevious;
    // Starts at 1 in TrackMenu, which counts the press that opened the menu.
    int32_t clicks = 0;
    bool clickOpen = false;
    bool mouseStoppedFlag = false;
    bool oneShotFired = false;
    // Bounds of the display the menu opens on, less a margin of 6 on each side. FitToDisplay and
    // OpenSubMenu keep to it.
    FWRect display;
    // What the sub-menu and scrolling timers act on.
    FWPopupLevel* subMenuLevel = nullptr;
    FWPopupLevel* scrollLevel = nullptr;
    int32_t scrollCode = 0;
    // Windows blanked by Defer, each listed once, to be invalidated when tracking ends.
    std::vector<FWWindow*> deferred;
};

Shared* gShared = nullptr;
bool gShowing = false;
bool gPassUpdates = false;

// The flag alone is not enough: an item flagged but without children opens nothing and is chosen
// like a plain one.
bool HasSubMenu(const FWUserOp* op)
{
    return op && op->TestFlags(FWUserOp::kHasSubMenu) && op->FirstChild();
}

FWUserOp* LastChild(const FWUserOp* menu)
{
    FWUserOp* op = menu ? menu->FirstChild() : nullptr;
    while (op && op->Next())
        op = op->Next();
    return op;
}

// Null for a negative index or one past the end, so callers must check.
FWUserOp* ItemAt(const FWUserOp* menu, int32_t index)
{
    FWUserOp* op = menu && index >= 0 ? menu->FirstChild() : nullptr;
    for (; op && index > 0; --index)
        op = op->Next();
    return op;
}

int32_t IndexIn(const FWUserOp* menu, const FWUserOp* item)
{
    int32_t i = 0;
    for (FWUserOp* op = menu ? menu->FirstChild() : nullptr; op; op = op->Next(), ++i)
        if (op == item)
            return i;
    return -1;
}

// Drawing, hit testing and scrolling all add up these heights, so a change here moves them
// together. A picture 20 high makes its item at least 22 high.
int32_t ItemHeight(const FWUserOp* op)
{
    if (op->TestFlags(FWUserOp::kSeparator))
        return 6;
    int32_t height = gShared->itemHeight;
    if (DiskImage* picture = op->Picture())
        height = std::max(height, picture->GetHeight() + 2);
    return height;
}

// The 19 covers the 15 units left of the text, where the tick goes, and 4 at the right. A name 50
// wide needs 69, or 77 with the sub-menu arrow. A key of 0 or -1 means no shortcut.
int32_t ItemWidth(const FWUserOp* op)
{
    if (op->TestFlags(FWUserOp::kSeparator))
        return 0;
    int32_t width = gShared->font.TextWidth(op->GetName()) + 19;
    if (op->TestFlags(FWUserOp::kHasSubMenu))
        width += 8;
    if (DiskImage* picture = op->Picture())
        width += picture->GetWidth() + 4;
    if (op->KeyChar() != 0 && op->KeyChar() != -1) {
        FWDynamicString label;
        FWPopupShortcutLabel(op->KeyChar(), op->KeyModifiers(), label);
        width += gShared->font.TextWidth(label) + 8;
    }
    return width;
}

// Width of the widest item and the sum of the heights. An empty or null menu still gets 10 by 4,
// so a rectangle made from it is never empty.
void MenuSize(const FWUserOp* menu, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    for (FWUserOp* op = menu ? menu->FirstChild() : nullptr; op; op = op->Next()) {
        width = std::max(width, ItemWidth(op));
        height += ItemHeight(op);
    }
    width = std::max<int32_t>(width, 10);
    height = std::max<int32_t>(height, 4);
}

// For the two edge placements the menu is raised by the heights above the initial item, which puts
// that item's top at the point. With items 16 high, the third one initial and point.v 200, above
// is 32 and the menu's top is 168. The centred placement ignores the initial item.
FWRect MenuRect(const FWUserOp* menu, const FWPoint& point, FWUserOp* initial, int32_t placement)
{
    int32_t width = 0, height = 0;
    MenuSize(menu, width, height);
    int32_t above = 0;
    for (FWUserOp* op = menu->FirstChild(); op && initial && op != initial; op = op->Next())
        above += ItemHeight(op);
    int32_t left = 0, top = 0;
    switch (placement) {
    case FWPopupMenu::kLeftEdgeAtPoint:
        left = point.h;
        top = point.v - above;
        break;
    case FWPopupMenu::kCentredOnPoint:
        left = point.h - width / 2;
        top = point.v - height / 2;
        break;
    case FWPopupMenu::kRightEdgeAtPoint:
        left = point.h - width;
        top = point.v - above;
        break;
    default:
        break;
    }
    return FWRect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + width),
                  static_cast<int16_t>(top + height));
}

void FitToDisplay(FWRect& r)
{
    const FWRect& d = gShared->display;
    // Shrinking comes before shifting: once the rectangle is no larger than the display, one shift
    // per axis brings both edges inside.
    if (r.Width() > d.Width())
        r.right = static_cast<int16_t>(r.left + d.Width());
    if (r.Height() > d.Height()) {
        // The height is cut to a multiple of the standard item height, so that plain items are not
        // cut through at the bottom. A display 500 high with items of 16 gives 31 * 16 = 496. The
        // max avoids a division by zero.
        const int32_t item = std::max<int32_t>(1, gShared->itemHeight);
        r.bottom = static_cast<int16_t>(r.top + d.Height() / item * item);
    }
    if (r.left < d.left)
        r.Offset(static_cast<int16_t>(d.left - r.left), 0);
    else if (r.right > d.right)
        r.Offset(static_cast<int16_t>(d.right - r.right), 0);
    if (r.top < d.top)
        r.Offset(0, static_cast<int16_t>(d.top - r.top));
    else if (r.bottom > d.bottom)
        r.Offset(0, static_cast<int16_t>(d.bottom - r.bottom));
}

// --- drawing --------------------------------------------------------------------------------

FWColor HalfWay(const FWColor& from, const FWColor& to)
{
    const uint32_t a = from.GetPacked(), b = to.GetPacked();
    // Signed arithmetic, because the difference is negative when the second colour is darker: from
    // 255 to 51 gives 255 - 102 = 153.
    const auto mix = [](int32_t x, int32_t y) { return x + (y - x) / 2; };
    return FWColor(255, mix(FWColor::RedOf(a), FWColor::RedOf(b)), mix(FWColor::GreenOf(a), FWColor::GreenOf(b)),
                   mix(FWColor::BlueOf(a), FWColor::BlueOf(b)));
}

void Line(FWDrawContext* c, const FWColor& color, int32_t h0, int32_t v0, int32_t h1, int32_t v1)
{
    c->SetForeColor(color);
    c->MoveTo(h0, v0);
    c->LineTo(h1, v1);
}

void DrawArrow(FWPopupLevel* level, bool up)
{
    FWDrawContext* c = level->context;
    const FWRect& f = level->frame;
    // Four rows, each shorter by one unit at both ends: the first runs from left + 15 to left +
    // 21, the last is the single point at left + 18. Up arrows stack upward, down arrows downward.
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t y = up ? f.top + 6 - k : f.bottom - 7 + k;
        Line(c, gShared->text, f.left + 15 + k, y, f.left + 21 - k, y);
    }
}

// Paints one item into r, background included, so it can be called again alone when the highlight
// changes. The edge lines lie one unit outside r at the left and right, on the window's border.
void DrawItem(FWPopupLevel* level, FWUserOp* op, const FWRect& r)
{
    FWDrawContext* c = level->context;
    const Shared& s = *gShared;
    if (op->TestFlags(FWUserOp::kSeparator)) {
        // A separator from 20 to 26 gets its grey line at 22 and the light one at 23, which
        // together look engraved.
        const int32_t y = (r.top + r.bottom) / 2 - 1;
        c->PaintRect(&r, s.background);
        Line(c, s.grey, r.left, y, r.right - 1, y);
        Line(c, s.lightEdge, r.left, y + 1, r.right - 1, y + 1);
        return;
    }
    FWColor text = s.text, back = s.background, light = s.lightEdge, dark = s.grey;
    // Disabled is tested first, so a disabled item shows no highlight even if its flag is set.
    if (op->TestFlags(FWUserOp::kDisabled)) {
        text = s.grey;
    } else if (op->TestFlags(FWUserOp::kHighlighted)) {
        back = s.highlight;
        // The border beside a highlighted item is tinted toward the highlight colour. Drawing the
        // item again without the flag restores the plain edges.
        light = HalfWay(s.lightEdge, s.highlight);
        dark = HalfWay(s.grey, s.highlight);
    }
    c->PaintRect(&r, back);
    Line(c, light, r.left - 1, r.top, r.left - 1, r.bottom - 1);
    if (op == level->menu->FirstChild() && r.top == 0)
        Line(c, light, r.left - 1, 0, r.right - 1, 0);
    Line(c, dark, r.right, r.top, r.right, r.bottom - 1);
    if (!op->Next() && r.bottom == level->frame.bottom)
        Line(c, dark, r.left, level->frame.bottom, r.right, level->frame.bottom);
    if (op->TestFlags(FWUserOp::kChecked)) {
        static const int kTick[10][2] = {{0, 3}, {1, 4}, {1, 5}, {2, 6}, {3, 5}, {3, 4}, {4, 3}, {4, 2}, {5, 1}, {5, 0}};
        // The shadow goes first, one unit right and down, so that the tick itself lies on top of
        // it.
        for (int pass = 0; pass < 2; ++pass) {
            c->SetForeColor(pass == 0 ? s.shadow : text);
            const int32_t h = r.left + (pass == 0 ? 5 : 4), v = r.top + (pass == 0 ? 4 : 3);
            for (const auto& p : kTick)
                c->DrawPixel(h + p[0], v + p[1]);
        }
    }
    int32_t x = r.left + 15;
    int32_t baseline = s.ascent;
    if (DiskImage* picture = op->Picture()) {
        // Centres text and picture on each other. A picture 32 high with an ascent of 12 gives d =
        // 11, and the baseline moves down to 23. One 8 high gives d = -1: the text stays and the
        // picture moves down one unit instead.
        const int32_t d = (picture->GetHeight() - s.ascent) / 2 + 1;
        int32_t top = r.top + 1;
        if (d < 0) {
            top -= d;
            baseline = s.ascent;
        } else {
            baseline = d + s.ascent;
        }
        const FWRect at(static_cast<int16_t>(x), static_cast<int16_t>(top), static_cast<int16_t>(x + picture->GetWidth()),
                        static_cast<int16_t>(top + picture->GetHeight()));
        c->DrawImage(picture, at);
        x += picture->GetWidth() + 4;
    }
    const bool shortcut = op->KeyChar() != 0 && op->KeyChar() != -1;
    FWDynamicString label;
    if (shortcut)
        FWPopupShortcutLabel(op->KeyChar(), op->KeyModifiers(), label);
    // Right end of the space for the name. The sub-menu arrow takes precedence over a shortcut, as
    // it does when drawing below.
    int32_t limit = r.right - 4;
    if (HasSubMenu(op))
        limit = r.right - 12;
    else if (shortcut)
        limit = r.right - s.font.TextWidth(label) - 12;
    c->DrawShadowedString(x, r.top + baseline, op->GetName().CStr(), text, s.shadow, std::max<int32_t>(0, limit - x), true);
    if (HasSubMenu(op)) {
        // Vertical strokes that grow from a point at right - 5 to seven units at right - 8 form an
        // arrow pointing right.
        const int32_t mid = (r.top + r.bottom) / 2;
        for (int32_t k = 0; k < 4; ++k)
            Line(c, text, r.right - 5 - k, mid - k, r.right - 5 - k, mid + k);
    } else if (shortcut) {
        // The label starts 8 units after the name's limit and so ends 4 units before the right
        // edge, matching the space ItemWidth reserves.
        c->DrawShadowedString(limit + 8, r.top + baseline, label.CStr(), text, s.shadow, 0, false);
    }
}

// The rectangle of a visible item; false when it is not in the visible range.
bool VisibleRect(const FWPopupLevel* level, const FWUserOp* item, FWRect& rect)
{
    // With a scroll mode set no items are drawn, although firstVisible already points to one.
    if (level->scrollMode != 0 || !level->firstVisible)
        return false;
    int32_t top = level->frame.top + level->offset;
    for (FWUserOp* op = level->firstVisible; op; op = op->Next()) {
        const int32_t bottom = top + ItemHeight(op);
        if (op == item) {
            rect = FWRect(level->frame.left, static_cast<int16_t>(top), level->frame.right, static_cast<int16_t>(bottom));
            return true;
        }
        if (op == level->lastVisible)
            break;
        top = bottom;
    }
    return false;
}

// An item scrolled out of view is skipped, so callers may change the flags of any item of the
// level and then call this.
void DrawOneItem(FWPopupLevel* level, FWUserOp* op)
{
    FWRect r;
    if (op && VisibleRect(level, op, r))
        DrawItem(level, op, r);
}

// Redraws the whole level from its current state. It serves the first display, every scroll step
// and the window's own update.
void DrawLevel(FWPopupLevel* level)
{
    FWDrawContext* c = level->context;
    const Shared& s = *gShared;
    const FWRect& f = level->frame;
    const FWRect all(0, 0, static_cast<int16_t>(f.right + 1), static_cast<int16_t>(f.bottom + 1));
    c->PaintRect(&f, s.background);
    // The four edge lines lie just outside the frame, in the one-unit border that the window adds
    // around it.
    Line(c, s.lightEdge, f.left - 1, f.bottom - 1, f.left - 1, f.top - 1);
    Line(c, s.lightEdge, f.left - 1, f.top - 1, f.right - 1, f.top - 1);
    Line(c, s.grey, f.left, f.bottom, f.right, f.bottom);
    Line(c, s.grey, f.right, f.bottom, f.right, f.top);
    (void)all;
    if (level->scrollMode == 1) {
        DrawArrow(level, true);
        return;
    }
    if (level->scrollMode == 2) {
        DrawArrow(level, false);
        return;
    }
    if (!level->firstVisible)
        return;
    // An arrow appears exactly when an item lies beyond that end of the range.
    if (level->firstVisible->Previous())
        DrawArrow(level, true);
    int32_t top = f.top + level->offset;
    for (FWUserOp* op = level->firstVisible; op; op = op->Next()) {
        const int32_t bottom = top + ItemHeight(op);
        DrawItem(level, op, FWRect(f.left, static_cast<int16_t>(top), f.right, static_cast<int16_t>(bottom)));
        if (op == level->lastVisible)
            break;
        top = bottom;
    }
    if (level->lastVisible && level->lastVisible->Next())
        DrawArrow(level, false);
}

// --- the visible range ----------------------------------------------------------------------

void ComputeLastVisible(FWPopupLevel* level)
{
    FWUserOp* first = level->firstVisible;
    level->lastVisible = first;
    if (!first)
        return;
    // The first pass takes every item that fits the full frame, as if no down arrow were needed.
    // The first item counts as visible even if it does not fit.
    int32_t bottom = level->frame.top + level->offset + ItemHeight(first);
    FWUserOp* last = first;
    for (FWUserOp* op = first->Next(); op && bottom + ItemHeight(op) <= level->frame.bottom; op = op->Next()) {
        last = op;
        bottom += ItemHeight(op);
    }
    // If items remain below, the down arrow needs its band, so items reaching into it are dropped
    // again. With a frame from 1 to 101, items of 16 and offset 0, six items end at 97; the band
    // starts at 91, so five stay, ending at 81.
    if (last->Next())
        while (last != first && bottom > level->inner.bottom) {
            bottom -= ItemHeight(last);
            last = last->Previous();
        }
    level->lastVisible = last;
}

// Finds the first visible item such that the initial item's top lies at v, the mouse position in
// window coordinates. It steps from the initial item to its neighbours, with t and b holding the
// top and bottom of the item reached. Without an initial item the menu simply starts at its top.
void InitialScroll(FWPopupLevel* level, int32_t v, FWUserOp* item, int32_t index)
{
    const FWRect& f = level->frame;
    const FWRect& in = level->inner;
    level->scrollMode = 0;
    if (!item) {
        level->firstVisible = level->menu->FirstChild();
        level->firstIndex = 0;
        level->offset = 0;
    } else {
        int32_t t = v;
        int32_t b = t + ItemHeight(item);
        if (t < f.top) {
            // The wanted place is above the frame: go down the menu to the first item whose top is
            // inside.
            while (item->Next() && t < f.top) {
                item = item->Next();
                ++index;
                t = b;
                b = t + ItemHeight(item);
            }
        } else {
            // Otherwise go up while the previous item still starts inside the frame.
            while (item->Previous() && t - ItemHeight(item->Previous()) >= f.top) {
                item = item->Previous();
                --index;
                b = t;
                t -= ItemHeight(item);
            }
        }
        // With items left above, the up arrow will be drawn, so the first visible item must start
        // below its band.
        if (item->Previous())
            while (t < in.top && item->Next()) {
                item = item->Next();
                ++index;
                t = b;
                b = t + ItemHeight(item);
            }
        if (t < f.top || (t < in.top && item->Previous())) {
            // Even the last item would lie too high. Just the up arrow is shown, and the range is
            // prepared so that the first ScrollUp has only to clear the mode to show the last item
            // below the band.
            level->scrollMode = 1;
            level->firstVisible = LastChild(level->menu);
            level->firstIndex = IndexIn(level->menu, level->firstVisible);
            level->offset = kBand;
        } else if (b > f.bottom || (b > in.bottom && item->Next())) {
            level->scrollMode = 2;
            level->firstVisible = level->menu->FirstChild();
            level->firstIndex = 0;
            // An item of this height will end where the lower band begins. With a frame from 1 to
            // 101 and a height of 16, the offset is 91 - 1 - 16 = 74, and the item runs from 75 to
            // 91.
            level->offset = in.bottom - f.top - (b - t);
        } else {
            level->firstVisible = item;
            level->firstIndex = index;
            level->offset = t - f.top;
        }
    }
    if (level->scrollMode == 0)
        ComputeLastVisible(level);
    else
        level->lastVisible = nullptr;
}

// Must hold before ScrollDown is called, which uses lastVisible->Next() unchecked in mode 0.
bool CanScrollDown(const FWPopupLevel* level)
{
    return level->scrollMode == 2 || (level->scrollMode == 0 && level->lastVisible && level->lastVisible->Next());
}

// Must hold before ScrollUp is called, which uses firstVisible->Previous() unchecked in mode 0.
bool CanScrollUp(const FWPopupLevel* level)
{
    return level->scrollMode == 1 || (level->scrollMode == 0 && level->firstVisible && level->firstVisible->Previous());
}

// Brings the next item into view by reducing the offset by its height, then drops items from the
// top that no longer have room.
void ScrollDown(FWPopupLevel* level)
{
    int32_t move = 0;
    // InitialScroll has already set the offset for this case, so nothing moves; lastVisible is
    // still null and is worked out below.
    if (level->scrollMode == 2) {
        level->scrollMode = 0;
    } else {
        FWUserOp* next = level->lastVisible->Next();
        level->lastVisible = next;
        move = ItemHeight(next);
    }
    // The items from the first visible one to the end, moved: the last one ends at the
    // frame's bottom at the most.
    int32_t end = level->frame.top + level->offset - move;
    FWUserOp* last = nullptr;
    for (FWUserOp* op = level->firstVisible; op; op = op->Next()) {
        end += ItemHeight(op);
        last = op;
    }
    // The menu's end would rise above the frame's bottom, so the move is cut by the gap. With the
    // frame from 1 to 101, offset 10, six items of 16 left and a move of 16, end is 91; the move
    // becomes 6, the offset 4, and the last item ends at 101.
    if (end < level->frame.bottom) {
        move -= level->frame.bottom - end;
        level->lastVisible = last;
    }
    level->offset -= move;
    if (level->scrollMode == 0 && !level->lastVisible)
        ComputeLastVisible(level);
    // An item that starts in the upper band gives way to the up arrow. The menu's very first item
    // may stay there if it is not cut off. The range always keeps one item.
    while (level->firstVisible != level->lastVisible &&
           (level->firstVisible->Previous() || level->offset < 0) && level->offset < kBand) {
        level->offset += ItemHeight(level->firstVisible);
        level->firstVisible = level->firstVisible->Next();
        ++level->firstIndex;
    }
    DrawLevel(level);
}

void ScrollUp(FWPopupLevel* level)
{
    if (level->scrollMode == 1) {
        level->scrollMode = 0;
        level->offset = kBand;
    } else {
        FWUserOp* previous = level->firstVisible->Previous();
        level->firstVisible = previous;
        --level->firstIndex;
        int32_t above = 0;
        for (FWUserOp* op = previous->Previous(); op; op = op->Previous())
            above += ItemHeight(op);
        // When the items still hidden fit into the space above the new first item, the up arrow is
        // no longer needed and the menu snaps to its start.
        if (above <= level->offset) {
            level->firstVisible = level->menu->FirstChild();
            level->firstIndex = 0;
            level->offset = 0;
        }
    }
    ComputeLastVisible(level);
    DrawLevel(level);
}

// --- levels ----------------------------------------------------------------------------------

FWPopupLevel* OpenLevel(const FWPoint& point, int32_t initialIndex, FWUserOp* menu, int32_t placement, bool opensLeft,
                        FWPopupLevel* parent)
{
    FWPopupLevel* level = new FWPopupLevel;
    level->menu = menu;
    level->parent = parent;
    level->opensLeft = opensLeft;
    // The highlight is a flag on the items themselves, which outlive the level, so each opening
    // begins by clearing it.
    for (FWUserOp* op = menu->FirstChild(); op; op = op->Next())
        op->ClearFlags(FWUserOp::kHighlighted);
    FWUserOp* initial = nullptr;
    // A negative index means no initial item; one past the end falls back to the first item.
    if (initialIndex >= 0) {
        initial = ItemAt(menu, initialIndex);
        if (!initial) {
            initial = menu->FirstChild();
            initialIndex = initial ? 0 : -1;
        }
    }
    FWRect r = MenuRect(menu, point, initial, placement);
    FitToDisplay(r);
    // The frame takes its size from the fitted rectangle but its position from the window, where
    // it starts at (1, 1). Hence the window is placed one unit up and left and is two units
    // larger.
    level->frame = FWRect(1, 1, static_cast<int16_t>(1 + r.Width()), static_cast<int16_t>(1 + r.Height()));
    level->inner = level->frame;
    level->inner.top = static_cast<int16_t>(level->inner.top + kBand);
    level->inner.bottom = static_cast<int16_t>(level->inner.bottom - kBand);

    level->window = new FWPopupWindow(level);
    level->window->MoveTo(r.left - 1, r.top - 1);
    level->window->SetSize(r.Width() + 2, r.Height() + 2);
    level->window->Show();
    // Until this is set, FWPopupWindow::Draw does nothing, so an update arriving during Show is
    // harmless; DrawLevel below paints the window.
    level->context = new FWDrawContext(level->window);
    level->context->SetFont(gShared->font);
    FWPoint local = point;
    level->window->GlobalToLocal(local);
    InitialScroll(level, local.v, initial, initialIndex);
    gShowing = true;
    DrawLevel(level);
    return level;
}

// Shared must drop its pointers to the level before it is freed, as a timer firing later would use
// them. The caller removes the level from the stack.
void DeleteLevel(FWPopupLevel* level)
{
    if (gShared->scrollLevel == level) {
        FWIdleTimer::Stop(&gShared->scrolling);
        gShared->scrollLevel = nullptr;
        gShared->scrollCode = 0;
    }
    if (gShared->subMenuLevel == level) {
        FWIdleTimer::Stop(&gShared->subMenu);
        gShared->subMenuLevel = nullptr;
    }
    if (gShared->graceParent == level || gShared->graceSub == level) {
        gShared->graceParent = gShared->graceSub = nullptr;
        gShared->graceItem = FWPopupItemRef();
    }
    // Nothing is redrawn here, because the window is about to go; the flag must not stay on the
    // item.
    if (level->current.op)
        level->current.op->ClearFlags(FWUserOp::kHighlighted);
    // The context draws into the window, so it goes first.
    delete level->context;
    if (level->window) {
        level->window->Hide();
        level->window->BroadcastMessage(Dependable::IsBeingDeleted);
        delete level->window;
    }
    delete level;
}

// Closes from the deepest level down to the given one, which stays. Null, or a level not in the
// stack, matches nothing and closes them all.
void CloseLevelsAbove(FWPopupLevel* level)
{
    std::vector<FWPopupLevel*>& levels = gShared->levels;
    while (!levels.empty() && levels.back() != level) {
        DeleteLevel(levels.back());
        levels.pop_back();
    }
}

FWPopupLevel* LevelShowing(const FWUserOp* menu)
{
    for (FWPopupLevel* level : gShared->levels)
        if (level->menu == menu)
            return level;
    return nullptr;
}

// Moves the highlight and redraws just the two items concerned. An empty reference removes it. A
// scroll code has no item, so it is recorded without anything being highlighted.
void SetCurrent(FWPopupLevel* level, const FWPopupItemRef& item)
{
    if (level->current.op == item.op && level->current.index == item.index)
        return;
    if (FWUserOp* old = level->current.op) {
        old->ClearFlags(FWUserOp::kHighlighted);
        DrawOneItem(level, old);
    }
    level->current = item;
    if (item.op && !item.op->TestFlags(FWUserOp::kSeparator)) {
        item.op->SetFlags(FWUserOp::kHighlighted);
        DrawOneItem(level, item.op);
    }
}

void SetScrolling(FWPopupLevel* level, int32_t code)
{
    Shared& s = *gShared;
    // Returning early keeps a running timer's rhythm; restarting it on every mouse move would put
    // off the next scroll step again and again.
    if (level == s.scrollLevel && code == s.scrollCode)
        return;
    s.scrollLevel = level;
    s.scrollCode = code;
    // Codes -3 (down) and -5 (up) mean the mouse is beyond the window and scroll every 30 ms.
    // Codes -2 and -4 mean it is on an arrow band and scroll every 300 ms. Other values stop the
    // timer.
    if (code == -5 || code == -3)
        FWIdleTimer::Start(&s.scrolling, kScrollOutsideMs);
    else if (code == -4 || code == -2)
        FWIdleTimer::Start(&s.scrolling, kScrollBandMs);
    else
        FWIdleTimer::Stop(&s.scrolling);
}

// Clearing the level and code matters as much as stopping the timer: otherwise SetScrolling would
// take the same request for one already running.
void StopScrolling()
{
    FWIdleTimer::Stop(&gShared->scrolling);
    gShared->scrollLevel = nullptr;
    gShared->scrollCode = 0;
}

FWRect WindowRect(FWWindow* window)
{
    FWRect r = window->GetContentRect();
    int32_t h = 0, v = 0;
    window->GetPosition(h, v);
    r.Offset(static_cast<int16_t>(h - r.left), static_cast<int16_t>(v - r.top));
    return r;
}

// Right and bottom edges are outside, so a point between two adjoining rectangles belongs to one
// of them.
bool Inside(const FWRect& r, const FWPoint& p)
{
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// The level under a point of the frame window and what lies there in it.
FWPopupLevel* HitTest(const FWPoint& point, FWPopupItemRef& hit)
{
    Shared& s = *gShared;
    hit = FWPopupItemRef();
    FWPopupLevel* found = nullptr;
    FWPopupLevel* spanning = nullptr;
    // Deepest level first, so a sub-menu wins where it overlaps its parent. The search also
    // remembers the deepest level that has the point above or below it, for scrolling from outside
    // the window.
    for (auto it = s.levels.rbegin(); it != s.levels.rend(); ++it) {
        const FWRect r = WindowRect((*it)->window);
        if (Inside(r, point)) {
            found = *it;
            break;
        }
        if (!spanning && point.h >= r.left && point.h < r.right)
            spanning = *it;
    }
    if (found) {
        FWPoint p = point;
        found->window->GlobalToLocal(p);
        const FWPopupLevel& l = *found;
        // A band counts as a scroll area while its arrow is shown. Otherwise the point falls
        // through to the items, which then use that space.
        if (p.v >= l.inner.bottom && CanScrollDown(found)) {
            hit.index = -2;
        } else if (p.v < l.inner.top && CanScrollUp(found)) {
            hit.index = -4;
        } else if (l.scrollMode == 0 && l.firstVisible && p.v >= l.frame.top + l.offset) {
            int32_t top = l.frame.top + l.offset;
            int32_t index = l.firstIndex;
            for (FWUserOp* op = l.firstVisible; op; op = op->Next(), ++index) {
                const int32_t bottom = top + ItemHeight(op);
                if (p.v >= top && p.v < bottom) {
                    // Separators, disabled items and items cut off by the frame's bottom give no
                    // item, but the level is still returned, so the menu knows the mouse is in it.
                    if (bottom <= l.frame.bottom && !op->TestFlags(FWUserOp::kSeparator) &&
                        !op->TestFlags(FWUserOp::kDisabled)) {
                        hit.op = op;
                        hit.rect = FWRect(l.frame.left, static_cast<int16_t>(top), l.frame.right, static_cast<int16_t>(bottom));
                        hit.index = index;
                    }
                    break;
                }
                if (op == l.lastVisible)
                    break;
                top = bottom;
            }
        }
    } else if (spanning) {
        FWPoint p = point;
        spanning->window->GlobalToLocal(p);
        if (p.v >= spanning->inner.bottom && CanScrollDown(spanning)) {
            hit.index = -3;
            found = spanning;
        } else if (p.v < spanning->inner.top && CanScrollUp(spanning)) {
            hit.index = -5;
            found = spanning;
        }
    }

    // Moving toward an open sub-menu over the other items of its parent keeps the parent
    // item, for a while.
    if (s.graceParent && s.graceSub) {
        const FWRect sub = WindowRect(s.graceSub->window);
        // With fewer than two points the direction is unknown and taken as favourable.
        bool toward = true;
        if (s.trailCount >= 2)
            toward = s.graceParent->opensLeft ? s.trailCurrent.h <= s.trailPrevious.h
                                              : s.trailCurrent.h >= s.trailPrevious.h;
        // The grace holds while the mouse is over another part of the parent, within the
        // sub-menu's vertical extent and not moving away from it. The first point that fails any
        // of this ends it for good, including one inside the sub-menu or back on the parent item.
        if (found == s.graceParent && point.v >= sub.top && point.v <= sub.bottom && hit.op != s.graceItem.op &&
            toward) {
            // Reporting the parent item makes ProcessPoint see no change, which leaves the
            // sub-menu open.
            hit = s.graceItem;
        } else {
            s.graceParent = s.graceSub = nullptr;
            s.graceItem = FWPopupItemRef();
        }
    }
    return found;
}

void OpenSubMenu()
{
    Shared& s = *gShared;
    FWPopupLevel* level = s.subMenuLevel;
    s.subMenuLevel = nullptr;
    if (!level || s.levels.empty())
        return;
    // Copied because the timer fires later than the mouse move that started it. The item current
    // by now decides, and it may have no sub-menu or have it open already.
    const FWPopupItemRef item = level->current;
    if (!HasSubMenu(item.op) || LevelShowing(item.op))
        return;
    // The sub-menu overlaps its parent's item by 2 units, so the mouse crosses no gap between
    // them.
    FWPoint left(static_cast<int16_t>(item.rect.left + 2), item.rect.top);
    FWPoint right(static_cast<int16_t>(item.rect.right - 2), item.rect.top);
    level->window->LocalToGlobal(left);
    level->window->LocalToGlobal(right);
    int32_t width = 0, height = 0;
    MenuSize(item.op, width, height);
    // A sub-menu continues to the side of the deepest level and switches only if it does not fit
    // there and does fit on the other side. If right.h is 900, width 150 and the display ends at
    // 1018, it would reach 1050 and opens to the left if there is room. If neither side has room,
    // FitToDisplay shifts it.
    bool toLeft = s.levels.back()->opensLeft;
    if (toLeft) {
        if (left.h - width < s.display.left && right.h + width <= s.display.right)
            toLeft = false;
    } else if (right.h + width > s.display.right && left.h - width >= s.display.left) {
        toLeft = true;
    }
    FWPopupLevel* sub = OpenLevel(toLeft ? left : right, -1, item.op,
                                  toLeft ? FWPopupMenu::kRightEdgeAtPoint : FWPopupMenu::kLeftEdgeAtPoint, toLeft, level);
    s.levels.push_back(sub);
    s.graceParent = level;
    s.graceSub = sub;
    s.graceItem = item;
    // Limits the grace to 1.5 seconds, after which the item under the mouse counts again.
    FWIdleTimer::StartOnce(&s.parentTracking, kParentTrackingMs);
}

void FireTimer(FWPopupTimerKind kind)
{
    if (!gShared)
        return;
    Shared& s = *gShared;
    switch (kind) {
    case kFWPopupOneShotTimer:
        s.oneShotFired = true;
        break;
    case kFWPopupMouseStoppedTimer:
        s.mouseStoppedFlag = true;
        // TrackMenu looks at the flag on a null event, so the dispatcher is woken rather than left
        // waiting for the mouse.
        FWEventDispatcher::Instance().WakeUp();
        break;
    case kFWPopupSubMenuTimer:
        OpenSubMenu();
        break;
    case kFWPopupParentTrackingTimer:
        s.graceParent = s.graceSub = nullptr;
        s.graceItem = FWPopupItemRef();
        // The next null event tests the last mouse position again, now without the grace, so a
        // resting mouse selects the item beneath it.
        FWEventDispatcher::Instance().WakeUp();
        break;
    case kFWPopupScrollingTimer: {
        FWPopupLevel* level = s.scrollLevel;
        const int32_t code = s.scrollCode;
        if (!level)
            break;
        // Each tick checks again whether scrolling is possible and stops the timer at the menu's
        // end.
        if ((code == -5 || code == -4) && CanScrollUp(level))
            ScrollUp(level);
        else if ((code == -3 || code == -2) && CanScrollDown(level))
            ScrollDown(level);
        else
            StopScrolling();
        break;
    }
    }
}

// Called for mouse events but not for null events, so that testing the same point again does not
// wipe out the direction of movement.
void TrailAdd(const FWPoint& point)
{
    Shared& s = *gShared;
    ++s.trailCount;
    s.trailPrevious = s.trailCurrent;
    s.trailCurrent = point;
}

// An update of another window while a menu is open: blanked now, repainted afterwards.
void Defer(FWWindow* window)
{
    if (!window)
        return;
    FWDrawContext* context = FWBeginUpdate(window);
    if (context) {
        context->EraseRect(nullptr);
        FWEndUpdate(window, context);
    }
    std::vector<FWWindow*>& deferred = gShared->deferred;
    if (std::find(deferred.begin(), deferred.end(), window) == deferred.end())
        deferred.push_back(window);
}

// Brings levels, highlight and timers into line with a mouse point. On return, previous holds the
// level hit, or null, and must be passed in again with the next point.
void ProcessPoint(const FWPoint& point, FWPopupLevel*& previous)
{
    Shared& s = *gShared;
    FWPopupItemRef hit;
    FWPopupLevel* level = HitTest(point, hit);
    // Same level and same item: nothing to do except end scrolling. Scroll codes are below -1 and
    // do not stop here, so they reach SetScrolling each time.
    if (level == previous &&
        (!level || (hit.op == level->current.op && hit.index == level->current.index && hit.index >= -1))) {
        StopScrolling();
        return;
    }
    if (level) {
        // Back on an item whose sub-menu is open: that sub-menu stays but loses its highlight, and
        // anything deeper closes. On any other item all levels above this one close.
        if (FWPopupLevel* open = HasSubMenu(hit.op) ? LevelShowing(hit.op) : nullptr) {
            CloseLevelsAbove(open);
            SetCurrent(open, FWPopupItemRef());
        } else {
            CloseLevelsAbove(level);
        }
        if (hit.op != level->current.op || hit.index != level->current.index) {
            SetCurrent(level, hit);
            if (HasSubMenu(hit.op) && !LevelShowing(hit.op)) {
                // The sub-menu opens after a delay, so sweeping over several items does not open
                // each one. Every change of item restarts or cancels the timer.
                s.subMenuLevel = level;
                FWIdleTimer::StartOnce(&s.subMenu, kSubMenuMs);
            } else {
                s.subMenuLevel = nullptr;
                FWIdleTimer::Stop(&s.subMenu);
            }
        }
        SetScrolling(level, hit.index);
    } else {
        // The mouse has left every level. The check matters because CloseLevelsAbove would close
        // the whole menu for a level not in the stack.
        if (previous && std::find(s.levels.begin(), s.levels.end(), previous) != s.levels.end()) {
            CloseLevelsAbove(previous);
            SetCurrent(previous, FWPopupItemRef());
        }
        s.subMenuLevel = nullptr;
        FWIdleTimer::Stop(&s.subMenu);
        StopScrolling();
    }
    previous = level;
}

// Needs a current item. It blocks for 6 * 4 = 24 ticks, flushing before each wait so the change is
// visible, and leaves the item without highlight.
void Blink(FWPopupLevel* level)
{
    FWUserOp* op = level->current.op;
    for (int32_t i = 0; i < 3; ++i) {
        op->ClearFlags(FWUserOp::kHighlighted);
        DrawOneItem(level, op);
        level->context->Flush();
        FWDelayTicks(kBlinkTicks);
        op->SetFlags(FWUserOp::kHighlighted);
        DrawOneItem(level, op);
        level->context->Flush();
        FWDelayTicks(kBlinkTicks);
    }
    op->ClearFlags(FWUserOp::kHighlighted);
    DrawOneItem(level, op);
    level->context->Flush();
}

// Returns the index of the chosen item within its own menu, which may be a sub-menu, so chosen is
// needed to tell which item it was. It returns -1 for no choice, for an empty menu and while
// another menu is being tracked.
int32_t TrackMenu(FWUserOp* menu, const FWPoint& point, int32_t initialIndex, int32_t placement, FWUserOp** chosen)
{
    Shared& s = *gShared;
    if (chosen)
        *chosen = nullptr;
    if (!menu || !menu->FirstChild() || !s.levels.empty())
        return -1;
    FWRect display;
    if (FWDisplay* found = FWDisplay::FindForPoint(point))
        display = found->Bounds();
    else
        FWGetMainFrameRect(display);
    display.Inset(6, 6);
    s.display = display;
    s.levels.push_back(OpenLevel(point, initialIndex, menu, placement, false, nullptr));
    s.graceParent = s.graceSub = nullptr;
    s.graceItem = FWPopupItemRef();
    s.trailCount = 0;
    s.trailCurrent = s.trailPrevious = FWPoint();
    s.oneShotFired = false;
    FWIdleTimer::StartOnce(&s.oneShot, kOneShotMs);
    s.clicks = 1;
    s.clickOpen = false;
    s.mouseStoppedFlag = false;
    FWPoint start;
    FWGetMouseInFrame(start);

    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    FWPopupLevel* previous = nullptr;
    bool noLevel = false;
    for (;;) {
        FWEvent event;
        dispatcher.GetNextEvent(event);
        FWPoint used;
        bool use = false;
        if (event.type == FWEvent::kNull) {
            if (s.mouseStoppedFlag) {
                noLevel = true;
                break;
            }
            // Before the first mouse event there is no point to test.
            if (s.trailCount == 0)
                continue;
            // Testing the last point again on a null event lets a resting mouse pick up items that
            // scrolling, a new sub-menu or the end of the grace has put beneath it.
            used = s.trailCurrent;
            use = true;
        } else if (event.type == FWEvent::kUpdate) {
            // The menu's own windows must be drawn while the loop runs; other windows wait unless
            // updates are passed on.
            if (gPassUpdates || (event.window && event.window->Style() == FWWindow::PopupMenuStyle))
                dispatcher.DispatchEvent(event);
            else
                Defer(event.window);
            continue;
        } else if (event.type == FWEvent::kMouseDown) {
            ++s.clicks;
            used = event.global;
            use = true;
        } else if (event.type == FWEvent::kMouseMoved) {
            if (s.clickOpen)
                FWIdleTimer::StartOnce(&s.mouseStopped, kMouseStoppedMs);
            used = event.global;
            use = true;
        } else if (event.type == FWEvent::kMouseUp) {
            const FWPoint p = event.global;
            // The release of the opening press, quick and within one unit of where it began,
            // leaves the menu open without the button held. A later press raises clicks to 2, so
            // its release takes the other branch and ends tracking. A slow release or one after a
            // drag ends it at once.
            if (s.clicks == 1 && !s.oneShotFired && std::abs(p.h - start.h) <= 1 && std::abs(p.v - start.v) <= 1) {
                s.clickOpen = true;
                FWIdleTimer::StartOnce(&s.mouseStopped, kMouseStoppedMs);
                FWIdleTimer::Stop(&s.oneShot);
                used = p;
                use = true;
            } else {
                TrailAdd(p);
                break;
            }
        }
        if (!use)
            continue;
        if (event.type != FWEvent::kNull)
            TrailAdd(used);
        ProcessPoint(used, previous);
    }

    // All timers stop before the levels are closed, since their handlers use the levels.
    FWIdleTimer::Stop(&s.subMenu);
    FWIdleTimer::Stop(&s.mouseStopped);
    FWIdleTimer::Stop(&s.parentTracking);
    FWIdleTimer::Stop(&s.oneShot);
    StopScrolling();
    int32_t result = -1;
    FWPopupLevel* last = noLevel ? nullptr : previous;
    // Guards against reading a level that has been closed since the last point.
    if (last && std::find(s.levels.begin(), s.levels.end(), last) == s.levels.end())
        last = nullptr;
    if (last && last->current.op && last->current.index >= 0) {
        // An item with a sub-menu is returned as a choice too, but without blinking.
        if (!HasSubMenu(last->current.op))
            Blink(last);
        result = last->current.index;
        if (chosen)
            *chosen = last->current.op;
    }
    // Comes after the result is read, because it frees the level that holds it.
    CloseLevelsAbove(nullptr);
    gShowing = false;
    // A window may have been destroyed while the menu was open, so each is checked before it is
    // used.
    for (FWWindow* window : s.deferred)
        if (FWWindow::IsLiveWindow(window))
            window->InvalidateRect(nullptr);
    s.deferred.clear();
    return result;
}

// The first menu reads font metrics and standard colours; later ones share them until the last
// menu is released. Each call needs one matching Release.
void Acquire()
{
    if (!gShared) {
        gShared = new Shared;
        Shared& s = *gShared;
        if (UseLargeFont()) {
            s.font.SetFamily(-1);
            s.font.SetSize(12);
        }
        int32_t ascent = 0, descent = 0, leading = 0;
        FWFont::GetMetrics(s.font, ascent, descent, leading);
        s.ascent = ascent;
        s.itemHeight = ascent + descent + leading + 2;
        s.background = FWGetStandardColor(0);
        s.highlight = FWGetStandardColor(11);
        // Replaces the initial grey with one midway between the background and black.
        s.grey = HalfWay(s.background, FWColor(255, 0, 0, 0));
    }
    ++gShared->uses;
}

void Release()
{
    if (gShared && --gShared->uses == 0) {
        delete gShared;
        gShared = nullptr;
    }
}

}  // namespace

// --- the level's window ------------------------------------------------------------------------

FWPopupWindow::FWPopupWindow(FWPopupLevel* level) : FWWindow(PopupMenuStyle), fLevel(level)
{
    SetMovable(false);
    SetTopInset(0);
    SetSideInset(0);
    // OpenLevel sets the real position and size before the window is shown.
    Open(nullptr, FWRect(0, 0, 20, 20));
}

FWPopupWindow::~FWPopupWindow() = default;

bool FWPopupWindow::Draw(FWEvent*, FWDrawContext*)
{
    // The level has no context while OpenLevel is still showing the window. True is returned in
    // either case.
    if (fLevel && fLevel->context)
        DrawLevel(fLevel);
    return true;
}

// --- the menu --------------------------------------------------------------------------------

FWPopupMenu::FWPopupMenu(FWOpMenu* menu, bool ownsMenu) : fMenu(menu), fOwnsMenu(ownsMenu), fPlacement(0)
{
    Acquire();
}

FWPopupMenu::~FWPopupMenu()
{
    // The menu is deleted just when this object owns it; otherwise it must outlive this object.
    if (fOwnsMenu)
        delete fMenu;
    Release();
}

void FWPopupMenu::SetMenu(FWOpMenu* menu, bool ownsMenu)
{
    // Passing the same menu again changes the ownership alone, without deleting the menu still in
    // use.
    if (fOwnsMenu && fMenu != menu)
        delete fMenu;
    fMenu = menu;
    fOwnsMenu = ownsMenu;
}

void FWPopupMenu::GetSize(int32_t& width, int32_t& height) const
{
    MenuSize(fMenu, width, height);
}

int32_t FWPopupMenu::Track(const FWPoint& point, int32_t initialIndex, FWUserOp** chosen)
{
    return TrackMenu(fMenu, point, initialIndex, fPlacement, chosen);
}

void FWPopupMenuSetPassUpdates(bool pass)
{
    gPassUpdates = pass;
}

bool FWPopupMenuIsShowing()
{
    return gShowing;
}

// Every label starts with Cmd-, whatever the modifiers. Key S with 0x200 gives Cmd-Shift-S, and
// with 0xA00 Cmd-Opt-Shift-S.
void FWPopupShortcutLabel(int8_t key, uint16_t modifiers, FWString& label)
{
    FWDynamicString text("Cmd-");
    if (modifiers & 0x800)
        text.Append("Opt-");
    if (modifiers & 0x200)
        text.Append("Shift-");
    const char c[2] = {static_cast<char>(key), 0};
    text.Append(c);
    label.Set(text);
}

// Zero when no menu is being tracked or no FWPopupMenu exists, which also protects the two
// functions below from a null gShared.
int32_t FWPopupMenuLevelCount()
{
    return gShared ? static_cast<int32_t>(gShared->levels.size()) : 0;
}

// Level 0 is the first menu. When it returns false, state is left untouched.
bool FWPopupMenuLevelState(int32_t level, FWPopupLevelState& state)
{
    if (level < 0 || level >= FWPopupMenuLevelCount())
        return false;
    const FWPopupLevel* l = gShared->levels[static_cast<size_t>(level)];
    state.window = l->window;
    // Both ends of the range are -1 while just an arrow is shown.
    state.firstVisible = l->scrollMode == 0 && l->firstVisible ? l->firstIndex : -1;
    state.lastVisible = l->scrollMode == 0 && l->lastVisible ? IndexIn(l->menu, l->lastVisible) : -1;
    // An item's index, a scroll code from -2 to -5, or -1 for neither.
    state.current = l->current.op ? l->current.index : (l->current.index < -1 ? l->current.index : -1);
    state.scrollMode = l->scrollMode;
    state.opensLeft = l->opensLeft;
    return true;
}

// Centre of an item in global coordinates; false when the item does not exist or is scrolled out
// of view.
bool FWPopupMenuItemPoint(int32_t level, int32_t index, FWPoint& centre)
{
    if (level < 0 || level >= FWPopupMenuLevelCount())
        return false;
    FWPopupLevel* l = gShared->levels[static_cast<size_t>(level)];
    FWUserOp* op = ItemAt(l->menu, index);
    FWRect r;
    if (!op || !VisibleRect(l, op, r))
        return false;
    centre = FWPoint(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    l->window->LocalToGlobal(centre);
    return true;
}

// The interval follows from the scroll code that SetScrolling stored; 0 means no scrolling is
// under way.
int32_t FWPopupMenuScrollInterval()
{
    if (!gShared)
        return 0;
    switch (gShared->scrollCode) {
    case -5:
    case -3: return kScrollOutsideMs;
    case -4:
    case -2: return kScrollBandMs;
    default: return 0;
    }
}

// The timers are part of Shared, so the pointer is valid until the last FWPopupMenu is destroyed.
FWIdleTimer* FWPopupMenuTimer(FWPopupTimerKind kind)
{
    if (!gShared)
        return nullptr;
    switch (kind) {
    case kFWPopupOneShotTimer: return &gShared->oneShot;
    case kFWPopupMouseStoppedTimer: return &gShared->mouseStopped;
    case kFWPopupSubMenuTimer: return &gShared->subMenu;
    case kFWPopupParentTrackingTimer: return &gShared->parentTracking;
    case kFWPopupScrollingTimer: return &gShared->scrolling;
    }
    return nullptr;
}
