/*
 * Implements a labelled single-line text field around a TextEditRecord, which holds the text and
 * selection and draws them, while the field looks after layout, focus, reporting and storage.
 * Typed keys reach the record together with the input pattern and the filter; a paste is first
 * built as a candidate string and tested against the same rules. Gaining the focus starts the idle
 * calls that blink the caret and losing it stops them, so a field that is hidden or disabled gives
 * the focus up. The free functions at the end reach a field by view ID or through the window's
 * focus view.
 */
#include "EditText.h"

#include "FWSettingsDialogs.h"

#include "EditTextFilter.h"
#include "FWClipRectSaver.h"
#include "FWClipboard.h"
#include "FWClipboardText.h"
#include "FWCursors.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWFontSaver.h"
#include "FWForeColorSaver.h"
#include "FWKeyNumberUtils.h"
#include "FWNumberParsing.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "TextEditRecord.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char kVersion = 2;
constexpr char kOldVersion = 1;
const char kClassName[] = "EditText";
constexpr int32_t kPaletteImage = 2006;
// With the 3 pixel inset on both sides, the narrowest box still leaves 7 pixels for the text.
constexpr int32_t kMinimumBoxWidth = 13;
constexpr uint8_t kReturn = 13;

// Shared by all fields. A change affects floats written afterwards; text already in a field stays
// as it is.
int32_t gFloatPrecision = 6;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name(kClassName);
    return name;
}

struct LineMetrics {
    int32_t ascent;
    int32_t lineHeight;
    int32_t labelWidth;
};

// The 6 extra pixels are the 3 pixel insets above and below, so the text rectangle ends up exactly
// ascent + descent high: 12 and 3 give a line of 21 and a text height of 15. The leading is left
// out.
LineMetrics Measure(FWWindow* window, const FWString& label)
{
    const FWFont font = Widget::LayoutFont(window);
    int32_t ascent = 0, descent = 0, leading = 0;
    FWFont::GetMetrics(font, ascent, descent, leading);
    return LineMetrics{ascent, ascent + descent + 6, Widget::TextWidth(font, label)};
}

// The cast gives null both for no focus view and for one of another class, so callers need a
// single test.
EditText* FocusField(FWWindow* window)
{
    return window ? dynamic_cast<EditText*>(window->ViewMngr().FocusView()) : nullptr;
}

// The text with the selection replaced by what the clipboard holds; false when it holds no
// text.
bool PasteCandidate(const TextEditRecord& record, FWDynamicString& candidate, int32_t& insertedEnd)
{
    FWClipboardText* clip = FWClipboard::Instance().FindData<FWClipboardText>();
    if (!clip || clip->fText.Length() == 0)
        return false;
    // With "abcd", a selection from 1 to 3 and "XY" on the clipboard, the candidate is "aXYd" and
    // insertedEnd is 3, the place for the caret. The record is not touched, so a caller can refuse
    // the candidate with nothing to undo.
    int32_t start = 0, end = 0;
    record.GetSelection(start, end);
    candidate.Set(record.Text());
    candidate.Insert(&clip->fText, start, end);
    insertedEnd = start + clip->fText.Length();
    return true;
}

}  // namespace

// There is no record until Init, Read or a font change makes one, which is why the methods test
// fRecord before using it.
EditText::EditText()
    : fRecord(nullptr),
      fReportWhileTyping(true),
      fReportOnReturnOnly(false),
      fReportOnFocusLoss(false),
      fTextColor(255, 0, 0, 0),
      fInputPattern(nullptr),
      fSequenceMode(false),
      fNumberEntry(false),
      fRelativeEntry(false),
      fNumberKind(0),
      fFilter(nullptr),
      fFieldSetting(4),
      fUndoEnabled(false),
      fEditable(true),
      fLargeFont(false),
      fHideControls(false),
      fEventHandling(false),
      fAutoValues(),
      fDecimalAutoValues()
{
}

EditText::EditText(FWWindow* window, const FWRect& rect, const FWString* label) : EditText()
{
    Init(window, &rect, label);
}

