/*
 * Draws a two-state box with a label and toggles it by following the mouse. MouseDown runs a
 * CheckBoxTracker, which switches the highlight as the pointer crosses the edge and stores the new
 * state through SetState if the press ends inside; MouseDown then performs the action, reports the
 * hit and redraws. SetState passes the state on to the linked views but leaves drawing to its
 * callers. The size follows from the label, so Init, SetLabel and SetPosition all end in SetRect.
 */
#include "CheckBox.h"

#include "FWSettingsDialogs.h"

#include "DiskImage.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "MouseTrack.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "CheckBox";
constexpr int32_t kPaletteImage = 2000;
constexpr int32_t kCheckMark = 5008;
constexpr int32_t kDisabledFace = 5010;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("CheckBox");
    return name;
}

FWRect BoxRect(const FWRect& view)
{
    // The box sits 2 below the view's top: a view at left 10, top 20 gives left 10, top 22, right
    // 22, bottom 34.
    return FWRect(view.left, static_cast<int16_t>(view.top + 2), static_cast<int16_t>(view.left + 12),
                  static_cast<int16_t>(view.top + 14));
}

class CheckBoxTracker : public MouseTrack {
public:
    // The state at the press is kept so that the release toggles from it. fInside starts true
    // because the press landed on the box, and the highlight goes on at once to match.
    explicit CheckBoxTracker(CheckBox* box) : fBox(box), fPressState(box->GetState()), fInside(true)
    {
        fBox->DrawHighlight(true);
    }

    void MouseMoved() override
    {
        // Converted in a copy, so fCurrent keeps its window coordinates.
        FWPoint point = fCurrent;
        fBox->WindowToView(point);
        const bool over = fBox->HitTest(point);
        // Redraws when the pointer crosses the edge, not on each move.
        if (over == fInside)
            return;
        fInside = over;
        fBox->DrawHighlight(over);
    }

    void TrackEnded() override
    {
        // A release outside leaves the state alone. Inside, 0 becomes 1 and any other value
        // becomes 0.
        if (fInside)
            fBox->SetState(fPressState == 0 ? 1 : 0);
    }

    bool Inside() const { return fInside; }

private:
    CheckBox* fBox;
    uint8_t fPressState;
    bool fInside;
};

}  // namespace

CheckBox::CheckBox()
    : fLinkedIDs(), fInvertLinks(false), fState(1), fShadowedLabel(false), fEventHandling(0), fAutoValue(0)
{
}

CheckBox::CheckBox(FWWindow* window, const FWPoint& point, const FWString* label) : CheckBox()
{
    Init(window, &point, label);
}

CheckBox::~CheckBox() = default;

void CheckBox::Init(FWWindow* window, const FWPoint* point, const FWString* label)
{
    // The window and the label have to be in place before SetRect, which measures the label in the
    // window's font. A null label keeps the present text, and a null point stands for a default
    // FWPoint.
    SetWindow(window);
    for (int32_t& id : fLinkedIDs)
        id = 0;
    if (label)
        fLabel.Set(*label);
    const FWPoint at = point ? *point : FWPoint();
    const FWRect rect(at.h, at.v, static_cast<int16_t>(at.h + 16), static_cast<int16_t>(at.v + 16));
    FWView::SetRect(rect);
    SetRect(rect);
}

void CheckBox::SetRect(const FWRect& rect)
{
    // The right and bottom passed in are ignored: a label 40 wide gives a view 56 wide and 16
    // high.
    const int32_t width = Widget::TextWidth(Widget::WindowFont(Window()), fLabel);
    FWView::SetRect(FWRect(rect.left, rect.top, static_cast<int16_t>(rect.left + width + 16),
                           static_cast<int16_t>(rect.top + 16)));
}

void CheckBox::SetState(uint8_t state)
{
    // Stored before the window test, so a box without a window still keeps its state and merely
    // skips its links.
    fState = state;
    FWWindow* window = Window();
    if (!window)
        return;
    // State 1 enables plain links and disables inverted ones; state 0 does the reverse.
    const bool disabled = fInvertLinks ? state != 0 : state == 0;
    for (int32_t id : fLinkedIDs)
        if (id != 0)
            window->ViewMngr().SetViewDisabled(id, disabled);
}

void CheckBox::SetLabel(const FWString& label)
{
    fLabel.Set(label);
    // The width depends on the text, so the view is resized from its present left and top.
    SetRect(Rect());
}

void CheckBox::SetPosition(const FWPoint& point)
{
    SetRect(FWRect(point.h, point.v, static_cast<int16_t>(point.h + 16), static_cast<int16_t>(point.v + 16)));
}

void CheckBox::SetLinkedID(int32_t slot, int32_t id)
{
    if (slot >= 0 && slot < kLinkCount)
        fLinkedIDs[slot] = id;
}

int32_t CheckBox::GetLinkedID(int32_t slot) const
{
    return slot >= 0 && slot < kLinkCount ? fLinkedIDs[slot] : 0;
}

void CheckBox::ResetValue()
{
    // Goes through SetState so that the linked views follow the reset.
    SetState(0);
}

