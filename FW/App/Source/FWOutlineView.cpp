// The outline view's data: the row cache and the walks that fill it, the layout of rows,
// boxes and scrollers, scrolling, the record and the life cycle. Its drawing and what the
// user does to it are in FWOutlineViewDrawing.cpp and FWOutlineViewInteraction.cpp.

#include "FWOutlineView.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "EditText.h"
#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWOutlineWalk.h"
#include "FWResourceFile.h"
#include "FWViewMngr.h"
#include "FWViewableNode.h"
#include "FWWindow.h"
#include "OutlineViewSupport.h"
#include "Scroller.h"
#include "SerialStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Write stores this number and Read compares it; with a different one, Read leaves the options and
// icon size as they are.
constexpr char kVersion = 1;
const char kClassName[] = "FWOutlineView";
constexpr int16_t kDefaultIconSize = 16;
// A stored icon size outside this cannot be meant: rows are laid out with the default.
constexpr int16_t kLargestIconSize = 256;

// The step from 0 to 1 loads the shared images, the step back to 0 releases them. It is a plain
// counter with no locking, so views must be made and destroyed on one thread.
int32_t gLiveViews = 0;

struct SharedOutlineImage {
    int32_t id;
    DiskImage* image;
};

SharedOutlineImage gImages[] = {
    {FWOutlineView::kTriangleOpen, nullptr},        {FWOutlineView::kTriangleClosed, nullptr},
    {FWOutlineView::kTriangleOpenPressed, nullptr}, {FWOutlineView::kTriangleClosedPressed, nullptr},
    {FWOutlineView::kTriangleTurning, nullptr},     {FWOutlineView::kMarkImage, nullptr},
    {FWOutlineView::kCheckImage, nullptr},          {FWOutlineView::kChoiceImage, nullptr},
};

// One zero in lines[0] empties the code string, because CopyCodes stops at the first zero. Slots
// fresh from realloc hold garbage until this has run on them.
void ClearRow(OutlineRow& row)
{
    row.node = nullptr;
    row.depth = 0;
    row.lines[0] = 0;
    row.iconBox = FWRect();
    row.nameBox = FWRect();
    row.selected = 0;
}

// 'T' is a branch with a peer still to come below it, 'L' the last branch of its parent.
char LastCode(const FWViewableNode* node)
{
    return node->Next() ? 'T' : 'L';
}

// The codes of a row reached from another: its own line no longer turns off at it.
void CopyCodes(const OutlineRow& from, OutlineRow& to, bool turnBoth)
{
    // Going forward, 'T' becomes 'I' (the line runs on past the rows below) and 'L' becomes a
    // blank, so "IL" turns into "I ". Going backward (turnBoth), 'L' becomes 'T', since the peer
    // before has this row after it: "IL" turns into "IT".
    to.depth = from.depth;
    int32_t i = 0;
    // Stopping at kLineCodes - 1 leaves room for the final zero, so at most 99 codes are copied.
    for (; i < OutlineRow::kLineCodes - 1 && from.lines[i]; ++i) {
        char code = from.lines[i];
        if (turnBoth) {
            if (code == 'L')
                code = 'T';
        } else if (code == 'L') {
            code = ' ';
        } else if (code == 'T') {
            code = 'I';
        }
        to.lines[i] = code;
    }
    to.lines[i] = 0;
    to.iconBox = FWRect();
    to.nameBox = FWRect();
    to.selected = 0;
}

// Depth 1 uses lines[0]. Depth 0 has no code, and from depth 100 on the codes are dropped rather
// than written past the array.
bool HasCodeAt(int32_t depth)
{
    return depth >= 1 && depth < OutlineRow::kLineCodes;
}

void SetLastCode(OutlineRow& row, char code)
{
    if (HasCodeAt(row.depth))
        row.lines[row.depth - 1] = code;
}

// Ends the string at the row's depth. A step to a child needs this as well as SetLastCode, which
// overwrites the old final zero.
void CutCodes(OutlineRow& row)
{
    if (row.depth >= 0 && row.depth < OutlineRow::kLineCodes)
        row.lines[row.depth] = 0;
}

}  // namespace