EditText::~EditText()
{
    // The idle calls end before the record is deleted, since Idle blinks the caret through it.
    Stop();
    delete fFilter;
    delete fRecord;
    fRecord = nullptr;
}

void EditText::Init(FWWindow* window, const FWRect* rect, const FWString* label)
{
    // The order matters: SetRect measures the label in the window's font, so both must be in
    // place, and it passes the text rectangle on to the record, so that must exist too. The 10 by
    // 10 rectangle only serves until then.
    SetWindow(window);
    AddToTabOrder();
    if (label)
        fLabel.text.Set(*label);
    delete fRecord;
    fRecord = new TextEditRecord(FWRect(0, 0, 10, 10), Window(), false);
    if (rect)
        SetRect(*rect);
}

// The old record's text and selection are lost; the new one takes over just the text rectangle.
void EditText::MakeRecord()
{
    delete fRecord;
    fRecord = new TextEditRecord(FWRect(0, 0, 10, 10), Window(), fLargeFont);
    fRecord->SetRect(fTextRect);
}

// Works from the outer rectangle inward and ignores the given height. With left 10, right 110 and
// a label 40 wide, the box runs from 52 to 110 and the text from 55 to 107. Without a label the
// box fills the whole view.
void EditText::SetRect(const FWRect& rect)
{
    const LineMetrics m = Measure(Window(), fLabel.text);
    FWRect r = rect;
    r.bottom = static_cast<int16_t>(r.top + m.lineHeight);
    fLabel.position.Set(r.left, static_cast<int16_t>(r.top + m.ascent + 3));
    fBoxRect = r;
    if (m.labelWidth > 0)
        fBoxRect.left = static_cast<int16_t>(fBoxRect.left + m.labelWidth + 2);
    // A long label can use up the width. In a view from 0 to 100, a label 95 wide puts the box at
    // 97 to 100; it is widened to 110, and the view's right edge moves along so that the box stays
    // inside.
    if (fBoxRect.Width() < kMinimumBoxWidth) {
        fBoxRect.right = static_cast<int16_t>(fBoxRect.left + kMinimumBoxWidth);
        r.right = fBoxRect.right;
    }
    FWView::SetRect(r);
    fTextRect = fBoxRect;
    fTextRect.Inset(3, 3);
    if (fRecord)
        fRecord->SetRect(fTextRect);
}

// The reverse of SetRect: the box stays put and the view grows to the left to hold the label. A
// box starting at 52 with a label 40 wide gives a view starting at 10. A missing record is made
// here, which Read depends on after deleting the old one.
void EditText::Layout(const FWRect& box)
{
    const LineMetrics m = Measure(Window(), fLabel.text);
    fBoxRect = box;
    fBoxRect.bottom = static_cast<int16_t>(fBoxRect.top + m.lineHeight);
    if (fBoxRect.Width() < kMinimumBoxWidth)
        fBoxRect.right = static_cast<int16_t>(fBoxRect.left + kMinimumBoxWidth);
    FWRect r = fBoxRect;
    if (fLabel.text.Length() > 0)
        r.left = static_cast<int16_t>(r.left - m.labelWidth - 2);
    FWView::SetRect(r);
    fTextRect = fBoxRect;
    fTextRect.Inset(3, 3);
    fLabel.position.Set(r.left, static_cast<int16_t>(r.top + m.ascent + 3));
    if (!fRecord)
        MakeRecord();
    fRecord->SetRect(fTextRect);
}

void EditText::Idle()
{
    if (!fRecord || !IsVisibleFlag() || !IsVisible())
        return;
    // The view's origin has to be in force while the record draws, because its rectangle is in the
    // same coordinates as fTextRect.
    Widget::OriginScope origin(this);
    fRecord->Blink();
}

