/*
 * Shows a column of radio buttons with optional captions, tracks a press on one of them, and
 * stores the set. Two parallel arrays, records and captions, share the length fCount, and the
 * caption array may be null. SetRect computes the rectangles and caption positions from the top
 * left corner, the count and the label width, so it has to follow a change of buttons. A press
 * runs through RadioTracker, which draws single button images and calls SetButton on a release
 * inside; SetButton also switches the views linked to the old and new button.
 */
#include "RadioButtonSet.h"

#include "FWSettingsDialogs.h"

#include "DiskImage.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "MouseTrack.h"
#include "PositionedLabel.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <memory>

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "RadioButtonSet";
constexpr int32_t kPaletteImage = 2010;
constexpr int32_t kRowHeight = 14;
constexpr int32_t kDisabledImage = 5003;
constexpr int32_t kSelectedImage = 5005;
constexpr int32_t kUnselectedImage = 5006;
constexpr int32_t kPressedImage = 5007;
// A button's record, then at least its caption's point and zero byte.
constexpr int32_t kLeastButtonBytes = RadioButtonSet::kButtonRecordBytes + 4 + 1;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("RadioButtonSet");
    return name;
}

// The button records lie in the record in the byte order of the machines the format was
// made on (little-endian), field by field, whatever the stream's own order.
void PutLittle16(uint8_t*& out, int16_t value)
{
    // Shifting an unsigned copy gives a negative value its two's complement bytes: -2 goes out as
    // FE FF. The pointer is passed by reference and moves on, so calls can follow one another.
    const uint16_t v = static_cast<uint16_t>(value);
    *out++ = static_cast<uint8_t>(v);
    *out++ = static_cast<uint8_t>(v >> 8);
}

void PutLittle32(uint8_t*& out, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        *out++ = static_cast<uint8_t>(v >> shift);
}

int16_t GetLittle16(const uint8_t*& in)
{
    const uint16_t v = static_cast<uint16_t>(in[0] | (in[1] << 8));
    in += 2;
    return static_cast<int16_t>(v);
}

int32_t GetLittle32(const uint8_t*& in)
{
    // Each byte becomes unsigned 32 bits before its shift; as a plain int, a top byte of 80 hex or
    // more would be shifted into the sign bit.
    const uint32_t v = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                       (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
    in += 4;
    return static_cast<int32_t>(v);
}

void PutRect(uint8_t*& out, const FWRect& r)
{
    PutLittle16(out, r.top);
    PutLittle16(out, r.left);
    PutLittle16(out, r.bottom);
    PutLittle16(out, r.right);
}

FWRect GetRect(const uint8_t*& in)
{
    FWRect r;
    // Separate statements fix the reading order; C++ leaves the evaluation order of constructor
    // arguments open.
    r.top = GetLittle16(in);
    r.left = GetLittle16(in);
    r.bottom = GetLittle16(in);
    r.right = GetLittle16(in);
    return r;
}

// Track may be called only if Begin set fStarted: until then there is no context and fPressed is
// -1. The destructor undoes EnterViewOrigin, and its body runs while the context still exists.
class RadioTracker : public MouseTrack {
public:
    explicit RadioTracker(RadioButtonSet* set) : fSet(set) {}
    ~RadioTracker() override
    {
        if (fStarted)
            fSet->LeaveViewOrigin();
    }

    void Begin(FWWindow* window, const FWPoint& start) override
    {
        // Rows are 15 high but start 14 apart, so neighbours share one line. The first match wins:
        // in a set starting at 0, y 14 belongs to button 0, not 1.
        for (int32_t i = 0; i < fSet->GetCount(); ++i) {
            if (fSet->GetRecord(i).row.Contains(start)) {
                fPressed = i;
                break;
            }
        }
        const int32_t selected = fSet->GetButton();
        // A press on no row, or on the selected button, changes nothing.
        if (fPressed < 0 || fPressed == selected || !window)
            return;
        // The selection may name no button, for example 3 in a set of 3. The pressed button then
        // stands in as the previous one, and TrackEnded, finding both equal, redraws no old
        // button.
        fPrevious = selected >= 0 && selected < fSet->GetCount() ? selected : fPressed;
        fStarted = true;
        fContext.reset(new FWDrawContext(window));
        fSet->EnterViewOrigin();
        fSet->DrawButtonImage(fContext.get(), fPressed, kPressedImage);
        MouseTrack::Begin(window, start);
    }

    void MouseMoved() override
    {
        const bool over = fSet->GetRecord(fPressed).row.Contains(fCurrent);
        if (over == fInside)
            return;
        fInside = over;
        fSet->DrawButtonImage(fContext.get(), fPressed, over ? kPressedImage : kUnselectedImage);
        fContext->Flush();
    }

    // The old selection keeps its selected image during the whole press and loses it only here,
    // once a release inside makes the change final.
    void TrackEnded() override
    {
        if (fInside) {
            fSet->SetButton(fPressed);
            fSet->DrawButtonImage(fContext.get(), fPressed, kSelectedImage);
            if (fPrevious != fPressed)
                fSet->DrawButtonImage(fContext.get(), fPrevious, kUnselectedImage);
        } else {
            fSet->DrawButtonImage(fContext.get(), fPressed, kUnselectedImage);
        }
    }

    bool Started() const { return fStarted; }
    bool Inside() const { return fInside; }

private:
    RadioButtonSet* fSet;
    std::unique_ptr<FWDrawContext> fContext;
    int32_t fPressed = -1;
    int32_t fPrevious = -1;
    bool fStarted = false;
    bool fInside = true;
};

}  // namespace

