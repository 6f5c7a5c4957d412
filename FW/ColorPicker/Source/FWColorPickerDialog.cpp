/*
 * Runs the modal colour window: a bin of picker icons and, below it, framed panels, each holding a
 * handle and its picker, which the user rearranges by dragging icons. A press in the bin or on a
 * handle goes to DragPickerIcon, which asks FindDropTarget where the icon would land and gives the
 * answer to DropPicker. That changes fHandles and calls Arrange, which rebuilds the panels from it
 * and ends in SizeAndPlace. File-level variables carry the shown pickers, direction, position and
 * percent setting from one dialog to the next.
 */
#include "FWColorPickerDialog.h"

#include "ARGBPicker.h"
#include "BeforeAfterPicker.h"
#include "CancelButton.h"
#include "ColorButton.h"
#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWColorPicker.h"
#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWFont.h"
#include "FWInputSource.h"
#include "FWResourceFile.h"
#include "FWStr.h"
#include "FWViewMngr.h"
#include "Group.h"
#include "HSVPicker.h"
#include "ImageBuffer.h"
#include "MixerPicker.h"
#include "SwatchPicker.h"
#include "OKButton.h"
#include "PreorderTraversal.h"
#include "StaticText.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Lies outside the int16_t range that window rectangles use, so it can stand for "nothing
// remembered" without clashing with a coordinate.
constexpr int32_t kNoPosition = -100000;

// What outlives a dialog.
std::vector<int32_t> gShownPickers;
uint8_t gStacking = 0;
int32_t gPositionH = kNoPosition, gPositionV = kNoPosition;
bool gPercent = true;

// Gives the first picker, in the manager's order, that is a P or derived from it, and null when
// there is none, so callers test the result.
template <class P>
P* FindByType(FWColorPickerManager& manager)
{
    for (FWColorPicker* picker : manager.Pickers())
        if (P* found = dynamic_cast<P*>(picker))
            return found;
    return nullptr;
}

void DrawIconSquare(FWDrawContext* context, ImageBuffer* image, const FWRect& square)
{
    if (image) {
        FWRect inside = square;
        inside.Inset(1, 1);
        context->DrawImage(image, inside);
    }
    // The bevel goes over the edge left by the inset, and is drawn without an image too, so a
    // handle whose picker has no icon shows an empty square.
    context->DrawBevelRect(square, false);
}

}  // namespace

ColorPickerHandle::ColorPickerHandle() : fPicker(nullptr), fPreferredWidth(0), fPreferredHeight(0) {}

// The handle needs its window first, because the name is measured in that window's font. The 30
// added is the 24-pixel icon square plus the 6-pixel gap Draw leaves: a name 50 wide makes a
// handle 80 wide, and Draw then has 80 - 24 - 6 = 50 for the text.
void ColorPickerHandle::SetPicker(FWColorPicker* picker, int16_t h, int16_t v)
{
    fPicker = picker;
    picker->PreferredSize(&fPreferredWidth, &fPreferredHeight);
    FWStr<255> name;
    picker->Name(name);
    const int32_t width = Widget::TextWidth(Widget::WindowFont(Window()), name);
    FWView::SetRect(FWRect(h, v, static_cast<int16_t>(h + width + 30), static_cast<int16_t>(v + 24)));
}

bool ColorPickerHandle::MouseDown(FWEvent& event)
{
    FWPoint point = event.local;
    WindowToView(point);
    const FWRect r = Rect();
    const FWRect square(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1),
                        static_cast<int16_t>(r.left + 23), static_cast<int16_t>(r.top + 23));
    if (!square.Contains(point))
        return false;
    // A drop can delete this very handle in DropPicker, so nothing after this call may use its
    // members. The two offsets lead from the mouse to the corner of the square and are zero or
    // negative: a press 5 pixels in gives -5.
    if (FWColorPickerDialog* dialog = dynamic_cast<FWColorPickerDialog*>(Window()); dialog && fPicker && fPicker->Icon())
        dialog->DragPickerIcon(event, static_cast<int16_t>(square.left - point.h), static_cast<int16_t>(square.top - point.v),
                               square, fPicker->Icon(), fPicker->DimmedIcon(), fPicker);
    return true;
}