FWOutlineView::FWOutlineView()
    : fContext(nullptr),
      fOptions(0),
      fIconSize(kDefaultIconSize, kDefaultIconSize),
      fLastClickNode(nullptr),
      fHitKind(0),
      fHitNode(nullptr),
      fHiliteColor(255, 0, 0, 0),
      fHiliteTextColor(255, 255, 255, 255),
      fLastClickTime(0),
      fRoot(nullptr),
      fRows(nullptr),
      fRowSlots(0),
      fTotalRows(0),
      fFirstRow(0),
      fContentWidth(0),
      fHScroller(new Scroller),
      fVScroller(new Scroller),
      fEditor(nullptr),
      fEditRow(-1),
      fEditNode(nullptr),
      fDrawFrame(1)
{
    // The first living view loads the images for all of them; later views find them in gImages.
    if (gLiveViews++ == 0)
        for (SharedOutlineImage& entry : gImages)
            entry.image = GetDiskImage(entry.id, FWResMakeType("argb"));
}

FWOutlineView::~FWOutlineView()
{
    delete fHScroller;
    delete fVScroller;
    delete fEditor;
    // The images go with the last view, and the pointers are cleared so that SharedImage gives
    // null until another view loads them again.
    if (--gLiveViews == 0)
        for (SharedOutlineImage& entry : gImages) {
            ReleaseDiskImage(entry.image);
            entry.image = nullptr;
        }
    ReleaseRows();
}

int32_t FWOutlineView::LiveViewCount()
{
    return gLiveViews;
}

// Null comes back for an unknown id, and for the known ones while no view is alive.
DiskImage* FWOutlineView::SharedImage(int32_t id)
{
    for (const SharedOutlineImage& entry : gImages)
        if (entry.id == id)
            return entry.image;
    return nullptr;
}

// With fRowSlots at 0 the loops over the slots do nothing, so the view can live on without a
// cache. It must be free, because ResizeRows allocates with realloc.
void FWOutlineView::ReleaseRows()
{
    std::free(fRows);
    fRows = nullptr;
    fRowSlots = 0;
}

void FWOutlineView::SetupScroller(Scroller* scroller, const FWRect& rect)
{
    if (!scroller)
        return;
    scroller->SetWindow(Window());
    scroller->SetRect(rect);
}

void FWOutlineView::Init(FWWindow* window, const FWRect& bounds, uint32_t options)
{
    SetWindow(window);
    FinishAttach();
    if (fHScroller)
        fHScroller->Init(window, nullptr);
    if (fVScroller)
        fVScroller->Init(window, nullptr);
    // The options go in before SetRect, which lays out scrollers and rows according to them.
    fOptions = options;
    SetRect(bounds);
}

void FWOutlineView::SetRoot(FWViewableNode* root)
{
    // Renaming ends before the root changes, while the node being edited still belongs to the
    // shown forest.
    EndRename(false);
    fRoot = root;
    fContentWidth = 0;
    if (fHScroller) {
        fHScroller->SetValue(0);
        fHScroller->SetRange(0, 0);
    }
    Refresh();
}

void FWOutlineView::SetRootOfView(FWWindow* window, int32_t id, FWViewableNode* root, bool refresh)
{
    if (!window)
        return;
    // The cast gives null both for a view of another class and for a null pointer, so one test
    // covers the two.
    FWOutlineView* view = dynamic_cast<FWOutlineView*>(window->ViewMngr().FindViewByID(id));
    if (!view)
        return;
    view->SetRoot(root);
    if (refresh)
        view->Refresh();
}

void FWOutlineView::Refresh()
{
    // The slot count comes first: options may have changed the row height or the list area since
    // the last layout, and Rebuild fills just the slots it finds.
    ResizeRows();
    Rebuild();
    if (IsVisibleFlag() && IsVisible())
        Invalidate();
}

// --- metrics and rectangles -----------------------------------------------------------

int32_t FWOutlineView::LineHeight() const
{
    // Without icons a line is 12 high, otherwise as high as the icon. RowHeight adds 3, so the
    // default icon of 16 gives rows of 19, and rows without icons are 15.
    return (fOptions & kOutlineNoIcons) ? 12 : fIconSize.v;
}

int32_t FWOutlineView::RowHeight() const
{
    return LineHeight() + 3;
}

int32_t FWOutlineView::BoxOffset() const
{
    // Centres a 12-high box on the icon: with 16 it is 2, so TriangleBox runs from 2 to 14 below
    // the row's top.
    return (fOptions & kOutlineNoIcons) ? 0 : (fIconSize.v - 12) / 2;
}