RadioButtonSet::RadioButtonSet()
    : fCount(0), fRecords(nullptr), fLabels(nullptr), fSelected(0), fSpare(0), fLabelWidth(0)
{
}

RadioButtonSet::RadioButtonSet(FWWindow* window, const FWPoint& point, int32_t count, const FWStr<31>* captions)
    : RadioButtonSet()
{
    Init(window, point, count, captions);
}

RadioButtonSet::~RadioButtonSet()
{
    FreeButtons();
}

void RadioButtonSet::FreeButtons()
{
    delete[] fRecords;
    fRecords = nullptr;
    delete[] fLabels;
    fLabels = nullptr;
    fCount = 0;
}

// The count is stored last, so if an allocation throws, the set stays at count 0. The parentheses
// zero the records, and a linkedID of 0 means no linked view. The selection is left as it was;
// ClampSelection is a separate step.
void RadioButtonSet::Allocate(int32_t count, bool withLabels)
{
    FreeButtons();
    if (count < 0)
        count = 0;
    fRecords = new ButtonRecord[static_cast<size_t>(count)]();
    if (withLabels)
        fLabels = new PositionedLabel[static_cast<size_t>(count)];
    fCount = count;
}

// Unchecked: i must be in range and the captions must exist. GetCaption is the checked form.
const PositionedLabel& RadioButtonSet::GetLabel(int32_t i) const
{
    return fLabels[i];
}

// Only the upper end is cut: selection 4 with 3 buttons becomes 2, while a negative one stays.
void RadioButtonSet::ClampSelection()
{
    // A count of 0 leaves the selection at 0, which names no button.
    if (fSelected >= fCount)
        fSelected = fCount > 0 ? fCount - 1 : 0;
}

// Old links and captions are gone afterwards, and the new buttons have no place until SetRect
// runs.
void RadioButtonSet::ReplaceButtons(int32_t count)
{
    Allocate(count, true);
    fLabelWidth = 0;
    ClampSelection();
}

void RadioButtonSet::KeepButtons(int32_t count)
{
    if (count < 0)
        count = 0;
    if (count >= fCount)
        return;
    // The shorter arrays are complete before the old ones are freed, so a failing allocation
    // leaves the set unchanged. The kept records retain their links and rectangles, but the view
    // itself keeps its old height until SetRect runs.
    std::unique_ptr<ButtonRecord[]> records(new ButtonRecord[static_cast<size_t>(count)]());
    std::copy(fRecords, fRecords + count, records.get());
    std::unique_ptr<PositionedLabel[]> labels;
    if (fLabels) {
        labels.reset(new PositionedLabel[static_cast<size_t>(count)]);
        for (int32_t i = 0; i < count; ++i) {
            labels[i].position = fLabels[i].position;
            labels[i].text.Set(fLabels[i].text);
        }
    }
    FreeButtons();
    fRecords = records.release();
    fLabels = labels.release();
    fCount = count;
    ClampSelection();
}

const FWString& RadioButtonSet::GetCaption(int32_t i) const
{
    static const FWStr<31> kEmpty;
    if (!fLabels || i < 0 || i >= fCount)
        return kEmpty;
    return fLabels[i].text;
}

void RadioButtonSet::SetCaption(int32_t i, const FWString& text)
{
    if (i < 0 || i >= fCount)
        return;
    // The first caption given to a set without any creates the whole array. The text is neither
    // measured nor placed here; SetRect sets the positions.
    if (!fLabels)
        fLabels = new PositionedLabel[static_cast<size_t>(fCount)];
    fLabels[i].text.Set(text);
}

void RadioButtonSet::Init(FWWindow* window, const FWPoint& point, int32_t count, const FWStr<255>* captions)
{
    InitWith(window, point, count, captions);
}

void RadioButtonSet::Init(FWWindow* window, const FWPoint& point, int32_t count, const FWStr<31>* captions)
{
    InitWith(window, point, count, captions);
}

