#ifndef EDITTEXT_H
#define EDITTEXT_H

#include "FWColor.h"
#include "FWIdleProcess.h"
#include "FWView.h"
#include "PositionedLabel.h"

#include <cstdint>

class EditTextFilter;
class RETokenizer;
class TextEditRecord;

// The framework's single-line text field: a label on the left and a framed white box with
// the text, a blinking caret, selection by mouse and keys, the clipboard commands, and an
// optional restriction of what may be typed (a number kind, any tokenizer, or a filter).
// The text engine is its TextEditRecord. A field on the idle list blinks its caret: only a
// focused, visible field is on it.
class EditText : public FWIdleProcess, public FWView {
public:
    EditText();
    // The form that generated interface code calls: construction, then Init.
    EditText(FWWindow* window, const FWRect& rect, const FWString* label);
    ~EditText() override;

    // Attaches the field, enters it in the tab order, takes the label (null: none), makes
    // the record and sets the rectangle.
    virtual void Init(FWWindow* window, const FWRect* rect, const FWString* label);

    // The idle part: the caret's blink.
    void Idle() override;

    bool MouseDown(FWEvent& event) override;
    bool KeyDown(FWEvent& event) override;
    bool AutoKey(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    // One line of the font high (ascent + descent + 6), the box right of the label and at
    // least 13 wide.
    void SetRect(const FWRect& rect) override;
    void SetVisible(bool visible) override;
    void VisibilityChanged() override;
    void SetDisabled(bool disabled) override;
    void ResetValue() override;
    bool FocusChanged(bool gained) override;
    bool AdjustCursor() override;
    bool Cut(FWEvent& event) override;
    bool Copy(FWEvent& event) override;
    bool Paste(FWEvent& event) override;
    bool Clear(FWEvent& event) override;
    bool SelectAll(FWEvent& event) override;
    bool SelectNone(FWEvent& event) override;
    bool CanCut() override;
    bool CanCopy() override;
    bool CanPaste() override;
    bool CanClear() override;
    bool CanSelectAll() override;
    bool CanSelectNone() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    int32_t ConstrainHandle(int32_t code) override;
    void EditSettings() override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    // The text (not redrawn).
    void SetString(const FWString& text);
    void SetText(const char* text);
    void SetText(int32_t length, const char* bytes);
    void GetString(FWString& text) const;
    int32_t TextLength() const;
    void SetLong(int32_t value);
    int32_t GetLong() const;
    // With the fields' float precision, trailing zeros after the point dropped.
    void SetFloat(float value);
    float GetFloat() const;

    // Numbers of a kind (0-5; relative: with change terms too) or any text; lays the
    // field out again.
    void SetNumberEntry(bool on, int32_t kind, bool relative);
    bool IsNumberEntry() const { return fNumberEntry; }
    int32_t GetNumberKind() const { return fNumberKind; }
    bool IsRelativeEntry() const { return fRelativeEntry; }
    // The tokenizer is not owned (callers pass shared ones).
    void SetInputPattern(RETokenizer* pattern, bool sequenceMode);
    RETokenizer* GetInputPattern() const { return fInputPattern; }
    bool GetSequenceMode() const { return fSequenceMode; }
    // Owned; the previous one is deleted.
    void SetFilter(EditTextFilter* filter);
    EditTextFilter* GetFilter() const { return fFilter; }

    // Replaces the label and lays the field out around its box again.
    void SetTextAndLayout(const FWString& label);
    const FWString& GetLabel() const { return fLabel.text; }
    const FWPoint& GetLabelPoint() const { return fLabel.position; }
    // A change makes a new, empty record in the other font (set it before the text).
    bool SetLargeFont(bool large);
    bool IsLargeFont() const { return fLargeFont; }
    void SetEditable(bool editable) { fEditable = editable; }
    bool IsEditable() const { return fEditable; }
    void EnableUndo() { fUndoEnabled = true; }
    bool IsUndoEnabled() const { return fUndoEnabled; }
    void SetReportWhileTyping(bool on) { fReportWhileTyping = on; }
    bool ReportsWhileTyping() const { return fReportWhileTyping; }
    void SetReportOnReturnOnly(bool on) { fReportOnReturnOnly = on; }
    bool ReportsOnReturnOnly() const { return fReportOnReturnOnly; }
    void SetReportOnFocusLoss(bool on) { fReportOnFocusLoss = on; }
    bool ReportsOnFocusLoss() const { return fReportOnFocusLoss; }
    void SetTextColor(const FWColor& color) { fTextColor = color; }
    const FWColor& GetTextColor() const { return fTextColor; }
    int32_t GetFieldSetting() const { return fFieldSetting; }
    void SetFieldSetting(int32_t setting) { fFieldSetting = setting; }

    void SelectAll();
    void SetSelection(int32_t start, int32_t end);
    void GetSelection(int32_t& start, int32_t& end) const;
    // False for a caret; with out, the selected text goes there.
    bool HasSelection(FWString* out) const;
    // Unchanged for a caret.
    void GetSelectedText(FWString& text) const;

    // Settings that only the field's settings dialog shows and changes: no drawing, typing,
    // record or copy uses them, and a new field has them all 0. Index 0 to 2; the three
    // whole-number and the three decimal auto values are kept apart.
    static constexpr int32_t kAutoValueCount = 3;
    bool GetHideControls() const { return fHideControls; }
    void SetHideControls(bool hide) { fHideControls = hide; }
    bool GetEventHandling() const { return fEventHandling; }
    void SetEventHandling(bool on) { fEventHandling = on; }
    int32_t GetAutoValue(int32_t i) const { return fAutoValues[i]; }
    void SetAutoValue(int32_t i, int32_t value) { fAutoValues[i] = value; }
    float GetDecimalAutoValue(int32_t i) const { return fDecimalAutoValues[i]; }
    void SetDecimalAutoValue(int32_t i, float value) { fDecimalAutoValues[i] = value; }

    const FWRect& GetBoxRect() const { return fBoxRect; }
    const FWRect& GetTextRect() const { return fTextRect; }
    TextEditRecord* GetRecord() const { return fRecord; }

    // The decimals of every float written into a field (6 at start).
    static int32_t FloatPrecision();
    static void SetFloatPrecision(int32_t decimals);

private:
    // The same layout from the box outward (after a stored box and a new label).
    void Layout(const FWRect& box);
    void MakeRecord();
    // After the text changed by a command: drawn, the caret shown at once, and pending.
    void TextChanged(bool restartCaret);
    void Typed();
    // Takes the keyboard focus away when the field holds it.
    void DropFocus();

    TextEditRecord* fRecord;
    FWRect fBoxRect;
    bool fReportWhileTyping;
    bool fReportOnReturnOnly;
    bool fReportOnFocusLoss;
    FWColor fTextColor;
    FWRect fTextRect;
    PositionedLabel fLabel;
    RETokenizer* fInputPattern;
    bool fSequenceMode;
    bool fNumberEntry;
    bool fRelativeEntry;
    int32_t fNumberKind;
    EditTextFilter* fFilter;
    int32_t fFieldSetting;
    bool fUndoEnabled;
    bool fEditable;
    bool fLargeFont;
    bool fHideControls;
    bool fEventHandling;
    int32_t fAutoValues[kAutoValueCount];
    float fDecimalAutoValues[kAutoValueCount];
};

// By view ID; a view of another class, or none, is left alone (getters answer 0). With a
// context, a field that is showing draws its text again at once.
void GSetString(FWWindow* window, int32_t id, const FWString& text, FWDrawContext* context = nullptr);
void GSetLong(FWWindow* window, int32_t id, int32_t value, FWDrawContext* context = nullptr);
void GSetFloat(FWWindow* window, int32_t id, float value, FWDrawContext* context = nullptr);
// The given view is used instead of the one with the ID.
void GGetString(FWWindow* window, int32_t id, FWString* out, FWView* view = nullptr);
int32_t GGetLong(FWWindow* window, int32_t id, FWView* view = nullptr);
float GGetFloat(FWWindow* window, int32_t id, FWView* view = nullptr);

// The Edit menu on the window's focus view when it is a text field (false, or nothing,
// otherwise). Paste looks at the Windows clipboard first; Cut, Copy and Clear hand the
// result to it.
bool EditTextCanCut(FWWindow* window);
bool EditTextCanCopy(FWWindow* window);
bool EditTextCanClear(FWWindow* window);
bool EditTextCanPaste(FWWindow* window);
void EditTextCut(FWWindow* window);
void EditTextCopy(FWWindow* window);
void EditTextClear(FWWindow* window);
void EditTextPaste(FWWindow* window);

#endif