int32_t FWOutlineView::TextOffset() const
{
    // The distance from the line's bottom up to the text baseline: with an icon of 16 it is 4,
    // which puts the baseline 12 below the row's top.
    return (fOptions & kOutlineNoIcons) ? 3 : (fIconSize.v - 8) / 2;
}

int32_t FWOutlineView::ContentHeight() const
{
    return RowHeight() * fTotalRows + 8;
}

bool FWOutlineView::HScrollerShown() const
{
    // A scroller can exist while the option hides it. It then takes no room in ListArea, but
    // RowLeft and RowTop still use its value.
    return fHScroller && !(fOptions & kOutlineNoHScroll);
}

bool FWOutlineView::VScrollerShown() const
{
    return fVScroller && !(fOptions & kOutlineNoVScroll);
}

// The inset of 2 and the further 10 make 12, which is where a scroller begins: 11 wide and 1 in
// from the edge. A change to one of these numbers needs the others changed too.
FWRect FWOutlineView::ListArea() const
{
    FWRect area = Rect();
    area.Inset(2, 2);
    if (HScrollerShown())
        area.bottom = static_cast<int16_t>(area.bottom - 10);
    if (VScrollerShown()) {
        if (fOptions & kOutlineScrollLeft)
            area.left = static_cast<int16_t>(area.left + 10);
        else
            area.right = static_cast<int16_t>(area.right - 10);
    }
    return area;
}

FWRect FWOutlineView::HScrollerRect() const
{
    FWRect r = Rect();
    r.Inset(1, 1);
    r.top = static_cast<int16_t>(r.bottom - 11);
    return r;
}

FWRect FWOutlineView::VScrollerRect() const
{
    FWRect r = Rect();
    r.Inset(1, 1);
    // Taking off 10 for a scroller 11 high makes the two scrollers overlap by one line where they
    // meet.
    if (HScrollerShown())
        r.bottom = static_cast<int16_t>(r.bottom - 10);
    if (fOptions & kOutlineScrollLeft)
        r.right = static_cast<int16_t>(r.left + 11);
    else
        r.left = static_cast<int16_t>(r.right - 11);
    return r;
}

int32_t FWOutlineView::RowTop(int32_t slot) const
{
    const int32_t top = Rect().top + slot * RowHeight();
    if (!fVScroller)
        return top + 3;
    // Slot 0 may be partly scrolled off the top. With rows of 19, value 0 gives -3 % 19 = -3 and
    // so top + 3, the gap above the first row; value 21 gives top - 18; at 22 the remainder is 0
    // and ScrollBy has moved on to the next row. The 3 must match the one in ScrollBy.
    return top - (fVScroller->GetValue() - 3) % RowHeight();
}

int32_t FWOutlineView::RowBottom(int32_t slot) const
{
    return RowTop(slot) + LineHeight() + 1;
}

int32_t FWOutlineView::RowLeft(bool withColumns) const
{
    // With every column on, they take 18 + 3 * 14 = 60, so unscrolled rows start 61 from the
    // view's left edge when no scroller is on that side. ColumnLeft repeats these widths and must
    // agree with them.
    int32_t left = Rect().left + ((VScrollerShown() && (fOptions & kOutlineScrollLeft)) ? 10 : 1);
    if (withColumns) {
        if (!(fOptions & kOutlineNoNumbers))
            left += 18;
        if (!(fOptions & kOutlineNoMark))
            left += 14;
        if (!(fOptions & kOutlineNoCheckBox))
            left += 14;
        if (!(fOptions & kOutlineNoChoice))
            left += 14;
    }
    if (fHScroller)
        left -= fHScroller->GetValue();
    return left;
}

FWRect FWOutlineView::ColumnBox(int32_t top, int32_t h) const
{
    const int32_t bottom = top + LineHeight() - BoxOffset();
    return OutlineBox(h + 2, bottom - 11, h + 13, bottom);
}

FWRect FWOutlineView::TriangleBox(const FWPoint& origin) const
{
    const int32_t bottom = origin.v + LineHeight() - BoxOffset();
    return OutlineBox(origin.h + 4, bottom - 12, origin.h + 16, bottom);
}

