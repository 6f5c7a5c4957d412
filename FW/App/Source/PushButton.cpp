/*
 * Draws a push button with an optional label and icon, follows a mouse press on it, and stores,
 * copies and prints its settings. Layout and drawing are separate: LayoutContents works out the
 * icon rectangle, text origin and text limit, and Draw only uses them. A press goes through a
 * tracker that flips the pressed flag and redraws; MouseDown then reports the hit. The layout
 * measures the label in the window's font and needs the icon's size, so Init and Read call SetRect
 * after window, label and icon are in place.
 */
#include "PushButton.h"

#include "FWSettingsDialogs.h"

#include "DiskImage.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWFontSaver.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "MouseTrack.h"
#include "SerialStream.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

#include <algorithm>

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "PushButton";
constexpr int32_t kFlashTicks = 6;
constexpr int32_t kPaletteImage = 2009;

const uint32_t kIconTypes[] = {FWResMakeType("argb"), FWResMakeType("cicn"), FWResMakeType("PICT")};

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("PushButton");
    return name;
}

FWColor Standard(int32_t n) { return FWGetStandardColor(n); }

int16_t Max16(int16_t a, int16_t b) { return a > b ? a : b; }

// Follows the mouse for one press: the button is drawn pressed while the mouse is over it.
class PushButtonTracker : public MouseTrack {
public:
    // A press flips the flag rather than setting it, so a toggle that was on goes up. The press is
    // taken to begin inside the button, hence fInside starts true and the first drawing happens
    // here, before the mouse moves.
    explicit PushButtonTracker(PushButton* button)
        : fButton(button), fInitial(button->IsPressed()), fInside(true)
    {
        fButton->SetPressed(!fInitial);
        fButton->DrawNow();
    }

    // Each crossing of the button's edge flips the flag once, so leaving brings back the state
    // from before the press and returning shows the pressed look again. Moves that cross no edge
    // draw nothing.
    void MouseMoved() override
    {
        FWPoint point = fCurrent;
        fButton->WindowToView(point);
        const bool over = fButton->HitTest(point);
        if (over != fInside) {
            fButton->SetPressed(!fButton->IsPressed());
            fButton->DrawNow();
            fInside = over;
        }
    }

    // Outside, the last crossing has already put the old state back. Inside, a toggle keeps the
    // flipped flag as its new value, while a plain button comes up again.
    void TrackEnded() override
    {
        if (fInside && !fButton->IsToggle()) {
            fButton->SetPressed(false);
            fButton->DrawNow();
        }
    }

    bool Inside() const { return fInside; }

private:
    PushButton* fButton;
    bool fInitial;
    bool fInside;
};

}  // namespace

PushButton::PushButton()
    : fStyle(0), fToggle(0), fIconPosition(kIconLeft), fAlignment(kCentred), fIconID(0),
      fIcon(nullptr), fPressed(false), fBold(false), fTextLimit(0)
{
}

PushButton::PushButton(FWWindow* window, const FWRect& rect, const FWString* label, int32_t iconID) : PushButton()
{
    Init(window, rect, label, iconID);
}

PushButton::~PushButton()
{
    ReleaseIcon();
}

void PushButton::Init(FWWindow* window, const FWRect& rect, const FWString* label, int32_t iconID)
{
    SetWindow(window);
    // The base version stores the rectangle without a layout, since label and icon are not there
    // yet; the SetRect at the end applies the least size and lays out once.
    FWView::SetRect(rect);
    if (label)
        fLabel.Set(*label);
    SetIcon(iconID);
    SetRect(rect);
}

void PushButton::InitStandard(FWWindow* window, const FWRect& rect, const FWString* label, int32_t iconID,
                              int16_t width, int16_t height, const char* defaultLabel)
{
    // The qualified call does not dispatch to a subclass, so an overriding Init can call
    // InitStandard without recursion.
    PushButton::Init(window, rect, label, iconID);
    FWRect r = Rect();
    if (r.Width() < 10)
        r.right = static_cast<int16_t>(r.left + width);
    if (r.Height() < 10)
        r.bottom = static_cast<int16_t>(r.top + height);
    // Stored without a layout, because SetBold at the end lays out with the final rectangle, label
    // and weight.
    FWView::SetRect(r);
    if (!label)
        fLabel.Set(defaultLabel);
    SetBold(true);
}