void EditText::Draw(FWDrawContext* context)
{
    if (!context || !IsVisibleFlag())
        return;
    FWForeColorSaver fore(context);
    const bool disabled = IsDisabled();
    if (fLabel.text.Length() > 0)
        context->DrawEmbossedString(fLabel.position.h, fLabel.position.v, fLabel.text.CStr(), disabled, 0, false);
    context->DrawBevelRect(fBoxRect, false);
    FWRect r = fBoxRect;
    r.Inset(1, 1);
    context->FrameRect(r, disabled ? FWGetStandardColor(10) : gFWBlack);
    // Together with the inset of 1 above this makes 3, so r now equals fTextRect. The white fill
    // below would wipe out the text, so the record is drawn last.
    r.Inset(2, 2);
    Widget::Line(context, FWGetStandardColor(0), r.right, r.top, r.left, r.top);
    Widget::Line(context, FWGetStandardColor(0), r.left, r.top, r.left, r.bottom);
    Widget::Line(context, FWGetStandardColor(1), r.right, r.top, r.right, r.bottom);
    Widget::Line(context, FWGetStandardColor(1), r.right, r.bottom, r.left, r.bottom);
    context->PaintRect(&r, gFWWhite);
    context->SetForeColor(disabled ? FWGetStandardColor(10) : gFWBlack);
    if (fRecord)
        fRecord->Draw(context);
}

bool EditText::KeyDown(FWEvent& event)
{
    if (!fEditable || !fRecord)
        return false;
    const uint8_t c = event.GetChar();
    // Command combinations are declined so that they can be handled elsewhere, except Z when undo
    // is enabled, which the record gets.
    if (event.IsCommandDown() && !(fUndoEnabled && (c == 'z' || c == 'Z')))
        return false;
    bool handled = false;
    {
        // The inner block restores the origin before PerformAction and ReportHit run, so code
        // reached from them does not inherit this view's origin.
        Widget::OriginScope origin(this);
        handled = fRecord->HandleKey(event, fInputPattern, fSequenceMode, fFilter);
    }
    if (!handled)
        return false;
    PerformAction();
    // With fReportOnReturnOnly set, Return alone reports at once. The pending hit below does not
    // look at that flag: it depends on fReportWhileTyping and is skipped for navigation keys.
    if (!fReportOnReturnOnly || c == kReturn)
        ReportHit(this);
    FWWindow* window = Window();
    if (window && !FWIsNavigationKey(c) && fReportWhileTyping)
        window->SetPendingHit(this);
    // The window's own keys (a dialog's Return and Escape) come after the field's; a key
    // the field leaves goes there along the handler chain instead.
    if (window)
        static_cast<FWEventHandler*>(window)->KeyDown(event);
    return true;
}

// Repeats pass the same pattern and filter as KeyDown, but they set no pending hit and are not
// handed on to the window. Under fReportOnReturnOnly a repeated Return is not reported either.
bool EditText::AutoKey(FWEvent& event)
{
    if (!fEditable || !fRecord)
        return false;
    const uint8_t c = event.GetChar();
    if (event.IsCommandDown() && !(fUndoEnabled && (c == 'z' || c == 'Z')))
        return false;
    bool handled = false;
    {
        Widget::OriginScope origin(this);
        handled = fRecord->HandleKey(event, fInputPattern, fSequenceMode, fFilter);
    }
    if (handled) {
        PerformAction();
        if (!fReportOnReturnOnly)
            ReportHit(this);
    }
    return handled;
}

// The click counts as handled even when the field cannot be edited. The point is converted in a
// local copy, so the event keeps its own coordinates.
bool EditText::MouseDown(FWEvent& event)
{
    if (fEditable && fRecord) {
        FWPoint point = event.local;
        WindowToView(point);
        Widget::OriginScope origin(this);
        fRecord->Click(point, event.IsShiftDown());
    }
    return true;
}

