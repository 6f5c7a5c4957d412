// How an outline view paints itself: frame, scrollers, the list's background, each cached
// row (separator, number, mark, check, choice, triangle, tree lines, icon, name, the
// selection) and the column dividers. A row is drawn only in the parts that meet the
// area asked for.

#include "FWOutlineView.h"

#include "DiskImage.h"
#include "EditText.h"
#include "FWClipRectSaver.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWFontSaver.h"
#include "FWPenModeSaver.h"
#include "FWStandardColors.h"
#include "FWStr.h"
#include "FWViewableNode.h"
#include "FWWindow.h"
#include "OutlineViewSupport.h"
#include "Scroller.h"
#include "WidgetSupport.h"

#include <algorithm>

namespace {

// Kept in a static and returned by reference because the selection's blend in DrawRow takes its
// address; the other colours here are fetched at each call and returned by value.
const FWColor& Background()
{
    static const FWColor color = FWGetStandardColor(0);
    return color;
}

FWColor Lines() { return FWGetStandardColor(2); }
FWColor SeparatorColor() { return FWGetStandardColor(7); }
FWColor DisabledName() { return FWGetStandardColor(10); }

// An image into a box: at the box's size when at least as large, else at its own size
// in the middle. Answers where it went (empty without an image).
FWRect DrawImageIn(FWDrawContext* context, DiskImage* image, const FWRect& box)
{
    if (!image)
        return FWRect();
    const FWRect bounds = image->GetBounds();
    FWRect area = box;
    // One side smaller than the box is enough to keep the image's own size, so the other side may
    // stick out evenly. An 8 by 16 image in a 12 by 12 box at 0, 0 gets left 2 and top -2, and
    // covers 2, -2 to 10, 14.
    if (bounds.Width() < box.Width() || bounds.Height() < box.Height()) {
        const int32_t left = box.left + (box.Width() - bounds.Width()) / 2;
        const int32_t top = box.top + (box.Height() - bounds.Height()) / 2;
        area = OutlineBox(left, top, left + bounds.Width(), top + bounds.Height());
    }
    context->DrawImage(image, area);
    return area;
}

}  // namespace

// Paints the whole view into the caller's context. The drawing methods share fContext, so it
// points to the caller's context only for this call and is then put back, which lets one draw run
// inside another.
void FWOutlineView::Draw(FWDrawContext* context)
{
    if (!context || !IsVisibleFlag())
        return;
    FWRect bounds;
    context->GetBounds(bounds);
    const FWRect view = Rect();
    // An empty context area does not stop the drawing; only a non-empty one that misses the view
    // does.
    if (!bounds.IsEmpty() && !view.Intersects(bounds))
        return;
    FWDrawContext* saved = fContext;
    fContext = context;
    DrawFrame();
    if (HScrollerShown())
        fHScroller->Draw(context);
    if (VScrollerShown())
        fVScroller->Draw(context);
    DrawContent(nullptr);
    fContext = saved;
}

void FWOutlineView::DrawFrame()
{
    if (!fContext)
        return;
    FWColorsSaver colors(fContext);
    if (fDrawFrame) {
        fContext->DrawBevelRect(Rect(), true);
    } else {
        FWRect r = Rect();
        r.Inset(1, 1);
        fContext->FrameRect(r, gFWBlack);
    }
}

// Repaints the part of the list that meets the update rectangle, or the whole list for null. The
// savers put the font, pen, clip and colours back at the end, so the rows may change them freely.
// The caller has to set fContext first; without it nothing is drawn.
void FWOutlineView::DrawContent(const FWRect* update)
{
    if (!fContext)
        return;
    const FWRect area = ListArea();
    FWRect clip;
    if (!(update ? *update : area).Intersect(area, &clip))
        return;
    const int32_t widthBefore = fContentWidth;
    FWFontSaver font(fContext);
    FWPenModeSaver pen(fContext);
    FWClipRectSaver clipSaver(fContext);
    FWColorsSaver colors(fContext);
    fContext->SetClipRect(&clip);
    // The background is laid over the clip before any row, since DrawRow itself clears only the
    // name's box and puts the rest over what is already there.
    fContext->PaintRect(&clip, Background());
    fContext->PenNormal();
    const int32_t left = RowLeft(false);
    for (int32_t slot = 0; slot < fRowSlots; ++slot) {
        if (fRows[slot].node)
            DrawRow(slot, &clip, &left);
        else if (!(fOptions & kOutlineNoSeparators))
            DrawSeparator(clip, RowBottom(slot), SeparatorColor());
    }
    DrawDividers(clip);
    // DrawRow may have widened fContentWidth while drawing names, so the scroller's range is
    // brought up to date only afterwards. With the list's left at 10 and a content width of 310
    // the range becomes 305.
    if (fHScroller && fContentWidth != widthBefore) {
        fHScroller->SetRange(area.Width(), fContentWidth - area.left + 5);
        if (HScrollerShown())
            fHScroller->Draw(fContext);
    }
}