void ColorPickerHandle::Draw(FWDrawContext* context)
{
    if (!context || !fPicker)
        return;
    const FWRect r = Rect();
    const FWRect square(r.left, r.top, static_cast<int16_t>(r.left + 24), static_cast<int16_t>(r.top + 24));
    DrawIconSquare(context, fPicker->Icon(), square);
    FWStr<255> name;
    fPicker->Name(name);
    context->DrawEmbossedString(square.right + 6, r.top + 15, name.CStr(), false, r.right - square.right - 6, false);
}

PickerBin::PickerBin(FWWindow* window, FWColorPickerManager* manager) : fManager(manager), fHighlighted(-1)
{
    SetWindow(window);
}

// Place, MouseDown and Draw must count the 24-pixel places alike, skipping pickers without an
// icon. If one counted otherwise, a press would pick up a different picker from the one drawn
// there.
void PickerBin::Place(int16_t h, int16_t v)
{
    int16_t n = 0;
    for (FWColorPicker* picker : fManager->Pickers())
        if (picker->Icon())
            ++n;
    FWView::SetRect(FWRect(h, v, static_cast<int16_t>(h + 24 * n), static_cast<int16_t>(v + 24)));
}

bool PickerBin::MouseDown(FWEvent& event)
{
    FWPoint point = event.local;
    WindowToView(point);
    const FWRect r = Rect();
    if (!r.Contains(point))
        return true;
    // Integer division finds the place: a press 50 pixels from the left gives 2, the third picker
    // that has an icon.
    const int16_t k = static_cast<int16_t>((point.h - r.left) / 24);
    int16_t n = 0;
    for (FWColorPicker* picker : fManager->Pickers()) {
        if (!picker->Icon())
            continue;
        if (n++ != k)
            continue;
        const FWRect square(static_cast<int16_t>(r.left + 24 * k + 1), static_cast<int16_t>(r.top + 1),
                            static_cast<int16_t>(r.left + 24 * k + 23), static_cast<int16_t>(r.top + 23));
        // A picker already in the window rests dimmed in the bin, so the image to put back after
        // the drag depends on whether it is attached.
        if (FWColorPickerDialog* dialog = dynamic_cast<FWColorPickerDialog*>(Window()))
            dialog->DragPickerIcon(event, static_cast<int16_t>(square.left - point.h),
                                   static_cast<int16_t>(square.top - point.v), square,
                                   picker->IsAttached() ? picker->DimmedIcon() : picker->Icon(), picker->DimmedIcon(),
                                   picker);
        break;
    }
    return true;
}

void PickerBin::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    const FWRect r = Rect();
    int16_t k = 0;
    for (FWColorPicker* picker : fManager->Pickers()) {
        if (!picker->Icon())
            continue;
        const FWRect place(static_cast<int16_t>(r.left + 24 * k), r.top, static_cast<int16_t>(r.left + 24 * k + 24),
                           static_cast<int16_t>(r.top + 24));
        DrawIconSquare(context, picker->IsAttached() ? picker->DimmedIcon() : picker->Icon(), place);
        ++k;
    }
}

FWColorPickerDialog::FWColorPickerDialog()
    : fStacking(gStacking), fBin(nullptr), fPanelsTop(0), fMarker(nullptr), fOK(nullptr), fCancel(nullptr),
      fPrompt(nullptr)
{
}

FWColorPickerDialog::~FWColorPickerDialog()
{
    if (ARGBPicker* rgb = FindByType<ARGBPicker>(fManager))
        gPercent = rgb->IsPercent();
    // The IDs are kept in the order of fHandles, so the next Build shows the same pickers in the
    // same order. A dialog closed with no picker shown leaves the list empty, which Build takes as
    // a request for its default set.
    gShownPickers.clear();
    for (ColorPickerHandle* handle : fHandles)
        gShownPickers.push_back(handle->Picker()->ID());
    gStacking = fStacking;
    ReleaseDiskImage(fMarker);
}

void FWColorPickerDialog::ForgetRemembered()
{
    gShownPickers.clear();
    gStacking = 0;
    gPositionH = gPositionV = kNoPosition;
    gPercent = true;
}

