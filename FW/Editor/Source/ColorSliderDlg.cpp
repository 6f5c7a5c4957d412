/*
 * Lets the user pick a slider's type with a set of radio buttons, where the button's index is the
 * type number passed to SetType without conversion.
 */
#include "ColorSliderDlg.h"

#include "CheckedAccessors.h"
#include "ColorSlider.h"

const SettingsDialogKind ColorSliderDlg::kKind = {120, "ColorSlider (ID:", 13, 6, 255};

ColorSliderDlg::ColorSliderDlg(FWDocument* owner, ColorSlider* slider)
    : SettingsDialogFrame(owner, slider, kKind), mSlider(slider)
{
    if (!HasLayout())
        return;
    Checked::GSetButton(this, kChannelSet, mSlider->GetType());
    Show();
}

ColorSliderDlg::~ColorSliderDlg() = default;

void ColorSliderDlg::StoreSettings()
{
    mSlider->SetType(Checked::GGetButton(this, kChannelSet));
}