FWRect FWOutlineView::IconBox(const FWPoint& origin, int32_t depth) const
{
    // Each level indents by 12 and the triangle column takes 16, so depth 2 with triangles puts
    // the icon at 24 + 6 + 16 = 46 from the origin.
    int32_t left = origin.h + 12 * depth + 6;
    if (!(fOptions & kOutlineNoTriangles))
        left += 16;
    return OutlineBox(left, origin.v, left + fIconSize.h, origin.v + fIconSize.v);
}

FWRect FWOutlineView::FirstLineCell(const FWPoint& origin) const
{
    if (!(fOptions & kOutlineNoIcons)) {
        FWRect cell = IconBox(origin, 0);
        cell.left = static_cast<int16_t>(cell.left + 6);
        cell.right = static_cast<int16_t>(cell.right - 8);
        return cell;
    }
    int32_t left = origin.h + 10;
    if (!(fOptions & kOutlineNoTriangles))
        left += 16;
    return OutlineBox(left, origin.v, left + 12, origin.v + LineHeight());
}

FWPoint FWOutlineView::NameBaseline(const FWPoint& origin, int32_t depth) const
{
    // Starts at 9 where IconBox starts at 6, so a name begins 3 past the right edge of its icon.
    int32_t h = origin.h + 12 * depth + 9;
    if (!(fOptions & kOutlineNoTriangles))
        h += 16;
    if (!(fOptions & kOutlineNoIcons))
        h += fIconSize.h;
    return OutlinePoint(h, origin.v + LineHeight() - TextOffset());
}

// --- the row cache ----------------------------------------------------------------------

const OutlineRow* FWOutlineView::Row(int32_t slot) const
{
    // Null means the slot does not exist; an empty slot still gives a row, whose node is null.
    return slot >= 0 && slot < fRowSlots ? &fRows[slot] : nullptr;
}

int32_t FWOutlineView::SlotOf(const FWViewableNode* node) const
{
    // Empty slots hold a null node, so without this test a null argument would match the first of
    // them.
    if (!node)
        return -1;
    for (int32_t i = 0; i < fRowSlots; ++i)
        if (fRows[i].node == node)
            return i;
    return -1;
}

// One step down the shown rows: first child if the node is open, else next peer, else the next
// peer of the nearest ancestor that has one. A null from starts at the root. The result is built
// in a local row, so to stays untouched when there is no next row.
bool FWOutlineView::NextRow(const OutlineRow* from, OutlineRow& to) const
{
    if (!from) {
        if (!fRoot)
            return false;
        ClearRow(to);
        to.node = fRoot;
        return true;
    }
    FWViewableNode* node = from->node;
    if (!node)
        return false;
    OutlineRow next;
    CopyCodes(*from, next, false);
    // A closed node's children are skipped here. An open node without children falls through to
    // its peer.
    if (node->IsOpen()) {
        if (FWViewableNode* child = node->FirstChild()) {
            // From a row coded "T" the copy is "I"; a last child then makes it "IL".
            ++next.depth;
            SetLastCode(next, LastCode(child));
            CutCodes(next);
            next.node = child;
            to = next;
            return true;
        }
    }
    if (FWViewableNode* peer = node->Next()) {
        SetLastCode(next, LastCode(peer));
        next.node = peer;
        to = next;
        return true;
    }
    // Up through the ancestors to the first that has a next peer; at depth 0 that is the
    // next top-level node.
    FWViewableNode* up = node;
    // Depth, not a missing parent, ends the climb, so the walk stays in the forest even if the
    // root has a parent of its own. From "IL" the copy "I " is cut to "I", and if the parent's
    // next peer is the last one it becomes "L".
    while (next.depth > 0) {
        up = up->Parent();
        if (!up)
            return false;
        --next.depth;
        CutCodes(next);
        if (FWViewableNode* peer = up->Next()) {
            SetLastCode(next, LastCode(peer));
            next.node = peer;
            to = next;
            return true;
        }
    }
    return false;
}