bool EditText::FocusChanged(bool gained)
{
    if (!fRecord)
        return false;
    // Reported before the record is deactivated and the idle calls stop, so the receiver still
    // finds the field as the user left it.
    if (!gained && fReportOnFocusLoss)
        ReportHit(this);
    FWWindow* window = Window();
    // A disabled field is redrawn and taken off the idle list whether it gains or loses the focus,
    // so the steps below never start its caret.
    if (IsDisabled()) {
        if (window) {
            FWDrawContext context(window);
            DrawInWindow(&context);
        }
        Stop();
        return true;
    }
    const bool showing = IsVisibleFlag() && IsVisible();
    // Selecting before activation decides the branch below: with text the whole range is
    // highlighted, while an empty field has start equal to end and gets a caret.
    if (gained && showing)
        SelectAll();
    // When the record already has the wanted state, neither the drawing nor Start and Stop below
    // are repeated.
    if (fRecord->IsActive() == gained)
        return true;
    fRecord->SetActive(gained);
    if (showing && window) {
        Widget::OriginScope origin(this);
        int32_t start = 0, end = 0;
        fRecord->GetSelection(start, end);
        if (gained) {
            if (start != end) {
                FWDrawContext context(window);
                FWClipRectSaver clip(&context);
                context.SetClipRect(&fRecord->GetRect());
                fRecord->DrawHighlight(&context, start, end);
            } else {
                // A last blink of 0 lies far in the past, so the caret need not wait for a fresh
                // interval.
                fRecord->SetLastBlink(0);
                fRecord->Blink();
            }
        } else if (start != end) {
            // The record is inactive by now, so drawing its text again replaces the highlighted
            // version.
            FWDrawContext context(window);
            fRecord->Draw(&context);
        } else if (fRecord->IsCaretShown()) {
            FWDrawContext context(window);
            FWClipRectSaver clip(&context);
            FWFontSaver font(&context);
            context.SetFont(fRecord->GetFont());
            context.SetClipRect(&fRecord->GetRect());
            // The same call puts the caret on and takes it off; here it removes one that is
            // showing, and the flag must follow or the next call would be out of step. The
            // record's font and clip rectangle are set first, as in TextChanged.
            fRecord->DrawCaret(&context);
            fRecord->SetCaretShown(false);
        }
    }
    if (gained)
        Start();
    else
        Stop();
    return true;
}

void EditText::DropFocus()
{
    FWWindow* window = Window();
    // The window is checked to be live before its view manager is asked for anything, so this
    // order must stay. A focus held by another view is not disturbed.
    if (window && FWWindow::IsLiveWindow(window) && window->ViewMngr().FocusView() == this)
        window->ViewMngr().SetFocus(nullptr);
}

void EditText::SetVisible(bool visible)
{
    FWView::SetVisible(visible);
    const bool hidden = !IsVisibleFlag() || !IsVisible();
    // For a hidden field the caret is only marked as gone, without drawing, since there is none on
    // screen to remove. Giving up the focus afterwards keeps keys from going to a field that
    // cannot show or take them.
    if (hidden && fRecord)
        fRecord->SetCaretShown(false);
    if (hidden || IsDisabled())
        DropFocus();
}

void EditText::VisibilityChanged()
{
    FWView::VisibilityChanged();
    const bool hidden = !IsVisibleFlag() || !IsVisible();
    if (hidden && fRecord)
        fRecord->SetCaretShown(false);
    if (hidden || IsDisabled())
        DropFocus();
}

// A field that is disabled but still showing keeps its caret flag here; just the focus is given
// up.
void EditText::SetDisabled(bool disabled)
{
    FWView::SetDisabled(disabled);
    const bool hidden = !IsVisibleFlag() || !IsVisible();
    if (hidden && fRecord)
        fRecord->SetCaretShown(false);
    if (hidden || IsDisabled())
        DropFocus();
}

// The I-beam appears over the text rectangle alone, not over label or frame, and only in an active
// window. The arrow is set in all other cases, so a cursor left by another view does not linger.
bool EditText::AdjustCursor()
{
    FWWindow* window = Window();
    bool inText = false;
    if (window && window->IsActive()) {
        FWPoint mouse;
        window->GetMouse(mouse);
        WindowToView(mouse);
        inText = fTextRect.Contains(mouse);
    }
    FWSetStandardCursor(inText ? kFWIBeamCursor : kFWArrowCursor);
    return true;
}

