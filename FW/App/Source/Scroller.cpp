/*
 * Keeps a scroll bar's state, draws it and follows the mouse on it. A page and a total give the
 * span of positions; with the track's length they also give the thumb's length and free travel,
 * which SetRange and SetRect bring up to date through UpdateThumb. ThumbRect turns the position
 * into pixels and PositionFor turns pixels back into a position. Track runs the mouse loop and
 * hands new positions to Changed, which stores, draws and announces them.
 */
#include "Scroller.h"

#include "FWSettingsDialogs.h"

#include "FWClipRectSaver.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWPenModeSaver.h"
#include "FWStandardColors.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <cstdint>

namespace {

// Read takes the fields only from a record that carries this value, so a change in their order or
// number needs a new one.
constexpr char kVersion = 1;
const char kClassName[] = "Scroller";

}  // namespace

Scroller::Scroller()
    : fPage(0), fTotal(0), fPosition(0), fSpan(0), fDelta(0), fThumbLength(0), fFreeTravel(0)
{
}

Scroller::Scroller(FWWindow* window, const FWRect& rect) : Scroller()
{
    // Called from a constructor, the virtual Init is Scroller's own; a subclass's override is not
    // reached from here.
    Init(window, &rect);
}

Scroller::~Scroller() = default;

void Scroller::Init(FWWindow* window, const FWRect* rect)
{
    SetWindow(window);
    if (rect)
        SetRect(*rect);
    SetRange(20, 50);
}

bool Scroller::IsVertical() const
{
    const FWRect r = Rect();
    // The comparison is strict, so a square scroller is horizontal.
    return r.Height() > r.Width();
}

int32_t Scroller::TrackLength() const
{
    const FWRect r = Rect();
    return std::max<int32_t>(r.Width(), r.Height());
}

void Scroller::SetRange(int32_t page, int32_t total)
{
    // Leaving early also skips UpdateThumb, which holds because SetRect updates the thumb itself
    // when the track changes.
    if (page == fPage && total == fTotal)
        return;
    // Computed wide: a page far below 0 must not wrap the span around.
    const int64_t wide = std::max<int64_t>(0, static_cast<int64_t>(total) - page);
    // Page -1 with total INT32_MAX gives a span one too large for 32 bits; it is capped.
    const int32_t span = static_cast<int32_t>(std::min<int64_t>(wide, INT32_MAX));
    if (span != fSpan) {
        fSpan = span;
        // At position 30 of 20/50, a change to 40/50 cuts the span to 10 and the position with it.
        // Nothing is drawn or reported here.
        if (fPosition > span)
            fPosition = span;
    }
    fPage = page;
    fTotal = total;
    UpdateThumb();
}

void Scroller::SetTotal(int32_t total)
{
    // The page becomes a tenth of the total, at least 1: total 50 gives page 5 and span 45, total
    // 5 gives page 1 and span 4.
    SetRange(std::max(total / 10, 1), total);
}

// The thumb takes the page's share of the track, but at least 10 pixels: a 200-pixel track at 20
// of 50 gives a thumb of 80 and a free travel of 120. The product is formed in 64 bits because
// track times page can exceed 32. A total of 0 or less gives no thumb length and avoids the
// division.
void Scroller::UpdateThumb()
{
    const int32_t track = TrackLength();
    if (fTotal > 0)
        fThumbLength = std::max<int32_t>(10, static_cast<int32_t>(static_cast<int64_t>(track) * fPage / fTotal));
    else
        fThumbLength = 0;
    fFreeTravel = track - fThumbLength;
}

void Scroller::SetRect(const FWRect& rect)
{
    // The base must store the rectangle first, since UpdateThumb measures the track through
    // Rect().
    FWView::SetRect(rect);
    UpdateThumb();
}

