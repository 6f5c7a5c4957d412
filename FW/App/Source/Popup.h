#ifndef POPUP_H
#define POPUP_H

#include "FWDynamicString.h"
#include "FWView.h"
#include "PositionedLabel.h"

#include <cstdint>

class DiskImage;
class FWOpMenu;
class FWPopupMenu;

// A pop-up menu button: an optional label, then a box with the selected item's name and an
// arrow. A click opens the framework's pop-up menu over the box with the current item
// marked; choosing another item selects it and reports a hit. Items with flag 1024 act
// without becoming the selection.
class Popup : public FWView {
public:
    Popup();
    // The form that generated interface code calls: construction, then Init (item 0).
    Popup(FWWindow* window, const FWRect& rect, const FWString* label);
    ~Popup() override;

    // With showSelection a rectangle lower than 16 grows to 16; the label is copied (null:
    // none) and the arrow image loaded.
    virtual void Init(FWWindow* window, const FWRect& rect, const FWString* label, int32_t selected,
                      bool showSelection);
    virtual void InitMenu(FWWindow* window, FWOpMenu* menu, bool ownsMenu);
    virtual void SetLabel(const FWString& label);

    // Replaces the menu (the old one deleted when owned) and selects item 0. An owned menu
    // is the popup's from the call on: should the pop-up menu fail to be built, it is
    // deleted and the popup is left without one.
    void SetMenu(FWOpMenu* menu, bool ownsMenu);
    FWPopupMenu* GetPopupMenu() const { return fPopupMenu; }
    int32_t CountItems() const;
    // Below 0: -1; past the end: the last item. A new index shows its item's name unless
    // the item keeps the shown one (flag 1024); -1 keeps the shown text.
    void SetItemSelected(int32_t index);
    int32_t GetItemSelected() const { return fSelected; }
    // Null for no selection.
    const FWString* SelectedItemName() const;
    void SetAlwaysReportHit(bool on) { fAlwaysReport = on; }
    bool AlwaysReportHit() const { return fAlwaysReport; }
    const FWString& GetLabel() const { return fLabel.text; }
    const FWPoint& GetLabelPoint() const { return fLabel.position; }
    int16_t GetLabelWidth() const { return fLabelWidth; }
    bool ShowsSelection() const { return fShowSelection; }
    void SetShownText(const FWString& text);
    const FWString& GetShownText() const { return fShown; }

    // What the interface editor's settings dialog keeps with the popup for the code it
    // generates: no drawing, hit, record, copy or printed code reads them; 0 in a new popup.
    uint8_t GetEventHandling() const { return mEventHandling; }
    void SetEventHandling(uint8_t flag) { mEventHandling = flag; }
    int32_t GetAutoValue() const { return mAutoValue; }
    void SetAutoValue(int32_t value) { mAutoValue = value; }

    // By view ID: -1 (false) when the view is not a Popup. With a context a showing popup
    // is drawn at once.
    static int32_t GItemSelected(FWWindow* window, int32_t id, FWView* view = nullptr);
    static bool GSetItemSelected(FWWindow* window, int32_t id, int32_t index, FWDrawContext* context = nullptr);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    int32_t ConstrainHandle(int32_t code) override;
    void EditSettings() override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

private:
    void ReplacePopupMenu(FWOpMenu* menu, bool ownsMenu);
    void LoadArrow();
    void LayoutLabel();
    int32_t ArrowWidth() const;

    uint8_t mEventHandling;
    int32_t mAutoValue;
    DiskImage* fArrow;
    PositionedLabel fLabel;
    int16_t fLabelWidth;
    FWPopupMenu* fPopupMenu;
    bool fOwnsMenu;
    bool fShowSelection;
    int32_t fSelected;
    bool fAlwaysReport;
    FWDynamicString fShown;
};

#endif