void EditText::ResetValue()
{
    SetText(0, "");
}

void EditText::TextChanged(bool restartCaret)
{
    FWWindow* window = Window();
    if (window && fRecord && IsVisibleFlag() && IsVisible()) {
        Widget::OriginScope origin(this);
        FWDrawContext context(window);
        context.SetForeColor(IsDisabled() ? FWGetStandardColor(10) : gFWBlack);
        fRecord->Draw(&context);
        int32_t start = 0, end = 0;
        fRecord->GetSelection(start, end);
        // After a paste the caret appears at once instead of at the next blink, and storing the
        // current tick count starts a new interval for Idle. Clear passes false and leaves the
        // caret to the blinking.
        if (restartCaret && fRecord->IsActive() && start == end) {
            FWClipRectSaver clip(&context);
            FWFontSaver font(&context);
            context.SetFont(fRecord->GetFont());
            context.SetClipRect(&fRecord->GetRect());
            fRecord->DrawCaret(&context);
            fRecord->SetCaretShown(true);
            fRecord->SetLastBlink(FWTickCount());
        }
    }
    // Runs even when nothing could be drawn, so a changed but hidden field still becomes pending
    // if it reports while typing.
    Typed();
}

void EditText::Typed()
{
    if (fReportWhileTyping && Window())
        Window()->SetPendingHit(this);
}

bool EditText::Copy(FWEvent&)
{
    FWDynamicString selected;
    GetSelectedText(selected);
    FWClipboard& clipboard = FWClipboard::Instance();
    clipboard.Clear();
    clipboard.PutData(new FWClipboardText(selected));
    return true;
}

// Copy must come first, because Clear removes the selection that Copy reads.
bool EditText::Cut(FWEvent& event)
{
    Copy(event);
    return Clear(event);
}

bool EditText::Clear(FWEvent&)
{
    if (!fRecord)
        return true;
    int32_t start = 0, end = 0;
    fRecord->GetSelection(start, end);
    if (start == end)
        return true;
    // Start is also the new caret position: "abcdef" with 2 to 4 selected becomes "abef" with the
    // caret at 2.
    FWDynamicString text(fRecord->Text());
    text.Delete(start, end);
    fRecord->SetTextAndSelection(text, start, start);
    TextChanged(false);
    return true;
}

bool EditText::Paste(FWEvent&)
{
    if (!fRecord)
        return true;
    FWDynamicString candidate;
    int32_t insertedEnd = 0;
    if (!PasteCandidate(*fRecord, candidate, insertedEnd))
        return true;
    // The rules judge the complete resulting text, not just the pasted part. A refusal leaves text
    // and selection as they were, and the command still counts as handled.
    if (!EditTextAccepts(candidate, fInputPattern, fSequenceMode, fFilter))
        return true;
    fRecord->SetTextAndSelection(candidate, insertedEnd, insertedEnd);
    TextChanged(true);
    return true;
}

bool EditText::SelectAll(FWEvent&)
{
    SelectAll();
    return true;
}

// The caret goes to the end of the text, wherever the selection was.
bool EditText::SelectNone(FWEvent&)
{
    const int32_t length = TextLength();
    SetSelection(length, length);
    return true;
}

bool EditText::CanCut() { return HasSelection(nullptr); }
bool EditText::CanCopy() { return HasSelection(nullptr); }
bool EditText::CanClear() { return HasSelection(nullptr); }

// Goes through the same candidate and the same test as Paste, so the answer is true exactly when
// Paste would accept the clipboard's text. Keep the two in step.
bool EditText::CanPaste()
{
    if (!fRecord)
        return false;
    FWDynamicString candidate;
    int32_t insertedEnd = 0;
    return PasteCandidate(*fRecord, candidate, insertedEnd) &&
           EditTextAccepts(candidate, fInputPattern, fSequenceMode, fFilter);
}

bool EditText::CanSelectAll() { return TextLength() > 0; }
bool EditText::CanSelectNone() { return TextLength() > 0; }

