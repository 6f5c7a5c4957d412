/*
 * Edits one line of text held as bytes: keys and mouse presses become a new text or selection, and
 * only what changed is painted where possible. HandleKey builds a candidate copy, tests it with
 * EditTextAccepts and commits it together with the selection; Click and the navigation keys go
 * through SetSelection instead. Painting relies on drawing that undoes itself when repeated, so
 * fCaretShown, fSelStart and fSelEnd must match what is on screen, and an old caret or highlight
 * is removed before those fields change. Movement by character asks Kind about byte boundaries,
 * while word selection runs two state tables over byte classes.
 */
#include "TextEditRecord.h"

#include "EditTextFilter.h"
#include "FWClipRectSaver.h"
#include "FWColor.h"
#include "FWColorsSaver.h"
#include "FWCursors.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWFontSaver.h"
#include "FWInputSource.h"
#include "FWPenModeSaver.h"
#include "FWWindow.h"
#include "RETokenizer.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The codes HandleKey compares with GetChar. Navigate takes the movement codes before the
// printable test is reached, so they are not inserted as text.
constexpr uint8_t kHome = 1;
constexpr uint8_t kEnd = 4;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kPageUp = 11;
constexpr uint8_t kPageDown = 12;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kLeft = 28;
constexpr uint8_t kRight = 29;
constexpr uint8_t kUp = 30;
constexpr uint8_t kDown = 31;
constexpr uint8_t kDelete = 127;

// The word-break class of every byte: 0 other, 1 non-breaking space, 2 letter, 3 digit,
// 4 hyphen, 5 apostrophe, 6 currency, 7 percent, 8 comma, 9 period, 10 blank, 11 return.
struct ClassRange {
    // Both ends are included, so a range for a single byte repeats the same value.
    uint8_t first;
    uint8_t last;
    uint8_t wordClass;
};

// The ranges do not overlap, so their order does not affect the result. A class must stay below
// 12, because it is used as a column of the state tables.
const ClassRange kClassRanges[] = {
    {0x00, 0x00, 10}, {0x09, 0x09, 10}, {0x0D, 0x0D, 11}, {0x20, 0x20, 10}, {0x24, 0x24, 6},
    {0x25, 0x25, 7},  {0x27, 0x27, 5},  {0x2C, 0x2C, 8},  {0x2D, 0x2D, 4},  {0x2E, 0x2E, 9},
    {0x30, 0x39, 3},  {0x41, 0x5A, 2},  {0x61, 0x7A, 2},  {0x80, 0x9F, 2},  {0xA2, 0xA2, 7},
    {0xA3, 0xA3, 6},  {0xA7, 0xA7, 2},  {0xAE, 0xAF, 2},  {0xB4, 0xB4, 6},  {0xBE, 0xBF, 2},
    {0xCA, 0xCA, 1},  {0xCB, 0xCF, 2},  {0xD5, 0xD5, 5},  {0xD8, 0xD9, 2},  {0xDA, 0xDA, 8},
    {0xDB, 0xDB, 6},  {0xDE, 0xDF, 2},  {0xE4, 0xE4, 7},  {0xE5, 0xEF, 2},  {0xF1, 0xFF, 2},
};

struct WordClasses {
    uint8_t of[256];
    WordClasses()
    {
        // The array starts out uninitialised; clearing it gives class 0 to the bytes that no range
        // names.
        for (uint8_t& c : of)
            c = 0;
        // The inner counter is wider than a byte on purpose: the last range ends at 0xFF, and a
        // uint8_t counter would wrap to 0 and never leave the loop.
        for (const ClassRange& range : kClassRanges)
            for (int32_t b = range.first; b <= range.last; ++b)
                of[b] = range.wordClass;
    }
};

uint8_t WordClass(uint8_t byte)
{
    // Built on the first call and kept for later ones.
    static const WordClasses classes;
    return classes.of[byte];
}