const std::vector<int32_t>& FWColorPickerDialog::RememberedPickers() { return gShownPickers; }

void FWColorPickerDialog::RememberedPosition(int32_t& h, int32_t& v)
{
    h = gPositionH;
    v = gPositionV;
}

void FWColorPickerDialog::RememberPosition(int32_t h, int32_t v)
{
    gPositionH = h;
    gPositionV = v;
}

// Opens the window at a provisional size, fills it, and leaves the real places and size to Arrange
// at the end; that is why the buttons, handles and pickers start at 0, 0. When Open fails nothing
// is built.
void FWColorPickerDialog::Build(const FWString* prompt)
{
    SetTitle("Color Picker", false);
    if (!Open(nullptr, FWRect(100, 100, 150, 150)))
        return;
    if (!fMarker)
        fMarker = GetDiskImage(905, FWResMakeType("PICT"));
    FWView* root = ViewMngr().GetViewTree();
    FWRect r;
    if (prompt && prompt->Length() > 0) {
        fPrompt = new StaticText;
        root->AppendChild(fPrompt);
        fPrompt->Init(this, FWRect(3, 3, 23, 13), prompt, 0);
        r = fPrompt->Rect();
    }
    r.top = static_cast<int16_t>(r.bottom + 4);
    // This picker gets no handle, so Arrange leaves it where it is put here. Its height decides
    // fPanelsTop, where the panels begin, and its width pushes the bin to the right: placed at 3
    // and 60 wide, it leaves the bin starting at 75.
    if (BeforeAfterPicker* squares = FindByType<BeforeAfterPicker>(fManager)) {
        squares->Attach(this, r.left, r.top);
        int16_t w = 0, h = 0;
        squares->PreferredSize(&w, &h);
        fPanelsTop = static_cast<int16_t>(r.top + h + 4);
        r.left = static_cast<int16_t>(r.left + w + 12);
    }
    fBin = new PickerBin(this, &fManager);
    fBin->Place(r.left, r.top);
    root->AppendChild(fBin);
    const FWStr<255> cancelLabel("Cancel"), okLabel("OK");
    fCancel = new CancelButton;
    root->AppendChild(fCancel);
    fCancel->Init(this, FWRect(0, 0, 60, 20), &cancelLabel);
    fCancel->MakeCancel();
    fOK = new OKButton;
    root->AppendChild(fOK);
    fOK->Init(this, FWRect(0, 0, 60, 20), &okLabel);
    fOK->MakeDefault();
    if (gShownPickers.empty()) {
        for (int32_t id : {HSVPicker::kID, MixerPicker::kID, SwatchPicker::kID})
            if (fManager.FindPicker(id))
                gShownPickers.push_back(id);
    }
    for (int32_t id : gShownPickers) {
        FWColorPicker* picker = fManager.FindPicker(id);
        // A remembered ID the manager does not have is passed over rather than ending the list.
        if (!picker)
            continue;
        ColorPickerHandle* handle = new ColorPickerHandle;
        root->AppendChild(handle);
        handle->SetWindow(this);
        handle->SetPicker(picker, 0, 0);
        picker->Attach(this, 0, 0);
        fHandles.push_back(handle);
    }
    if (ARGBPicker* rgb = FindByType<ARGBPicker>(fManager))
        rgb->SetPercent(gPercent);
    Arrange(true);
}

