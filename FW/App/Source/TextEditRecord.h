#ifndef TEXTEDITRECORD_H
#define TEXTEDITRECORD_H

#include "FWDynamicString.h"
#include "FWFont.h"
#include "FWPoint.h"
#include "FWRect.h"

#include <cstdint>

class EditTextFilter;
class FWDrawContext;
class FWEvent;
class FWString;
class FWWindow;
class RETokenizer;

// The single-line text engine of a text field: the text, the selection and its caret, the
// undo copy, words, mouse selection and the rules for typed keys. It draws into its window
// inside one text rectangle (in the coordinates the window's content origin gives while
// it runs) in one font. Positions are byte offsets; in a code page with double-byte
// characters a lead byte and its trail byte are one character, and neither the caret, the
// mouse nor a deletion ever stops between them.
class TextEditRecord {
public:
    // The rectangle argument is not used: the text rectangle is (0, 0, 10, 10) until the
    // field sets it. The large font is family -1, size 10; else family 1, size 9.
    TextEditRecord(const FWRect& rect, FWWindow* window, bool largeFont);
    ~TextEditRecord();

    TextEditRecord(const TextEditRecord&) = delete;
    TextEditRecord& operator=(const TextEditRecord&) = delete;

    // No drawing.
    void SetRect(const FWRect& rect) { fRect = rect; }
    const FWRect& GetRect() const { return fRect; }
    FWWindow* GetWindow() const { return fWindow; }

    // Replaces the text (not redrawn) and pulls a selection that lay past its end back.
    void SetText(int32_t length, const char* bytes);
    void GetText(FWString& text) const;
    // A text and its selection at once, for a field that redraws itself afterwards.
    void SetTextAndSelection(const FWString& text, int32_t start, int32_t end);
    const FWString& Text() const { return fText; }
    int32_t Length() const { return fText.Length(); }
    const FWString& UndoText() const { return fUndoText; }

    // The width of the first n bytes (at most the text) in the font.
    int32_t WidthTo(int32_t n) const;
    // The caret position nearest to x, measured from the rectangle's left edge; ties keep
    // the earlier position.
    int32_t PositionFromX(int32_t x) const;
    // The word around an offset: [start, end).
    void FindWord(int32_t offset, int32_t& start, int32_t& end) const;
    void FindWordAtX(int32_t x, int32_t& start, int32_t& end) const;
    // Where the range [a, b) is shown (a caret for a == b), one line high.
    void SelectionRect(int32_t a, int32_t b, FWRect& rect) const;

    // Moves the selection; an active record draws only what changed.
    void SetSelection(int32_t a, int32_t b);
    void GetSelection(int32_t& start, int32_t& end) const
    {
        start = fSelStart;
        end = fSelEnd;
    }
    int32_t GetAnchor() const { return fAnchor; }
    bool IsActive() const { return fActive; }
    void SetActive(bool active) { fActive = active; }
    bool IsCaretShown() const { return fCaretShown; }
    void SetCaretShown(bool shown) { fCaretShown = shown; }
    int32_t GetLastBlink() const { return fLastBlink; }
    void SetLastBlink(int32_t ticks) { fLastBlink = ticks; }
    bool IsBlinkEnabled() const { return fBlinkEnabled; }
    const FWFont& GetFont() const { return fFont; }
    int32_t LineHeight() const { return fLineHeight; }
    int32_t Ascent() const { return fAscent; }

    // The caret toggled when its blink time has passed (active, a caret, blinking on).
    void Blink();
    // A typed key: true unless it is a Command key other than Command-Z. A key whose text
    // the pattern or filter refuses changes nothing and is still handled.
    bool HandleKey(const FWEvent& event, RETokenizer* pattern, bool sequenceMode, EditTextFilter* filter);
    // A press at a point (the rectangle's coordinates): selects and follows the mouse until
    // the button is released; a second press on the same word in the double-click time
    // selects by words. Only an active record takes clicks.
    void Click(const FWPoint& where, bool extend);
    // The text rectangle erased and the text drawn in the context's foreground colour; an
    // active record shows its range (its caret comes back with the next blink).
    void Draw(FWDrawContext* context);
    // The caret line or the range's highlight, drawn so that drawing it again takes it away.
    void DrawCaret(FWDrawContext* context);
    void DrawHighlight(FWDrawContext* context, int32_t a, int32_t b);

    void SaveUndo();
    void Undo();

private:
    int32_t Kind(int32_t position) const;
    int32_t NextCharPosition(int32_t p) const;
    int32_t PreviousCharPosition(int32_t p) const;
    // Where the selection goes for a navigation key (false: the key is no navigation key).
    bool Navigate(uint8_t c, bool shift, int32_t& s, int32_t& e);
    // The position the mouse gives while a click is tracked.
    int32_t TrackedPosition(const FWPoint& mouse) const;

    bool fDeleteRun;
    bool fTypeRun;
    FWDynamicString fUndoText;
    FWDynamicString fText;
    int32_t fSelStart;
    int32_t fSelEnd;
    int32_t fAnchor;
    bool fActive;
    bool fCaretShown;
    int32_t fLastBlink;
    FWFont fFont;
    int32_t fLineHeight;
    int32_t fAscent;
    FWRect fRect;
    FWWindow* fWindow;
    int32_t fLastClickTime;
    int32_t fLastClickWordStart;
    int32_t fLastClickWordEnd;
    // The bytes of a character typed so far (a lead byte waiting for its trail byte).
    char fPendingBytes[4];
    int32_t fPendingCount;
    bool fBlinkEnabled;
};

// Whether a field takes the candidate text: with a pattern, the pattern's one-token (or,
// in sequence mode, token-sequence) test; without one, the filter's; without both, yes.
bool EditTextAccepts(const FWString& candidate, RETokenizer* pattern, bool sequenceMode, EditTextFilter* filter);

#endif
