#ifndef SWATCHPICKER_H
#define SWATCHPICKER_H

#include "FWColorPicker.h"
#include "FWGetTextDlog.h"
#include "FWView.h"

struct FWCursor;
class FWFilePath;
class FWOpMenu;
class Popup;
class Scroller;
class Swatch;
class SwatchPicker;

// The grid of a swatch's colours, 14 cells of 10 x 10 pixels a row and at most 8 rows in
// view, with its scroller at the right. There is always a free place after the last
// colour: a click there adds the picker's colour.
class CSwatchDisplay : public FWView {
public:
    static constexpr int32_t kFree = -2;
    static constexpr int32_t kOutside = -1;

    CSwatchDisplay(FWWindow* window, SwatchPicker* picker);
    ~CSwatchDisplay() override;

    // Makes the scroller, which the picker owns as one of its controls.
    void Init(const FWRect& box, Swatch* swatch);
    void SetRect(const FWRect& box) override;
    void SetSwatch(Swatch* swatch);
    Swatch* GetSwatch() const { return fSwatch; }
    // A colour index, kFree for the place after the last colour, kOutside elsewhere.
    int32_t HitTest(FWPoint point) const;
    void AddCurrentColor();
    void RemoveColor(int32_t index);

    bool MouseDown(FWEvent& event) override;
    bool ControlClick(FWEvent& event) override;
    bool HandleViewChanged(FWView* view, FWViewMessage message) override;
    bool AdjustCursor() override;
    void Draw(FWDrawContext* context) override;

    Scroller* GetScroller() const { return fScroller; }
    int32_t FirstVisibleRow() const { return fFirstRow; }
    int32_t VisibleRows() const { return fVisibleRows; }
    // The cursor AdjustCursor chose last (null before any).
    FWCursor* ShownCursor() const { return fShown; }
    FWCursor* PickCursor() const { return fPick; }
    FWCursor* AddCursor() const { return fAdd; }
    FWCursor* RemoveCursor() const { return fRemove; }

private:
    void PickCell(int32_t index, FWViewMessage message);
    void Rows(int32_t count);

    SwatchPicker* fPicker;
    Swatch* fSwatch;
    Scroller* fScroller;
    int32_t fFirstRow;
    int32_t fVisibleRows;
    FWCursor* fPick;
    FWCursor* fAdd;
    FWCursor* fRemove;
    FWCursor* fShown;
};

// Refuses an empty name, one of 32 characters or more and one that a swatch has already,
// each with its message.
class SwatchNameValidator : public FWGetTextDlog::Validator {
public:
    bool IsValid(const FWString& text) override;
};

// Picks a colour from one of the program's swatches; a pop-up chooses the swatch and holds
// the commands that make, load, save, rename, delete and import them.
class SwatchPicker : public FWColorPicker {
public:
    static constexpr int32_t kID = 70;
    enum Command : int32_t { kNew = 0, kLoad, kSave, kRename, kDelete, kImport, kFirstSwatchItem = 7 };

    explicit SwatchPicker(FWColorPickerManager* manager);
    ~SwatchPicker() override;

    void SetColor(const FWFloatColor& color) override { fColor = color; }
    void Detach() override;
    void MoveBy(int16_t dh, int16_t dv) override;
    void PreferredSize(int16_t* width, int16_t* height) override;
    void Name(FWString& out) const override;
    void BuildControls(int16_t h, int16_t v) override;
    bool HandleViewHit(FWView* view) override;

    void SelectSwatch(int32_t index);
    void PickColor(uint8_t red, uint8_t green, uint8_t blue, FWViewMessage message);
    void DoCommand(int32_t command);

    const FWFloatColor& Color() const { return fColor; }
    Swatch* CurrentSwatch() const { return fSwatch; }
    CSwatchDisplay* Display() const { return fDisplay; }
    Popup* GetPopup() const { return fPopup; }
    // The pop-up's menu; null before the controls are built.
    FWOpMenu* Menu() const;

    // The preference file of the program's swatches (the application's preferences folder,
    // else the portability library's).
    static void PreferencePath(FWFilePath& path);
    // Writes the program's swatches to their file; a failure is reported to the user.
    static void SaveSwatches();

private:
    friend class CSwatchDisplay;

    void DoNew();
    void DoLoad();
    void DoSave();
    void DoRename();
    void DoDelete();
    void DoImport();
    void AppendAndSelect(Swatch* swatch);
    void ShowCurrentInPopup();
    void UpdateDeleteItem();

    FWFloatColor fColor;
    Swatch* fSwatch;
    CSwatchDisplay* fDisplay;
    Popup* fPopup;
};

#endif