void PushButton::ReleaseIcon()
{
    Widget::ReleaseImage(fIcon);
    fIcon = nullptr;
}

// The ID is kept as given, even below 1. fIconRect still describes the previous icon until
// LayoutContents runs, so a caller that changes the icon of a placed button has to lay it out.
void PushButton::SetIcon(int32_t iconID)
{
    ReleaseIcon();
    fIconID = iconID;
    if (iconID < 1)
        return;
    fIcon = iconID == Widget::kPlaceholderID ? Widget::AcquirePlaceholder()
                                             : Widget::FindImage(iconID, kIconTypes, 3);
}

// No position in LayoutContents depends on the style, so a redraw is enough.
void PushButton::SetStyle(int32_t style)
{
    fStyle = style;
    Invalidate();
}

void PushButton::SetAlignment(int32_t alignment)
{
    fAlignment = alignment;
    LayoutContents();
}

void PushButton::SetIconPosition(int32_t position)
{
    fIconPosition = position;
    LayoutContents();
}

void PushButton::SetBold(bool bold)
{
    fBold = bold;
    LayoutContents();
}

void PushButton::SetLabel(const FWString& label)
{
    fLabel.Set(label);
    LayoutContents();
}

void PushButton::SetRect(const FWRect& rect)
{
    FWRect r = rect;
    if (r.Width() < 7)
        r.right = static_cast<int16_t>(r.left + 20);
    if (r.Height() < 7)
        r.bottom = static_cast<int16_t>(r.top + 20);
    FWView::SetRect(r);
    LayoutContents();
}

// The text box t and icon box i are first arranged against each other from 0, 0, then the block
// around both is placed by the alignment. Example: text 60 by 12, icon 16 by 16 on the left, view
// 100 by 30 at 0, 0, aligned left. The text moves to 20..80 across and 2..14 down; the block, 80
// by 16, goes to 4, 7; the text origin becomes 24, 18 and the limit 84.
void PushButton::LayoutContents()
{
    const bool hasLabel = fLabel.Length() > 0;
    if (!hasLabel && !fIcon) {
        Invalidate();
        return;
    }
    FWRect t;
    if (hasLabel) {
        FWFont font = Widget::WindowFont(Window());
        font.SetBold(fBold);
        int32_t ascent = 0, descent = 0, leading = 0;
        FWFont::GetMetrics(font, ascent, descent, leading);
        t.Set(0, 0, static_cast<int16_t>(Widget::TextWidth(font, fLabel)), static_cast<int16_t>(ascent + descent));
    }
    FWRect i;
    if (fIcon)
        i.Set(0, 0, static_cast<int16_t>(fIcon->GetWidth()), static_cast<int16_t>(fIcon->GetHeight()));

    switch (fIconPosition) {
    case kIconAbove:
    case kIconBelow: {
        if (fIconPosition == kIconAbove)
            t.Offset(0, static_cast<int16_t>(i.Height() + 4));
        else
            i.Offset(0, static_cast<int16_t>(t.Height() + 4));
        // One reference picks the box to shift; comparing addresses gives the other, on which it
        // is centred. An icon 16 wide with a text 60 wide moves right by 30 - 8 = 22.
        FWRect& narrower = t.Width() < i.Width() ? t : i;
        const FWRect& wider = &narrower == &t ? i : t;
        narrower.Offset(static_cast<int16_t>(wider.Width() / 2 - narrower.Width() / 2), 0);
        break;
    }
    // Any position other than above, below or right is treated as left.
    default: {
        if (fIconPosition == kIconRight)
            i.Offset(static_cast<int16_t>(t.Width() + 4), 0);
        else
            t.Offset(static_cast<int16_t>(i.Width() + 4), 0);
        FWRect& lower = t.Height() < i.Height() ? t : i;
        const FWRect& higher = &lower == &t ? i : t;
        lower.Offset(0, static_cast<int16_t>(higher.Height() / 2 - lower.Height() / 2));
        break;
    }
    }

    const FWRect view = Rect();
    FWRect c(0, 0, Max16(t.right, i.right), Max16(t.bottom, i.bottom));
    const int16_t centreH = static_cast<int16_t>(view.left + view.Width() / 2 - c.Width() / 2);
    const int16_t centreV = static_cast<int16_t>(view.top + view.Height() / 2 - c.Height() / 2);
    switch (fAlignment) {
    case kCentred: c.CenterIn(view); break;
    case kLeft: c.MoveTo(static_cast<int16_t>(view.left + 4), centreV); break;
    case kTop: c.MoveTo(centreH, static_cast<int16_t>(view.top + 4)); break;
    case kRight: c.MoveTo(static_cast<int16_t>(view.right - 4 - c.Width()), centreV); break;
    case kBottom: c.MoveTo(centreH, static_cast<int16_t>(view.bottom - 4 - c.Height())); break;
    default: break;
    }
    t.Offset(c.left, c.top);
    i.Offset(c.left, c.top);
    fIconRect = fIcon ? i : FWRect();

    if (hasLabel) {
        // A label too wide for the view is held between margins of 4: a text box at -24..56 in a
        // view 0..60 gives origin 4 and limit 56, which leaves Draw 52 pixels.
        fTextOrigin.h = std::max<int16_t>(t.left, static_cast<int16_t>(view.left + 4));
        fTextLimit = std::min<int32_t>(t.right, view.right - 4);
        fTextOrigin.v = static_cast<int16_t>(view.Height() < 16 ? t.bottom - 2 : t.bottom - 3);
    }
    Invalidate();
}