// A shown column moves x on by its width and gets a line at its right edge; a hidden one takes no
// room. With all four shown the lines stand 18, 32, 46 and 60 right of the row's left edge. The
// widths must match the steps in DrawRow, RedrawNode and HitZone.
void FWOutlineView::DrawDividers(const FWRect& clip)
{
    int32_t x = RowLeft(false);
    const struct {
        uint32_t bit;
        int32_t width;
    } columns[] = {{kOutlineNoNumbers, 18}, {kOutlineNoMark, 14}, {kOutlineNoCheckBox, 14}, {kOutlineNoChoice, 14}};
    for (const auto& column : columns) {
        if (fOptions & column.bit)
            continue;
        x += column.width;
        Widget::Line(fContext, Lines(), x, clip.top, x, clip.bottom);
    }
}

// Here height is the line's vertical position, not a length.
void FWOutlineView::DrawSeparator(const FWRect& rect, int32_t height, const FWColor& color)
{
    if (!fContext)
        return;
    Widget::Line(fContext, color, rect.left, height, rect.right - 1, height);
}

void FWOutlineView::DrawLineSegment(const FWRect& cell, char code)
{
    if (!fContext)
        return;
    const int32_t middle = (cell.top + cell.bottom) / 2;
    switch (code) {
    case 'I':
        Widget::Line(fContext, Lines(), cell.left, cell.top, cell.left, cell.bottom + 3);
        break;
    case 'L':
        Widget::Line(fContext, Lines(), cell.left, cell.top, cell.left, middle);
        Widget::Line(fContext, Lines(), cell.left, middle, cell.right, middle);
        break;
    case 'T':
        Widget::Line(fContext, Lines(), cell.left, cell.top, cell.left, cell.bottom + 3);
        Widget::Line(fContext, Lines(), cell.left, middle, cell.right, middle);
        break;
    default:
        break;
    }
}

void FWOutlineView::DrawEditor(FWDrawContext* context)
{
    if (!fEditor)
        return;
    // The editor lies in the window's own coordinates (it belongs to no view).
    LeaveViewOrigin();
    fEditor->DrawInWindow(context);
    EnterViewOrigin();
}