// Rebuilds the panels from scratch, one for each handle in the order of fHandles, so that
// fPanels[i] frames fHandles[i]. FindDropTarget relies on this when it turns a panel's position
// into an insertion index. Handles and pickers are kept and only moved.
void FWColorPickerDialog::Arrange(bool centre)
{
    for (Group* panel : fPanels) {
        panel->Detach();
        delete panel;
    }
    fPanels.clear();
    FWEventDispatcher::Instance().ForgetViews();
    int16_t maxW = 0, maxH = 0;
    for (ColorPickerHandle* handle : fHandles) {
        maxW = std::max(maxW, handle->PreferredWidth());
        maxH = std::max(maxH, handle->PreferredHeight());
    }
    int16_t x = 7, y = fPanelsTop;
    for (ColorPickerHandle* handle : fHandles) {
        const int16_t handleHeight = handle->Rect().Height();
        FWRect frame;
        // Panels in a row share the height the tallest picker needs; panels in a column share the
        // width of the widest. The 14 is padding: with a 24-pixel handle and maxH 100 a row panel
        // is 138 high, made of 5 above the handle, 24, 4 between, 100 and 5 below.
        if (fStacking) {
            frame = FWRect(x, fPanelsTop, static_cast<int16_t>(x + handle->PreferredWidth() + 14),
                           static_cast<int16_t>(fPanelsTop + handleHeight + maxH + 14));
            x = static_cast<int16_t>(frame.right + 2);
        } else {
            frame = FWRect(7, y, static_cast<int16_t>(maxW + 21),
                           static_cast<int16_t>(y + handleHeight + handle->PreferredHeight() + 14));
            y = static_cast<int16_t>(frame.bottom + 2);
        }
        Group* panel = new Group;
        ViewMngr().GetViewTree()->AppendChild(panel);
        panel->Init(this, frame, nullptr, 0, 1);
        fPanels.push_back(panel);
        FWRect moved = handle->Rect();
        moved.MoveTo(static_cast<int16_t>(frame.left + 7), static_cast<int16_t>(frame.top + 5));
        handle->SetRect(moved);
        handle->Picker()->MoveTo(moved.left, static_cast<int16_t>(moved.bottom + 4));
    }
    const int16_t binRight = fBin ? fBin->Rect().right : 0;
    if (fStacking) {
        FWRect ok(static_cast<int16_t>(x - 78), 3, x, 31);
        FWRect cancel(static_cast<int16_t>(ok.left - 76), 7, static_cast<int16_t>(ok.left - 6), 27);
        // Cancel has to start at least 12 pixels past the bin, and both buttons shift together to
        // keep their spacing. With the bin ending at 200 and Cancel starting at 150 they move by
        // 62.
        const int16_t shortfall = static_cast<int16_t>(binRight + 12 - cancel.left);
        if (shortfall > 0) {
            ok.Offset(shortfall, 0);
            cancel.Offset(shortfall, 0);
        }
        fOK->SetRect(ok);
        fCancel->SetRect(cancel);
    } else {
        int16_t right = binRight;
        if (!fPanels.empty())
            right = std::max(right, fPanels.back()->Rect().right);
        const int16_t top = static_cast<int16_t>((fPanels.empty() ? fPanelsTop : fPanels.back()->Rect().bottom + 2) + 2);
        BeforeAfterPicker* squares = FindByType<BeforeAfterPicker>(fManager);
        // 154 is the width of both buttons with their gap, 70 + 6 + 78, centred over the used
        // width. From 3 to 301 the left edge is (3 + 301 - 154) / 2 = 75.
        const int16_t left = static_cast<int16_t>(((squares ? squares->H() : 0) + right - 154) / 2);
        fCancel->SetRect(FWRect(left, static_cast<int16_t>(top + 4), static_cast<int16_t>(left + 70),
                                static_cast<int16_t>(top + 24)));
        fOK->SetRect(FWRect(static_cast<int16_t>(left + 76), top, static_cast<int16_t>(left + 154),
                            static_cast<int16_t>(top + 28)));
    }
    SizeAndPlace(centre);
}