// Rect() is the outer rectangle, so Init with the same label arrives at a box of the same size.
// SetNumberEntry then brings the matching pattern along. The text, the filter and the reporting
// flags are not carried over.
FWView* EditText::Duplicate(const FWPoint& offset)
{
    EditText* copy = new EditText;
    FWRect r = Rect();
    r.Offset(offset.h, offset.v);
    copy->Init(Window(), &r, &fLabel.text);
    copy->SetNumberEntry(fNumberEntry, fNumberKind, fRelativeEntry);
    return copy;
}

int32_t EditText::ConstrainHandle(int32_t code)
{
    return Widget::SideHandles(code);
}

void EditText::EditSettings()
{
    FWRunSettingsDialog("EditText", *this);
}

void EditText::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    // The rectangle and the string are printed first because the constructor call printed after
    // them refers to both.
    Widget::PrintRect(file, Rect());
    Widget::PrintString(file, "string", fLabel.text);
    std::fprintf(file, "\t\tviewArray[%d] = new EditText(window, rect, &string);\n", static_cast<int>(index));
}

void EditText::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& EditText::Name() const { return DisplayName(); }
DiskImage* EditText::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

// Only the box is stored, since Layout derives the view, text and label positions from it. The
// text and the input pattern are not written; Read gets the pattern back from the number settings.
// The order and widths here must match Read.
void EditText::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    Widget::WriteRect(stream, fBoxRect);
    stream.WriteString(fLabel.text);
    stream.WriteChar(fSequenceMode ? 1 : 0);
    stream.WriteChar(fNumberEntry ? 1 : 0);
    stream.WriteChar(fRelativeEntry ? 1 : 0);
    stream.WriteChar(static_cast<char>(fNumberKind));
    stream.WriteLong(fFieldSetting);
    stream.EndClass(kClassName, nullptr, 0);
}

void EditText::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    // An unknown version is reported and its own fields are left unread, so the members keep their
    // values; the base class part and EndClass are still processed.
    if (version != kVersion && version != kOldVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWView::Read(stream);
    if (version == kVersion || version == kOldVersion) {
        FWRect box;
        Widget::ReadRect(stream, box);
        if (version == kOldVersion) {
            // The stored text rectangle and label point: the layout is made anew.
            FWRect unused;
            Widget::ReadRect(stream, unused);
            stream.ReadShort();
            stream.ReadShort();
        }
        Widget::ReadText(stream, fLabel.text);
        fSequenceMode = stream.ReadChar() != 0;
        fNumberEntry = stream.ReadChar() != 0;
        fRelativeEntry = stream.ReadChar() != 0;
        // The cast through signed char makes a negative kind survive where plain char is unsigned:
        // a stored byte of 255 reads as -1 on either kind of platform.
        fNumberKind = static_cast<signed char>(stream.ReadChar());
        if (version == kOldVersion) {
            // The old version has a character, eight shorts and a double here. They are read and
            // dropped so that the field setting after them is found at the right place.
            stream.ReadChar();
            for (int32_t i = 0; i < 8; ++i)
                stream.ReadShort();
            stream.ReadDouble();
        }
        fFieldSetting = stream.ReadLong();

        // Needs the flags and the kind read above, so it cannot move up. A pattern set earlier
        // through SetInputPattern is replaced, or cleared when number entry is off.
        fInputPattern = fNumberEntry ? FWGetNumberPattern(static_cast<int16_t>(fNumberKind), fRelativeEntry) : nullptr;
        delete fRecord;
        fRecord = nullptr;
        fReportWhileTyping = true;
        // The current version trusts the stored box, and Layout makes the record that was just
        // deleted. The old one trusts the view's rectangle and works the box out again; SetRect
        // makes no record, so MakeRecord has to come first.
        if (version == kVersion) {
            Layout(box);
        } else {
            MakeRecord();
            SetRect(Rect());
        }
    }
    stream.EndClass(kClassName, this, sizeof(EditText));
}

void EditText::SetString(const FWString& text)
{
    SetText(text.Length(), text.CStr());
}