// Draws one cached row from left to right, with origin.h moving on past each shown column. The
// icon and name boxes are stored in the row even when they lie outside the area, because HitZone,
// MarqueeSelect and DragMove work from them.
void FWOutlineView::DrawRow(int32_t slot, const FWRect* update, const int32_t* leftEdge)
{
    if (!fContext || slot < 0 || slot >= fRowSlots || !fRows[slot].node)
        return;
    OutlineRow& row = fRows[slot];
    FWViewableNode* node = row.node;
    const FWRect area = update ? *update : ListArea();
    const int32_t top = RowTop(slot);
    FWPoint origin = OutlinePoint(leftEdge ? *leftEdge : RowLeft(false), top);

    FWFontSaver font(fContext);
    FWColorsSaver colors(fContext);
    if (UseLargeFont()) {
        fContext->SetFontFamily(-1);
        fContext->SetFontSize(10);
    }
    // Remembers the state being drawn; RedrawChangedRows compares it with the node to find rows
    // whose look is out of date.
    row.selected = node->IsSelected() ? 1 : 0;

    if (!(fOptions & kOutlineNoSeparators))
        DrawSeparator(area, RowBottom(slot), SeparatorColor());
    if (!(fOptions & kOutlineNoNumbers)) {
        FWStr<31> number;
        number.SetLong(fFirstRow + slot + 1);
        if (number.Length() > 2)
            number.SetLength(2);
        origin.h = OutlineCoordinate(origin.h + 18);
        const int32_t width = fContext->GetFont().TextWidth(number);
        fContext->SetForeColor(Lines());
        fContext->DrawStringAt(origin.h - 2 - width, top + LineHeight() - TextOffset(), number);
    }
    if (!(fOptions & kOutlineNoMark)) {
        const FWRect box = ColumnBox(top, origin.h);
        if (node->HasMark() && box.Intersects(area) && node->IsMarked()) {
            DrawImageIn(fContext, SharedImage(kMarkImage), box);
            if (!node->IsMarkEnabled())
                fContext->BlendRect(box, 0.6, Background(), nullptr);
        }
        // The width is added whether or not a mark was drawn, so that the later columns line up
        // from row to row.
        origin.h = OutlineCoordinate(origin.h + 14);
    }
    if (!(fOptions & kOutlineNoCheckBox)) {
        const FWRect box = ColumnBox(top, origin.h);
        if (box.Intersects(area) && node->IsChecked()) {
            DrawImageIn(fContext, SharedImage(kCheckImage), box);
            if (!node->IsCheckEnabled())
                fContext->BlendRect(box, 0.6, Background(), nullptr);
        }
        origin.h = OutlineCoordinate(origin.h + 14);
    }
    if (!(fOptions & kOutlineNoChoice)) {
        const FWRect box = ColumnBox(top, origin.h);
        if (node->IsChosen() && box.Intersects(area))
            DrawImageIn(fContext, SharedImage(kChoiceImage), box);
        origin.h = OutlineCoordinate(origin.h + 14);
    }
    if (!(fOptions & kOutlineNoTriangles) && node->FirstChild()) {
        const FWRect box = TriangleBox(origin);
        if (box.Intersects(area))
            DrawImageIn(fContext, SharedImage(node->IsOpen() ? kTriangleOpen : kTriangleClosed), box);
    }

    const bool icons = !(fOptions & kOutlineNoIcons);
    DiskImage* icon = icons ? node->Icon() : nullptr;
    row.iconBox = IconBox(origin, row.depth);
    if (!(fOptions & kOutlineNoLines) && row.depth > 0) {
        FWRect cell = FirstLineCell(origin);
        // The loop ends at the first zero code, and before the array's last entry for nodes nested
        // deeper than it can describe.
        const int32_t levels = std::min<int32_t>(row.depth, OutlineRow::kLineCodes - 1);
        for (int32_t level = 0; level < levels && row.lines[level]; ++level) {
            FWRect drawn = cell;
            // Only the node's own level is cut short: 3 before the icon, or 4 off the cell without
            // one. A cell from 40 to 52 then ends at 48, and the max keeps a narrow cell from
            // turning inside out.
            if (level == row.depth - 1)
                drawn.right = (icons && icon) ? OutlineCoordinate(row.iconBox.left - 3)
                                              : OutlineCoordinate(std::max<int32_t>(drawn.left, drawn.right - 4));
            DrawLineSegment(drawn, row.lines[level]);
            cell.Offset(12, 0);
        }
    }
    if (icons && icon && row.iconBox.Intersects(area)) {
        const FWRect drawn = DrawImageIn(fContext, icon, row.iconBox);
        // The blends work on the pixels the icon has just put down, within the area DrawImageIn
        // answered, so they must come after it.
        if (row.selected)
            fContext->BlendRect(drawn, 0.5, fHiliteColor, &Background());
        if (node->IsDisabled())
            fContext->BlendRect(drawn, 0.6, Background(), nullptr);
    }

    const FWPoint baseline = NameBaseline(origin, row.depth);
    // The box is 12 high around the baseline: a baseline at 50 gives 40 to 52.
    const FWRect nameBox = OutlineBox(baseline.h, baseline.v - 10, baseline.h + node->NameWidth(fContext), baseline.v + 2);
    row.nameBox = nameBox;
    if (nameBox.Intersects(area)) {
        // The row being renamed shows the editor in place of its name and returns before the
        // content width is touched.
        if (fEditor && slot == fEditRow) {
            DrawEditor(fContext);
            return;
        }
        if (node->IsItalic())
            fContext->SetFontItalic(true);
        if (node->IsBold())
            fContext->SetFontBold(true);
        fContext->SetForeColor(node->IsDisabled() ? DisabledName() : node->TextColor());
        fContext->SetBackColor(Background());
        fContext->EraseRect(&nameBox);
        node->DrawName(fContext, baseline);
        fContext->SetForeColor(gFWBlack);
        fContext->SetFontItalic(false);
        fContext->SetFontBold(false);
        if (row.selected) {
            // The selection is made by swapping colours in the finished name, so it has to come
            // after the erase and after DrawName.
            fContext->SwapColorsInRect(nameBox, fHiliteTextColor, gFWBlack);
            fContext->SwapColorsInRect(nameBox, fHiliteColor, Background());
        }
        // Adding the scroll position turns the name's right edge on screen into one in the
        // unscrolled content: an edge at 250 with the list scrolled by 60 gives 310. The max lets
        // the width grow here but not shrink.
        if (fHScroller)
            fContentWidth = std::max<int32_t>(fContentWidth, nameBox.right + fHScroller->GetValue());
    }
}

