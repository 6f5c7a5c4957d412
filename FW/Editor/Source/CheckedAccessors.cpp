/*
 * Wraps the by-ID control accessors with a class check. Each function first asks Holds whether the
 * window has a control of the expected class under the id, and only then calls the real accessor,
 * passing null where that takes a draw context. When the check fails, a setter does nothing and a
 * getter returns a fixed fallback, so callers need no check of their own but cannot tell a
 * fallback from a real value.
 */
#include "CheckedAccessors.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "EditText.h"
#include "FWAssertion.h"
#include "RadioButtonSet.h"
#include "StaticText.h"
#include "TabControl.h"
#include "WidgetSupport.h"

#include <string>

namespace {

// True when the window holds a control of class W under the id; otherwise reports the
// accessor's text.
template <class W>
bool Holds(FWWindow* dialog, int32_t id, const char* accessor, const char* className)
{
    // A missing control and one of another class fail alike here, and both get the same message.
    if (Widget::Find<W>(dialog, id))
        return true;
    const std::string text = std::string("Called '") + accessor + "' on a non-" + className + " object.";
    // The file and line reported are those of this helper, not of the dialog that called; the
    // accessor's name in the text is what tells the cases apart.
    FWAssertionFailure(text.c_str(), __FILE__, __LINE__);
    return false;
}

}  // namespace

namespace Checked {

void GSetString(FWWindow* dialog, int32_t id, const FWString& text)
{
    // The leading :: picks the global accessor, not the function of the same name in this
    // namespace.
    if (Holds<EditText>(dialog, id, "GSetString", "EditText"))
        ::GSetString(dialog, id, text, nullptr);
}

void GSetLong(FWWindow* dialog, int32_t id, int32_t value)
{
    if (Holds<EditText>(dialog, id, "GSetLong", "EditText"))
        ::GSetLong(dialog, id, value, nullptr);
}

void GGetString(FWWindow* dialog, int32_t id, FWString* text)
{
    // On failure the text is not touched, so a caller that fills it with the present value
    // beforehand keeps that value.
    if (Holds<EditText>(dialog, id, "GGetString", "EditText"))
        ::GGetString(dialog, id, text, nullptr);
}

int32_t GGetLong(FWWindow* dialog, int32_t id)
{
    return Holds<EditText>(dialog, id, "GGetLong", "EditText") ? ::GGetLong(dialog, id, nullptr) : 0;
}

void GSetFloat(FWWindow* dialog, int32_t id, float value)
{
    if (Holds<EditText>(dialog, id, "GSetFloat", "EditText"))
        ::GSetFloat(dialog, id, value, nullptr);
}

float GGetFloat(FWWindow* dialog, int32_t id)
{
    return Holds<EditText>(dialog, id, "GGetFloat", "EditText") ? ::GGetFloat(dialog, id, nullptr) : 0.0f;
}

void GSetState(FWWindow* dialog, int32_t id, uint8_t state)
{
    if (Holds<CheckBox>(dialog, id, "GSetState", "CheckBox"))
        CheckBox::GSetState(dialog, id, state, nullptr);
}

uint8_t GGetState(FWWindow* dialog, int32_t id)
{
    // The fallback 0 reads as an unchecked box.
    return Holds<CheckBox>(dialog, id, "GGetState", "CheckBox") ? CheckBox::GGetState(dialog, id, nullptr) : 0;
}

void GSetButton(FWWindow* dialog, int32_t id, int32_t index)
{
    if (Holds<RadioButtonSet>(dialog, id, "GSetButton", "RadioButtonSet"))
        RadioButtonSet::GSetButton(dialog, id, index, nullptr);
}

int32_t GGetButton(FWWindow* dialog, int32_t id)
{
    // The fallback 0 is also the index of the first button, so a missing set reads as if that one
    // were chosen.
    return Holds<RadioButtonSet>(dialog, id, "GGetButton", "RadioButtonSet")
               ? RadioButtonSet::GGetButton(dialog, id, nullptr)
               : 0;
}

void GSetColor(FWWindow* dialog, int32_t id, const FWColor& color)
{
    if (Holds<ColorButton>(dialog, id, "GSetColor", "ColorButton"))
        ColorButton::GSetColor(dialog, id, color, nullptr);
}

FWColor GGetColor(FWWindow* dialog, int32_t id)
{
    // Alpha comes first in this constructor: 255 is the opacity, and the three zeros are black.
    return Holds<ColorButton>(dialog, id, "GGetColor", "ColorButton") ? ColorButton::GGetColor(dialog, id)
                                                                       : FWColor(255, 0, 0, 0);
}

void GSetValue(FWWindow* dialog, int32_t id, float value)
{
    if (Holds<ColorSlider>(dialog, id, "GSetValue", "ColorSlider"))
        ColorSlider::GSetValue(dialog, id, value, nullptr);
}

float GGetValue(FWWindow* dialog, int32_t id)
{
    return Holds<ColorSlider>(dialog, id, "GGetValue", "ColorSlider") ? ColorSlider::GGetValue(dialog, id, nullptr)
                                                                       : 0.0f;
}

// The class appears in no parameter, so it cannot be deduced: callers must write
// GSetString<StaticText>, and a call without it goes to the text field version above.
template <>
void GSetString<StaticText>(FWWindow* dialog, int32_t id, const FWString& text)
{
    if (Holds<StaticText>(dialog, id, "GSetString", "StaticText"))
        StaticText::GSetString(dialog, id, text, nullptr);
}

template <>
void GSetLong<StaticText>(FWWindow* dialog, int32_t id, int32_t value)
{
    if (Holds<StaticText>(dialog, id, "GSetLong", "StaticText"))
        StaticText::GSetLong(dialog, id, value, nullptr);
}

int32_t GGetActiveTab(FWWindow* dialog, int32_t id)
{
    return Holds<TabControl>(dialog, id, "GGetActiveTab", "TabControl")
               ? TabControl::GGetActiveTab(dialog, id, nullptr)
               : 0;
}

}  // namespace Checked