// Each entry: the next state in the low seven bits (0x7F ends the scan) and 0x80 when the
// position is a boundary.
const uint8_t kBackward[10][12] = {
    {0x85, 0x88, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x86, 0x84, 0x87, 0x87},
    {0x7F, 0x89, 0x81, 0x82, 0x03, 0x03, 0x7F, 0x7F, 0x7F, 0x03, 0x7F, 0x7F},
    {0x7F, 0x89, 0x81, 0x82, 0x7F, 0x06, 0x85, 0x7F, 0x06, 0x86, 0x7F, 0x7F},
    {0x7F, 0x89, 0x81, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x7F, 0x89, 0x81, 0x82, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x7F, 0x89, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x7F, 0x89, 0x7F, 0x82, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x7F, 0x07, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x87, 0xFF},
    {0x85, 0x88, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x86, 0x84, 0x87, 0x7F},
    {0x85, 0x89, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x86, 0x84, 0x7F, 0x7F},
};

// Rows are states and columns are word classes, as in kBackward. Next states run up to 10 here and
// up to 9 there, so adding or removing a row means checking the entries that lead to it.
const uint8_t kForward[11][12] = {
    {0x83, 0x80, 0x81, 0x82, 0x83, 0x83, 0x84, 0x83, 0x83, 0x84, 0x85, 0x89},
    {0xFF, 0x87, 0x81, 0x82, 0x86, 0x86, 0xFF, 0xFF, 0xFF, 0x86, 0xFF, 0xFF},
    {0xFF, 0x87, 0x81, 0x82, 0xFF, 0x88, 0xFF, 0x83, 0x88, 0x88, 0xFF, 0xFF},
    {0xFF, 0x87, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0x87, 0xFF, 0x82, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0x8A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x85, 0x89},
    {0x7F, 0x7F, 0x81, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x83, 0x87, 0x81, 0x82, 0x83, 0x83, 0x84, 0x83, 0x83, 0x84, 0xFF, 0xFF},
    {0x7F, 0x7F, 0x7F, 0x82, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x7F, 0x0A, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x85, 0x89},
};

constexpr uint8_t kBoundary = 0x80;
constexpr uint8_t kStateBits = 0x7F;
// This must be tested before the value is used as a state, since 127 is far beyond the last row.
// The boundary bit is separate: 0xFF marks a boundary and stops, 0x7F only stops.
constexpr uint8_t kEndScan = 0x7F;

// The text's terminating zero counts as a blank.
uint8_t ClassAt(const FWString& text, int32_t i)
{
    // FindWord lets its scans reach i == Length(); this test answers for that position without
    // reading a character there.
    return i >= text.Length() ? 10 : WordClass(static_cast<uint8_t>(*text.CharAt(i)));
}

// Drawing of the record on its own (outside a view's drawing): a context on the window,
// the font selected and the clip on the text rectangle, both given back at the end.
class RecordDrawing {
public:
    RecordDrawing(FWWindow* window, const FWFont& font, const FWRect& rect)
        : fContext(window), fClip(&fContext), fFont(&fContext)
    {
        // The two savers are already constructed at this point, so they hold the earlier font and
        // clip rather than the ones set here.
        fContext.SetFont(font);
        fContext.SetClipRect(&rect);
    }
    FWDrawContext* Context() { return &fContext; }

private:
    // The context must stay the first member: members are destroyed in reverse order, and both
    // savers need it alive when they restore.
    FWDrawContext fContext;
    FWClipRectSaver fClip;
    FWFontSaver fFont;
};

}  // namespace

EditTextFilter::~EditTextFilter() = default;

bool EditTextFilter::Accept(const FWString&)
{
    return true;
}

// The candidate is the complete text as it would stand after the edit, not just the typed
// character, so a pattern must also accept the intermediate texts a user types through.
bool EditTextAccepts(const FWString& candidate, RETokenizer* pattern, bool sequenceMode, EditTextFilter* filter)
{
    if (pattern)
        return sequenceMode ? pattern->IsTokenSequence(candidate) : pattern->IsSingleToken(candidate);
    if (filter)
        return filter->Accept(candidate);
    return true;
}

TextEditRecord::TextEditRecord(const FWRect&, FWWindow* window, bool largeFont)
    : fDeleteRun(false),
      fTypeRun(false),
      fSelStart(0),
      fSelEnd(0),
      fAnchor(0),
      fActive(false),
      fCaretShown(false),
      fLastBlink(0),
      fLineHeight(0),
      fAscent(0),
      fRect(0, 0, 10, 10),
      fWindow(window),
      fLastClickTime(0),
      fLastClickWordStart(0),
      fLastClickWordEnd(0),
      fPendingBytes(),
      fPendingCount(0),
      fBlinkEnabled(true)
{
    if (largeFont) {
        fFont.SetFamily(-1);
        fFont.SetSize(10);
    }
    // Measured after the font is chosen, so the height fits it. Leading is left out as there is
    // only one line: ascent 9 and descent 2 give a line height of 11.
    int32_t ascent = 0, descent = 0, leading = 0;
    FWFont::GetMetrics(fFont, ascent, descent, leading);
    fAscent = ascent;
    fLineHeight = ascent + descent;
}

