#ifndef CHECKEDACCESSORS_H
#define CHECKEDACCESSORS_H

// The by-ID accessors as the settings dialogs call them, always without a draw context. A
// control that the layout lacks, or that is of another class, is a programming error in the
// layout: it is reported as an assertion failure with the accessor's own text ("Called
// 'GSetLong' on a non-EditText object."), the step is left undone (a getter answers what the
// accessor answers then: 0, an unchanged string, opaque black) and the dialog goes on.

#include "FWColor.h"

#include <cstdint>

class ColorSlider;
class FWString;
class FWWindow;
class StaticText;
class TabControl;

namespace Checked {

void GSetString(FWWindow* dialog, int32_t id, const FWString& text);
void GSetLong(FWWindow* dialog, int32_t id, int32_t value);
void GGetString(FWWindow* dialog, int32_t id, FWString* text);
int32_t GGetLong(FWWindow* dialog, int32_t id);
void GSetFloat(FWWindow* dialog, int32_t id, float value);
float GGetFloat(FWWindow* dialog, int32_t id);

void GSetState(FWWindow* dialog, int32_t id, uint8_t state);
uint8_t GGetState(FWWindow* dialog, int32_t id);

void GSetButton(FWWindow* dialog, int32_t id, int32_t index);
int32_t GGetButton(FWWindow* dialog, int32_t id);

void GSetColor(FWWindow* dialog, int32_t id, const FWColor& color);
FWColor GGetColor(FWWindow* dialog, int32_t id);

// A colour slider's value.
void GSetValue(FWWindow* dialog, int32_t id, float value);
float GGetValue(FWWindow* dialog, int32_t id);

// The setters of another class than the text field's, named as the class's own:
// Checked::GSetString<StaticText>(dialog, id, text), Checked::GSetLong<StaticText>(...).
template <class W>
void GSetString(FWWindow* dialog, int32_t id, const FWString& text);
template <class W>
void GSetLong(FWWindow* dialog, int32_t id, int32_t value);
template <>
void GSetString<StaticText>(FWWindow* dialog, int32_t id, const FWString& text);
template <>
void GSetLong<StaticText>(FWWindow* dialog, int32_t id, int32_t value);

// The tab a tab control shows (0 when the control is not there).
int32_t GGetActiveTab(FWWindow* dialog, int32_t id);

}  // namespace Checked

#endif
