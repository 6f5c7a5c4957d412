/*
 * Keeps one current colour in step across a set of pickers and, when one is attached, a colour
 * button. A colour set from outside goes to the attached pickers; a change made in one picker
 * comes in through ColorChanged, which passes it to the others and then to the button.
 */
#include "FWColorPickerManager.h"

#include "ARGBPicker.h"
#include "BeforeAfterPicker.h"
#include "CMYKPicker.h"
#include "ColorButton.h"
#include "FWColor.h"
#include "FWDrawContext.h"
#include "FWWindow.h"
#include "HSVPicker.h"
#include "MixerPicker.h"
#include "SwatchPicker.h"

FWColorPickerManager::FWColorPickerManager() : fButton(nullptr), fAlphaEnabled(true) {}

FWColorPickerManager::~FWColorPickerManager()
{
    for (FWColorPicker* picker : fPickers)
        delete picker;
}

const std::vector<FWColorPicker*>& FWColorPickerManager::Pickers()
{
    // An empty list is the only sign that the pickers are not made yet, so lookups and colour
    // changes can also be what creates them.
    if (fPickers.empty()) {
        fPickers.push_back(new BeforeAfterPicker(this));
        fPickers.push_back(new ARGBPicker(this));
        fPickers.push_back(new HSVPicker(this));
        fPickers.push_back(new CMYKPicker(this));
        fPickers.push_back(new MixerPicker(this));
        fPickers.push_back(new SwatchPicker(this));
    }
    return fPickers;
}

FWColorPicker* FWColorPickerManager::FindPicker(int32_t id)
{
    for (FWColorPicker* picker : Pickers())
        if (picker->ID() == id)
            return picker;
    return nullptr;
}

void FWColorPickerManager::SetColor(const FWFloatColor& color)
{
    fColor = color;
    for (FWColorPicker* picker : Pickers())
        if (picker->IsAttached())
            picker->SetColor(color);
}

void FWColorPickerManager::AttachButton(ColorButton* button)
{
    // Null only drops the button; the current colour stays as it was.
    fButton = button;
    if (button) {
        const FWColor c = button->GetColor();
        SetColor(FWFloatColor(c.alpha / 255.0f, c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f));
    }
}

void FWColorPickerManager::ColorChanged(FWColorPicker* source, const FWFloatColor& color, FWViewMessage message)
{
    fColor = color;
    // The source is skipped so that its own change is not sent back to it.
    for (FWColorPicker* picker : Pickers())
        if (picker != source && picker->IsAttached())
            picker->SetColorFrom(color);
    if (!fButton)
        return;
    fButton->SetColor(FWColor::FromFloat(color));
    if (FWWindow* window = fButton->Window()) {
        FWDrawContext context(window);
        fButton->DrawInWindow(&context);
    }
    // Comes last, so a listener that reads the button finds the new colour already set.
    fButton->ReportChange(fButton, message);
}