TextEditRecord::~TextEditRecord() = default;

void TextEditRecord::SetText(int32_t length, const char* bytes)
{
    // A null pointer or negative length empties the text.
    if (length < 0 || !bytes)
        length = 0;
    fText.SetBytes(length, bytes);
    // The text is replaced first because SetSelection clamps to the new Length(). With 3..8
    // selected, a new length of 2 gives a caret at 2, and a length of 5 gives 3..5.
    if (length < fSelStart) {
        fSelStart = fSelEnd = fAnchor = length;
    } else if (length < fSelEnd) {
        SetSelection(fSelStart, length);
    }
}

void TextEditRecord::GetText(FWString& text) const
{
    text.Set(fText);
}

void TextEditRecord::SetTextAndSelection(const FWString& text, int32_t start, int32_t end)
{
    fText.Set(text);
    // Assigned directly rather than through SetSelection, so nothing is painted. The end is never
    // left before the start: for a 10-byte text, 12 and 4 become 10 and 10.
    fSelStart = std::max<int32_t>(0, std::min(start, Length()));
    fSelEnd = std::max<int32_t>(fSelStart, std::min(end, Length()));
    fAnchor = fSelStart;
}

int32_t TextEditRecord::WidthTo(int32_t n) const
{
    n = std::max<int32_t>(0, std::min(n, Length()));
    return n > 0 ? FWFont::StringWidth(fFont, fText.CStr(), n) : 0;
}

int32_t TextEditRecord::Kind(int32_t position) const
{
    return FWCharBoundary(fText.CStr(), Length(), position);
}

// Compares x with the width up to each character start. With widths 0, 6 and 12 and x = 8 the
// distances are 8, 2 and 4, so the result is 1.
int32_t TextEditRecord::PositionFromX(int32_t x) const
{
    const int32_t length = Length();
    int32_t best = -1;
    int32_t bestDistance = 99999;
    int32_t i = 0;
    while (i <= length) {
        int32_t n = 0;
        const bool lead = Kind(i) == kFWCharLead;
        if (lead) {
            // n counts the lead byte and the middle bytes after it; the step below adds one more
            // for the trail byte. A two-byte character therefore advances i by 2, and its inside
            // is never offered as a position.
            n = 1;
            while (i + n < length && Kind(i + n) == kFWCharOther)
                ++n;
        }
        const int32_t w = WidthTo(i);
        const int32_t d = std::abs(x - w);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        } else if (w > x) {
            // The widths only grow from here on: no later position comes nearer.
            break;
        }
        i += lead ? n + 1 : 1;
    }
    return best;
}

// Finds a starting boundary at or before the offset, then walks forward word by word until one
// reaches it. In "ab cd", offset 4 first gives 0..2, then the blank 2..3, then 3..5, which is the
// result. Empty text gives 0..0.
void TextEditRecord::FindWord(int32_t offset, int32_t& start, int32_t& end) const
{
    const int32_t length = Length();
    offset = std::max<int32_t>(0, std::min(offset, length));
    // So close to the beginning the backward scan is skipped and the forward walk simply starts at
    // 0.
    if (offset < 6) {
        start = 0;
    } else {
        start = offset;
        uint8_t state = 0;
        for (int32_t i = offset; i >= 0; --i) {
            const uint8_t entry = kBackward[state][ClassAt(fText, i)];
            // A later boundary overwrites an earlier one, so start ends as the leftmost boundary
            // the scan passed.
            if (entry & kBoundary)
                start = i;
            if ((entry & kStateBits) == kEndScan)
                break;
            state = entry & kStateBits;
        }
    }
    for (;;) {
        // Each round restarts in state 0 at the previous word's end, as if that were the beginning
        // of the text.
        end = start;
        uint8_t state = 0;
        for (int32_t i = start; i <= length; ++i) {
            const uint8_t entry = kForward[state][ClassAt(fText, i)];
            if (entry & kBoundary)
                end = i;
            if ((entry & kStateBits) == kEndScan)
                break;
            state = entry & kStateBits;
        }
        // A scan that found nothing past its start would begin there again.
        if (end >= offset || end <= start)
            break;
        start = end;
    }
}

