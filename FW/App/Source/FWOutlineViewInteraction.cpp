// What the user does to an outline view: clicks on rows and their boxes, opening and
// closing branches, the selection and the rubber band, moving nodes by dragging, hand
// scrolling, the keys, renaming in place and the edit commands. Every change goes through
// the node interface and is reported to the event handler. The tracking loops poll the
// mouse through the input source until the button is released.

#include "FWOutlineView.h"

#include "DiskImage.h"
#include "EditText.h"
#include "FWApp.h"
#include "FWCursors.h"
#include "FWDocument.h"
#include "FWDrawContext.h"
#include "FWDynamicString.h"
#include "FWEvent.h"
#include "FWInputSource.h"
#include "FWKeyNumberUtils.h"
#include "FWOutlineWalk.h"
#include "FWPenModeSaver.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWViewableNode.h"
#include "FWWindow.h"
#include "OutlineViewSupport.h"
#include "Scroller.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <set>

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDelete = 127;
// Parent chains longer than this are taken for a loop in a forest's links.
constexpr int32_t kLongestAncestry = 100000;

bool KeyIsDown(int index)
{
    return FWIsKeyDown(FWKeyCode(index));
}

bool IsArrow(uint8_t c)
{
    return c >= 28 && c <= 31;
}

// Answers the upper left corner of the box the two points span, or the lower right one when low is
// false.
FWPoint Corner(const FWPoint& a, const FWPoint& b, bool low)
{
    return low ? OutlinePoint(std::min(a.h, b.h), std::min(a.v, b.v)) : OutlinePoint(std::max(a.h, b.h), std::max(a.v, b.v));
}

// The 1 added takes in the far point itself, so even two equal points give a box that is not
// empty. From 10, 20 to 4, 25 the band has left 4, top 20, right 11 and bottom 26.
FWRect Band(const FWPoint& a, const FWPoint& b)
{
    const FWPoint low = Corner(a, b, true);
    const FWPoint high = Corner(a, b, false);
    return OutlineBox(low.h, low.v, high.h + 1, high.v + 1);
}

// A rectangle that meets a band: empty boxes never do.
bool Meets(const FWRect& box, const FWRect& band)
{
    return !box.IsEmpty() && box.Intersects(band);
}

// The subtree of a node, the node first.
template <class Action>
void ForSubtree(FWViewableNode* node, Action action)
{
    // Passing false keeps the walk to this node's subtree; the walks over the whole forest start
    // at fRoot and pass true.
    FWOutlineWalk walk(node, false);
    for (FWViewableNode* n = walk.Current(); n; n = walk.Next())
        action(n);
}

// The document marked is the one in front at the time of the call. Without an application or a
// document nothing happens.
void MarkFrontDocumentModified()
{
    if (FWApp::HasInstance())
        if (FWDocument* document = FWApp::Instance()->GetFrontDocument())
            document->SetDirty(true);
}

void UpdateFrontDocumentWindows()
{
    if (FWApp::HasInstance())
        if (FWDocument* document = FWApp::Instance()->GetFrontDocument())
            document->NotifyWindows(nullptr);
}

FWCursor* ColorCursor(int16_t id)
{
    // Loaded once and kept for the program's life.
    static FWCursor* help = FWGetColorCursor(FWOutlineView::kHelpCursor);
    static FWCursor* open = FWGetColorCursor(FWOutlineView::kOpenHandCursor);
    static FWCursor* closed = FWGetColorCursor(FWOutlineView::kClosedHandCursor);
    // An id other than the help and open hand ones gives the closed hand.
    switch (id) {
    case FWOutlineView::kHelpCursor: return help;
    case FWOutlineView::kOpenHandCursor: return open;
    default: return closed;
    }
}

// The scrollers take part in a tracking loop that may scroll: enabled for its duration.
class ScrollersActive {
public:
    // Notes each scroller's disabled state and clears it; the destructor puts the noted state
    // back, whichever way the loop is left. Either pointer may be null. Copying is ruled out
    // because a second object would restore the states a second time.
    ScrollersActive(Scroller* h, Scroller* v) : fH(h), fV(v)
    {
        fHDisabled = fH && fH->IsDisabled();
        fVDisabled = fV && fV->IsDisabled();
        if (fH)
            fH->SetDisabled(false);
        if (fV)
            fV->SetDisabled(false);
    }
    ~ScrollersActive()
    {
        if (fH)
            fH->SetDisabled(fHDisabled);
        if (fV)
            fV->SetDisabled(fVDisabled);
    }
    ScrollersActive(const ScrollersActive&) = delete;
    ScrollersActive& operator=(const ScrollersActive&) = delete;

private:
    Scroller* fH;
    Scroller* fV;
    bool fHDisabled;
    bool fVDisabled;
};

}  // namespace

// --- hit test -----------------------------------------------------------------------------

int32_t FWOutlineView::HitZone(const FWPoint& point, int32_t& slot, FWRect& box) const
{
    // The slot and box are both outputs: box is filled only for the mark, check, choice and
    // triangle zones, and slot is -1 where there is no row slot. A point on a row but beside its
    // parts still gets the slot, which DragMove needs to place its insertion line.
    slot = -1;
    box = FWRect();
    const FWRect area = ListArea();
    if (!OutlineWithin(area, point))
        return kZoneOutside;
    const int32_t rowHeight = RowHeight();
    const int32_t top = Rect().top;
    // The remainder is how far the top row is scrolled out of sight. With rows 16 high and the
    // scroller at 491 it is 8, so a point 8 below the top is already in slot 1. At 0 the remainder
    // is -3, since C++ keeps the sign, which gives the same margin of 3 as without a scroller. A
    // point inside that margin divides to 0 and counts as slot 0.
    int32_t s = fVScroller ? (point.v - top + (fVScroller->GetValue() - 3) % rowHeight) / rowHeight
                           : (point.v - top - 3) / rowHeight;
    if (s < 0 || s >= fRowSlots)
        s = -1;
    slot = s;
    if (s >= 0 && fRows[s].node) {
        const OutlineRow& row = fRows[s];
        // The name is tested by its horizontal extent alone, so the full height of the row counts
        // as name.
        if (point.h >= row.nameBox.left && point.h < row.nameBox.right)
            return kZoneName;
        if (OutlineWithin(row.iconBox, point))
            return kZoneIcon;
        int32_t x = RowLeft(false);
        const int32_t rowTop = RowTop(s);
        if (!(fOptions & kOutlineNoNumbers)) {
            x += 18;
            if (point.h < x)
                return kZoneNumber;
        }
        const struct {
            uint32_t bit;
            int32_t zone;
        } columns[] = {{kOutlineNoMark, kZoneMark}, {kOutlineNoCheckBox, kZoneCheck}, {kOutlineNoChoice, kZoneChoice}};
        // A column is tested only by its right edge, because a point further left has already been
        // answered. With all columns shown the zones run, from the row's left, up to 18 for the
        // number, 32 for the mark, 46 for the check and 60 for the choice.
        for (const auto& column : columns) {
            if (fOptions & column.bit)
                continue;
            if (point.h < x + 14) {
                box = ColumnBox(rowTop, x);
                return column.zone;
            }
            x += 14;
        }
        if (!(fOptions & kOutlineNoTriangles) && row.node->FirstChild()) {
            const FWRect triangle = TriangleBox(OutlinePoint(x, rowTop));
            if (OutlineWithin(triangle, point)) {
                box = triangle;
                return kZoneTriangle;
            }
        }
    }
    // Right of the columns a point that hit nothing is in the empty zone, where a press starts the
    // rubber band; further left it counts as outside. The slot found above stays set in both
    // cases.
    return point.h > RowLeft(true) ? kZoneEmpty : kZoneOutside;
}