template <class Caption>
void RadioButtonSet::InitWith(FWWindow* window, const FWPoint& point, int32_t count, const Caption* captions)
{
    // The window comes first because its font measures the captions, of which there must be at
    // least count. The widest stored caption sets the label width. SetRect reads only the corner,
    // so an empty rectangle is enough.
    SetWindow(window);
    Allocate(count, captions != nullptr);
    fLabelWidth = 0;
    if (captions) {
        const FWFont font = Widget::WindowFont(window);
        for (int32_t i = 0; i < fCount; ++i) {
            fLabels[i].text.Set(captions[i]);
            fLabelWidth = std::max(fLabelWidth, Widget::TextWidth(font, fLabels[i].text));
        }
    }
    SetRect(FWRect(point.h, point.v, point.h, point.v));
}

// The right and bottom of the argument are ignored. Example: 3 buttons with label width 50 at left
// 10, top 20 give a view 10..76 across and 20..62 down. Button 1 then has its top at 34, its image
// at 11..23 by 35..47, its row at 10..77 by 34..49 and its caption at 26, 45.
void RadioButtonSet::SetRect(const FWRect& rect)
{
    const int32_t T = rect.top, L = rect.left, w = fLabelWidth;
    FWView::SetRect(FWRect(static_cast<int16_t>(L), static_cast<int16_t>(T), static_cast<int16_t>(L + w + 16),
                           static_cast<int16_t>(T + kRowHeight * fCount)));
    for (int32_t i = 0; i < fCount; ++i) {
        const int32_t top = T + kRowHeight * i;
        fRecords[i].button = FWRect(static_cast<int16_t>(L + 1), static_cast<int16_t>(top + 1),
                                    static_cast<int16_t>(L + 13), static_cast<int16_t>(top + 13));
        fRecords[i].row = FWRect(static_cast<int16_t>(L), static_cast<int16_t>(top), static_cast<int16_t>(L + w + 17),
                                 static_cast<int16_t>(top + 15));
        if (fLabels)
            fLabels[i].position = FWPoint(static_cast<int16_t>(L + 16), static_cast<int16_t>(top + 11));
    }
}

// An index past the end is stored as fCount, which, like a negative one, selects no button. The
// old link is disabled before the new one is enabled, so a view linked to both ends up enabled.
// Without a window only the selection changes, and the set is not redrawn here.
void RadioButtonSet::SetButton(int32_t index)
{
    if (index > fCount)
        index = fCount;
    const int32_t previous = fSelected;
    fSelected = index;
    FWWindow* window = Window();
    if (!window)
        return;
    FWViewMngr& manager = window->ViewMngr();
    if (previous != index && previous >= 0 && previous < fCount && fRecords[previous].linkedID != 0)
        manager.SetViewDisabled(fRecords[previous].linkedID, true);
    if (index >= 0 && index < fCount && fRecords[index].linkedID != 0)
        manager.SetViewDisabled(fRecords[index].linkedID, false);
}

// Takes effect at the next SetButton; nothing is enabled or disabled here.
void RadioButtonSet::SetLinkedID(int32_t button, int32_t id)
{
    if (button >= 0 && button < fCount)
        fRecords[button].linkedID = id;
}

void RadioButtonSet::ResetValue()
{
    SetButton(0);
}

// In an empty set the last index is -1, so an index of 0 ends up selecting nothing.
void RadioButtonSet::GSetButton(FWWindow* window, int32_t id, int32_t index, FWDrawContext* context)
{
    RadioButtonSet* set = Widget::Find<RadioButtonSet>(window, id);
    if (!set)
        return;
    // The dialogs that name a button by number mean the last one for any number past it.
    if (index > set->fCount - 1)
        index = set->fCount - 1;
    set->SetButton(index);
    if (Widget::ShouldDrawNow(set, context))
        set->DrawInWindow(context);
}

// A result of 0 means either the first button or no set found.
int32_t RadioButtonSet::GGetButton(FWWindow* window, int32_t id, FWView* view)
{
    RadioButtonSet* set = Widget::FindOrGiven<RadioButtonSet>(window, id, view);
    return set ? set->fSelected : 0;
}

void RadioButtonSet::DrawButtonImage(FWDrawContext* context, int32_t i, int32_t imageID)
{
    if (context && i >= 0 && i < fCount)
        context->DrawImage(FWViewMngr::SharedImage(imageID), fRecords[i].button);
}

void RadioButtonSet::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    for (int32_t i = 0; i < fCount; ++i) {
        // A disabled set uses one image for every button, so its selection does not show.
        const int32_t image = IsDisabled() ? kDisabledImage : i == fSelected ? kSelectedImage : kUnselectedImage;
        DrawButtonImage(context, i, image);
        if (fLabels)
            context->DrawEmbossedString(fLabels[i].position.h, fLabels[i].position.v, fLabels[i].text.CStr(),
                                        IsDisabled(), 0, false);
    }
}