void PushButton::DrawNow()
{
    FWWindow* window = Window();
    if (!window)
        return;
    FWDrawContext context(window);
    DrawInWindow(&context);
}

// The start point is passed unconverted because the tracker converts the points it tests. The hit
// follows the tracking, so a toggle already has its new state when ReportHit runs. A release
// outside reports nothing but still returns true.
bool PushButton::MouseDown(FWEvent& event)
{
    PushButtonTracker tracker(this);
    tracker.Begin(Window(), event.local);
    tracker.Track();
    if (tracker.Inside())
        ReportHit(this);
    return true;
}

// Leaves the flag false whatever it was before.
void PushButton::Activate()
{
    fPressed = true;
    DrawNow();
    FWDelayTicks(kFlashTicks);
    fPressed = false;
    DrawNow();
}

// Style, toggle, alignment and icon position go straight into the fields, because SetBold, called
// last, lays out with them. The pressed state is not copied.
FWView* PushButton::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    PushButton* copy = new PushButton;
    copy->Init(Window(), rect, &fLabel, fIconID);
    copy->fStyle = fStyle;
    copy->fToggle = fToggle;
    copy->fAlignment = fAlignment;
    copy->fIconPosition = fIconPosition;
    copy->SetBold(fBold);
    return copy;
}

void PushButton::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    Widget::PrintString(file, "string", fLabel);
    // Only rectangle, label and icon ID carry over; the other settings get the constructor's
    // defaults in the generated program.
    std::fprintf(file, "\t\tviewArray[%d] = new PushButton(window, rect, &string, %d);\n", static_cast<int>(index),
                 static_cast<int>(fIconID));
}