void TextEditRecord::FindWordAtX(int32_t x, int32_t& start, int32_t& end) const
{
    FindWord(PositionFromX(x), start, end);
}

void TextEditRecord::SelectionRect(int32_t a, int32_t b, FWRect& rect) const
{
    // A range reaching the end of the text keeps the rectangle's right edge, so its highlight runs
    // past the last character. With left 4, right 104 and five 6-pixel characters, 1..3 spans 10
    // to 22, but 1..5 spans 10 to 104.
    rect = fRect;
    if (b != Length())
        rect.right = static_cast<int16_t>(fRect.left + WidthTo(b));
    if (a == b)
        rect.left = rect.right;
    else if (a != 0)
        rect.left = static_cast<int16_t>(rect.left + WidthTo(a));
    rect.bottom = static_cast<int16_t>(fRect.top + fLineHeight);
}

// Draws at fSelStart and leaves fCaretShown alone. Callers must therefore remove an old caret
// before moving fSelStart, and keep the flag in step themselves.
void TextEditRecord::DrawCaret(FWDrawContext* context)
{
    FWPenModeSaver pen(context);
    context->SetPenMode(FWDrawContext::kPenXor);
    const int32_t x = fRect.left + WidthTo(fSelStart);
    context->MoveTo(x, fRect.top);
    context->LineTo(x, fRect.top + fLineHeight - 1);
    context->SetPenMode(FWDrawContext::kPenCopy);
}

void TextEditRecord::DrawHighlight(FWDrawContext* context, int32_t a, int32_t b)
{
    FWRect r;
    SelectionRect(a, b, r);
    // Exchanging the two colours is its own inverse, so a second call removes the highlight only
    // if a and b still measure to the same rectangle.
    FWColor text;
    FWGetSystemTextColor(text);
    context->SwapColorsInRect(r, text, FWColor(255, 255, 255, 255));
}

// Chooses the painting by whether the old and new selections are a caret or a range. When an
// active range is set the anchor is left alone, because the callers that extend a selection manage
// it.
void TextEditRecord::SetSelection(int32_t a, int32_t b)
{
    const int32_t length = Length();
    a = std::max<int32_t>(0, std::min(a, length));
    b = std::max<int32_t>(a, std::min(b, length));
    if (a == fSelStart && b == fSelEnd)
        return;
    // With nothing on screen to correct, only the fields change.
    if (!fActive || !fWindow) {
        fSelStart = a;
        fSelEnd = b;
        fAnchor = a;
        return;
    }
    RecordDrawing drawing(fWindow, fFont, fRect);
    FWDrawContext* context = drawing.Context();
    const bool wasCaret = fSelStart == fSelEnd;
    if (a == b) {
        // The old caret is drawn over only if it is visible; in the hidden half of a blink,
        // drawing would add a stray line instead of removing one.
        if (wasCaret) {
            if (fCaretShown)
                DrawCaret(context);
        } else {
            DrawHighlight(context, fSelStart, fSelEnd);
        }
        // Set before DrawCaret, which reads fSelStart. Restarting the blink time afterwards keeps
        // a moved caret visible for a full period.
        fSelStart = fSelEnd = fAnchor = a;
        DrawCaret(context);
        fLastBlink = FWTickCount();
    } else if (wasCaret) {
        if (fCaretShown)
            DrawCaret(context);
        fSelStart = a;
        fSelEnd = b;
        DrawHighlight(context, a, b);
    } else {
        FWRect before, after;
        SelectionRect(fSelStart, fSelEnd, before);
        SelectionRect(a, b, after);
        FWColor text;
        FWGetSystemTextColor(text);
        const FWColor white(255, 255, 255, 255);
        // Only the strips between old and new edges are swapped. Going from 10..20 to 40..60 in
        // pixels swaps 10..40 and then 20..60: the old range is cleared, 20..40 is swapped twice
        // and so unchanged, and the new range lights up.
        if (before.left != after.left) {
            const FWRect strip(std::min(before.left, after.left), before.top, std::max(before.left, after.left),
                               before.bottom);
            context->SwapColorsInRect(strip, text, white);
        }
        if (before.right != after.right) {
            const FWRect strip(std::min(before.right, after.right), before.top, std::max(before.right, after.right),
                               before.bottom);
            context->SwapColorsInRect(strip, text, white);
        }
        fSelStart = a;
        fSelEnd = b;
    }
    fCaretShown = true;
}