FWRect Scroller::ThumbRect() const
{
    FWRect r = Rect();
    // Position 15 of span 30 with 120 pixels of free travel puts the thumb 60 pixels along;
    // position 30 puts it flush with the far end. A zero span would divide by zero, so the offset
    // is then 0.
    const int32_t offset = fSpan != 0 ? static_cast<int32_t>(static_cast<int64_t>(fPosition) * fFreeTravel / fSpan) : 0;
    if (IsVertical()) {
        // The far edge is measured from the near edge just moved, so these two assignments must
        // keep their order.
        r.top = static_cast<int16_t>(r.top + offset);
        r.bottom = static_cast<int16_t>(r.top + fThumbLength);
    } else {
        r.left = static_cast<int16_t>(r.left + offset);
        r.right = static_cast<int16_t>(r.left + fThumbLength);
    }
    return r;
}

void Scroller::Draw(FWDrawContext* context)
{
    if (!context || !IsVisibleFlag())
        return;
    FWRect bounds;
    context->GetBounds(bounds);
    const FWRect view = Rect();
    if (!view.Intersects(bounds))
        return;
    FWColorsSaver colors(context);
    FWPenModeSaver penMode(context);
    FWClipRectSaver clip(context);
    const FWColor saved = context->SetForeColor(gFWBlack);
    context->SetBackColor(FWGetStandardColor(0));
    context->SetClipRect(&bounds);
    context->PenNormal();

    context->FrameRect(view);
    FWRect inner = view;
    inner.Inset(1, 1);
    context->PaintRect(&inner, FWGetStandardColor(5));
    context->SetForeColor(saved);
    context->DrawBevelRect(inner, false);

    // With nothing to scroll, only the empty track is shown.
    if (fSpan <= 0)
        return;
    FWRect t = ThumbRect();
    const bool vertical = IsVertical();
    if (vertical) {
        // Right and bottom edges lie one past the last pixel, hence the - 1 in the line ends.
        Widget::Line(context, gFWBlack, t.left, t.top, t.right - 1, t.top);
        Widget::Line(context, gFWBlack, t.left, t.bottom - 1, t.right - 1, t.bottom - 1);
    } else {
        Widget::Line(context, gFWBlack, t.left, t.top, t.left, t.bottom - 1);
        Widget::Line(context, gFWBlack, t.right - 1, t.top, t.right - 1, t.bottom - 1);
    }
    t.Inset(1, 1);
    context->FrameRect(t, FWGetStandardColor(0));
    context->DrawColorBevelRect(t, nullptr);
    if (fThumbLength <= 20)
        return;
    t.Inset(1, 1);
    static const int32_t kDark[3] = {-3, 0, 3};
    static const int32_t kLight[3] = {-2, 1, 4};
    if (vertical) {
        // The grip is three dark lines, each with a light one a pixel further on. A thumb from 60
        // to 140 has its centre at 100: dark at 97, 100 and 103, light at 98, 101 and 104.
        const int32_t c = (t.top + t.bottom) / 2;
        const int32_t right = t.right - 1;
        for (int32_t d : kDark)
            Widget::Line(context, FWGetStandardColor(2), t.left, c + d, right, c + d);
        for (int32_t d : kLight)
            Widget::Line(context, FWGetStandardColor(1), t.left, c + d, right, c + d);
    } else {
        const int32_t c = (t.left + t.right) / 2;
        const int32_t bottom = t.bottom - 1;
        for (int32_t d : kDark)
            Widget::Line(context, FWGetStandardColor(2), c + d, t.top, c + d, bottom);
        for (int32_t d : kLight)
            Widget::Line(context, FWGetStandardColor(1), c + d, t.top, c + d, bottom);
    }
}

// A press inside the view scales pixels to positions: 40 pixels at span 30 and free travel 120 add
// 10. A press outside it counts one position per pixel in the opposite direction, as when content
// is pulled along by the mouse. Either result is held between 0 and the span.
int32_t Scroller::PositionFor(int32_t base, int32_t d, bool pressInView) const
{
    int64_t position = base;
    if (!pressInView)
        position = static_cast<int64_t>(base) - d;
    // A track no longer than the thumb leaves the thumb no room to move, and the position
    // stays where it is.
    else if (fFreeTravel > 0)
        position = base + static_cast<int64_t>(d) * fSpan / fFreeTravel;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(fSpan, position)));
}