void CheckBox::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWColorsSaver colors(context);
    const FWRect r = Rect();
    if (fShadowedLabel)
        context->DrawShadowedString(r.left + 15, r.bottom - 4, fLabel.CStr(), gFWWhite, gFWBlack, 0, false);
    else
        context->DrawEmbossedString(r.left + 15, r.bottom - 4, fLabel.CStr(), IsDisabled(), 0, false);
    // Drawn from the outside in: a 12 x 12 frame, a 10 x 10 bevel, then 8 x 8 left for the mark or
    // the plain face.
    FWRect box = BoxRect(r);
    context->FrameRect(box, gFWBlack);
    box.Inset(1, 1);
    context->DrawColorBevelRect(box, nullptr);
    box.Inset(1, 1);
    // Tested before the state, so a disabled box shows the same face whether ticked or clear.
    if (IsDisabled()) {
        context->SetBackColor(FWGetStandardColor(0));
        context->EraseRect(&box);
        context->DrawImage(FWViewMngr::SharedImage(kDisabledFace), box);
    } else if (fState != 0) {
        context->DrawImage(FWViewMngr::SharedImage(kCheckMark), box);
    } else {
        context->EraseRect(&box, FWGetStandardColor(0));
    }
}

void CheckBox::DrawHighlight(bool on)
{
    FWWindow* window = Window();
    if (!window)
        return;
    FWDrawContext context(window);
    // This runs outside Draw, so it makes its own context and enters the view's origin itself.
    // LeaveViewOrigin must balance the call.
    EnterViewOrigin();
    context.FrameRect(BoxRect(Rect()), on ? FWColor(255, 255, 255, 0) : gFWBlack);
    LeaveViewOrigin();
}

bool CheckBox::MouseDown(FWEvent& event)
{
    bool inside = false;
    {
        CheckBoxTracker tracker(this);
        tracker.Begin(Window(), event.local);
        tracker.Track();
        inside = tracker.Inside();
    }
    // A release outside performs no action and reports no hit.
    if (inside) {
        PerformAction();
        ReportHit(this);
    }
    // Needed after a release inside because SetState draws nothing, and the highlight touches no
    // more than the frame.
    if (FWWindow* window = Window()) {
        FWDrawContext context(window);
        DrawInWindow(&context);
    }
    return true;
}

FWView* CheckBox::Duplicate(const FWPoint& offset)
{
    const FWRect r = Rect();
    const FWPoint point(static_cast<int16_t>(r.left + offset.h), static_cast<int16_t>(r.top + offset.v));
    CheckBox* copy = new CheckBox;
    copy->Init(Window(), &point, &fLabel);
    return copy;
}

void CheckBox::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    const FWRect r = Rect();
    // Left and top are enough, because the constructor works out the size from the label.
    std::fprintf(file, "\t\tpoint.Set(%d, %d);\n", r.left, r.top);
    Widget::PrintString(file, "string", fLabel);
    std::fprintf(file, "\t\tviewArray[%d] = new CheckBox(window, point, &string);\n", static_cast<int>(index));
}

void CheckBox::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
int32_t CheckBox::ConstrainHandle(int32_t) { return 9; }
const FWString& CheckBox::Name() const { return DisplayName(); }
DiskImage* CheckBox::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void CheckBox::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    // The base class's part comes first, and Read must take the fields in this same order.
    FWView::Write(stream);
    stream.WriteString(fLabel);
    for (int32_t id : fLinkedIDs)
        stream.WriteLong(id);
    stream.WriteChar(fInvertLinks ? 1 : 0);
    stream.WriteChar(static_cast<char>(fState));
    stream.WriteChar(fShadowedLabel ? 1 : 0);
    stream.EndClass(kClassName, nullptr, 0);
}

void CheckBox::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWView::Read(stream);
    if (version == kVersion) {
        stream.ReadCString(fLabel);
        for (int32_t& id : fLinkedIDs)
            id = stream.ReadLong();
        fInvertLinks = stream.ReadChar() != 0;
        // Any nonzero byte becomes 1. The field is set directly, not through SetState, so reading
        // does not touch the linked views.
        fState = stream.ReadChar() != 0 ? 1 : 0;
        fShadowedLabel = stream.ReadChar() != 0;
    }
    stream.EndClass(kClassName, this, sizeof(CheckBox));
}

void CheckBox::GSetState(FWWindow* window, int32_t id, uint8_t state, FWDrawContext* context)
{
    CheckBox* box = Widget::Find<CheckBox>(window, id);
    if (!box)
        return;
    box->SetState(state);
    if (Widget::ShouldDrawNow(box, context))
        box->DrawInWindow(context);
}

uint8_t CheckBox::GGetState(FWWindow* window, int32_t id, FWView* view)
{
    CheckBox* box = Widget::FindOrGiven<CheckBox>(window, id, view);
    // A missing box answers 0, the same as a clear one.
    return box ? box->fState : 0;
}

void CheckBox::EditSettings()
{
    FWRunSettingsDialog("CheckBox", *this);
}