// r is a copy, so shrinking it for the default ring moves the frame inwards without touching the
// button's rectangle. The ring is drawn whatever the style.
void PushButton::DrawFrame(FWDrawContext* context, FWRect r)
{
    if (IsDefault()) {
        FWRect ring = r;
        ring.Inset(1, 1);
        context->PaintRect(&ring, Standard(5));
        // Right and bottom lie one past the last pixel: for r 0..70 the ring is 1..69, so its
        // lines run at 0 and 69, the outermost columns of r.
        const int32_t left = ring.left - 1, top = ring.top - 1, right = ring.right, bottom = ring.bottom;
        context->SetForeColor(Standard(1));
        context->MoveTo(left, bottom - 3);
        context->LineTo(left, top + 3);
        context->LineTo(left + 3, top);
        context->LineTo(right - 3, top);
        context->SetForeColor(Standard(2));
        context->MoveTo(right, top + 3);
        context->LineTo(right, bottom - 3);
        context->LineTo(right - 3, bottom);
        context->LineTo(left + 3, bottom);
        r.Inset(3, 3);
    }
    const FWColor outline = IsDisabled() ? Standard(10) : gFWBlack;
    const int32_t L = r.left, T = r.top;
    if (fStyle == 0) {
        FWRect face = r;
        face.Inset(2, 2);
        context->EraseRect(&face, Standard(fPressed ? 5 : 0));
        int32_t R = r.right - 1, B = r.bottom - 1;
        using Widget::Line;
        using Widget::Pixel;
        // The lines stop 2 pixels short of each corner and one pixel set in diagonally joins them,
        // which cuts the corners. The pressed state changes colour numbers below but no
        // coordinates.
        Line(context, outline, L + 2, T, R - 2, T);
        Line(context, outline, L + 2, B, R - 2, B);
        Line(context, outline, L, T + 2, L, B - 2);
        Line(context, outline, R, T + 2, R, B - 2);
        Pixel(context, outline, L + 1, T + 1);
        Pixel(context, outline, R - 1, T + 1);
        Pixel(context, outline, L + 1, B - 1);
        Pixel(context, outline, R - 1, B - 1);
        const bool p = fPressed;
        const FWColor light = Standard(p ? 2 : 1);
        Line(context, light, L + 2, T + 1, R - 3, T + 1);
        Line(context, light, L + 1, T + 2, R - 4, T + 2);
        Line(context, light, L + 1, T + 3, L + 1, B - 3);
        Line(context, light, L + 2, T + 3, L + 2, B - 4);
        const FWColor dark = Standard(p ? 0 : 2);
        Line(context, dark, L + 4, B - 2, R - 1, B - 2);
        Line(context, dark, L + 3, B - 1, R - 2, B - 1);
        Line(context, dark, R - 2, B - 3, R - 2, T + 4);
        Line(context, dark, R - 1, B - 3, R - 1, T + 3);
        const FWColor c3 = Standard(p ? 1 : 3);
        Pixel(context, c3, R - 1, T + 2);
        Pixel(context, c3, R - 2, T + 3);
        Pixel(context, c3, L + 2, B - 1);
        Pixel(context, c3, L + 3, B - 2);
        Pixel(context, Standard(p ? 8 : 4), R - 3, B - 3);
        const FWColor c5 = Standard(p ? 8 : 5);
        Pixel(context, c5, R - 2, T + 2);
        Pixel(context, c5, L + 2, B - 2);
        const FWColor c6 = Standard(p ? 7 : 6);
        Pixel(context, c6, R - 3, T + 3);
        Pixel(context, c6, L + 3, B - 3);
        const FWColor c7 = Standard(p ? 6 : 7);
        Pixel(context, c7, R - 2, T + 1);
        Pixel(context, c7, R - 3, T + 2);
        Pixel(context, c7, L + 1, B - 2);
        Pixel(context, c7, L + 2, B - 3);
        Pixel(context, Standard(p ? 6 : 8), L + 3, T + 3);
        // From here R and B equal r.right and r.bottom, so this last edge falls mostly one pixel
        // outside r. On a default button that is still within the ring, since r was inset by 3.
        R += 1;
        B += 1;
        const FWColor back = Standard(0);
        Line(context, back, L + 3, B, R - 3, B);
        Pixel(context, back, R - 2, B - 1);
        Pixel(context, back, R - 1, B - 2);
        Line(context, back, R, B - 3, R, T + 3);
    } else if (fStyle == 1) {
        FWRect inner = r;
        inner.Inset(1, 1);
        context->FrameRect(inner, Standard(0));
        if (fPressed)
            context->DrawBevelRect(inner, false);
        else
            context->DrawColorBevelRect(inner, nullptr);
        const int32_t R = r.right - 1, B = r.bottom - 1;
        Widget::Line(context, outline, L + 1, T, R - 1, T);
        Widget::Line(context, outline, R, T + 1, R, B - 1);
        Widget::Line(context, outline, R - 1, B, L + 1, B);
        Widget::Line(context, outline, L, B - 1, L, T + 1);
    }
}