// --- selection ----------------------------------------------------------------------------

int32_t FWOutlineView::SelectRange(int32_t first, int32_t last, bool select, std::vector<FWViewableNode*>* collection)
{
    // Sets the state of the cached rows in the range, redraws just those that change and answers
    // how many did. The ends may come in either order and are clamped to the slots. Nodes without
    // a row are not reached, so DeselectAll and SelectAll add a walk of their own.
    if (fRowSlots <= 0)
        return 0;
    if (first > last)
        std::swap(first, last);
    first = std::max<int32_t>(0, first);
    last = std::min<int32_t>(fRowSlots - 1, last);
    int32_t changed = 0;
    for (int32_t slot = first; slot <= last; ++slot) {
        FWViewableNode* node = fRows[slot].node;
        if (!node || node->IsSelected() == select)
            continue;
        node->SetSelected(select);
        DrawRowNow(slot, nullptr);
        if (collection)
            collection->push_back(node);
        ++changed;
    }
    return changed;
}

// Serves changes made directly on nodes, as ClickRow does for a whole subtree: it redraws the rows
// whose node no longer agrees with the state DrawRow stored.
void FWOutlineView::RedrawChangedRows()
{
    for (int32_t slot = 0; slot < fRowSlots; ++slot)
        if (fRows[slot].node && (fRows[slot].node->IsSelected() ? 1 : 0) != fRows[slot].selected)
            DrawRowNow(slot, nullptr);
}

// The shown rows go first, through SelectRange, which redraws them. The walk then clears the
// selected nodes that have no row, where there is nothing to redraw.
void FWOutlineView::DeselectAll()
{
    SelectRange(0, fRowSlots - 1, false, nullptr);
    FWOutlineWalk walk(fRoot, true);
    for (FWViewableNode* node = walk.Current(); node; node = walk.Next())
        if (node->IsSelected())
            node->SetSelected(false);
    Report(kOutlineHitSelected, nullptr);
}

// Collects the selected nodes that can be deleted, in the order of the walk, without the
// descendants of a node already taken. A node taken at depth 2 sets skipBelow to 2; nodes at depth
// 3 and more are then passed over until one at depth 2 or less ends the skip.
std::vector<FWViewableNode*> FWOutlineView::DeleteSelected()
{
    std::vector<FWViewableNode*> collected;
    FWOutlineWalk walk(fRoot, true);
    int32_t skipBelow = -1;
    for (FWViewableNode* node = walk.Current(); node; node = walk.Next()) {
        const int32_t depth = walk.Depth();
        if (skipBelow >= 0 && depth > skipBelow)
            continue;
        skipBelow = -1;
        if (node->IsSelected() && node->CanDelete()) {
            collected.push_back(node);
            skipBelow = depth;
        }
    }
    return collected;
}

// --- the mouse ------------------------------------------------------------------------------

bool FWOutlineView::MouseDown(FWEvent& event)
{
    // Two coordinate systems are in play: event.local is in the window's, which the editor uses,
    // and point is turned into the view's for the rest. The order of the tests decides who gets
    // the press: help, the editor, a scroller, hand scrolling with the space bar, then the zone
    // under the mouse.
    FWPoint point = event.local;
    WindowToView(point);
    if (!OutlineWithin(Rect(), point))
        return false;
    if (KeyIsDown(kFWKeyF1) && !(fOptions & kOutlineNoHelp)) {
        Report(kOutlineHitNone, nullptr);
        return true;
    }
    FWWindow* window = Window();
    if (!window)
        return true;
    // For the length of the press fContext points to this local context, so each way out from here
    // must put the old one back; a pointer left behind would outlive its object.
    FWDrawContext context(window);
    FWDrawContext* saved = fContext;
    fContext = &context;
    if (fEditor) {
        if (OutlineWithin(fEditor->Rect(), event.local)) {
            fEditor->MouseDown(event);
            fContext = saved;
            return true;
        }
        // A press outside the editor stores the new name and then goes on as a normal click.
        EndRename(true);
    }
    if (HScrollerShown() && OutlineWithin(HScrollerRect(), point)) {
        fHScroller->Track(point, ScrollCallback, this);
    } else if (VScrollerShown() && OutlineWithin(VScrollerRect(), point)) {
        fVScroller->Track(point, ScrollCallback, this);
    } else if (KeyIsDown(kFWKeySpace)) {
        HandScroll(point);
    } else {
        int32_t slot = -1;
        FWRect box;
        const int32_t zone = HitZone(point, slot, box);
        switch (zone) {
        case kZoneMark:
        case kZoneCheck:
        case kZoneChoice:
            TrackColumnClick(slot, zone, box, point, event.modifiers);
            break;
        case kZoneTriangle:
            // The branch is opened or closed only if the button was released over the triangle.
            if (TrackTriangle(slot, point))
                ToggleOpen(slot, box, event.modifiers);
            break;
        case kZoneIcon:
            // A node may take clicks on its icon for itself; then the press neither changes the
            // selection nor starts a drag.
            if (fRows[slot].node->HandlesIconClick()) {
                fRows[slot].node->IconClicked();
                break;
            }
            ClickRow(point, event.modifiers, slot);
            break;
        case kZoneName:
            ClickRow(point, event.modifiers, slot);
            break;
        case kZoneEmpty:
            // Without shift the old selection is dropped before the band starts; with shift it
            // stays, and the band inverts rows within it.
            if (!(event.modifiers & FWEvent::kShiftKey))
                DeselectAll();
            MarqueeSelect(point, event.modifiers);
            break;
        default:
            break;
        }
    }
    fContext = saved;
    return true;
}

