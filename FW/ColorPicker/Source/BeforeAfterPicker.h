#ifndef BEFOREAFTERPICKER_H
#define BEFOREAFTERPICKER_H

#include "FWColor.h"
#include "FWColorPicker.h"
#include "FWView.h"

// Two squares: the current colour (after) and the one the dialog opened with (before); a
// click on the before square makes that colour current again.
class BeforeAfterPicker : public FWColorPicker {
public:
    static constexpr int32_t kID = 20;

    class ColorSquare : public FWView {
    public:
        ColorSquare(FWWindow* window, bool flag);
        void Init(const FWRect& rect, BeforeAfterPicker* picker, uint8_t index);
        void SetColor(const FWColor& color, FWDrawContext* context);
        FWColor GetColor() const { return fColor; }
        bool MouseDown(FWEvent& event) override;
        void Draw(FWDrawContext* context) override;

    private:
        FWColor fColor;
        BeforeAfterPicker* fPicker;
        uint8_t fIndex;
    };

    explicit BeforeAfterPicker(FWColorPickerManager* manager);

    void SetColor(const FWFloatColor& color) override;
    void SetColorFrom(const FWFloatColor& color) override;
    void Detach() override;
    void PreferredSize(int16_t* width, int16_t* height) override;
    void BuildControls(int16_t h, int16_t v) override;

    ColorSquare* After() const { return fAfter; }
    ColorSquare* Before() const { return fBefore; }
    // The before square was clicked.
    void RestoreBefore();

private:
    ColorSquare* fAfter;
    ColorSquare* fBefore;
};

#endif
