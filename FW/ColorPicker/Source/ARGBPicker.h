#ifndef ARGBPICKER_H
#define ARGBPICKER_H

#include "FWColorPicker.h"

class ColorSlider;
class RadioButtonSet;

// Red, green, blue (and alpha when the dialog offers it) as colour sliders with number
// fields, in percent or in bytes as the two unit buttons choose.
class ARGBPicker : public FWColorPicker {
public:
    static constexpr int32_t kID = 10;
    enum Row { kAlpha = 0, kRed, kGreen, kBlue, kRows };

    explicit ARGBPicker(FWColorPickerManager* manager);

    void SetColor(const FWFloatColor& color) override;
    void Detach() override;
    void PreferredSize(int16_t* width, int16_t* height) override;
    void Name(FWString& out) const override;
    void BuildControls(int16_t h, int16_t v) override;
    bool HandleViewChanged(FWView* view, FWViewMessage message) override;
    bool HandleViewHit(FWView* view) override;

    bool IsPercent() const;
    void SetPercent(bool percent);

    const FWFloatColor& Color() const { return fColor; }
    ColorSlider* SliderAt(int row) const { return fSliders[row]; }
    EditText* FieldAt(int row) const { return fFields[row]; }
    RadioButtonSet* UnitButtons() const { return fUnits; }

private:
    float& Component(int row);
    void ShowRow(int row);
    void TintSliders(int except);

    FWFloatColor fColor;
    ColorSlider* fSliders[kRows];
    EditText* fFields[kRows];
    RadioButtonSet* fUnits;
    bool fPercent;
};

#endif