// A press on an unselected row selects it, after clearing the rest unless shift is held; the
// option key takes its whole subtree along. On a selected row, shift deselects it and the option
// key deselects its subtree. A plain press on a selected row leaves the selection alone, so that
// several selected rows can be dragged together.
void FWOutlineView::ClickRow(const FWPoint& point, uint16_t modifiers, int32_t slot)
{
    FWViewableNode* node = fRows[slot].node;
    if (!node)
        return;
    const int32_t now = FWTickCount();
    const bool shift = (modifiers & FWEvent::kShiftKey) != 0;
    const bool alt = (modifiers & FWEvent::kOptionKey) != 0;
    int32_t touched = 0;
    if (!node->IsSelected()) {
        Report(kOutlineHitSelecting, nullptr);
        // In a single selection view shift does not keep the other rows selected.
        if (!shift || (fOptions & kOutlineSingleSelect))
            DeselectAll();
        if (!alt) {
            touched += SelectRange(slot, slot, true, nullptr);
        } else {
            ForSubtree(node, [&touched](FWViewableNode* n) {
                n->SetSelected(true);
                ++touched;
            });
            RedrawChangedRows();
        }
    } else if (!shift && !alt) {
        // A double click needs the same node and less than the double click time since the last
        // press. The first press will normally have selected the row, which is why the test stands
        // in the branch for selected ones.
        if (node == fLastClickNode && now - fLastClickTime < FWGetDoubleClickTicks()) {
            node->DoubleClicked();
            Report(kOutlineHitDoubleClick, node);
        }
    } else if (!alt) {
        touched += SelectRange(slot, slot, false, nullptr);
    } else {
        ForSubtree(node, [&touched](FWViewableNode* n) {
            n->SetSelected(false);
            ++touched;
        });
        RedrawChangedRows();
    }
    fLastClickTime = now;
    fLastClickNode = node;
    if (!shift && OutlineWithin(fRows[slot].iconBox, point))
        Report(kOutlineHitIcon, node);
    // The drag comes after the selection is settled, since it moves what is selected. If it moved
    // something, that is reported in place of the selection change.
    if (node->IsSelected() && DragMove(point, modifiers))
        Report(kOutlineHitMoved, nullptr);
    else if (touched > 0)
        Report(kOutlineHitSelected, node);
}

// Waits with the button held until the mouse leaves the exact point of the press, and answers
// true; a release before that, or no window, answers false. MarqueeSelect and DragMove use it to
// tell a click from a drag.
bool FWOutlineView::PressMoves(const FWPoint& point)
{
    FWWindow* window = Window();
    FWInputSource& input = FWInputSource::Current();
    while (window && FWButtonIsDown()) {
        FWPoint mouse;
        window->GetMouse(mouse);
        WindowToView(mouse);
        if (mouse != point)
            return true;
        input.Wait();
    }
    return false;
}

