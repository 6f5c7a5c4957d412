/*
 * Implements a branching control that draws a frame in one of several styles, with a caption laid
 * out and drawn in the two etched ones. SetRect is the centre: it derives the frame, inner and
 * caption rectangles from the outer one, and Init and SetLabel both go through it. Draw uses the
 * stored frame and caption geometry without recomputing it, so a change to style, label position
 * or caption text needs another SetRect. Write and Read carry that geometry along with the
 * settings, so loading does not lay the control out again.
 */
#include "Group.h"

#include "FWSettingsDialogs.h"

#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "Group";
constexpr int32_t kPaletteImage = 2007;

// Built on first call and kept for the life of the program, so Name can return a reference to it.
const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("Group");
    return name;
}

bool IsEtched(int32_t style)
{
    return style == Group::kEtchedIn || style == Group::kEtchedOut;
}

}  // namespace

// fSkipUpdate starts true so that the first SetRect, normally the one in Init, does not call
// UpdateBranches.
Group::Group() : fLabelPosition(kTopLeft), fStyle(kColorBevel), fSkipUpdate(true) {}

Group::Group(FWWindow* window, const FWRect& rect, const FWString* caption, LabelPosition position, Style style)
    : Group()
{
    Init(window, rect, caption, position, style);
}

Group::~Group() = default;

void Group::Init(FWWindow* window, const FWRect& rect, const FWString* caption, int32_t position, int32_t style)
{
    // SetRect comes last because it measures the caption in this window's font and reads the
    // style, position and text set here.
    SetWindow(window);
    fStyle = style;
    fLabelPosition = position;
    if (caption)
        fCaption.text.Set(*caption);
    SetRect(rect);
}

bool Group::MouseDown(FWEvent& event)
{
    if (fReportContextHits)
        DispatchHit(this, &event);
    else
        ReportHit(this);
    return true;
}

void Group::SetRect(const FWRect& rect)
{
    FWRect r = rect;
    // A side under 10 becomes 60, not 10: left 20 and right 25 give right 80. This also catches
    // empty and inverted rectangles.
    if (r.Width() < 10)
        r.right = static_cast<int16_t>(r.left + 60);
    if (r.Height() < 10)
        r.bottom = static_cast<int16_t>(r.top + 60);
    FWView::SetRect(r);
    fFrameRect = r;
    if (fCaption.text.Length() > 0 && IsEtched(fStyle)) {
        const int32_t w = Widget::TextWidth(Widget::WindowFont(Window()), fCaption.text);
        int32_t h = r.left + 12;
        switch (fLabelPosition) {
        case kTopCentre:
        case kBottomCentre:
            // The sum is done in floating point and truncated once: left 10, width 100 and text
            // width 31 give 44.5, stored as 44.
            h = static_cast<int32_t>(r.left + r.Width() / 2.0 - w / 2.0);
            break;
        case kTopRight:
        case kBottomRight:
            h = r.right - w - 12;
            break;
        default:
            break;
        }
        int32_t v = 0;
        // Relies on the top positions having values no greater than kTopRight. With r.top 100, the
        // baseline is 110, the caption background spans 100 to 110 and the frame starts at 105, so
        // its top edge passes behind the text.
        if (fLabelPosition <= kTopRight) {
            v = r.top + 10;
            fFrameRect.top = static_cast<int16_t>(fFrameRect.top + 5);
        } else {
            v = r.bottom - 2;
            fFrameRect.bottom = static_cast<int16_t>(fFrameRect.bottom - 5);
        }
        fCaption.position = FWPoint(static_cast<int16_t>(h), static_cast<int16_t>(v));
        fCaptionBackground = FWRect(static_cast<int16_t>(h - 3), static_cast<int16_t>(v - 10),
                                    static_cast<int16_t>(h + 3 + w), static_cast<int16_t>(v));
    }
    const int16_t inset = fStyle == kColorBevel || fStyle == kBevel ? 1 : 2;
    fInnerRect = fFrameRect;
    fInnerRect.Inset(inset, inset);
    fInnerRect.right = static_cast<int16_t>(fInnerRect.right - 1);
    fInnerRect.bottom = static_cast<int16_t>(fInnerRect.bottom - 1);
    // The flag works once: the call that finds it set clears it, and later calls update the
    // branches.
    if (fSkipUpdate)
        fSkipUpdate = false;
    else
        UpdateBranches();
}

void Group::SetLabel(const FWString& text)
{
    fCaption.text.Set(text);
    // Passing the outer rectangle again refits the caption to the new text. The frame restarts
    // from that rectangle, so its 5-pixel shift does not add up over repeated calls.
    SetRect(Rect());
}

