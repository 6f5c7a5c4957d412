#ifndef PUSHBUTTON_H
#define PUSHBUTTON_H

#include "FWStr.h"
#include "FWView.h"

#include <cstdint>

class DiskImage;

// The framework's push button: an optional label and an optional icon in one of two 3-D
// frames (0 cut corners, 1 bevelled, any other value none). It follows the mouse while the
// button is held and reports a hit when released inside; a toggle keeps the state a click
// gives it. Dialogs recognise their OK and Cancel buttons by class (OKButton,
// CancelButton).
class PushButton : public FWView {
public:
    enum IconPosition : int32_t { kIconLeft = 0, kIconAbove = 1, kIconRight = 2, kIconBelow = 3 };
    enum Alignment : int32_t { kCentred = 0, kLeft = 1, kTop = 2, kRight = 3, kBottom = 4 };

    PushButton();
    // The form that generated interface code calls: default construction, then Init.
    PushButton(FWWindow* window, const FWRect& rect, const FWString* label, int32_t iconID);
    ~PushButton() override;

    // Attaches the button, takes the label (null: none) and the icon (below 1: none), then
    // sets the rectangle.
    virtual void Init(FWWindow* window, const FWRect& rect, const FWString* label, int32_t iconID);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    // At least 7 wide and high (else 20), then the layout.
    void SetRect(const FWRect& rect) override;
    // Opens the class's settings dialog when the interface editor is in the program.
    void EditSettings() override;
    // Shows the button pressed for 6 ticks; reports nothing.
    void Activate() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    // No layout and no redraw.
    void SetIcon(int32_t iconID);
    int32_t GetIconID() const { return fIconID; }
    void SetStyle(int32_t style);
    int32_t GetStyle() const { return fStyle; }
    void SetToggle(bool toggle) { fToggle = toggle ? 1 : 0; }
    bool IsToggle() const { return fToggle != 0; }
    // These three lay the button out again.
    void SetAlignment(int32_t alignment);
    int32_t GetAlignment() const { return fAlignment; }
    void SetIconPosition(int32_t position);
    int32_t GetIconPosition() const { return fIconPosition; }
    void SetBold(bool bold);
    bool IsBold() const { return fBold; }
    void SetPressed(bool pressed) { fPressed = pressed; }
    bool IsPressed() const { return fPressed; }
    // The label, cut to 31 characters; lays the button out again.
    void SetLabel(const FWString& label);
    const FWStr<31>& GetLabel() const { return fLabel; }

    const FWRect& GetIconRect() const { return fIconRect; }
    const FWPoint& GetTextOrigin() const { return fTextOrigin; }
    int32_t GetTextLimit() const { return fTextLimit; }
    DiskImage* GetIconImage() const { return fIcon; }

    // By view ID: false for a view that is not a PushButton. A changed state is drawn at
    // once through the context when one is given and the button is showing.
    static bool GSetPressed(FWWindow* window, int32_t id, bool state, FWDrawContext* context);
    static bool GGetPressed(FWWindow* window, int32_t id, FWView* view);

    void LayoutContents();
    // Draws the button at once on its window (tracking and flashing).
    void DrawNow();

protected:
    // The class-specific part of Init for OKButton and CancelButton: the minimum size of
    // a rectangle smaller than 10, the default label, bold.
    void InitStandard(FWWindow* window, const FWRect& rect, const FWString* label, int32_t iconID,
                      int16_t width, int16_t height, const char* defaultLabel);

private:
    void ReleaseIcon();
    void DrawFrame(FWDrawContext* context, FWRect r);

    int32_t fStyle;
    int32_t fToggle;
    int32_t fIconPosition;
    int32_t fAlignment;
    int32_t fIconID;
    DiskImage* fIcon;
    FWRect fIconRect;
    bool fPressed;
    FWStr<31> fLabel;
    bool fBold;
    FWPoint fTextOrigin;
    int32_t fTextLimit;
};

#endif
