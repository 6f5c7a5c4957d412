#ifndef COLORSLIDERDLG_H
#define COLORSLIDERDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class ColorSlider;
class FWDocument;

// The colour slider's settings: its channel, one radio button per type from "Alpha" to
// "Value" (a slider of a later type opens on "Value"). Every OK sets the type again, which
// gives the slider its row painter and the type's own base colour.
class ColorSliderDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    static constexpr int32_t kChannelSet = 16;

    ColorSliderDlg(FWDocument* owner, ColorSlider* slider);
    ~ColorSliderDlg() override;

protected:
    void StoreSettings() override;

private:
    ColorSlider* mSlider;
};

#endif
