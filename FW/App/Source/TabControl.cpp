/*
 * Shows a row or a column of tabs over a bordered body and switches the branch of child views when
 * a tab is clicked or a drag passes over it. The tabs live in two parallel arrays, fTabs for
 * geometry and fNames for captions, which must keep the same length because layout and drawing use
 * one index for both. SetRect computes all geometry from the names and the window font, so changes
 * to names or tab count take effect through it. It also refreshes the drag area, which must follow
 * the control's position and visibility.
 */
#include "TabControl.h"

#include "FWSettingsDialogs.h"

#include "FWColorsSaver.h"
#include "FWDragReceiveRegistry.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

#include <algorithm>

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "TabControl";
constexpr int32_t kPaletteImage = 2013;
constexpr int32_t kMinimumHeight = 80;
// A tab's record ("4s2sl") and at least the zero byte of its name.
constexpr int32_t kLeastTabBytes = 8 + 4 + 4 + 1;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("TabControl");
    return name;
}

FWColor Standard(int32_t n) { return FWGetStandardColor(n); }

void Erase(FWDrawContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const FWRect r(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                   static_cast<int16_t>(bottom));
    context->EraseRect(&r, Standard(0));
}

}  // namespace

TabControl::TabControl() : fSpare(false), fFirstLayout(true), fTopTabs(true), fMinimumWidth(0) {}

TabControl::TabControl(FWWindow* window, const FWRect& rect, int32_t count, const FWStr<31>* names) : TabControl()
{
    Init(window, rect, count, names);
}

TabControl::~TabControl()
{
    // The registry was given this object's pointer, so the entry has to go before the object does.
    FWDragReceiveRegistry::Unregister(this);
}

void TabControl::Init(FWWindow* window, const FWRect& rect, int32_t count, const FWStr<31>* names)
{
    // The plain view rectangle is set first; the full layout waits for the last line, when the
    // tabs, names and branches it works with exist. A null names leaves the captions empty,
    // otherwise it must hold at least count entries.
    SetWindow(window);
    FWView::SetRect(rect);
    if (count < 0)
        count = 0;
    ReplaceTabs(count);
    for (int32_t i = 0; names && i < count; ++i)
        fNames[static_cast<size_t>(i)] = names[i];
    SetBranchCount(count);
    SetRect(rect);
}

void TabControl::SetRect(const FWRect& rect)
{
    const FWFont font = Widget::WindowFont(Window());
    FWRect view = rect;
    fBody = rect;
    const int32_t T = rect.top, L = rect.left;
    fMinimumWidth = 0;
    if (fTopTabs) {
        // The body starts one row below the tabs' bottom edge at T + 17.
        fBody.top = static_cast<int16_t>(T + 18);
        int32_t pen = L + 10;
        for (size_t i = 0; i < fTabs.size(); ++i) {
            TabRecord& tab = fTabs[i];
            // With the control at left 10, top 20 and a caption 30 wide, the first tab runs from
            // 20 to 62, its caption starts at 26 on baseline 34, and the next tab starts at 66,
            // four pixels further on.
            const int32_t w = Widget::TextWidth(font, fNames[i]);
            tab.captionWidth = w;
            tab.caption = FWPoint(static_cast<int16_t>(pen + 6), static_cast<int16_t>(T + 14));
            tab.tab = FWRect(static_cast<int16_t>(pen), static_cast<int16_t>(T), static_cast<int16_t>(pen + w + 12),
                             static_cast<int16_t>(T + 17));
            pen += w + 16;
        }
        // Without tabs the row needs no more than its margins.
        fMinimumWidth = fTabs.empty() ? 20 : fTabs.back().tab.right - L + 10;
    } else {
        // Side tabs share the width of the widest caption, so all captions are measured before any
        // tab is placed. At left 10, top 20 with a widest caption of 40, each tab spans 10 to 59,
        // and the tabs start at 25, 54, 83: 25 rows and a gap of four.
        int32_t widest = 0;
        for (size_t i = 0; i < fTabs.size(); ++i) {
            fTabs[i].captionWidth = Widget::TextWidth(font, fNames[i]);
            widest = std::max(widest, fTabs[i].captionWidth);
        }
        fBody.left = static_cast<int16_t>(L + widest + 9);
        int32_t pen = T + 5;
        for (TabRecord& tab : fTabs) {
            tab.caption = FWPoint(static_cast<int16_t>(L + 9), static_cast<int16_t>(pen + 17));
            tab.tab = FWRect(static_cast<int16_t>(L), static_cast<int16_t>(pen), static_cast<int16_t>(L + widest + 9),
                             static_cast<int16_t>(pen + 25));
            pen += 29;
        }
    }
    // The view only grows here. Laying out again from Rect, as SetTopTabs and RemoveTab do, keeps
    // a width that an earlier layout had to add.
    if (view.Width() < fMinimumWidth)
        view.right = static_cast<int16_t>(L + fMinimumWidth);
    if (view.Height() < kMinimumHeight)
        view.bottom = static_cast<int16_t>(T + kMinimumHeight);
    FWView::SetRect(view);
    // The first layout after construction or Read leaves the branches alone; later ones pass the
    // change on to them.
    if (fFirstLayout)
        fFirstLayout = false;
    else
        UpdateBranches();
    // Comes last because DragArea reads the rectangle just set.
    UpdateDragArea();
}

