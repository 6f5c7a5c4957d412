#ifndef PICKERROWS_H
#define PICKERROWS_H

// What the slider pickers share: one row of a letter, a colour slider and a number field.

#include "ColorSlider.h"
#include "EditText.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWWindow.h"
#include "StaticText.h"

#include <cstdint>

struct PickerRow {
    StaticText* label;
    ColorSlider* slider;
    EditText* field;
};

// At (h, y): the letter (6 wide), the slider (110 wide, 18 high) and the field up to
// fieldRight, 13 high.
inline PickerRow MakePickerRow(FWWindow* window, int16_t h, int16_t y, const char* letter, int32_t type,
                               float max, int16_t fieldRight)
{
    PickerRow row;
    row.label = new StaticText;
    const FWStr<255> text(letter);
    row.label->Init(window, FWRect(h, y, static_cast<int16_t>(h + 6), static_cast<int16_t>(y + 13)), &text, 0);
    row.slider = new ColorSlider;
    row.slider->Init(window, FWRect(static_cast<int16_t>(h + 6), y, static_cast<int16_t>(h + 116),
                                    static_cast<int16_t>(y + 18)), type);
    row.slider->SetRange(0.0f, max, 0.0f, 0);
    row.field = new EditText;
    const FWRect box(static_cast<int16_t>(h + 116), y, fieldRight, static_cast<int16_t>(y + 13));
    row.field->Init(window, &box, nullptr);
    return row;
}

// A component as percent text, one decimal.
inline FWStr<255> PercentText(float x)
{
    FWStr<255> text;
    text.SetFloat(static_cast<double>(x) * 100.0, 0, 1, false);
    return text;
}

#endif