// The reverse of NextRow: the last shown row below the previous peer, or the parent when there is
// no such peer. A null from gives the first row, as in NextRow.
bool FWOutlineView::PrevRow(const OutlineRow* from, OutlineRow& to) const
{
    if (!from)
        return NextRow(nullptr, to);
    FWViewableNode* node = from->node;
    // The root is the first row even if it has a previous peer, so the walk ends here.
    if (!node || node == fRoot)
        return false;
    OutlineRow row;
    CopyCodes(*from, row, true);
    if (FWViewableNode* previous = node->Previous()) {
        row.node = previous;
        // From the peer before, forward to the last shown row of its subtree.
        for (;;) {
            OutlineRow next;
            // Reaching the starting node means row holds the one just before it. The cost grows
            // with the number of shown rows below the previous peer.
            if (!NextRow(&row, next) || next.node == node)
                break;
            row = next;
        }
        to = row;
        return true;
    }
    if (row.depth <= 0)
        return false;
    FWViewableNode* parent = node->Parent();
    if (!parent)
        return false;
    --row.depth;
    // The child's code is cut off before the parent's own is set, since the copied codes hold the
    // parent's level as an 'I' or a blank.
    CutCodes(row);
    SetLastCode(row, LastCode(parent));
    row.node = parent;
    to = row;
    return true;
}

void FWOutlineView::ResizeRows()
{
    const int32_t height = ListArea().Height();
    // The two extra slots cover a row cut off at the top and one at the bottom: a height of 86
    // with rows of 19 gives 4 + 2 = 6. A negative height can take the sum below 0, hence the
    // limit.
    const int32_t slots = std::max<int32_t>(0, height / RowHeight() + 2);
    if (slots == fRowSlots && (fRows || slots == 0))
        return;
    if (slots == 0) {
        ReleaseRows();
        return;
    }
    // Here and in ScrollBy rows move as raw bytes, so OutlineRow must stay a type that can be
    // copied that way.
    void* grown = std::realloc(fRows, sizeof(OutlineRow) * static_cast<size_t>(slots));
    // A failed realloc leaves the old block allocated, so it is freed here. The view then shows no
    // rows until a later call succeeds.
    if (!grown) {
        ReleaseRows();
        return;
    }
    fRows = static_cast<OutlineRow*>(grown);
    // Added slots are emptied but not filled; callers follow with Rebuild.
    for (int32_t i = fRowSlots; i < slots; ++i)
        ClearRow(fRows[i]);
    fRowSlots = slots;
}

// Fills the cache from the root and counts the shown rows. It walks the whole shown forest, past
// the last slot, because the scroll range needs the total; the cost therefore grows with the
// forest, not with the view.
void FWOutlineView::Rebuild()
{
    if (fRowSlots < 1)
        return;
    fTotalRows = 0;
    ClearRow(fRows[0]);
    fRows[0].node = fRoot;
    if (fRoot)
        fTotalRows = 1;
    // Row fFirstRow is reached step by step, since its depth and codes come from the rows before
    // it. If the forest has become shorter, the last row reached stays in slot 0.
    for (int32_t k = 0; fRoot && k < fFirstRow; ++k) {
        OutlineRow next;
        if (!NextRow(&fRows[0], next))
            break;
        fRows[0] = next;
        ++fTotalRows;
    }
    int32_t slot = 1;
    if (fRoot) {
        // The walk has its own current row, because it goes on after the slots are full.
        OutlineRow current = fRows[0];
        OutlineRow next;
        while (NextRow(&current, next)) {
            ++fTotalRows;
            if (slot < fRowSlots)
                fRows[slot++] = next;
            current = next;
        }
    }
    for (; slot < fRowSlots; ++slot)
        ClearRow(fRows[slot]);
    PlaceAllBoxes();

    if (fVScroller) {
        fVScroller->SetRange(ListArea().Height(), ContentHeight());
        // Fewer rows left than slots means the end of the list is near, and the scroller goes to
        // its limit: with 10 rows, first row 5 and 6 slots, 5 < 6. ScrollBy may call Rebuild again
        // for a long jump, but the second time the first row already matches, so the recursion
        // stops.
        if (fTotalRows - fFirstRow < fRowSlots) {
            const int32_t before = fVScroller->GetValue();
            fVScroller->SetValue(fVScroller->GetSpan());
            ScrollBy(0, fVScroller->GetValue() - before, false);
            if (IsVisibleFlag() && IsVisible())
                Invalidate();
        }
    }
}

void FWOutlineView::PlaceBoxes(int32_t slot, FWDrawContext* measure)
{
    OutlineRow& row = fRows[slot];
    if (!row.node)
        return;
    // The boxes include both scroll positions, so they are out of date as soon as a scroller
    // moves.
    const FWPoint origin = OutlinePoint(RowLeft(true), RowTop(slot));
    row.iconBox = IconBox(origin, row.depth);
    const FWPoint baseline = NameBaseline(origin, row.depth);
    const int32_t width = row.node->NameWidth(measure);
    row.nameBox = OutlineBox(baseline.h, baseline.v - 10, baseline.h + width, baseline.v + 2);
}