void Group::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWColorsSaver colors(context);
    if (GetBranchCount() > 1) {
        const FWRect all = Rect();
        context->EraseRect(&all, FWGetStandardColor(0));
    }
    switch (fStyle) {
    case kColorBevel:
        context->DrawColorBevelRect(fFrameRect, nullptr);
        break;
    case kBevel:
        context->DrawBevelRect(fFrameRect, false);
        break;
    case kFramedBevel: {
        context->DrawBevelRect(fFrameRect, false);
        FWRect inner = fFrameRect;
        inner.Inset(1, 1);
        context->FrameRect(inner, gFWBlack);
        break;
    }
    case kDrawnByWindow:
        // The framework's windows draw nothing here.
        break;
    case kEtchedIn:
    case kEtchedOut: {
        const FWColor first = FWGetStandardColor(fStyle == kEtchedIn ? 2 : 1);
        const FWColor second = FWGetStandardColor(fStyle == kEtchedIn ? 1 : 2);
        FWRect f = fFrameRect;
        // Shrinking by one leaves room for the second colour's outer lines: with fFrameRect.right
        // at 100, f.right is 99 and the line drawn there still lies inside the frame.
        f.right = static_cast<int16_t>(f.right - 1);
        f.bottom = static_cast<int16_t>(f.bottom - 1);
        context->FrameRect(f, first);
        context->SetForeColor(second);
        context->MoveTo(f.right - 2, f.top + 1);
        context->LineTo(f.left + 1, f.top + 1);
        context->LineTo(f.left + 1, f.bottom - 2);
        context->MoveTo(f.left, f.bottom);
        context->LineTo(f.right, f.bottom);
        context->LineTo(f.right, f.top);
        if (fCaption.text.Length() > 0) {
            // Must follow the frame lines, since it clears the stretch of edge that would
            // otherwise run through the caption.
            context->EraseRect(&fCaptionBackground, FWGetStandardColor(0));
            context->DrawEmbossedString(fCaption.position.h, fCaption.position.v, fCaption.text.CStr(),
                                        IsDisabled(), 0, false);
        }
        break;
    }
    default:
        break;
    }
}

FWView* Group::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    Group* copy = new Group;
    // Only settings are passed on; Init works out the copy's rectangles afresh from the offset
    // one. Branches are not duplicated here.
    copy->Init(Window(), rect, &fCaption.text, fLabelPosition, fStyle);
    return copy;
}

void Group::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    // The rectangle and string go out first because the constructor line printed below refers to
    // them by name.
    Widget::PrintRect(file, Rect());
    Widget::PrintString(file, "string", fCaption.text);
    std::fprintf(file,
                 "\t\tviewArray[%d] = new Group(window, rect, &string, (Group::LabelPosition) %d, (Group::Style) %d);\n",
                 static_cast<int>(index), static_cast<int>(fLabelPosition), static_cast<int>(fStyle));
}

void Group::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& Group::Name() const { return DisplayName(); }
DiskImage* Group::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void Group::Write(SerialStream& stream)
{
    // The order and width of these fields must match Read exactly. The two zero longs hold no
    // state, but Read consumes them to reach the final flag.
    stream.WriteVersion(kClassName, kVersion);
    FWBranchingControl::Write(stream);
    stream.WriteChar(static_cast<char>(fLabelPosition));
    stream.WriteChar(static_cast<char>(fStyle));
    Widget::WriteRect(stream, fInnerRect);
    Widget::WriteRect(stream, fCaptionBackground);
    Widget::WriteRect(stream, fFrameRect);
    fCaption.Write(stream);
    stream.WriteLong(0);
    stream.WriteLong(0);
    stream.WriteChar(fSkipUpdate ? 1 : 0);
    stream.EndClass(kClassName, nullptr, 0);
}

void Group::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    FWBranchingControl::Read(stream);
    if (version == kVersion) {
        // Going through signed char keeps a negative value negative where plain char is unsigned;
        // a stored -1 would otherwise come back as 255.
        fLabelPosition = static_cast<signed char>(stream.ReadChar());
        fStyle = static_cast<signed char>(stream.ReadChar());
        Widget::ReadRect(stream, fInnerRect);
        Widget::ReadRect(stream, fCaptionBackground);
        Widget::ReadRect(stream, fFrameRect);
        fCaption.Read(stream);
        stream.ReadLong();
        stream.ReadLong();
        fSkipUpdate = stream.ReadChar() != 0;
    }
    stream.EndClass(kClassName, this, sizeof(Group));
}

void Group::EditSettings()
{
    FWRunSettingsDialog("Group", *this);
}
