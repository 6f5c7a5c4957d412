/*
 * Shows a scrolling list of text entries with optional icons, and input fields placed beside the
 * last entry. Entry tops are measured from the start of the list, and drawing subtracts the
 * scroller's value to get a place in the view. AddEntry() and UpdateLastEntry() edit the list,
 * call Changed() to scroll to the end and repaint, and then either set a prompt or close the
 * fields. Closing a field moves its text into the last entry. Fields are made once and then hidden
 * and shown: fCreated keeps them, while fShown names those in use.
 */
#include "FWCmdView.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "EditText.h"
#include "FWClipRectSaver.h"
#include "FWCursors.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWFontSaver.h"
#include "FWInputSource.h"
#include "FWKeyNumberUtils.h"
#include "FWPenModeSaver.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWWindow.h"
#include "Scroller.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstring>

namespace {

const char kClassName[] = "FWCmdView";
constexpr int32_t kLineHeight = 12;
constexpr int32_t kOneLineHeight = 16;
constexpr int32_t kReservedEntries = 100;
constexpr int32_t kLongestFieldText = 255;
constexpr int16_t kDragCursor = 10002;

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

bool IsControl(char c)
{
    // The cast matters where char is signed: byte 0xE9 would be -23 there and pass as a control
    // character, but as unsigned it is 233.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

FWCmdView::FWCmdView() : fScroller(new Scroller), fShown(), fCurrentField(0), fLineCounter(0), fCreated() {}

FWCmdView::~FWCmdView()
{
    for (Entry& entry : fEntries)
        ReleaseDiskImage(entry.icon);
    // Dependants hear of the scroller's end while it still exists.
    fScroller->BroadcastMessage(Dependable::IsBeingDeleted);
    delete fScroller;
}

void FWCmdView::Init(FWWindow* window, const FWRect& rect)
{
    SetWindow(window);
    const FWRect bar = ScrollerRect();
    fScroller->Init(window, &bar);
    FinishAttach();
    for (int32_t i = 0; i < kFieldCount; ++i)
        fShown[i] = fCreated[i] = nullptr;
    if (fEntries.empty())
        fEntries.reserve(kReservedEntries);
    // SetRect() comes last because it needs the window and places the scroller and the fields.
    SetRect(rect);
}

// Control characters right after a break belong to that break, so a carriage return with a line
// feed counts once. Empty text is 1 line, and text that ends in a break has one more line after
// it.
int32_t FWCmdView::CountLines(const FWString& text)
{
    int32_t lines = 1;
    const char* bytes = text.CStr();
    const int32_t length = text.Length();
    for (int32_t i = 0; i < length; ++i) {
        if (!IsBreak(bytes[i]))
            continue;
        ++lines;
        while (i + 1 < length && IsControl(bytes[i + 1]))
            ++i;
    }
    return lines;
}

// One line takes 16 pixels, the height at which an icon is drawn. Longer text takes 12 a line and
// 1 more, so 3 lines give 37.
int32_t FWCmdView::HeightOf(const Entry& entry)
{
    const int32_t lines = CountLines(entry.text);
    return lines > 1 ? kLineHeight * lines + 1 : kOneLineHeight;
}

// Tops ascend, so the last entry alone gives the height. A single one-line entry at top 1 gives 1
// + 16 + 3 = 20.
int32_t FWCmdView::TotalHeight() const
{
    if (fEntries.empty())
        return 0;
    const Entry& last = fEntries.back();
    return last.top + HeightOf(last) + 3;
}

// The left edge meets the scroller's right edge: in a view starting at 0 the bar covers 1 to 12
// and the content starts at 12.
FWRect FWCmdView::ContentRect() const
{
    FWRect r = Rect();
    r.Inset(2, 2);
    if (fScroller)
        r.left = static_cast<int16_t>(r.left + 10);
    return r;
}

FWRect FWCmdView::ScrollerRect() const
{
    FWRect r = Rect();
    r.Inset(1, 1);
    r.right = static_cast<int16_t>(r.left + 11);
    return r;
}

// The field sits level with the last line of the last entry. With the content top at 2, no
// scrolling, and a two-line entry at top 1, the bottom is 2 + 16 + 1 + 12 = 31 and the top 13.
// Field 1 lies 13 pixels higher.
FWRect FWCmdView::InputFieldRect(int32_t index) const
{
    const FWRect content = ContentRect();
    int32_t bottom = content.top + kOneLineHeight - fScroller->GetValue();
    if (!fEntries.empty()) {
        const Entry& last = fEntries.back();
        bottom += last.top + (CountLines(last.text) - 1) * kLineHeight;
    }
    if (index == 1)
        bottom -= 13;
    return FWRect(static_cast<int16_t>(content.right - 254), static_cast<int16_t>(bottom - 18),
                  static_cast<int16_t>(content.right - 4), static_cast<int16_t>(bottom));
}

int32_t FWCmdView::EntryTop(int32_t index) const
{
    return index >= 0 && index < CountEntries() ? fEntries[static_cast<size_t>(index)].top : -1;
}

int32_t FWCmdView::EntryHeight(int32_t index) const
{
    return index >= 0 && index < CountEntries() ? HeightOf(fEntries[static_cast<size_t>(index)]) : 0;
}

const FWString* FWCmdView::EntryText(int32_t index) const
{
    return index >= 0 && index < CountEntries() ? &fEntries[static_cast<size_t>(index)].text : nullptr;
}

int32_t FWCmdView::EntryIcon(int32_t index) const
{
    return index >= 0 && index < CountEntries() ? fEntries[static_cast<size_t>(index)].iconID : 0;
}

EditText* FWCmdView::GetInputField(int32_t index) const
{
    return index >= 0 && index < kFieldCount ? fShown[index] : nullptr;
}

FWCursor* FWCmdView::DragCursor()
{
    // The cursor is looked up on the first call and kept for the life of the program.
    static FWCursor* cursor = FWGetColorCursor(kDragCursor);
    return cursor;
}

void FWCmdView::SetRect(const FWRect& rect)
{
    FWView::SetRect(rect);
    if (fScroller) {
        const FWRect bar = ScrollerRect();
        // The scroller is initialised again when the view has moved to another window.
        if (fScroller->Window() != Window())
            fScroller->Init(Window(), &bar);
        fScroller->SetRect(bar);
        fScroller->SetRange(ContentRect().Height(), TotalHeight());
        // The span is the largest scroll value, so setting the rectangle always moves the list to
        // its end. It is read after SetRange(), which has just received the new heights.
        fScroller->SetValue(fScroller->GetSpan());
    }
    for (int32_t i = 0; i < kFieldCount; ++i)
        if (fCreated[i])
            fCreated[i]->SetRect(InputFieldRect(i));
}

void FWCmdView::SetIcon(Entry& entry, int32_t iconID)
{
    // The old icon is given back before its pointer is overwritten. An ID of 0 stands for no icon.
    ReleaseDiskImage(entry.icon);
    entry.iconID = iconID;
    entry.icon = iconID ? GetDiskImage(iconID, FWResMakeType("argb")) : nullptr;
}

void FWCmdView::InvalidateViewRect(const FWRect& rect)
{
    FWWindow* window = Window();
    if (!window)
        return;
    FWRect r = rect;
    ViewToWindow(r);
    window->InvalidateRect(&r);
}

// Called after the last entry was added or edited. Entries above it keep their places, so the
// repaint starts at its top.
void FWCmdView::Changed()
{
    FWWindow* window = Window();
    // The old value is needed twice below: to find where the last entry was on screen and how far
    // the list moves.
    const int32_t before = fScroller->GetValue();
    fScroller->SetRange(ContentRect().Height(), TotalHeight());
    const FWRect content = ContentRect();
    FWRect changed = content;
    // With the content top at 2, the entry at 100 and the old value 40, the repaint starts at 62.
    // An entry that begins above the view is clamped to the content top.
    if (!fEntries.empty())
        changed.top = static_cast<int16_t>(std::max<int32_t>(content.top, content.top + fEntries.back().top - before));
    // Already at the end there is nothing to scroll, and repainting is enough.
    if (before == fScroller->GetSpan()) {
        InvalidateViewRect(changed);
        if (window && window->IsShown())
            FWSendUpdateEvent(window);
    } else {
        fScroller->SetValue(fScroller->GetSpan());
        InvalidateViewRect(ScrollerRect());
        InvalidateViewRect(changed);
        ScrollBy(fScroller->GetValue() - before);
    }
    // The fields follow the last line, which may have moved even without scrolling.
    for (int32_t i = 0; i < kFieldCount; ++i)
        if (fCreated[i])
            fCreated[i]->SetRect(InputFieldRect(i));
}

// With text a new entry is made, and detail becomes its second line. Without text, detail is added
// to the last entry as a new line, or ignored when the list is empty.
void FWCmdView::AddEntry(int32_t iconID, const char* text, const char* detail, const char* prompt)
{
    bool changed = false;
    if (text) {
        Entry entry;
        if (!fEntries.empty()) {
            // The counter covers the entries before the last one. The last may still grow, so its
            // lines are added when it is succeeded.
            fLineCounter += CountLines(fEntries.back().text);
            // After a one-line entry at top 1 the next one starts at 1 + 16 + 1 = 18.
            entry.top = fEntries.back().top + HeightOf(fEntries.back()) + 1;
        } else {
            entry.top = 1;
        }
        entry.text.Set(text);
        if (detail) {
            entry.text.Append("\n");
            entry.text.Append(detail);
        }
        SetIcon(entry, iconID);
        fEntries.push_back(entry);
        changed = true;
    } else if (detail && !fEntries.empty()) {
        FWDynamicString& last = fEntries.back().text;
        if (last.Length() > 0)
            last.Append("\n");
        last.Append(detail);
        changed = true;
    }
    if (changed)
        Changed();
    if (prompt)
        SetPromptText(prompt, 0);
    else
        CloseInputFields();
}

// Null text and icon 0 leave those parts as they are. The line replaces the last line of a longer
// entry, or becomes the second line of a one-line entry, which suits a progress display.
void FWCmdView::UpdateLastEntry(int32_t iconID, const char* text, const char* line, const char* prompt)
{
    if (fEntries.empty()) {
        AddEntry(iconID, text, line, prompt);
        return;
    }
    Entry& last = fEntries.back();
    if (iconID)
        SetIcon(last, iconID);
    if (text)
        last.text.Set(text);
    if (line) {
        if (CountLines(last.text) > 1) {
            const char* bytes = last.text.CStr();
            int32_t cut = last.text.Length();
            // For Copy, a line feed and 10%, cut stops at 5 and the length becomes 4, leaving
            // Copy. If the breaks are carriage returns alone, cut reaches 0 and nothing is
            // removed.
            while (cut > 0 && bytes[cut - 1] != '\n')
                --cut;
            if (cut > 0)
                last.text.SetLength(cut - 1);
        }
        last.text.Append("\n");
        last.text.Append(line);
    }
    Changed();
    if (prompt)
        SetPromptText(prompt, 0);
    else
        CloseInputFields();
}

void FWCmdView::Clear()
{
    CloseInputFields();
    for (Entry& entry : fEntries)
        ReleaseDiskImage(entry.icon);
    fEntries.clear();
    fLineCounter = 0;
    // The range is set once the list is empty, so that TotalHeight() answers 0.
    fScroller->SetRange(ContentRect().Height(), TotalHeight());
    fScroller->SetValue(0);
    Invalidate();
}

int32_t FWCmdView::GetTotalLines() const
{
    return fLineCounter + (fEntries.empty() ? 0 : CountLines(fEntries.back().text));
}

void FWCmdView::ScrollTo(int32_t position)
{
    // The position is clamped first, so the list moves by the real distance: from 290 with a span
    // of 300, a request for 350 scrolls by 10.
    position = std::max<int32_t>(0, std::min<int32_t>(fScroller->GetSpan(), position));
    const int32_t before = fScroller->GetValue();
    if (position == before)
        return;
    fScroller->SetValue(position);
    fScroller->UpdateThumb();
    if (FWWindow* window = Window()) {
        if (window->IsShown()) {
            Widget::OriginScope origin(this);
            FWDrawContext context(window);
            fScroller->Draw(&context);
        }
    }
    ScrollBy(position - before);
}

void FWCmdView::PageScroll(uint8_t c)
{
    // A page is one line short of the content height, so a line of the old page stays in view: 112
    // pixels give steps of 100.
    const int32_t page = ContentRect().Height() - 12;
    if (c == 11)
        ScrollTo(fScroller->GetValue() - page);
    else if (c == 12)
        ScrollTo(fScroller->GetValue() + page);
}

// The scroller must already hold the new value, because DrawEntries() places the uncovered entries
// by it. A positive delta moves the picture up.
void FWCmdView::ScrollBy(int32_t delta)
{
    FWWindow* window = Window();
    if (!window || !window->IsShown() || delta == 0)
        return;
    FWRect area = ContentRect();
    // The moved area ends at the leftmost shown field, so that the fields' pixels are not dragged
    // along. The maximum keeps the rectangle from turning inside out.
    for (int32_t i = 0; i < kFieldCount; ++i)
        if (fShown[i] && fShown[i]->Rect().left < area.right)
            area.right = std::max<int16_t>(area.left, fShown[i]->Rect().left);
    Widget::OriginScope origin(this);
    FWDrawContext context(window);
    FWRect uncovered;
    context.ScrollAndUncover(area, uncovered, 0, -delta);
    DrawEntries(&context, uncovered);
    for (int32_t i = 0; i < kFieldCount; ++i)
        if (fCreated[i])
            fCreated[i]->SetRect(InputFieldRect(i));
}

void FWCmdView::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    context->DrawBevelRect(Rect(), true);
    if (fScroller)
        fScroller->Draw(context);
    DrawEntries(context, ContentRect());
}

void FWCmdView::DrawEntries(FWDrawContext* context, const FWRect& wanted)
{
    const FWRect content = ContentRect();
    FWRect area = wanted;
    // The wanted part is cut to the content, so callers may pass any rectangle; an empty result
    // draws nothing.
    area.left = std::max(area.left, content.left);
    area.top = std::max(area.top, content.top);
    area.right = std::min(area.right, content.right);
    area.bottom = std::min(area.bottom, content.bottom);
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    // The saver has to be built before the clip changes, since it remembers the clip it finds.
    FWClipRectSaver clip(context);
    context->SetClipRect(&area);
    context->PaintRect(&area, FWGetStandardColor(0));
    if (fEntries.empty())
        return;
    FWPenModeSaver pen(context);
    FWFontSaver font(context);
    context->PenNormal();
    context->SetForeColor(gFWGray64);
    const int32_t position = fScroller->GetValue();
    // The first entry whose top is not above the position, and the one before it, which
    // may still show its lower part.
    auto first = std::lower_bound(fEntries.begin(), fEntries.end(), position,
                                  [](const Entry& entry, int32_t value) { return entry.top < value; });
    // With tops 1, 18 and 35 and position 20 the search finds 35, and stepping back reaches 18,
    // whose lower part is still visible. A position below all tops steps back from the end to the
    // last entry.
    if (first != fEntries.begin())
        --first;
    const FWFont base = context->GetFont();
    for (auto it = first; it != fEntries.end(); ++it) {
        const int32_t x = content.left + 3;
        const int32_t y = content.top + it->top - position;
        // Tops ascend, so everything after this entry lies below the area too.
        if (y > area.bottom)
            break;
        if (it->icon)
            context->DrawImage(it->icon, FWRect(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                static_cast<int16_t>(x + 16), static_cast<int16_t>(y + 16)));
        const char* text = it->text.CStr();
        const int32_t length = it->text.Length();
        int32_t start = 0;
        int32_t baseline = y + 11;
        bool firstLine = true;
        // The comparison includes the length, so empty text and text ending in a line feed still
        // get their last, empty row.
        while (start <= length) {
            int32_t end = start;
            while (end < length && text[end] != '\n')
                ++end;
            FWFont lineFont = base;
            lineFont.SetBold(firstLine);
            context->SetFont(lineFont);
            const FWDynamicString line(end - start, text + start);
            // Text starts 20 pixels in with or without an icon, which keeps the entries aligned.
            context->DrawStringAt(x + 20, baseline, line);
            baseline += kLineHeight;
            firstLine = false;
            start = end + 1;
        }
    }
}

void FWCmdView::ScrollCallback(int32_t delta, void* userData, Scroller*)
{
    static_cast<FWCmdView*>(userData)->ScrollBy(delta);
}

// A click inside the view is always consumed, even if no case below applies. Control takes
// precedence over the scroller, and the scroller over dragging with the space bar.
bool FWCmdView::MouseDown(FWEvent& event)
{
    FWPoint point = event.local;
    WindowToView(point);
    if (!Rect().Contains(point))
        return false;
    FWWindow* window = Window();
    if (FWIsKeyDown(FWKeyCode(kFWKeyControl))) {
        if (window)
            window->HandleViewHit(this);
    } else if (fScroller && fScroller->Rect().Contains(point)) {
        fScroller->Track(point, ScrollCallback, this);
    } else if (FWIsKeyDown(FWKeyCode(kFWKeySpace)) && window) {
        FWSetCursor(DragCursor());
        FWInputSource& input = FWInputSource::Current();
        FWPoint last = point;
        while (FWButtonIsDown()) {
            FWPoint mouse;
            window->GetMouse(mouse);
            WindowToView(mouse);
            if (mouse.v != last.v) {
                // Dragging up by d shows what lies d further down.
                ScrollTo(fScroller->GetValue() + (last.v - mouse.v));
                last = mouse;
            }
            input.Wait();
        }
    }
    return true;
}

bool FWCmdView::AutoKey(FWEvent& event)
{
    const uint8_t c = event.GetChar();
    const bool fieldShown = fShown[0] || fShown[1];
    // Held paging keys repeat at any time, deleting and navigation keys while a field is shown.
    // Other keys answer false.
    if (c == 11 || c == 12 || (fieldShown && (c == 8 || c == 127 || FWIsNavigationKey(c))))
        return KeyDown(event);
    return false;
}

EditText* FWCmdView::CurrentField() const
{
    return fShown[fCurrentField];
}

// These commands go to the current field and answer false while it is not shown.
bool FWCmdView::Cut(FWEvent& event) { return CurrentField() && CurrentField()->Cut(event); }
bool FWCmdView::Copy(FWEvent& event) { return CurrentField() && CurrentField()->Copy(event); }
bool FWCmdView::Paste(FWEvent& event) { return CurrentField() && CurrentField()->Paste(event); }
bool FWCmdView::Clear(FWEvent& event) { return CurrentField() && CurrentField()->Clear(event); }
bool FWCmdView::SelectAll(FWEvent& event) { return CurrentField() && CurrentField()->SelectAll(event); }
bool FWCmdView::SelectNone(FWEvent& event) { return CurrentField() && CurrentField()->SelectNone(event); }
bool FWCmdView::CanCut() { return CurrentField() && CurrentField()->CanCut(); }
bool FWCmdView::CanCopy() { return CurrentField() && CurrentField()->CanCopy(); }
bool FWCmdView::CanPaste() { return CurrentField() && CurrentField()->CanPaste(); }
bool FWCmdView::CanClear() { return CurrentField() && CurrentField()->CanClear(); }
bool FWCmdView::CanSelectAll() { return CurrentField() && CurrentField()->CanSelectAll(); }
bool FWCmdView::CanSelectNone() { return CurrentField() && CurrentField()->CanSelectNone(); }

void FWCmdView::ClassName(FWStr<255>* name) const { name->Set(kClassName); }

// Making a field needs an entry to place it by and a window. Without them the answer is false,
// unless the field was made earlier.
bool FWCmdView::OpenInputField(const char* text, int32_t index)
{
    if (index < 0 || index >= kFieldCount)
        return false;
    FWWindow* window = Window();
    if (!fCreated[index] && !fEntries.empty() && window) {
        EditText* field = new EditText;
        const FWRect rect = InputFieldRect(index);
        field->Init(window, &rect, nullptr);
        field->SetID(kFirstFieldID + index);
        field->SetReportWhileTyping(false);
        field->SetReportOnReturnOnly(true);
        if (index == 1)
            field->SetReportOnFocusLoss(true);
        field->SetText(text ? text : "");
        field->SelectAll();
        AppendChild(field);
        // The new field takes the focus only if its window is the dispatcher's target.
        if (window == FWEventDispatcher::Instance().GetTargetWindow())
            field->FocusChanged(true);
        InvalidateViewRect(field->Rect());
        if (window->IsShown())
            FWSendUpdateEvent(window);
        fCreated[index] = field;
    }
    EditText* field = fCreated[index];
    if (!field)
        return false;
    fShown[index] = field;
    if (!field->IsVisibleFlag()) {
        InvalidateViewRect(field->Rect());
        field->SetVisible(true);
        if (window && window->IsShown())
            FWSendUpdateEvent(window);
    }
    return true;
}

// A shown field gets the new text in place; otherwise the field is opened first.
void FWCmdView::SetPromptText(const char* text, int32_t index)
{
    if (index < 0 || index >= kFieldCount)
        return;
    EditText* field = fShown[index];
    if (!field) {
        OpenInputField(text, index);
        return;
    }
    field->SetText(text ? text : "");
    field->Invalidate();
}

// Each shown field's text, cut to 255 characters, is added to the end of the last entry in index
// order with no break between. The fields are hidden, not deleted, so OpenInputField() can show
// them again.
void FWCmdView::CloseInputFields()
{
    bool closed = false;
    for (int32_t i = 0; i < kFieldCount; ++i) {
        EditText* field = fShown[i];
        if (!field)
            continue;
        if (!fEntries.empty()) {
            FWDynamicString text;
            field->GetString(text);
            if (text.Length() > kLongestFieldText)
                text.SetLength(kLongestFieldText);
            fEntries.back().text.Append(text);
        }
        InvalidateViewRect(field->Rect());
        field->SetVisible(false);
        fShown[i] = nullptr;
        closed = true;
    }
    FWWindow* window = Window();
    // One update after the loop serves all the closed fields.
    if (closed && window && window->IsShown())
        FWSendUpdateEvent(window);
}

// Looks at direct children and their own flags, not at deeper views; a null view answers false.
bool FWHasEnabledChild(FWView* view)
{
    for (FWView* child = view ? view->FirstChild() : nullptr; child; child = child->NextPeer())
        if (child->IsEnabledFlag())
            return true;
    return false;
}