void FWOutlineView::PlaceAllBoxes()
{
    // Names are measured in the font their rows are drawn in.
    FWDrawContext measure(Window());
    if (UseLargeFont()) {
        measure.SetFontFamily(-1);
        measure.SetFontSize(10);
    }
    for (int32_t i = 0; i < fRowSlots; ++i)
        PlaceBoxes(i, &measure);
}

// The scrollers must hold their new values before this call. The first row is worked out from the
// vertical value; dh and dv serve to shift the picture and to decide whether renaming ends.
void FWOutlineView::ScrollBy(int32_t dh, int32_t dv, bool redraw)
{
    const int32_t rowHeight = RowHeight();
    // With rows of 19, values 0 to 21 give row 0 and 22 gives row 1.
    const int32_t first = fVScroller ? std::max<int32_t>(0, (fVScroller->GetValue() - 3) / rowHeight) : 0;
    const int32_t delta = first - fFirstRow;
    // A vertical move within the same first row leaves the editor open; another first row or a
    // sideways move stores its text. This comes before the slots are shifted.
    if ((delta != 0 || dh != 0) && fEditor)
        EndRename(true);
    if (delta != 0 && fRowSlots > 0) {
        // A short move keeps the rows that stay in view and walks just to the new ones; a jump of
        // fRowSlots or more has nothing to keep.
        if (std::abs(delta) < fRowSlots) {
            if (delta > 0) {
                // With 6 slots and delta 2, slots 2 to 5 move to 0 to 3, then 4 and 5 are found,
                // each from the slot before it. The ranges overlap, hence memmove.
                std::memmove(fRows, fRows + delta, sizeof(OutlineRow) * static_cast<size_t>(fRowSlots - delta));
                for (int32_t i = fRowSlots - delta; i < fRowSlots; ++i) {
                    OutlineRow next;
                    if (fRows[i - 1].node && NextRow(&fRows[i - 1], next))
                        fRows[i] = next;
                    else
                        ClearRow(fRows[i]);
                }
            } else {
                const int32_t up = -delta;
                std::memmove(fRows + up, fRows, sizeof(OutlineRow) * static_cast<size_t>(fRowSlots - up));
                // Runs downward because each slot is found from the one after it: for a move of 2
                // rows, slot 1 comes from slot 2, then slot 0 from slot 1.
                for (int32_t i = up - 1; i >= 0; --i) {
                    OutlineRow previous;
                    if (fRows[i + 1].node && PrevRow(&fRows[i + 1], previous))
                        fRows[i] = previous;
                    else
                        ClearRow(fRows[i]);
                }
            }
            fFirstRow = first;
        } else {
            // Rebuild walks down fFirstRow rows, so the new value must be in place first.
            fFirstRow = first;
            Rebuild();
        }
    } else {
        fFirstRow = first;
    }
    // Needed even when the first row is the same, as the boxes move with the pixels. It comes
    // before drawing, so the uncovered strip is drawn with the new boxes.
    PlaceAllBoxes();

    FWWindow* window = Window();
    if (!redraw || !window || !window->IsShown() || (dh == 0 && dv == 0))
        return;
    const int32_t widthBefore = fContentWidth;
    {
        OriginScope origin(this);
        FWDrawContext own(window);
        // Inside a view drawing the current context is used again, otherwise one made for the
        // window.
        FWDrawContext* context = fContext ? fContext : &own;
        const FWRect area = ListArea();
        context->SetClipRect(&area);
        FWRect uncovered;
        // The picture moves against the scroller: a value 19 higher shifts the rows up by 19. What
        // was already on screen is moved, and DrawContent fills in the uncovered part.
        context->ScrollAndUncover(area, uncovered, -dh, -dv);
        FWDrawContext* saved = fContext;
        fContext = context;
        if (!uncovered.IsEmpty())
            DrawContent(&uncovered);
        fContext = saved;
    }
    if (HScrollerShown() && fContentWidth != widthBefore)
        InvalidateViewRect(HScrollerRect());
}

void FWOutlineView::ScrollCallback(int32_t delta, void* userData, Scroller* scroller)
{
    FWOutlineView* view = static_cast<FWOutlineView*>(userData);
    // userData must be the view itself. A scroller other than the vertical one counts as the
    // horizontal.
    if (scroller == view->fVScroller)
        view->ScrollBy(0, delta, true);
    else
        view->ScrollBy(delta, 0, true);
}