void TextEditRecord::Blink()
{
    if (!fActive || fSelStart != fSelEnd || !fBlinkEnabled || !fWindow)
        return;
    const int32_t now = FWTickCount();
    // With a last blink at 100 and a period of 32, tick 132 still waits and tick 133 toggles.
    if (fLastBlink + FWGetCaretBlinkTicks() >= now)
        return;
    RecordDrawing drawing(fWindow, fFont, fRect);
    DrawCaret(drawing.Context());
    fCaretShown = !fCaretShown;
    fLastBlink = now;
}

int32_t TextEditRecord::NextCharPosition(int32_t p) const
{
    const int32_t length = Length();
    const int32_t kind = Kind(p);
    // From a lead or middle byte the search runs to the trail byte, and the return steps past it:
    // a two-byte character at 4 gives 6. If no trail byte follows, the result is limited to the
    // text's length.
    if (kind == kFWCharLead || kind == kFWCharOther) {
        int32_t q = p + 1;
        while (q < length && Kind(q) != kFWCharTrail)
            ++q;
        p = q;
    }
    return std::min(p + 1, length);
}

int32_t TextEditRecord::PreviousCharPosition(int32_t p) const
{
    if (p <= 0)
        return 0;
    // Stepping onto the trail byte puts p inside the previous character, and the loop at the end
    // then finds its lead. For a two-byte character at 4, p = 6 becomes 5 and then 4.
    if (Kind(p - 1) == kFWCharTrail)
        --p;
    switch (Kind(p)) {
    case kFWCharSingle:
        return p - 1;
    case kFWCharLead:
        do {
            --p;
        } while (p > 0 && Kind(p) != kFWCharSingle && Kind(p) != kFWCharLead);
        return p;
    case kFWCharOutside:
        --p;
        if (Kind(p) == kFWCharSingle)
            return p;
        break;
    default:
        break;
    }
    // Within a character: back to its lead byte (a lead byte alone is a character too).
    while (p > 0 && Kind(p) != kFWCharLead)
        --p;
    return p;
}

// Works on the caller's copies s and e; the only field it changes is fAnchor, when Shift turns a
// caret into a range.
bool TextEditRecord::Navigate(uint8_t c, bool shift, int32_t& s, int32_t& e)
{
    const int32_t length = Length();
    switch (c) {
    case kHome:
    case kPageUp:
    case kUp:
        s = e = 0;
        return true;
    case kEnd:
    case kPageDown:
    case kDown:
        s = e = length;
        return true;
    case kLeft:
        if (s == e) {
            if (s > 0) {
                s = PreviousCharPosition(s);
                if (!shift)
                    e = s;
                else
                    fAnchor = fSelStart;
            }
        } else if (!shift) {
            // Without Shift a range collapses to its near edge and the caret moves no further.
            e = s;
        } else if (s == fAnchor) {
            // The end that is not the anchor moves. For 3..6, Shift-Left gives 3..5 when the
            // anchor is 3, and 2..6 when it is 6.
            e = PreviousCharPosition(e);
        } else if (s > 0) {
            s = PreviousCharPosition(s);
        }
        return true;
    case kRight:
        if (s == e) {
            if (e < length) {
                e = NextCharPosition(e);
                if (!shift)
                    s = e;
                else
                    fAnchor = fSelStart;
            }
        } else if (!shift) {
            s = e;
        } else if (e == fAnchor) {
            // The mirror of the left case: with 3..6 and the anchor at 6, Shift-Right shrinks the
            // range to 4..6.
            s = NextCharPosition(s);
        } else if (e < length) {
            e = NextCharPosition(e);
        }
        return true;
    default:
        return false;
    }
}