void TabControl::ReplaceTabs(int32_t count)
{
    if (count < 0)
        count = 0;
    // Both arrays are replaced together to keep their lengths equal. Old names and geometry are
    // lost, so names have to be set again and SetRect called.
    fTabs.assign(static_cast<size_t>(count), TabRecord());
    fNames.assign(static_cast<size_t>(count), FWStr<31>());
}

void TabControl::SetTabName(int32_t i, const FWString& name)
{
    // An index out of range is ignored. Only the name is stored: the caption width and the tab
    // positions follow at the next SetRect.
    if (i >= 0 && static_cast<size_t>(i) < fNames.size())
        fNames[static_cast<size_t>(i)].Set(name);
}

void TabControl::SetTopTabs(bool top)
{
    fTopTabs = top;
    // The same rectangle is laid out again, since tabs and body change place with the mode.
    SetRect(Rect());
}

FWRect TabControl::DragArea() const
{
    FWRect area = Rect();
    // The top 17 rows, the height of a top tab, or fewer if the view is shorter. A view from 20 to
    // 120 gives 20 to 37, then converted to window coordinates.
    area.bottom = static_cast<int16_t>(std::min<int32_t>(area.bottom, area.top + 17));
    ViewToWindow(area);
    return area;
}

void TabControl::UpdateDragArea()
{
    // Each change of position or visibility ends here, so a control that is hidden or has no
    // window does not stay registered for drags.
    if (Window() && IsVisibleFlag() && IsVisible())
        FWDragReceiveRegistry::Register(this, Window(), DragArea());
    else
        FWDragReceiveRegistry::Unregister(this);
}

void TabControl::SetVisible(bool visible)
{
    FWBranchingControl::SetVisible(visible);
    UpdateDragArea();
}

void TabControl::VisibilityChanged()
{
    FWView::VisibilityChanged();
    UpdateDragArea();
}

