#ifndef HSVPICKER_H
#define HSVPICKER_H

#include "FWColorPicker.h"

class ColorSlider;

// Hue (0 to 360 degrees), saturation and value (0 to 1 on the sliders, percent in the
// fields), each a colour slider with a field; alpha passes through untouched.
class HSVPicker : public FWColorPicker {
public:
    static constexpr int32_t kID = 40;

    explicit HSVPicker(FWColorPickerManager* manager);

    void SetColor(const FWFloatColor& color) override;
    void Detach() override;
    void PreferredSize(int16_t* width, int16_t* height) override;
    void Name(FWString& out) const override;
    void BuildControls(int16_t h, int16_t v) override;
    bool HandleViewChanged(FWView* view, FWViewMessage message) override;
    bool HandleViewHit(FWView* view) override;

    const FWFloatColor& Color() const { return fColor; }
    ColorSlider* SliderAt(int row) const { return fSliders[row]; }
    EditText* FieldAt(int row) const { return fFields[row]; }

private:
    void ShowRow(int row, float value);
    void TintSliders();

    FWFloatColor fColor;
    ColorSlider* fSliders[3];
    EditText* fFields[3];
};

#endif