void FWOutlineView::SetRect(const FWRect& rect)
{
    FWView::SetRect(rect);
    fContentWidth = 0;
    if (fHScroller) {
        fHScroller->SetRect(HScrollerRect());
        fHScroller->SetValue(0);
        fHScroller->SetRange(0, 0);
    }
    if (fVScroller)
        fVScroller->SetRect(VScrollerRect());
    ResizeRows();
    Rebuild();
    // Rebuild has just set the new range, and in a taller view the old value can lie beyond it.
    // The first row is then worked out as in ScrollBy and the rows are filled again.
    if (fVScroller && fVScroller->GetValue() > fVScroller->GetSpan()) {
        fVScroller->SetValue(fVScroller->GetSpan());
        fFirstRow = std::max<int32_t>(0, (fVScroller->GetValue() - 3) / RowHeight());
        Rebuild();
    }
}

// --- scrollers ------------------------------------------------------------------------------

void FWOutlineView::AddHorizontalScroller()
{
    if (fHScroller || !Window())
        return;
    fHScroller = new Scroller;
    fHScroller->Init(Window(), nullptr);
    fHScroller->SetRect(HScrollerRect());
    fHScroller->SetRange(0, 0);
    // The list area is now 10 shorter, unless the option hides the scroller, so the slots are
    // counted again before they are filled.
    ResizeRows();
    Rebuild();
}

void FWOutlineView::AddVerticalScroller()
{
    if (fVScroller || !Window())
        return;
    fVScroller = new Scroller;
    fVScroller->Init(Window(), nullptr);
    fVScroller->SetValue(0);
    fVScroller->SetRect(VScrollerRect());
    ResizeRows();
    Rebuild();
}

void FWOutlineView::RemoveHorizontalScroller()
{
    delete fHScroller;
    // The pointer must be null before ResizeRows, because ListArea and RowLeft test it.
    fHScroller = nullptr;
    ResizeRows();
    Rebuild();
}

void FWOutlineView::RemoveVerticalScroller()
{
    delete fVScroller;
    fVScroller = nullptr;
    ResizeRows();
    Rebuild();
}

// --- the rest of the view -------------------------------------------------------------------

FWView* FWOutlineView::Duplicate(const FWPoint&)
{
    // Outline views cannot be duplicated, so callers must be ready for null.
    return nullptr;
}

void FWOutlineView::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
void FWOutlineView::EditSettings() {}

bool FWOutlineView::Notify(Dependable* sender, int32_t message)
{
    // The base class gets each message first; its answer is not used, and the result is true in
    // every case.
    FWView::Notify(sender, message);
    if (message == IsBeingDeleted && sender == static_cast<Dependable*>(this)) {
        if (fHScroller)
            Dependable::Broadcast(fHScroller, IsBeingDeleted);
        if (fVScroller)
            Dependable::Broadcast(fVScroller, IsBeingDeleted);
        if (fEditor)
            Dependable::Broadcast(fEditor, IsBeingDeleted);
    }
    return true;
}

// Root, rows and scroll positions are not stored. Height goes before width, and Read takes them in
// that order.
void FWOutlineView::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteLong(static_cast<int32_t>(fOptions));
    stream.WriteShort(fIconSize.v);
    stream.WriteShort(fIconSize.h);
    stream.EndClass(kClassName, nullptr, 0);
}