int32_t TabControl::TabAt(const FWPoint& point) const
{
    // Takes a point in view coordinates. The first tab that contains it wins, and -1 means none
    // does.
    for (size_t i = 0; i < fTabs.size(); ++i) {
        FWRect r = fTabs[i].tab;
        if (static_cast<int32_t>(i) == GetCurrentBranch())
            r.top = static_cast<int16_t>(r.top - 2);
        if (r.Contains(point))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TabControl::EraseBody(FWDrawContext* context)
{
    FWRect r = Rect();
    // Left and top skip the outline and the two light lines inside it. With top tabs the body
    // begins at row 18, hence 21 here.
    r.left = static_cast<int16_t>(r.left + 3);
    r.top = static_cast<int16_t>(r.top + 21);
    r.right = static_cast<int16_t>(r.right - 5);
    r.bottom = static_cast<int16_t>(r.bottom - 5);
    ViewToWindow(r);
    context->EraseRect(&r);
}

bool TabControl::SwitchAt(const FWPoint& windowPoint)
{
    FWPoint point = windowPoint;
    // The tab rectangles are in view coordinates, but the callers pass a window point.
    WindowToView(point);
    const int32_t i = TabAt(point);
    // A point on the current tab counts as no switch, so repeated DragWithin calls over one tab do
    // not redraw anything.
    if (i < 0 || i == GetCurrentBranch())
        return false;
    FWWindow* window = Window();
    // The branch changes before the drawing, so that DrawTree shows the new branch on the erased
    // body. Without a window the switch still happens, only undrawn.
    SetCurrentBranch(i);
    if (window) {
        FWDrawContext context(window);
        EraseBody(&context);
        window->ViewMngr().DrawTree(&context, this);
    }
    return true;
}

bool TabControl::MouseDown(FWEvent& event)
{
    // A click beside the tabs or on the current tab reports no hit and returns false.
    if (!SwitchAt(event.local))
        return false;
    ReportHit(this);
    return true;
}

void TabControl::DragEnter(const FWPoint& point, FWDrag*)
{
    // Hovering during a drag opens a tab so that the drop can reach its contents; unlike a click,
    // it reports no hit.
    SwitchAt(point);
}

void TabControl::DragWithin(const FWPoint& point, FWDrag*)
{
    SwitchAt(point);
}

void TabControl::RemoveTab(int32_t n)
{
    if (n < 0 || n >= GetBranchCount())
        return;
    // The branch goes first because the arrays are then sized from the new branch count. Removing
    // tab 1 of A, B, C leaves A and C.
    DeleteBranch(n);
    if (static_cast<size_t>(n) < fNames.size())
        fNames.erase(fNames.begin() + n);
    fNames.resize(static_cast<size_t>(GetBranchCount()));
    // Blank records are enough, as the SetRect below fills in every one.
    fTabs.assign(fNames.size(), TabRecord());
    SetRect(Rect());
}

void TabControl::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWColorsSaver colors(context);
    for (size_t i = 0; i < fTabs.size(); ++i)
        context->DrawEmbossedString(fTabs[i].caption.h, fTabs[i].caption.v, fNames[i].CStr(), IsDisabled(), 0, false);
    const FWColor outline = IsDisabled() ? Standard(10) : gFWBlack;
    // The body is drawn before the tabs because the current tab then erases part of the body's
    // edge to look joined to it.
    DrawBody(context, outline);
    for (size_t i = 0; i < fTabs.size(); ++i) {
        const bool current = static_cast<int32_t>(i) == GetCurrentBranch();
        if (fTopTabs)
            DrawTopTab(context, fTabs[i], current, outline);
        else
            DrawSideTab(context, fTabs[i], current, outline);
    }
}

void TabControl::DrawBody(FWDrawContext* context, const FWColor& outline)
{
    using Widget::Line;
    using Widget::Pixel;
    // L, T, R and B name the body's outermost pixels.
    const int32_t L = fBody.left, T = fBody.top, R = fBody.right - 4, B = fBody.bottom - 4;
    // At a width of 6 the second light line, L + 2 to R - 4, is down to one pixel; in a narrower
    // body its ends would cross.
    if (R - L < 6 || B - T < 6)
        return;
    Line(context, outline, L + 2, T, R - 2, T);
    Line(context, outline, L + 2, B, R - 2, B);
    Line(context, outline, L, T + 2, L, B - 2);
    Line(context, outline, R, T + 2, R, B - 2);
    Pixel(context, outline, L + 1, T + 1);
    Pixel(context, outline, R - 1, T + 1);
    Pixel(context, outline, L + 1, B - 1);
    Pixel(context, outline, R - 1, B - 1);
    Line(context, Standard(1), L + 2, T + 1, R - 3, T + 1);
    Line(context, Standard(1), L + 2, T + 2, R - 4, T + 2);
    Line(context, Standard(1), L + 1, T + 2, L + 1, B - 3);
    Line(context, Standard(1), L + 2, T + 3, L + 2, B - 4);
    Line(context, Standard(2), L + 3, B - 1, R - 2, B - 1);
    Line(context, Standard(2), L + 4, B - 2, R - 2, B - 2);
    Line(context, Standard(2), R - 1, T + 3, R - 1, B - 2);
    Line(context, Standard(2), R - 2, T + 4, R - 2, B - 3);
    Pixel(context, Standard(3), R - 2, T + 2);
    Pixel(context, Standard(4), R - 3, T + 3);
    Pixel(context, Standard(5), L + 2, B - 2);
    Pixel(context, Standard(6), L + 3, B - 3);
    Pixel(context, Standard(7), R - 1, T + 2);
    Pixel(context, Standard(8), L + 2, B - 1);
    // The drop shadow outside the body.
    Line(context, Standard(9), R + 1, T + 3, R + 1, B);
    Line(context, Standard(9), R + 2, T + 4, R + 2, B + 1);
    Line(context, Standard(9), L + 3, B + 1, R, B + 1);
    Line(context, Standard(9), L + 4, B + 2, R + 1, B + 2);
}

void TabControl::DrawTopTab(FWDrawContext* context, const TabRecord& record, bool current, const FWColor& outline)
{
    using Widget::Line;
    using Widget::Pixel;
    const int32_t l = record.tab.left, r = record.tab.right, b = record.tab.bottom;
    int32_t t = record.tab.top;
    if (current) {
        Erase(context, l, t, r + 2, t + 5);
        // The tab's bottom is T + 17, so b + 1 is the body's top row. This clears its outline and
        // the two light lines below it, opening the body under the tab.
        Erase(context, l + 1, b + 1, r, b + 4);
    } else {
        // Other tabs stand two pixels lower. The erase comes first, since a tab that was current
        // until now has left its higher top edge there and EraseBody does not reach this row.
        Erase(context, l, t, r + 2, t + 4);
        t += 2;
    }
    // The current tab's inner edges run on into the opened body, while the others stop above the
    // tab's bottom.
    const int32_t reach = current ? b + 1 : b - 1;
    Line(context, outline, l + 2, t, r - 2, t);
    Line(context, outline, l, t + 2, l, b - 1);
    Line(context, outline, r, t + 2, r, b - 1);
    Pixel(context, outline, l + 1, t + 1);
    Pixel(context, outline, r - 1, t + 1);
    Line(context, Standard(1), l + 2, t + 1, r - 3, t + 1);
    Line(context, Standard(1), l + 2, t + 2, r - 4, t + 2);
    Line(context, Standard(1), l + 1, t + 2, l + 1, reach);
    Line(context, Standard(1), l + 2, t + 3, l + 2, reach);
    Line(context, Standard(2), r - 1, t + 3, r - 1, reach);
    Line(context, Standard(2), r - 2, t + 4, r - 2, reach);
    Pixel(context, Standard(3), r - 2, t + 2);
    Pixel(context, Standard(5), r - 3, t + 3);
    Pixel(context, Standard(6), r - 1, t + 2);
    Pixel(context, Standard(7), l + 3, t + 3);
    Pixel(context, Standard(8), r - 3, t + 2);
    Line(context, Standard(0), r + 1, t + 3, r + 1, b - 1);
    Line(context, Standard(0), r + 2, t + 5, r + 2, b - 1);
}

void TabControl::DrawSideTab(FWDrawContext* context, const TabRecord& record, bool current, const FWColor& outline)
{
    using Widget::Line;
    using Widget::Pixel;
    const int32_t t = record.tab.top, r = record.tab.right, b = record.tab.bottom;
    int32_t l = record.tab.left;
    if (current) {
        // Here r is the body's left outline column, so the erase takes the three columns just
        // inside it.
        Erase(context, r + 1, t + 3, r + 4, b - 1);
    } else {
        // Other side tabs stand two pixels further right, and the strip where a formerly current
        // tab had its left edge is cleared first.
        Erase(context, l, t, l + 4, b + 1);
        l += 2;
    }
    // The current tab looks pressed: its light and dark edges are exchanged.
    const FWColor light = Standard(current ? 2 : 1);
    const FWColor dark = Standard(current ? 1 : 2);
    Line(context, outline, l, t + 2, l, b - 2);
    Line(context, outline, l + 2, t, r - 1, t);
    Line(context, outline, l + 2, b, r - 1, b);
    Pixel(context, outline, l + 1, t + 1);
    Pixel(context, outline, l + 1, b - 1);
    Line(context, light, l + 1, t + 2, l + 1, b - 3);
    Line(context, light, l + 2, t + 2, l + 2, b - 4);
    Line(context, light, l + 2, t + 1, r - 1, t + 1);
    Line(context, light, l + 3, t + 2, r - 1, t + 2);
    Line(context, dark, l + 3, b - 1, r - 1, b - 1);
    Line(context, dark, l + 4, b - 2, r - 1, b - 2);
    Pixel(context, Standard(3), l + 2, b - 2);
    Pixel(context, Standard(5), l + 3, b - 3);
    Pixel(context, Standard(6), l + 2, b - 1);
    Pixel(context, Standard(7), l + 3, t + 3);
    Pixel(context, Standard(8), l + 1, b - 2);
    Line(context, Standard(9), l + 3, b + 1, r - 2, b + 1);
}

FWView* TabControl::Duplicate(const FWPoint& offset)
{
    // The names pass through a fixed array, so the count is cut to its size and tabs beyond
    // kDuplicateLimit are not copied.
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(fNames.size()), kDuplicateLimit);
    FWStr<31> names[kDuplicateLimit];
    for (int32_t i = 0; i < count; ++i)
        names[i] = fNames[static_cast<size_t>(i)];
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    TabControl* copy = new TabControl;
    copy->Init(Window(), rect, count, names);
    return copy;
}

