/*
 * Edits a colour as hue, saturation and value, through three rows of a slider and a field. A
 * colour from outside is converted to HSV and fills both; a moved slider or a typed number is
 * converted back to RGB and reported. Both edits write only red, green and blue of fColor, so the
 * alpha last given to SetColor goes out again with each report.
 */
#include "HSVPicker.h"

#include "ColorModels.h"
#include "FWColor.h"
#include "FWResourceFile.h"
#include "PickerRows.h"

#include <cmath>

namespace {

constexpr const char* kLetters[3] = {"H", "S", "V"};
constexpr int32_t kTypes[3] = {ColorSlider::kHue, ColorSlider::kSaturation, ColorSlider::kValue};

}  // namespace

HSVPicker::HSVPicker(FWColorPickerManager* manager)
    : FWColorPicker(manager, kID), fColor(), fSliders{nullptr, nullptr, nullptr}, fFields{nullptr, nullptr, nullptr}
{
    LoadIcon(901, FWResMakeType("PICT"));
}

void HSVPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 156;
    *height = 58;
}

void HSVPicker::Name(FWString& out) const { out.Set("HSV"); }

void HSVPicker::BuildControls(int16_t h, int16_t v)
{
    for (int row = 0; row < 3; ++row) {
        // Rows start 20 apart, so the last slider, 18 high, ends at v + 58, the preferred height.
        const PickerRow made = MakePickerRow(Window(), h, static_cast<int16_t>(v + 20 * row), kLetters[row],
                                             kTypes[row], row == 0 ? 360.0f : 1.0f, static_cast<int16_t>(h + 156));
        AddControl(made.label);
        AddControl(made.slider);
        AddControl(made.field);
        fSliders[row] = made.slider;
        fFields[row] = made.field;
    }
}

void HSVPicker::Detach()
{
    // The row pointers are cleared along with the base class's detaching; the null tests in the
    // other methods rely on this.
    FWColorPicker::Detach();
    for (int row = 0; row < 3; ++row) {
        fSliders[row] = nullptr;
        fFields[row] = nullptr;
    }
}

// Hue is shown as it is, the other two as percent: a value of 0.256 gives 25.6.
void HSVPicker::ShowRow(int row, float value)
{
    if (!fFields[row])
        return;
    FWStr<255> text;
    text.SetFloat(row == 0 ? value : static_cast<double>(value) * 100.0, 0, 1, false);
    ShowText(fFields[row], text);
}

void HSVPicker::TintSliders()
{
    const FWColor c = FWColor::FromFloat(fColor);
    // Starts at 1 because the hue slider is not given the colour.
    for (int row = 1; row < 3; ++row)
        if (fSliders[row])
            fSliders[row]->SetColor(c);
}

void HSVPicker::SetColor(const FWFloatColor& color)
{
    FWFloatPrecisionScope precision(1);
    fColor = color;
    float hsv[3] = {0, 0, 0};
    RGBToHSV(color.red, color.green, color.blue, hsv[0], hsv[1], hsv[2]);
    for (int row = 0; row < 3; ++row) {
        if (fSliders[row])
            fSliders[row]->SetValue(hsv[row]);
        ShowRow(row, hsv[row]);
    }
    TintSliders();
}

bool HSVPicker::HandleViewChanged(FWView* view, FWViewMessage message)
{
    int moved = -1;
    for (int row = 0; row < 3; ++row)
        if (view && view == fSliders[row])
            moved = row;
    // A view that is none of the sliders, or a picker without its controls, changes nothing.
    if (moved < 0 || !fSliders[0] || !fSliders[1] || !fSliders[2])
        return true;
    FWFloatPrecisionScope precision(1);
    // Reads the sliders instead of converting fColor back, since a grey has no hue in RGB: with
    // saturation at 0 the hue slider still holds the hue for when saturation rises again.
    HSVToRGB(fSliders[0]->GetValue(), fSliders[1]->GetValue(), fSliders[2]->GetValue(), fColor.red,
             fColor.green, fColor.blue);
    ShowRow(moved, fSliders[moved]->GetValue());
    TintSliders();
    ReportColor(fColor, message);
    return true;
}

bool HSVPicker::HandleViewHit(FWView*)
{
    if (!fFields[0] || !fFields[1] || !fFields[2])
        return true;
    FWFloatPrecisionScope precision(1);
    // Typed numbers are held to the ranges: a hue of 0 to 360, the others 0 to 100 %.
    float hue = fFields[0]->GetFloat();
    // NaN is tested first because it fails both comparisons and would pass through; -5 becomes 0
    // and 400 becomes 360.
    hue = std::isnan(hue) || hue < 0.0f ? 0.0f : (hue > 360.0f ? 360.0f : hue);
    const float hsv[3] = {hue, FWClampUnit(fFields[1]->GetFloat() * 0.01f), FWClampUnit(fFields[2]->GetFloat() * 0.01f)};
    HSVToRGB(hsv[0], hsv[1], hsv[2], fColor.red, fColor.green, fColor.blue);
    for (int row = 0; row < 3; ++row)
        if (fSliders[row])
            fSliders[row]->SetValue(hsv[row]);
    TintSliders();
    ReportColor(fColor, kFWViewTrackBegins);
    return true;
}
