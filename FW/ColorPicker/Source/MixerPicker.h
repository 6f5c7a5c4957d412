#ifndef MIXERPICKER_H
#define MIXERPICKER_H

#include "FWColorPicker.h"
#include "FWView.h"
#include "SlicePainters.h"

class ColorSlice;
class MixerPicker;

// The mixer's colour field: every hue at full saturation over a grey ramp; a click or a
// drag picks the colour under the mouse, the nearest edge's when the mouse leaves it.
class ColorMixer : public FWView {
public:
    ColorMixer(FWWindow* window, MixerPicker* picker);
    ~ColorMixer() override;

    bool MouseDown(FWEvent& event) override;
    void SetRect(const FWRect& rect) override;
    void Draw(FWDrawContext* context) override;

    ColorSlice* Slice() const { return fSlice; }
    // The field inside the frame, where colours are picked.
    FWRect PickArea() const;

private:
    void PickAt(FWPoint point, FWViewMessage message);

    MixerPicker* fPicker;
    ColorSlice* fSlice;
    CHueLightnessGrayPainter fPainter;
};

// Shows no colour of its own: it only reports what is picked in its field.
class MixerPicker : public FWColorPicker {
public:
    static constexpr int32_t kID = 50;

    explicit MixerPicker(FWColorPickerManager* manager);

    void SetColor(const FWFloatColor& color) override { fColor = color; }
    void Detach() override;
    void PreferredSize(int16_t* width, int16_t* height) override;
    void Name(FWString& out) const override;
    void BuildControls(int16_t h, int16_t v) override;

    void PickColor(uint8_t red, uint8_t green, uint8_t blue, FWViewMessage message);
    const FWFloatColor& Color() const { return fColor; }
    ColorMixer* Mixer() const { return fMixer; }

private:
    FWFloatColor fColor;
    ColorMixer* fMixer;
};

#endif