void TabControl::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    // The names are printed first because the constructor line at the end passes the strings array
    // they fill.
    for (size_t i = 0; i < fNames.size(); ++i)
        std::fprintf(file, "\t\tstrings[%d].Set(\"%s\");\n", static_cast<int>(i), fNames[i].CStr());
    Widget::PrintRect(file, Rect());
    std::fprintf(file, "\t\tviewArray[%d] = new TabControl(window, rect, %d, strings);\n", static_cast<int>(index),
                 static_cast<int>(fNames.size()));
}

void TabControl::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& TabControl::Name() const { return DisplayName(); }
DiskImage* TabControl::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void TabControl::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWBranchingControl::Write(stream);
    // Read skips these two zero longs, so they have to stay for the later fields to line up.
    stream.WriteLong(0);
    stream.WriteLong(0);
    stream.WriteChar(fSpare ? 1 : 0);
    Widget::WriteRect(stream, fBody);
    stream.WriteChar(fTopTabs ? 1 : 0);
    // One tab per branch, as the reader counts them.
    for (int32_t i = 0; i < GetBranchCount(); ++i) {
        static const TabRecord kNone = TabRecord();
        static const FWStr<31> kUnnamed;
        const size_t at = static_cast<size_t>(i);
        // A branch without a tab or a name gets a blank record, which keeps the number of records
        // equal to the branch count.
        const TabRecord& tab = at < fTabs.size() ? fTabs[at] : kNone;
        Widget::WriteRect(stream, tab.tab);
        stream.WriteShort(tab.caption.v);
        stream.WriteShort(tab.caption.h);
        stream.WriteLong(tab.captionWidth);
        stream.WriteString(at < fNames.size() ? fNames[at] : kUnnamed);
    }
    stream.EndClass(kClassName, nullptr, 0);
}