// Redraws one node at once, if it has a cached row and the window is shown. It uses a context of
// its own, clipped to the list, and puts the previous fContext back at the end.
void FWOutlineView::RedrawNode(FWViewableNode* node)
{
    const int32_t slot = SlotOf(node);
    FWWindow* window = Window();
    if (slot < 0 || !window || !window->IsShown())
        return;
    OriginScope origin(this);
    FWDrawContext own(window);
    FWDrawContext* saved = fContext;
    fContext = &own;
    const FWRect area = ListArea();
    own.SetClipRect(&area);
    own.PenNormal();
    const OutlineRow& row = fRows[slot];
    // These are the boxes the row still holds from before. They must be cleared before DrawRow
    // replaces them, or the end of a longer old name would stay on screen.
    own.PaintRect(&row.iconBox, Background());
    own.PaintRect(&row.nameBox, Background());
    // The check box comes after the number and mark columns, as far as they are shown. It is
    // cleared because DrawRow paints nothing for an unchecked node.
    if (!(fOptions & kOutlineNoCheckBox)) {
        int32_t h = RowLeft(false);
        if (!(fOptions & kOutlineNoNumbers))
            h += 18;
        if (!(fOptions & kOutlineNoMark))
            h += 14;
        const FWRect box = ColumnBox(RowTop(slot), h);
        own.PaintRect(&box, Background());
    }
    DrawRow(slot, &area, nullptr);
    fContext = saved;
}

// Redraws one row at once. The clip limits it to the update rectangle if one is given, which lets
// ToggleColumn repaint a single column of the row.
void FWOutlineView::DrawRowNow(int32_t slot, const FWRect* update)
{
    FWWindow* window = Window();
    if (!window || !window->IsShown() || !IsVisibleFlag() || !IsVisible())
        return;
    OriginScope origin(this);
    FWDrawContext own(window);
    FWDrawContext* saved = fContext;
    fContext = &own;
    FWRect area = ListArea();
    if (update)
        update->Intersect(area, &area);
    own.SetClipRect(&area);
    own.PenNormal();
    // The row's own strip first: what is drawn over it must not add up.
    const FWRect strip = OutlineBox(area.left, RowTop(static_cast<int32_t>(slot)), area.right,
                                    RowBottom(static_cast<int32_t>(slot)));
    FWRect cleared;
    const bool meets = strip.Intersect(area, &cleared);
    if (meets)
        own.PaintRect(&cleared, Background());
    DrawRow(slot, &area, nullptr);
    // Clearing the strip wiped the row's piece of the dividers too, and DrawRow does not draw
    // them.
    if (meets)
        DrawDividers(cleared);
    fContext = saved;
}

void FWOutlineView::DrawContentNow()
{
    FWWindow* window = Window();
    if (!window || !window->IsShown() || !IsVisibleFlag() || !IsVisible())
        return;
    OriginScope origin(this);
    FWDrawContext own(window);
    FWDrawContext* saved = fContext;
    fContext = &own;
    DrawContent(nullptr);
    fContext = saved;
}

// The scroller is handed the context directly, so fContext stays as it is.
void FWOutlineView::DrawScrollerNow(Scroller* scroller)
{
    FWWindow* window = Window();
    if (!scroller || !window || !window->IsShown() || !IsVisibleFlag() || !IsVisible())
        return;
    OriginScope origin(this);
    FWDrawContext own(window);
    scroller->Draw(&own);
}
