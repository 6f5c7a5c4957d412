#ifndef FWCOLORPICKERMANAGER_H
#define FWCOLORPICKERMANAGER_H

#include "FWEventHandler.h"
#include "FWFloatColor.h"

#include <cstdint>
#include <vector>

class ColorButton;
class FWColorPicker;

// Owns one dialog's pickers, holds the current colour and passes every change from one
// picker to the others and, when the dialog was opened for a colour button, to the button
// at once with the change's message.
class FWColorPickerManager {
public:
    FWColorPickerManager();
    virtual ~FWColorPickerManager();
    FWColorPickerManager(const FWColorPickerManager&) = delete;
    FWColorPickerManager& operator=(const FWColorPickerManager&) = delete;

    // Made on first use: before/after, RGB, HSV, CMYK, mixer.
    const std::vector<FWColorPicker*>& Pickers();
    FWColorPicker* FindPicker(int32_t id);

    void SetColor(const FWFloatColor& color);
    void GetColor(FWFloatColor& out) const { out = fColor; }
    void AttachButton(ColorButton* button);
    ColorButton* Button() const { return fButton; }
    void ColorChanged(FWColorPicker* source, const FWFloatColor& color, FWViewMessage message);

    void SetAlphaEnabled(bool enabled) { fAlphaEnabled = enabled; }
    bool AlphaEnabled() const { return fAlphaEnabled; }

private:
    ColorButton* fButton;
    FWFloatColor fColor;
    std::vector<FWColorPicker*> fPickers;
    bool fAlphaEnabled;
};

#endif