void EditText::SetText(const char* text)
{
    // Null is taken as empty text.
    const FWDynamicString copy(text ? text : "");
    SetString(copy);
}

// Text set by the program is not tested here against the pattern or filter, sets no pending hit,
// and is dropped while there is no record.
void EditText::SetText(int32_t length, const char* bytes)
{
    if (fRecord)
        fRecord->SetText(length, bytes);
}

void EditText::GetString(FWString& text) const
{
    if (fRecord)
        fRecord->GetText(text);
    else
        text.SetLength(0);
}

int32_t EditText::TextLength() const
{
    return fRecord ? fRecord->Length() : 0;
}

void EditText::SetLong(int32_t value)
{
    FWStr<63> text;
    text.SetLong(value);
    SetString(text);
}

int32_t EditText::GetLong() const
{
    FWDynamicString text;
    GetString(text);
    return text.ToLong();
}

void EditText::SetFloat(float value)
{
    FWStr<255> text;
    text.SetFloat(value, 0, static_cast<int16_t>(gFloatPrecision), false);
    SetString(text);
}

float EditText::GetFloat() const
{
    FWDynamicString text;
    GetString(text);
    // Parsed as a double so that a value such as 1e39 can be compared with the float limits before
    // it is narrowed.
    const double value = text.ToFloat();
    // A number past the float range reads as the infinity of its sign, as the conversion
    // rounds it, without converting a value the float cannot hold.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Takes the place of any pattern from SetInputPattern and ends sequence mode, so a caller with its
// own tokenizer must set it after this call. The filter stays, and text already in the field is
// not tested again.
void EditText::SetNumberEntry(bool on, int32_t kind, bool relative)
{
    fNumberEntry = on;
    fNumberKind = kind;
    fRelativeEntry = relative;
    fInputPattern = on ? FWGetNumberPattern(static_cast<int16_t>(kind), relative) : nullptr;
    fSequenceMode = false;
    SetRect(Rect());
}

void EditText::SetInputPattern(RETokenizer* pattern, bool sequenceMode)
{
    fInputPattern = pattern;
    fSequenceMode = sequenceMode;
}

void EditText::SetFilter(EditTextFilter* filter)
{
    // Without this test, setting the current filter again would delete it and keep a dangling
    // pointer.
    if (filter == fFilter)
        return;
    delete fFilter;
    fFilter = filter;
}

// The box does not move: a label that grows from 40 to 60 pixels shifts the view's left edge 20 to
// the left. SetRect would narrow the box instead.
void EditText::SetTextAndLayout(const FWString& label)
{
    fLabel.text.Set(label);
    Layout(fBoxRect);
}

bool EditText::SetLargeFont(bool large)
{
    // Asking for the size already in use keeps the record, and with it the text.
    if (large != fLargeFont) {
        fLargeFont = large;
        MakeRecord();
    }
    return fLargeFont;
}

void EditText::SelectAll()
{
    SetSelection(0, TextLength());
}

void EditText::SetSelection(int32_t start, int32_t end)
{
    if (!fRecord)
        return;
    Widget::OriginScope origin(this);
    fRecord->SetSelection(start, end);
}

void EditText::GetSelection(int32_t& start, int32_t& end) const
{
    start = end = 0;
    if (fRecord)
        fRecord->GetSelection(start, end);
}

bool EditText::HasSelection(FWString* out) const
{
    int32_t start = 0, end = 0;
    GetSelection(start, end);
    if (start == end)
        return false;
    // The record cannot be null here: without one, GetSelection gives 0 and 0 and the method has
    // returned. A selection from 2 to 5 copies 3 bytes starting at index 2.
    if (out)
        out->SetBytes(end - start, fRecord->Text().CharAt(start));
    return true;
}

void EditText::GetSelectedText(FWString& text) const
{
    HasSelection(&text);
}

int32_t EditText::FloatPrecision()
{
    return gFloatPrecision;
}

void EditText::SetFloatPrecision(int32_t decimals)
{
    gFloatPrecision = decimals;
}

// --- by view ID and the Edit menu ----------------------------------------------------------

namespace {

void DrawTextNow(EditText* field, FWDrawContext* context)
{
    if (!Widget::ShouldDrawNow(field, context) || !field->GetRecord())
        return;
    // The origin calls are a pair; a return added between them would leave this view's origin in
    // force.
    field->EnterViewOrigin();
    field->GetRecord()->Draw(context);
    field->LeaveViewOrigin();
}

// The field with the ID set, and its text drawn again at once when asked; other views and
// missing IDs are left alone.
template <class Set>
void SetByID(FWWindow* window, int32_t id, FWDrawContext* context, Set set)
{
    EditText* field = Widget::Find<EditText>(window, id);
    if (!field)
        return;
    set(*field);
    DrawTextNow(field, context);
}

}  // namespace

void GSetString(FWWindow* window, int32_t id, const FWString& text, FWDrawContext* context)
{
    SetByID(window, id, context, [&](EditText& field) { field.SetString(text); });
}

void GSetLong(FWWindow* window, int32_t id, int32_t value, FWDrawContext* context)
{
    SetByID(window, id, context, [&](EditText& field) { field.SetLong(value); });
}

void GSetFloat(FWWindow* window, int32_t id, float value, FWDrawContext* context)
{
    SetByID(window, id, context, [&](EditText& field) {
        FWStr<63> text;
        text.SetFloat(value, 0, static_cast<int16_t>(EditText::FloatPrecision()), false);
        field.SetString(text);
    });
}

// When no field is found, out keeps its old content, whereas the number getters answer 0.
void GGetString(FWWindow* window, int32_t id, FWString* out, FWView* view)
{
    EditText* field = Widget::FindOrGiven<EditText>(window, id, view);
    if (field && out)
        field->GetString(*out);
}

int32_t GGetLong(FWWindow* window, int32_t id, FWView* view)
{
    EditText* field = Widget::FindOrGiven<EditText>(window, id, view);
    return field ? field->GetLong() : 0;
}

float GGetFloat(FWWindow* window, int32_t id, FWView* view)
{
    EditText* field = Widget::FindOrGiven<EditText>(window, id, view);
    return field ? field->GetFloat() : 0.0f;
}

bool EditTextCanCut(FWWindow* window)
{
    EditText* field = FocusField(window);
    return field && field->CanCut();
}

bool EditTextCanCopy(FWWindow* window)
{
    EditText* field = FocusField(window);
    return field && field->CanCopy();
}

bool EditTextCanClear(FWWindow* window)
{
    EditText* field = FocusField(window);
    return field && field->CanClear();
}

bool EditTextCanPaste(FWWindow* window)
{
    EditText* field = FocusField(window);
    if (!field)
        return false;
    // The import comes first, or CanPaste would judge older clipboard content. It is skipped when
    // no text field has the focus.
    FWClipboard::Instance().ImportFromSystem();
    return field->CanPaste();
}

void EditTextCut(FWWindow* window)
{
    if (EditText* field = FocusField(window)) {
        // The blank event only satisfies the signature; the clipboard commands do not read it.
        FWEvent event;
        field->Cut(event);
        FWClipboard::Instance().ExportToSystem();
    }
}

void EditTextCopy(FWWindow* window)
{
    if (EditText* field = FocusField(window)) {
        FWEvent event;
        field->Copy(event);
        FWClipboard::Instance().ExportToSystem();
    }
}

void EditTextClear(FWWindow* window)
{
    if (EditText* field = FocusField(window)) {
        FWEvent event;
        field->Clear(event);
        FWClipboard::Instance().ExportToSystem();
    }
}

void EditTextPaste(FWWindow* window)
{
    if (EditText* field = FocusField(window)) {
        // Brings in the Windows clipboard before Paste builds its candidate from it. Nothing is
        // exported afterwards, as pasting does not change the clipboard.
        FWClipboard::Instance().ImportFromSystem();
        FWEvent event;
        field->Paste(event);
    }
}