void Scroller::Changed(FWDrawContext& context, int32_t newPosition, Callback callback, void* userData,
                       FWViewMessage message)
{
    // The delta needs the old position, and the new one must be stored before drawing and before
    // the callback, which may read it from the scroller. The delta is 0 if a press in the track
    // lands on the current position.
    fDelta = newPosition - fPosition;
    fPosition = newPosition;
    DrawInWindow(&context);
    if (callback)
        callback(fDelta, userData, this);
    else
        ReportChange(this, message);
}

void Scroller::Track(const FWPoint& point, Callback callback, void* userData)
{
    if (fSpan <= 0)
        return;
    FWWindow* window = Window();
    if (!window)
        return;
    const bool vertical = IsVertical();
    auto axis = [vertical](const FWPoint& p) { return static_cast<int32_t>(vertical ? p.v : p.h); };
    const FWPoint start = point;
    FWPoint last = point;
    int32_t base = fPosition;
    // Decided once at the press: the drag keeps its scale and direction even if the mouse later
    // enters or leaves the view.
    const bool inView = Rect().Contains(point);
    FWDrawContext context(window);

    const FWRect thumb = ThumbRect();
    if (inView && !thumb.Contains(point)) {
        // The thumb's centre jumps to the press. With a thumb from 0 to 80 and free travel 120 for
        // span 30, a press at 100 is 60 pixels from the centre and gives position 15, whose thumb
        // runs from 60 to 140. The drag then counts from that new position.
        const int32_t centre = vertical ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
        Changed(context, PositionFor(base, axis(point) - centre, true), callback, userData, 0);
        base = fPosition;
    } else if (!callback) {
        DrawInWindow(&context);
        ReportChange(this, 0);
    }

    // The points are those of the view's parent, as the press came; the window's mouse
    // reading is in window coordinates.
    for (;;) {
        FWPoint waitFrom = last;
        ViewToWindow(waitFrom);
        FWPoint moved;
        if (!window->WaitForDrag(waitFrom, &moved, false, 0))
            break;
        WindowToView(moved);
        // A move across the axis is waited out from where it went, so that the wait does
        // not answer at once again.
        if (axis(moved) != axis(last)) {
            // Measured from the press and not from the previous move, so rounding does not add up:
            // at 4 pixels per position, single-pixel moves would each round to 0, while the fourth
            // pixel from the start gives 1.
            const int32_t next = PositionFor(base, axis(moved) - axis(start), inView);
            if (next != fPosition)
                Changed(context, next, callback, userData, 1);
        }
        last = moved;
    }
    // The closing change and the hit are reported even if the position never moved; a caller with
    // a callback gets neither.
    if (!callback) {
        ReportChange(this, 2);
        ReportHit(this);
    }
}

bool Scroller::MouseDown(FWEvent& event)
{
    FWPoint point = event.local;
    WindowToView(point);
    Track(point, nullptr, nullptr);
    // The press counts as handled even when Track returned at once for want of a span or a window.
    return true;
}

void Scroller::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    // Only the rectangle goes into the generated code; the constructor it calls sets the range
    // back to 20 of 50.
    std::fprintf(file, "\t\tviewArray[%d] = new Scroller(window, rect);\n", static_cast<int>(index));
}

void Scroller::ClassName(FWStr<255>* name) const { name->Set(kClassName); }

// The order of the fields is the record's format and must match Read. Derived values are stored
// too.
void Scroller::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteLong(fPage);
    stream.WriteLong(fTotal);
    stream.WriteLong(fPosition);
    stream.WriteLong(fSpan);
    stream.WriteLong(fDelta);
    stream.WriteLong(fThumbLength);
    stream.WriteLong(fFreeTravel);
    stream.EndClass(kClassName, nullptr, 0);
}

void Scroller::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWView::Read(stream);
    // With another version the fields keep their present values. Otherwise span, thumb length and
    // free travel are taken as stored, not computed again.
    if (version == kVersion) {
        fPage = stream.ReadLong();
        fTotal = stream.ReadLong();
        fPosition = stream.ReadLong();
        fSpan = stream.ReadLong();
        fDelta = stream.ReadLong();
        fThumbLength = stream.ReadLong();
        fFreeTravel = stream.ReadLong();
    }
    stream.EndClass(kClassName, this, sizeof(Scroller));
}

void Scroller::EditSettings()
{
    FWRunSettingsDialog("Scroller", *this);
}
