/*
 * Edits one colour through a row per component, each a label, a slider and a number field. fColor
 * is the shared state: SetColor pushes it out to the controls, while the two Handle methods read
 * one control into it, refresh the rest and report the result. The control pointers are null until
 * BuildControls runs and again after Detach, so code that uses them tests them first and a colour
 * can be set with no controls present.
 */
#include "ARGBPicker.h"

#include "DiskImage.h"
#include "FWColor.h"
#include "FWColorPickerManager.h"
#include "FWResourceFile.h"
#include "PickerRows.h"
#include "RadioButtonSet.h"

#include <cmath>

namespace {

// Both tables are indexed by Row and must keep the enum's order.
constexpr const char* kLetters[ARGBPicker::kRows] = {"A", "R", "G", "B"};
constexpr int32_t kTypes[ARGBPicker::kRows] = {ColorSlider::kGray, ColorSlider::kRed, ColorSlider::kGreen,
                                               ColorSlider::kBlue};

}  // namespace

ARGBPicker::ARGBPicker(FWColorPickerManager* manager)
    : FWColorPicker(manager, kID), fColor(), fSliders{}, fFields{}, fUnits(nullptr), fPercent(true)
{
    LoadIcon(900, FWResMakeType("PICT"));
}

void ARGBPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 153;
    *height = Manager() && !Manager()->AlphaEnabled() ? 58 : 78;
}

void ARGBPicker::Name(FWString& out) const { out.Set("RGB"); }

// Returns a reference so that the handlers can write through it; a row other than alpha, red or
// green lands on blue.
float& ARGBPicker::Component(int row)
{
    switch (row) {
    case kAlpha: return fColor.alpha;
    case kRed: return fColor.red;
    case kGreen: return fColor.green;
    default: return fColor.blue;
    }
}

void ARGBPicker::BuildControls(int16_t h, int16_t v)
{
    int16_t y = v;
    const bool alpha = !Manager() || Manager()->AlphaEnabled();
    // Without alpha the red row moves up to the top and the alpha slots stay null; fColor.alpha
    // keeps what SetColor gave it and still goes out with each report.
    for (int row = alpha ? kAlpha : kRed; row < kRows; ++row) {
        const PickerRow made = MakePickerRow(Window(), h, y, kLetters[row], kTypes[row], 1.0f,
                                             static_cast<int16_t>(h + 153));
        AddControl(made.label);
        AddControl(made.slider);
        AddControl(made.field);
        fSliders[row] = made.slider;
        fFields[row] = made.field;
        y = static_cast<int16_t>(y + 20);
    }
    const int16_t iconWidth = Icon() ? static_cast<int16_t>(Icon()->GetWidth()) : 0;
    const FWStr<255> labels[2] = {FWStr<255>("Percent"), FWStr<255>("Byte")};
    fUnits = new RadioButtonSet;
    fUnits->Init(Window(), FWPoint(static_cast<int16_t>(h + iconWidth + 48), static_cast<int16_t>(v - 30)), 2, labels);
    AddControl(fUnits);
    // Button 0 is percent. This applies a choice that SetPercent stored before the buttons
    // existed.
    fUnits->SetButton(fPercent ? 0 : 1);
}

void ARGBPicker::Detach()
{
    // The choice made with the buttons goes with them.
    FWColorPicker::Detach();
    for (int row = 0; row < kRows; ++row) {
        fSliders[row] = nullptr;
        fFields[row] = nullptr;
    }
    fUnits = nullptr;
}

// While the buttons exist they hold the unit and fPercent is not updated, so after Detach the
// answer falls back to the stored fPercent.
bool ARGBPicker::IsPercent() const
{
    return fUnits ? fUnits->GetButton() == 0 : fPercent;
}

void ARGBPicker::SetPercent(bool percent)
{
    if (!fUnits) {
        fPercent = percent;
        return;
    }
    fUnits->SetButton(percent ? 0 : 1);
    for (FWView* control : Controls())
        control->Invalidate();
}

void ARGBPicker::ShowRow(int row)
{
    if (!fFields[row])
        return;
    // Bytes are cut, not rounded: 0.5 gives 127.5 and shows 127.
    FWStr<255> text;
    if (IsPercent())
        text = PercentText(Component(row));
    else
        text.SetLong(static_cast<int32_t>(std::trunc(Component(row) * 255.0f)));
    ShowText(fFields[row], text);
}

// Pass -1 to tint the three colour rows; the alpha slider is left out in either case.
void ARGBPicker::TintSliders(int except)
{
    const FWColor c = FWColor::FromFloat(fColor);
    for (int row = kRed; row < kRows; ++row)
        if (row != except && fSliders[row])
            fSliders[row]->SetColor(c);
}

// Sends no report, so a colour set from outside does not echo back.
void ARGBPicker::SetColor(const FWFloatColor& color)
{
    FWFloatPrecisionScope precision(1);
    fColor = color;
    for (int row = 0; row < kRows; ++row) {
        if (fSliders[row])
            fSliders[row]->SetValue(Component(row));
        ShowRow(row);
    }
    TintSliders(-1);
}

bool ARGBPicker::HandleViewChanged(FWView* view, FWViewMessage message)
{
    for (int row = 0; row < kRows; ++row) {
        // The null test matters: with alpha off the alpha slider is null, and a null view would
        // match it.
        if (!view || view != fSliders[row])
            continue;
        FWFloatPrecisionScope precision(IsPercent() ? 1 : 0);
        Component(row) = fSliders[row]->GetValue();
        ShowRow(row);
        if (row != kAlpha)
            TintSliders(row);
        ReportColor(fColor, message);
        break;
    }
    return true;
}

bool ARGBPicker::HandleViewHit(FWView* view)
{
    FWFloatPrecisionScope precision(IsPercent() ? 1 : 0);
    if (view && view == fUnits) {
        for (int row = 0; row < kRows; ++row)
            ShowRow(row);
    }
    for (int row = 0; row < kRows; ++row) {
        if (!view || view != fFields[row])
            continue;
        // Brings the typed number to 0..1: 50 percent becomes 0.5, byte 51 becomes 0.2.
        const float factor = IsPercent() ? 0.01f : 1.0f / 255.0f;
        // Held to 0..1: a byte colour has no room for more, and would wrap.
        Component(row) = FWClampUnit(fFields[row]->GetFloat() * factor);
        if (fSliders[row])
            fSliders[row]->SetValue(Component(row));
        if (row != kAlpha)
            TintSliders(-1);
        DrawNow(fSliders[row]);
    }
    ReportColor(fColor, kFWViewTrackBegins);
    return true;
}