// Sizes the window around its visible views, then picks a position, keeps it within a display and
// remembers it. It has to run after the views are in place, because their right and bottom edges
// are what it measures.
void FWColorPickerDialog::SizeAndPlace(bool centre)
{
    int32_t W = 0, H = fPanelsTop + 80;
    PreorderTraversal<FWView> walk(ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        if (view == ViewMngr().GetViewTree())
            continue;
        // Children of a hidden view are skipped with it, so nothing below it can widen the window.
        if (!view->IsVisibleFlag()) {
            walk.SkipChildren();
            continue;
        }
        W = std::max<int32_t>(W, view->Rect().right);
        H = std::max<int32_t>(H, view->Rect().bottom);
    }
    const int32_t border = 3, titleHeight = 25;
    // Adds the frame and some space beyond the last view. A column with W 200 and H 300 gives 200
    // + 6 + 3 = 209 by 300 + 25 + 3 + 7 = 335.
    const int32_t width = W + 2 * border + (fStacking ? 7 : 3);
    const int32_t height = H + titleHeight + border + (fStacking ? 3 : 7);
    SetSize(width, height);
    InvalidateRect(nullptr);
    int32_t h = 0, v = 0;
    // A remembered position wins over centring, so the window stays put when its panels change and
    // reopens where it was.
    if (gPositionH != kNoPosition) {
        h = gPositionH;
        v = gPositionV;
    } else if (centre) {
        FWRect frame;
        FWGetMainFrameRect(frame);
        h = frame.left + (frame.Width() - width) / 2;
        v = frame.top + (frame.Height() - height) / 2;
    } else {
        GetPosition(h, v);
    }
    const FWRect where(static_cast<int16_t>(h), static_cast<int16_t>(v), static_cast<int16_t>(h + width),
                       static_cast<int16_t>(v + height));
    if (FWDisplay* display = FWDisplay::FindLargestOverlap(where)) {
        const FWRect& d = display->Bounds();
        // The upper limits come first so that the lower ones win when the window does not fit. On
        // a display from 0 to 800 a window 900 wide is first moved to -105 and then to 5, which
        // keeps its left edge in view.
        h = std::min<int32_t>(h, d.right - width - 5);
        v = std::min<int32_t>(v, d.bottom - height - 5);
        h = std::max<int32_t>(h, d.left + 5);
        v = std::max<int32_t>(v, d.top + 45);
    }
    MoveTo(h, v);
    gPositionH = h;
    gPositionV = v;
}

void FWColorPickerDialog::DragTitle(FWEvent& event)
{
    // The base class carries out the drag first; the position read afterwards is where the window
    // ended up.
    FWModalDialog::DragTitle(event);
    int32_t h = 0, v = 0;
    GetPosition(h, v);
    gPositionH = h;
    gPositionV = v;
}

// Turns a point into the gap a picker would drop into and the rectangle for its marker. The index
// counts the panels before the gap, and kColumnMark in it says that the marker lies across, which
// asks for a column. With no panels, or a point not below fPanelsTop, the target is returned as
// constructed.
FWPickerDropTarget FWColorPickerDialog::FindDropTarget(FWPoint point) const
{
    FWPickerDropTarget target;
    const int32_t h = point.h, v = point.v;
    if (fHandles.empty() || fPanels.empty() || v <= fPanelsTop)
        return target;
    // The marker is centred on the 2-pixel gap between panels and reaches 3 beyond them at both
    // ends. In a row, a panel ending at 100 and the next starting at 102 give the same left edge,
    // 100 - 5 = 102 - 7 = 95.
    auto vertical = [&](int32_t left, int32_t top, int32_t t, int32_t index) {
        target.index = static_cast<int16_t>(index);
        target.marker = FWRect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + 12),
                               static_cast<int16_t>(top + t + 6));
        return target;
    };
    auto horizontal = [&](int32_t left, int32_t top, int32_t w, int32_t index) {
        target.index = static_cast<int16_t>(index | FWPickerDropTarget::kColumnMark);
        target.marker = FWRect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + w + 6),
                               static_cast<int16_t>(top + 12));
        return target;
    };
    int32_t index = 0;
    for (const Group* panel : fPanels) {
        const FWRect& f = panel->Rect();
        const int32_t left = f.left, top = f.top, right = f.right, bottom = f.bottom;
        const int32_t w = right - left, t = bottom - top;
        // The products keep the point inside the triangle the frame's diagonals cut off.
        if (IsRow()) {
            // In a row, the top and bottom eighths of a panel ask for a column instead. For a
            // panel 160 by 80 at 0, 0 the strip is 10 high: point (80, 5) passes, as 800 < 6400
            // and -12000 < -6400, while (4, 5) fails on 800 < 320 and falls to the left-half test.
            if (top <= v && v < top + t / 8 && (v - top) * w < (h - left) * t && (v - bottom) * w < (h - left) * (top - bottom))
                return horizontal(left - 3, top - 7, w, index);
            if (bottom - t / 8 <= v && v < bottom && (v - top) * w > (h - left) * t &&
                (v - bottom) * w > (h - left) * (top - bottom))
                return horizontal(left - 3, bottom - 5, w, index + 1);
            // A point in the right half matches nothing here and goes on to the next panel, whose
            // left half also takes whatever lies before it. Past the middle of the last panel the
            // loop ends and the gap is the one at the end.
            if (h < (left + right) / 2)
                return vertical(left - 7, top - 3, t, index);
        } else {
            // The column case is the same with the axes exchanged: the left and right eighths ask
            // for a row, and the rest is split at half the panel's height.
            if (left <= h && h < left + w / 8 && (v - top) * w > (h - left) * t && (v - bottom) * w < (h - left) * (top - bottom))
                return vertical(left - 7, top - 3, t, index);
            if (right - w / 8 <= h && h < right && (v - top) * w < (h - left) * t &&
                (v - bottom) * w > (h - left) * (top - bottom))
                return vertical(right - 5, top - 3, t, index + 1);
            if (v < (top + bottom) / 2)
                return horizontal(left - 3, top - 7, w, index);
        }
        ++index;
    }
    const FWRect& last = fPanels.back()->Rect();
    if (IsRow())
        return vertical(last.right - 5, last.top - 3, last.Height(), index);
    return horizontal(last.left - 3, last.bottom - 5, last.Width(), index);
}

