#ifndef CMYKPICKER_H
#define CMYKPICKER_H

#include "FWColorPicker.h"

class CCMYKSlicePainter;
class ColorSlider;

// Cyan, magenta, yellow and black as colour sliders with percent fields; each ramp is
// painted from the current inks with its own running from none to full.
class CMYKPicker : public FWColorPicker {
public:
    static constexpr int32_t kID = 30;

    explicit CMYKPicker(FWColorPickerManager* manager);

    void SetColor(const FWFloatColor& color) override;
    void Detach() override;
    void PreferredSize(int16_t* width, int16_t* height) override;
    void Name(FWString& out) const override;
    void BuildControls(int16_t h, int16_t v) override;
    bool HandleViewChanged(FWView* view, FWViewMessage message) override;
    bool HandleViewHit(FWView* view) override;

    const FWFloatColor& Color() const { return fColor; }
    float Ink(int row) const { return fCMYK[row]; }
    ColorSlider* SliderAt(int row) const { return fSliders[row]; }
    EditText* FieldAt(int row) const { return fFields[row]; }
    // The inks as the painters take them, each times 255 truncated, cyan lowest.
    uint32_t PackedInks() const;

private:
    void ShowRow(int row);
    void RepaintRamps();
    void ColorFromInks();

    FWFloatColor fColor;
    float fCMYK[4];
    ColorSlider* fSliders[4];
    CCMYKSlicePainter* fPainters[4];
    EditText* fFields[4];
};

#endif
