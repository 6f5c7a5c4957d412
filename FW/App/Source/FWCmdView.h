#ifndef FWCMDVIEW_H
#define FWCMDVIEW_H

#include "FWDynamicString.h"
#include "FWView.h"

#include <cstdint>
#include <vector>

class DiskImage;
class EditText;
struct FWCursor;
class Scroller;

// A scrolling log of entries, each an icon and a few lines of text (the first bold), with
// a scroller at its left and up to two input fields after its last entry. Adding an entry
// scrolls back to the end.
class FWCmdView : public FWView {
public:
    // The input fields' view IDs are kFirstFieldID + index.
    static constexpr int32_t kFirstFieldID = -100;
    static constexpr int32_t kFieldCount = 2;

    FWCmdView();
    ~FWCmdView() override;

    void Init(FWWindow* window, const FWRect& rect);

    void SetRect(const FWRect& rect) override;
    void Draw(FWDrawContext* context) override;
    bool MouseDown(FWEvent& event) override;
    bool AutoKey(FWEvent& event) override;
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
    void ClassName(FWStr<255>* name) const override;

    // A text makes a new entry (with the detail as its second line); a detail alone goes
    // onto the last entry as a new line. With a prompt the first input field shows it,
    // else the fields close (their text going onto the last entry). Null: none.
    void AddEntry(int32_t iconID, const char* text, const char* detail, const char* prompt);
    // The last entry's icon (0 keeps it), its whole text, or its last line (a one-line
    // entry gets a second one); without entries, AddEntry.
    void UpdateLastEntry(int32_t iconID, const char* text, const char* line, const char* prompt);
    // Closes the input fields and removes every entry.
    void Clear();
    int32_t GetTotalLines() const;
    // 11 a page up, 12 a page down; other codes do nothing.
    void PageScroll(uint8_t c);
    void SetPromptText(const char* text, int32_t index);
    void CloseInputFields();
    // Moves the drawn content by delta (positive: the log moves up).
    void ScrollBy(int32_t delta);

    int32_t CountEntries() const { return static_cast<int32_t>(fEntries.size()); }
    int32_t EntryTop(int32_t index) const;
    int32_t EntryHeight(int32_t index) const;
    const FWString* EntryText(int32_t index) const;
    int32_t EntryIcon(int32_t index) const;
    // The field shown with that index, or null.
    EditText* GetInputField(int32_t index) const;
    Scroller* GetScroller() const { return fScroller; }
    FWRect ContentRect() const;
    FWRect ScrollerRect() const;
    FWRect InputFieldRect(int32_t index) const;
    // The cursor of scrolling by dragging (loaded once).
    static FWCursor* DragCursor();

    // Lines of a text: one, and one more for every line break (a run of control
    // characters begun by a return or line feed counts once).
    static int32_t CountLines(const FWString& text);

private:
    struct Entry {
        int32_t iconID = 0;
        DiskImage* icon = nullptr;
        FWDynamicString text;
        int32_t top = 0;
    };

    static int32_t HeightOf(const Entry& entry);
    int32_t TotalHeight() const;
    void SetIcon(Entry& entry, int32_t iconID);
    void Changed();
    bool OpenInputField(const char* text, int32_t index);
    void DrawEntries(FWDrawContext* context, const FWRect& area);
    void InvalidateViewRect(const FWRect& rect);
    void ScrollTo(int32_t position);
    EditText* CurrentField() const;
    static void ScrollCallback(int32_t delta, void* userData, Scroller* scroller);

    std::vector<Entry> fEntries;
    Scroller* fScroller;
    EditText* fShown[kFieldCount];
    int32_t fCurrentField;
    int32_t fLineCounter;
    EditText* fCreated[kFieldCount];
};

// Whether any direct child has its enabled byte set (FWView::IsEnabledFlag).
bool FWHasEnabledChild(FWView* view);

#endif