// Adds, moves or removes a picker and returns whether anything changed. An index of -1 normally
// takes the picker out; one not shown stays so, because target and source are then both -1.
bool FWColorPickerDialog::DropPicker(FWColorPicker* picker, int16_t index, int16_t lastV)
{
    if (!picker)
        return false;
    bool changed = false;
    int32_t target = index;
    // -1 has all its bits set and would read as carrying kColumnMark, so the mark is looked at
    // only for a real index.
    if (index != -1) {
        const uint8_t stacking = (index & FWPickerDropTarget::kColumnMark) ? 0 : 1;
        target = index & ~FWPickerDropTarget::kColumnMark;
        if (stacking != fStacking) {
            fStacking = stacking;
            changed = true;
        }
    }
    // With no panels there is no gap to find, so a drop below fPanelsTop counts as the first
    // place.
    if (fHandles.empty() && lastV > fPanelsTop)
        target = 0;
    int32_t source = -1;
    for (size_t i = 0; i < fHandles.size(); ++i)
        if (fHandles[i]->Picker() == picker)
            source = static_cast<int32_t>(i);
    // Erasing the source moves later handles down by one. Dragging handle 0 to gap 2 gives target
    // 1, its place after the erase; gap 1 gives 0, which equals the source and means no move.
    if (source >= 0 && source < target)
        --target;
    if (target != source) {
        ColorPickerHandle* handle = nullptr;
        if (source >= 0) {
            handle = fHandles[static_cast<size_t>(source)];
            fHandles.erase(fHandles.begin() + source);
            if (target == -1) {
                // The picker removes its controls first, then the handle leaves the view tree and
                // tells its dependents while it still exists.
                picker->Detach();
                handle->Detach();
                handle->BroadcastMessage(Dependable::IsBeingDeleted);
                delete handle;
                handle = nullptr;
                FWEventDispatcher::Instance().ForgetViews();
            }
        } else if (target != -1) {
            handle = new ColorPickerHandle;
            ViewMngr().GetViewTree()->AppendChild(handle);
            handle->SetWindow(this);
            handle->SetPicker(picker, 0, 0);
            picker->Attach(this, 0, 0);
            // The picker's controls have just been built, so it is given the colour the others are
            // working on.
            FWFloatColor colour;
            fManager.GetColor(colour);
            picker->SetColor(colour);
        }
        if (handle)
            fHandles.insert(fHandles.begin() + std::min<int32_t>(std::max(target, 0), static_cast<int32_t>(fHandles.size())),
                            handle);
        changed = true;
    }
    if (changed) {
        Arrange(false);
        InvalidateRect(nullptr);
    }
    return changed;
}