void TabControl::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWBranchingControl::Read(stream);
    // Cleared before the version check, so an unknown version leaves no tabs from an earlier
    // state.
    fTabs.clear();
    fNames.clear();
    // Makes the SetRect at the end count as a first layout, which does not touch the branches just
    // read.
    fFirstLayout = true;
    if (version == kVersion) {
        stream.ReadLong();
        stream.ReadLong();
        fSpare = stream.ReadChar() != 0;
        Widget::ReadRect(stream, fBody);
        fTopTabs = stream.ReadChar() != 0;
        // The base class has read the branches by now, and their number tells how many tab records
        // follow. Both arrays take the checked count.
        const int32_t count = Widget::CheckedCount(stream, GetBranchCount(), kLeastTabBytes);
        fTabs.resize(static_cast<size_t>(count));
        fNames.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            TabRecord& tab = fTabs[static_cast<size_t>(i)];
            Widget::ReadRect(stream, tab.tab);
            tab.caption.v = stream.ReadShort();
            tab.caption.h = stream.ReadShort();
            tab.captionWidth = stream.ReadLong();
            stream.ReadCString(fNames[static_cast<size_t>(i)]);
        }
        stream.EndClass(kClassName, this, sizeof(TabControl));
        // Works out the body, tab rectangles and caption widths again from the names and the
        // present window font, so the stored geometry is read mainly to move past it.
        SetRect(Rect());
        return;
    }
    stream.EndClass(kClassName, this, sizeof(TabControl));
}

int32_t TabControl::GGetActiveTab(FWWindow* window, int32_t id, FWView* view)
{
    TabControl* tabs = Widget::FindOrGiven<TabControl>(window, id, view);
    // Gives 0 when no tab control is found.
    return tabs ? tabs->GetCurrentTab() : 0;
}

void TabControl::EditSettings()
{
    FWRunSettingsDialog("TabControl", *this);
}