void FWOutlineView::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    FWView::Read(stream);
    if (version == kVersion) {
        // The stored options are kept: a window's description says how its list looks.
        fOptions = static_cast<uint32_t>(stream.ReadLong());
        const int16_t height = stream.ReadShort();
        const int16_t width = stream.ReadShort();
        // One bad side replaces both: a height of 300 with a width of 16 gives 16 by 16.
        if (height < 1 || height > kLargestIconSize || width < 1 || width > kLargestIconSize)
            fIconSize.Set(kDefaultIconSize, kDefaultIconSize);
        else
            fIconSize.Set(width, height);
    }
    stream.EndClass(kClassName, this, sizeof(FWOutlineView));

    fContext = nullptr;
    fHitKind = 0;
    fHitNode = nullptr;
    fLastClickNode = nullptr;
    fHiliteColor = FWColor(255, 0, 0, 0);
    fHiliteTextColor = FWColor(255, 255, 255, 255);
    fLastClickTime = 0;
    fRoot = nullptr;
    fTotalRows = 0;
    fFirstRow = 0;
    fContentWidth = 0;
    // Nodes are not owned, so their pointers are simply dropped, while the row cache and the
    // editor belong to the view and are freed.
    ReleaseRows();
    delete fEditor;
    fEditor = nullptr;
    fEditRow = -1;
    fEditNode = nullptr;
    // The scrollers are kept and placed again in the window the view was read for.
    if (!fHScroller)
        fHScroller = new Scroller;
    if (!fVScroller)
        fVScroller = new Scroller;
    fHScroller->SetRange(0, 0);
    fHScroller->SetValue(0);
    fVScroller->SetValue(0);
    SetupScroller(fHScroller, HScrollerRect());
    SetupScroller(fVScroller, VScrollerRect());
    ResizeRows();
    // With no root yet, this leaves the slots empty and sets the vertical range for an empty list.
    Rebuild();
}

void FWOutlineView::Report(int32_t kind, FWViewableNode* node)
{
    // Saving the old values lets reports nest: if the handler sets off another one, the outer
    // report gets its kind and node back afterwards.
    const int32_t savedKind = fHitKind;
    FWViewableNode* savedNode = fHitNode;
    fHitKind = kind;
    fHitNode = node;
    ReportHit(this);
    fHitKind = savedKind;
    fHitNode = savedNode;
}

void FWOutlineView::InvalidateViewRect(const FWRect& rect)
{
    FWWindow* window = Window();
    if (!window || !IsVisibleFlag() || !IsVisible())
        return;
    // ViewToWindow changes the rectangle it is given, so it works on a copy.
    FWRect r = rect;
    ViewToWindow(r);
    window->InvalidateRect(&r);
}

void FWOutlineView::InvalidateChoiceRow(FWViewableNode* node)
{
    const int32_t slot = SlotOf(node);
    if (slot < 0)
        return;
    const int32_t left = fHScroller ? fHScroller->Rect().left : Rect().left;
    InvalidateViewRect(OutlineBox(left, fRows[slot].nameBox.top, Rect().right, fRows[slot].nameBox.bottom));
}

namespace {

// The left edge of a column: after the columns before it.
int32_t ColumnLeft(const FWOutlineView& view, uint32_t column)
{
    // The column is named by the option bit that turns it off. Shown columns before it add their
    // widths: with the marks off, the check boxes start at 18, and with everything on, the choice
    // starts at 18 + 14 + 14 = 46.
    int32_t left = view.RowLeft(false);
    const uint32_t options = view.GetOptions();
    if (column == FWOutlineView::kOutlineNoNumbers)
        return left;
    if (!(options & FWOutlineView::kOutlineNoNumbers))
        left += 18;
    if (column == FWOutlineView::kOutlineNoMark)
        return left;
    if (!(options & FWOutlineView::kOutlineNoMark))
        left += 14;
    if (column == FWOutlineView::kOutlineNoCheckBox)
        return left;
    if (!(options & FWOutlineView::kOutlineNoCheckBox))
        left += 14;
    return left;
}

}  // namespace

void FWOutlineView::InvalidateMarkColumn()
{
    if (fOptions & kOutlineNoMark)
        return;
    // The box gives just the left and right edges, so its top of 0 does not matter; the height
    // comes from the list area.
    const FWRect box = ColumnBox(0, ColumnLeft(*this, kOutlineNoMark));
    const FWRect area = ListArea();
    InvalidateViewRect(OutlineBox(box.left, area.top, box.right, area.bottom));
}

void FWOutlineView::InvalidateCheckColumn()
{
    if (fOptions & kOutlineNoCheckBox)
        return;
    const FWRect box = ColumnBox(0, ColumnLeft(*this, kOutlineNoCheckBox));
    const FWRect area = ListArea();
    InvalidateViewRect(OutlineBox(box.left, area.top, box.right, area.bottom));
}

void FWOutlineView::InvalidateChoiceColumn()
{
    if (fOptions & kOutlineNoChoice)
        return;
    const FWRect box = ColumnBox(0, ColumnLeft(*this, kOutlineNoChoice));
    const FWRect area = ListArea();
    InvalidateViewRect(OutlineBox(box.left, area.top, box.right, area.bottom));
}