namespace {

// The window's pixels under a rectangle, kept while something is drawn over them.
class SaveUnder {
public:
    // fShown tells whether fImage holds pixels still to be put back, so Restore does nothing
    // before the first Save and works once for each Save.
    SaveUnder(int16_t width, int16_t height) : fImage(FWRect(0, 0, width, height)), fShown(false) {}
    void Save(FWDrawContext& context, const FWRect& where)
    {
        fWhere = where;
        const FWRect inside(0, 0, where.Width(), where.Height());
        context.CopyToImage(&fImage, where, &inside);
        fShown = true;
    }
    void Restore(FWDrawContext& context)
    {
        if (!fShown)
            return;
        context.CopyImage(&fImage, FWRect(0, 0, fWhere.Width(), fWhere.Height()), fWhere);
        fShown = false;
    }

private:
    ImageBuffer fImage;
    FWRect fWhere;
    bool fShown;
};

}  // namespace

// Follows the mouse until the button is released, drawing straight into the window, and returns
// whether the icon was really dragged. dh and dv lead from the mouse to the icon's top-left
// corner. rest is what the square shows afterwards, and dimmed is the image that travels.
bool FWColorPickerDialog::DragPickerIcon(FWEvent& event, int16_t dh, int16_t dv, const FWRect& square,
                                         ImageBuffer* rest, ImageBuffer* dimmed, FWColorPicker* picker)
{
    FWDrawContext context(this);
    const FWRect content = ViewMngr().GetViewTree()->Rect();
    // Limits for the mouse that keep the whole 22-pixel icon inside the content. With content from
    // 0 to 400 and dh -5 the mouse stays within 5 and 383, so the icon reaches from 0 to 400.
    const int32_t minH = content.left - dh, minV = content.top - dv;
    const int32_t maxH = content.right - (dh + 22), maxV = content.bottom - (dv + 22);
    if (dimmed)
        context.DrawImage(dimmed, square);
    int16_t maxW = 0, maxHt = 0;
    for (const Group* panel : fPanels) {
        maxW = std::max(maxW, panel->Rect().Width());
        maxHt = std::max(maxHt, panel->Rect().Height());
    }
    // Sized by the largest panel, so that each marker FindDropTarget can return fits: 12 thick and
    // 6 longer than the panel's side.
    SaveUnder underImage(22, 22);
    SaveUnder underVertical(12, static_cast<int16_t>(maxHt + 6));
    SaveUnder underHorizontal(static_cast<int16_t>(maxW + 6), 12);
    SaveUnder* underMarker = nullptr;

    const FWPoint start = event.local;
    FWPoint last = start;
    bool dragging = false;
    FWPickerDropTarget target;
    int16_t shownIndex = -1;
    FWInputSource& input = FWInputSource::Current();
    while (FWButtonIsDown()) {
        FWPoint now;
        GetMouse(now);
        // Up to 3 pixels of movement in either direction still counts as a click, and leaves the
        // arrangement alone.
        if (!dragging && std::abs(now.h - start.h) <= 3 && std::abs(now.v - start.v) <= 3) {
            input.Wait();
            continue;
        }
        now.h = static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(now.h, minH), maxH));
        now.v = static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(now.v, minV), maxV));
        if (dragging && now == last) {
            input.Wait();
            continue;
        }
        dragging = true;
        last = now;
        target = FindDropTarget(now);
        // The icon is drawn over the marker, so its background goes back first. In the other
        // order, restoring the icon's pixels could bring back a piece of a marker already removed.
        underImage.Restore(context);
        if (target.index != shownIndex) {
            if (underMarker)
                underMarker->Restore(context);
            underMarker = nullptr;
            // The marker is redrawn only when the index changes, which spares the work while the
            // mouse moves within one target.
            shownIndex = target.index;
            if (target.index != -1 && fMarker) {
                const FWRect& m = target.marker;
                const bool across = (target.index & FWPickerDropTarget::kColumnMark) != 0;
                underMarker = across ? &underHorizontal : &underVertical;
                underMarker->Save(context, m);
                const int32_t h = m.left, v = m.top, width = m.Width(), height = m.Height();
                auto piece = [&](int16_t l, int16_t t, int16_t r, int16_t b, int32_t x, int32_t y) {
                    context.CopyImage(fMarker, FWRect(l, t, r, b),
                                      FWRect(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                             static_cast<int16_t>(x + r - l), static_cast<int16_t>(y + b - t)));
                };
                if (across) {
                    // The marker is two end pieces cut from the image, joined by a light and a
                    // dark line. At 106 wide the ends cover 0 to 6 and 100 to 106, and the lines
                    // run from 6 to 99.
                    piece(12, 0, 18, 12, h, v);
                    context.SetForeColorRGB(153, 153, 153);
                    context.MoveTo(h + 6, v + 5);
                    context.LineTo(h + width - 7, v + 5);
                    context.SetForeColorRGB(51, 51, 51);
                    context.MoveTo(h + 6, v + 6);
                    context.LineTo(h + width - 7, v + 6);
                    piece(18, 0, 24, 12, h + width - 6, v);
                } else {
                    piece(0, 0, 12, 6, h, v);
                    context.SetForeColorRGB(153, 153, 153);
                    context.MoveTo(h + 5, v + 6);
                    context.LineTo(h + 5, v + height - 7);
                    context.SetForeColorRGB(51, 51, 51);
                    context.MoveTo(h + 6, v + 6);
                    context.LineTo(h + 6, v + height - 7);
                    piece(0, 6, 12, 12, h, v + height - 6);
                }
            }
        }
        const FWRect at(static_cast<int16_t>(now.h + dh), static_cast<int16_t>(now.v + dv),
                        static_cast<int16_t>(now.h + dh + 22), static_cast<int16_t>(now.v + dv + 22));
        underImage.Save(context, at);
        if (dimmed)
            context.DrawImage(dimmed, at);
        context.Flush();
        input.Wait();
    }
    underImage.Restore(context);
    if (underMarker)
        underMarker->Restore(context);
    // Put back before DropPicker runs. If the drop changes anything the whole window is
    // invalidated, so an image that no longer suits the picker's state is drawn over.
    if (rest)
        context.DrawImage(rest, square);
    if (dragging)
        DropPicker(picker, target.index, last.v);
    return dragging;
}

