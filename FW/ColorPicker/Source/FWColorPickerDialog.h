#ifndef FWCOLORPICKERDIALOG_H
#define FWCOLORPICKERDIALOG_H

#include "FWColorPickerManager.h"
#include "FWModalDialog.h"
#include "FWView.h"

#include <cstdint>
#include <vector>

class CancelButton;
class ColorButton;
class DiskImage;
class FWColorPicker;
class Group;
class ImageBuffer;
class OKButton;
class StaticText;

// A panel's head: the picker's icon in a bevelled square and its name.
class ColorPickerHandle : public FWView {
public:
    ColorPickerHandle();
    void SetPicker(FWColorPicker* picker, int16_t h, int16_t v);
    FWColorPicker* Picker() const { return fPicker; }
    int16_t PreferredWidth() const { return fPreferredWidth; }
    int16_t PreferredHeight() const { return fPreferredHeight; }
    // A press on the icon square is the picker's; nothing else is.
    bool MouseDown(FWEvent& event) override;
    void Draw(FWDrawContext* context) override;

private:
    FWColorPicker* fPicker;
    int16_t fPreferredWidth;
    int16_t fPreferredHeight;
};

// The row of the pickers' icons, dimmed for those shown in a panel.
class PickerBin : public FWView {
public:
    explicit PickerBin(FWWindow* window, FWColorPickerManager* manager);
    void Place(int16_t h, int16_t v);
    bool MouseDown(FWEvent& event) override;
    void Draw(FWDrawContext* context) override;

private:
    FWColorPickerManager* fManager;
    int16_t fHighlighted;
};

// Where a dragged picker icon would go: a panel position (-1: none), with kColumnMark set
// when the marker is a horizontal bar (the panels will stand in a column), and the marker.
struct FWPickerDropTarget {
    static constexpr int16_t kColumnMark = 0x4000;
    int16_t index = -1;
    FWRect marker;
};

// "Color Picker": the before/after squares, the icon row and OK and Cancel on top, and a
// framed panel per shown picker below, in a column or a row. Which pickers were shown,
// their order, the stacking and the window's place carry over to the next opening.
class FWColorPickerDialog : public FWModalDialog {
public:
    FWColorPickerDialog();
    ~FWColorPickerDialog() override;

    void Build(const FWString* prompt);
    void Arrange(bool centre);
    void SizeAndPlace(bool centre);
    void DragTitle(FWEvent& event) override;

    FWColorPickerManager& Manager() { return fManager; }
    bool IsRow() const { return fStacking != 0; }
    void SetRow(bool row) { fStacking = row ? 1 : 0; }
    const std::vector<ColorPickerHandle*>& Handles() const { return fHandles; }
    const std::vector<Group*>& Panels() const { return fPanels; }
    PickerBin* Bin() const { return fBin; }
    OKButton* OK() const { return fOK; }
    CancelButton* Cancel() const { return fCancel; }

    FWPickerDropTarget FindDropTarget(FWPoint point) const;
    // Shows, moves or removes the picker's panel for a drop at the target (lastV: where the
    // mouse was last, for a drop into an empty panel area); true when the dialog changed.
    bool DropPicker(FWColorPicker* picker, int16_t index, int16_t lastV);
    // Follows the mouse with the dimmed icon and the insertion marker until release, then
    // drops; the image sits at the mouse plus (dh, dv). True when the mouse moved far
    // enough to drag.
    bool DragPickerIcon(FWEvent& event, int16_t dh, int16_t dv, const FWRect& square, ImageBuffer* rest,
                        ImageBuffer* dimmed, FWColorPicker* picker);

    // What carries over between openings, as the tests and a new session start it.
    static void ForgetRemembered();
    static const std::vector<int32_t>& RememberedPickers();
    static void RememberedPosition(int32_t& h, int32_t& v);
    static void RememberPosition(int32_t h, int32_t v);

private:
    FWColorPickerManager fManager;
    uint8_t fStacking;
    PickerBin* fBin;
    int16_t fPanelsTop;
    std::vector<ColorPickerHandle*> fHandles;
    DiskImage* fMarker;
    OKButton* fOK;
    CancelButton* fCancel;
    StaticText* fPrompt;
    std::vector<Group*> fPanels;
};

// The dialog on a colour button, live; Cancel gives the button its colour back and
// reports a hit.
void FWPickButtonColorDialog(ColorButton* button);
// The general form: true on OK, with the chosen colour in color.
bool FWPickColor(FWFloatColor& color, const FWString* prompt, bool alpha);
// Makes colour buttons open the dialog; programs that use the picker call it at start-up.
void FWInstallColorPicker();

#endif