bool TextEditRecord::HandleKey(const FWEvent& event, RETokenizer* pattern, bool sequenceMode, EditTextFilter* filter)
{
    const uint8_t c = event.GetChar();
    const bool command = (event.modifiers & FWEvent::kCommandKey) != 0;
    const bool undo = command && (c == 'z' || c == 'Z');
    // Returning false leaves other Command combinations to the caller.
    if (command && !undo)
        return false;
    int32_t s = fSelStart;
    int32_t e = fSelEnd;
    if (!undo && Navigate(c, (event.modifiers & FWEvent::kShiftKey) != 0, s, e)) {
        SetSelection(s, e);
        return true;
    }
    // Reported as handled but not inserted, which keeps the text to one line.
    if (c == kTab || c == kLineFeed || c == kReturn)
        return true;

    // Edits go into this copy, with s and e beside it, so a refused candidate leaves the text and
    // selection as they were.
    FWDynamicString t(fText);
    bool changed = false;
    if (undo) {
        // Tested before the swap, because Undo replaces fText at once. Copying fText back into t
        // lets the shared commit below finish the job with the caret at the end.
        if (EditTextAccepts(fUndoText, pattern, sequenceMode, filter)) {
            Undo();
            t = fText;
            s = e = t.Length();
            changed = true;
        }
    } else if (c == kBackspace || c == kDelete) {
        // The undo copy is taken only at the first deletion of a run. Typing "abc" and pressing
        // Backspace twice leaves "a", and one Command-Z brings back "abc".
        if (!fDeleteRun) {
            SaveUndo();
            fDeleteRun = true;
            fTypeRun = false;
        }
        if (s != e) {
            t.Delete(s, e);
            e = s;
            changed = true;
        } else if (c == kBackspace && s > 0) {
            const int32_t from = PreviousCharPosition(s);
            t.Delete(from, s);
            s = e = from;
            changed = true;
        } else if (c == kDelete && s < t.Length()) {
            // Forward deletion starts only at the first byte of a character, so NextCharPosition
            // removes it whole.
            const int32_t kind = Kind(s);
            if (kind == kFWCharSingle || kind == kFWCharLead) {
                t.Delete(s, NextCharPosition(s));
                changed = true;
            }
        }
    } else if (FWIsPrintableChar(static_cast<char>(c))) {
        // A character longer than the buffer cannot be: what is there is taken as it is.
        if (fPendingCount >= static_cast<int32_t>(sizeof fPendingBytes))
            fPendingCount = 0;
        fPendingBytes[fPendingCount++] = static_cast<char>(c);
        // Classifies the newest byte in the context of those before it. A lead or middle byte
        // waits in the buffer; any other kind completes the character, which goes in as one piece
        // and moves the caret by its byte count.
        const int32_t kind = FWCharBoundary(fPendingBytes, fPendingCount, fPendingCount - 1);
        if (kind == kFWCharLead) {
            fBlinkEnabled = false;
        } else if (kind != kFWCharOther) {
            const FWDynamicString typed(fPendingCount, fPendingBytes);
            t.Insert(&typed, s, e);
            s = e = s + fPendingCount;
            fPendingCount = 0;
            changed = true;
        }
        // Although t may already be edited, fText still holds the text from before this key, and
        // that is what SaveUndo copies.
        if (!fTypeRun) {
            SaveUndo();
            fDeleteRun = false;
            fTypeRun = true;
        }
    }

    if (changed && EditTextAccepts(t, pattern, sequenceMode, filter)) {
        // The selection is assigned directly because SetSelection would measure the old highlight
        // against the new text; a full Draw replaces whatever was shown.
        fText = t;
        fSelStart = s;
        fSelEnd = e;
        fAnchor = s;
        if (fWindow) {
            FWDrawContext context(fWindow);
            Draw(&context);
        }
        fBlinkEnabled = true;
    }
    return true;
}

int32_t TextEditRecord::TrackedPosition(const FWPoint& mouse) const
{
    if (mouse.v < fRect.top)
        return 0;
    if (mouse.v >= fRect.bottom)
        return Length();
    return PositionFromX(mouse.h - fRect.left);
}