bool RadioButtonSet::MouseDown(FWEvent& event)
{
    // The inner scope lets the tracker's destructor restore the origin before the action and the
    // hit run other code. Inside starts out true, so it is read only after a real start; otherwise
    // a press on no row would count as a completed click.
    bool completed = false;
    {
        RadioTracker tracker(this);
        FWPoint point = event.local;
        WindowToView(point);
        tracker.Begin(Window(), point);
        if (tracker.Started()) {
            tracker.Track();
            completed = tracker.Inside();
        }
    }
    if (completed) {
        PerformAction();
        ReportHit(this);
    }
    return true;
}

FWView* RadioButtonSet::Duplicate(const FWPoint& offset)
{
    // The captions pass through an array of fixed size, so buttons beyond kDuplicateLimit are
    // dropped. Selection and linked views are not copied.
    const int32_t count = std::min(fCount, kDuplicateLimit);
    FWStr<31> captions[kDuplicateLimit];
    for (int32_t i = 0; fLabels && i < count; ++i)
        captions[i].Set(fLabels[i].text);
    const FWRect r = Rect();
    RadioButtonSet* copy = new RadioButtonSet;
    copy->Init(Window(), FWPoint(static_cast<int16_t>(r.left + offset.h), static_cast<int16_t>(r.top + offset.v)),
               count, fLabels ? captions : static_cast<const FWStr<31>*>(nullptr));
    return copy;
}

void RadioButtonSet::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    for (int32_t i = 0; i < fCount; ++i)
        std::fprintf(file, "\t\tstrings[%d].Set(\"%s\");\n", static_cast<int>(i), fLabels ? fLabels[i].text.CStr() : "");
    // The corner is enough, because the constructor's SetRect works out the size again.
    const FWRect r = Rect();
    std::fprintf(file, "\t\tpoint.Set(%d, %d);\n", r.left, r.top);
    std::fprintf(file, "\t\tviewArray[%d] = new RadioButtonSet(window, point, %d, strings);\n", static_cast<int>(index),
                 static_cast<int>(fCount));
}

void RadioButtonSet::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
int32_t RadioButtonSet::ConstrainHandle(int32_t) { return 9; }
const FWString& RadioButtonSet::Name() const { return DisplayName(); }
DiskImage* RadioButtonSet::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void RadioButtonSet::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteLong(fCount);
    const PositionedLabel empty;
    for (int32_t i = 0; i < fCount; ++i) {
        uint8_t bytes[kButtonRecordBytes];
        uint8_t* out = bytes;
        // These three calls fill 8 + 8 + 4 = 20 bytes, which kButtonRecordBytes has to match; Read
        // unpacks them in the same order.
        PutRect(out, fRecords[i].button);
        PutRect(out, fRecords[i].row);
        PutLittle32(out, fRecords[i].linkedID);
        stream.Write(bytes, kButtonRecordBytes);
        // A set without captions stores an empty one per button.
        (fLabels ? fLabels[i] : empty).Write(stream);
    }
    stream.WriteLong(fSelected);
    stream.WriteLong(fSpare);
    stream.WriteLong(fLabelWidth);
    stream.EndClass(kClassName, nullptr, 0);
}

void RadioButtonSet::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWView::Read(stream);
    FreeButtons();
    if (version == kVersion) {
        // The least size of a button goes along so that the count can be checked before arrays are
        // allocated for it.
        const int32_t count = Widget::CheckedCount(stream, stream.ReadLong(), kLeastButtonBytes);
        Allocate(count, true);
        for (int32_t i = 0; i < count; ++i) {
            uint8_t bytes[kButtonRecordBytes];
            stream.Read(bytes, kButtonRecordBytes);
            const uint8_t* in = bytes;
            fRecords[i].button = GetRect(in);
            fRecords[i].row = GetRect(in);
            GetLittle32(in);
            // Linked views are named in code, never by a stored record.
            fRecords[i].linkedID = 0;
            fLabels[i].Read(stream);
        }
        // Assigned directly instead of through SetButton, so reading switches no linked view.
        fSelected = stream.ReadLong();
        fSpare = stream.ReadLong();
        fLabelWidth = stream.ReadLong();
    }
    stream.EndClass(kClassName, this, sizeof(RadioButtonSet));
    // Recomputes the rectangles and caption positions from the stored corner, count and label
    // width, replacing those read from the records.
    SetRect(Rect());
}

void RadioButtonSet::EditSettings()
{
    FWRunSettingsDialog("RadioButtonSet", *this);
}