// Draws a rubber band while the button is held and inverts a row when its icon or name box enters
// or leaves the band. A row the band lets go of is thus inverted back, without a saved copy of the
// selection.
void FWOutlineView::MarqueeSelect(const FWPoint& point, uint16_t)
{
    FWWindow* window = Window();
    if ((fOptions & kOutlineNoMarquee) || !window)
        return;
    // Only a press that moves draws a band.
    if (!PressMoves(point))
        return;
    FWInputSource& input = FWInputSource::Current();
    FWPoint mouse = point;
    ScrollersActive active(fHScroller, fVScroller);
    Report(kOutlineHitSelecting, nullptr);
    const FWRect area = ListArea();
    FWPoint anchor = point;
    FWPoint last = point;
    FWRect band;
    bool drawn = false;
    bool inverted = false;
    // In xor mode a frame drawn twice vanishes, so the band is taken away by drawing it again with
    // the same rectangle.
    auto drawBand = [&](const FWRect& r) {
        OriginScope origin(this);
        FWDrawContext context(window);
        context.SetClipRect(&area);
        context.SetPenMode(FWDrawContext::kPenXor);
        context.FrameRect(r, gFWBlack);
    };
    bool first = true;
    while (FWButtonIsDown()) {
        window->GetMouse(mouse);
        WindowToView(mouse);
        const bool scroll = NeedsAutoScroll(mouse, area);
        if (first || mouse != last || scroll) {
            first = false;
            // The band has to go before anything under it changes. Scrolling or redrawing rows
            // with it still on screen would leave pieces that a second xor cannot remove.
            if (drawn)
                drawBand(band);
            FWRect old = band;
            if (scroll) {
                int32_t dh = 0, dv = 0;
                AutoScroll(mouse, area, dh, dv);
                // The anchor and the old band belong to the content, so they move with it. If the
                // list scrolls up by 2, dv is -2 and an anchor at 100 goes to 102.
                anchor = OutlinePoint(anchor.h - dh, anchor.v - dv);
                old.Offset(static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
            }
            const FWRect now = Band(anchor, mouse);
            for (int32_t slot = 0; slot < fRowSlots; ++slot) {
                const OutlineRow& row = fRows[slot];
                if (!row.node)
                    continue;
                // The old band has been shifted along with any scrolling, so it can be compared
                // with the rows where they lie now. Until a first band is drawn, no row counts as
                // having been inside.
                const bool before = drawn && (Meets(row.iconBox, old) || Meets(row.nameBox, old));
                const bool after = Meets(row.iconBox, now) || Meets(row.nameBox, now);
                if (before != after) {
                    SelectRange(slot, slot, !row.node->IsSelected(), nullptr);
                    inverted = true;
                }
            }
            band = now;
            drawBand(band);
            drawn = true;
            last = mouse;
        }
        input.Wait();
    }
    if (drawn)
        drawBand(band);
    if (inverted)
        Report(kOutlineHitSelected, nullptr);
}

// Lets the user drag the selected nodes and drop them by releasing the button; answers true only
// if a drop was carried out. The target is a slot together with a zone: on an icon or name the
// nodes go into that row's node, elsewhere they go in below the row. A target of -1 means there is
// nowhere to drop.
bool FWOutlineView::DragMove(const FWPoint& point, uint16_t)
{
    FWWindow* window = Window();
    if ((fOptions & kOutlineNoDragMove) || !window)
        return false;
    // What the outline shows: the taken rows' icons and names.
    std::vector<FWRect> outline;
    int32_t takenDepth = -1;
    for (int32_t slot = 0; slot < fRowSlots; ++slot) {
        const OutlineRow& row = fRows[slot];
        if (!row.node || !row.node->CanDrag())
            continue;
        // Rows deeper than a taken one lie in its subtree and join the outline, selected or not.
        // After a row taken at depth 1, rows at depth 2 and more are added this way until one at
        // depth 1 or less is judged by its own selection again.
        if (takenDepth >= 0 && row.depth > takenDepth) {
        } else if (row.node->IsSelected()) {
            takenDepth = row.depth;
        } else {
            takenDepth = -1;
            continue;
        }
        if (!(fOptions & kOutlineNoIcons))
            outline.push_back(row.iconBox);
        outline.push_back(row.nameBox);
    }
    // The moved nodes in the order the view shows them (not in any order of their own), so
    // that a move keeps them as they stood.
    std::vector<FWViewableNode*> moved;
    std::set<FWViewableNode*> inSet;
    {
        FWOutlineWalk walk(fRoot, true);
        // Closed branches are left out, so a selected node hidden in one is not moved on its own
        // but stays under its parent.
        walk.SetWalkClosed(false);
        for (FWViewableNode* node = walk.Current(); node; node = walk.Next())
            if (node->IsSelected() && node->CanDrag() && inSet.insert(node).second)
                moved.push_back(node);
    }
    // Tested before PressMoves, so that a press with nothing to move does not wait here for the
    // mouse.
    if (moved.empty())
        return false;
    if (!PressMoves(point))
        return false;
    FWInputSource& input = FWInputSource::Current();
    FWPoint mouse = point;

    ScrollersActive active(fHScroller, fVScroller);
    const FWRect area = ListArea();
    int32_t target = -1;
    int32_t zone = kZoneOutside;
    FWPoint last = point;
    bool outlineDrawn = false;
    // Xor drawing, as for the rubber band: a second call removes the outline, as long as neither
    // the boxes nor the pixels under them changed in between.
    auto xorOutline = [&]() {
        OriginScope origin(this);
        FWDrawContext context(window);
        context.SetClipRect(&area);
        context.SetPenMode(FWDrawContext::kPenXor);
        for (const FWRect& r : outline)
            if (!r.IsEmpty())
                context.FrameRect(r, gFWBlack);
    };
    // Draws the line under a row that shows where the nodes would go in. It is not drawn in xor
    // mode, so it is taken away by drawing it again in the separator colour, or in the background
    // colour if the view has no separators.
    auto insertionLine = [&](int32_t slot, const FWColor& color) {
        if (slot < 0 || slot >= fRowSlots)
            return;
        const OutlineRow& row = fRows[slot];
        const int32_t from = (fOptions & kOutlineNoIcons) ? row.nameBox.left : row.iconBox.left - 3;
        OriginScope origin(this);
        FWDrawContext context(window);
        context.SetClipRect(&area);
        context.PenNormal();
        context.SetForeColor(color);
        context.MoveTo(from, RowBottom(slot));
        context.LineTo(row.nameBox.right + 20, RowBottom(slot));
    };
    auto isOnto = [](int32_t z) { return z == kZoneIcon || z == kZoneName; };
    // Climbs the parents to see whether a node is one of the moved ones or lies below one. The
    // step limit ends the climb if the links form a loop.
    auto inMovedSubtree = [&](FWViewableNode* node) {
        int32_t steps = 0;
        for (FWViewableNode* up = node; up && steps < kLongestAncestry; up = up->Parent(), ++steps)
            if (inSet.count(up))
                return true;
        return false;
    };
    bool first = true;
    while (FWButtonIsDown()) {
        window->GetMouse(mouse);
        WindowToView(mouse);
        const bool scroll = NeedsAutoScroll(mouse, area);
        if (first || mouse != last || scroll) {
            first = false;
            if (outlineDrawn)
                xorOutline();
            int32_t slot = -1;
            FWRect box;
            int32_t z = HitZone(mouse, slot, box);
            if (slot >= 0) {
                // A node that refuses the drop is treated as a place between rows. Only the first
                // of the moved nodes is offered to it.
                if (isOnto(z) && (!fRows[slot].node || !fRows[slot].node->CanAcceptDrop(moved.front())))
                    z = kZoneEmpty;
                // The insertion line lies under the target slot, so a mouse in the upper half of a
                // row means the row above. For a row from 100 to 116 the middle is 108: at 105 the
                // slot goes down by one, at 110 it stays. The upper half of slot 0 gives -1, no
                // target.
                if (!isOnto(z) && mouse.v < (RowTop(slot) + RowBottom(slot)) / 2)
                    --slot;
            }
            // A moved node, or one below it, is no target: putting a branch inside itself would
            // cut it off from the forest.
            if (slot >= 0 && (!fRows[slot].node || inMovedSubtree(fRows[slot].node)))
                slot = -1;
            // The old target's highlight or line goes before the list scrolls, because target is a
            // slot number and the slot may hold another node afterwards. The highlight is the
            // node's own selected state, set and cleared through SelectRange; the new target is
            // shown only once the scrolling is done.
            if (slot != target || z != zone || scroll) {
                if (target >= 0) {
                    if (isOnto(zone))
                        SelectRange(target, target, false, nullptr);
                    else
                        insertionLine(target, FWGetStandardColor((fOptions & kOutlineNoSeparators) ? 0 : 7));
                }
                if (scroll) {
                    int32_t dh = 0, dv = 0;
                    AutoScroll(mouse, area, dh, dv);
                    for (FWRect& r : outline)
                        r.Offset(static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
                }
                if (slot >= 0) {
                    if (isOnto(z))
                        SelectRange(slot, slot, true, nullptr);
                    else
                        insertionLine(slot, gFWBlack);
                }
                target = slot;
                zone = z;
            }
            // The boxes follow the mouse by the distance since the last round. The outline was
            // taken off the screen at the top of this block, so they may be moved here.
            for (FWRect& r : outline)
                r.Offset(static_cast<int16_t>(mouse.h - last.h), static_cast<int16_t>(mouse.v - last.v));
            xorOutline();
            outlineDrawn = true;
            last = mouse;
        }
        input.Wait();
    }
    if (outlineDrawn)
        xorOutline();
    if (target < 0)
        return false;
    if (isOnto(zone)) {
        MoveNodes(target, true, moved);
    } else {
        FWViewableNode* node = fRows[target].node;
        // Under an open node with children the insertion line lies right above the first child, so
        // the nodes go into that node if it accepts them; otherwise they follow it as siblings.
        const bool into = node && node->FirstChild() && node->IsOpen() && node->CanAcceptDrop(moved.front());
        insertionLine(target, FWGetStandardColor((fOptions & kOutlineNoSeparators) ? 0 : 7));
        MoveNodes(target, into, moved);
    }
    MarkFrontDocumentModified();
    return true;
}

// Relinks the nodes in the order of the set. The first goes into the target or after it, and each
// later one after the one before, which keeps their order: X and Y dropped after T read T, X, Y,
// while inserting both after T would give T, Y, X.
void FWOutlineView::MoveNodes(int32_t targetSlot, bool into, const std::vector<FWViewableNode*>& set)
{
    if (targetSlot < 0 || targetSlot >= fRowSlots || set.empty())
        return;
    FWViewableNode* target = fRows[targetSlot].node;
    if (!target)
        return;
    FWViewableNode* anchor = into ? nullptr : target;
    FWViewableNode* root = fRoot;
    for (FWViewableNode* node : set) {
        // The forest is reached through its first node, so when that one moves, the next takes
        // over. With A, B, C at the top and A and B moved after C, root goes from A to B and, at
        // B's turn, to C. This has to be read before RemoveFromList changes the links.
        if (node == fRoot || node == root)
            root = node->Next() ? node->Next() : node->FirstChild();
        node->RemoveFromList();
        if (anchor)
            node->InsertAfter(anchor);
        else
            node->MoveInto(target);
        anchor = node;
    }
    // Takes away the highlight DragMove left on a target that was dropped onto.
    target->SetSelected(false);
    if (root != fRoot)
        SetRoot(root);
    else
        Refresh();
}

// Follows the press, shows the triangle pressed while the mouse is over it and answers whether the
// button was released there. After a release inside, the pressed image stays up, because
// ToggleOpen's frames carry on from it.
bool FWOutlineView::TrackTriangle(int32_t slot, const FWPoint& point)
{
    FWWindow* window = Window();
    if (!window || slot < 0 || !fRows[slot].node || !fRows[slot].node->FirstChild())
        return false;
    FWViewableNode* node = fRows[slot].node;
    const FWRect box = TriangleBox(OutlinePoint(RowLeft(true), RowTop(slot)));
    if (!OutlineWithin(box, point))
        return false;
    auto draw = [&](bool pressed) {
        const int32_t id = node->IsOpen() ? (pressed ? kTriangleOpenPressed : kTriangleOpen)
                                          : (pressed ? kTriangleClosedPressed : kTriangleClosed);
        OriginScope origin(this);
        FWDrawContext context(window);
        context.PaintRect(&box, FWGetStandardColor(0));
        if (DiskImage* image = SharedImage(id))
            context.DrawImage(image, box);
    };
    bool inside = true;
    draw(true);
    FWInputSource& input = FWInputSource::Current();
    while (FWButtonIsDown()) {
        FWPoint mouse;
        window->GetMouse(mouse);
        WindowToView(mouse);
        const bool now = OutlineWithin(box, mouse);
        if (now != inside) {
            inside = now;
            draw(inside);
        }
        input.Wait();
    }
    if (!inside)
        draw(false);
    return inside;
}

// Plays three frames of the triangle, waiting 3 ticks after each, then changes the node and
// rebuilds the rows. With the option key the whole subtree is set to the opposite of the clicked
// node's old state, rather than each node being flipped by itself.
void FWOutlineView::ToggleOpen(int32_t slot, const FWRect& box, uint16_t modifiers)
{
    FWViewableNode* node = fRows[slot].node;
    if (!node)
        return;
    const bool wasOpen = node->IsOpen();
    const int32_t frames[2][3] = {{kTriangleTurning, kTriangleClosedPressed, kTriangleClosed},
                                  {kTriangleTurning, kTriangleOpenPressed, kTriangleOpen}};
    FWWindow* window = Window();
    for (int32_t id : frames[wasOpen ? 0 : 1]) {
        if (window && window->IsShown()) {
            OriginScope origin(this);
            FWDrawContext context(window);
            context.PaintRect(&box, FWGetStandardColor(0));
            if (DiskImage* image = SharedImage(id))
                context.DrawImage(image, box);
        }
        FWDelayTicks(3);
    }
    if (modifiers & FWEvent::kOptionKey)
        ForSubtree(node, [wasOpen](FWViewableNode* n) { n->SetOpen(!wasOpen); });
    else
        node->SetOpen(!wasOpen);
    const int32_t before = fVScroller ? fVScroller->GetValue() : 0;
    Rebuild();
    // If Rebuild changed the scroll position, the rows it cached no longer fit. The first row is
    // worked out anew, the rows are built again and the whole list is drawn. At a value of 483
    // with rows 16 high the first row is (483 - 3) / 16 = 30.
    if (fVScroller && fVScroller->GetValue() != before) {
        fFirstRow = std::max<int32_t>(0, (fVScroller->GetValue() - 3) / RowHeight());
        Rebuild();
        DrawContentNow();
    } else if (slot + 1 < fRowSlots) {
        const FWRect area = ListArea();
        // With the position unchanged, the rows down to the clicked one stay where they are, so
        // drawing starts at the row below it.
        const FWRect below = OutlineBox(area.left, RowTop(slot + 1), area.right, area.bottom);
        if (!below.IsEmpty()) {
            FWWindow* w = Window();
            if (w && w->IsShown() && IsVisibleFlag() && IsVisible()) {
                OriginScope origin(this);
                FWDrawContext context(w);
                FWDrawContext* saved = fContext;
                fContext = &context;
                DrawContent(&below);
                fContext = saved;
            }
        }
    }
    if (VScrollerShown())
        DrawScrollerNow(fVScroller);
}

// --- the box columns ------------------------------------------------------------------------

namespace {

bool ColumnState(const FWViewableNode* node, int32_t zone)
{
    switch (zone) {
    case FWOutlineView::kZoneMark: return node->IsMarked();
    case FWOutlineView::kZoneCheck: return node->IsChecked();
    default: return node->IsChosen();
    }
}

// The mark or the check box.
void SetColumnState(FWViewableNode* node, int32_t zone, bool state)
{
    if (zone == FWOutlineView::kZoneMark)
        node->SetMarked(state);
    else
        node->SetChecked(state);
}

bool ColumnEnabled(const FWViewableNode* node, int32_t zone)
{
    // The choice has no disabled state of its own and so counts as enabled.
    switch (zone) {
    case FWOutlineView::kZoneMark: return node->IsMarkEnabled();
    case FWOutlineView::kZoneCheck: return node->IsCheckEnabled();
    default: return true;
    }
}

}  // namespace

// Toggles the pressed row, then carries its new state to the rows the mouse is dragged over in the
// same column. If the press checked a box, unchecked rows become checked and checked ones are left
// alone. A choice belongs to one node at a time, so it is not carried along.
void FWOutlineView::TrackColumnClick(int32_t slot, int32_t zone, const FWRect& box, const FWPoint& point,
                                     uint16_t modifiers)
{
    FWWindow* window = Window();
    if (slot < 0 || !fRows[slot].node || !window)
        return;
    ToggleColumn(slot, zone, box, modifiers);
    if (zone == kZoneChoice)
        return;
    const bool state = ColumnState(fRows[slot].node, zone);
    // One flag per slot, so that moving back and forth over a row does not toggle it again.
    std::vector<bool> done(static_cast<size_t>(fRowSlots), false);
    done[static_cast<size_t>(slot)] = true;
    FWInputSource& input = FWInputSource::Current();
    FWPoint last = point;
    while (FWButtonIsDown()) {
        FWPoint mouse;
        window->GetMouse(mouse);
        WindowToView(mouse);
        if (mouse != last) {
            last = mouse;
            int32_t s = -1;
            FWRect b;
            const int32_t z = HitZone(mouse, s, b);
            if (z == zone && s >= 0 && s < static_cast<int32_t>(done.size()) && !done[static_cast<size_t>(s)] &&
                fRows[s].node) {
                done[static_cast<size_t>(s)] = true;
                if (ColumnState(fRows[s].node, zone) != state)
                    ToggleColumn(s, zone, b, modifiers);
            }
        }
        input.Wait();
    }
}

void FWOutlineView::ToggleColumn(int32_t slot, int32_t zone, const FWRect& box, uint16_t modifiers)
{
    FWViewableNode* node = fRows[slot].node;
    if (!node)
        return;
    // Two entries per slot, the state and whether it is enabled: slot 3 uses entries 6 and 7. The
    // change may reach other nodes than the clicked one, so the comparison with these values
    // afterwards finds the shown rows that need redrawing.
    std::vector<uint8_t> before(static_cast<size_t>(fRowSlots) * 2, 0);
    for (int32_t i = 0; i < fRowSlots; ++i)
        if (fRows[i].node) {
            before[static_cast<size_t>(i) * 2] = ColumnState(fRows[i].node, zone) ? 1 : 0;
            before[static_cast<size_t>(i) * 2 + 1] = ColumnEnabled(fRows[i].node, zone) ? 1 : 0;
        }
    const bool alt = (modifiers & FWEvent::kOptionKey) != 0;
    bool changed = false;
    if ((zone == kZoneMark && node->HasMark()) || (zone == kZoneCheck && node->HasCheckBox())) {
        const bool state = !ColumnState(node, zone);
        // The option key gives the whole subtree the clicked node's new state; nodes that already
        // have it are not set again.
        if (alt)
            ForSubtree(node, [state, zone](FWViewableNode* n) {
                if (ColumnState(n, zone) != state)
                    SetColumnState(n, zone, state);
            });
        else
            SetColumnState(node, zone, state);
        changed = true;
        Report(zone == kZoneMark ? kOutlineHitMark : kOutlineHitCheck, node);
    } else if (zone == kZoneChoice && node->HasChoice() && !node->IsChosen()) {
        // The choice is exclusive in the forest, so the old holder is cleared before the new one
        // is set. A click on the chosen node does not get here, so it cannot take the choice away.
        FWOutlineWalk walk(fRoot, true);
        for (FWViewableNode* n = walk.Current(); n; n = walk.Next())
            if (n->IsChosen()) {
                n->SetChosen(false);
                InvalidateChoiceRow(n);
                break;
            }
        node->SetChosen(true);
        InvalidateChoiceRow(node);
        UpdateFrontDocumentWindows();
        changed = true;
    }
    if (changed) {
        if (zone == kZoneChoice) {
            // The choice column is repainted later, through invalidation, from the clicked box
            // down to the list's bottom. Marks and checks are redrawn at once instead.
            const FWRect area = ListArea();
            InvalidateViewRect(OutlineBox(box.left, box.top, box.right, area.bottom));
        } else {
            for (int32_t i = 0; i < fRowSlots; ++i) {
                if (!fRows[i].node)
                    continue;
                const uint8_t state = ColumnState(fRows[i].node, zone) ? 1 : 0;
                const uint8_t enabled = ColumnEnabled(fRows[i].node, zone) ? 1 : 0;
                if (state != before[static_cast<size_t>(i) * 2] || enabled != before[static_cast<size_t>(i) * 2 + 1]) {
                    // The rectangle is only as wide as the column, which keeps DrawRowNow off the
                    // rest of the row.
                    const FWRect rowBox = OutlineBox(box.left, RowTop(i), box.right, RowBottom(i));
                    DrawRowNow(i, &rowBox);
                }
            }
        }
    }
    MarkFrontDocumentModified();
}

// --- scrolling by hand and by itself ---------------------------------------------------------

void FWOutlineView::HandScroll(const FWPoint& point)
{
    FWWindow* window = Window();
    // A scroller with no span has nowhere to go, so at least one with a span is needed before the
    // hand takes hold.
    const bool canScroll = (fHScroller && fHScroller->GetSpan() > 0) || (fVScroller && fVScroller->GetSpan() > 0);
    if (!window || !canScroll)
        return;
    FWSetCursor(ColorCursor(kClosedHandCursor));
    FWInputSource& input = FWInputSource::Current();
    FWPoint last = point;
    while (FWButtonIsDown()) {
        FWPoint mouse;
        window->GetMouse(mouse);
        WindowToView(mouse);
        if (mouse != last) {
            const int32_t dh = mouse.h - last.h;
            const int32_t dv = mouse.v - last.v;
            last = mouse;
            int32_t changeH = 0, changeV = 0;
            if (fHScroller) {
                const int32_t before = fHScroller->GetValue();
                // The content follows the hand, so the value moves against the mouse: 5 to the
                // right takes 5 off. It is held between 0 and the span, and the change is read
                // back afterwards so that ScrollBy moves the content by what the scroller really
                // did.
                fHScroller->SetValue(std::max<int32_t>(0, std::min<int32_t>(fHScroller->GetSpan(), before - dh)));
                changeH = fHScroller->GetValue() - before;
                if (changeH && HScrollerShown())
                    DrawScrollerNow(fHScroller);
            }
            if (fVScroller) {
                const int32_t before = fVScroller->GetValue();
                fVScroller->SetValue(std::max<int32_t>(0, std::min<int32_t>(fVScroller->GetSpan(), before - dv)));
                changeV = fVScroller->GetValue() - before;
                if (changeV && VScrollerShown())
                    DrawScrollerNow(fVScroller);
            }
            if (changeH || changeV)
                ScrollBy(changeH, changeV, true);
        }
        input.Wait();
    }
}

// True only if the mouse is at or past an edge and the scroller on that axis can still go that
// way. The tracking loops then do not go on redrawing for a still mouse at the end of the content.
bool FWOutlineView::NeedsAutoScroll(const FWPoint& point, const FWRect& area) const
{
    const int32_t top = area.top + 1;
    const int32_t left = area.left + 1;
    if (fVScroller) {
        if (point.v < top && fVScroller->GetValue() > 0)
            return true;
        if (point.v >= area.bottom && fVScroller->GetValue() < fVScroller->GetSpan())
            return true;
    }
    if (fHScroller) {
        if (point.h < left && fHScroller->GetValue() > 0)
            return true;
        if (point.h >= area.right && fHScroller->GetValue() < fHScroller->GetSpan())
            return true;
    }
    return false;
}

// Scrolls one step towards the mouse and answers in dh and dv how far the scrollers really moved;
// the tracking loops shift their own rectangles by that. At a value of 1 a step of -2 ends at 0,
// and the change answered is -1.
void FWOutlineView::AutoScroll(const FWPoint& point, const FWRect& area, int32_t& dh, int32_t& dv)
{
    dh = dv = 0;
    const int32_t rowHeight = RowHeight();
    // The step grows with the distance from the list. With a margin of 11, a mouse 5 above the top
    // moves the value by -2, and one 12 above moves it back by a whole row.
    auto step = [rowHeight](int32_t value, int32_t low, int32_t high, int32_t lowMargin, int32_t highMargin) {
        if (value < low)
            return low - value > lowMargin ? -rowHeight : -2;
        if (value >= high)
            return value - high > highMargin ? rowHeight : 2;
        return 0;
    };
    auto apply = [](Scroller* scroller, int32_t change) {
        const int32_t before = scroller->GetValue();
        scroller->SetValue(std::max<int32_t>(0, std::min<int32_t>(scroller->GetSpan(), before + change)));
        return scroller->GetValue() - before;
    };
    if (fHScroller)
        dh = apply(fHScroller, step(point.h, area.left, area.right, 11, 11));
    // Below the list the bigger step starts sooner, beyond 8 in place of 11, when the view has no
    // horizontal scroller.
    if (fVScroller)
        dv = apply(fVScroller, step(point.v, area.top, area.bottom, 11, (fOptions & kOutlineNoHScroll) ? 8 : 11));
    if (dh && HScrollerShown())
        DrawScrollerNow(fHScroller);
    if (dv && VScrollerShown())
        DrawScrollerNow(fVScroller);
    if (dh || dv)
        ScrollBy(dh, dv, true);
}

// The hand shows only while the space bar is held over a list that can scroll, closed while the
// button is down. It is tested ahead of the help cursor.
bool FWOutlineView::AdjustCursor()
{
    FWWindow* window = Window();
    FWPoint mouse;
    if (window) {
        window->GetMouse(mouse);
        WindowToView(mouse);
    }
    const bool canScroll = (fHScroller && fHScroller->GetSpan() > 0) || (fVScroller && fVScroller->GetSpan() > 0);
    if (window && KeyIsDown(kFWKeySpace) && canScroll && OutlineWithin(ListArea(), mouse))
        FWSetCursor(ColorCursor(FWButtonIsDown() ? kClosedHandCursor : kOpenHandCursor));
    else if (KeyIsDown(kFWKeyF1) && !(fOptions & kOutlineNoHelp))
        FWSetCursor(ColorCursor(kHelpCursor));
    else
        FWSetStandardCursor(kFWArrowCursor);
    return true;
}

// --- keys ----------------------------------------------------------------------------------

bool FWOutlineView::KeyDown(FWEvent& event)
{
    if (!fRoot)
        return false;
    const uint8_t c = event.GetChar();
    // Return opens the name editor or, if it is open, stores the name and closes it. The test
    // comes ahead of the editor's keys, so the editor does not get the return as text.
    if (c == kReturn) {
        if (fEditor)
            EndRename(true);
        else
            BeginRename();
        return true;
    }
    if (fEditor) {
        // While renaming, escape drops the edit, and printable characters, the two deleting keys
        // and the arrows belong to the editor. Other keys go on to the view's own handling below.
        if (c == kEscape) {
            EndRename(false);
            return true;
        }
        if (FWIsPrintableChar(static_cast<char>(c)) || c == kBackspace || c == kDelete || IsArrow(c))
            return fEditor->KeyDown(event);
    }
    if (c == kBackspace || c == kDelete)
        DeleteSelected();
    else if (FWIsNavigationKey(c))
        Navigate(c);
    return false;
}

// A held key repeats for navigation and, in the editor, for the deleting keys too. Repeats of
// other keys are taken without effect, so a held return does not open and close the editor over
// and over.
bool FWOutlineView::AutoKey(FWEvent& event)
{
    const uint8_t c = event.GetChar();
    if (fEditor) {
        if (FWIsNavigationKey(c) || c == kBackspace || c == kDelete)
            fEditor->AutoKey(event);
    } else if (fRoot && FWIsNavigationKey(c)) {
        Navigate(c);
    }
    return true;
}

// The page keys scroll and leave the selection alone; the arrows move the selection to the next
// suitable row among the cached ones. Left acts as up, and right as down.
void FWOutlineView::Navigate(uint8_t c)
{
    if (c == kFWPageUpKey || c == kFWPageDownKey) {
        if (!fVScroller)
            return;
        // A page is one line less than the list's height, so a line of the old page stays in
        // sight: a list 200 high with lines of 16 moves by 184.
        const int32_t page = ListArea().Height() - LineHeight();
        const int32_t before = fVScroller->GetValue();
        const int32_t wanted = c == kFWPageUpKey ? before - page : before + page;
        fVScroller->SetValue(std::max<int32_t>(0, std::min<int32_t>(fVScroller->GetSpan(), wanted)));
        if (fVScroller->GetValue() != before) {
            if (VScrollerShown())
                DrawScrollerNow(fVScroller);
            ScrollBy(0, fVScroller->GetValue() - before, true);
        }
        return;
    }
    const bool up = c == kFWUpArrowKey || c == kFWLeftArrowKey;
    const bool down = c == kFWDownArrowKey || c == kFWRightArrowKey;
    if (!up && !down)
        return;
    int32_t from = -1;
    for (int32_t slot = 0; slot < fRowSlots; ++slot) {
        if (fRows[slot].node && fRows[slot].node->IsSelected()) {
            from = slot;
            // With several rows selected, up starts from the first of them and down from the last,
            // hence the break for up alone.
            if (up)
                break;
        }
    }
    if (from < 0)
        return;
    // Close to the ends of the shown rows the list is to scroll as well: going up from slot 0 or 1
    // and, with 20 slots, going down from slot 17 or later.
    const bool reveal = up ? from <= 1 : from >= fRowSlots - 3;
    FWViewableNode* found = nullptr;
    for (int32_t slot = up ? from - 1 : from + 1; slot >= 0 && slot < fRowSlots; slot += up ? -1 : 1) {
        FWViewableNode* node = fRows[slot].node;
        // Marked nodes are stepped over unless they accept a drop with a null node.
        if (node && (!node->IsMarked() || node->CanAcceptDrop(nullptr))) {
            found = node;
            break;
        }
    }
    if (!found)
        return;
    Report(kOutlineHitSelecting, nullptr);
    found->SelectOnly();
    if (reveal)
        RevealNode(found, false);
    // SelectOnly changes the nodes without redrawing through SelectRange, so the list is drawn
    // here, after any scrolling.
    DrawContentNow();
}

// --- renaming -------------------------------------------------------------------------------

bool FWOutlineView::BeginRename()
{
    FWWindow* window = Window();
    // With an editor already open the answer is true, since a renaming is under way; it is false
    // if renaming is switched off or there is no window.
    if (fEditor || (fOptions & kOutlineNoRename) || !window)
        return fEditor != nullptr;
    int32_t selected = -1;
    for (int32_t slot = 0; slot < fRowSlots; ++slot) {
        if (fRows[slot].node && fRows[slot].node->IsSelected()) {
            // Exactly one shown row must be selected, so a second one ends the attempt.
            if (selected >= 0)
                return false;
            selected = slot;
        }
    }
    if (selected < 0 || !fRows[selected].node->CanRename())
        return false;
    const FWRect area = ListArea();
    const FWRect& name = fRows[selected].nameBox;
    // The name must be at least partly in sight and start more than 10 before the list's right
    // edge, which leaves some room for the editor.
    if (!name.Intersects(area) || name.left >= area.right - 10)
        return false;
    // The editor is 3 larger than the name on each side and 1 more on the left, and reaches at
    // least to 2 before the list's right edge. A name from 50 to 90 in a list ending at 300 gives
    // an editor from 46 to 298.
    FWRect box = name;
    box.Outset(3);
    box.left = static_cast<int16_t>(box.left - 1);
    if (box.right < area.right - 2)
        box.right = static_cast<int16_t>(area.right - 2);
    // The editor belongs to no view: it lies in the window's coordinates.
    ViewToWindow(box);
    fEditor = new EditText;
    fEditor->Init(window, &box, nullptr);
    // The view runs the editor's focus itself: it takes the editor out of the window's focus list,
    // gives it the focus directly with FocusChanged below, and passes keys on from KeyDown and
    // AutoKey.
    window->ViewMngr().FocusList().Remove(fEditor->FocusListNode());
    if (UseLargeFont())
        fEditor->SetLargeFont(true);
    fEditor->SetString(fRows[selected].node->Name());
    fEditor->EnableUndo();
    // What the editor reports is the view's own business, not the window's.
    fEditor->SetEventHandler(this);
    fEditor->SetReportWhileTyping(false);
    fEditRow = selected;
    fEditNode = fRows[selected].node;
    fEditor->FocusChanged(true);
    fEditor->SelectAll();
    // The editor's rectangle is in the window's coordinates and has to be turned back into the
    // view's before InvalidateViewRect gets it.
    FWRect redraw = fEditor->Rect();
    redraw.bottom = static_cast<int16_t>(redraw.bottom + 1);
    WindowToView(redraw);
    InvalidateViewRect(redraw);
    return true;
}

// Closes the editor and, if store is true, takes over the name. Without an open editor it does
// nothing, so callers such as InsertNode and RevealNode need not check first.
void FWOutlineView::EndRename(bool store)
{
    if (!fEditor)
        return;
    EditText* editor = fEditor;
    FWViewableNode* node = fEditNode;
    // The editor goes first, so that what the name change sets off finds no renaming.
    fEditor = nullptr;
    fEditRow = -1;
    fEditNode = nullptr;
    // The name is stored only if the node still has a row. An empty or unchanged text leaves both
    // the node and the document as they were.
    if (store && node && SlotOf(node) >= 0) {
        FWDynamicString text;
        editor->GetString(text);
        if (text.Length() > 0 && text != node->Name()) {
            MarkFrontDocumentModified();
            node->SetName(text);
            UpdateFrontDocumentWindows();
        }
    }
    // Whatever depends on the editor is told while the object still exists; only then is it
    // deleted.
    Dependable::Broadcast(editor, IsBeingDeleted);
    delete editor;
    // A new name may have another width, so the boxes are placed again before the list is drawn.
    PlaceAllBoxes();
    DrawContentNow();
}

// --- inserting and revealing ----------------------------------------------------------------

void FWOutlineView::InsertNode(FWViewableNode* node, FWViewableNode* after, FWViewableNode* parent, bool select,
                               bool rename)
{
    if (!node)
        return;
    // An open renaming is dropped without storing, because fEditRow and the editor's place belong
    // to the rows as they were before the insertion.
    EndRename(false);
    // When both are given, after wins over parent. With neither, the node goes ahead of the old
    // root and becomes the root itself, or the only node of an empty forest.
    if (after)
        node->InsertAfter(after);
    else if (parent)
        node->MoveInto(parent);
    else if (fRoot) {
        node->InsertBefore(fRoot);
        fContentWidth = 0;
        fRoot = node;
    } else {
        fRoot = node;
    }
    Refresh();
    if (select || rename) {
        // The order matters: BeginRename wants exactly one selected row, so the others are
        // deselected before RevealNode selects the new node and scrolls it into a slot.
        DeselectAll();
        RevealNode(node, true);
        if (rename) {
            const int32_t slot = SlotOf(node);
            if (slot >= 0) {
                DrawRowNow(slot, nullptr);
                BeginRename();
            }
        }
    }
}

// Scrolls so that the node comes to about the middle of the list, and answers its position among
// the nodes in open branches. The answer is -1 if it is not found there or the view has no
// vertical scroller; the node is then not selected either.
int32_t FWOutlineView::RevealNode(FWViewableNode* node, bool select)
{
    if (!node || !fRoot || !fVScroller)
        return -1;
    int32_t position = -1;
    {
        FWOutlineWalk walk(fRoot, true);
        // Closed branches are left out, so the index counts rows as the list lays them out.
        walk.SetWalkClosed(false);
        int32_t index = 0;
        for (FWViewableNode* n = walk.Current(); n; n = walk.Next(), ++index)
            if (n == node) {
                position = index;
                break;
            }
    }
    if (position < 0)
        return -1;
    // Position 40 with 20 slots makes row 30 the first; with rows 16 high that is 3 + 30 x 16 =
    // 483, or the span if that is smaller. Position 6 would give -4, which becomes 0, the very
    // top.
    const int32_t first = std::max<int32_t>(0, position - fRowSlots / 2);
    // Row s is the first one shown from position 3 + s x row height.
    const int32_t wanted = first == 0 ? 0 : std::min<int32_t>(fVScroller->GetSpan(), 3 + first * RowHeight());
    const int32_t dv = wanted - fVScroller->GetValue();
    const int32_t dh = fHScroller ? -fHScroller->GetValue() : 0;
    if (dv != 0) {
        fVScroller->SetValue(wanted);
        if (VScrollerShown())
            DrawScrollerNow(fVScroller);
    }
    if (dh != 0) {
        fHScroller->SetValue(0);
        if (HScrollerShown())
            DrawScrollerNow(fHScroller);
    }
    if (dv != 0 || dh != 0) {
        // The editor lies at a fixed place in the window, so it is closed, without storing, before
        // the rows move under it.
        EndRename(false);
        ScrollBy(dh, dv, true);
    }
    if (select && !node->IsSelected())
        node->SetSelected(true);
    return position;
}

// --- the edit commands ----------------------------------------------------------------------

bool FWOutlineView::Cut(FWEvent& event) { return fEditor ? fEditor->Cut(event) : false; }
bool FWOutlineView::Copy(FWEvent& event) { return fEditor ? fEditor->Copy(event) : false; }
bool FWOutlineView::Paste(FWEvent& event) { return fEditor ? fEditor->Paste(event) : false; }

// While a name is being edited the command goes to the editor, so it acts on the text and not on
// the nodes. The other edit commands follow the same rule.
bool FWOutlineView::Clear(FWEvent& event)
{
    if (fEditor)
        return fEditor->Clear(event);
    if (!fRoot)
        return false;
    DeleteSelected();
    return true;
}

bool FWOutlineView::SelectAll(FWEvent& event)
{
    if (fEditor)
        return fEditor->SelectAll(event);
    if (!fRoot)
        return false;
    // The handler is told before the selection starts to change and again when it is done.
    // SelectRange redraws the shown rows; the walk then adds the nodes without a row, leaving out
    // those in closed branches.
    Report(kOutlineHitSelecting, nullptr);
    SelectRange(0, fRowSlots - 1, true, nullptr);
    FWOutlineWalk walk(fRoot, true);
    walk.SetWalkClosed(false);
    for (FWViewableNode* node = walk.Current(); node; node = walk.Next())
        if (!node->IsSelected())
            node->SetSelected(true);
    Report(kOutlineHitSelected, nullptr);
    return true;
}

bool FWOutlineView::SelectNone(FWEvent& event)
{
    if (fEditor)
        return fEditor->SelectNone(event);
    if (!fRoot)
        return false;
    DeselectAll();
    return true;
}

bool FWOutlineView::CanCut() { return fEditor && fEditor->CanCut(); }
bool FWOutlineView::CanCopy() { return fEditor && fEditor->CanCopy(); }
bool FWOutlineView::CanPaste() { return fEditor && fEditor->CanPaste(); }

// Without an editor the walk looks for a node that is both selected and deletable, the same test
// as in DeleteSelected, and stops at the first one.
bool FWOutlineView::CanClear()
{
    if (fEditor)
        return fEditor->CanClear();
    FWOutlineWalk walk(fRoot, true);
    for (FWViewableNode* node = walk.Current(); node; node = walk.Next())
        if (node->IsSelected() && node->CanDelete())
            return true;
    return false;
}

// Without an editor a root is enough, the same condition SelectAll tests, even if the nodes are
// already selected.
bool FWOutlineView::CanSelectAll() { return fEditor ? fEditor->CanSelectAll() : fRoot != nullptr; }
bool FWOutlineView::CanSelectNone() { return fEditor ? fEditor->CanSelectNone() : fRoot != nullptr; }