void TextEditRecord::Click(const FWPoint& where, bool extend)
{
    if (!fActive || !fWindow)
        return;
    RecordDrawing drawing(fWindow, fFont, fRect);
    const int32_t now = FWTickCount();
    int32_t ws = 0, we = 0;
    FindWordAtX(where.h - fRect.left, ws, we);
    FWInputSource& input = FWInputSource::Current();
    FWPoint last = where;
    int32_t lastPosition = -1;

    // A double click needs both the time limit and the same word, so two quick presses on
    // neighbouring words count as single clicks.
    if (now < fLastClickTime + FWGetDoubleClickTicks() && ws == fLastClickWordStart && we == fLastClickWordEnd) {
        SetSelection(ws, we);
        // Clearing the time keeps a third quick press from pairing with this one.
        fLastClickTime = 0;
        fAnchor = PositionFromX(where.h - fRect.left);
        while (FWButtonIsDown()) {
            FWPoint mouse;
            fWindow->GetMouse(mouse);
            if (mouse != last) {
                last = mouse;
                const int32_t position = TrackedPosition(mouse);
                if (position != lastPosition) {
                    lastPosition = position;
                    int32_t s2 = 0, e2 = 0;
                    FindWord(position, s2, e2);
                    // The clicked word always stays selected. In "one two six" with "two" (4..7)
                    // clicked, dragging onto "six" gives 4..11 and dragging onto "one" gives 0..7.
                    if (s2 < we)
                        SetSelection(s2, we);
                    else
                        SetSelection(ws, e2);
                }
            }
            input.Wait();
        }
        return;
    }

    fLastClickTime = now;
    fLastClickWordStart = ws;
    fLastClickWordEnd = we;
    const int32_t p = PositionFromX(where.h - fRect.left);
    int32_t anchor = p;
    // The anchor is the end that stays fixed during the drag. When extending, a press outside the
    // range moves the edge on that side.
    if (!extend) {
        SetSelection(p, p);
    } else if (p < fSelStart) {
        anchor = fSelEnd;
        SetSelection(p, fSelEnd);
    } else if (p > fSelEnd) {
        anchor = fSelStart;
        SetSelection(fSelStart, p);
    } else if (p - fSelStart > fSelEnd - p) {
        // Inside the range the nearer edge moves. With 2..10, a press at 8 gives 2..8 and one at 4
        // gives 4..10; a tie at 6 moves the start.
        anchor = fSelStart;
        SetSelection(fSelStart, p);
    } else {
        anchor = fSelEnd;
        SetSelection(p, fSelEnd);
    }
    // Set after SetSelection, which can overwrite it. Navigate later compares it with the
    // selection's ends to decide which one Shift with an arrow moves.
    fAnchor = anchor;
    lastPosition = p;
    while (FWButtonIsDown()) {
        FWPoint mouse;
        fWindow->GetMouse(mouse);
        if (mouse != last) {
            last = mouse;
            const int32_t q = TrackedPosition(mouse);
            // Mouse movement within the same character position causes no repainting.
            if (q != lastPosition) {
                lastPosition = q;
                if (q < anchor)
                    SetSelection(q, anchor);
                else
                    SetSelection(anchor, q);
            }
        }
        input.Wait();
    }
    fAnchor = anchor;
}

void TextEditRecord::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWFontSaver font(context);
    FWClipRectSaver clip(context);
    FWColorsSaver colors(context);
    FWPenModeSaver pen(context);
    context->SetClipRect(&fRect);
    context->SetBackColor(FWColor(255, 255, 255, 255));
    context->PenNormal();
    context->EraseRect(&fRect);
    context->SetFont(fFont);
    // Every character is at least a unit wide, so no more of a long text than the
    // rectangle's width in bytes can show.
    int32_t shown = std::min<int32_t>(Length(), std::max<int32_t>(0, fRect.Width()) + 2);
    // If the cut falls between the bytes of a character, its trail byte is taken in too, so half a
    // character is not drawn.
    if (shown < Length() && Kind(shown) == kFWCharTrail)
        ++shown;
    const FWDynamicString visible(shown, fText.CStr());
    // Text begins one pixel right of the caret's x for the same position, so the caret stands just
    // before the character.
    context->DrawStringAt(fRect.left + 1, fRect.top + fAscent, visible);
    if (fActive) {
        // Erasing has removed the caret, so the flag must say so; otherwise the next Blink would
        // draw it and record it as hidden.
        if (fSelStart == fSelEnd)
            fCaretShown = false;
        else
            DrawHighlight(context, fSelStart, fSelEnd);
    }
}

void TextEditRecord::SaveUndo()
{
    fUndoText = fText;
}

// Exchanges the two texts, so a second undo restores what the first one took away. The selection
// is clamped because the other text may be shorter, and repainting is left to the caller.
void TextEditRecord::Undo()
{
    FWDynamicString swapped(fText);
    fText = fUndoText;
    fUndoText = swapped;
    fSelStart = std::min(fSelStart, Length());
    fSelEnd = std::min(fSelEnd, Length());
}
