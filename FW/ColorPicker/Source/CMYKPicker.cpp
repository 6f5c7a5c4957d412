/*
 * Edits a colour as four inks, keeping both the inks (fCMYK) and the RGB colour made from them
 * (fColor). SetColor goes from RGB to inks to controls; a slider or field edit goes from the
 * control to its ink, then to RGB, the ramps and the report. Edits do not derive the inks again
 * from RGB, because many ink mixes give the same RGB and the other sliders would jump.
 */
#include "CMYKPicker.h"

#include "ColorModels.h"
#include "FWResourceFile.h"
#include "PickerRows.h"
#include "SlicePainters.h"

namespace {

// Both tables follow the ink order of fCMYK, which the packed form uses too.
constexpr const char* kLetters[4] = {"C", "M", "Y", "K"};
constexpr int32_t kTypes[4] = {ColorSlider::kCyan, ColorSlider::kMagenta, ColorSlider::kYellow,
                               ColorSlider::kBlack};

uint32_t Byte(float x)
{
    const float scaled = FWClampUnit(x) * 255.0f;
    return static_cast<uint32_t>(scaled);
}

}  // namespace

CMYKPicker::CMYKPicker(FWColorPickerManager* manager)
    : FWColorPicker(manager, kID), fColor(), fCMYK{0, 0, 0, 0}, fSliders{}, fPainters{}, fFields{}
{
    LoadIcon(902, FWResMakeType("PICT"));
}

void CMYKPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 156;
    *height = 78;
}

void CMYKPicker::Name(FWString& out) const { out.Set("CMYK"); }

void CMYKPicker::BuildControls(int16_t h, int16_t v)
{
    for (int row = 0; row < 4; ++row) {
        const PickerRow made = MakePickerRow(Window(), h, static_cast<int16_t>(v + 20 * row), kLetters[row],
                                             kTypes[row], 1.0f, static_cast<int16_t>(h + 156));
        AddControl(made.label);
        AddControl(made.slider);
        AddControl(made.field);
        fSliders[row] = made.slider;
        // Null if the slider's painter is of another class; RepaintRamps tests for that.
        fPainters[row] = dynamic_cast<CCMYKSlicePainter*>(made.slider->Painter());
        fFields[row] = made.field;
    }
}

void CMYKPicker::Detach()
{
    FWColorPicker::Detach();
    // The painters were reached through the sliders, so their pointers are dropped together.
    for (int row = 0; row < 4; ++row) {
        fSliders[row] = nullptr;
        fPainters[row] = nullptr;
        fFields[row] = nullptr;
    }
}

uint32_t CMYKPicker::PackedInks() const
{
    // Full cyan with half black packs to 0x7F0000FF. Byte returns an unsigned value, so the shift
    // by 24 does not touch a sign bit.
    return Byte(fCMYK[0]) | Byte(fCMYK[1]) << 8 | Byte(fCMYK[2]) << 16 | Byte(fCMYK[3]) << 24;
}

void CMYKPicker::ShowRow(int row)
{
    if (fFields[row])
        ShowText(fFields[row], PercentText(fCMYK[row]));
}

void CMYKPicker::RepaintRamps()
{
    // One changed ink affects the other ramps as well, so each painter gets the new inks before
    // its ramp is redrawn.
    const uint32_t packed = PackedInks();
    for (int row = 0; row < 4; ++row) {
        if (fPainters[row])
            fPainters[row]->SetCMYK(packed);
        if (fSliders[row])
            fSliders[row]->RedrawRamp();
    }
}

void CMYKPicker::ColorFromInks()
{
    // Alpha is not touched and stays as SetColor left it.
    CMYKToRGB(fCMYK[0], fCMYK[1], fCMYK[2], fCMYK[3], fColor.red, fColor.green, fColor.blue);
}

void CMYKPicker::SetColor(const FWFloatColor& color)
{
    FWFloatPrecisionScope precision(1);
    fColor = color;
    RGBToCMYK(color.red, color.green, color.blue, fCMYK[0], fCMYK[1], fCMYK[2], fCMYK[3]);
    for (int row = 0; row < 4; ++row) {
        if (fSliders[row])
            fSliders[row]->SetValue(fCMYK[row]);
        ShowRow(row);
    }
    RepaintRamps();
}

bool CMYKPicker::HandleViewChanged(FWView* view, FWViewMessage message)
{
    for (int row = 0; row < 4; ++row) {
        // Before BuildControls the sliders are null, so a null view must not be allowed to match.
        if (!view || view != fSliders[row])
            continue;
        FWFloatPrecisionScope precision(1);
        fCMYK[row] = fSliders[row]->GetValue();
        ShowRow(row);
        ColorFromInks();
        RepaintRamps();
        ReportColor(fColor, message);
        break;
    }
    return true;
}

bool CMYKPicker::HandleViewHit(FWView* view)
{
    FWFloatPrecisionScope precision(1);
    for (int row = 0; row < 4; ++row) {
        if (!view || view != fFields[row])
            continue;
        // Held to 0..100 %: more ink than full has no colour.
        fCMYK[row] = FWClampUnit(fFields[row]->GetFloat() * 0.01f);
        // The slider takes the held value: a typed 150 moves it to 1.0.
        if (fSliders[row])
            fSliders[row]->SetValue(fCMYK[row]);
    }
    ColorFromInks();
    RepaintRamps();
    ReportColor(fColor, kFWViewTrackBegins);
    return true;
}