void PushButton::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    {
        FWColorsSaver colors(context);
        DrawFrame(context, Rect());
    }
    if (fIcon) {
        FWRect area = fIconRect;
        if (fPressed)
            area.Offset(1, 1);
        context->DrawImage(fIcon, area);
        if (IsDisabled()) {
            const FWColor back = Standard(0);
            context->BlendRect(area, 0.3, back, nullptr);
        }
    }
    if (fLabel.Length() > 0) {
        FWFontSaver fontSaver(context);
        // The layout measured the label in the window's font, so the stored limit fits only while
        // the context carries that same font; just the weight is set here.
        FWFont font = context->GetFont();
        font.SetBold(fBold);
        context->SetFont(font);
        int32_t h = fTextOrigin.h, v = fTextOrigin.v;
        if (fPressed) {
            ++h;
            ++v;
        }
        // The label keeps 4 pixels from the outline on either side: a label wider than
        // that is cut at the text limit rather than drawn over the frame.
        const int32_t limit = fTextOrigin.h < fTextLimit ? fTextLimit - fTextOrigin.h : 1;
        // The room is counted from the unshifted origin, so a pressed label, drawn 1 right and
        // down, is cut at the same length. Origin 24 and limit 84 give 60; with no room left it is
        // 1, never 0 or less.
        context->DrawEmbossedString(h, v, fLabel.CStr(), IsDisabled(), limit, false);
    }
}

void PushButton::ClassName(FWStr<255>* name) const { name->Set(kClassName); }

const FWString& PushButton::Name() const { return DisplayName(); }

DiskImage* PushButton::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

// Read takes the fields in this same order, v before h, so the two must change together. Style,
// toggle, icon position and alignment are one byte each and come back signed, so they survive only
// from -128 to 127.
void PushButton::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteChar(static_cast<char>(fStyle));
    stream.WriteChar(static_cast<char>(fToggle));
    stream.WriteChar(static_cast<char>(fIconPosition));
    stream.WriteChar(static_cast<char>(fAlignment));
    stream.WriteLong(fIconID);
    Widget::WriteRect(stream, fIconRect);
    stream.WriteChar(fPressed ? 1 : 0);
    stream.WriteString(fLabel);
    stream.WriteChar(fBold ? 1 : 0);
    stream.WriteShort(fTextOrigin.v);
    stream.WriteShort(fTextOrigin.h);
    stream.WriteLong(fTextLimit);
    stream.EndClass(kClassName, nullptr, 0);
}

void PushButton::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    FWView::Read(stream);
    if (version == kVersion) {
        fStyle = static_cast<signed char>(stream.ReadChar());
        fToggle = static_cast<signed char>(stream.ReadChar());
        fIconPosition = static_cast<signed char>(stream.ReadChar());
        fAlignment = static_cast<signed char>(stream.ReadChar());
        fIconID = stream.ReadLong();
        Widget::ReadRect(stream, fIconRect);
        fPressed = stream.ReadChar() != 0;
        stream.ReadCString(fLabel);
        fBold = stream.ReadChar() != 0;
        fTextOrigin.v = stream.ReadShort();
        fTextOrigin.h = stream.ReadShort();
        fTextLimit = stream.ReadLong();
    }
    stream.EndClass(kClassName, this, sizeof(PushButton));
    // The record holds the icon's ID, not its image, so the image is fetched again, and before
    // SetRect, whose layout needs its size.
    SetIcon(fIconID);
    SetRect(Rect());
}

// Returns the state the button now has, so false means either up or not found. A change that is
// not drawn here is not invalidated either and shows at the next drawing.
bool PushButton::GSetPressed(FWWindow* window, int32_t id, bool state, FWDrawContext* context)
{
    PushButton* button = Widget::Find<PushButton>(window, id);
    if (!button)
        return false;
    if (button->fPressed == state)
        return state;
    button->fPressed = state;
    if (Widget::ShouldDrawNow(button, context))
        button->DrawInWindow(context);
    return state;
}

bool PushButton::GGetPressed(FWWindow* window, int32_t id, FWView* view)
{
    PushButton* button = Widget::FindOrGiven<PushButton>(window, id, view);
    return button && button->fPressed;
}

void PushButton::EditSettings()
{
    FWRunSettingsDialog("PushButton", *this);
}