void FWPickButtonColorDialog(ColorButton* button)
{
    if (!button)
        return;
    // Kept so that a cancelled dialog can put the button back as it was on entry.
    const FWColor before = button->GetColor();
    bool chosen = false;
    {
        // The inner scope destroys the dialog, whose manager is attached to the button, before the
        // swatches are saved and the button is restored.
        FWColorPickerDialog dialog;
        dialog.Manager().SetAlphaEnabled(button->GetEditAlpha());
        dialog.Build(&button->GetPrompt());
        dialog.Manager().AttachButton(button);
        chosen = dialog.DoModal();
        dialog.BroadcastMessage(Dependable::IsBeingDeleted);
    }
    SwatchPicker::SaveSwatches();
    if (chosen)
        return;
    button->SetColor(before);
    if (FWWindow* window = button->Window(); window && button->IsVisibleFlag() && button->IsVisible()) {
        FWDrawContext context(window);
        button->DrawInWindow(&context);
    }
    // The restored colour is reported as a hit too, so whoever listens to the button learns of the
    // return to the old value.
    button->ReportHit(button);
}

// Alpha is set before Build attaches the pickers, and the colour after it, when their controls
// exist to show it. On cancel color is left as the caller passed it.
bool FWPickColor(FWFloatColor& color, const FWString* prompt, bool alpha)
{
    bool chosen = false;
    FWColorPickerDialog dialog;
    dialog.Manager().SetAlphaEnabled(alpha);
    dialog.Build(prompt);
    dialog.Manager().SetColor(color);
    chosen = dialog.DoModal();
    if (chosen)
        dialog.Manager().GetColor(color);
    dialog.BroadcastMessage(Dependable::IsBeingDeleted);
    SwatchPicker::SaveSwatches();
    return chosen;
}

void FWInstallColorPicker() { FWSetPickButtonColorHook(FWPickButtonColorDialog); }
